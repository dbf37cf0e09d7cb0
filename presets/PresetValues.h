#pragma once

#include <QString>

#include <optional>

// The text a preset keeps for a folder or file path field.
namespace korv::presets {

// "" for an empty field or a path that names nothing; otherwise one line of Base64 of the
// item's reference (QVbookmarks), which resolves only to that same item.
QString presetBookmarkString(const QString& path);
// The folder a stored text refers to, as its path followed by "/"; nothing when the text is
// not Base64 of a reference, or the reference resolves to nothing or to what is not a folder.
std::optional<QString> folderOfPresetBookmark(const QString& text);
// The file a stored text refers to, as its path; nothing when the text is not Base64 of a
// reference, or the reference resolves to nothing or to what is not a file.
std::optional<QString> fileOfPresetBookmark(const QString& text);

}  // namespace korv::presets
