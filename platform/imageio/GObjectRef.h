#pragma once

#include <glib-object.h>

namespace korv::platform {

// Owns one reference to a GObject (a VipsImage, VipsSource, ...) and drops it when it goes,
// so that every return path of a libvips call chain releases what it made.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    explicit GObjectRef(T* object) : m_object(object) {}
    ~GObjectRef() { reset(); }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Releases the object held and takes over the given one.
    void reset(T* object = nullptr)
    {
        if (m_object)
            g_object_unref(m_object);
        m_object = object;
    }
    // Hands the reference over to the caller.
    T* release()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }
    // The address for a libvips output argument; whatever was held is released first.
    T** out()
    {
        reset();
        return &m_object;
    }

private:
    T* m_object = nullptr;
};

}  // namespace korv::platform
