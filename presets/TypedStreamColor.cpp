// The typed-stream form of a preset colour: a non-keyed archive of an NSArray of three NSNumber.
//
// A typed stream is a header (version 4, "streamtyped", system version) and groups, each a type
// text followed by its values. Texts (types, class names, C strings) and objects (instances and
// classes) each get a number when first written; later they are written as a reference to that
// number. Small integers are one signed byte; larger ones carry a tag.
#include "presets/PresetColor.h"

#include <QList>

#include <cmath>
#include <cstring>

namespace korv::presets {
namespace {

constexpr char kStreamVersion = 4;
const QByteArray kSignature("streamtyped");
constexpr int kSystemVersion = 1000;

constexpr quint8 kTagInteger2 = 0x81;
constexpr quint8 kTagInteger4 = 0x82;
constexpr quint8 kTagFloat = 0x83;
constexpr quint8 kTagNew = 0x84;
constexpr quint8 kTagNil = 0x85;
constexpr quint8 kTagEndOfObject = 0x86;
// References are numbered from this byte up.
constexpr quint8 kReferenceBase = 0x92;

// ---- Writing ---------------------------------------------------------------------------------

class Writer {
public:
    QByteArray bytes;

    void integer(int value)
    {
        if (value >= -110 && value < 128) {
            bytes.append(char(value));
        } else {
            bytes.append(char(kTagInteger2));
            bytes.append(char(value & 0xff));
            bytes.append(char((value >> 8) & 0xff));
        }
    }
    // A shared text: new the first time, a reference afterwards.
    void text(const QByteArray& value)
    {
        const qsizetype known = m_texts.indexOf(value);
        if (known >= 0) {
            bytes.append(char(kReferenceBase + known));
            return;
        }
        m_texts << value;
        bytes.append(char(kTagNew));
        integer(int(value.size()));
        bytes.append(value);
    }
    // A class chain, most derived first; a class written before is a reference.
    void classChain(const QList<QByteArray>& chain)
    {
        for (const QByteArray& name : chain) {
            const qsizetype known = m_classes.indexOf(name);
            if (known >= 0) {
                bytes.append(char(kReferenceBase + m_classObjects.at(known)));
                return;
            }
            m_classes << name;
            m_classObjects << m_objects++;
            bytes.append(char(kTagNew));
            text(name);
            integer(0);
        }
        bytes.append(char(kTagNil));
    }
    void newObject()
    {
        ++m_objects;
        bytes.append(char(kTagNew));
    }
    void endObject() { bytes.append(char(kTagEndOfObject)); }
    void floatValue(float value)
    {
        bytes.append(char(kTagFloat));
        char raw[4];
        std::memcpy(raw, &value, 4);
        for (char byte : raw)
            bytes.append(byte);
    }

private:
    QList<QByteArray> m_texts;
    QList<QByteArray> m_classes;
    QList<int> m_classObjects;
    int m_objects = 0;
};

// ---- Reading ---------------------------------------------------------------------------------

// What an object of the stream was read as: a class (its name) or a number.
struct Object {
    QByteArray className;
    std::optional<double> number;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    bool header()
    {
        quint8 version = 0;
        if (!byte(version) || version != kStreamVersion)
            return false;
        qint64 length = 0;
        if (!integer(length) || length != kSignature.size() || !raw(length, m_scratch) || m_scratch != kSignature)
            return false;
        qint64 system = 0;
        return integer(system);
    }

    // A group's type text, which must be the expected one.
    bool expectType(const QByteArray& type)
    {
        std::optional<QByteArray> read = text();
        return read && *read == type;
    }

    // The root array: its count, then each element, numbers only.
    std::optional<QList<double>> numberArray()
    {
        if (!expectType("@"))
            return std::nullopt;
        quint8 tag = 0;
        if (!byte(tag) || tag != kTagNew)
            return std::nullopt;
        m_objects << Object{};
        const std::optional<QByteArray> className = classChain();
        if (!className || (*className != "NSArray" && *className != "NSMutableArray"))
            return std::nullopt;
        const std::optional<QByteArray> countType = text();
        qint64 count = 0;
        if (!countType || !isIntegerType(*countType) || !integer(count) || count < 0 || count > 3)
            return std::nullopt;
        QList<double> numbers;
        for (qint64 index = 0; index < count; ++index) {
            if (!expectType("@"))
                return std::nullopt;
            const std::optional<double> value = numberObject();
            if (!value)
                return std::nullopt;
            numbers << *value;
        }
        if (!byte(tag) || tag != kTagEndOfObject)
            return std::nullopt;
        return numbers;
    }

private:
    static bool isIntegerType(const QByteArray& type)
    {
        return type.size() == 1 && QByteArray("cCsSiIlLqQ").contains(type.at(0));
    }

    bool byte(quint8& value)
    {
        if (m_at >= m_bytes.size())
            return false;
        value = quint8(m_bytes.at(m_at++));
        return true;
    }
    bool raw(qint64 count, QByteArray& out)
    {
        if (count < 0 || count > m_bytes.size() - m_at)
            return false;
        out = m_bytes.mid(m_at, count);
        m_at += count;
        return true;
    }
    bool littleEndian(int size, quint64& value)
    {
        QByteArray data;
        if (!raw(size, data))
            return false;
        value = 0;
        for (int index = size - 1; index >= 0; --index)
            value = (value << 8) | quint8(data.at(index));
        return true;
    }
    bool integerAfter(quint8 tag, qint64& value)
    {
        quint64 raw = 0;
        if (tag == kTagInteger2) {
            if (!littleEndian(2, raw))
                return false;
            value = qint16(raw);
            return true;
        }
        if (tag == kTagInteger4) {
            if (!littleEndian(4, raw))
                return false;
            value = qint32(raw);
            return true;
        }
        if (tag >= kTagInteger2 && tag < kReferenceBase)
            return false;
        value = qint8(tag);
        return true;
    }
    bool integer(qint64& value)
    {
        quint8 tag = 0;
        return byte(tag) && integerAfter(tag, value);
    }
    // A reference number after its first byte.
    bool reference(quint8 tag, qint64& number)
    {
        if (!integerAfter(tag, number))
            return false;
        number -= qint8(kReferenceBase);
        return number >= 0;
    }

    // A shared text, new or by reference.
    std::optional<QByteArray> text()
    {
        quint8 tag = 0;
        if (!byte(tag))
            return std::nullopt;
        if (tag == kTagNew) {
            qint64 length = 0;
            QByteArray value;
            if (!integer(length) || !raw(length, value))
                return std::nullopt;
            m_texts << value;
            return value;
        }
        qint64 number = 0;
        if (!reference(tag, number) || number >= m_texts.size())
            return std::nullopt;
        return m_texts.at(number);
    }

    // A class chain ending in nil or a known class; the most derived class's name.
    std::optional<QByteArray> classChain()
    {
        std::optional<QByteArray> first;
        for (int depth = 0; depth < 8; ++depth) {
            quint8 tag = 0;
            if (!byte(tag))
                return std::nullopt;
            if (tag == kTagNil)
                return first;
            if (tag == kTagNew) {
                const std::optional<QByteArray> name = text();
                qint64 version = 0;
                if (!name || !integer(version))
                    return std::nullopt;
                m_objects << Object{*name, std::nullopt};
                if (!first)
                    first = name;
                continue;
            }
            qint64 number = 0;
            if (!reference(tag, number) || number >= m_objects.size() || m_objects.at(number).className.isEmpty())
                return std::nullopt;
            return first ? first : m_objects.at(number).className;
        }
        return std::nullopt;
    }

    // An NSNumber, new or by reference to one read before.
    std::optional<double> numberObject()
    {
        quint8 tag = 0;
        if (!byte(tag))
            return std::nullopt;
        if (tag != kTagNew) {
            qint64 number = 0;
            if (!reference(tag, number) || number >= m_objects.size())
                return std::nullopt;
            return m_objects.at(number).number;
        }
        const qsizetype slot = m_objects.size();
        m_objects << Object{};
        const std::optional<QByteArray> className = classChain();
        if (!className || *className != "NSNumber")
            return std::nullopt;
        // The value's type as a C string, then the value in that type.
        const std::optional<QByteArray> cString = text();
        if (!cString || *cString != "*")
            return std::nullopt;
        const std::optional<QByteArray> objCType = text();
        if (!objCType || !expectType(*objCType))
            return std::nullopt;
        const std::optional<double> value = numberOfType(*objCType);
        if (!value || !byte(tag) || tag != kTagEndOfObject)
            return std::nullopt;
        m_objects[slot].number = value;
        return value;
    }

    std::optional<double> numberOfType(const QByteArray& type)
    {
        quint8 tag = 0;
        if (!byte(tag))
            return std::nullopt;
        const bool isFloat = type == "f";
        if ((isFloat || type == "d") && tag == kTagFloat) {
            quint64 raw = 0;
            if (!littleEndian(isFloat ? 4 : 8, raw))
                return std::nullopt;
            if (isFloat) {
                const auto bits = quint32(raw);
                float value = 0;
                std::memcpy(&value, &bits, 4);
                return double(value);
            }
            double value = 0;
            std::memcpy(&value, &raw, 8);
            return value;
        }
        if (!isFloat && type != "d" && !isIntegerType(type))
            return std::nullopt;
        qint64 value = 0;
        if (!integerAfter(tag, value))
            return std::nullopt;
        return double(value);
    }

    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    QByteArray m_scratch;
    QList<QByteArray> m_texts;
    QList<Object> m_objects;
};

}  // namespace

QByteArray typedStreamOfComponents(float red, float green, float blue)
{
    Writer out;
    out.bytes.append(kStreamVersion);
    out.integer(int(kSignature.size()));
    out.bytes.append(kSignature);
    out.integer(kSystemVersion);
    out.text("@");
    out.newObject();
    out.classChain({"NSArray", "NSObject"});
    out.text("i");
    out.integer(3);
    for (float component : {red, green, blue}) {
        out.text("@");
        out.newObject();
        out.classChain({"NSNumber", "NSValue", "NSObject"});
        out.text("*");
        out.text("f");
        out.text("f");
        out.floatValue(component);
        out.endObject();
    }
    out.endObject();
    return out.bytes;
}

std::optional<QColor> colorFromTypedStream(const QByteArray& bytes)
{
    Reader in(bytes);
    if (!in.header())
        return std::nullopt;
    const std::optional<QList<double>> numbers = in.numberArray();
    if (!numbers || numbers->size() != 3)
        return std::nullopt;
    for (double component : *numbers)
        if (!std::isfinite(component) || component < 0.0 || component > 1.0)
            return std::nullopt;
    return QColor::fromRgbF(float(numbers->at(0)), float(numbers->at(1)), float(numbers->at(2)), 1.0f);
}

}  // namespace korv::presets
