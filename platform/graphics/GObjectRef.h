#pragma once

#include <glib-object.h>

namespace korv::platform {

// Owns one reference to a GObject (a VipsImage, VipsRegion, VipsSource, PangoLayout, GFile, ...)
// and drops it when it goes, so that every return path of a call chain releases what it made.
// A copy holds a reference of its own to the same object; moving hands the reference on. Null
// is allowed everywhere. Cairo objects are no GObjects: see CairoRef.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over the reference the caller holds (as a libvips or GLib constructor gives it).
    explicit GObjectRef(T* object) : m_object(object) {}
    ~GObjectRef() { reset(); }
    GObjectRef(const GObjectRef& other) : m_object(other.m_object ? reference(other.m_object) : nullptr) {}
    GObjectRef& operator=(const GObjectRef& other)
    {
        if (this != &other)
            reset(other.m_object ? reference(other.m_object) : nullptr);
        return *this;
    }
    GObjectRef(GObjectRef&& other) noexcept : m_object(other.release()) {}
    GObjectRef& operator=(GObjectRef&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Releases the object held and takes over the given one.
    void reset(T* object = nullptr)
    {
        T* old = m_object;
        m_object = object;
        if (old)
            g_object_unref(old);
    }
    // Hands the reference over to the caller.
    T* release()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }
    // The address for an output argument (libvips' `out`); whatever was held is released first.
    T** out()
    {
        reset();
        return &m_object;
    }

private:
    static T* reference(T* object) { return static_cast<T*>(g_object_ref(object)); }

    T* m_object = nullptr;
};

}  // namespace korv::platform
