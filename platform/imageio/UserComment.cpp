/*
 * Turns the stored bytes of the EXIF UserComment into text and text back into them. textOf takes
 * the raw value and byte order from Exiv2 and passes them to decode.
 */
#include "platform/imageio/UserComment.h"

#include <exiv2/exiv2.hpp>

#include <QStringDecoder>

namespace korv::platform {
namespace {

// The length of 8 keeps the closing NUL, as the eight-byte code needs.
const QByteArray kUnicode("UNICODE\0", 8);

QString withoutTrailingNuls(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QChar(0))
        --end;
    text.truncate(end);
    return text;
}

}  // namespace

QString UserComment::decode(const QByteArray& stored, bool bigEndian)
{
    if (stored.size() < 8)
        return {};
    QByteArray body = stored.mid(8);
    if (stored.startsWith(kUnicode)) {
        // A byte-order mark overrides the EXIF byte order and is dropped before decoding.
        if (body.startsWith("\xFE\xFF") || body.startsWith("\xFF\xFE")) {
            bigEndian = body.startsWith("\xFE\xFF");
            body.remove(0, 2);
        }
        QStringDecoder utf16(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
        return withoutTrailingNuls(utf16.decode(body));
    }
    // NUL bytes are chopped before decoding here, while UTF-16 text loses trailing NUL characters
    // after decoding.
    while (body.endsWith('\0'))
        body.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    // Any invalid UTF-8 sends the whole body through Latin-1, which accepts every byte.
    return utf8.hasError() ? QString::fromLatin1(body) : text;
}

QByteArray UserComment::encode(const QString& text, bool bigEndian)
{
    QStringEncoder utf16(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    return kUnicode + QByteArray(utf16.encode(text));
}

QString UserComment::textOf(const Exiv2::Exifdatum& entry)
{
    const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&entry.value());
    if (!comment)
        return QString::fromStdString(entry.toString());
    // Other value types fall back to Exiv2's own string form.
    return decode(QByteArray::fromStdString(comment->value_), comment->byteOrder_ == Exiv2::bigEndian);
}

}  // namespace korv::platform
