/*
 * Checks that InputFile reads a whole file only when it is a regular file within a byte limit,
 * following a link to a regular file but refusing FIFOs, devices, folders and missing names
 * without blocking, and that it prints limits plainly. Checks also that NativeNames refuses a path
 * whose decoded name does not map back to the bytes on disk, or that a name of raw bytes would
 * decode to as well. Files are made through raw byte paths so that names which are not valid UTF-8
 * exist on disk. Those byte-named files are removed by hand, since the temporary folder cannot
 * name them.
 */
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/InputFile.h"
#include "platform/paths/NativeNames.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using korv::platform::FileDescriptor;
using korv::platform::InputFile;
using korv::platform::NativeNames;

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Writes a file by its bytes, as another program that is not bound to UTF-8 names does.
void writeNative(const QByteArray& path, const QByteArray& bytes)
{
    // Opens by raw bytes so names that are not valid UTF-8 can be created.
    const FileDescriptor file(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(file.isOpen()) << path.constData();
    ASSERT_EQ(::write(file.get(), bytes.constData(), size_t(bytes.size())), bytes.size());
}

}  // namespace

TEST(InputFile, OnlyARegularFileIsReadAndNothingIsWaitedOn)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // 16 bytes: "Strip" (5), a tab (1) and "Korvalume9" (10).
    writeNative(native(folder + "/plain.c-action"), "Strip\tKorvalume9");
    // One byte over the 1 MB limit is refused; exactly the limit (next line) is read.
    writeNative(native(folder + "/big.c-action"), QByteArray(1024 * 1024 + 1, 'x'));
    writeNative(native(folder + "/limit.c-action"), QByteArray(1024 * 1024, 'x'));
    // Opening a FIFO for reading with no writer would block; the expected refusal shows it is
    // never opened that way.
    ASSERT_EQ(::mkfifo(native(folder + "/fifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink(native(folder + "/fifo").constData(), native(folder + "/to-fifo").constData()), 0);
    // /dev/zero is a device that never ends, reached through a link.
    ASSERT_EQ(::symlink("/dev/zero", native(folder + "/zero.c-action").constData()), 0);
    ASSERT_EQ(::symlink(native(folder + "/plain.c-action").constData(), native(folder + "/to-plain").constData()), 0);

    const struct {
        const char* name;
        std::optional<qsizetype> size;  // nothing: refused
        QString reason;
    } cases[] = {
        {"plain.c-action", 16, {}},
        {"to-plain", 16, {}},  // a person's link to a file reads the file
        {"limit.c-action", 1024 * 1024, {}},
        {"big.c-action", std::nullopt, "the file is larger than 1 MB"},
        {"fifo", std::nullopt, "not a regular file"},
        {"to-fifo", std::nullopt, "not a regular file"},
        {"zero.c-action", std::nullopt, "not a regular file"},
        {"", std::nullopt, {}},
        {"missing", std::nullopt, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        QString error;
        const std::optional<QByteArray> bytes = InputFile::readWhole(path, 1024 * 1024, &error);
        EXPECT_EQ(bytes.has_value(), c.size.has_value());
        if (bytes) {
            EXPECT_EQ(bytes->size(), *c.size);
        } else if (!c.reason.isEmpty()) {
            EXPECT_EQ(error, c.reason);
        }
        // Being regular does not depend on size, so the over-large file is regular though refused.
        EXPECT_EQ(InputFile::isRegularFile(path), c.size.has_value() || QByteArray(c.name) == "big.c-action");
        // Reading a head never waits either.
        EXPECT_EQ(InputFile::readHead(path, 4).isEmpty(), !InputFile::isRegularFile(path));
    }
    // A head is the first bytes: 5 gives "Strip".
    EXPECT_EQ(InputFile::readHead(folder + "/plain.c-action", 5), "Strip");
}

TEST(InputFile, NamesItsLimitsPlainly)
{
    // Exact multiples of 1024 take a unit: 1048576 gives "1 MB", 65536 gives "64 KB", and 100
    // stays in bytes.
    EXPECT_EQ(InputFile::limitText(1024 * 1024), "1 MB");
    EXPECT_EQ(InputFile::limitText(64 * 1024), "64 KB");
    EXPECT_EQ(InputFile::limitText(100), "100 bytes");
}

TEST(NativeNames, ANameThatIsNotItsOwnBytesIsRefusedAndSoIsItsLookAlike)
{
    QTemporaryDir dir;
    const QByteArray folder = native(dir.path());
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/alone") && QDir().mkpath(dir.path() + "/pair"));
    // \xff is not valid UTF-8; decoded it becomes U+FFFD, the same text as the real U+FFFD file
    // beside it in "pair".
    writeNative(folder + "/alone/\xff.jpg", "hidden");
    writeNative(folder + "/pair/\xff.jpg", "hidden");
    writeNative(folder + "/pair/\xef\xbf\xbd.jpg", "look-alike");
    writeNative(folder + "/pair/plain \xc3\xa9.jpg", "plain");
    writeNative(folder + "/real \xef\xbf\xbd.jpg", "a real U+FFFD name");
    ASSERT_EQ(::mkdir(folder + "/\xfe", 0755), 0);
    writeNative(folder + "/\xfe/a.jpg", "in a folder of bytes");

    // On bytes, a raw \xff name is not faithful, while the three UTF-8 bytes of U+FFFD are.
    EXPECT_FALSE(NativeNames::isFaithful(QByteArray(folder + "/alone/\xff.jpg")));
    EXPECT_TRUE(NativeNames::isFaithful(QByteArray(folder + "/pair/\xef\xbf\xbd.jpg")));

    const QString decoded = QFile::decodeName(folder);
    const struct {
        QString path;
        bool faithful;
    } cases[] = {
        {decoded + QString::fromUtf8("/alone/\xef\xbf\xbd.jpg"), false},  // names nothing: the file is "\xff.jpg"
        {decoded + QString::fromUtf8("/pair/\xef\xbf\xbd.jpg"), false},   // two files read so
        {decoded + QString::fromUtf8("/pair/plain \xc3\xa9.jpg"), true},
        {decoded + QString::fromUtf8("/real \xef\xbf\xbd.jpg"), true},    // U+FFFD is its own byte name
        {decoded + QString::fromUtf8("/\xef\xbf\xbd/a.jpg"), false},      // the folder's name is not UTF-8
        {decoded + QString::fromUtf8("/missing/\xef\xbf\xbd.jpg"), true}, // nothing to confuse it with
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(NativeNames::isFaithful(c.path), c.faithful);
    }

    QStringList refused;
    // Kept and refused paths each keep their input order.
    const QStringList kept = NativeNames::faithfulOnly({cases[0].path, cases[2].path, cases[1].path}, &refused);
    EXPECT_EQ(kept, QStringList{cases[2].path});
    EXPECT_EQ(refused, (QStringList{cases[0].path, cases[1].path}));
    // QTemporaryDir cannot name these to remove them.
    for (const QByteArray& name : {QByteArray("/alone/\xff.jpg"), QByteArray("/pair/\xff.jpg"), QByteArray("/\xfe/a.jpg")})
        ::unlink(folder + name);
    ::rmdir(folder + "/\xfe");

    // Only the file name is quoted, in curly quotes, followed by the fixed reason.
    EXPECT_EQ(NativeNames::refusalLines({cases[2].path}),
              QString::fromUtf8("\xe2\x80\x9cplain \xc3\xa9.jpg\xe2\x80\x9d: the file name is not valid UTF-8; rename it to use it here"));
}
