#pragma once

#include "platform/graphics/CountedRef.h"

#include <glib-object.h>

namespace korv::platform {

template <typename T>
struct GObjectKind {
    static T* reference(T* object) { return static_cast<T*>(g_object_ref(object)); }
    static void destroy(T* object) { g_object_unref(object); }
};

// One reference to a GObject (a VipsImage, VipsRegion, VipsSource, PangoLayout, GFile, ...).
// Cairo objects are no GObjects: see CairoRef.
template <typename T>
using GObjectRef = CountedRef<T, GObjectKind<T>>;

}  // namespace korv::platform
