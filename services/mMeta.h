#pragma once

#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataWriter.h"
#include "services/BatchRun.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QTableView;
class QTreeView;

namespace korv::platform {
class DictionaryTableModel;
class DictionaryTreeModel;
class OutletBinder;
}

// The metadata of image files. It serves the metadata panel (the EXIF user comment and the
// property tree of the selected photo, an apply button that writes the panel's comment and IPTC
// fields into that photo, and a log of those writes), the comment run of the batch, and single
// values for the photo list, the file sorter and the web gallery.
//
// Writes change the file's metadata in place and nothing else (MetadataWriter): the pictures
// and pages stay byte for byte as they were, a file that cannot take the change in place stays
// untouched, and an empty panel field leaves the photo's entry alone. They answer "OK" only when
// the file holds what was asked; otherwise "Failed", with one log line that names the file and
// the reason. The readers keep nothing between calls and never decode pixels; a file that is no
// readable image gives them the empty text. Nothing here throws.
class mMeta : public QObject {
    Q_OBJECT

public:
    using ImageSource = korv::platform::ImageSource;

    explicit mMeta(QObject* parent = nullptr);
    ~mMeta() override;

    // Takes the panel's controls by their names, shows the tree and the log in their views and
    // wires the apply button.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // ---- The panel -----------------------------------------------------------------------------

    // Writes the panel's comment and IPTC fields into the photo selected in the photo list and
    // logs the write; with nothing selected it writes nothing. On "OK" the panel shows the file as
    // written; otherwise the panel stays as it was, showing the photo as it still is. Either way
    // applyEnded() says how it went, a failure in the write's own words (lastFailure()).
    void btApplyExifUserComment(QObject* sender);
    // Shows the file in the panel: its user comment in the comment field (emptied, with the
    // placeholder "NotSupportedOrAvailable", when it has none; "NotSupported" when the file is no
    // readable image) and its properties as the tree, which it answers. A file with no
    // properties shows an empty tree; one that cannot be read leaves myVarTree as it was.
    QVariantList hiDoNothing(const QString& path);
    // One node per key, in literal key order: "key" the raw key, "val" the value (lists as they
    // are) or the empty text for a dictionary, whose entries go under "children". Becomes
    // myVarTree.
    QVariantList propTree(const QVariantMap& properties);

    // ---- Writers -------------------------------------------------------------------------------

    // Writes the comment, merged with the file's as below, together with the panel's IPTC fields,
    // in one write. "Failed" when the file is no readable image or the write fails.
    //   the file's comment    clearBeforeAdd   comment   the file then holds
    //   old (not blank)       0                given     old + "; " + given
    //   old (not blank)       0                empty     old
    //   old                   not 0            given     given (empty: an empty comment)
    //   none or blank         any              given     given
    //   none                  any              empty     no comment, as before
    // The photo the panel shows is written as it was shown (writeComment's selected).
    QString hSetExifData(const QString& path, const QString& comment, int clearBeforeAdd);
    // Why a comment write answered "Failed", as the write itself found it: the photo's file as it
    // read (not an image, damaged, ...; ChangedMeanwhile is never given, a change made meanwhile
    // is the writer's reason), or MetadataNotWritten with the writer's words as detail (Exiv2's
    // reason, "changed by another program while it was written", changedSinceSelected(), ...;
    // empty for a type whose metadata is never changed in place: HEIC, GIF, BMP, ...).
    struct CommentFailure {
        korv::services::BatchRun::Reason reason = korv::services::BatchRun::Reason::MetadataNotWritten;
        QString detail;
    };
    // Why the last hSetExifData answered "Failed"; a MetadataNotWritten with no detail when it
    // answered "OK".
    const CommentFailure& lastFailure() const { return m_lastFailure; }
    // What hSetExifData writes, with the panel's IPTC fields read once: a run reads the panel
    // before its first photo and writes the photos on other threads.
    struct CommentWrite {
        QString comment;
        int clearBeforeAdd = 0;
        korv::platform::MetadataChanges iptc;
    };
    CommentWrite panelCommentWrite(const QString& comment, int clearBeforeAdd) const;
    // hSetExifData for a prepared write, on any thread: no control is read and nothing of an mMeta
    // is kept. failure, when given, receives what lastFailure() would; the file's folder is left
    // to folderFlushes when given (MetadataWriter::write).
    // With selected (the file as the panel showed it), a file that does not read and is no longer
    // that file is told as changedSinceSelected().
    static QString writeComment(const QString& path, const CommentWrite& write, CommentFailure* failure = nullptr,
                                korv::platform::FolderFlushes* folderFlushes = nullptr,
                                const std::optional<korv::platform::FileIdentity>& selected = {});
    // "changed by another program after it was selected".
    static QString changedSinceSelected();
    // Writes the panel's twelve IPTC fields: an empty field leaves its entry alone; the keyword
    // field is split at every ";", each piece trimmed of surrounding blanks, one keyword per
    // piece that is not empty then. Mode other than 1: "OK" and nothing written.
    QString hAddIPTCdata(const QString& path, int mode);
    // Writes IPTC entries in place as an upload to the photo library gives them: the keywords
    // split and trimmed as the panel's keyword field is, the title as ObjectName and the
    // description as CaptionAbstract; an empty text leaves its entry alone. "OK" or "Failed".
    // Safe on any thread; the file's folder is left to folderFlushes when given.
    static QString writeIptcEntries(const QString& path, const QString& keywords, const QString& title,
                                    const QString& description,
                                    korv::platform::FolderFlushes* folderFlushes = nullptr);
    // Fills the panel from the file: the comment field with the user comment, the twelve IPTC
    // fields with their entries (keywords each followed by ";"), all of them emptied when the
    // file has no IPTC. Answers "OK".
    QString hGetMetaData(const QString& path);

    // ---- Readers -------------------------------------------------------------------------------

    // The file opened for reading (header only); null when it is no readable image.
    std::unique_ptr<ImageSource> getMyImageSource(const QString& path) const;
    // "PixelWidth" and "PixelHeight" of the source (the size as stored); a shorter list when an
    // entry is missing, empty when the width is.
    QList<int> hGetPixelFormatFromSource(const ImageSource& source) const;
    // The user comment (which "EXIF User Comment"; empty or spaces only reads as the empty
    // text) or the date taken (any other which), as stored; the empty text when there is none.
    QString hGetExifUcFromSource(std::unique_ptr<ImageSource> source, const QString& which) const;
    // As hGetExifUcFromSource for a path whose extension is contained, ignoring case, in one of
    // "png", "jpg", "jpeg", "tif", "tiff", "heic" (so "jp" passes too; no extension passes
    // nothing). A comment that is present but empty falls back to the IPTC caption, a date
    // taken that is present but empty to the IPTC time created. No EXIF: the empty text.
    QString hGetExifUc(const QString& path, const QString& which) const;
    // One IPTC entry by its label ("IPTC Caption", "IPTC Keyword", "IPTC City", ...), for a path
    // whose extension passes the test above without "png". Lists read as their items joined
    // with "; ", except "IPTC Creator Title", the first by-line title. Any other label: the
    // empty text. The answer for a label of the table is kept in myIPTCKeyValue.
    QString hGetSomeIPTC(const QString& path, const QString& label);
    // The name of the file's colour profile: the embedded one's, else for an untagged file the
    // built-in sRGB or grey profile's, or the colour model ("CMYK", "Lab"); null when the file
    // is no readable image.
    QString hGetColorProfile(const QString& path) const;
    // Width and height as a person sees the picture (its orientation applied) as decimal texts;
    // "0" and "0" when the file is no readable image.
    QStringList hGetPixelFormat(const QString& path) const;

    // ---- State ---------------------------------------------------------------------------------

    // The tree the panel shows, as last built by propTree().
    QVariantList myVarTree;
    QString myString;
    QString myIPTCKeyValue;
    // The texts of the program's string table, by key ("NotSupported"); without one the key
    // itself shows.
    std::function<QString(const QString&)> localizedString;
    // The rows of the log ("LogDate", "LogProcess", "LogAction", "LogStatus", "LogI", "LogO",
    // "LogIpath", "LogOpath"), one per write from the panel.
    korv::platform::DictionaryTableModel* mymMetaLogTableViewController = nullptr;

    // ---- Outlets -------------------------------------------------------------------------------

    QTreeView* mTree = nullptr;
    QLineEdit* tfExifUserComment = nullptr;
    QLineEdit* tfActiveFilePath = nullptr;
    QCheckBox* cbClearBeforeAdd = nullptr;
    QLineEdit* tfIPTCTitle = nullptr;
    QLineEdit* tfIPTCKeyWords = nullptr;
    QLineEdit* tfIPTCCaption = nullptr;
    QLineEdit* tfIPTCHeadline = nullptr;
    QLineEdit* tfIPTCCopyRight = nullptr;
    QLineEdit* tfIPTCCopyRightTerms = nullptr;
    QLineEdit* tfIPTCCreator = nullptr;
    QLineEdit* tfIPTCCreatorTitle = nullptr;
    QLineEdit* tfIPTCSourceOwner = nullptr;
    QLineEdit* tfIPTCImageContactInfo = nullptr;
    QLineEdit* tfIPTCEditorContactInfo = nullptr;
    QLineEdit* tfIPTCCreatorContactInfo = nullptr;
    QAbstractButton* btnApplyMetaData = nullptr;
    QTableView* themMetaLogTable = nullptr;
    // The photo list: asked for hGetActiveFileFilePath (an invokable answering the selected
    // photo's path, empty when none) by name, as it lives in a higher layer.
    QObject* cCollectionViewControllerOutlet = nullptr;

Q_SIGNALS:
    // "Apply to the selected photo" has ended: failure is empty when the photo was written,
    // otherwise the reason in the words of a run's results ("damaged file", ...).
    void applyEnded(const QString& path, const QString& failure);

private:
    korv::platform::MetadataChanges panelIptcChanges() const;
    static QStringList keywordList(const QString& text);
    static QString write(const QString& path, const korv::platform::MetadataChanges& changes,
                         QString* failure = nullptr, korv::platform::FolderFlushes* folderFlushes = nullptr,
                         const std::optional<korv::platform::FileIdentity>& read = {});
    void showCommentStatus(const QString& key);
    QString activeFilePath() const;

    korv::platform::DictionaryTreeModel* m_treeContent = nullptr;
    CommentFailure m_lastFailure;
    // The photo the panel shows, as it was when shown.
    QString m_shownPath;
    std::optional<korv::platform::FileIdentity> m_shown;
};
