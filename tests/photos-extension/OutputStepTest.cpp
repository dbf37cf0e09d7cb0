// What Done hands back, run from the extension's static library with the stores set by the test.

#include "photos-extension/KorvalumeForPhotos.h"
#include "photos-extension/OutputStep.h"
#include "photos-extension/PhotoEditingViewController.h"
#include "photos-extension/SharedStores.h"
#include "support/Fixtures.h"
#include "support/Permissions.h"
#include "platform/filters/TestImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using korv::platform::ContentEditingInput;
using korv::platform::ContentEditingOutput;
using korv::platform::Image;

namespace {

// True only when both shared stores, the original and the edited image, hold a null image.
bool storesAreEmpty()
{
    return storeVarOrigImage::sharedInstance().mySharedImage.get().isNull()
        && storeVarEditedImage::sharedInstance().mySharedEditedImage.get().isNull();
}

class OutputStep : public ::testing::Test {
protected:
    // Each test renders into its own temporary folder; the placeholder is a solid 64×48 image, and
    // the original store is filled from it as an edit's start would.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        input.renderingFolder = m_folder.path();
        input.placeholderImage = korv::test::solid(64, 48, 0xff336699).toQImage();
        storeVarOrigImage::sharedInstance().mySharedImage.set(Image::fromQImage(input.placeholderImage));
    }
    // take() empties both stores even when a test fails, so no image carries over into the next
    // test.
    void TearDown() override
    {
        storeVarOrigImage::sharedInstance().mySharedImage.take();
        storeVarEditedImage::sharedInstance().mySharedEditedImage.take();
    }

    struct Completed {
        std::optional<ContentEditingOutput> output;
        QString reason;
    };
    // The result is read right after runOutputStep returns, so these tests rely on the completion
    // having run by then; completed keeps its empty defaults if it did not.
    Completed run()
    {
        Completed completed;
        korv::extension::runOutputStep(input, KorvalumeForPhotos::identifier(),
                                       [&](std::optional<ContentEditingOutput> output, QString reason) {
                                           completed = {output, reason};
                                       });
        return completed;
    }
    // Hidden entries are included so the empty-folder checks also see files whose names start with
    // a dot.
    QStringList filesInFolder() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

    ContentEditingInput input;
    QTemporaryDir m_folder;
};

// The edited store holds an 80×60 image, unlike the 64×48 placeholder, so the size shows the file
// was written from the preview, not from the input.
TEST_F(OutputStep, WritesTheLastPreviewAsJpegAtQuality90WithItsAdjustmentDataAndEmptiesTheStores)
{
    storeVarEditedImage::sharedInstance().mySharedEditedImage.set(korv::test::solid(80, 60, 0xffc08040));
    korv::test::LogCapture log;
    const Completed completed = run();

    ASSERT_TRUE(completed.output) << completed.reason.toStdString();
    const QString path = completed.output->renderedContentPath();
    // The rendered file lies directly in the rendering folder the host supplied.
    EXPECT_EQ(QFileInfo(path).path(), input.renderingFolder);
    EXPECT_EQ(korv::test::identify(path, QStringLiteral("%m %w %h %Q")), QStringLiteral("JPEG 80 60 90"));
    EXPECT_EQ(completed.output->adjustmentData().formatIdentifier, KorvalumeForPhotos::identifier());
    EXPECT_EQ(completed.output->adjustmentData().formatVersion, QStringLiteral("1.0"));
    // Version "1.0" and a single zero byte: the data the extension's controller refuses to apply
    // again.
    EXPECT_EQ(completed.output->adjustmentData().data, QByteArray(1, '\0'));
    // The terminal the editor was started from reads the host's line, no diagnostic beside it.
    EXPECT_EQ(log.lines(), QStringList());
    EXPECT_TRUE(log.standardError().isEmpty()) << log.standardError().toStdString();
    // Even on success both stores are emptied, so a later edit cannot output this preview.
    EXPECT_TRUE(storesAreEmpty());
}

TEST_F(OutputStep, DoneWithoutAPreviewHandsBackNothingAndWritesNoFile)
{
    // No edited image in the store: no output, no file, and the stores stay empty.
    const Completed completed = run();
    EXPECT_FALSE(completed.output);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(storesAreEmpty());
}

TEST_F(OutputStep, AFailedWriteSaysOeiHandsBackNothingAndLeavesNoPartialFile)
{
    storeVarEditedImage::sharedInstance().mySharedEditedImage.set(korv::test::solid(80, 60, 0xffc08040));
    korv::test::PermissionChecks checks;
    ASSERT_TRUE(checks.active());
    // Owner read and search only: the folder can be listed but not written to, so the write fails.
    QFile::setPermissions(input.renderingFolder, QFile::ReadOwner | QFile::ExeOwner);
    korv::test::LogCapture log;
    const Completed completed = run();
    // Write permission is restored before the checks, so listing and the temporary folder's
    // removal are not blocked.
    QFile::setPermissions(input.renderingFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(completed.output);
    // The reason starts with a fixed prefix followed by the underlying error, which varies, so
    // only the prefix is compared.
    EXPECT_TRUE(completed.reason.startsWith(QStringLiteral("the edit could not be written: "))) << completed.reason.toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Oei!")));
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(storesAreEmpty());
}

TEST_F(OutputStep, AnEditTheCompletionStartsKeepsItsImage)
{
    storeVarEditedImage::sharedInstance().mySharedEditedImage.set(korv::test::solid(80, 60, 0xffc08040));
    const Image next = korv::test::solid(32, 32, 0xff00ff00);
    // The completion stores a new 32×32 original; the width check shows the step empties the
    // stores before it calls the completion, not after.
    korv::extension::runOutputStep(input, KorvalumeForPhotos::identifier(),
                                   [&](std::optional<ContentEditingOutput>, QString) {
                                       storeVarOrigImage::sharedInstance().mySharedImage.set(next);
                                   });
    EXPECT_EQ(storeVarOrigImage::sharedInstance().mySharedImage.get().width(), 32);
}

TEST_F(OutputStep, CancelEmptiesBothStoresAndTheNextEditsDoneOutputsNothingOfTheEarlierPreview)
{
    PhotoEditingViewController controller(KorvalumeForPhotos::identifier());
    // Starting an edit fills the original store from the placeholder.
    controller.startContentEditingWithInput(input, input.placeholderImage);
    storeVarEditedImage::sharedInstance().mySharedEditedImage.set(korv::test::solid(80, 60, 0xffc08040));
    // Cancel empties both stores, the edited preview included.
    controller.cancelContentEditing();
    EXPECT_TRUE(storesAreEmpty());

    controller.startContentEditingWithInput(input, input.placeholderImage);
    EXPECT_FALSE(storeVarOrigImage::sharedInstance().mySharedImage.get().isNull());
    QSemaphore finished;
    std::optional<ContentEditingOutput> handedBack;
    // Done after a cancel and a fresh start: the edited store was emptied by Cancel and not filled
    // again, so nothing is handed back.
    controller.finishContentEditingWithCompletionHandler([&](std::optional<ContentEditingOutput> output, QString) {
        handedBack = output;
        finished.release();
    });
    // The completion may come later than the call, so the test waits on the semaphore for up to 60
    // 000 ms instead of reading handedBack at once.
    ASSERT_TRUE(finished.tryAcquire(1, 60000));
    EXPECT_FALSE(handedBack);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(storesAreEmpty());
}

}  // namespace
