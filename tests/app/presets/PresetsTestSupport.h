#pragma once

// The real main window with its own presets file, and the steps of a person using the presets
// sheet: open it with "Presets…", type a name and Add, click a row and Apply or Remove, Close.

#include "app/batch/BatchTestSupport.h"
#include "presets/cPresetManager.h"
#include "presets/dbViewController.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTableView>

#include <sqlite3.h>

namespace korv::test {

class PresetsWindow : public BatchWindow {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_previousData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        BatchWindow::SetUp();
        ASSERT_TRUE(dbViewController().linkToPresetsDB());
    }
    void TearDown() override
    {
        BatchWindow::TearDown();
        qputenv("XDG_DATA_HOME", m_previousData);
    }

    cPresetManager& presets() { return nib->presetManager; }
    QObject* control(const char* name) { return presets().outlet(QLatin1String(name)); }
    QString presetsFile() const { return m_data.path() + QStringLiteral("/TessvikAppCom/Korvalume9.sql"); }

    QAbstractButton* sheetButton(const char* name)
    {
        return presets().wwPresetsWindow ? presets().wwPresetsWindow->findChild<QAbstractButton*>(QLatin1String(name))
                                         : nullptr;
    }
    bool sheetShown() { return presets().wwPresetsWindow && presets().wwPresetsWindow->isVisible(); }

    void openSheet()
    {
        click(gui().btnPresets);
        QCoreApplication::processEvents();
    }
    void add(const QString& name)
    {
        // An empty name is typed by selecting the field's text and deleting it.
        type(presets().tfInputPDM, name);
        if (name.isEmpty())
            QTest::keyClick(presets().tfInputPDM, Qt::Key_Backspace);
        click(sheetButton("btnAddPreset"));
    }
    void selectRow(int row)
    {
        QTableView* table = presets().myPresetsTableView;
        ASSERT_NE(table, nullptr);
        QCoreApplication::processEvents();
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        ASSERT_TRUE(cell.isValid()) << row;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void apply(int row)
    {
        selectRow(row);
        click(sheetButton("btnApplyPreset"));
    }
    void remove(int row)
    {
        selectRow(row);
        click(sheetButton("btnRemovePreset"));
    }
    void closeSheet() { click(sheetButton("btnClosePresetsSheet")); }

    // Chooses folder as the destination and runs the function into it, with no alert.
    void processInto(const QString& folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        panels->answer({folder});
        click(gui().btnChooseDestination);
        click(gui().btnProcessPhotos);
        EXPECT_EQ(takeAlert(), QString());
    }

    // Rows of the presets file read with SQLite itself.
    QList<QStringList> stored(const QString& sql)
    {
        QList<QStringList> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(presetsFile()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
            rows << row;
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }
    // The names the list shows, in order.
    QStringList listed()
    {
        QStringList names;
        for (const QVariantMap& row : presets().thePresetsData.arrangedObjects())
            names << row.value(QStringLiteral("nmPreset")).toString();
        return names;
    }
    // The alert shown since the last call, as "title\nmessage"; empty when none.
    QString takeAlert()
    {
        const QString shown = alertTitle().isEmpty() ? QString() : alertTitle() + QLatin1Char('\n') + alertMessage();
        if (gui().tfHTMLAlertTitle)
            gui().tfHTMLAlertTitle->clear();
        if (gui().tfHTMLAlertInfo)
            gui().tfHTMLAlertInfo->clear();
        if (gui().wwAlertWindow)
            gui().wwAlertWindow->hide();
        return shown;
    }

private:
    QTemporaryDir m_data;
    QByteArray m_previousData;
};

}  // namespace korv::test
