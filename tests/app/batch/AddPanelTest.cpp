// The Add button's panel: the program's own file panel, names chosen under its "Photos" filter.
// Every file chosen is added, or named with why it is not.
#include "BatchTestSupport.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/ui/Alerts.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

namespace {

using korv::platform::Alerts;
using korv::platform::RecordingAlertSink;

class AddPanel : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        launch();
        m_previousAlerts = Alerts::setSink(alerts);
        // The program's own panels, not the scripted answers.
        korv::platform::Dialogs::setProvider(nullptr);
    }
    void TearDown() override
    {
        Alerts::setSink(m_previousAlerts);
        BatchWindow::TearDown();
    }

    // Once the panel shows, under its "Photos" filter: the names chosen in the folder of the
    // photos, as the file-name field takes them, and the panel's Open.
    void chooseInThePanel(const QStringList& names)
    {
        QTimer::singleShot(0, [this, names] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->selectedNameFilter().startsWith("Photos (")) << dialog->selectedNameFilter().toStdString();
            dialog->setDirectory(photos());
            QStringList quoted;
            for (const QString& name : names)
                quoted << QLatin1Char('"') + name + QLatin1Char('"');
            dialog->selectFile(quoted.join(QLatin1Char(' ')));
            static_cast<QDialog*>(dialog)->accept();
        });
    }
    // Eight photos, a Photoshop document, a PDF and a text, in the folder of the photos.
    QStringList makeFiles()
    {
        QStringList names;
        for (int i = 1; i <= 8; ++i) {
            names << QStringLiteral("p%1.jpg").arg(i);
            korv::test::makeCameraJpeg(photos() + names.last(), 64, 48);
        }
        for (const auto& [name, bytes] : {std::pair{"layers.psd", QByteArray("8BPS\0\1", 6)},
                                          std::pair{"scan.pdf", QByteArray("%PDF-1.4\n")},
                                          std::pair{"notes.txt", QByteArray("milk\n")}}) {
            QFile file(photos() + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            names.insert(5, QLatin1String(name));
        }
        return names;
    }
    // The photos among the names are in the list, and the others named in one alert, each with why.
    void expectTakenAndNamed(const QStringList& names)
    {
        QStringList photosOnly = names.filter(".jpg");
        photosOnly.sort();
        QStringList added = listed();
        added.sort();
        EXPECT_EQ(added, photosOnly);
        ASSERT_EQ(alerts->alerts().size(), 1);
        EXPECT_EQ(alerts->alerts().first().title, "3 chosen files were not taken.");
        const QStringList lines = alerts->alerts().first().message.split('\r');
        EXPECT_EQ(QSet<QString>(lines.cbegin(), lines.cend()),
                  (QSet<QString>{QStringLiteral("\u201clayers.psd\u201d: Photoshop documents are not supported"),
                                 QStringLiteral("\u201cscan.pdf\u201d: PDF documents are not supported"),
                                 QStringLiteral("\u201cnotes.txt\u201d: its type is not one of ")
                                     + korv::platform::ImageFormats::readExtensions().join(", ")}))
            << alerts->alerts().first().message.toStdString();
    }
    QStringList listed() const
    {
        QStringList names;
        for (const cCollectionViewItem& item : nib->photoList.arrangedObjects())
            names << item.myPhotoName;
        return names;
    }

    std::shared_ptr<RecordingAlertSink> alerts = std::make_shared<RecordingAlertSink>();

private:
    std::shared_ptr<korv::platform::AlertSink> m_previousAlerts;
};

// Eleven names chosen, a Photoshop document, a PDF and a text among them: the eight photos are
// added, and the other three are named, each with why.
TEST_F(AddPanel, AFileThePanelDoesNotTakeIsNamedWithWhy)
{
    const QStringList names = makeFiles();
    chooseInThePanel(names);
    QTest::mouseClick(nib->collectionViewController.btnChoosePhotos, Qt::LeftButton);
    expectTakenAndNamed(names);
}

// The same names pasted into the panel's file-name field, and Return: the panel's list, which
// shows the photos alone, selects them, and the others are named all the same.
TEST_F(AddPanel, ANamePastedIntoThePanelThatItsFilterHidesIsNamedWithWhy)
{
    const QStringList names = makeFiles();
    QTimer::singleShot(0, [this, names] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(photos());
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        field->setFocus();
        QGuiApplication::clipboard()->setText(quoted.join(QLatin1Char(' ')));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(nib->collectionViewController.btnChoosePhotos, Qt::LeftButton);
    expectTakenAndNamed(names);
}

// A JPEG saved without an extension and a text named without one, typed under "Photos": the
// panel judges each by what it holds, adds the photo and names the text with the types it takes.
TEST_F(AddPanel, AFileWithoutAnExtensionIsJudgedByWhatItHolds)
{
    korv::test::makeCameraJpeg(photos() + QStringLiteral("IMG_0042"), 64, 48);
    {
        QFile file(photos() + QStringLiteral("shopping"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("milk\n");
    }
    chooseInThePanel({QStringLiteral("IMG_0042"), QStringLiteral("shopping")});
    QTest::mouseClick(nib->collectionViewController.btnChoosePhotos, Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("IMG_0042")});
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().title, "A chosen file was not taken.");
    EXPECT_EQ(alerts->alerts().first().message, QStringLiteral("\u201cshopping\u201d: its type is not one of ")
                                                    + korv::platform::ImageFormats::readExtensions().join(", "));
}

}  // namespace
