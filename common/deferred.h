#pragma once
#include <functional>
#include <memory>
#include <utility>

namespace vtl {

/// An object a window needs only for a later action, made by its factory on first use or
/// when make() is called (once the window's first frame is painted), whichever comes first.
template<class T>
class Deferred
{
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    void setFactory(Factory factory) { m_factory = std::move(factory); }
    /// Makes the object unless it is there already.
    void make()
    {
        if (!m_object && m_factory)
            m_object = m_factory();
    }
    T *get()
    {
        make();
        return m_object.get();
    }
    T *operator->() { return get(); }
    T &operator*() { return *get(); }
    explicit operator bool() { return get() != nullptr; }

private:
    Factory m_factory;
    std::unique_ptr<T> m_object;
};

} // namespace vtl
