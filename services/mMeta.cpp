// The metadata panel and the writers.
#include "services/mMeta.h"

#include "services/BatchRun.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/MetadataWriter.h"
#include "platform/log/Log.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DictionaryTableModel.h"
#include "platform/ui/DictionaryTreeModel.h"
#include "platform/ui/Outlets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>

#include <limits>
#include <optional>

using korv::platform::DictionaryColumn;
using korv::platform::ImageProperties;
using korv::platform::Log;
using korv::platform::MetadataChanges;

namespace {

// Every writer answers one of these two texts, and callers compare the answer with kOK.
const QString kOK = QStringLiteral("OK");
const QString kFailed = QStringLiteral("Failed");
// The key of the user comment inside the EXIF group of the properties.
const QString kUserComment = QStringLiteral("UserComment");

// The comment the file is to hold; nothing when it stays as it is.
std::optional<QString> mergedComment(const QVariant& old, const QString& given, bool clear)
{
    // An invalid QVariant, meaning the file has no comment, reads as the empty text here.
    const QString oldText = old.toString();
    if (given.isEmpty())
        return clear && !oldText.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    // Cameras fill the comment with blanks; a comment added to those would start with them.
    if (clear || oldText.trimmed().isEmpty())
        return given;
    // Old "Trip" with given "sea" and no clearing gives "Trip; sea". An old comment of camera
    // blanks gives just "sea".
    return oldText + QStringLiteral("; ") + given;
}

bool isList(const QVariant& value)
{
    // Lists are joined for display; any other value is shown through toString.
    return value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList;
}

}  // namespace

// Keys become table columns in the order given here. The tree model reads "key" and "val" and
// takes a node's children from "children", the same keys that propTree builds.
mMeta::mMeta(QObject* parent)
    : QObject(parent)
    , localizedString([](const QString& key) { return key; })
    , mymMetaLogTableViewController(new korv::platform::DictionaryTableModel(
          {{QStringLiteral("LogDate"), QStringLiteral("Date")},
           {QStringLiteral("LogProcess"), QStringLiteral("Process")},
           {QStringLiteral("LogAction"), QStringLiteral("Action")},
           {QStringLiteral("LogStatus"), QStringLiteral("Status")},
           {QStringLiteral("LogI"), QStringLiteral("File")},
           {QStringLiteral("LogO"), QStringLiteral("Written")},
           {QStringLiteral("LogIpath"), QStringLiteral("Path")},
           {QStringLiteral("LogOpath"), QStringLiteral("Written path")}},
          this))
    , m_treeContent(new korv::platform::DictionaryTreeModel(
          {{QStringLiteral("key"), QStringLiteral("Property")}, {QStringLiteral("val"), QStringLiteral("Value")}},
          QStringLiteral("children"), this))
{
}

// Both models are children of this QObject, so Qt deletes them along with it.
mMeta::~mMeta() = default;

void mMeta::bindOutlets(korv::platform::OutletBinder& binder)
{
    binder.bind("mTree", mTree);
    binder.bind("tfExifUserComment", tfExifUserComment);
    binder.bind("tfActiveFilePath", tfActiveFilePath);
    binder.bind("cbClearBeforeAdd", cbClearBeforeAdd);
    binder.bind("tfIPTCTitle", tfIPTCTitle);
    binder.bind("tfIPTCKeyWords", tfIPTCKeyWords);
    binder.bind("tfIPTCCaption", tfIPTCCaption);
    binder.bind("tfIPTCHeadline", tfIPTCHeadline);
    binder.bind("tfIPTCCopyRight", tfIPTCCopyRight);
    binder.bind("tfIPTCCopyRightTerms", tfIPTCCopyRightTerms);
    binder.bind("tfIPTCCreator", tfIPTCCreator);
    binder.bind("tfIPTCCreatorTitle", tfIPTCCreatorTitle);
    binder.bind("tfIPTCSourceOwner", tfIPTCSourceOwner);
    binder.bind("tfIPTCImageContactInfo", tfIPTCImageContactInfo);
    binder.bind("tfIPTCEditorContactInfo", tfIPTCEditorContactInfo);
    binder.bind("tfIPTCCreatorContactInfo", tfIPTCCreatorContactInfo);
    binder.bind("btnApplyMetaData", btnApplyMetaData);
    binder.bind("themMetaLogTable", themMetaLogTable);
    // A line edit keeps 32,767 characters and drops the rest of a paste without a word: the
    // fields take any text, and the writer refuses what a photo's entry cannot hold.
    for (QLineEdit* field : {tfExifUserComment, tfIPTCTitle, tfIPTCKeyWords, tfIPTCCaption, tfIPTCHeadline,
                             tfIPTCCopyRight, tfIPTCCopyRightTerms, tfIPTCCreator, tfIPTCCreatorTitle,
                             tfIPTCSourceOwner, tfIPTCImageContactInfo, tfIPTCEditorContactInfo,
                             tfIPTCCreatorContactInfo})
        if (field)
            field->setMaxLength(std::numeric_limits<int>::max());
    // A view missing from the .ui file stays null and simply gets no model.
    if (mTree)
        mTree->setModel(m_treeContent);
    if (themMetaLogTable) {
        themMetaLogTable->setModel(mymMetaLogTableViewController);
        themMetaLogTable->horizontalHeader()->setStretchLastSection(true);
    }
    if (btnApplyMetaData)
        connect(btnApplyMetaData, &QAbstractButton::clicked, this, [this] { btApplyExifUserComment(btnApplyMetaData); });
}

// ---- The panel ----------------------------------------------------------------------------

QString mMeta::activeFilePath() const
{
    QString path;
    // The method is called by name and synchronously. A null outlet, or an invoke that fails,
    // leaves path empty, which callers treat as no photo selected.
    if (cCollectionViewControllerOutlet)
        QMetaObject::invokeMethod(cCollectionViewControllerOutlet, "hGetActiveFileFilePath", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, path));
    return path;
}

// A status is a hint, never the field's text: the comment run writes whatever the field holds.
void mMeta::showCommentStatus(const QString& key)
{
    if (!tfExifUserComment)
        return;
    // The field is cleared because QLineEdit shows its placeholder only while empty.
    tfExifUserComment->clear();
    tfExifUserComment->setPlaceholderText(localizedString(key));
}

void mMeta::btApplyExifUserComment(QObject*)
{
    const QString path = activeFilePath();
    if (path.isEmpty()) {
        Q_EMIT applyEnded(path, QStringLiteral("no photo is selected in the list"));
        return;
    }
    const QString result = hSetExifData(path, korv::platform::stringValue(tfExifUserComment),
                                        korv::platform::state(cbClearBeforeAdd));
    // Any answer other than kOK counts as a failure, including an unexpected text.
    const bool written = result == kOK;
    if (written) {
        // Re-reading shows the comment as now written. It also refreshes m_shown, so the next
        // apply is compared against this file as written rather than as first selected.
        hiDoNothing(path);
        Q_EMIT applyEnded(path, QString());
    } else {
        // Nothing changed: the panel keeps the photo as it showed it, and the answer is what the
        // write itself found, never a later look at a file another program may be saving.
        Q_EMIT applyEnded(path, korv::services::BatchRun::describe({path, m_lastFailure.reason, m_lastFailure.detail}));
    }
    // The write is in place, so the input and output columns name the same file.
    const QString name = QFileInfo(path).fileName();
    mymMetaLogTableViewController->addObjects({{
        {QStringLiteral("LogDate"), QDateTime::currentDateTime()},
        {QStringLiteral("LogProcess"), QStringLiteral("File Editing")},
        {QStringLiteral("LogAction"), QStringLiteral("Edit meta data")},
        {QStringLiteral("LogStatus"), written ? kOK : kFailed},
        {QStringLiteral("LogI"), name},
        {QStringLiteral("LogO"), name},
        {QStringLiteral("LogIpath"), path},
        {QStringLiteral("LogOpath"), path},
    }});
    if (themMetaLogTable)
        themMetaLogTable->scrollToBottom();
}

QVariantList mMeta::hiDoNothing(const QString& path)
{
    // Path and identity are recorded before the read, so hSetExifData can later tell whether the
    // file is still the one that was shown.
    m_shownPath = path;
    m_shown = korv::services::BatchRun::photoIdentity(path);
    const ImageSource source(path);
    // An unreadable file empties the tree view but leaves myVarTree and its answer as they were.
    if (!source.isValid()) {
        showCommentStatus(QStringLiteral("NotSupported"));
        m_treeContent->setContent({});
        return myVarTree;
    }
    const ImageProperties& properties = source.properties();
    const QVariant comment = properties.groupValue(ImageProperties::kExif, kUserComment);
    if (comment.isValid()) {
        korv::platform::setStringValue(tfExifUserComment, comment.toString());
        if (tfExifUserComment)
            tfExifUserComment->setPlaceholderText(QString());
    } else {
        showCommentStatus(QStringLiteral("NotSupportedOrAvailable"));
    }
    // An empty property map gives an empty tree without calling propTree.
    myVarTree = properties.values().isEmpty() ? QVariantList() : propTree(properties.values());
    m_treeContent->setContent(myVarTree);
    return myVarTree;
}

// Nested maps become nodes with an empty "val" and their entries under "children". Lists and other
// values are stored unchanged.
QVariantList mMeta::propTree(const QVariantMap& properties)
{
    QVariantList nodes;
    // A QVariantMap keeps its keys in literal, case-sensitive order.
    for (auto entry = properties.begin(); entry != properties.end(); ++entry) {
        QVariantMap node{{QStringLiteral("key"), entry.key()}};
        if (entry.value().typeId() == QMetaType::QVariantMap) {
            node.insert(QStringLiteral("val"), QString());
            node.insert(QStringLiteral("children"), propTree(entry.value().toMap()));
        } else {
            node.insert(QStringLiteral("val"), entry.value());
        }
        nodes << node;
    }
    // Each nested call also assigns myVarTree. The outermost call assigns last, so myVarTree ends
    // as the whole tree.
    myVarTree = nodes;
    return nodes;
}

// ---- Writers ------------------------------------------------------------------------------

QStringList mMeta::keywordList(const QString& text)
{
    // "sea; sun ;;" is the two keywords "sea" and "sun".
    QStringList keywords;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const QString keyword = piece.trimmed();
        if (!keyword.isEmpty())
            keywords << keyword;
    }
    return keywords;
}

MetadataChanges mMeta::panelIptcChanges() const
{
    // Keywords come first, then the other fields in table order. An empty field adds nothing, so
    // the writer leaves that entry as it is.
    MetadataChanges changes;
    const QStringList keywords = keywordList(korv::platform::stringValue(tfIPTCKeyWords));
    if (!keywords.isEmpty())
        changes.iptc.append({QStringLiteral("Keywords"), keywords});
    // This pairs IPTC entry names with the panel's fields, the same pairs that hGetMetaData fills.
    const std::pair<const char*, const QLineEdit*> fields[] = {
        {"ObjectName", tfIPTCTitle},
        {"CaptionAbstract", tfIPTCCaption},
        {"Headline", tfIPTCHeadline},
        {"CopyrightNotice", tfIPTCCopyRight},
        {"RightsUsageTerms", tfIPTCCopyRightTerms},
        {"Byline", tfIPTCCreator},
        {"BylineTitle", tfIPTCCreatorTitle},
        {"Source", tfIPTCSourceOwner},
        {"Contact", tfIPTCImageContactInfo},
        {"WriterEditor", tfIPTCEditorContactInfo},
        {"CreatorContactInfo", tfIPTCCreatorContactInfo},
    };
    for (const auto& [entry, field] : fields) {
        const QString text = korv::platform::stringValue(field);
        if (!text.isEmpty())
            changes.iptc.append({QLatin1String(entry), {text}});
    }
    return changes;
}

QString mMeta::write(const QString& path, const MetadataChanges& changes, QString* failure,
                     korv::platform::FolderFlushes* folderFlushes,
                     const std::optional<korv::platform::FileIdentity>& read)
{
    // Nothing to change answers OK without touching the file or its folder.
    if (changes.isEmpty())
        return kOK;
    QString reason;
    // The folder is cleared of leftovers before every write that actually runs.
    korv::platform::removeLeftoverTemporaries(QFileInfo(path).path());
    if (korv::platform::MetadataWriter::write(path, changes, &reason, folderFlushes, read))
        return kOK;
    Log::line(QStringLiteral("%1: metadata not written, %2").arg(QFileInfo(path).fileName(), reason));
    // failure is filled only when the caller asks for it; the log line is written either way.
    if (failure)
        *failure = reason;
    return kFailed;
}

QString mMeta::hSetExifData(const QString& path, const QString& comment, int clearBeforeAdd)
{
    // Reset first, so an OK answer leaves the default failure, MetadataNotWritten with no detail,
    // in place.
    m_lastFailure = {};
    return writeComment(path, panelCommentWrite(comment, clearBeforeAdd), &m_lastFailure, nullptr,
                        path == m_shownPath ? m_shown : std::nullopt);
}

mMeta::CommentWrite mMeta::panelCommentWrite(const QString& comment, int clearBeforeAdd) const
{
    // The IPTC fields are read now, on the calling thread, so a run can hand the result to other
    // threads.
    return {comment, clearBeforeAdd, panelIptcChanges()};
}

QString mMeta::writeComment(const QString& path, const CommentWrite& write, CommentFailure* failure,
                            korv::platform::FolderFlushes* folderFlushes,
                            const std::optional<korv::platform::FileIdentity>& selected)
{
    using korv::services::BatchRun;
    // This starts as MetadataNotWritten with no detail, which is what a failed write reports
    // unless the detail is set below.
    CommentFailure found;
    // The comment is merged with the file's as read here: the writer takes only that very file.
    const std::optional<korv::platform::FileIdentity> read = BatchRun::photoIdentity(path);
    const ImageSource source(path);
    if (!source.isValid()) {
        // Told from what this read met, never from a later look at a file another program may
        // be saving: a file that is not the one selected, or not the one the read began on, was
        // a moment of another program's save.
        if (selected && read != selected)
            found.detail = changedSinceSelected();
        else if (BatchRun::photoIdentity(path) != read)
            found.detail = korv::platform::MetadataWriter::changedMeanwhile();
        else
            found.reason = BatchRun::readFailure(path, source);
        // The log gives the detail when there is one, and otherwise the reason in the run's words.
        Log::line(QStringLiteral("%1: metadata not written, %2")
                      .arg(QFileInfo(path).fileName(),
                           found.detail.isEmpty() ? BatchRun::describe(found.reason) : found.detail));
        if (failure)
            *failure = found;
        return kFailed;
    }
    // When mergedComment answers nothing and no IPTC field was given, the changes are empty and
    // write answers OK untouched.
    MetadataChanges changes = write.iptc;
    changes.userComment = mergedComment(source.properties().groupValue(ImageProperties::kExif, kUserComment),
                                        write.comment, write.clearBeforeAdd != 0);
    QString reason;
    const QString result = mMeta::write(path, changes, &reason, folderFlushes, read);
    // A type that never takes its metadata in place needs no more words than its type.
    if (reason == korv::platform::MetadataWriter::changedMeanwhile()
        || (source.format() && korv::platform::MetadataWriter::writesInPlace(source.format()->format)))
        found.detail = reason;
    // failure is filled only on a failed write, so an OK leaves the caller's value as it was.
    if (failure && result != kOK)
        *failure = found;
    return result;
}

QString mMeta::changedSinceSelected() { return QStringLiteral("changed by another program after it was selected"); }

QString mMeta::hAddIPTCdata(const QString& path, int mode)
{
    // Any mode other than 1 is a no-op that still answers OK.
    if (mode != 1)
        return kOK;
    const ImageSource source(path);
    // The file is checked before writing, so a file that is no readable image is logged with the
    // reader's own error.
    if (!source.isValid()) {
        Log::line(QStringLiteral("%1: metadata not written, %2").arg(QFileInfo(path).fileName(), source.errorString()));
        return kFailed;
    }
    return write(path, panelIptcChanges());
}

QString mMeta::writeIptcEntries(const QString& path, const QString& keywords, const QString& title,
                                const QString& description, korv::platform::FolderFlushes* folderFlushes)
{
    MetadataChanges changes;
    // Entries are built from the arguments alone, so no control is read. When all three texts are
    // empty, write answers OK without touching the file.
    if (const QStringList list = keywordList(keywords); !list.isEmpty())
        changes.iptc.append({QStringLiteral("Keywords"), list});
    if (!title.isEmpty())
        changes.iptc.append({QStringLiteral("ObjectName"), {title}});
    if (!description.isEmpty())
        changes.iptc.append({QStringLiteral("CaptionAbstract"), {description}});
    return write(path, changes, nullptr, folderFlushes);
}

QString mMeta::hGetMetaData(const QString& path)
{
    const ImageSource source(path);
    const ImageProperties& properties = source.properties();
    // A missing comment reads as the empty text and empties the field.
    korv::platform::setStringValue(tfExifUserComment,
                                   properties.groupValue(ImageProperties::kExif, kUserComment).toString());
    const QVariantMap iptc = properties.value(ImageProperties::kIPTC).toMap();
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"ObjectName", tfIPTCTitle},
        {"CaptionAbstract", tfIPTCCaption},
        {"Headline", tfIPTCHeadline},
        {"CopyrightNotice", tfIPTCCopyRight},
        {"RightsUsageTerms", tfIPTCCopyRightTerms},
        {"Byline", tfIPTCCreator},
        {"BylineTitle", tfIPTCCreatorTitle},
        {"Source", tfIPTCSourceOwner},
        {"Contact", tfIPTCImageContactInfo},
        {"WriterEditor", tfIPTCEditorContactInfo},
        {"CreatorContactInfo", tfIPTCCreatorContactInfo},
    };
    for (const auto& [entry, field] : fields) {
        const QVariant value = iptc.value(QLatin1String(entry));
        // A missing entry gives an invalid QVariant, whose text is empty, so the field is emptied
        // rather than left as it was.
        korv::platform::setStringValue(field, isList(value) ? value.toStringList().join(QStringLiteral("; ")) : value.toString());
    }
    QString keywords;
    for (const QString& keyword : iptc.value(QStringLiteral("Keywords")).toStringList())
        keywords += keyword + QLatin1Char(';');
    korv::platform::setStringValue(tfIPTCKeyWords, keywords);
    // OK is answered even when the file could not be read.
    return kOK;
}
