#pragma once

#include "platform/graphics/CountedRef.h"

#include <cairo.h>

namespace korv::platform {

// How each kind of Cairo object is referenced and released. Font options and paths are no
// shared objects: a holder of one owns it alone and cannot be copied.
template <typename T>
struct CairoType;
template <>
struct CairoType<cairo_t> {
    static cairo_t* reference(cairo_t* object) { return cairo_reference(object); }
    static void destroy(cairo_t* object) { cairo_destroy(object); }
};
template <>
struct CairoType<cairo_surface_t> {
    static cairo_surface_t* reference(cairo_surface_t* object) { return cairo_surface_reference(object); }
    static void destroy(cairo_surface_t* object) { cairo_surface_destroy(object); }
};
template <>
struct CairoType<cairo_pattern_t> {
    static cairo_pattern_t* reference(cairo_pattern_t* object) { return cairo_pattern_reference(object); }
    static void destroy(cairo_pattern_t* object) { cairo_pattern_destroy(object); }
};
template <>
struct CairoType<cairo_font_options_t> {
    static void destroy(cairo_font_options_t* object) { cairo_font_options_destroy(object); }
};
template <>
struct CairoType<cairo_path_t> {
    static void destroy(cairo_path_t* object) { cairo_path_destroy(object); }
};

// One reference to a Cairo object (a context, surface, pattern, font options or path). Pango
// objects are GObjects: see GObjectRef.
template <typename T>
using CairoRef = CountedRef<T, CairoType<T>>;

}  // namespace korv::platform
