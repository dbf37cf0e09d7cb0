/*
 * MetaTest gives each test an mMeta whose thirteen line-edit outlets and clear-before-add checkbox
 * are created as children of the fixture's own panel, so mMeta methods that fill or read those
 * fields have widgets to work on. Input files are made by name in a temporary directory that lives
 * as long as the fixture, and each maker returns the file's full path. putComment writes a user
 * comment through MetadataWriter instead of exiftool.
 */
#pragma once

// An mMeta with a panel of its own, and photos with chosen metadata made for the test.

#include "platform/imageio/MetadataWriter.h"
#include "services/mMeta.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace korv::test {

class MetaTest : public ::testing::Test {
protected:
    MetaTest()
    {
        // Each field gets an object name so a test that walks the panel's line edits can report
        // which one still held text.
        for (auto [outlet, name] : {std::pair{&meta.tfExifUserComment, "comment"}, {&meta.tfIPTCTitle, "title"},
                                    {&meta.tfIPTCKeyWords, "keywords"}, {&meta.tfIPTCCaption, "caption"},
                                    {&meta.tfIPTCHeadline, "headline"}, {&meta.tfIPTCCopyRight, "copyright"},
                                    {&meta.tfIPTCCopyRightTerms, "terms"}, {&meta.tfIPTCCreator, "creator"},
                                    {&meta.tfIPTCCreatorTitle, "creatorTitle"}, {&meta.tfIPTCSourceOwner, "source"},
                                    {&meta.tfIPTCImageContactInfo, "contact"}, {&meta.tfIPTCEditorContactInfo, "editor"},
                                    {&meta.tfIPTCCreatorContactInfo, "creatorContact"}}) {
            *outlet = new QLineEdit(&panel);
            (*outlet)->setObjectName(QLatin1String(name));
        }
        meta.cbClearBeforeAdd = new QCheckBox(&panel);
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }
    // The camera JPEG of the fixtures (EXIF, GPS, IPTC ObjectName "Harbour", Keywords "boat").
    QString camera(const QString& name, int orientation = 1)
    {
        makeCameraJpeg(file(name), 640, 480, orientation);
        return file(name);
    }
    QString plainPng(const QString& name)
    {
        convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:orange"), file(name)});
        return file(name);
    }
    QString textFile(const QString& name)
    {
        QFile text(file(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void.
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("just words\n");
        return file(name);
    }
    QString heic(const QString& name)
    {
        // The HEIC is encoded from a PNG made under a fixed name in the same folder, so repeated
        // calls reuse and overwrite that base.
        const QString base = plainPng(QStringLiteral("heic-base.png"));
        EXPECT_EQ(runTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), base,
                                                       QStringLiteral("-o"), file(name)})
                      .exitCode,
                  0);
        return file(name);
    }
    // A comment exactly as given, empty included (exiftool removes an empty one).
    static void putComment(const QString& path, const QString& comment)
    {
        platform::MetadataChanges changes;
        changes.userComment = comment;
        // A failed ASSERT here returns only from putComment; the calling test continues unless it
        // checks for fatal failures.
        ASSERT_TRUE(platform::MetadataWriter::write(path, changes));
    }

    // Declared before meta so it is destroyed after it; the widgets meta points at are children of
    // panel and are deleted with it.
    QWidget panel;
    mMeta meta;

private:
    QTemporaryDir m_dir;
};

}  // namespace korv::test
