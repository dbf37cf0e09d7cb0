#pragma once

#include <QString>

#include <optional>

namespace korv::platform {

// The colour label a person gives a file, by number: 0 for no label, 1 to 7 for the seven
// label colours (grey, green, purple, blue, yellow, red, orange). The desktop keeps no such
// label of its own, so where it lives is up to the implementation.
class FileLabels {
public:
    virtual ~FileLabels() = default;

    // The file's label number, 0 when it has none; nothing when the label cannot be read (no
    // such file, no permission to read it, a value that is no label number).
    virtual std::optional<int> labelNumber(const QString& path) const = 0;

    // The program's labels: ExtendedAttributeLabels.
    static const FileLabels& standard();
};

// Labels kept in the file's user extended attribute "user.korvalume.label" as the decimal
// text "0" to "7" (set by hand with `setfattr -n user.korvalume.label -v 3 FILE`). A link is
// followed to its file. No attribute, or a file system that keeps no extended attributes, is
// no label.
class ExtendedAttributeLabels final : public FileLabels {
public:
    static constexpr const char* kAttribute = "user.korvalume.label";

    std::optional<int> labelNumber(const QString& path) const override;
};

}  // namespace korv::platform
