/*
 * Reads and writes XML property lists with Qt's stream reader and writer. Parsing recurses:
 * readValue picks a branch by element name and hands arrays and dictionaries to readContainer,
 * which calls readValue back for each child. Any unknown tag, malformed text or reader error makes
 * the whole parse answer nothing. Writing mirrors this in writeValue, which recurses through lists
 * and maps and fails on a variant type it has no element for.
 */
#include "services/PropertyList.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace korv::services {
namespace {

// Declared ahead because readContainer and readValue call each other.
std::optional<QVariant> readValue(QXmlStreamReader& xml);

// Reads the children of an <array> or <dict> whose start tag has just been read.
std::optional<QVariant> readContainer(QXmlStreamReader& xml, bool dictionary)
{
    QVariantList list;
    QVariantMap map;
    std::optional<QString> key;
    // readNextStartElement returns false at the container's end tag or on an error, which ends the
    // loop. In a dictionary the children must alternate, a <key> and then its value; any other
    // element where a key is expected fails the container.
    while (xml.readNextStartElement()) {
        if (dictionary && !key) {
            if (xml.name() != QLatin1String("key"))
                return std::nullopt;
            key = xml.readElementText();
            continue;
        }
        const std::optional<QVariant> value = readValue(xml);
        if (!value)
            return std::nullopt;
        if (dictionary) {
            // A repeated key replaces the earlier value, since QVariantMap keeps one value per
            // key.
            map.insert(*key, *value);
            key.reset();
        } else {
            list.append(*value);
        }
    }
    // A reader error, or a dictionary that ends after a key with no value, fails the whole
    // container.
    if (xml.hasError() || key)
        return std::nullopt;
    return dictionary ? QVariant(map) : QVariant(list);
}

std::optional<QVariant> readValue(QXmlStreamReader& xml)
{
    const QStringView tag = xml.name();
    if (tag == QLatin1String("dict"))
        return readContainer(xml, true);
    if (tag == QLatin1String("array"))
        return readContainer(xml, false);
    if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
        const bool value = tag == QLatin1String("true");
        // <true/> and <false/> carry no text; skipping past their end tag leaves the reader where
        // the caller's next readNextStartElement expects it.
        xml.skipCurrentElement();
        return QVariant(value);
    }
    // The name is copied before readElementText, because the view from name() refers to reader
    // data that reading on can change.
    const QString name = tag.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (name == QLatin1String("string"))
        return QVariant(text);
    if (name == QLatin1String("integer")) {
        bool ok = false;
        // Surrounding whitespace is allowed; any other text, or a value outside the qint64 range,
        // fails the parse.
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (name == QLatin1String("real")) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (name == QLatin1String("date")) {
        // The text must be in ISO format; anything that does not give a valid QDateTime fails.
        const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return value.isValid() ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (name == QLatin1String("data")) {
        // Property lists may wrap base64 across lines and indent it, so all such whitespace is
        // removed before the strict decode, where any other stray character fails.
        QByteArray compact = text.toLatin1();
        compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional<QVariant>(QVariant(decoded.decoded)) : std::nullopt;
    }
    return std::nullopt;
}

bool writeValue(QXmlStreamWriter& xml, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        xml.writeTextElement(QStringLiteral("integer"), value.toString());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for every double to read back as the same value.
        xml.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        return true;
    case QMetaType::QDateTime:
        xml.writeTextElement(QStringLiteral("date"),
                             value.toDateTime().toTimeZone(QTimeZone::utc()).toString(Qt::ISODate));
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    case QMetaType::QVariantList:
    // A QStringList goes through toList, so each of its items is written as a <string>.
    case QMetaType::QStringList:
        xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : value.toList())
            if (!writeValue(xml, item))
                return false;
        xml.writeEndElement();
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        xml.writeStartElement(QStringLiteral("dict"));
        // QVariantMap iterates in key order, so dictionary keys are written sorted.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            xml.writeTextElement(QStringLiteral("key"), it.key());
            if (!writeValue(xml, it.value()))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

std::optional<QVariantMap> parsePropertyList(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    // The root must be <plist> holding a <dict>; any other top-level value is refused.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    const std::optional<QVariant> top = readValue(xml);
    if (!top)
        return std::nullopt;
    return top->toMap();
}

std::optional<QByteArray> serializePropertyList(const QVariantMap& dictionary)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // A negative indent makes the writer indent with tabs, one per level here.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    if (!writeValue(xml, dictionary))
        return std::nullopt;
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

}  // namespace korv::services
