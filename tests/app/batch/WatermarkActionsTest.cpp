// The watermark panel's small actions on the real window: the simulation box that never stays on
// and the photo-property tags appended to the output-name text.
#include "BatchTestSupport.h"

#include "platform/ui/NotificationCenter.h"
#include "support/InputSteps.h"

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QSettings>

using korv::platform::NotificationCenter;

using korv::test::arrowTo;

namespace {

class WatermarkActions : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
        chooseEdit(0);
        m_token = NotificationCenter::instance().addObserver(QStringLiteral("cbTextWatermarkMetaDataEntred"), nullptr,
                                                             [this](const auto&) { ++posted; });
    }
    void TearDown() override
    {
        NotificationCenter::instance().removeObserver(m_token);
        BatchWindow::TearDown();
    }
    int posted = 0;

private:
    int m_token = 0;
};

// The form keeps the box hidden, so no mouse reaches it: its click is sent as a button sends it.
TEST_F(WatermarkActions, TheSimulationBoxNeverStaysOn)
{
    QCheckBox* box = gui().cbWMSimulationMode;
    ASSERT_TRUE(box);
    for (int i = 0; i < 2; ++i) {
        box->click();
        EXPECT_FALSE(box->isChecked());
    }
}

TEST_F(WatermarkActions, ThePropertyTagIsAppendedAndThePreviewAskedFor)
{
    QPlainTextEdit* name = gui().tvFileName;
    ASSERT_TRUE(name);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("photo_"));
    const QString typed = name->toPlainText();
    struct Case {
        int index;
        const char* appended;
    };
    const int count = gui().pubPhotoProperties->count();
    QList<Case> cases{{0, "<[IMGW]>"}, {1, "<[IMGH]>"}};
    if (count > 2)
        cases.append({2, ""});
    QString expected = typed;
    int expectedPosts = 0;
    for (const Case& c : cases) {
        arrowTo(gui().pubPhotoProperties, c.index);
        click(gui().btnInsertPhotoProperty);
        expected += QLatin1String(c.appended);
        EXPECT_EQ(name->toPlainText(), expected) << c.index;
        EXPECT_EQ(posted, ++expectedPosts);
    }
}

// The forms hold only the two width and height items; any other choice appends no tag and
// still asks for a preview.
TEST(WatermarkPropertyTags, AnyOtherChoiceOnlyAsksForAPreview)
{
    cGUIcontrols gui;
    QComboBox properties;
    properties.addItems({QStringLiteral("Pixel width"), QStringLiteral("Pixel height"), QStringLiteral("Other")});
    QPlainTextEdit name(QStringLiteral("photo_"));
    gui.pubPhotoProperties = &properties;
    gui.tvFileName = &name;
    int posted = 0;
    const int token = NotificationCenter::instance().addObserver(QStringLiteral("cbTextWatermarkMetaDataEntred"),
                                                                 nullptr, [&posted](const auto&) { ++posted; });
    const struct {
        int index;
        const char* text;
    } cases[] = {{1, "photo_<[IMGH]>"}, {2, "photo_<[IMGH]>"}, {-1, "photo_<[IMGH]>"}, {0, "photo_<[IMGH]><[IMGW]>"}};
    int expectedPosts = 0;
    for (const auto& c : cases) {
        properties.setCurrentIndex(c.index);
        gui.hInsertPhotoProperty(nullptr);
        EXPECT_EQ(name.toPlainText(), QLatin1String(c.text)) << c.index;
        EXPECT_EQ(posted, ++expectedPosts) << c.index;
    }
    NotificationCenter::instance().removeObserver(token);
}

// Actions the forms give no button (they change nothing a person would miss), sent as the
// window would send them.
TEST_F(WatermarkActions, TheHintAndTheFolderChoosersWithoutAButton)
{
    gui().hCallEditor(nullptr);
    EXPECT_TRUE(gui().wwAlertWindow->isVisible());
    EXPECT_EQ(alertTitle(), QStringLiteral("html code supported"));
    EXPECT_EQ(alertMessage(), QStringLiteral("alert"));
    gui().wwAlertWindow->reject();

    // The folder panel is shown and its answer, chosen or cancelled, is kept nowhere.
    const QString destination = gui().tfImageDestinationFolder->text();
    const QStringList settings = QSettings().allKeys();
    panels->answer({output()});
    gui().hChooseTxtWmDestinationFolder(nullptr);
    panels->answerCancel();
    gui().hChooseImgWmDestinationFolder(nullptr);
    EXPECT_EQ(panels->openRequests().size(), 2);
    EXPECT_EQ(panels->pendingAnswers(), 0);
    EXPECT_EQ(gui().tfImageDestinationFolder->text(), destination);
    EXPECT_EQ(QSettings().allKeys(), settings);
    for (QLineEdit* field : nib->window()->findChildren<QLineEdit*>())
        EXPECT_FALSE(field->text().contains(output())) << field->objectName().toStdString();
}

}  // namespace
