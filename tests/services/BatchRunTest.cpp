// The run guard and the run's accounts, on real files: links, folders and special files at
// output names, photos of the run reached by other names, and the reasons people read.
#include "services/BatchRun.h"

#include "FileTestHelpers.h"
#include "platform/imageio/ImageSource.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

using korv::services::BatchRun;
using korv::services::FileStamp;
using Reason = korv::services::BatchRun::Reason;

namespace {

// Each test gets a fresh temporary root with out/, photos/ and elsewhere/ under it, and
// QTemporaryDir removes the root when the fixture is destroyed.
class BatchRunGuard : public ::testing::Test {
protected:
    // A folder that cannot be made stops the test here, so later steps can take all three folders
    // as present.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(out()));
        ASSERT_TRUE(QDir().mkpath(photos()));
        ASSERT_TRUE(QDir().mkpath(elsewhere()));
    }

    // Each folder path ends in a slash, so callers append a bare file name.
    QString out() const { return m_root.path() + QStringLiteral("/out/"); }
    QString photos() const { return m_root.path() + QStringLiteral("/photos/"); }
    QString elsewhere() const { return m_root.path() + QStringLiteral("/elsewhere/"); }

    // Returns the path so a file can be made and named in one expression; a failed write is
    // recorded as a failure but does not stop the test.
    QString file(const QString& path, const QByteArray& content = "bytes")
    {
        EXPECT_TRUE(korv::test::writeFile(path, content));
        return path;
    }
    // The target need not exist, which the tests use to make dangling links; ASSERT_EQ in a void
    // helper returns only from the helper, not from the test.
    static void link(const QString& target, const QString& at)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    }
    // Makes a 320×240 camera JPEG in photos() and returns its full path.
    QString photo(const QString& name)
    {
        const QString path = photos() + name;
        korv::test::makeCameraJpeg(path, 320, 240);
        return path;
    }

private:
    QTemporaryDir m_root;
};

// Each case gives a destination, a name and the expected base, which is the joined path without
// the text after the last dot; repeated trailing slashes collapse to one, a name starting with a
// dot is kept whole, "/" gives "/a", and an empty destination gives an empty base.
TEST(BatchRunNames, DestinationAndNameJoinWithExactlyOneSlash)
{
    struct Case {
        const char* destination;
        const char* name;
        const char* base;
    };
    for (const Case& c : {Case{"/x/out", "a.jpg", "/x/out/a"}, Case{"/x/out/", "a.jpg", "/x/out/a"},
                          Case{"/x/out//", "a.jpg", "/x/out/a"}, Case{"/x/out/", "a.b.jpg", "/x/out/a.b"},
                          Case{"/x/out", ".hidden", "/x/out/.hidden"}, Case{"/x/out", "plain", "/x/out/plain"},
                          Case{"/", "a.jpg", "/a"}, Case{"", "a.jpg", ""}}) {
        // Labels any failure with the inputs of the failing case.
        SCOPED_TRACE(std::string(c.destination) + " + " + c.name);
        EXPECT_EQ(BatchRun::outputBase(QString::fromUtf8(c.destination), QString::fromUtf8(c.name)).toStdString(),
                  c.base);
    }
    // folderText ends the folder with exactly one slash, and an empty folder stays empty.
    EXPECT_EQ(BatchRun::folderText(QStringLiteral("/x/out//")), QStringLiteral("/x/out/"));
    EXPECT_EQ(BatchRun::folderText(QStringLiteral("/x/out")), QStringLiteral("/x/out/"));
    EXPECT_TRUE(BatchRun::folderText(QString()).isEmpty());
}

// What stands at the first output name decides which name the output gets.
TEST_F(BatchRunGuard, LinksFoldersAndSpecialFilesAtAnOutputNameCountAsTaken)
{
    // make builds something at the first output name before the claim; name is the output the
    // claim is expected to return.
    struct Case {
        const char* what;
        std::function<void(const QString& at)> make;
        const char* name;  // claimed, relative to out(); "" when refused
    };
    // The checksum of this file is compared before and after each claim to show that no claim
    // writes through a link that leads to it.
    const QString outside = file(elsewhere() + "target.jpg");
    // The photo is added to each run so that a hard link to it at the output name is recognised as
    // the photo itself.
    const QString source = photo(QStringLiteral("a.jpg"));
    // Under the default mode an ordinary file keeps a.jpg, anything else moves the claim to
    // a_2.jpg, links at both names push it to a_3.jpg, and a hard link to the photo refuses the
    // claim.
    const std::vector<Case> cases{
        {"nothing", [](const QString&) {}, "a.jpg"},
        {"a file of an earlier run", [this](const QString& at) { file(at); }, "a.jpg"},
        {"a link to a file elsewhere", [&](const QString& at) { link(outside, at); }, "a_2.jpg"},
        {"a dangling link", [&](const QString& at) { link(elsewhere() + "missing.jpg", at); }, "a_2.jpg"},
        {"a link to a photo of the run", [&](const QString& at) { link(source, at); }, "a_2.jpg"},
        {"a link to a folder", [&](const QString& at) { link(elsewhere(), at); }, "a_2.jpg"},
        {"a folder", [](const QString& at) { QDir().mkpath(at); }, "a_2.jpg"},
        {"a named pipe", [](const QString& at) { ::mkfifo(QFile::encodeName(at).constData(), 0600); }, "a_2.jpg"},
        {"links at the first two names",
         [&](const QString& at) {
             link(outside, at);
             // Swaps a.jpg for a_2.jpg in the path, so the dangling link stands at the second
             // name.
             link(elsewhere() + "missing.jpg", QString(at).replace("a.jpg", "a_2.jpg"));
         },
         "a_3.jpg"},
        {"a second hard link of a photo of the run",
         [&](const QString& at) { ::link(QFile::encodeName(source).constData(), QFile::encodeName(at).constData()); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied and made again for each case, so no case sees what an earlier case
        // made.
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        const QString outsideSum = korv::test::sha256(outside);
        // The link, folder, pipe or file is made after the checksum is taken.
        c.make(out() + "a.jpg");
        BatchRun run;
        run.addSource(source);
        // The base and the extension are passed apart; the result is the full path that was
        // claimed, or empty when the claim is refused.
        const QString claimed = run.claimOutput(out() + "a", QStringLiteral(".jpg"));
        // An empty name in the case means a refused claim, compared against the empty string.
        EXPECT_EQ(claimed.toStdString(), *c.name ? (out() + c.name).toStdString() : std::string());
        EXPECT_EQ(korv::test::sha256(outside), outsideSum);
    }
}

// A photo reached through a link or through a "./" path is still the photo, and only names that
// lead to it are refused.
TEST_F(BatchRunGuard, APhotoOfTheRunIsNeverAnOutputWhateverItsName)
{
    const QString source = photo(QStringLiteral("p.jpg"));
    link(source, elsewhere() + "alias.jpg");
    BatchRun run;
    // A photo listed through a link is the file the link leads to.
    run.addSource(elsewhere() + "alias.jpg");
    // A listed path that does not exist gives no source, as the isSource check below shows.
    run.addSource(photos() + "missing.jpg");
    EXPECT_TRUE(run.isSource(source));
    EXPECT_TRUE(run.isSource(photos() + "./p.jpg"));
    EXPECT_FALSE(run.isSource(photos() + "missing.jpg"));
    // The photo's own name is refused, while the same base with another extension is a different
    // file and is claimed.
    EXPECT_TRUE(run.claimOutput(photos() + "p", QStringLiteral(".jpg")).isEmpty());
    EXPECT_EQ(run.claimOutput(photos() + "p", QStringLiteral(".png")), photos() + "p.png");
}

// Claimed names stay taken within the run until a confirmation fails, and then they can be claimed
// again.
TEST_F(BatchRunGuard, OutputsOfTheRunAreNeverReplacedAndUnwrittenNamesAreFreeAgain)
{
    BatchRun run;
    const QString first = run.claimOutput(out() + "x", QStringLiteral(".jpg"));
    ASSERT_EQ(first, out() + "x.jpg");
    // Claimed and not yet written: the next photo of that name takes the next one.
    const QString second = run.claimOutput(out() + "x", QStringLiteral(".jpg"));
    ASSERT_EQ(second, out() + "x_2.jpg");

    // The stamp is taken before the write, so confirmOutput can tell that the file standing there
    // now is new.
    const FileStamp beforeFirst = FileStamp::of(first);
    file(first);
    // The first name now holds a file written after its stamp, so it counts as written.
    EXPECT_TRUE(run.confirmOutput(first, beforeFirst));
    // Nothing was ever written at the second name, so it does not count and is freed.
    EXPECT_FALSE(run.confirmOutput(second, FileStamp::of(second)));

    // x.jpg stays the run's output, while x_2.jpg was freed by the failed confirmation and is
    // handed out again.
    EXPECT_EQ(run.claimOutput(out() + "x", QStringLiteral(".jpg")), out() + "x_2.jpg");
    // The same file reached by another text is still an output of the run.
    EXPECT_EQ(run.claimOutput(out() + "./x", QStringLiteral(".jpg")), out() + "./x_3.jpg");
}

// Files that were there before the run: with Replace the outputs take their names, with KeepBoth
// the next free ones, and only the outputs written beside such a file count as renamed. What
// the run would write over is known before the first claim: the run's own names in order,
// never a photo of the run, never a link.
TEST_F(BatchRunGuard, FilesThatWereThereAreReplacedOrKeptAsChosen)
{
    // The person's files stand at a.jpg and a_2.jpg; b.jpg is a link to a file that was never
    // made, and b_2.jpg is a file of an earlier run.
    file(out() + "a.jpg", "mine");
    file(out() + "a_2.jpg", "mine too");
    link(elsewhere() + "b.jpg", out() + "b.jpg");
    file(out() + "b_2.jpg", "earlier");
    const QString listed = photo("p.jpg");
    // A copy of the photo at out/p.jpg is also listed below, so p.jpg in out is a photo of the
    // run.
    ASSERT_TRUE(QFile::copy(listed, out() + "p.jpg"));
    BatchRun run;
    run.addSource(listed);
    run.addSource(out() + "p.jpg");
    const QList<std::pair<QString, QString>> outputs{
        {out() + "a", ".jpg"}, {out() + "a", ".jpg"}, {out() + "b", ".jpg"}, {out() + "c", ".jpg"}, {out() + "p", ".jpg"}};
    // The outputs in order: the two a outputs meet a.jpg and a_2.jpg; b passes its link and meets
    // b_2.jpg; c meets nothing; p is a photo of the run and is left out.
    EXPECT_EQ(run.filesInTheWay(outputs), (QStringList{out() + "a.jpg", out() + "a_2.jpg", out() + "b_2.jpg"}));

    // The copy is taken before KeepBoth is set, so it still has the default mode and takes over
    // a.jpg.
    BatchRun replacing = run;
    EXPECT_EQ(replacing.claimOutput(out() + "a", ".jpg"), out() + "a.jpg");

    run.setExistingFiles(BatchRun::ExistingFiles::KeepBoth);
    const QString a = run.claimOutput(out() + "a", ".jpg");
    const QString b = run.claimOutput(out() + "b", ".jpg");
    const QString c = run.claimOutput(out() + "c", ".jpg");
    // With KeepBoth, a goes past a.jpg and a_2.jpg to a_3.jpg, b goes past the link and b_2.jpg to
    // b_3.jpg, and c is free.
    EXPECT_EQ(QStringList({a, b, c}), (QStringList{out() + "a_3.jpg", out() + "b_3.jpg", out() + "c.jpg"}));
    // out/p.jpg is a listed photo, so the claim is refused even though its content is only a copy.
    EXPECT_TRUE(run.claimOutput(out() + "p", ".jpg").isEmpty());
    for (const QString& claimed : {a, b, c}) {
        const FileStamp before = FileStamp::of(claimed);
        file(claimed, "output");
        EXPECT_TRUE(run.confirmOutput(claimed, before));
    }
    // a and b were moved past files that were there before the run, and c was not, so the count is
    // 2.
    EXPECT_EQ(run.renamedCount(), 2);
    EXPECT_EQ(run.renamedLine(), "2 files went under new names, as their names were taken.");
    // A name taken by the run's own output is no name that was taken before the run.
    const QString again = run.claimOutput(out() + "c", ".jpg");
    // This claim gets c_2.jpg only because c.jpg is now the run's own output, so it does not raise
    // the count.
    const FileStamp before = FileStamp::of(again);
    file(again, "output");
    EXPECT_TRUE(run.confirmOutput(again, before));
    EXPECT_EQ(run.renamedCount(), 2);
}

// Each case prepares the name, takes a stamp, writes or does nothing, and checks whether
// confirmOutput takes the result as written.
TEST_F(BatchRunGuard, AnOutputCountsOnlyWhenANewRegularFileStandsAtItsName)
{
    struct Case {
        const char* what;
        std::function<void(const QString& at)> before;
        std::function<void(const QString& at)> write;
        bool written;
    };
    const QString outside = file(elsewhere() + "target.jpg");
    const std::vector<Case> cases{
        {"a new file", [](const QString&) {}, [this](const QString& at) { file(at); }, true},
        {"a file replaced in one step", [this](const QString& at) { file(at, "old"); },
         [this](const QString& at) {
             // Writing a temporary file and renaming it over the name puts a new file there in one
             // step, and that counts as written.
             file(at + ".tmp", "new");
             ::rename(QFile::encodeName(at + ".tmp").constData(), QFile::encodeName(at).constData());
         },
         true},
        {"nothing written", [](const QString&) {}, [](const QString&) {}, false},
        {"an old file left alone", [this](const QString& at) { file(at, "old"); }, [](const QString&) {}, false},
        {"a link put there", [](const QString&) {}, [&](const QString& at) { link(outside, at); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString at = out() + "o.jpg";
        // Clears whatever the previous case left at the name.
        QFile::remove(at);
        c.before(at);
        BatchRun run;
        // The stamp is taken after before() and ahead of write(), so an old file and a replaced
        // one can be told apart.
        const FileStamp before = FileStamp::of(at);
        c.write(at);
        // Only a regular file that is new since the stamp counts; an old file left alone, no file
        // and a link all count as not written.
        EXPECT_EQ(run.confirmOutput(at, before), c.written);
    }
}

TEST_F(BatchRunGuard, TheReasonIsWorkedOutFromThePhotoThenTheOutputName)
{
    const QString good = photo(QStringLiteral("good.jpg"));
    const QString text = file(photos() + "notes.jpg", "this is not a photo\n");
    // Four header bytes are followed by 60 bytes of filler, so the header can be read and the
    // image cannot.
    const QString headerOnly = file(photos() + "header.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(60, 'x'));
    // The header reads, the pixels stop a third of the way.
    const QString cut = photos() + "cut.jpg";
    // A 900×600 noisy image at quality 95 gives a file large enough that a third of it still holds
    // the whole header.
    korv::test::convert({"-size", "900x600", "plasma:", "-quality", "95", cut});
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cutFile.resize(cutFile.size() / 3));
    cutFile.close();
    // A dangling link and a folder stand at two of the output names.
    link(elsewhere() + "missing.jpg", out() + "link.jpg");
    QDir().mkpath(out() + "folder.jpg");

    struct Case {
        QString photo;
        QString output;
        Reason reason;
    };
    // The photo is checked before the output: a missing photo needs no output, and the cut photo
    // stays Damaged even with a link at its output; only a good photo is reported by what stands
    // at its output, and a plain name or no output gives NotWritten.
    for (const Case& c : {Case{photos() + "gone.jpg", QString(), Reason::Missing},
                          Case{text, out() + "notes.jpg", Reason::NotAnImage},
                          Case{headerOnly, out() + "header.jpg", Reason::Damaged},
                          Case{cut, out() + "cut.jpg", Reason::Damaged},
                          Case{cut, out() + "link.jpg", Reason::Damaged},
                          Case{good, out() + "link.jpg", Reason::LinkAtOutput},
                          Case{good, out() + "folder.jpg", Reason::OtherAtOutput},
                          Case{good, out() + "good.jpg", Reason::NotWritten},
                          Case{good, QString(), Reason::NotWritten}}) {
        SCOPED_TRACE(c.photo.toStdString() + " -> " + c.output.toStdString());
        // No identity is passed, so diagnose looks at the photo as it is now.
        EXPECT_EQ(BatchRun::describe(BatchRun::diagnose(c.photo, c.output, std::nullopt)).toStdString(),
                  BatchRun::describe(c.reason).toStdString());
    }

    // Skipped when run as root, since root can read a file of mode 0.
    if (::geteuid() != 0) {
        const QString locked = photo(QStringLiteral("locked.jpg"));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        EXPECT_EQ(BatchRun::diagnose(locked, QString(), std::nullopt), Reason::Unreadable);
    }
}

// A photo the system will not open because the program's handles ran out is told so, in the
// system's words, not taken for a file that is no image.
TEST_F(BatchRunGuard, APhotoTheSystemWillNotOpenIsToldWithTheSystemsReason)
{
    const QString good = photo(QStringLiteral("good.jpg"));
    const QString text = file(photos() + "notes.jpg", "this is not a photo\n");
    // The readers are set up before the handles run out, as in a program that has run a while.
    ASSERT_TRUE(korv::platform::ImageSource(good).isValid());
    // The child reports through this pipe, and its exit status says whether the report was
    // complete.
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    // The lowered limit and the used-up handles stay in the child, so the test process keeps its
    // own handles.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(told[0]);
        // A lowered limit, every handle under it taken.
        const struct rlimit limit {64, 64};
        // The exit codes 2, 3 and 4 tell which step of the child failed, and the parent requires
        // 0.
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(2);
        // Opens /dev/null until it fails, taking every handle left under the limit of 64.
        while (::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
        }
        // The loop must end on EMFILE; any other error means the handles did not run out as
        // intended.
        if (errno != EMFILE)
            ::_exit(3);
        // Both the good photo and the text file are diagnosed with no handles left, and both are
        // recorded as failures.
        BatchRun run;
        for (const QString& photo : {good, text})
            run.failed(photo, BatchRun::diagnose(photo, out() + QFileInfo(photo).fileName(), std::nullopt));
        // The reader's problem and refusal code are added after the failure lines.
        const korv::platform::ImageSource source(good);
        // The report is the failure lines joined by newlines, a newline, then the problem number
        // and the refusal code separated by a space.
        const QByteArray said = run.failureLines().join(QLatin1Char('\n')).toUtf8() + '\n'
                                + QByteArray::number(int(source.problem())) + ' '
                                + QByteArray::number(source.refusal());
        ::_exit(::write(told[1], said.constData(), size_t(said.size())) == said.size() ? 0 : 4);
    }
    // Only the parent reaches this point; a failed fork gives -1.
    ASSERT_GT(child, 0);
    ::close(told[1]);
    // Reads until end of file, which comes once the child exits, because the parent closed its own
    // write end first.
    QByteArray said;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(told[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, qsizetype(got));
    ::close(told[0]);
    int status = 0;
    // Reaps the child and requires a normal exit with status 0, so a short or failed report is
    // caught.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The expected text is built from strerror, so it matches the system's wording in the current
    // locale.
    const QString reason = QStringLiteral("the file cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(EMFILE)));
    EXPECT_EQ(BatchRun::describe(Reason::NoHandlesLeft), reason);
    // Both photos get the same reason, and the text file is not called "not an image"; the last
    // line holds the SystemRefused number and EMFILE.
    EXPECT_EQ(QString::fromUtf8(said).split(QLatin1Char('\n')),
              (QStringList{good + QStringLiteral(": ") + reason, text + QStringLiteral(": ") + reason,
                           QStringLiteral("%1 %2").arg(int(korv::platform::ImageSource::Problem::SystemRefused)).arg(EMFILE)}));
    // With handles to spare, the same photos read as what they are.
    EXPECT_EQ(BatchRun::diagnose(good, out() + "good.jpg", std::nullopt), Reason::NotWritten);
    // In the test process, with handles to spare, the text file is reported as not an image.
    EXPECT_EQ(BatchRun::diagnose(text, out() + "notes.jpg", std::nullopt), Reason::NotAnImage);
    // refusal maps ENFILE, ENOMEM and EIO to their own reasons.
    EXPECT_EQ(BatchRun::refusal(ENFILE), Reason::NoSystemHandlesLeft);
    EXPECT_EQ(BatchRun::refusal(ENOMEM), Reason::NoMemoryLeft);
    EXPECT_EQ(BatchRun::refusal(EIO), Reason::Unreadable);
    EXPECT_EQ(BatchRun::describe(Reason::NoMemoryLeft),
              QStringLiteral("the file cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(ENOMEM))));
}

// A look taken after the work failed tells of the photo only while it is still the file the work
// found: another program's copy over it (empty for a moment) is no damage of the photo's own.
TEST_F(BatchRunGuard, APhotoSavedByAnotherProgramMeanwhileIsToldSoNotByItsPassingState)
{
    const QString good = photo(QStringLiteral("good.jpg"));
    const QString text = file(photos() + "notes.jpg", "this is not a photo\n");
    // Identities are taken when the photos are found and passed to diagnose later, to compare with
    // the files as they are then.
    const std::optional<korv::platform::FileIdentity> goodFound = BatchRun::photoIdentity(good);
    const std::optional<korv::platform::FileIdentity> textFound = BatchRun::photoIdentity(text);
    ASSERT_TRUE(goodFound && textFound);
    EXPECT_EQ(BatchRun::diagnose(text, QString(), textFound), Reason::NotAnImage);
    EXPECT_EQ(BatchRun::diagnose(good, QString(), goodFound), Reason::NotWritten);
    // A path that does not exist is Missing even when an identity is given.
    EXPECT_EQ(BatchRun::diagnose(photos() + "gone.jpg", QString(), goodFound), Reason::Missing);

    // Caught the moment the copy over it has emptied it.
    QFile emptied(good);
    // Truncating empties the photo after its identity was taken, and diagnose then gives
    // ChangedMeanwhile rather than a problem of the photo.
    ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    emptied.close();
    EXPECT_EQ(BatchRun::diagnose(good, QString(), goodFound), Reason::ChangedMeanwhile);
    EXPECT_EQ(BatchRun::describe(Reason::ChangedMeanwhile), QStringLiteral("changed by another program while it was read"));
}

TEST_F(BatchRunGuard, APhotoOverThePixelLimitIsToldWithTheLimitInForce)
{
    const QString good = photo(QStringLiteral("good.jpg"));
    EXPECT_EQ(BatchRun::describe(Reason::TooLarge), QStringLiteral("larger than the 250-megapixel limit"));
    // The limit in force is saved and restored before any check, so later tests see it unchanged.
    const qint64 limit = korv::platform::ImageSource::pixelLimit();
    // 50000 pixels is below 320 × 240 = 76800, so good.jpg is too large, and describe writes the
    // limit as 0.05 megapixels.
    korv::platform::ImageSource::setPixelLimit(50000);
    const Reason reason = BatchRun::diagnose(good, QString(), std::nullopt);
    const QString words = BatchRun::describe(reason);
    korv::platform::ImageSource::setPixelLimit(limit);
    EXPECT_EQ(reason, Reason::TooLarge);
    EXPECT_EQ(words, QStringLiteral("larger than the 0.05-megapixel limit"));
}

TEST(BatchRunAccounts, AReasonOnlyTheOperationKnowsComesBackFromItsAnswer)
{
    EXPECT_EQ(BatchRun::describe(Reason::LayerTooLarge),
              QStringLiteral("the watermark would be larger than the 250-megapixel limit"));
    EXPECT_EQ(BatchRun::describe(Reason::TextTooLong),
              QStringLiteral("the watermark text with its placeholders filled is too long for this photo"));
    // answerFor and reasonOfAnswer give back the reason that was put in.
    for (const Reason told : {Reason::LayerTooLarge, Reason::TextTooLong})
        EXPECT_EQ(BatchRun::reasonOfAnswer(BatchRun::answerFor(told)), told);
    // Ordinary answers, the empty one included, give no reason.
    for (const char* answer : {"OK", "Failed", "Not Supported", "", "IOFailure"})
        EXPECT_FALSE(BatchRun::reasonOfAnswer(QLatin1String(answer)).has_value()) << answer;
}

TEST(BatchRunAccounts, FailuresAndPhotosWithoutFaceAreCountedApartAndLogged)
{
    // Collects the lines logged while it exists.
    korv::test::LogCapture log;
    BatchRun run;
    run.succeeded();
    run.failed(QStringLiteral("/p/b.jpg"), Reason::Damaged);
    run.foundNoFace(QStringLiteral("/p/c.jpg"));
    run.foundNoFace(QStringLiteral("/p/d.jpg"));
    run.failed(QStringLiteral("/p/e.txt"), Reason::NotAnImage);

    EXPECT_EQ(run.writtenCount(), 1);
    EXPECT_EQ(run.failedCount(), 2);
    EXPECT_EQ(run.noFaceCount(), 2);
    // The handled count is 1 written + 2 failed + 2 without a face = 5.
    EXPECT_EQ(run.handledCount(), 5);
    EXPECT_EQ(run.failureLines(),
              (QStringList{"/p/b.jpg: damaged file", "/p/e.txt: not an image"}));
    EXPECT_EQ(run.noFaceLine(), QStringLiteral("2 photos had no face."));
    // The log holds all four events in call order, and the failures carry "not processed".
    EXPECT_EQ(log.lines(), (QStringList{"/p/b.jpg: not processed, damaged file", "/p/c.jpg: no face found",
                                        "/p/d.jpg: no face found", "/p/e.txt: not processed, not an image"}));

    BatchRun one;
    one.foundNoFace(QStringLiteral("/p/c.jpg"));
    // With a count of one the line uses the singular.
    EXPECT_EQ(one.noFaceLine(), QStringLiteral("1 photo had no face."));
    // No photos without a face give an empty line.
    EXPECT_TRUE(BatchRun().noFaceLine().isEmpty());
    EXPECT_EQ(BatchRun::writtenLine(1, QStringLiteral("/x/out/")), QStringLiteral("1 photo written to /x/out/"));
    // A "%1" in the folder text is kept as it stands.
    EXPECT_EQ(BatchRun::writtenLine(20, QStringLiteral("/x/%1/")), QStringLiteral("20 photos written to /x/%1/"));
}

}  // namespace

namespace {

// Another program moves the destination away and puts a link to a folder of the person's at its
// name after the run took hold of it: the names are claimed in the folder the run holds.
TEST_F(BatchRunGuard, NamesAreClaimedInTheHeldDestinationWhateverItsPathLeadsTo)
{
    // The destination is held open before anything moves it.
    const korv::platform::HeldFolder held(out());
    ASSERT_TRUE(held.isOpen());
    file(elsewhere() + "p.tiff", "the person's own");
    // out() ends with a slash, and chopped(1) drops it to name the folder itself.
    ASSERT_TRUE(QDir().rename(out(), out().chopped(1) + "-moved"));
    link(elsewhere(), out().chopped(1));

    BatchRun run;
    run.holdDestination(held);
    // The held folder is the moved one, which is empty, so nothing is in the way even though
    // elsewhere/ has p.tiff.
    EXPECT_EQ(run.filesInTheWay({{out() + "p", ".tiff"}}), QStringList());
    run.setExistingFiles(BatchRun::ExistingFiles::KeepBoth);
    // KeepBoth still gives p.tiff, because the held folder has no file by that name.
    EXPECT_EQ(run.claimOutput(out() + "p", ".tiff"), out() + "p.tiff");
    run.allowReplacing({out() + "p.tiff"});
    // Even with the name allowed, no file at it is replaceable, since the held folder has none.
    EXPECT_FALSE(run.replaceable(out() + "p.tiff").has_value());
}

}  // namespace
