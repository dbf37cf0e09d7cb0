/*
 * Loads, checks and describes ICC colour profiles with LittleCMS. fromFile reads at most a
 * size-capped file and passes the bytes to fromData. fromData rejects short data, unparseable
 * profiles, link, abstract and named-colour classes, colour spaces other than grey, RGB, CMYK or
 * Lab, and profiles sRGB cannot be transformed into. Only then does it fill in the data, identity,
 * path and name. sRGB and genericGray build their profiles in memory once and send them through
 * the same fromData checks.
 */
#include "platform/color/IccProfile.h"

#include "platform/color/LcmsSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace korv::platform {
namespace {

// Header fields up to offset 100 are read, so anything shorter than the 128-byte header is
// refused.
constexpr qsizetype kHeaderSize = 128;
// Larger files are not colour-space profiles anyone hands a photo program.
constexpr qint64 kLargestProfile = 64 * 1024 * 1024;

QString descriptionOf(cmsHPROFILE profile)
{
    // A call with no buffer asks for the size in bytes; less than one wchar_t means there is no
    // description.
    const cmsUInt32Number bytes = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (bytes < sizeof(wchar_t))
        return {};
    // The extra zeroed element keeps the text terminated even when LittleCMS fills the whole
    // buffer.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text.data(), bytes);
    return QString::fromWCharArray(text.data()).trimmed();
}

// For any other space it answers false and leaves model untouched.
bool modelOf(cmsColorSpaceSignature space, ColorModel& model)
{
    switch (space) {
    case cmsSigGrayData: model = ColorModel::Gray; return true;
    case cmsSigRgbData: model = ColorModel::RGB; return true;
    case cmsSigCmykData: model = ColorModel::CMYK; return true;
    case cmsSigLabData: model = ColorModel::Lab; return true;
    default: return false;
    }
}

// A profile made here, with its description, saved to bytes with its profile ID.
QByteArray builtIn(cmsHPROFILE profile, const char* description)
{
    if (!profile)
        return {};
    // Taking ownership here closes the profile on every return path below.
    const LcmsProfile owned(profile);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(owned.get(), cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsMD5computeID(owned.get());
    cmsUInt32Number size = 0;
    // Two passes: the first asks for the size, the second writes into a buffer of exactly that
    // size.
    if (!cmsSaveProfileToMem(owned.get(), nullptr, &size) || size == 0)
        return {};
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(owned.get(), data.data(), &size))
        return {};
    return data;
}

}  // namespace

QByteArray IccProfile::profileIdentity(const QByteArray& data)
{
    if (data.size() < kHeaderSize)
        return {};
    // Any non-zero byte in the 16-byte ID at offset 84 makes the stored ID the identity as it is.
    const QByteArray stored = data.mid(84, 16);
    if (stored.count('\0') != stored.size())
        return stored;
    QByteArray copy = data;
    // The 4-byte fields at 44 and 64 and the 16-byte ID at 84 are zeroed in a copy, so profiles
    // that differ only there hash alike.
    for (const auto& [from, length] : {std::pair{44, 4}, std::pair{64, 4}, std::pair{84, 16}})
        copy.replace(from, length, QByteArray(length, '\0'));
    return QCryptographicHash::hash(copy, QCryptographicHash::Md5);
}

IccProfile IccProfile::fromData(const QByteArray& data, const QString& path)
{
    if (data.size() < kHeaderSize)
        return {};
    const LcmsProfile profile(cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size())));
    if (!profile)
        return {};
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(profile.get());
    if (deviceClass == cmsSigLinkClass || deviceClass == cmsSigAbstractClass || deviceClass == cmsSigNamedColorClass)
        return {};
    IccProfile result;
    if (!modelOf(cmsGetColorSpace(profile.get()), result.m_model))
        return {};
    // Input-only profiles (cameras, scanners) cannot be converted into.
    const LcmsProfile sRGB(cmsCreate_sRGBProfile());
    // The output format follows the profile's model so the test transform matches its channels.
    const cmsUInt32Number format = result.m_model == ColorModel::Gray ? TYPE_GRAY_8
        : result.m_model == ColorModel::CMYK                           ? TYPE_CMYK_8
        : result.m_model == ColorModel::Lab                            ? TYPE_Lab_8
                                                                       : TYPE_RGB_8;
    // The transform is only a test of whether sRGB can be converted into the profile; it is
    // dropped on return.
    const LcmsTransform into(cmsCreateTransform(sRGB.get(), TYPE_RGB_8, profile.get(), format,
                                                INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    if (!into)
        return {};
    result.m_data = data;
    result.m_identity = profileIdentity(data);
    result.m_path = path;
    result.m_name = descriptionOf(profile.get());
    // Falls back to the file name without its last suffix, for example "Foo.v2" for
    // "/x/Foo.v2.icc".
    if (result.m_name.isEmpty())
        result.m_name = QFileInfo(path).completeBaseName();
    return result;
}

IccProfile IccProfile::fromFile(const QString& path)
{
    QFile file(path);
    // Oversized files are refused before any of their bytes are read.
    if (file.size() > kLargestProfile || !file.open(QIODevice::ReadOnly))
        return {};
    return fromData(file.readAll(), path);
}

IccProfile IccProfile::sRGB()
{
    // Built once on first use; should builtIn fail, fromData gets empty bytes and the null profile
    // is what stays cached.
    static const IccProfile profile = fromData(builtIn(cmsCreate_sRGBProfile(), "sRGB IEC61966-2.1"));
    return profile;
}

IccProfile IccProfile::genericGray()
{
    static const IccProfile profile = [] {
        const LcmsToneCurve gamma(cmsBuildGamma(nullptr, 2.2));
        return fromData(builtIn(cmsCreateGrayProfile(cmsD50_xyY(), gamma.get()), "Generic Gray Gamma 2.2 Profile"));
    }();
    return profile;
}

// Colour channels only; ConvertedImage adds one for alpha when it keeps it.
int IccProfile::channelCount() const
{
    switch (m_model) {
    case ColorModel::Gray: return 1;
    case ColorModel::CMYK: return 4;
    case ColorModel::RGB:
    case ColorModel::Lab: return 3;
    }
    // Reached only for a model value outside the enum's listed cases.
    return 3;
}

}  // namespace korv::platform
