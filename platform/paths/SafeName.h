#pragma once

#include <QString>

#include <optional>

namespace korv::platform {

// Names that come from outside (rename recipes, metadata values, preset values, page names)
// before they become part of a path: "/" and NUL become "_", and an empty name, "." or ".."
// is refused. Every caller that turns such a text into a file or folder name goes through here.
class SafeName {
public:
    // The name made safe, or nothing when it is refused.
    static std::optional<QString> sanitize(const QString& name);

    // folder + "/" + the safe form of name; nothing when the name is refused or the result
    // would not lie inside the folder. The folder may end with "/" or not.
    static std::optional<QString> join(const QString& folder, const QString& name);

    // True when path lies strictly inside folder, judged on the cleaned absolute texts
    // ("a/b/../c" counts as "a/c"; the folder itself is not inside).
    static bool isInside(const QString& folder, const QString& path);
};

}  // namespace korv::platform
