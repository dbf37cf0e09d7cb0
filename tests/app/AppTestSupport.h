/*
 * PrivateHome saves HOME, XDG_DATA_HOME and XDG_CONFIG_HOME, points them into a temporary root for
 * one test and puts the saved values back in TearDown; its path helpers name where the program's
 * data, scratch folder and presets file land under that root. ScriptedPanels installs a scripted
 * dialog provider for its own lifetime and reinstates the previous provider when destroyed.
 */
#pragma once

// A private home for each test: XDG_DATA_HOME, XDG_CONFIG_HOME and HOME point into a fresh
// folder while the test runs, so launch, presets and scratch folder start from nothing.

#include "app/MainNib.h"
#include "platform/ui/Dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korv::test {

class PrivateHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Saved before any change so TearDown can restore them; the names are literals and outlive
        // the vector.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", m_root.path().toUtf8());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_root.path() + QStringLiteral("/config")).toUtf8());
        // Only the data folder is created; the config folder is left for the program to make.
        QDir().mkpath(dataHome());
    }
    // Runs even when the test body fails, so a failed test does not leak its environment into the
    // next.
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
    }

    QString home() const { return m_root.path(); }
    QString dataHome() const { return m_root.path() + QStringLiteral("/data"); }
    QString scratch() const { return dataHome() + QStringLiteral("/Korvalume/Temp"); }
    QString presetsFile() const { return dataHome() + QStringLiteral("/TessvikAppCom/Korvalume9.sql"); }

    // Missing parent folders are created first; the default content is the single byte x.
    static void write(const QString& path, const QByteArray& bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_root;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// Answers the program's panels from a script for one test.
class ScriptedPanels {
public:
    // m_script is declared first, so it exists before setProvider installs it and returns the
    // provider kept for restoring.
    ScriptedPanels()
        : m_script(std::make_shared<korv::platform::ScriptedDialogs>())
        , m_previous(korv::platform::Dialogs::setProvider(m_script))
    {
    }
    // Restoring on destruction limits the script to the scope of this object.
    ~ScriptedPanels() { korv::platform::Dialogs::setProvider(m_previous); }
    korv::platform::ScriptedDialogs& operator*() { return *m_script; }
    korv::platform::ScriptedDialogs* operator->() { return m_script.get(); }

private:
    std::shared_ptr<korv::platform::ScriptedDialogs> m_script;
    std::shared_ptr<korv::platform::DialogProvider> m_previous;
};

}  // namespace korv::test
