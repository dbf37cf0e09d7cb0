// Preview and Done in the edit host's window with the real plug-in: the edit keeps the photo's
// resolution, and a result over the pixel limit is never made.

#include "EditHostFixture.h"

#include "photos-extension/host/EditHandback.h"
#include "platform/photos/ExtensionLoader.h"
#include "platform/ui/UserDefaults.h"

#include <QThreadPool>

using namespace korv::test;

namespace {

using korv::host::EditHandback;

// Adds two helpers to the EditHostWindow fixture: one previews an outside frame, the other reads
// the last alert. The fixture supplies the window, the alerts, the photo and its helpers.
class EditPreview : public EditHostWindow {
protected:
    // An outside frame of the thickness on the placeholder, previewed.
    void previewOutsideFrame(const QString& thickness)
    {
        // Item 1 of the position pop-up is the outside frame. It grows the 768 × 1024 placeholder
        // by twice the thickness on each axis, so thickness 10 gives 788 × 1044.
        pick(control<QComboBox>("pubUiFramingPosition"), 1);
        type("tfUiFramingThickness", thickness);
        click(control<QPushButton>("btnPreview"));
    }
    // Gives an empty string when no alert has been shown, so a test can compare the message
    // without checking the count first.
    QString lastMessage() const { return alerts->alerts().isEmpty() ? QString() : alerts->alerts().last().message; }
};

TEST_F(EditPreview, AFramePreviewedOnThePlaceholderIsDoneAtTheFullSizeOfThePhotoBesideIt)
{
    openWindow();
    previewOutsideFrame(QStringLiteral("10"));
    EXPECT_EQ(shownSize(), QSize(788, 1044));
    endWith("btnDone");

    const QString edit = beside(QStringLiteral("Harbour_edited.jpg"));
    EXPECT_EQ(lastMessage(), QStringLiteral("The edit of Harbour.jpg went to %1").arg(edit));
    // The photo is 1536 × 2048, twice the placeholder, so the frame is 20 a side at full size:
    // 1536 + 40 = 1576 and 2048 + 40 = 2088, written at quality 90.
    EXPECT_EQ(identify(edit, QStringLiteral("%w %h %Q")), QStringLiteral("1576 2088 90"));
    // Column 5 lies inside the 20-pixel outside frame, which is opaque white.
    EXPECT_EQ(pixelAt(edit, 5, 1000), QStringLiteral("255,255,255,255"));
    // The plug-in is loaded here only so its manifest identifier can be compared with the
    // sidecar's format identifier.
    korv::platform::ExtensionLoader loader(QStringLiteral(KORV_EXTENSION_PLUGIN));
    ASSERT_NE(loader.load(), nullptr);
    const auto sidecar = EditHandback::readSidecar(edit);
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->data.formatIdentifier, loader.manifest().identifier);
    EXPECT_EQ(sidecar->data.formatVersion, QStringLiteral("1.0"));
    EXPECT_EQ(sidecar->data.data, QByteArray(1, '\0'));
    // Done leaves the photo's bytes untouched and removes the editor's private folder.
    EXPECT_EQ(sha256(photo), photoDigest);
    EXPECT_FALSE(QFileInfo::exists(privateFolder));

    // A second edit of the same photo does not overwrite the first. It is written under the _2
    // name.
    openWindow();
    previewOutsideFrame(QStringLiteral("10"));
    endWith("btnDone");
    EXPECT_EQ(identify(beside(QStringLiteral("Harbour_edited_2.jpg")), QStringLiteral("%w %h")), QStringLiteral("1576 2088"));
}

// Done asked again while the first renders (the button is off by then; code can still ask):
// one edit is written and told, and nothing says it failed.
TEST_F(EditPreview, ASecondDoneWhileTheFirstRendersIsIgnored)
{
    openWindow();
    previewOutsideFrame(QStringLiteral("10"));
    auto* done = control<QPushButton>("btnDone");
    click(done);
    // Emitting clicked directly reaches the handler even though the button is already disabled.
    Q_EMIT done->clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->hasEnded(); }, 60000));
    // Whatever was rendered has been handed back.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers the queued completion, so a second alert or a failure would show before the checks
    // below.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(host->exitStatus(), 0);
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(lastMessage(),
              QStringLiteral("The edit of Harbour.jpg went to %1").arg(beside(QStringLiteral("Harbour_edited.jpg"))));
    // Only the photo, one edit and its .adjustment sidecar are in the folder: the second Done
    // wrote nothing.
    EXPECT_EQ(QDir(m_photos.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Harbour.jpg"), QStringLiteral("Harbour_edited.jpg"),
                           QStringLiteral("Harbour_edited.jpg.adjustment")}));
}

TEST_F(EditPreview, AFilterIsDoneAtThePhotosSize)
{
    openWindow();
    // Function 3 is the filters; filter 1 is applied to the 1536 × 2048 photo and keeps its size.
    pick(control<QComboBox>("qvUiFunctionType"), 3);
    pick(control<QComboBox>("pubUiFilterType"), 1);
    click(control<QPushButton>("btnPreview"));
    endWith("btnDone");
    EXPECT_EQ(identify(beside(QStringLiteral("Harbour_edited.jpg")), QStringLiteral("%w %h %Q")),
              QStringLiteral("1536 2048 90"));
}

TEST_F(EditPreview, AFrameThatWouldPassThePixelLimitIsNeitherPreviewedNorDone)
{
    openWindow();
    // The limit message on Preview goes to standard error rather than to an alert, so it is
    // captured here.
    StandardErrorCapture standardError;
    previewOutsideFrame(QStringLiteral("20000"));
    // The size shown stays the placeholder's: with 20000 a side, 40768 × 41024 is far over 250
    // megapixels, so no preview is applied.
    EXPECT_EQ(shownSize(), QSize(768, 1024));
    EXPECT_TRUE(standardError.text().contains(
        QStringLiteral("tfUiFramingThickness: the edited photo would be larger than the 250-megapixel limit")));
    endWith("btnDone");
    EXPECT_EQ(lastMessage(), QStringLiteral("Nothing was rendered; Harbour.jpg is unchanged."));
    expectNothingChanged();
}

TEST_F(EditPreview, AFrameOverTheLimitOnlyAtFullSizeIsPreviewedButDoneSaysTheLimit)
{
    // MaxPixels is set only while the window opens and is removed right after. The limit still
    // holds at Done, so it is taken when the window opens, and removing the key keeps it from
    // reaching later tests.
    korv::platform::UserDefaults::standard().setInteger(3300000, QStringLiteral("MaxPixels"));
    openWindow();
    korv::platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("MaxPixels"));
    previewOutsideFrame(QStringLiteral("100"));
    // The preview is 968 × 1224, about 1.18 megapixels, which is under 3.3. At full size the frame
    // is 200 a side, giving 1936 × 2448, about 4.74 megapixels, so Done refuses.
    EXPECT_EQ(shownSize(), QSize(968, 1224));
    endWith("btnDone");
    EXPECT_EQ(lastMessage(), QStringLiteral("Nothing was rendered; Harbour.jpg is unchanged. "
                                            "The edited photo would be larger than the 3.3-megapixel limit."));
    expectNothingChanged();
}

}  // namespace
