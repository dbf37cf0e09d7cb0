#pragma once

// The main window with the web gallery's pane at hand: its controls by the names the gallery
// knows them under, typed into, picked and ticked as a person does.

#include "BatchTestSupport.h"
#include "gallery/GalleryPaneNames.h"
#include "gallery/cResponsiveDesign.h"

#include <QDirIterator>
#include <QMap>

namespace korv::test {

class GalleryWindow : public BatchWindow {
protected:
    cResponsiveDesign& gallery() { return nib->responsiveDesign; }
    template <class T>
    T* pane(const char* name)
    {
        T* control = nib->form(QStringLiteral("vwHtmlExport"))->findChild<T*>(korv::gallery::formName(QLatin1String(name)));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Types the text and ends the edit with Return.
    void typeInPane(const char* name, const QString& text)
    {
        QLineEdit* field = pane<QLineEdit>(name);
        type(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Picks an item with the arrow keys, as the keyboard does where a title holds a blank.
    static void choose(QComboBox* popUp, const QString& title)
    {
        ASSERT_NE(popUp, nullptr);
        ASSERT_TRUE(popUp->isVisible()) << popUp->objectName().toStdString();
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        ASSERT_EQ(popUp->currentText(), title);
    }
    // Ticks or clears a check box with the space bar.
    void tick(const char* name, bool on)
    {
        QCheckBox* box = pane<QCheckBox>(name);
        ASSERT_NE(box, nullptr);
        if ((korv::platform::state(box) == 1) != on)
            QTest::keyClick(box, Qt::Key_Space);
        ASSERT_EQ(korv::platform::state(box) == 1, on) << name;
    }
    // Shows the pane, laid out as the event loop lays it out before a person can click in it.
    void showThePane()
    {
        click(gui().btnExportHtml);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Every file under the folder (hidden ones included) with its sha256.
    static QMap<QString, QString> sums(const QString& folder)
    {
        QMap<QString, QString> found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.insert(path.mid(folder.size()), sha256(path));
        }
        return found;
    }
    // Picks the key in the key pop-up and clicks "Add".
    void addCaptionKey(const QString& key)
    {
        choose(pane<QComboBox>("pubPgMetaData"), key);
        click(pane<QAbstractButton>("btnPgAddMetaData"));
    }
};

}  // namespace korv::test
