#pragma once

#include <QString>
#include <QStringList>

namespace korv::platform {
class FileLabels;
}

// What the file sorter reads of a file apart from its image properties: the parts of its name
// and its colour label. The sorter makes one for each file.
class QVFileProperty {
public:
    // Labels come from the given source; without one from the program's (FileLabels::standard).
    explicit QVFileProperty(const korv::platform::FileLabels* labels = nullptr);

    // The last path component (name with extension), its extension without the dot, and the
    // last path component without its extension; a name without a dot (or with only a
    // leading one, ".hidden") has the empty extension.
    QStringList hGetFileNameProps(const QString& path) const;
    // The file's label number as decimal text ("0" for a file without a label), or "none" when
    // the label cannot be read (a missing file, no permission).
    QString qvGetFileLabel(const QString& path) const;

private:
    const korv::platform::FileLabels& m_labels;
};
