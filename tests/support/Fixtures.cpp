/*
 * Builds test fixtures by running external tools (ImageMagick's convert and identify, vips,
 * exiftool) through runTool, which spawns each one and gathers its stdout, stderr and exit code.
 * The convert, vips and exiftoolWrite wrappers fail the current test on a non-zero exit; the
 * readers return what the tool printed. The photo makers chain these: convert draws pixels,
 * exiftool adds metadata, and some then patch the bytes directly. LogCapture swaps the platform
 * log sink for one that records lines until it is destroyed.
 */
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korv::test {

ToolResult runTool(const QString& program, const QStringList& arguments)
{
    // posix_spawn rather than QProcess: Qt starts its children with a clone that shares the
    // parent's memory, which leaves a ThreadSanitizer build blind to the parent's locks.
    QList<QByteArray> words{QFile::encodeName(program)};
    // Arguments go through the local 8-bit encoding and the program name through
    // QFile::encodeName. The argv pointers point into words, which must outlive the spawn.
    for (const QString& argument : arguments)
        words << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    ToolResult result;
    // Both pipes are close-on-exec, so the child keeps only the ends dup2'd onto its stdout and
    // stderr.
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // A pipe or spawn failure returns the result as default-constructed, after closing whatever
    // was already opened.
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin comes from /dev/null, so a tool that reads input meets end-of-file instead of waiting.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawnp searches PATH for the program and passes on this process's environment,
    // including any LOCPATH set by CommaLocale.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends, so a read returns 0 once the child and any children of its
    // own have closed theirs.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }

    QElapsedTimer timer;
    timer.start();
    constexpr qint64 kMostMilliseconds = 60000;
    // Both pipes are polled together, so a tool that fills one pipe never blocks while the other
    // is being read. The poll timeout is whatever remains of the 60 s.
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    QByteArray* collected[2] = {&result.out, &result.err};
    while ((ends[0].fd >= 0 || ends[1].fd >= 0) && timer.elapsed() < kMostMilliseconds) {
        if (poll(ends, 2, int(kMostMilliseconds - timer.elapsed())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || !ends[i].revents)
                continue;
            char buffer[65536];
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                collected[i]->append(buffer, got);
            } else if (got == 0 || errno != EINTR) {
                close(ends[i].fd);
                ends[i].fd = -1;
            }
        }
    }
    // A pipe still open here means the 60 s ran out, so the child is killed to let waitpid below
    // return.
    for (const pollfd& end : ends)
        if (end.fd >= 0) {
            close(end.fd);
            kill(pid, SIGKILL);
        }
    int status = 0;
    // waitpid is repeated only while a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool that did not exit normally, including one killed by the timeout, reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void convert(const QStringList& arguments)
{
    const ToolResult r = runTool(QStringLiteral("convert"), arguments);
    // ASSERT_EQ returns from this helper only; the calling test carries on unless it checks for a
    // fatal failure.
    ASSERT_EQ(r.exitCode, 0) << "convert " << arguments.join(' ').toStdString() << ": " << r.err.toStdString();
}

void vips(const QStringList& arguments)
{
    const ToolResult r = runTool(QStringLiteral("vips"), arguments);
    ASSERT_EQ(r.exitCode, 0) << "vips " << arguments.join(' ').toStdString() << ": " << r.err.toStdString();
}

void exiftoolWrite(const QString& path, const QStringList& tags)
{
    // -q silences exiftool's summary, and -overwrite_original leaves no backup copy beside the
    // file.
    QStringList args{QStringLiteral("-q"), QStringLiteral("-overwrite_original")};
    args << tags << path;
    const ToolResult r = runTool(QStringLiteral("exiftool"), args);
    ASSERT_EQ(r.exitCode, 0) << "exiftool: " << r.err.toStdString();
}

QJsonObject exiftoolRead(const QString& path)
{
    // Asks for JSON (-j) with numeric values (-n) and group-prefixed keys (-G). exiftool prints
    // one object per file; the first is returned, or an empty object when the output does not
    // parse.
    const ToolResult r = runTool(QStringLiteral("exiftool"),
                                 {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G"), path});
    const QJsonArray array = QJsonDocument::fromJson(r.out).array();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

QJsonObject exiftoolReadEveryGroup(const QString& path)
{
    // -a keeps duplicate tags and -G1 prefixes keys with the specific group, so one tag held in
    // two places shows as two keys.
    const ToolResult r = runTool(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-a"),
                                                             QStringLiteral("-G1"), path});
    const QJsonArray array = QJsonDocument::fromJson(r.out).array();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

QString identify(const QString& path, const QString& format)
{
    // "[0]" reads the first frame only, so a multi-page file prints the format once.
    const ToolResult r = runTool(QStringLiteral("identify"),
                                 {QStringLiteral("-format"), format, path + QStringLiteral("[0]")});
    return QString::fromUtf8(r.out).trimmed();
}

QString pixelAt(const QString& path, int x, int y)
{
    // Crops the single pixel at (x, y) and prints its channels scaled to 0–255 and rounded, for
    // example "255,0,0,255" for opaque red. -alpha on makes an opaque image report an alpha of
    // 255.
    const ToolResult r = runTool(
        QStringLiteral("convert"),
        {path + QStringLiteral("[0]"), QStringLiteral("-alpha"), QStringLiteral("on"), QStringLiteral("-depth"),
         QStringLiteral("8"), QStringLiteral("-crop"), QStringLiteral("1x1+%1+%2").arg(x).arg(y),
         QStringLiteral("-format"), QStringLiteral("%[fx:int(255*u.r+0.5)],%[fx:int(255*u.g+0.5)],%[fx:int(255*u.b+0.5)],%[fx:int(255*u.a+0.5)]"),
         QStringLiteral("info:")});
    return QString::fromUtf8(r.out).trimmed();
}

QString sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

QStringList pageDigests(const QString& path)
{
    // identify prints each frame's index (%p) on a line of its own. Each frame is then dumped as
    // raw 16-bit RGBA and hashed, so the digests compare pixels whatever the container or
    // compression.
    const ToolResult pages = runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%p\n"), path});
    QStringList digests;
    for (const QByteArray& page : pages.out.trimmed().split('\n')) {
        if (page.isEmpty())
            continue;
        const ToolResult pixels = runTool(QStringLiteral("convert"),
                                          {path + QLatin1Char('[') + QString::fromLatin1(page) + QLatin1Char(']'),
                                           QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("rgba:-")});
        digests << QString::fromLatin1(QCryptographicHash::hash(pixels.out, QCryptographicHash::Sha256).toHex());
    }
    return digests;
}

void makeMultiPageTiff(const QString& path, int pages)
{
    QStringList arguments;
    // Pages cycle through three kinds, each sized by its index: page 0 is a 90 × 60 8-bit plasma,
    // page 1 a 40 × 31 16-bit red-blue gradient and page 2 a 22 × 20 grey gradient. Parentheses
    // keep each page's settings to that page.
    for (int page = 0; page < pages; ++page) {
        switch (page % 3) {
        case 0:
            arguments << QStringLiteral("(") << QStringLiteral("-size") << QStringLiteral("%1x%2").arg(90 + page).arg(60)
                      << QStringLiteral("plasma:fractal") << QStringLiteral("-depth") << QStringLiteral("8")
                      << QStringLiteral(")");
            break;
        case 1:
            arguments << QStringLiteral("(") << QStringLiteral("-size") << QStringLiteral("%1x%2").arg(40).arg(30 + page)
                      << QStringLiteral("gradient:red-blue") << QStringLiteral("-depth") << QStringLiteral("16")
                      << QStringLiteral(")");
            break;
        default:
            arguments << QStringLiteral("(") << QStringLiteral("-size") << QStringLiteral("%1x%2").arg(20 + page).arg(20)
                      << QStringLiteral("gradient:") << QStringLiteral("-colorspace") << QStringLiteral("Gray")
                      << QStringLiteral(")");
            break;
        }
    }
    convert(arguments << QStringLiteral("-compress") << QStringLiteral("lzw") << path);
}

void makeCameraJpeg(const QString& path, int width, int height, int orientation)
{
    // Four coloured quadrants make orientation mistakes visible. Large fixtures are made once
    // per machine and copied, as every test case runs in a process of its own.
    const QString cache = QDir::tempPath() + QStringLiteral("/korv-fixtures-%1").arg(getuid());
    // The cache name holds every parameter, so different sizes or orientations never share a file;
    // the folder is per user.
    const QString cached = cache + QStringLiteral("/camera-%1x%2-%3.jpg").arg(width).arg(height).arg(orientation);
    if (!QFile::exists(cached)) {
        QDir().mkpath(cache);
        // The file is drawn under a name carrying this process's id, then renamed into place.
        // Because rename replaces atomically, another test process sees either no cached file or a
        // complete one.
        const QString partial = cached + QStringLiteral(".%1.part.jpg").arg(QCoreApplication::applicationPid());
        const int w2 = width / 2;
        const int h2 = height / 2;
        auto rect = [](int x0, int y0, int x1, int y1) {
            return QStringLiteral("rectangle %1,%2 %3,%4").arg(x0).arg(y0).arg(x1).arg(y1);
        };
        // Red background, lime top right, blue bottom left, yellow bottom right.
        convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("xc:red"),
                 QStringLiteral("-fill"), QStringLiteral("lime"), QStringLiteral("-draw"), rect(w2, 0, width - 1, h2 - 1),
                 QStringLiteral("-fill"), QStringLiteral("blue"), QStringLiteral("-draw"), rect(0, h2, w2 - 1, height - 1),
                 QStringLiteral("-fill"), QStringLiteral("yellow"), QStringLiteral("-draw"),
                 rect(w2, h2, width - 1, height - 1), QStringLiteral("-quality"), QStringLiteral("92"), partial});
        exiftoolWrite(partial, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Model=K1"),
                                QStringLiteral("-EXIF:DateTimeOriginal=2024:05:06 07:08:09"),
                                QStringLiteral("-EXIF:Orientation#=%1").arg(orientation),
                                QStringLiteral("-EXIF:GPSLatitude=59.9"), QStringLiteral("-EXIF:GPSLatitudeRef=N"),
                                QStringLiteral("-EXIF:GPSLongitude=10.7"), QStringLiteral("-EXIF:GPSLongitudeRef=E"),
                                QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                                QStringLiteral("-XMP-dc:Title=Harbour at dawn")});
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(cached).constData());
    }
    // QFile::copy does not overwrite an existing target, hence the remove first. The permissions
    // are then set so the copy is writable by its owner, whatever mode the cached file has.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(cached, path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
}

void makeTiffWithIptcInTwoPlaces(const QString& path)
{
    // exiftool writes the IPTC into a temporary JPEG, and convert carries whatever of it it keeps
    // into the LZW TIFF; the JPEG is then removed.
    const QString jpeg = path + QStringLiteral(".camera.jpg");
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("plasma:fractal"), jpeg});
    exiftoolWrite(jpeg, {QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                         QStringLiteral("-IPTC:By-line=Ann"), QStringLiteral("-IPTC:Contact=old desk")});
    convert({jpeg, QStringLiteral("-compress"), QStringLiteral("lzw"), path});
    QFile::remove(jpeg);
}

void makeImageMagickCopyWithTwoKeywords(const QString& path)
{
    const QString jpeg = path + QStringLiteral(".camera.jpg");
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("plasma:fractal"), jpeg});
    exiftoolWrite(jpeg, {QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                         QStringLiteral("-IPTC:Keywords=sea"), QStringLiteral("-IPTC:By-line=Ann"),
                         QStringLiteral("-IPTC:City=Oslo"), QStringLiteral("-IPTC:Contact=old desk"),
                         QStringLiteral("-IPTC:Caption-Abstract=Boats in the harbour at dawn"),
                         QStringLiteral("-Photoshop:CopyrightFlag=True")});
    QStringList arguments{jpeg};
    // Only a .tif target gets LZW; any other target takes convert's default for its format.
    if (path.endsWith(QLatin1String(".tif")))
        arguments << QStringLiteral("-compress") << QStringLiteral("lzw");
    convert(arguments << path);
    QFile::remove(jpeg);
}

void makeDamagedXmpJpeg(const QString& path, int width, int height)
{
    makeCameraJpeg(path, width, height);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    // exiftool pads the packet with spaces and newlines before its closing processing instruction.
    const qsizetype at = data.indexOf("<?xpacket end") - 50;
    ASSERT_GT(at, 0);
    ASSERT_TRUE(data.at(at) == ' ' || data.at(at) == '\n');
    data[at] = '\x01';
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(data), data.size());
}

void makeForeignDcJpeg(const QString& path, int width, int height, int orientation)
{
    makeCameraJpeg(path, width, height, orientation);
    // The packet binds the dc prefix to a URI other than the Dublin Core one, so its title and
    // subject belong to another schema under a familiar prefix. "-XMP<=" then copies the packet's
    // XMP into the photo.
    const QString packet = path + QStringLiteral(".xmp");
    QFile file(packet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                              "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                              "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                              "xmlns:dc=\"http://purl.org/dc/elemenXs/1.1/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">"
                              "<tiff:Orientation>%1</tiff:Orientation><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
                              "Elsewhere</rdf:li></rdf:Alt></dc:title><dc:subject><rdf:Bag><rdf:li>far</rdf:li></rdf:Bag>"
                              "</dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>")
                   .arg(orientation)
                   .toUtf8());
    file.close();
    exiftoolWrite(path, {QStringLiteral("-XMP<=") + packet});
    QFile::remove(packet);
}

void makeLyingPhotoshop(const QString& path, quint32 resourcesLength)
{
    // Made under a name of its own type, whatever the name asked for.
    const QString made = path + QStringLiteral(".made.psd");
    convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), made});
    exiftoolWrite(made, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-IPTC:ObjectName=Harbour"),
                         QStringLiteral("-XMP-dc:Title=Quay")});
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(made, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray psd = file.readAll();
    const auto number = [&](qsizetype at) {
        return (quint32(uchar(psd[at])) << 24) | (quint32(uchar(psd[at + 1])) << 16) | (quint32(uchar(psd[at + 2])) << 8)
            | quint32(uchar(psd[at + 3]));
    };
    const auto put = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            psd[at + i] = char(value >> (24 - 8 * i));
    };
    // The header, the colour mode data, then the image resources' length and the first
    // resource: signature, ID, name (padded to an even size), length.
    const qsizetype resources = 30 + number(26);
    const qsizetype first = resources + 4;
    ASSERT_EQ(psd.mid(first, 4), "8BIM");
    // A zero resourcesLength leaves the section's own length as convert wrote it.
    if (resourcesLength)
        put(resources, resourcesLength);
    // The name is a Pascal string padded to an even size, and its length byte is at first + 6. The
    // resource's length field therefore lies at first + 8 + (length & ~1), which is first + 8 for
    // an empty name. That resource then claims 0x40000000 bytes.
    put(first + 8 + (uchar(psd[first + 6]) & ~1), 0x40000000);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(psd), psd.size());
}

QString iptcLeftOutLine(const QString& output, const QString& type)
{
    // Builds the log text expected when an output is written without its source's IPTC, for tests
    // to compare against.
    return output + QStringLiteral(" written without its source's IPTC (a %1 output carries EXIF and XMP only)").arg(type);
}

LogCapture::LogCapture()
{
    // The sink captures this, which is why the destructor must put the previous sink back.
    // System-log lines are kept one by one; text from other streams is appended into one stderr
    // string.
    m_previous = platform::Log::setSink([this](platform::Log::Stream stream, const QString& text) {
        if (stream == platform::Log::Stream::SystemLog)
            m_lines << text;
        else
            m_stderr += text;
    });
}

LogCapture::~LogCapture() { platform::Log::setSink(std::move(m_previous)); }

}  // namespace korv::test
