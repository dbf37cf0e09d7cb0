#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QWidget;

namespace korv::services {

// The pattern and watermark image library: the Patterns and Watermarks folders of the support
// folder (SupportFolders), which imports fill and the image choosers start in. The watermark
// panel and the gallery's pattern rows share it.
class ImageLibrary {
public:
    // Copies the png and jpeg files a person picks (the panel shows message) into the library
    // folder stored under folderKey, each under its own name, replacing a regular file of that
    // name. When the folder is not there or no support root is stored, the support-folder set-up
    // runs first and the files go to the folder it has just stored; a cancelled set-up offers no
    // file panel. A file that lies in the library already stays as it is. Only files are
    // imported (a link brings the file it points to; a fifo or device is refused). Answers the
    // files not imported, each as "“name”: reason", in the order picked.
    static QStringList importImages(QWidget* window, const QString& folderKey, const QString& message);
    // The title of the alert that names the files not imported.
    static QString refusalTitle(qsizetype count);

    // Copies one file into the folder under its own name (the folder is made when missing),
    // through a temporary file and a rename, so a failed copy leaves neither a partial file nor
    // a changed one. A folder, link or other item that is no regular file at the name is not
    // replaced. A failure is logged with the file and the reason (also given in reason, when
    // asked); true when the file is in place.
    static bool copyInto(const QString& source, const QString& folder, QString* reason = nullptr);

    // The file types the pattern pickers offer.
    static const QStringList kChooseTypes;

    // Lets a person pick one image of the types given (file-name extensions); the panel starts
    // in its own default folder for look-up index 0, in Watermarks for 1 and in Patterns for
    // any other (none selected included), or in its own default folder when that key holds no
    // path. The chosen path goes into
    // pathField in pathColour, its picture (none when the file does not decode) into view, and
    // "btnChooseWatermarkImageEntred" is posted. Cancelling changes nothing and posts nothing.
    // True when a file was chosen.
    static bool chooseImage(QWidget* window, int lookUpIndex, QLineEdit* pathField, QLabel* view,
                            const QColor& pathColour, const QStringList& types = kChooseTypes);
};

}  // namespace korv::services
