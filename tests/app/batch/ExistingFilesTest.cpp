// No file is replaced unasked: a run whose outputs would write over files already in its
// destination (an earlier run's outputs, a person's own files) asks once, before writing, and
// does what the person answers.
#include "BatchTestSupport.h"

#include "platform/log/RunLog.h"
#include "platform/paths/AtomicFile.h"

#include <QFile>

#include <atomic>
#include <functional>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using korv::test::sha256;

namespace {

class Existing : public korv::test::BatchWindow {
protected:
    QString camera(const QString& name, int width = 160, int height = 120)
    {
        korv::test::makeCameraJpeg(photos() + name, width, height);
        return photos() + name;
    }
    QString folder(const QString& name)
    {
        const QString path = root() + QLatin1Char('/') + name + QLatin1Char('/');
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void chooseDestination(const QString& folder)
    {
        panels->answer({folder});
        click(gui().btnChooseDestination);
    }
    // Moves a pop-up to the item with its arrow keys (typing its title would run on from the
    // title typed for the previous run).
    static void choose(QComboBox* popUp, const QString& title)
    {
        ASSERT_TRUE(popUp && popUp->isVisible());
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < popUp->count() && popUp->currentText() != title; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        ASSERT_EQ(popUp->currentText(), title);
    }
    static QStringList sums(const QString& folder, const QStringList& names)
    {
        QStringList result;
        for (const QString& name : names)
            result << sha256(folder + name);
        return result;
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::shared_ptr<korv::test::FakeFaces> faces = std::make_shared<korv::test::FakeFaces>();
};

// Tint into D, then Framing into D: the second run asks, and each answer does what it says.
TEST_F(Existing, ASecondRunIntoTheSameFolderAsksFirst)
{
    const QStringList tinted{"a.jpg", "b.jpg", "c.jpg"};
    panels->answer({camera("a.jpg"), camera("b.jpg"), camera("c.jpg")});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 3);

    for (const QString answer : {"Keep both", "Replace", "Cancel"}) {
        SCOPED_TRACE(answer.toStdString());
        const QString d = folder(QStringLiteral("D ") + answer);
        chooseDestination(d);
        choose(gui().pubEditPhoto, QStringLiteral("Tint overlay"));
        EXPECT_EQ(processAnswering(QStringLiteral("Cancel")), "");
        ASSERT_EQ(everything(d), tinted);
        const QStringList tintedSums = sums(d, tinted);
        const qsizetype loggedRuns = korv::platform::RunLog::runs().size();

        choose(gui().pubEditPhoto, QStringLiteral("Framing"));
        EXPECT_EQ(processAnswering(answer), "3 files in " + d + " already have the names of this run's outputs.");

        EXPECT_EQ(alertTitle(), "");
        if (answer == "Keep both") {
            EXPECT_EQ(everything(d), (QStringList{"a.jpg", "a_2.jpg", "b.jpg", "b_2.jpg", "c.jpg", "c_2.jpg"}));
            EXPECT_EQ(sums(d, tinted), tintedSums);
            for (int i = 0; i < 3; ++i) {
                const QString framed = QString(tinted[i]).replace(".jpg", "_2.jpg");
                EXPECT_TRUE(complete(d + framed)) << framed.toStdString();
                EXPECT_NE(sha256(d + framed), tintedSums[i]) << framed.toStdString();
            }
            EXPECT_EQ(runSummary(),
                      "3 photos written to " + d + ". 3 files went under new names, as their names were taken.");
            EXPECT_EQ(lastLoggedRun(), (QStringList{"3 photos written to " + d,
                                                    "3 files went under new names, as their names were taken."}));
        } else if (answer == "Replace") {
            EXPECT_EQ(everything(d), tinted);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NE(sha256(d + tinted[i]), tintedSums[i]) << tinted[i].toStdString();
                EXPECT_TRUE(complete(d + tinted[i])) << tinted[i].toStdString();
            }
            EXPECT_EQ(runSummary(), "3 photos written to " + d + ". 3 files were replaced.");
            EXPECT_EQ(lastLoggedRun(), (QStringList{"3 photos written to " + d, "3 files were replaced."}));
        } else {
            EXPECT_EQ(everything(d), tinted);
            EXPECT_EQ(sums(d, tinted), tintedSums);
            EXPECT_EQ(runSummary(), "Cancelled: nothing was written to " + d);
            EXPECT_EQ(korv::platform::RunLog::runs().size(), loggedRuns);
        }
    }
}

// A file of the person's own at an output name is asked about; a link there stays taken
// without a question, and a photo of the list is never counted or written over.
TEST_F(Existing, APersonsOwnFileIsNeverReplacedWithoutTheSheet)
{
    const QString d = folder(QStringLiteral("D"));
    writeFile(d + "a.jpg", "mine");
    writeFile(root() + "/elsewhere.txt", "elsewhere");
    ASSERT_TRUE(QFile::link(root() + "/elsewhere.txt", d + "b.jpg"));
    korv::test::makeCameraJpeg(d + "c.jpg", 160, 120);
    const QString listed = sha256(d + "c.jpg");
    panels->answer({camera("a.jpg"), camera("b.jpg"), d + "c.jpg"});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    chooseDestination(d);
    choose(gui().pubEditPhoto, QStringLiteral("Tint overlay"));

    EXPECT_EQ(processAnswering(QStringLiteral("Keep both")),
              "1 file in " + d + " already has the name of one of this run's outputs.");
    EXPECT_EQ(everything(d), (QStringList{"a.jpg", "a_2.jpg", "b.jpg", "b_2.jpg", "c.jpg"}));
    EXPECT_EQ(bytes(d + "a.jpg"), "mine");
    EXPECT_TRUE(QFileInfo(d + "b.jpg").isSymLink());
    EXPECT_EQ(bytes(root() + "/elsewhere.txt"), "elsewhere");
    EXPECT_EQ(sha256(d + "c.jpg"), listed);
    EXPECT_TRUE(alertMessage().contains(d + "c.jpg: the output would replace a photo of the list"))
        << alertMessage().toStdString();

    // Replace writes over the person's file and the first run's b_2.jpg, never through the link.
    EXPECT_EQ(processAnswering(QStringLiteral("Replace")),
              "2 files in " + d + " already have the names of this run's outputs.");
    EXPECT_EQ(everything(d), (QStringList{"a.jpg", "a_2.jpg", "b.jpg", "b_2.jpg", "c.jpg"}));
    EXPECT_TRUE(complete(d + "a.jpg"));
    EXPECT_TRUE(QFileInfo(d + "b.jpg").isSymLink());
    EXPECT_EQ(bytes(root() + "/elsewhere.txt"), "elsewhere");
    EXPECT_EQ(sha256(d + "c.jpg"), listed);
}

// The type conversion and the face crops ask the same way; a face file's name is taken by a
// file of any face number.
TEST_F(Existing, ConversionAndFaceCropsAskBeforeWriting)
{
    korv::platform::FaceDetector::setShared(faces);
    faces->facesBySize[{320, 240}] = {{20, 20, 60, 60}, {150, 100, 60, 60}};
    panels->answer({camera("a.jpg", 320, 240)});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    const QString d = folder(QStringLiteral("D"));
    chooseDestination(d);

    writeFile(d + "f2_a.jpg", "mine");
    choose(gui().pubEditPhoto, QStringLiteral("Face crops"));
    EXPECT_EQ(processAnswering(QStringLiteral("Keep both")),
              "1 file in " + d + " already has the name of one of this run's outputs.");
    EXPECT_EQ(everything(d), (QStringList{"f1_a.jpg", "f2_a.jpg", "f2_a_2.jpg"}));
    EXPECT_EQ(bytes(d + "f2_a.jpg"), "mine");
    EXPECT_EQ(runSummary(), "1 photo written to " + d + ". 1 file went under a new name, as its name was taken.");

    click(gui().btnFileManagement);
    choose(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
    writeFile(d + "a.png", "mine");
    choose(gui().pubFileType, QStringLiteral("png"));
    EXPECT_EQ(processAnswering(QStringLiteral("Cancel")),
              "1 file in " + d + " already has the name of one of this run's outputs.");
    EXPECT_EQ(bytes(d + "a.png"), "mine");
    EXPECT_EQ(processAnswering(QStringLiteral("Keep both")),
              "1 file in " + d + " already has the name of one of this run's outputs.");
    EXPECT_EQ(bytes(d + "a.png"), "mine");
    EXPECT_EQ(korv::test::identify(d + "a_2.png", "%m %w %h"), "PNG 320 240");
}

// Another program puts a file of the person's at an output's name right before the run places
// the output there: the file stays as it is, the output takes the next free name, and the
// answer says so. "Replace" covers the file that was in the way when it was asked, no other.
TEST_F(Existing, AFileThatAppearsAtAnOutputsNameDuringTheRunIsKept)
{
    struct Case {
        const char* name;
        std::function<void()> chooseFunction;
        QString inTheWay;  // a file of the person's there before the run, and the answer to the question
        QString answer;
        QString appears;
        QStringList expected;
    };
    const QList<Case> cases{
        {"an edit function",
         [this] { choose(gui().pubEditPhoto, QStringLiteral("Tint overlay")); },
         {}, {}, "b.jpg", {"a.jpg", "b.jpg", "b_2.jpg", "c.jpg"}},
        {"face crops",
         [this] {
             click(gui().btnEditPhoto);
             choose(gui().pubEditPhoto, QStringLiteral("Face crops"));
         },
         {}, {}, "f2_b.jpg", {"f1_a.jpg", "f1_b.jpg", "f1_c.jpg", "f2_a.jpg", "f2_b.jpg", "f2_b_2.jpg", "f2_c.jpg"}},
        {"the type conversion, Replace answered for another file",
         [this] {
             click(gui().btnFileManagement);
             choose(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
             choose(gui().pubFileType, QStringLiteral("png"));
         },
         "a.png", "Replace", "b.png", {"a.png", "b.png", "b_2.png", "c.png"}},
    };
    korv::platform::FaceDetector::setShared(faces);
    faces->facesBySize[{320, 240}] = {{20, 20, 60, 60}, {150, 100, 60, 60}};
    panels->answer({camera("a.jpg", 320, 240), camera("b.jpg", 320, 240), camera("c.jpg", 320, 240)});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    struct Unhook {
        ~Unhook() { korv::platform::AtomicFile::setBeforePlacing({}); }
    } unhook;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString d = folder(QStringLiteral("D%1").arg(++n));
        chooseDestination(d);
        c.chooseFunction();
        if (!c.inTheWay.isEmpty())
            writeFile(d + c.inTheWay, "in the way");
        const QString appearing = d + c.appears;
        std::atomic<bool> appeared = false;
        korv::platform::AtomicFile::setBeforePlacing([&](const QString& path) {
            if (path == appearing && !appeared.exchange(true))
                writeFile(appearing, "appeared");
        });
        const QString asked = processAnswering(c.answer);
        korv::platform::AtomicFile::setBeforePlacing({});

        EXPECT_TRUE(appeared);
        EXPECT_EQ(asked.isEmpty(), c.inTheWay.isEmpty());
        EXPECT_EQ(everything(d), c.expected);
        EXPECT_EQ(bytes(appearing), "appeared");
        for (const QString& name : c.expected) {
            if (d + name != appearing) {
                EXPECT_TRUE(complete(d + name)) << name.toStdString();
            }
        }
        EXPECT_EQ(runSummary(), "3 photos written to " + d + ". 1 file went under a new name, as its name was taken."
                                    + (c.answer == "Replace" ? " 1 file was replaced." : ""));
    }
}

// "Replace" answered for the person's a.jpg, b.jpg and c.jpg; another program then writes b.jpg
// again (unlinked and made anew, so that its inode number may come back) or edits it in place,
// right before the output would swap it out: b.jpg is kept, its output takes the next free name,
// and the answer counts the two files replaced.
TEST_F(Existing, ReplaceKeepsAFileMadeAnewOrEditedSinceTheAnswer)
{
    panels->answer({camera("a.jpg"), camera("b.jpg"), camera("c.jpg")});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    struct Unhook {
        ~Unhook() { korv::platform::AtomicFile::setBeforeRenaming({}); }
    } unhook;
    for (const bool anew : {true, false}) {
        SCOPED_TRACE(anew ? "made anew" : "edited in place");
        const QString d = folder(anew ? QStringLiteral("anew") : QStringLiteral("edited"));
        chooseDestination(d);
        choose(gui().pubEditPhoto, QStringLiteral("Tint overlay"));
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            writeFile(d + name, "ASKED");
            const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(d + name).constData(), anHourAgo, 0), 0);
        }
        korv::platform::AtomicFile::setBeforeRenaming([anew](int folder, const QByteArray& name) {
            if (name != "b.jpg")
                return;
            if (anew)
                ::unlinkat(folder, name.constData(), 0);
            const int fd = ::openat(folder, name.constData(), anew ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0644);
            if (fd >= 0) {
                (void)::pwrite(fd, "THEIR", 5, 0);
                ::close(fd);
            }
        });
        EXPECT_EQ(processAnswering("Replace"), "3 files in " + d + " already have the names of this run's outputs.");
        korv::platform::AtomicFile::setBeforeRenaming({});
        EXPECT_EQ(everything(d), (QStringList{"a.jpg", "b.jpg", "b_2.jpg", "c.jpg"}));
        EXPECT_EQ(bytes(d + "b.jpg"), "THEIR");
        for (const char* name : {"a.jpg", "b_2.jpg", "c.jpg"})
            EXPECT_TRUE(complete(d + name)) << name;
        EXPECT_EQ(runSummary(), "3 photos written to " + d
                                    + ". 1 file went under a new name, as its name was taken. 2 files were replaced.");
    }
}

// "Replace" answered for the person's a.jpg, which another program edits right before the output
// would swap it out, while a third one moves the output on from a.jpg right after the swap: the
// edited file cannot be swapped back. It is kept under its own name, never removed, and the
// message says where.
TEST_F(Existing, ASwapThatCannotBeUndoneKeepsTheEditedFileAndSaysWhere)
{
    const QString photo = camera("a.jpg");
    panels->answer({photo});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    struct Unhook {
        ~Unhook()
        {
            korv::platform::AtomicFile::setBeforeRenaming({});
            korv::platform::AtomicFile::setAfterSwapping({});
        }
    } unhook;
    const QString d = folder(QStringLiteral("swapped"));
    const QString onward = folder(QStringLiteral("onward"));
    chooseDestination(d);
    choose(gui().pubEditPhoto, QStringLiteral("Tint overlay"));
    writeFile(d + "a.jpg", "ASKED");
    const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(d + "a.jpg").constData(), anHourAgo, 0), 0);
    QDir().mkpath(onward);
    std::atomic<bool> edited = false;
    korv::platform::AtomicFile::setBeforeRenaming([&edited](int folder, const QByteArray& name) {
        if (name != "a.jpg" || edited.exchange(true))
            return;
        const int fd = ::openat(folder, name.constData(), O_WRONLY);
        if (fd >= 0) {
            (void)::pwrite(fd, "THEIR", 5, 0);
            ::close(fd);
        }
    });
    korv::platform::AtomicFile::setAfterSwapping([onward](int folder, const QByteArray& name) {
        ::renameat(folder, name.constData(), AT_FDCWD, QFile::encodeName(onward + "a.jpg").constData());
    });
    EXPECT_EQ(processAnswering("Replace"), "1 file in " + d + " already has the name of one of this run's outputs.");
    korv::platform::AtomicFile::setBeforeRenaming({});
    korv::platform::AtomicFile::setAfterSwapping({});
    EXPECT_EQ(everything(d), QStringList{"a.jpg"});
    EXPECT_EQ(bytes(d + "a.jpg"), "THEIR");
    EXPECT_TRUE(complete(onward + "a.jpg"));
    EXPECT_TRUE(alertMessage().remove(QChar(0x200B)).contains(
        "the swap with a.jpg could not be undone (No such file or directory); the file that was there is kept as " + d
        + "a.jpg"))
        << alertMessage().toStdString();
}

}  // namespace
