#pragma once

#include "platform/paths/FileIdentity.h"
#include "platform/paths/HeldFolder.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace korv::platform {
class ImageSource;
}

struct stat;

namespace korv::services {

// What stands at a path at one moment: its identity and modification time, a link at the
// name taken as the link itself (never followed).
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modified = 0;

    bool operator==(const FileStamp&) const = default;

    static FileStamp of(const QString& path);
};

// The bookkeeping of one run that writes files for a list of photos (a batch run, and any other
// run that writes files for photos: sorting, copies, watermarks): which files are the run's
// photos, which outputs it wrote, which output names are free, and what became of each photo.
//
// The guard: an output never replaces a photo of the run (compared by file identity with links
// followed, so a link to a photo or a second hard link of it counts as that photo), never an
// earlier output of the run, and is never written at a name held by a link (dangling or not) or
// by anything that is not a regular file. Any other file at an output name (a person's own, an
// earlier run's output) is replaced, or, when the person chose to keep both, left alone while the
// output takes the next free name.
class BatchRun {
public:
    // What becomes of a regular file that stands at an output name before the run.
    enum class ExistingFiles { Replace, KeepBoth };

    // Why a photo was not processed; describe() gives the words people read.
    enum class Reason {
        Missing,        // the photo's file is gone
        Unreadable,     // no permission, or an I/O error
        NotAnImage,
        Damaged,
        TooLarge,       // over the pixel limit in force
        LinkAtOutput,   // a link appeared at the claimed name before the write
        OtherAtOutput,  // a folder or special file appeared there
        ReplacesPhoto,  // the output name is the file of a photo of the list
        NotWritten,     // the photo reads, yet nothing was written (type, disk, permissions)
        NoUsableName,   // the rename actions leave no name that can be written
        MetadataNotWritten,  // the photo reads, yet its metadata could not be changed in place
        NoCopyToUpload,      // no copy of the photo could be made to upload
        NotImported,         // the photo library did not take the photo
        NotMarkedFavourite,  // the photo is in the photo library, but not marked as favourite
        NotTrashed,     // the file could not be moved to the Trash
        NotMoved,       // the file cannot be taken out of its folder
        NotRegularFile,  // a fifo, device, socket or folder: never opened, it could hold the run up
        NameNotUtf8,     // the name's bytes are not UTF-8: its text names another file
        LayerTooLarge,   // a layer the function draws (a watermark) would be over the pixel limit
        TextTooLong,     // the watermark text, its placeholders filled, is longer than text may be
        PartTooLarge,    // the watermark's part on the photo needs a drawing surface larger than one can be
        SurfaceTooLarge,  // an edit of the photo needs a drawing surface larger than one can be
        ResultTooLarge,   // what the edit makes of the photo would be over the pixel limit
        LeftUnfinished,   // the run was stopped while the photo's work had not come back
        ChangedMeanwhile,  // another program changed the photo's file while the work read it
        // The system would not open the photo, in its own words:
        NoHandlesLeft,        // the program may open no more files
        NoSystemHandlesLeft,  // the system may open no more files
        NoMemoryLeft,         // the system has no memory left for it
    };
    struct Failure {
        QString photo;
        Reason reason;
        // What the operation itself said went wrong; may be empty.
        QString detail;
    };

    static QString describe(Reason reason);
    // The words of a failure with its detail, as failed() logs them.
    static QString describe(const Failure& failure);
    // The photo's file as an operation finds it before it reads it (links followed); nothing
    // when there is none.
    static std::optional<korv::platform::FileIdentity> photoIdentity(const QString& photo);
    // Works out why nothing was written for the photo, after an operation failed: the photo's
    // file first (missing, unreadable, not an image, damaged, over the pixel limit), then what
    // stands at the output name (empty: not looked at); NotWritten when both are fine. A look
    // taken later tells nothing of a file another program saved meanwhile (a copy over it is
    // empty for a moment): given what the operation found before it read (photoIdentity), a photo
    // that is not that file from then to the end of this look is ChangedMeanwhile.
    static Reason diagnose(const QString& photo, const QString& output,
                           const std::optional<korv::platform::FileIdentity>& read);
    // Why the photo did not read, from the source that failed to open it and, for what the source
    // cannot tell (gone, no permission, no regular file), the file's own entry; the file's content
    // is not read again. NotAnImage where nothing else tells.
    static Reason readFailure(const QString& photo, const korv::platform::ImageSource& source);
    // The reason for a file the system refused with the error number: no handles or no memory
    // left; Unreadable for any other refusal.
    static Reason refusal(int error);
    // A reason that only the operation itself can know (LayerTooLarge, TextTooLong) travels back as its
    // answer: answerFor gives the text the operation answers, reasonOfAnswer reads it back
    // (nothing for any other answer, "OK" and "Failed" among them).
    static QString answerFor(Reason reason);
    static std::optional<Reason> reasonOfAnswer(const QString& answer);
    // The detail of a ResultTooLarge failure: "42000 × 14170 pixels (595.1 megapixels)".
    static QString sizeDetail(qint64 width, qint64 height);

    // The destination folder text ending in exactly one "/" ("/x/out", "/x/out/" and
    // "/x/out//" all give "/x/out/"); empty stays empty.
    static QString folderText(const QString& destination);
    // The output base of a name in a destination folder: the folder text and the name joined
    // by exactly one "/" (however many the text ends with), the name's last extension taken
    // off. An empty destination gives an empty base.
    static QString outputBase(const QString& destination, const QString& name);

    // ---- The guard -------------------------------------------------------------------------

    // A photo of the run; a path that does not exist is ignored.
    void addSource(const QString& path);
    bool isSource(const QString& path) const;

    // The destination held for the run, given before the first claim: the names claimed and the
    // files in their way (filesInTheWay) are looked at from its handle, wherever its path leads.
    void holdDestination(const korv::platform::HeldFolder& destination) { m_destination = destination; }
    // Replace unless told otherwise; set before the first claim.
    void setExistingFiles(ExistingFiles choice) { m_existing = choice; }
    ExistingFiles existingFiles() const { return m_existing; }
    // The files the person answered "Replace" for, as they are now in the held destination: an
    // output placed from there replaces only these (replaceable()); whatever else is at its name
    // meanwhile stays.
    void allowReplacing(const QStringList& files);
    std::optional<korv::platform::FileIdentity> replaceable(const QString& output) const;

    // Claims the first free name of base + extension, base + "_2" + extension, base + "_3" +
    // extension, ... (free: no earlier output of the run, no link, nothing but a regular file
    // or nothing at all; with KeepBoth, nothing but a photo of the run or nothing at all) and
    // answers its full path. Answers the empty text, claiming nothing, when that free name is
    // the file of a photo of the run.
    QString claimOutput(const QString& base, const QString& extension);
    // Another name for an output whose claimed name was found taken while the run went on: the
    // next free name of the claim's base and extension, anything at a name counting as taken.
    // The output then counts as one that went under a new name. Empty when there is none, or
    // the name was not claimed.
    QString claimInstead(const QString& taken);
    // True when the claimed output went under a new name because its own was taken by an item
    // that was not the run's (asked before confirmOutput()).
    bool isRenamed(const QString& output) const { return m_renamed.contains(QDir::cleanPath(output)); }
    // The files that outputs claimed with Replace would write over, asked before the first
    // claim: for each output (base, extension) in the order given, the name claimOutput would
    // answer, where a regular file stands that is not a photo of the run. Claims nothing.
    QStringList filesInTheWay(const QList<std::pair<QString, QString>>& outputs) const;
    // True when a regular file now stands at a claimed output and is not what the stamp taken
    // before the write saw there: it is then an output of the run. Otherwise the name is
    // released for later photos.
    bool confirmOutput(const QString& output, const FileStamp& before);
    // The same with the stamp of what stands at the output now taken by the caller (from a folder
    // it holds by its handle), which describes a regular file or nothing.
    bool confirmOutput(const QString& output, const FileStamp& before, const FileStamp& now);
    // The same for an output in the destination folder held by its handle for the run: the
    // output's name is looked up from the handle, so an output written into the folder counts
    // wherever the folder has been moved since. An output that is not directly in the held
    // folder, or a folder not held, is looked at by its path.
    bool confirmOutput(const korv::platform::HeldFolder& destination, const QString& output, const FileStamp& before);

    // An output the run placed itself from the held folder (HeldOutputs): the file with this
    // device and inode at path is an output of the run; replaced: it replaced the file answered
    // for there.
    void confirmPlaced(const QString& path, const korv::platform::FileIdentity& identity, bool replaced = false);
    // A claimed output that was not written: its name is free again for later photos.
    void release(const QString& output);

    // ---- What became of the photos ---------------------------------------------------------

    // A photo all of whose outputs were written.
    void succeeded();
    // Counted as not processed, with a log line "<photo>: not processed, <reason>". A detail
    // names the cause in the operation's words: a photo whose metadata was not changed then
    // reads "its metadata was not changed: <detail>", one whose output was not written "the
    // output could not be written: <detail>", one whose result is too large "the result would be
    // <detail>, larger than the <limit>-megapixel limit".
    void failed(const QString& photo, Reason reason, const QString& detail = {});
    // Face crops of a photo without a face: not a failure, counted apart, with a log line.
    void foundNoFace(const QString& photo);

    int writtenCount() const { return m_written; }
    int failedCount() const { return int(m_failures.size()); }
    int noFaceCount() const { return int(m_noFace.size()); }
    // Outputs written under a new name because something that was there before the run had theirs.
    int renamedCount() const { return m_renamedCount; }
    // Photos that got an answer of any kind.
    int handledCount() const { return writtenCount() + failedCount() + noFaceCount(); }
    const QList<Failure>& failures() const { return m_failures; }
    const QStringList& photosWithoutFace() const { return m_noFace; }

    // For people: "<photo>: <reason>" for each photo not processed, in run order.
    QStringList failureLines() const;
    // "1 photo had no face." / "3 photos had no face."; empty when every photo had one.
    QString noFaceLine() const;
    // "1 file went under a new name, as its name was taken." / "3 files went under new names, as
    // their names were taken."; empty when every output kept its name.
    QString renamedLine() const;
    // "1 file was replaced." / "3 files were replaced." for the outputs placed in place of a file
    // the person answered "Replace" for; empty when none was.
    QString replacedLine() const;
    // A sentence about the photos the run writes that its summary adds (the watermark's font
    // drawn in place of one not installed), once however often it is given.
    void note(const QString& sentence);
    // The sentences noted, once a photo was written: a run that wrote none drew nothing.
    QStringList notes() const { return m_written > 0 ? m_notes : QStringList(); }
    // The lines naming what the outputs of a photo written were written without (metadata a
    // file could not carry), in run order, for the run log.
    void leftOut(const QStringList& lines) { m_leftOut << lines; }
    const QStringList& leftOutLines() const { return m_leftOut; }
    // "1 photo written to /x/out/" / "20 photos written to /x/out/"; the folder as given. With
    // no folder: "1 photo changed in place" / "20 photos changed in place".
    static QString writtenLine(int count, const QString& destination);

private:
    // confirmOutput() with what stands at the output now (nothing: no item there).
    bool confirmOutput(const QString& output, const FileStamp& before, const std::optional<FileStamp>& now,
                       bool isRegularFile);
    // What lies at an output path, from the held destination where the path is directly in it.
    bool statOutput(const QString& path, struct stat& info, bool followLink) const;
    bool isTaken(const QString& path) const;
    // Taken by an item that was there before the run (not a claim or an output of the run).
    bool isTakenBefore(const QString& path) const;
    // diagnose() of the file as it is now.
    static Reason diagnoseNow(const QString& photo, const QString& output);

    korv::platform::HeldFolder m_destination;
    QSet<std::pair<quint64, quint64>> m_sources;
    QSet<QString> m_claimed;
    // The base and extension each claimed name was made from.
    QHash<QString, std::pair<QString, QString>> m_claimedFrom;
    QHash<QString, korv::platform::FileIdentity> m_replaceable;
    QSet<std::pair<quint64, quint64>> m_outputs;
    ExistingFiles m_existing = ExistingFiles::Replace;
    // Claimed names that stand beside an item that was there before the run.
    QSet<QString> m_renamed;
    int m_renamedCount = 0;
    int m_replacedCount = 0;
    QList<Failure> m_failures;
    QStringList m_noFace;
    QStringList m_notes;
    QStringList m_leftOut;
    int m_written = 0;
};

}  // namespace korv::services
