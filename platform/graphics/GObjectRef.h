#pragma once

#include <glib-object.h>

namespace korv::platform {

// Owns one reference to a GObject (a VipsImage, VipsRegion, VipsSource, PangoLayout, GFile, ...)
// and drops it when it goes, so that every return path of a call chain releases what it made.
// Moving hands the reference on; null is allowed everywhere.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over the reference the caller holds (as a libvips or GLib constructor gives it).
    explicit GObjectRef(T* object) : m_object(object) {}
    ~GObjectRef() { reset(); }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    GObjectRef(GObjectRef&& other) noexcept : m_object(other.release()) {}
    GObjectRef& operator=(GObjectRef&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    // A reference of its own to an object that someone else holds too.
    static GObjectRef shared(T* object)
    {
        if (object)
            g_object_ref(object);
        return GObjectRef(object);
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
    T* m_object = nullptr;
};

}  // namespace korv::platform
