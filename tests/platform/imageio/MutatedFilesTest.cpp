// Damaged files of every kind the program reads never end it. For each kind a small file with
// metadata is made here (ImageMagick, heif-enc, exiftool), and mutants of it with a fixed seed:
// bits flipped, a field overwritten with a huge length, the file cut short. Over each mutant the
// metadata read, a metadata write into a copy and an output run as the program runs them; each
// may answer with a failure, none may crash, abort or hang. The mutants of a kind go through a
// child process, which a crash ends: the mutant it was working on is named, kept beside the test
// as failed-mutants/KIND-N.EXT, and the rest go through a new child.
//
//     imageio_mutated_files [--mutants N] [--seed N] [KIND...]
//     imageio_mutated_files --again FILE      runs a kept mutant once more, in this process
//
// CTest runs it on a build whose metadata code carries AddressSanitizer and
// UndefinedBehaviorSanitizer (tests/platform/imageio/CMakeLists.txt), so that a read outside what
// a walker holds is reported even where it would not crash.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/MetadataWriter.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace korv::platform;
using Clock = std::chrono::steady_clock;

// The sanitizers' settings, whoever runs the program. The libraries it links are not built with
// AddressSanitizer, and what they keep to the end is no leak of ours. A file of a few kilobytes
// that asks for more than 256 MB at once (a damaged length taken at its word) fails its mutant.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:abort_on_error=1:max_allocation_size_mb=256";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

namespace {

// How long one mutant may take before the child counts as hanging on it.
constexpr std::chrono::seconds kLongestMutant(60);
// How many kinds go through their mutants at once.
constexpr int kRunnersAtOnce = 2;
// Mutants claim pictures of any size; those past this are refused as the setting refuses them.
constexpr qint64 kPixelLimit = 4'000'000;

struct Kind {
    const char* name;
    const char* extension;
    // How the file is made from the small picture: ImageMagick's conversion, unless a program is named.
    const char* maker;
};

// Every kind the program reads, each with the metadata exiftool writes into it.
const Kind kKinds[] = {
    {"jpeg", "jpg", nullptr},  {"png", "png", nullptr},  {"tiff", "tif", nullptr},
    {"pages", "tif", nullptr}, {"psd", "psd", nullptr},  {"heic", "heic", "heif-enc"},
    {"jp2", "jp2", nullptr},   {"gif", "gif", nullptr},  {"bmp", "bmp", nullptr},
    {"webp", "webp", nullptr},
};

const QStringList kTags{QStringLiteral("-EXIF:Orientation#=6"),   QStringLiteral("-EXIF:Make=Canon"),
                        QStringLiteral("-EXIF:Model=Canon EOS R6"), QStringLiteral("-GPSLatitude=48.5"),
                        QStringLiteral("-GPSLatitudeRef=N"),        QStringLiteral("-IPTC:ObjectName=Harbour"),
                        QStringLiteral("-IPTC:Keywords=boat"),      QStringLiteral("-IPTC:Keywords=sea"),
                        QStringLiteral("-XMP-dc:Title=Quay"),       QStringLiteral("-Comment=Boats at dawn")};

// What the parent and the child share: the mutant the child works on, and how many it finished.
struct Shared {
    int current;
    int done;
    Clock::rep since;
};

// Runs each command line of `commands` at the same time; false, telling which, when one fails.
bool runAll(const std::vector<QStringList>& commands)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& command : commands) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(command.first(), command.mid(1));
    }
    bool ok = true;
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& process = *processes[i];
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(commands[i].join(' ')),
                         process.readAllStandardError().constData());
            ok = false;
        }
    }
    return ok;
}

QString madePath(const Kind& kind, const QString& folder)
{
    return QStringLiteral("%1/made-%2.%3").arg(folder, QLatin1String(kind.name), QLatin1String(kind.extension));
}

// Each kind's file with metadata, made from the small picture, all kinds at once.
bool makeAll(const std::vector<const Kind*>& kinds, const QString& folder, const QString& picture)
{
    std::vector<QStringList> conversions;
    std::vector<QStringList> metadata;
    for (const Kind* kind : kinds) {
        const QString path = madePath(*kind, folder);
        if (kind->maker)
            conversions.push_back({QLatin1String(kind->maker), picture, QStringLiteral("-o"), path});
        else if (QLatin1String(kind->name) == QLatin1String("pages"))
            conversions.push_back({QStringLiteral("convert"), picture, picture, picture, QStringLiteral("-compress"),
                                   QStringLiteral("lzw"), path});
        else
            conversions.push_back({QStringLiteral("convert"), picture, path});
        // exiftool writes what the kind can hold and passes over the rest (a BMP holds none).
        if (QLatin1String(kind->name) != QLatin1String("bmp"))
            metadata.push_back(QStringList{QStringLiteral("exiftool"), QStringLiteral("-m"), QStringLiteral("-q"),
                                           QStringLiteral("-q"), QStringLiteral("-overwrite_original")}
                               + kTags + QStringList{path});
    }
    return runAll(conversions) && runAll(metadata);
}

struct Mutant {
    QByteArray bytes;
    QString how;
};

// Mutants of the file, the same for the same seed: each of one to three changes, so that one
// length may lie where another led.
std::vector<Mutant> mutantsOf(const QByteArray& file, int count, quint64 seed)
{
    static const quint32 kHuge[] = {0xFFFFFFFFu, 0xFFFFFFF0u, 0x7FFFFFF0u, 0x7FFFFFFFu, 0x40000000u, 0x80000000u, 0x00FFFFFFu};
    std::mt19937_64 engine(seed);
    const auto below = [&](qsizetype n) { return qsizetype(engine() % quint64(std::max<qsizetype>(n, 1))); };
    // Half of the changes fall in the first bytes, where the lengths of the structure lie.
    const auto somewhere = [&](const QByteArray& bytes, qsizetype width) {
        const qsizetype room = bytes.size() - width;
        return engine() % 2 ? below(std::min<qsizetype>(room, 512)) : below(room);
    };
    const auto flipBits = [&](QByteArray& bytes) {
        const int bits = 1 + int(engine() % 8);
        for (int b = 0; b < bits; ++b) {
            const qsizetype at = somewhere(bytes, 1);
            bytes[at] = char(bytes[at] ^ (1 << (engine() % 8)));
        }
        return QStringLiteral("%1 bits flipped").arg(bits);
    };
    // A number of the file that could be a length or an offset (from 1 to the file's size, in
    // either byte order, 2 or 4 bytes wide) made huge.
    const auto lengthMadeHuge = [&](QByteArray& bytes) {
        const int width = engine() % 2 ? 4 : 2;
        const bool bigEndian = engine() % 2;
        const auto number = [&](qsizetype at) {
            quint32 value = 0;
            for (int k = 0; k < width; ++k)
                value |= quint32(uchar(bytes[at + k])) << (8 * (bigEndian ? width - 1 - k : k));
            return value;
        };
        // Half of them among the first bytes, as the changes above.
        const qsizetype end = engine() % 2 ? std::min<qsizetype>(bytes.size(), 512) : bytes.size();
        std::vector<qsizetype> lengths;
        for (qsizetype at = 0; at + width <= end; ++at)
            if (const quint32 value = number(at); value > 0 && value <= quint32(bytes.size()))
                lengths.push_back(at);
        const qsizetype at = lengths.empty() ? somewhere(bytes, width) : lengths[size_t(below(qsizetype(lengths.size())))];
        const quint32 huge = kHuge[engine() % std::size(kHuge)] >> (width == 2 ? 16 : 0);
        for (int k = 0; k < width; ++k)
            bytes[at + k] = char(huge >> (8 * (bigEndian ? width - 1 - k : k)));
        return QStringLiteral("the %1-byte %2 number at byte %3 made 0x%4")
            .arg(width)
            .arg(bigEndian ? QStringLiteral("big-endian") : QStringLiteral("little-endian"))
            .arg(at)
            .arg(huge, 0, 16);
    };
    const auto cutShort = [&](QByteArray& bytes) {
        const qsizetype size = 1 + below(bytes.size() - 1);
        bytes.truncate(size);
        return QStringLiteral("cut to %1 bytes").arg(size);
    };
    std::vector<Mutant> mutants;
    for (int i = 0; i < count; ++i) {
        Mutant mutant{file, {}};
        QStringList changes;
        for (int change = 1 + int(engine() % 3); change > 0 && mutant.bytes.size() > 8; --change) {
            switch (engine() % 5) {
            case 0:
            case 1: changes << flipBits(mutant.bytes); break;
            case 2:
            case 3: changes << lengthMadeHuge(mutant.bytes); break;
            default: changes << cutShort(mutant.bytes); break;
            }
        }
        mutant.how = changes.join(QStringLiteral(", "));
        mutants.push_back(std::move(mutant));
    }
    return mutants;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The metadata read, a metadata write into a copy, and an upright JPEG output with the metadata.
void exercise(const QString& mutant, const QString& folder, const QString& extension)
{
    ImageProperties properties;
    MetadataCodec::read(mutant, properties);

    const ImageSource source(mutant);
    if (source.isValid()) {
        ImageDestination destination(folder + QStringLiteral("/output.jpg"), ImageDestination::Format::Jpeg);
        destination.setProperties(source.properties().uprightCopy());
        destination.write(source.createImage(ImageSource::Orientation::Upright));
    }

    const QString copy = folder + QStringLiteral("/copy.") + extension;
    QFile::remove(copy);
    if (QFile::copy(mutant, copy)) {
        MetadataChanges changes;
        changes.iptc = {{QStringLiteral("ObjectName"), {QStringLiteral("Storm")}}};
        QString error;
        MetadataWriter::write(copy, changes, &error);
    }
}

[[noreturn]] void child(const std::vector<QString>& mutants, int from, const QString& folder, const QString& extension,
                        Shared* shared)
{
    Log::setSink([](Log::Stream, const QString&) {});
    ImageSource::setPixelLimit(kPixelLimit);
    for (int i = from; i < int(mutants.size()); ++i) {
        shared->current = i;
        shared->since = Clock::now().time_since_epoch().count();
        exercise(mutants[size_t(i)], folder, extension);
        shared->done = i + 1;
    }
    std::fflush(stdout);
    ::_exit(0);
}

// Runs the kind's mutants; the number that crashed, aborted or hung.
int runKind(const Kind& kind, const std::vector<Mutant>& mutants, const QString& folder, Shared* shared)
{
    const QString extension = QLatin1String(kind.extension);
    const QString work = QStringLiteral("%1/%2").arg(folder, QLatin1String(kind.name));
    QDir().mkpath(work);
    std::vector<QString> paths;
    for (size_t i = 0; i < mutants.size(); ++i) {
        paths.push_back(QStringLiteral("%1/mutant-%2.%3").arg(work).arg(i).arg(extension));
        if (!write(paths.back(), mutants[i].bytes))
            return int(mutants.size());
    }
    int failures = 0;
    for (int from = 0; from < int(paths.size());) {
        shared->current = from;
        shared->done = from;
        shared->since = Clock::now().time_since_epoch().count();
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            return failures + 1;
        }
        if (pid == 0)
            child(paths, from, work, extension, shared);
        int status = 0;
        bool hung = false;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now().time_since_epoch().count() - shared->since
                > std::chrono::duration_cast<Clock::duration>(kLongestMutant).count()) {
                hung = true;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!hung && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            break;
        const int bad = shared->current;
        ++failures;
        QString how;
        if (hung)
            how = QStringLiteral("did not end within %1 s").arg(kLongestMutant.count());
        else if (WIFSIGNALED(status))
            how = QStringLiteral("ended the process with signal %1 (%2)").arg(WTERMSIG(status)).arg(QLatin1String(strsignal(WTERMSIG(status))));
        else
            how = QStringLiteral("ended the process with status %1").arg(WEXITSTATUS(status));
        QDir().mkpath(QStringLiteral("failed-mutants"));
        const QString kept = QStringLiteral("failed-mutants/%1-%2.%3").arg(QLatin1String(kind.name)).arg(bad).arg(extension);
        QFile::remove(kept);
        QFile::copy(paths[size_t(bad)], kept);
        std::printf("FAILED %s mutant %d (%s) %s; kept as %s\n", kind.name, bad, qPrintable(mutants[size_t(bad)].how),
                    qPrintable(how), qPrintable(QDir::current().absoluteFilePath(kept)));
        from = bad + 1;
    }
    return failures;
}

int usage()
{
    std::fprintf(stderr, "usage: imageio_mutated_files [--mutants N] [--seed N] [KIND...]\n"
                         "       imageio_mutated_files --again FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 20;
    quint64 seed = 98;
    QStringList only;
    for (int index = 1; index < argc; ++index) {
        const QByteArray argument(argv[index]);
        bool ok = true;
        if (argument == "--again" && index + 1 == argc - 1) {
            const QString mutant = QString::fromLocal8Bit(argv[index + 1]);
            QTemporaryDir folder;
            ImageSource::setPixelLimit(kPixelLimit);
            exercise(mutant, folder.path(), QFileInfo(mutant).suffix());
            return 0;
        }
        if (argument == "--mutants" && index + 1 < argc)
            count = QByteArray(argv[++index]).toInt(&ok);
        else if (argument == "--seed" && index + 1 < argc)
            seed = QByteArray(argv[++index]).toULongLong(&ok);
        else if (!argument.startsWith("--"))
            only << QString::fromLocal8Bit(argument);
        else
            ok = false;
        if (!ok || count <= 0)
            return usage();
    }
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/korv-mutants-XXXXXX"));
    if (!folder.isValid())
        return 2;
    // Nothing the libraries keep for a person lands in a real home.
    const QByteArray home = (folder.path() + QStringLiteral("/home")).toUtf8();
    QDir().mkpath(QString::fromUtf8(home));
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);

    std::vector<const Kind*> kinds;
    for (const Kind& kind : kKinds)
        if (only.isEmpty() || only.contains(QLatin1String(kind.name)))
            kinds.push_back(&kind);
    const QString picture = folder.filePath(QStringLiteral("picture.png"));
    if (kinds.empty()
        || !runAll({{QStringLiteral("convert"), QStringLiteral("-size"), QStringLiteral("40x24"),
                     QStringLiteral("gradient:red-blue"), picture}})
        || !makeAll(kinds, folder.path(), picture))
        return 2;
    void* mapped = ::mmap(nullptr, sizeof(Shared) * kinds.size(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        std::perror("mmap");
        return 2;
    }
    auto* shared = new (mapped) Shared[kinds.size()]{};
    // The kinds go through runners of their own, a few at a time; a runner's status says whether
    // a mutant of its kind failed.
    int failures = 0;
    int ran = 0;
    int running = 0;
    const auto collect = [&] {
        int status = 0;
        if (::waitpid(-1, &status, 0) > 0) {
            --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++failures;
        }
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        const Kind& kind = *kinds[k];
        QFile made(madePath(kind, folder.path()));
        const QByteArray file = made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
        if (file.size() < 16) {
            std::printf("FAILED no %s file could be made\n", kind.name);
            ++failures;
            continue;
        }
        const std::vector<Mutant> mutants = mutantsOf(file, count, seed * 1000 + quint64(&kind - kKinds));
        ran += count;
        while (running >= kRunnersAtOnce)
            collect();
        std::fflush(stdout);
        const pid_t runner = ::fork();
        if (runner < 0) {
            std::perror("fork");
            return 2;
        }
        if (runner == 0) {
            const int failed = runKind(kind, mutants, folder.path(), &shared[k]);
            std::printf("%s: %d mutants of %lld bytes, %d failed\n", kind.name, count,
                        static_cast<long long>(file.size()), failed);
            std::fflush(stdout);
            ::_exit(failed == 0 ? 0 : 1);
        }
        ++running;
    }
    while (running > 0)
        collect();
    std::printf("%d mutants, %s\n", ran, failures == 0 ? "none failed" : "some failed");
    return failures == 0 ? 0 : 1;
}
