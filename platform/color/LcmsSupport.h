/*
 * Gives LittleCMS profiles, transforms and tone curves the std::unique_ptr types, each with a
 * deleter that calls the matching LittleCMS release function. Each object is then freed once, when
 * its owner goes.
 */
#pragma once

#include <lcms2.h>

#include <memory>
#include <type_traits>

namespace korv::platform {

// Owning handles of LittleCMS objects.
struct LcmsProfileClose {
    // cmsHPROFILE is a void pointer, so the deleter takes void*. unique_ptr never calls a deleter
    // on a null handle, so an empty handle costs nothing.
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct LcmsTransformDelete {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
struct LcmsToneCurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

using LcmsProfile = std::unique_ptr<std::remove_pointer_t<cmsHPROFILE>, LcmsProfileClose>;
using LcmsTransform = std::unique_ptr<std::remove_pointer_t<cmsHTRANSFORM>, LcmsTransformDelete>;
using LcmsToneCurve = std::unique_ptr<cmsToneCurve, LcmsToneCurveFree>;

}  // namespace korv::platform
