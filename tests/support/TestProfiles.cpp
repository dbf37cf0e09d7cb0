/*
 * Builds ICC profiles in memory with LittleCMS. Each maker sets up a profile handle and hands it
 * to saved, which writes the description, serialises the profile and closes it. The CMYK profile
 * fills its lookup tables by sampling two callbacks. These go between Lab and sRGB through
 * transforms passed as Cargo, and between sRGB and CMYK by plain ink arithmetic.
 */
#include "support/TestProfiles.h"

#include <QFileInfo>

#include <lcms2.h>

#include <algorithm>

namespace korv::test {
namespace {

// Takes ownership of the profile: it is closed here, so callers must not use it afterwards. The
// first save call only measures the size, and the second fills a buffer of that size.
QByteArray saved(cmsHPROFILE profile, const char* description)
{
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray data(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, data.data(), &size);
    cmsCloseProfile(profile);
    // The same profile made twice must be the same bytes: no creation time in the header.
    data.replace(24, 12, QByteArray(12, '\0'));
    return data;
}

// Carries a transform into the sampling callbacks through their void pointer.
struct Cargo {
    cmsHTRANSFORM transform;
};

// Lab (the 16-bit encoding of version 2 profiles) to C M Y K.
int labToCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    cmsUInt8Number rgb[3];
    cmsDoTransform(static_cast<Cargo*>(cargo)->transform, in, rgb, 1);
    const double c = 1 - rgb[0] / 255.0, m = 1 - rgb[1] / 255.0, y = 1 - rgb[2] / 255.0;
    const double k = std::min({c, m, y});
    const double rest = 1 - k;
    // For example, sRGB (255, 0, 0) gives c 0, m 1, y 1 and k 0, so C 0, M 65535, Y 65535, K 0.
    // Black gives k 1 and rest 0, where the guard sets the three inks to 0 instead of dividing by
    // zero.
    const auto ink = [&](double v) { return cmsUInt16Number(rest <= 0 ? 0 : (v - k) / rest * 65535.0 + 0.5); };
    out[0] = ink(c);
    out[1] = ink(m);
    out[2] = ink(y);
    out[3] = cmsUInt16Number(k * 65535.0 + 0.5);
    return 1;
}

// C M Y K to Lab.
int cmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const double k = in[3] / 65535.0;
    cmsUInt8Number rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = cmsUInt8Number((1 - in[i] / 65535.0) * (1 - k) * 255.0 + 0.5);
    cmsDoTransform(static_cast<Cargo*>(cargo)->transform, rgb, out, 1);
    return 1;
}

}  // namespace

QByteArray naiveCmykProfile(const char* description)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    Cargo toRgb{cmsCreateTransform(lab, TYPE_LabV2_16, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0)};
    Cargo toLab{cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_LabV2_16, INTENT_RELATIVE_COLORIMETRIC, 0)};

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());

    cmsPipeline* forward = cmsPipelineAlloc(nullptr, 4, 3);
    // A grid of 9 points on each of the 4 ink axes gives 6561 nodes, each filled by cmykToLab.
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(clut, cmykToLab, &toLab, 0);
    cmsPipelineInsertStage(forward, cmsAT_END, clut);
    cmsWriteTag(profile, cmsSigAToB0Tag, forward);
    cmsPipelineFree(forward);

    cmsPipeline* backward = cmsPipelineAlloc(nullptr, 3, 4);
    // Backwards, the grid has 17 points on each of the 3 Lab axes, 4913 nodes, and the same table
    // serves all three intents.
    cmsStage* clutBack = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, nullptr);
    cmsStageSampleCLut16bit(clutBack, labToCmyk, &toRgb, 0);
    cmsPipelineInsertStage(backward, cmsAT_END, clutBack);
    for (cmsTagSignature tag : {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag})
        cmsWriteTag(profile, tag, backward);
    cmsPipelineFree(backward);

    // The transforms are needed only while sampling, so they are deleted once both tables are
    // filled.
    cmsDeleteTransform(toRgb.transform);
    cmsDeleteTransform(toLab.transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return saved(profile, description);
}

QByteArray labProfile(const char* description)
{
    cmsHPROFILE profile = cmsCreateLab4Profile(nullptr);
    cmsSetDeviceClass(profile, cmsSigColorSpaceClass);
    // Lab to Lab both ways: identity curves.
    cmsPipeline* identity = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(identity, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigBToA0Tag, identity);
    cmsPipelineFree(identity);
    return saved(profile, description);
}

QByteArray renamedSrgbProfile(const char* description)
{
    return saved(cmsCreate_sRGBProfile(), description);
}

QByteArray namedColorProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(profile, cmsSigNamedColorClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, 1, 3, "", "");
    cmsUInt16Number pcs[3] = {65535, 32768, 32768};
    cmsUInt16Number colorant[3] = {65535, 65535, 65535};
    cmsAppendNamedColor(list, "white", pcs, colorant);
    cmsWriteTag(profile, cmsSigNamedColor2Tag, list);
    cmsFreeNamedColorList(list);
    return saved(profile, "Named colours");
}

QString swappedRedAndGreenPath()
{
    const QString path = QStringLiteral("/usr/share/color/icc/colord/SwappedRedAndGreen.icc");
    // Empty when the file is not installed, so a test can skip.
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace korv::test
