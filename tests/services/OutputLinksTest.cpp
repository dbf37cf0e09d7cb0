/*
 * Checks that the writers of cNSFileHandling and writeFileAtomically deal with a link, folder or
 * special file already sitting at the output name. Conversions and save-as must refuse and log
 * their usual failure line. The text, data and plist writers must refuse and say what holds the
 * name. Copy, move and alias must replace a link itself rather than what it points to. The fixture
 * builds a LinkTraps destination full of such items, plus a camera photo outside it, and each test
 * compares listing() before and after its writes so that any change to a trap shows up.
 */
#include "FileTestHelpers.h"

#include "support/QtPrinters.h"
#include "services/FileSystemOps.h"
#include "services/cNSFileHandling.h"
#include "support/Fixtures.h"
#include "support/LinkTraps.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

class OutputLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/photos"));
        m_photo = m_dir.path() + "/photos/photo.jpg";
        makeCameraJpeg(m_photo, 64, 48);
    }
    QString at(const QString& name) const { return m_traps.destination() + "/" + name; }

    QTemporaryDir m_dir;
    // m_dir is declared before m_traps, so it is constructed first and its path is ready when
    // m_traps is built.
    LinkTraps m_traps{m_dir.path(), "png"};
    QString m_photo;
};

}  // namespace

TEST_F(OutputLinks, AConversionNeverWritesThroughALinkOrOtherItemAtItsName)
{
    const QStringList before = m_traps.listing();
    LogCapture log;
    QStringList expected;
    cNSFileHandling files;
    // Each type is tried against every trap name, and expected gains one failure line per attempt,
    // in the same order.
    for (const char* type : {"public.png", "public.jpeg", "public.tiff", "com.microsoft.bmp", "com.adobe.pdf"}) {
        for (const QString& name : m_traps.names()) {
            files.hConvertFileType(m_photo, type, "5", at(name));
            expected << "Failed to write image to " + at(name);
        }
    }
    EXPECT_EQ(m_traps.listing(), before);
    // The PDF writer says why as well; every refusal ends with the conversion's own line.
    QStringList conversionLines;
    // Any other line must be a reason that names what holds the output name.
    for (const QString& line : log.lines()) {
        if (line.startsWith("Failed to write image to "))
            conversionLines << line;
        else
            EXPECT_TRUE(line.contains(": the output name is taken by a")) << line.toStdString();
    }
    EXPECT_EQ(conversionLines, expected);

    // Beside the traps, a free name is written as before.
    files.hConvertFileType(m_photo, "public.png", "5", at("free.png"));
    // 64 by 48 is the size SetUp gave the photo, so the free name received the full conversion.
    EXPECT_EQ(identify(at("free.png"), "%m %w %h"), "PNG 64 48");
}

TEST_F(OutputLinks, SaveAsKeepsItsSourceWhenTheNewNameIsALink)
{
    const QString folder = m_traps.destination() + "/";
    // The source sits beside the traps, so saving it as png aims at a.png, where a trap sits.
    ASSERT_TRUE(QFile::copy(m_photo, folder + "a.jpg"));
    const QStringList before = m_traps.listing();
    LogCapture log;
    cNSFileHandling().hSaveAsFileType(folder + "a.jpg", "png", "5", folder);
    EXPECT_EQ(m_traps.listing(), before);
    EXPECT_EQ(log.lines().last(), "Failed to write image to " + folder + "a.png");
}

TEST_F(OutputLinks, TextAndDataWritesNeverFollowALinkAtTheirName)
{
    const QByteArray plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Name</key><string>Outside</string></dict></plist>
)";
    ASSERT_TRUE(writeFile(m_dir.path() + "/elsewhere/Info.plist", plist));
    ASSERT_TRUE(QFile::link(m_dir.path() + "/elsewhere/Info.plist", at("Info.plist")));
    const QStringList before = m_traps.listing();
    LogCapture log;
    cNSFileHandling files;
    // These say what holds each of the first five trap names, in the order names() gives them;
    // both writers log the same line for each name.
    const char* const takenBy[] = {"a link", "a link", "a link", "a folder", "a special file"};
    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        const QString name = m_traps.names().at(i);
        files.hWritHTMLFile(at(name), "<p>page</p>");
        files.writeNSDataToFile("data", at(name));
        const QString line = QString("Cannot write %1: the output name is taken by %2").arg(at(name), takenBy[i]);
        expected << line << line;
    }
    files.writeToPlist(at("Info.plist"), "Name", QString("Changed"));
    expected << "Cannot write " + at("Info.plist") + ": the output name is taken by a link";
    EXPECT_EQ(m_traps.listing(), before);
    EXPECT_EQ(log.lines(), expected);
    // The link's target still holds its own value.
    EXPECT_EQ(files.readPlist(m_dir.path() + "/elsewhere/Info.plist", "Name"), QVariant("Outside"));
    EXPECT_FALSE(korv::services::writeFileAtomically(at("a.png"), "x"));
    // After refusing a trap name, writeFileAtomically still writes to a free one.
    EXPECT_TRUE(korv::services::writeFileAtomically(at("page.html"), "<p>page</p>"));
    EXPECT_EQ(readFile(at("page.html")), "<p>page</p>");
}

TEST_F(OutputLinks, CopyMoveAndLinkReplaceALinkAtTheDestinationNeverWhatItPointsTo)
{
    // The trees the traps point into are snapshotted so the test can show that none of them
    // changed.
    const QStringList outside = treeListing(m_dir.path() + "/elsewhere") + treeListing(m_dir.path() + "/locked");
    cNSFileHandling files;
    const QString a = m_dir.path() + "/photos/a.txt";
    const QString b = m_dir.path() + "/photos/b.txt";
    ASSERT_TRUE(writeFile(a, "moved"));
    ASSERT_TRUE(writeFile(b, "copied"));
    // A folder of the person's own is never replaced.
    EXPECT_EQ(files.hCopyFileTo(b, at("d.png")), "Failed");
    EXPECT_EQ(files.hCopyFileTo(b, at("a.png")), "OK");
    EXPECT_EQ(files.hMoveFileTo(a, at("b.png")), "OK");
    EXPECT_EQ(files.hAliasFileTo(b, at("c.png")), "OK");
    EXPECT_EQ(files.hCopyFileTo(b, at("e.png")), "OK");
    // By now a.png is a plain file from the copy above, and the rename replaces it with b, which
    // holds the same text.
    files.hRenameFile2(b, at("a.png"));

    EXPECT_EQ(treeListing(m_dir.path() + "/elsewhere") + treeListing(m_dir.path() + "/locked"), outside);
    EXPECT_EQ(readFile(at("a.png")), "copied");
    EXPECT_EQ(readFile(at("b.png")), "moved");
    EXPECT_EQ(QFile::symLinkTarget(at("c.png")), b);
    EXPECT_EQ(readFile(at("e.png")), "copied");
    EXPECT_FALSE(isSymLink(at("a.png")));
    // The destination must hold exactly the five names, with no leftover items beside them.
    EXPECT_EQ(entriesOf(m_traps.destination()), QStringList({"a.png", "b.png", "c.png", "d.png", "e.png"}));
}
