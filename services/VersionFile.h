#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korv::services {

// What the maker's version file announces.
struct PublishedVersion {
    QString version;  // as people know it, "5.2"
    int build = 0;    // compared with the running build
    QString note;     // a short note on the new version
};

// The version file of the update check: UTF-8 text of fields separated by ";": the version,
// the build number and a note. Only the first three fields count, so a note is cut at a ";"
// within it; a line break at the end belongs to the note.
class VersionFile {
public:
    // The largest body taken; a longer one is no version file.
    static constexpr qsizetype kMaximumSize = 64 * 1024;

    // The three fields of the body. Nothing for a body that is not UTF-8 text, holds fewer than
    // three fields, or whose build field does not begin with a number (after blanks and an
    // optional sign); problem, when given, then says why. The build reads as a text field's
    // number does: " 120" and "120abc" are 120, and it saturates at the limits of an int.
    static std::optional<PublishedVersion> parse(const QByteArray& body, QString* problem = nullptr);

    // The sheet's text, version, one blank and note, when the published build is newer than
    // the running one; empty otherwise.
    static QString notice(const PublishedVersion& published, int runningBuild);
};

}  // namespace korv::services
