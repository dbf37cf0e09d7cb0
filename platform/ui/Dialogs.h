#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

class QWidget;

namespace korv::platform {

struct OpenPanelOptions {
    QString message;           // what the panel asks for
    QString prompt;            // text of the accept button; empty: the default
    QString directory;         // folder the panel starts in; empty: its default
    QStringList allowedTypes;  // file extensions without the dot, any case; empty: any file
    // The name of the allowed types in the panel's filter ("Photos"); with a name the panel
    // offers "All files" as well, and takes any file chosen under it.
    QString typesName;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = false;
    // Extra controls shown below the panel's own while it is open (the caller keeps it).
    QWidget* accessory = nullptr;
    // Why a chosen file of a type that is not allowed is not taken, in the person's words
    // ("Photoshop documents are not supported"); empty, or not given: that its type is not one
    // the panel takes.
    std::function<QString(const QString& path)> whyNotTaken;
    // Where given, a chosen file whose name ends in none of allowedTypes is taken all the same
    // when this finds what it holds to be of an allowed type (a photo saved without its
    // extension): a file's type comes from its content, the name only lets it through sooner.
    std::function<bool(const QString& path)> contentAllowed;
};

struct SavePanelOptions {
    QString message;
    QString prompt;
    QString directory;
    QString suggestedName;
    QStringList allowedTypes;  // the first is appended when the chosen name has none of them
    // Extra controls shown below the panel's own while it is open (the caller keeps it).
    QWidget* accessory = nullptr;
};

// The file-type filters an open panel offers for its options, the first chosen at the start:
// "Photos (*.png *.jpg …)" and "All files (*)" with a types name, "(*.png …)" without; none
// where any file is allowed.
QStringList openPanelFilters(const OpenPanelOptions& options);

// Runs open and save panels modally. A cancelled panel answers an empty list or text.
class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    virtual QStringList runOpenPanel(QWidget* parent, const OpenPanelOptions& options) = 0;
    virtual QString runSavePanel(QWidget* parent, const SavePanelOptions& options) = 0;
};

// The program's panels: QFileDialog. Chosen files of a type that is not allowed are left out,
// and named in one alert on the parent's window, each with why (OpenPanelOptions::whyNotTaken).
class FileDialogProvider final : public DialogProvider {
public:
    QStringList runOpenPanel(QWidget* parent, const OpenPanelOptions& options) override;
    QString runSavePanel(QWidget* parent, const SavePanelOptions& options) override;
};

// Answers panels from a queue, for tests: each panel takes the next answer; a save panel
// takes the first path of it. With the queue empty a panel is cancelled and counted.
class ScriptedDialogs final : public DialogProvider {
public:
    // What a person does with the panel's accessory before the answer is given.
    using WhileOpen = std::function<void(QWidget* accessory)>;

    void answer(const QStringList& paths, WhileOpen whileOpen = {})
    {
        m_answers.push_back({paths, std::move(whileOpen)});
    }
    // A cancelled panel answers nothing.
    void answerCancel(WhileOpen whileOpen = {}) { m_answers.push_back({QStringList(), std::move(whileOpen)}); }

    QStringList runOpenPanel(QWidget* parent, const OpenPanelOptions& options) override;
    QString runSavePanel(QWidget* parent, const SavePanelOptions& options) override;

    QList<OpenPanelOptions> openRequests() const { return m_openRequests; }
    QList<SavePanelOptions> saveRequests() const { return m_saveRequests; }
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    // Panels that found no answer waiting.
    int unansweredPanels() const { return m_unanswered; }

private:
    struct Answer {
        QStringList paths;
        WhileOpen whileOpen;
    };
    QStringList next(QWidget* accessory);

    std::deque<Answer> m_answers;
    QList<OpenPanelOptions> m_openRequests;
    QList<SavePanelOptions> m_saveRequests;
    int m_unanswered = 0;
};

class Dialogs {
public:
    // Chosen paths in the panel's order; empty when cancelled.
    static QStringList openFiles(QWidget* parent, const OpenPanelOptions& options);
    // One folder, without a trailing "/"; empty when cancelled.
    static QString chooseFolder(QWidget* parent, const QString& message = QString(),
                                const QString& prompt = QString(), const QString& directory = QString());
    // The path to write; empty when cancelled.
    static QString saveFile(QWidget* parent, const SavePanelOptions& options);

    static DialogProvider& provider();
    // Installs a provider and answers the previous one; null restores the file dialogs.
    static std::shared_ptr<DialogProvider> setProvider(std::shared_ptr<DialogProvider> provider);
};

}  // namespace korv::platform
