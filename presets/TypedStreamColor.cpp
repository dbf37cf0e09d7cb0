// The typed-stream form of a preset colour: a non-keyed archive of an NSArray of three NSNumber.
//
// A typed stream is a header (version 4, "streamtyped", system version) and groups, each a type
// text followed by its values. Two tables number what is written once and referred to later:
// shared strings (type texts, class names) and objects (instances, classes, and C strings, each
// C string being an object around a shared string). Small integers are one signed byte; larger
// ones carry a tag, and so does a float that is not a whole number.
//
// Earlier builds wrote the NSNumber's C string as a bare shared string and numbered no object
// for it; the reader tells that layout by the first C string and reads it too.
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
// The first reference number, as a signed byte (0x92).
constexpr int kFirstReference = -110;
constexpr int kLastTag = -111;

// ---- Writing ---------------------------------------------------------------------------------

class Writer {
public:
    QByteArray bytes;

    void integer(qint64 value)
    {
        if (value > kLastTag && value < 128) {
            bytes.append(char(value));
        } else if (value >= -32768 && value < 32768) {
            bytes.append(char(kTagInteger2));
            littleEndian(quint64(value), 2);
        } else {
            bytes.append(char(kTagInteger4));
            littleEndian(quint64(value), 4);
        }
    }
    void sharedString(const QByteArray& value)
    {
        const qsizetype known = m_strings.indexOf(value);
        if (known >= 0)
            return reference(known);
        m_strings << value;
        bytes.append(char(kTagNew));
        integer(value.size());
        bytes.append(value);
    }
    // A class chain, most derived first, each class version 0; a class written before ends the
    // chain as a reference, the root class's superclass as nil.
    void classChain(const QList<QByteArray>& chain)
    {
        for (const QByteArray& name : chain) {
            const QByteArray key = "class " + name;
            if (m_objects.contains(key))
                return reference(m_objects.indexOf(key));
            bytes.append(char(kTagNew));
            sharedString(name);
            integer(0);
            m_objects << key;
        }
        bytes.append(char(kTagNil));
    }
    void beginObject()
    {
        bytes.append(char(kTagNew));
        m_objects << QByteArray();
    }
    void endObject() { bytes.append(char(kTagEndOfObject)); }
    // The same C string again is a reference to its object.
    void cString(const QByteArray& value)
    {
        const QByteArray key = "C string " + value;
        if (m_objects.contains(key))
            return reference(m_objects.indexOf(key));
        bytes.append(char(kTagNew));
        m_objects << key;
        sharedString(value);
    }
    void floatValue(float value)
    {
        if (value == std::trunc(value) && std::abs(value) < 32768.0f)
            return integer(qint64(value));
        bytes.append(char(kTagFloat));
        quint32 bits = 0;
        std::memcpy(&bits, &value, 4);
        littleEndian(bits, 4);
    }

private:
    void reference(qsizetype number) { integer(kFirstReference + number); }
    void littleEndian(quint64 value, int size)
    {
        for (int index = 0; index < size; ++index)
            bytes.append(char((value >> (8 * index)) & 0xff));
    }

    QList<QByteArray> m_strings;
    // What each object number stands for: a class, a C string, or an instance (empty).
    QList<QByteArray> m_objects;
};

// ---- Reading ---------------------------------------------------------------------------------

// What an object number stands for once read.
struct Object {
    enum class Kind { Instance, Class, CString } kind = Kind::Instance;
    QByteArray name;  // the class's name or the C string
    std::optional<double> number;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    { }

    bool header()
    {
        quint8 version = 0;
        qint64 length = 0;
        QByteArray signature;
        qint64 system = 0;
        return byte(version) && version == kStreamVersion && integer(length) && length == kSignature.size()
               && raw(length, signature) && signature == kSignature && integer(system);
    }

    // The root array of numbers, and nothing after it.
    std::optional<QList<double>> numberArray()
    {
        quint8 tag = 0;
        if (!expectType("@") || !byte(tag) || tag != kTagNew)
            return std::nullopt;
        m_objects << Object{};
        const std::optional<QByteArray> className = classChain();
        if (!className || (*className != "NSArray" && *className != "NSMutableArray"))
            return std::nullopt;
        const std::optional<QByteArray> countType = sharedString();
        qint64 count = 0;
        if (!countType || !isIntegerType(*countType) || !integer(count) || count != 3)
            return std::nullopt;
        QList<double> numbers;
        for (qint64 index = 0; index < count; ++index) {
            const std::optional<double> value = expectType("@") ? numberObject() : std::nullopt;
            if (!value)
                return std::nullopt;
            numbers << *value;
        }
        if (!byte(tag) || tag != kTagEndOfObject || m_at != m_bytes.size())
            return std::nullopt;
        return numbers;
    }

private:
    enum class Layout { Unknown, Objects, BareStrings };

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
    std::optional<quint8> peek() const
    {
        return m_at < m_bytes.size() ? std::optional<quint8>(quint8(m_bytes.at(m_at))) : std::nullopt;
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
    bool integerAfter(quint8 head, qint64& value)
    {
        quint64 bits = 0;
        if (head == kTagInteger2 && littleEndian(2, bits)) {
            value = qint16(bits);
            return true;
        }
        if (head == kTagInteger4 && littleEndian(4, bits)) {
            value = qint32(bits);
            return true;
        }
        value = qint8(head);
        return value > kLastTag;
    }
    bool integer(qint64& value)
    {
        quint8 head = 0;
        return byte(head) && integerAfter(head, value);
    }
    // A reference's table index after its head byte.
    bool reference(quint8 head, qint64& index)
    {
        if (!integerAfter(head, index))
            return false;
        index -= kFirstReference;
        return index >= 0;
    }

    // A shared string, new or by reference; never nil.
    std::optional<QByteArray> sharedString()
    {
        quint8 head = 0;
        if (!byte(head))
            return std::nullopt;
        if (head == kTagNew) {
            qint64 length = 0;
            QByteArray value;
            if (!integer(length) || !raw(length, value))
                return std::nullopt;
            m_strings << value;
            return value;
        }
        qint64 index = 0;
        if (!reference(head, index) || index >= m_strings.size())
            return std::nullopt;
        return m_strings.at(index);
    }
    bool expectType(const QByteArray& type)
    {
        const std::optional<QByteArray> read = sharedString();
        return read && *read == type;
    }

    // A class chain ending in nil or a class read before; the most derived class's name.
    std::optional<QByteArray> classChain()
    {
        std::optional<QByteArray> first;
        for (int depth = 0; depth < 8; ++depth) {
            quint8 head = 0;
            if (!byte(head))
                return std::nullopt;
            if (head == kTagNil)
                return first;
            if (head == kTagNew) {
                const std::optional<QByteArray> name = sharedString();
                qint64 version = 0;
                if (!name || !integer(version))
                    return std::nullopt;
                m_objects << Object{Object::Kind::Class, *name, std::nullopt};
                if (!first)
                    first = name;
                continue;
            }
            qint64 index = 0;
            if (!reference(head, index) || index >= m_objects.size() || m_objects.at(index).kind != Object::Kind::Class)
                return std::nullopt;
            return first ? first : m_objects.at(index).name;
        }
        return std::nullopt;
    }

    // The value of a "*" group: an object around a shared string, a reference to such an object,
    // or, as earlier builds wrote it, a bare shared string.
    std::optional<QByteArray> cString()
    {
        const std::optional<quint8> head = peek();
        if (!head)
            return std::nullopt;
        if (m_layout == Layout::Unknown) {
            // The first C string is new in both layouts. After its tag an object holds a shared
            // string's head (a tag or a reference, 0x81 and up); a bare string holds its length.
            if (*head != kTagNew || m_at + 1 >= m_bytes.size())
                return std::nullopt;
            m_layout = quint8(m_bytes.at(m_at + 1)) < 0x80 ? Layout::BareStrings : Layout::Objects;
        }
        if (m_layout == Layout::BareStrings)
            return sharedString();
        quint8 tag = 0;
        byte(tag);
        if (tag == kTagNew) {
            m_objects << Object{Object::Kind::CString, {}, std::nullopt};
            const qsizetype slot = m_objects.size() - 1;
            const std::optional<QByteArray> value = sharedString();
            if (value)
                m_objects[slot].name = *value;
            return value;
        }
        qint64 index = 0;
        if (!reference(tag, index) || index >= m_objects.size() || m_objects.at(index).kind != Object::Kind::CString)
            return std::nullopt;
        return m_objects.at(index).name;
    }

    // An NSNumber, new or by reference to one read before.
    std::optional<double> numberObject()
    {
        quint8 head = 0;
        if (!byte(head))
            return std::nullopt;
        if (head != kTagNew) {
            qint64 index = 0;
            if (!reference(head, index) || index >= m_objects.size())
                return std::nullopt;
            return m_objects.at(index).number;
        }
        const qsizetype slot = m_objects.size();
        m_objects << Object{};
        const std::optional<QByteArray> className = classChain();
        if (!className || *className != "NSNumber" || !expectType("*"))
            return std::nullopt;
        // The value's type as a C string, then the value in that type.
        const std::optional<QByteArray> objCType = cString();
        if (!objCType || !expectType(*objCType))
            return std::nullopt;
        const std::optional<double> value = numberOfType(*objCType);
        quint8 tag = 0;
        if (!value || !byte(tag) || tag != kTagEndOfObject)
            return std::nullopt;
        m_objects[slot].number = value;
        return value;
    }

    std::optional<double> numberOfType(const QByteArray& type)
    {
        const bool isFloat = type == "f";
        if (!isFloat && type != "d" && !isIntegerType(type))
            return std::nullopt;
        quint8 head = 0;
        if (!byte(head))
            return std::nullopt;
        if ((isFloat || type == "d") && head == kTagFloat) {
            quint64 bits = 0;
            if (!littleEndian(isFloat ? 4 : 8, bits))
                return std::nullopt;
            if (isFloat) {
                const auto narrow = quint32(bits);
                float value = 0;
                std::memcpy(&value, &narrow, 4);
                return double(value);
            }
            double value = 0;
            std::memcpy(&value, &bits, 8);
            return value;
        }
        qint64 value = 0;
        if (!integerAfter(head, value))
            return std::nullopt;
        return double(value);
    }

    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    Layout m_layout = Layout::Unknown;
    QList<QByteArray> m_strings;
    QList<Object> m_objects;
};

}  // namespace

QByteArray typedStreamOfComponents(float red, float green, float blue)
{
    Writer out;
    out.bytes.append(kStreamVersion);
    out.integer(kSignature.size());
    out.bytes.append(kSignature);
    out.integer(kSystemVersion);
    out.sharedString("@");
    out.beginObject();
    out.classChain({"NSArray", "NSObject"});
    out.sharedString("i");
    out.integer(3);
    for (float component : {red, green, blue}) {
        out.sharedString("@");
        out.beginObject();
        out.classChain({"NSNumber", "NSValue", "NSObject"});
        out.sharedString("*");
        out.cString("f");
        out.sharedString("f");
        out.floatValue(component);
        out.endObject();
    }
    out.endObject();
    return out.bytes;
}

std::optional<QColor> colorFromTypedStream(const QByteArray& bytes)
{
    if (bytes.size() > kLongestColorArchive)
        return std::nullopt;
    Reader in(bytes);
    if (!in.header())
        return std::nullopt;
    const std::optional<QList<double>> numbers = in.numberArray();
    if (!numbers)
        return std::nullopt;
    for (double component : *numbers)
        if (!std::isfinite(component) || component < 0.0 || component > 1.0)
            return std::nullopt;
    return QColor::fromRgbF(float(numbers->at(0)), float(numbers->at(1)), float(numbers->at(2)), 1.0f);
}

}  // namespace korv::presets
