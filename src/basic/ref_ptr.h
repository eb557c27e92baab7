#pragma once
// Intrusive reference counting. Documents are shared between the GUI thread and the
// engine threads, so the count changes atomically; the release that reaches zero
// deletes the object on the releasing thread.

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

class ref_base {
public:
    ref_base() = default;
    ref_base(const ref_base &) : _refCount(0) {}
    ref_base &operator=(const ref_base &) { return *this; }
    virtual ~ref_base() = default;

    void addRef() const { _refCount.fetch_add(1, std::memory_order_relaxed); }
    // Returns true when this release dropped the last reference.
    bool release() const { return _refCount.fetch_sub(1, std::memory_order_acq_rel) <= 1; }
    int32_t refCount() const { return _refCount.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int32_t> _refCount{0};
};

// The second argument exists for the one form every use takes; it carries no meaning.
template <class T, int N = 1>
class ref_ptr {
public:
    ref_ptr() = default;
    ref_ptr(std::nullptr_t) {}
    ref_ptr(T *p) : _p(p) { acquire(); }
    ref_ptr(const ref_ptr &o) : _p(o._p) { acquire(); }
    ref_ptr(ref_ptr &&o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U, std::enable_if_t<std::is_convertible_v<U *, T *>, int> = 0>
    ref_ptr(const ref_ptr<U, N> &o) : _p(o.get()) { acquire(); }
    ~ref_ptr() { drop(_p); }

    ref_ptr &operator=(const ref_ptr &o) { return assign(o._p); }
    ref_ptr &operator=(T *p) { return assign(p); }
    ref_ptr &operator=(std::nullptr_t) { return assign(nullptr); }
    ref_ptr &operator=(ref_ptr &&o) noexcept
    {
        if (this != &o) {
            T *old = _p;
            _p = std::exchange(o._p, nullptr);
            drop(old);
        }
        return *this;
    }
    template <class U, std::enable_if_t<std::is_convertible_v<U *, T *>, int> = 0>
    ref_ptr &operator=(const ref_ptr<U, N> &o) { return assign(o.get()); }

    T *get() const { return _p; }
    T *operator->() const { return _p; }
    T &operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool isNull() const { return _p == nullptr; }

    void release()
    {
        T *old = std::exchange(_p, nullptr);
        drop(old);
    }

    friend bool operator==(const ref_ptr &a, const ref_ptr &b) { return a._p == b._p; }
    friend bool operator==(const ref_ptr &a, const T *b) { return a._p == b; }
    friend bool operator==(const ref_ptr &a, std::nullptr_t) { return a._p == nullptr; }

private:
    ref_ptr &assign(T *p)
    {
        if (p == _p)
            return *this;
        if (p)
            p->addRef();
        T *old = _p;
        _p = p;
        drop(old);
        return *this;
    }
    void acquire() const
    {
        if (_p)
            _p->addRef();
    }
    static void drop(T *p)
    {
        if (p && p->release())
            delete p;
    }

    T *_p = nullptr;
};

// Down-cast through the dynamic type; null (and no reference taken) on a mismatch.
template <class X, class T, int N>
ref_ptr<X, N> ref_ptr_cast(const ref_ptr<T, N> &src)
{
    return ref_ptr<X, N>(dynamic_cast<X *>(src.get()));
}
