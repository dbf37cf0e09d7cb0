/*
 * Keeps the record of one run that writes files for a list of photos: which files are its photos,
 * which output names are claimed or written, and what became of each photo. Photos and outputs are
 * compared by (device, inode) pairs from stat, so different paths that reach the same file count
 * as one. The guard's calls go in order: addSource, holdDestination and setExistingFiles first,
 * then claimOutput or claimInstead for each output, then confirmOutput, confirmPlaced or release
 * once the write is done. That last step moves a name from claimed to written, or frees it.
 * Failures are diagnosed afterwards from the photo's file and the output name, and turned into
 * people's words by describe and the summary lines.
 */
#include "services/BatchRun.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/HeldFolder.h"
#include "platform/paths/InputFile.h"
#include "platform/paths/NativeNames.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

using korv::platform::HeldFolder;
using korv::platform::ImageSource;
using korv::platform::Log;

namespace korv::services {
namespace {

// followLink picks stat, which describes the file a link leads to, over lstat, which describes the
// link itself. QFile::encodeName gives the bytes the file system stores. Only the return is
// checked, so errno is left for the caller to read.
bool statOf(const QString& path, struct stat& info, bool followLink)
{
    const QByteArray native = QFile::encodeName(path);
    return (followLink ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info)) == 0;
}

// Two hard links of one file, or a link and its target once followed, give the same pair.
std::pair<quint64, quint64> identityOf(const struct stat& info) { return {quint64(info.st_dev), quint64(info.st_ino)}; }

// Millions with up to 12 significant digits and no trailing zeros: 100000000 pixels give "100",
// 178956970 give "178.95697".
QString megapixels(qint64 pixels) { return QString::number(double(pixels) / 1e6, 'g', 12); }

QString cannotBeOpened(int error)
{
    return QStringLiteral("the file cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// The modification time is in nanoseconds, so two writes within one second still give different
// stamps. exists is always true here; a path that could not be read gets the default stamp
// instead.
FileStamp stampOf(const struct stat& info)
{
    return {true, quint64(info.st_dev), quint64(info.st_ino),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

// Uses lstat, so a link at the path is stamped as the link itself; nothing there gives the default
// stamp, with exists false.
FileStamp FileStamp::of(const QString& path)
{
    struct stat info {};
    return statOf(path, info, false) ? stampOf(info) : FileStamp();
}

// NotWritten, and any value the switch does not name, leave the switch and get the general text at
// the end. The limits are read from ImageSource and BitmapContext at each call, so the words
// follow the limit in force.
QString BatchRun::describe(Reason reason)
{
    switch (reason) {
    case Reason::Missing:
        return QStringLiteral("the file is missing");
    case Reason::Unreadable:
        return QStringLiteral("the file cannot be read");
    case Reason::NotAnImage:
        return QStringLiteral("not an image");
    case Reason::Damaged:
        return QStringLiteral("damaged file");
    case Reason::TooLarge:
        return QStringLiteral("larger than the %1-megapixel limit").arg(megapixels(ImageSource::pixelLimit()));
    case Reason::LinkAtOutput:
        return QStringLiteral("the output name is taken by a link");
    case Reason::OtherAtOutput:
        return QStringLiteral("the output name is taken by a folder or another special file");
    case Reason::ReplacesPhoto:
        return QStringLiteral("the output would replace a photo of the list");
    case Reason::MetadataNotWritten:
        return QStringLiteral("its metadata cannot be changed in place (JPEG, PNG and TIFF can)");
    case Reason::NoUsableName:
        return QStringLiteral("the rename actions make no usable file name");
    case Reason::NoCopyToUpload:
        return QStringLiteral("no copy of it could be made to upload");
    case Reason::NotImported:
        return QStringLiteral("the photo library did not take it");
    case Reason::NotMarkedFavourite:
        return QStringLiteral("added to the photo library, but not marked as favourite");
    case Reason::NotTrashed:
        return QStringLiteral("it could not be moved to the Trash");
    case Reason::NotMoved:
        return QStringLiteral("it cannot be taken out of its folder");
    case Reason::NotRegularFile:
        return korv::platform::InputFile::kNotRegular;
    case Reason::NameNotUtf8:
        return korv::platform::NativeNames::kRefusal;
    case Reason::LayerTooLarge:
        return QStringLiteral("the watermark would be larger than the %1-megapixel limit")
            .arg(megapixels(ImageSource::pixelLimit()));
    case Reason::TextTooLong:
        return QStringLiteral("the watermark text with its placeholders filled is too long for this photo");
    case Reason::PartTooLarge:
        return QStringLiteral("the watermark's part on this photo would need a drawing surface over %1 pixels a side")
            .arg(korv::platform::BitmapContext::largestSide());
    case Reason::SurfaceTooLarge:
        return QStringLiteral("the edit of this photo would need a drawing surface over %1 pixels a side")
            .arg(korv::platform::BitmapContext::largestSide());
    case Reason::ResultTooLarge:
        return QStringLiteral("the result would be larger than the %1-megapixel limit")
            .arg(megapixels(ImageSource::pixelLimit()));
    case Reason::LeftUnfinished:
        return QStringLiteral("left unfinished when the run was stopped");
    case Reason::ChangedMeanwhile:
        return QStringLiteral("changed by another program while it was read");
    case Reason::NoHandlesLeft:
        return cannotBeOpened(EMFILE);
    case Reason::NoSystemHandlesLeft:
        return cannotBeOpened(ENFILE);
    case Reason::NoMemoryLeft:
        return cannotBeOpened(ENOMEM);
    case Reason::NotWritten:
        break;
    }
    return QStringLiteral("the output could not be written");
}

// The answer carries the enum's number, so reordering Reason changes the texts: LayerTooLarge, the
// nineteenth value, gives "Refused: 18".
QString BatchRun::answerFor(Reason reason)
{
    return QStringLiteral("Refused: ") + QString::number(int(reason));
}

std::optional<BatchRun::Reason> BatchRun::reasonOfAnswer(const QString& answer)
{
    // Only these five reasons are read back; answerFor of any other reason, such as "Refused: 0",
    // gives nothing.
    for (const Reason told :
         {Reason::LayerTooLarge, Reason::TextTooLong, Reason::PartTooLarge, Reason::SurfaceTooLarge,
          Reason::ResultTooLarge})
        if (answer == answerFor(told))
            return told;
    return std::nullopt;
}

// Width times height, in millions with one decimal: 42000 × 14170 gives 595.14, shown as 595.1.
QString BatchRun::sizeDetail(qint64 width, qint64 height)
{
    return QStringLiteral("%1 × %2 pixels (%3 megapixels)")
        .arg(width)
        .arg(height)
        .arg(QString::number(double(width) * double(height) / 1e6, 'f', 1));
}

// Follows links, so the identity is that of the file an open would reach; a failed stat gives
// nothing.
std::optional<korv::platform::FileIdentity> BatchRun::photoIdentity(const QString& photo)
{
    struct stat info {};
    if (!statOf(photo, info, true))
        return std::nullopt;
    return korv::platform::FileIdentity::of(info);
}

BatchRun::Reason BatchRun::diagnose(const QString& photo, const QString& output,
                                    const std::optional<korv::platform::FileIdentity>& read)
{
    // The identity is taken after diagnoseNow, so a file swapped at any time from the operation's
    // read to the end of this look shows. A photo that vanished after the look, or whose identity
    // now differs, becomes ChangedMeanwhile.
    const Reason reason = diagnoseNow(photo, output);
    if (!read || reason == Reason::Missing)
        return reason;
    return photoIdentity(photo) == read ? reason : Reason::ChangedMeanwhile;
}

// Only the three running-out errors keep their own reason; EACCES, EIO and every other error fall
// to Unreadable.
BatchRun::Reason BatchRun::refusal(int error)
{
    switch (error) {
    case EMFILE:
        return Reason::NoHandlesLeft;
    case ENFILE:
        return Reason::NoSystemHandlesLeft;
    case ENOMEM:
        return Reason::NoMemoryLeft;
    default:
        return Reason::Unreadable;
    }
}

BatchRun::Reason BatchRun::readFailure(const QString& photo, const ImageSource& source)
{
    struct stat info {};
    // stat follows links, so a dangling link reads as Missing, as do ENOENT and ENOTDIR (a part of
    // the path is not a folder). Other errors, such as EMFILE, go through refusal().
    if (!statOf(photo, info, true))
        return errno == ENOENT || errno == ENOTDIR ? Reason::Missing : refusal(errno);
    // Checked before access() and before the source's problem, so a fifo or device is named
    // without this method opening it.
    if (!S_ISREG(info.st_mode))
        return Reason::NotRegularFile;
    // EACCES means no permission; any other failure of access() is mapped like an open's refusal.
    if (::access(QFile::encodeName(photo).constData(), R_OK) != 0)
        return errno == EACCES ? Reason::Unreadable : refusal(errno);
    // The source's own problem is consulted only once the entry shows a readable regular file;
    // None and NotAnImage both end as NotAnImage.
    switch (source.problem()) {
    case ImageSource::Problem::TooLarge:
        return Reason::TooLarge;
    case ImageSource::Problem::Damaged:
        return Reason::Damaged;
    case ImageSource::Problem::SystemRefused:
        return refusal(source.refusal());
    case ImageSource::Problem::NotAnImage:
    case ImageSource::Problem::None:
        break;
    }
    return Reason::NotAnImage;
}

BatchRun::Reason BatchRun::diagnoseNow(const QString& photo, const QString& output)
{
    struct stat info {};
    {
        // The block ends the source's life before the output name is looked at.
        const ImageSource source(photo);
        if (!source.isValid())
            return readFailure(photo, source);
        // A header that reads is no promise that the pixels do; the smallest decode tells,
        // unless the system now refuses the file.
        if (source.createImage(ImageSource::Orientation::AsStored, source.shrinkFactorFor(1, 1)).isNull()) {
            // The decode failed: opening the file again tells whether the system is refusing it
            // now. Only EMFILE, ENFILE or ENOMEM replace Damaged; no error, or any other one such
            // as EACCES, leaves it Damaged.
            int refused = 0;
            const korv::platform::FileDescriptor file(korv::platform::InputFile::open(photo, &refused));
            const Reason told = refusal(refused);
            return refused != 0 && told != Reason::Unreadable ? told : Reason::Damaged;
        }
    }
    // lstat, so a link at the output name is found even when it dangles. A regular file there, or
    // nothing, leaves NotWritten; an empty output skips the look.
    if (!output.isEmpty() && statOf(output, info, false)) {
        if (S_ISLNK(info.st_mode))
            return Reason::LinkAtOutput;
        if (!S_ISREG(info.st_mode))
            return Reason::OtherAtOutput;
    }
    return Reason::NotWritten;
}

QString BatchRun::folderText(const QString& destination)
{
    if (destination.isEmpty())
        return {};
    // A destination of "/" chops to empty and gets its slash back, giving "/".
    QString folder = destination;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/');
}

QString BatchRun::outputBase(const QString& destination, const QString& name)
{
    if (destination.isEmpty())
        return {};
    // dot > 0 keeps a leading dot: ".profile" stays whole, while "a.b.jpg" loses only ".jpg" and
    // gives "a.b".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return folderText(destination) + (dot > 0 ? name.left(dot) : name);
}

void BatchRun::addSource(const QString& path)
{
    struct stat info {};
    // Stored by identity with links followed, so a link to the photo or another hard link of it
    // counts as the photo in isSource and claimOutput.
    if (statOf(path, info, true))
        m_sources.insert(identityOf(info));
}

bool BatchRun::isSource(const QString& path) const
{
    struct stat info {};
    return statOf(path, info, true) && m_sources.contains(identityOf(info));
}

bool BatchRun::statOutput(const QString& path, struct stat& info, bool followLink) const
{
    // The handle is used only for a name directly in the held folder. With "/x/out" held,
    // "/x/out/a.jpg" is looked up as "a.jpg" from the handle, while "/x/out/sub/a.jpg" or a path
    // elsewhere falls back to a stat of the path. AT_SYMLINK_NOFOLLOW matches lstat when
    // followLink is false.
    if (m_destination.isOpen()) {
        const QString folder = folderText(m_destination.path());
        const QString name = path.mid(folder.size());
        if (path.startsWith(folder) && !name.isEmpty() && !name.contains(QLatin1Char('/')))
            return ::fstatat(m_destination.fd(), QFile::encodeName(name).constData(), &info,
                             followLink ? 0 : AT_SYMLINK_NOFOLLOW)
                == 0;
    }
    return statOf(path, info, followLink);
}

bool BatchRun::isTaken(const QString& path) const
{
    // A name claimed in this run is taken before anything on disk is read, so two outputs never
    // get one name even before either is written. Keys are cleaned paths, so "/x/out//a.jpg" and
    // "/x/out/a.jpg" are one claim.
    if (m_claimed.contains(QDir::cleanPath(path)))
        return true;
    struct stat info {};
    if (!statOutput(path, info, false))
        return false;
    // With Replace, a regular file that is not an output of the run is free, to be written over.
    // With KeepBoth it is taken, except a photo of the run, which is left for claimOutput to
    // refuse.
    if (!S_ISREG(info.st_mode) || m_outputs.contains(identityOf(info)))
        return true;
    // A photo of the run is never kept beside: claimOutput refuses its name.
    return m_existing == ExistingFiles::KeepBoth && !m_sources.contains(identityOf(info));
}

bool BatchRun::isTakenBefore(const QString& path) const
{
    struct stat info {};
    // Something stands at the name that is neither a claim nor an output of the run; this is what
    // makes an output count as renamed.
    return !m_claimed.contains(QDir::cleanPath(path)) && statOutput(path, info, false)
           && !m_outputs.contains(identityOf(info));
}

QString BatchRun::claimOutput(const QString& base, const QString& extension)
{
    QString candidate = base + extension;
    bool movedAside = false;
    // Example with KeepBoth: base "/x/out/a", extension ".jpg", a person's file at "a.jpg" and
    // nothing at "a_2.jpg". The loop moves to n = 2 and claims "/x/out/a_2.jpg", marked renamed. A
    // name taken only by the run's own claim or output does not set movedAside.
    for (int n = 2; isTaken(candidate); ++n) {
        movedAside = movedAside || isTakenBefore(candidate);
        candidate = base + QLatin1Char('_') + QString::number(n) + extension;
    }
    struct stat info {};
    // Links are followed here, so a regular file that is a hard link of a photo, free under
    // Replace, is refused with the empty text and nothing claimed.
    if (statOutput(candidate, info, true) && m_sources.contains(identityOf(info)))
        return {};
    // The sets are keyed by the cleaned path, as isTaken, release and confirmOutput look them up.
    m_claimed.insert(QDir::cleanPath(candidate));
    m_claimedFrom.insert(QDir::cleanPath(candidate), {base, extension});
    if (movedAside)
        m_renamed.insert(QDir::cleanPath(candidate));
    return candidate;
}

QString BatchRun::claimInstead(const QString& taken)
{
    // Only names that went through claimOutput have a base and extension to start again from.
    const auto from = m_claimedFrom.constFind(QDir::cleanPath(taken));
    if (from == m_claimedFrom.cend())
        return {};
    const auto [base, extension] = *from;
    // Whatever stands at a name now was not answered for.
    const ExistingFiles existing = std::exchange(m_existing, ExistingFiles::KeepBoth);
    const QString candidate = claimOutput(base, extension);
    m_existing = existing;
    // Counted as renamed whatever the search found, since the name claimed first was found taken.
    if (!candidate.isEmpty())
        m_renamed.insert(QDir::cleanPath(candidate));
    return candidate;
}

void BatchRun::allowReplacing(const QStringList& files)
{
    for (const QString& file : files) {
        struct stat info {};
        // Not following links: only a regular file at the name is recorded, with its identity now,
        // so replaceable() answers for that very file; a link, a folder or nothing is not
        // recorded.
        if (statOutput(file, info, false) && S_ISREG(info.st_mode))
            m_replaceable.insert(QDir::cleanPath(file), korv::platform::FileIdentity::of(info));
    }
}

std::optional<korv::platform::FileIdentity> BatchRun::replaceable(const QString& output) const
{
    const auto found = m_replaceable.constFind(QDir::cleanPath(output));
    if (found == m_replaceable.cend())
        return std::nullopt;
    return *found;
}

QStringList BatchRun::filesInTheWay(const QList<std::pair<QString, QString>>& outputs) const
{
    // A copy set to Replace does the claims, so this run stays unchanged while outputs of one base
    // still see each other: two outputs of "a" and ".jpg" give "a.jpg", then "a_2.jpg". A name
    // refused as a photo comes back empty and is skipped.
    BatchRun trial = *this;
    trial.m_existing = ExistingFiles::Replace;
    QStringList found;
    for (const auto& [base, extension] : outputs) {
        const QString name = trial.claimOutput(base, extension);
        struct stat info {};
        if (!name.isEmpty() && trial.statOutput(name, info, false) && S_ISREG(info.st_mode))
            found << name;
    }
    return found;
}

bool BatchRun::confirmOutput(const QString& output, const FileStamp& before)
{
    struct stat info {};
    // lstat by path: nothing there passes no stamp, and a link or folder passes as not a regular
    // file, so neither is confirmed.
    if (!statOf(output, info, false))
        return confirmOutput(output, before, std::nullopt, false);
    return confirmOutput(output, before, stampOf(info), S_ISREG(info.st_mode));
}

bool BatchRun::confirmOutput(const HeldFolder& destination, const QString& output, const FileStamp& before)
{
    const QString folder = folderText(destination.path());
    const QString name = output.mid(folder.size());
    // The same test as statOutput: only a name directly in the held, open folder is looked up from
    // its handle.
    if (!destination.isOpen() || !output.startsWith(folder) || name.isEmpty() || name.contains(QLatin1Char('/')))
        return confirmOutput(output, before);
    struct stat info {};
    if (::fstatat(destination.fd(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return confirmOutput(output, before, std::nullopt, false);
    return confirmOutput(output, before, stampOf(info), S_ISREG(info.st_mode));
}

bool BatchRun::confirmOutput(const QString& output, const FileStamp& before, const std::optional<FileStamp>& now,
                             bool isRegularFile)
{
    // The renamed mark is dropped in every case, so it is counted at most once and only for a
    // confirmed output. A stamp equal to before, down to the nanosecond of modification, counts as
    // nothing written, and the name is then freed for later photos.
    const bool renamed = m_renamed.remove(QDir::cleanPath(output));
    if (now && !(*now == before) && isRegularFile) {
        m_outputs.insert({now->device, now->inode});
        if (renamed)
            ++m_renamedCount;
        return true;
    }
    m_claimed.remove(QDir::cleanPath(output));
    return false;
}

void BatchRun::confirmPlaced(const QString& path, const korv::platform::FileIdentity& identity, bool replaced)
{
    // The caller placed the file itself and gives its identity, so no stamp is compared; the name
    // goes into the claims whether or not it was still claimed.
    if (replaced)
        ++m_replacedCount;
    m_claimed.insert(QDir::cleanPath(path));
    m_outputs.insert({identity.device, identity.inode});
    if (m_renamed.remove(QDir::cleanPath(path)))
        ++m_renamedCount;
}

void BatchRun::release(const QString& output)
{
    // The renamed mark goes too, so a released name is never counted as renamed.
    m_renamed.remove(QDir::cleanPath(output));
    m_claimed.remove(QDir::cleanPath(output));
}

bool BatchRun::confirmOutput(const QString& output, const FileStamp& before, const FileStamp& now)
{
    // A stamp that exists is taken as a regular file, as the caller's stamp describes only a
    // regular file or nothing.
    return confirmOutput(output, before, now.exists ? std::optional<FileStamp>(now) : std::nullopt, now.exists);
}

void BatchRun::succeeded() { ++m_written; }

QString BatchRun::describe(const Failure& failure)
{
    // A detail changes the words only for the reasons named here and is ignored for every other
    // one; for NotMoved and NotTrashed it replaces the words entirely. Example: ResultTooLarge
    // with sizeDetail(42000, 14170) reads "the result would be 42000 × 14170 pixels (595.1
    // megapixels), larger than the …-megapixel limit".
    if (failure.reason == Reason::MetadataNotWritten && !failure.detail.isEmpty())
        return QStringLiteral("its metadata was not changed: %1").arg(failure.detail);
    if ((failure.reason == Reason::NotMoved || failure.reason == Reason::NotTrashed) && !failure.detail.isEmpty())
        return failure.detail;
    if (failure.reason == Reason::ResultTooLarge && !failure.detail.isEmpty())
        return QStringLiteral("the result would be %1, larger than the %2-megapixel limit")
            .arg(failure.detail, megapixels(ImageSource::pixelLimit()));
    if (failure.reason == Reason::NotWritten && !failure.detail.isEmpty())
        return QStringLiteral("%1: %2").arg(describe(failure.reason), failure.detail);
    return describe(failure.reason);
}

void BatchRun::failed(const QString& photo, Reason reason, const QString& detail)
{
    // Appended first, so the log line formats the very entry just stored.
    m_failures.append({photo, reason, detail});
    Log::line(QStringLiteral("%1: not processed, %2").arg(photo, describe(m_failures.last())));
}

void BatchRun::foundNoFace(const QString& photo)
{
    m_noFace.append(photo);
    Log::line(QStringLiteral("%1: %2").arg(photo, QStringLiteral("no face found")));
}

QStringList BatchRun::failureLines() const
{
    QStringList lines;
    // Unlike the log line, without "not processed".
    for (const Failure& failure : m_failures)
        lines << QStringLiteral("%1: %2").arg(failure.photo, describe(failure));
    return lines;
}

QString BatchRun::noFaceLine() const
{
    if (m_noFace.isEmpty())
        return {};
    return m_noFace.size() == 1 ? QStringLiteral("1 photo had no face.")
                                : QStringLiteral("%1 photos had no face.").arg(m_noFace.size());
}

QString BatchRun::replacedLine() const
{
    if (m_replacedCount == 0)
        return {};
    return m_replacedCount == 1 ? QStringLiteral("1 file was replaced.")
                                : QStringLiteral("%1 files were replaced.").arg(m_replacedCount);
}

QString BatchRun::renamedLine() const
{
    if (m_renamedCount == 0)
        return {};
    return m_renamedCount == 1 ? QStringLiteral("1 file went under a new name, as its name was taken.")
                               : QStringLiteral("%1 files went under new names, as their names were taken.")
                                     .arg(m_renamedCount);
}

void BatchRun::note(const QString& sentence)
{
    // A linear search keeps the sentences in the order first given; a repeat is dropped.
    if (!m_notes.contains(sentence))
        m_notes << sentence;
}

QString BatchRun::writtenLine(int count, const QString& destination)
{
    // A run without a destination changes the photos themselves.
    if (destination.isEmpty())
        return count == 1 ? QStringLiteral("1 photo changed in place")
                          : QStringLiteral("%1 photos changed in place").arg(count);
    // The destination is shown as given, trailing slashes and all; the count is always written as
    // digits.
    return count == 1 ? QStringLiteral("1 photo written to %1").arg(destination)
                      : QStringLiteral("%1 photos written to %2").arg(QString::number(count), destination);
}

}  // namespace korv::services
