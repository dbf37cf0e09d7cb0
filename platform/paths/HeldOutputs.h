#pragma once

#include "platform/paths/FileIdentity.h"
#include "platform/paths/HeldFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korv::platform {

// The files one worker thread places for one photo of a run that writes into a folder it holds.
// While an instance lives on a thread, AtomicFile::write places every file from the held folder's
// handle, wherever the folder is now (a path not below the folder is refused), and never over what
// stands at its name but the one file `replaceable` answers for it (what was in the way when the
// person answered "Replace"). An output whose name is found taken goes under the name `nextName`
// gives instead. Each file placed is noted with where it went. The writers of the engine name
// their files by path; this keeps them in the folder the run holds.
class HeldOutputs {
public:
    struct Rules {
        HeldFolder folder;
        // The regular file that may be replaced at an output's path; nothing: none.
        std::function<std::optional<FileIdentity>(const QString& path)> replaceable;
        // The next name for an output whose name was found taken; empty: there is none.
        std::function<QString(const QString& taken)> nextName;
    };
    struct Placed {
        // The path the writer named, and the one the file went to.
        QString claimed;
        QString path;
        FileIdentity identity;
        // It replaced the file answered for at its name.
        bool replaced = false;
    };

    // Works on the calling thread until destroyed; rules must outlive it. A folder not held
    // changes nothing.
    explicit HeldOutputs(const Rules& rules);
    ~HeldOutputs();
    HeldOutputs(const HeldOutputs&) = delete;
    HeldOutputs& operator=(const HeldOutputs&) = delete;

    const QList<Placed>& placed() const { return m_placed; }

    // A name taken again and again by another program ends the tries after this many names.
    static constexpr int kMostNames = 100;

    // For AtomicFile::write: nothing when no instance works on this thread; otherwise whether the
    // file was placed, and if not, why in error (a path not below the held folder is refused).
    static std::optional<bool> write(const QString& path, const QByteArray& bytes, QString* error);

private:
    // path as the writer named it; below: the same spelled from the held folder's path.
    bool place(const QString& path, const QString& below, const QByteArray& bytes, QString* error);

    const Rules& m_rules;
    QList<Placed> m_placed;
    HeldOutputs* m_previous = nullptr;
};

}  // namespace korv::platform
