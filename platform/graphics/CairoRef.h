#pragma once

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

// Owns one reference to a Cairo object (a context, surface, pattern, font options or path) and
// releases it when it goes, so that every return path releases what it made. A copy holds a
// reference of its own to the same object; moving hands the reference on. Null is allowed
// everywhere. Pango objects are GObjects: see GObjectRef.
template <typename T>
class CairoRef {
public:
    CairoRef() = default;
    // Takes over the reference the caller holds (as a Cairo constructor gives it).
    explicit CairoRef(T* object) : m_object(object) {}
    ~CairoRef() { reset(); }
    CairoRef(const CairoRef& other) : m_object(other.m_object ? CairoType<T>::reference(other.m_object) : nullptr) {}
    CairoRef& operator=(const CairoRef& other)
    {
        if (this != &other)
            reset(other.m_object ? CairoType<T>::reference(other.m_object) : nullptr);
        return *this;
    }
    CairoRef(CairoRef&& other) noexcept : m_object(other.release()) {}
    CairoRef& operator=(CairoRef&& other) noexcept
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
            CairoType<T>::destroy(old);
    }
    // Hands the reference over to the caller.
    T* release()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    T* m_object = nullptr;
};

}  // namespace korv::platform
