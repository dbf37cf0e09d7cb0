// The keyed form of a preset colour: a binary property list as NSKeyedArchiver writes it, whose
// $top entry MY_ARRAY leads, by UID, to an NSArray of three reals in $objects.
#include "presets/PresetColor.h"

#include "presets/BinaryPlistShape.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korv::presets {
namespace {

const QByteArray kBinaryMagic("bplist00");
constexpr const char* kArrayKey = "MY_ARRAY";
constexpr quint64 kArchiverVersion = 100000;
// A colour's archive holds some thirty objects, four levels deep below its leaves; libplist
// parses recursively, so nothing much beyond that reaches it.
constexpr PlistBounds kColorArchiveBounds{64, 8, 256};

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// The $objects entry a UID node points to; null when the node is no UID or points outside.
plist_t follow(plist_t objects, plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_UID)
        return nullptr;
    uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    if (uid >= plist_array_get_size(objects))
        return nullptr;
    return plist_array_get_item(objects, uint32_t(uid));
}

// Read by pointer and length: libplist keeps a U+0000 of a UTF-16 string, and its copying
// accessor aborts the program on such a string. No name of an archive holds one.
std::optional<QByteArray> stringValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text || std::memchr(text, '\0', size_t(length)))
        return std::nullopt;
    return QByteArray(text, qsizetype(length));
}

std::optional<double> numberValue(plist_t node)
{
    if (!node)
        return std::nullopt;
    if (plist_get_node_type(node) == PLIST_REAL) {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    if (plist_get_node_type(node) == PLIST_UINT) {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return double(value);
    }
    return std::nullopt;
}

bool isArrayClass(plist_t objects, plist_t array)
{
    plist_t classInfo = follow(objects, plist_dict_get_item(array, "$class"));
    if (!classInfo || plist_get_node_type(classInfo) != PLIST_DICT)
        return false;
    const std::optional<QByteArray> name = stringValue(plist_dict_get_item(classInfo, "$classname"));
    return name && (*name == "NSArray" || *name == "NSMutableArray");
}

}  // namespace

QByteArray keyedArchiveOfComponents(float red, float green, float blue)
{
    Plist root(plist_new_dict());
    plist_dict_set_item(root.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root.get(), "$version", plist_new_uint(kArchiverVersion));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, kArrayKey, plist_new_uid(1));
    plist_dict_set_item(root.get(), "$top", top);

    // $objects: "$null", the array, its three numbers, the array's class.
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t array = plist_new_dict();
    plist_t members = plist_new_array();
    for (uint64_t uid = 2; uid <= 4; ++uid)
        plist_array_append_item(members, plist_new_uid(uid));
    plist_dict_set_item(array, "NS.objects", members);
    plist_dict_set_item(array, "$class", plist_new_uid(5));
    plist_array_append_item(objects, array);
    for (float component : {red, green, blue})
        plist_array_append_item(objects, plist_new_real(double(component)));
    plist_t classInfo = plist_new_dict();
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string("NSArray"));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(classInfo, "$classes", classes);
    plist_dict_set_item(classInfo, "$classname", plist_new_string("NSArray"));
    plist_array_append_item(objects, classInfo);
    plist_dict_set_item(root.get(), "$objects", objects);

    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &data, &length);
    if (!data)
        return {};
    QByteArray bytes(data, qsizetype(length));
    std::free(data);
    return bytes;
}

std::optional<QColor> colorFromKeyedArchive(const QByteArray& bytes)
{
    if (bytes.size() > kLongestColorArchive || !bytes.startsWith(kBinaryMagic)
        || !hasPlistShapeWithin(bytes, kColorArchiveBounds))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &parsed);
    const Plist root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    if (stringValue(plist_dict_get_item(root.get(), "$archiver")) != QByteArray("NSKeyedArchiver"))
        return std::nullopt;
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    plist_t top = plist_dict_get_item(root.get(), "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top || plist_get_node_type(top) != PLIST_DICT)
        return std::nullopt;
    plist_t array = follow(objects, plist_dict_get_item(top, kArrayKey));
    if (!array || plist_get_node_type(array) != PLIST_DICT || !isArrayClass(objects, array))
        return std::nullopt;
    plist_t members = plist_dict_get_item(array, "NS.objects");
    if (!members || plist_get_node_type(members) != PLIST_ARRAY || plist_array_get_size(members) != 3)
        return std::nullopt;
    float components[3] = {};
    for (uint32_t index = 0; index < 3; ++index) {
        const std::optional<double> value = numberValue(follow(objects, plist_array_get_item(members, index)));
        if (!value || !std::isfinite(*value) || *value < 0.0 || *value > 1.0)
            return std::nullopt;
        components[index] = float(*value);
    }
    return QColor::fromRgbF(components[0], components[1], components[2], 1.0f);
}

}  // namespace korv::presets
