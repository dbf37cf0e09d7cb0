#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korv::platform {

// Opens files the program reads from outside (photos, C-Action, preset and version files,
// support images) without ever waiting on them: the open is non-blocking, so a fifo or a
// device at the name cannot hold the window up, and only a regular file is kept open. A link
// at the name is followed, since a person may keep a link to a photo. Nothing here throws.
class InputFile {
public:
    // What people read for anything that is not a regular file: "not a regular file".
    static const QString kNotRegular;

    // The open descriptor of a regular file (blocking reads again), or -1 with error set to the
    // system's reason or kNotRegular. The caller closes it (FileDescriptor).
    static int open(const QString& path, QString* error = nullptr);
    // The same, the reason as the system's error number in refusal (0 for anything but a
    // regular file).
    static int open(const QString& path, int* refusal);
    // True when the path names a regular file, through a link at its name.
    static bool isRegularFile(const QString& path);
    // The whole file when it is a regular file of at most limit bytes; otherwise nothing, and
    // error says why ("the file is larger than 1 MB", kNotRegular, the system's reason).
    static std::optional<QByteArray> readWhole(const QString& path, qint64 limit, QString* error = nullptr);
    // The first count bytes (fewer for a shorter file); empty for anything but a regular file.
    // refusal, when given: the system's error number when the file could not be opened or read,
    // else 0.
    static QByteArray readHead(const QString& path, qint64 count, int* refusal = nullptr);
    // "1 MB", "64 KB", "100 bytes": how a limit is named in a refusal.
    static QString limitText(qint64 limit);
};

}  // namespace korv::platform
