// The watermark panel's small actions on the real window: the simulation box that never stays on
// and the photo-property tags appended to the output-name text.
#include "BatchTestSupport.h"

#include "platform/ui/NotificationCenter.h"

#include <QCheckBox>
#include <QPlainTextEdit>

using korv::platform::NotificationCenter;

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
    // Moves the pop-up to the item with its arrow keys.
    static void choose(QComboBox* popUp, int index)
    {
        ASSERT_TRUE(popUp && popUp->isVisible() && popUp->isEnabled());
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        ASSERT_EQ(popUp->currentIndex(), index);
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
        choose(gui().pubPhotoProperties, c.index);
        click(gui().btnInsertPhotoProperty);
        expected += QLatin1String(c.appended);
        EXPECT_EQ(name->toPlainText(), expected) << c.index;
        EXPECT_EQ(posted, ++expectedPosts);
    }
}

}  // namespace
