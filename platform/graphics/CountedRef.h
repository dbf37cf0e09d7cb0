#pragma once

namespace korv::platform {

// Owns one reference to a reference-counted C object and releases it when it goes, so that every
// return path of a call chain releases what it made. Kind says how the object is referenced and
// released (`reference`, `release`). A copy holds a reference of its own to the same object
// (only for kinds that can be referenced); moving hands the reference on. Null is allowed
// everywhere. GObjectRef and CairoRef are the kinds the program uses.
template <typename T, typename Kind>
class CountedRef {
public:
    CountedRef() = default;
    // Takes over the reference the caller holds (as the library's constructor gives it).
    explicit CountedRef(T* object) : m_object(object) {}
    ~CountedRef() { reset(); }
    CountedRef(const CountedRef& other) : m_object(other.m_object ? Kind::reference(other.m_object) : nullptr) {}
    CountedRef& operator=(const CountedRef& other)
    {
        if (this != &other)
            reset(other.m_object ? Kind::reference(other.m_object) : nullptr);
        return *this;
    }
    CountedRef(CountedRef&& other) noexcept : m_object(other.release()) {}
    CountedRef& operator=(CountedRef&& other) noexcept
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
            Kind::destroy(old);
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
