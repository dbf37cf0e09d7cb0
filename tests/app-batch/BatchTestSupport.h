/*
 * Test fixture that builds the main window through MainNib, requires it to report no problems,
 * shows it and makes photos/ and out/ folders under a temporary root. The helpers then set the
 * controls in the order a person would, process() clicks the process button, and written() and
 * alertTitle() read back what a run left behind.
 */
#pragma once

// The main window made offscreen in a private home, with helpers that set its panels as a
// person would and click the process button.

#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/ui/Controls.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korv::test {

class BatchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        nib = std::make_unique<korv::MainNib>();
        // A problem list that is not empty fails setup and prints one problem per line.
        ASSERT_TRUE(nib->problems().isEmpty()) << nib->problems().join(QLatin1Char('\n')).toStdString();
        nib->window()->show();
        QDir().mkpath(photos());
        QDir().mkpath(output());
    }

    cGUIcontrols& gui() { return nib->guiControls; }
    // Both folder paths end in a slash so file names can be appended directly.
    QString photos() const { return m_root.path() + QStringLiteral("/photos/"); }
    QString output() const { return m_root.path() + QStringLiteral("/out/"); }

    void addPhotos(const QStringList& paths) { nib->collectionViewController.hDroppedPhotos(paths); }

    // The edit function as chosen from its pop-up.
    void chooseEdit(int index)
    {
        gui().pubEditPhoto->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted by hand to run the handlers connected to it.
        Q_EMIT gui().pubEditPhoto->activated(index);
    }
    void chooseFileManagement(int index)
    {
        // The file-management button is clicked before its pop-up is set, the order a person
        // follows.
        gui().btnFileManagement->click();
        gui().pubFileManagementSelect->setCurrentIndex(index);
        Q_EMIT gui().pubFileManagementSelect->activated(index);
    }
    void setOutput(const QString& destination, const QString& type, const QString& quality = QStringLiteral("8"))
    {
        gui().tfImageDestinationFolder->setText(destination);
        platform::selectItemWithTitle(gui().pubFileType, type);
        platform::selectItemWithTitle(gui().pubJPEGCompressionLevel, quality);
    }
    void resizeToWidth(int width)
    {
        // Both scale pop-ups go to their first item before the width is typed as plain digits.
        platform::selectItemAtIndex(gui().pubScaleType, 0);
        platform::selectItemAtIndex(gui().pubScaleMaxType, 0);
        gui().tfScaleMaxVal->setText(QString::number(width));
    }
    void process() { gui().btnProcessPhotos->click(); }

    QString alertTitle() const
    {
        // Empty text when the alert label is absent.
        return nib->guiControls.tfHTMLAlertTitle ? nib->guiControls.tfHTMLAlertTitle->text() : QString();
    }
    // Files only, sorted by name, so tests can compare whole lists.
    QStringList written() const { return QDir(output()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<korv::MainNib> nib;

private:
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_root;
};

}  // namespace korv::test
