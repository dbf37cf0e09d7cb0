// Decodes mutated colour archives, keyed and typed, for a bounded time in a child process, and
// fails when a decoder aborts, crashes or does not end: the input that did it is printed as a
// line for the crash seeds. The crash seeds are decoded first, then mutations of them and of
// fresh archives of both forms.
//
//     preset_colour_fuzz [--seconds N] [--seed N] SEEDS_FILE
//
// CTest runs it for a few seconds; run it longer by hand (and in a build made with
// -DKORV_SANITIZE=address) to search further.
#include "ColourMutator.h"

#include "presets/PresetColor.h"
#include "support/ColourCrashSeeds.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <thread>

using namespace korv;
using Clock = std::chrono::steady_clock;

namespace {

// How long past its time the child may take before it counts as hanging on its last input.
constexpr std::chrono::seconds kGrace(30);

// What the child shares with the parent: the input being decoded and how many were.
struct Shared {
    quint64 decoded;
    qsizetype size;
    char bytes[presets::kLongestColorArchive];
};

QByteArrayList freshArchives()
{
    QByteArrayList archives;
    for (const auto& [red, green, blue] : {std::array{0.0f, 0.0f, 0.0f}, std::array{1.0f, 1.0f, 1.0f},
                                           std::array{0.2f, 0.4f, 0.6f}, std::array{0.5f, 0.25f, 0.75f}}) {
        archives << presets::keyedArchiveOfComponents(red, green, blue)
                 << presets::typedStreamOfComponents(red, green, blue);
    }
    return archives;
}

// Both decoders, from the Base64 text as a presets file keeps it.
bool decodes(const QByteArray& archive)
{
    const QString text = QString::fromLatin1(archive.toBase64());
    bool decoded = false;
    for (const presets::ColorArchive form : {presets::ColorArchive::Keyed, presets::ColorArchive::Typed})
        decoded |= presets::colorFromPresetString(text, form).has_value();
    return decoded;
}

[[noreturn]] void fuzz(const QByteArrayList& seeds, quint64 seed, Clock::time_point end, Shared* shared)
{
    const auto decode = [shared](const QByteArray& archive) {
        shared->size = archive.size();
        std::memcpy(shared->bytes, archive.constData(), size_t(archive.size()));
        const bool decoded = decodes(archive);
        ++shared->decoded;
        return decoded;
    };
    for (const QByteArray& archive : seeds)
        decode(archive);
    korv::test::ColourMutator mutator(seed, seeds + freshArchives());
    while (Clock::now() < end) {
        for (int round = 0; round < 256; ++round) {
            const QByteArray archive = mutator.next();
            if (decode(archive))
                mutator.keep(archive);
        }
    }
    std::fflush(stdout);
    ::_exit(0);
}

int usage()
{
    std::fprintf(stderr, "usage: preset_colour_fuzz [--seconds N] [--seed N] SEEDS_FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 5;
    quint64 seed = std::random_device()();
    QString seedsFile;
    for (int index = 1; index < argc; ++index) {
        const QByteArray argument(argv[index]);
        bool ok = true;
        if (argument == "--seconds" && index + 1 < argc)
            seconds = QByteArray(argv[++index]).toInt(&ok);
        else if (argument == "--seed" && index + 1 < argc)
            seed = QByteArray(argv[++index]).toULongLong(&ok);
        else if (seedsFile.isEmpty() && !argument.startsWith("--"))
            seedsFile = QString::fromLocal8Bit(argument);
        else
            ok = false;
        if (!ok || seconds < 0)
            return usage();
    }
    if (seedsFile.isEmpty())
        return usage();
    const QByteArrayList seeds = korv::test::colourCrashSeeds(seedsFile);
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no crash seeds could be read from %s\n", qPrintable(seedsFile));
        return 2;
    }
    for (const QByteArray& archive : seeds) {
        if (archive.size() > presets::kLongestColorArchive) {
            std::fprintf(stderr, "a crash seed is longer than any colour archive\n");
            return 2;
        }
    }

    void* mapped = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        std::perror("mmap");
        return 2;
    }
    auto* shared = new (mapped) Shared{};
    std::printf("seed %llu, %lld crash seeds, %d seconds\n", static_cast<unsigned long long>(seed),
                static_cast<long long>(seeds.size()), seconds);
    std::fflush(stdout);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0)
        fuzz(seeds, seed, end, shared);

    int status = 0;
    bool hung = false;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > end + kGrace) {
            hung = true;
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!hung && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::printf("%llu archives decoded, none stopped a decoder\n",
                    static_cast<unsigned long long>(shared->decoded));
        return 0;
    }
    const QByteArray input(shared->bytes, shared->size);
    if (hung)
        std::printf("a colour decoder did not end on this input:\n");
    else if (WIFSIGNALED(status))
        std::printf("a colour decoder stopped with signal %d (%s) on this input:\n", WTERMSIG(status),
                    strsignal(WTERMSIG(status)));
    else
        std::printf("a colour decoder ended the process with status %d on this input:\n", WEXITSTATUS(status));
    std::printf("%s\n", input.toBase64().constData());
    return 1;
}
