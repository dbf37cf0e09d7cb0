#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace korv::test {

ToolResult runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForStarted(10000))
        return result;
    process.closeWriteChannel();
    process.waitForFinished(60000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void convert(const QStringList& arguments)
{
    const ToolResult r = runTool(QStringLiteral("convert"), arguments);
    ASSERT_EQ(r.exitCode, 0) << "convert " << arguments.join(' ').toStdString() << ": " << r.err.toStdString();
}

void exiftoolWrite(const QString& path, const QStringList& tags)
{
    QStringList args{QStringLiteral("-q"), QStringLiteral("-overwrite_original")};
    args << tags << path;
    const ToolResult r = runTool(QStringLiteral("exiftool"), args);
    ASSERT_EQ(r.exitCode, 0) << "exiftool: " << r.err.toStdString();
}

QJsonObject exiftoolRead(const QString& path)
{
    const ToolResult r = runTool(QStringLiteral("exiftool"),
                                 {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G"), path});
    const QJsonArray array = QJsonDocument::fromJson(r.out).array();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

QString identify(const QString& path, const QString& format)
{
    const ToolResult r = runTool(QStringLiteral("identify"),
                                 {QStringLiteral("-format"), format, path + QStringLiteral("[0]")});
    return QString::fromUtf8(r.out).trimmed();
}

QString pixelAt(const QString& path, int x, int y)
{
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
    const QString cached = cache + QStringLiteral("/camera-%1x%2-%3.jpg").arg(width).arg(height).arg(orientation);
    if (!QFile::exists(cached)) {
        QDir().mkpath(cache);
        const QString partial = cached + QStringLiteral(".%1.part.jpg").arg(QCoreApplication::applicationPid());
        const int w2 = width / 2;
        const int h2 = height / 2;
        auto rect = [](int x0, int y0, int x1, int y1) {
            return QStringLiteral("rectangle %1,%2 %3,%4").arg(x0).arg(y0).arg(x1).arg(y1);
        };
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
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(cached, path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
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

LogCapture::LogCapture()
{
    m_previous = platform::Log::setSink([this](platform::Log::Stream stream, const QString& text) {
        if (stream == platform::Log::Stream::SystemLog)
            m_lines << text;
        else
            m_stderr += text;
    });
}

LogCapture::~LogCapture() { platform::Log::setSink(std::move(m_previous)); }

}  // namespace korv::test
