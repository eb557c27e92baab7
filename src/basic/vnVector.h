/*
 * Wraps std::vector behind int counts and indexes, one template storing values and the other
 * unique_ptrs. Insertion clamps its index, while removal refuses a bad one with false or null.
 * Element access differs: the value vector does not check the index, the pointer vector answers
 * null outside its range. As with std::vector, growing or removing can invalidate iterators and
 * references.
 */
#pragma once
// The two generic vectors of the support library: vnMemVector holds values (most often
// ref_ptrs, one reference per element), vnPtrVector owns heap objects and deletes them.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class vnMemVector {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    vnMemVector() = default;
    // A negative int converts to a huge size_t and makes std::vector throw, whereas resize refuses
    // it.
    explicit vnMemVector(std::size_t n) : _v(n) {}
    // Declaring the destructor suppresses the implicit move operations, so std::move on a
    // vnMemVector copies its elements.
    virtual ~vnMemVector() = default;

    int count() const { return int(_v.size()); }
    int size() const { return int(_v.size()); }
    bool isEmpty() const { return _v.empty(); }
    // The caller must keep i within 0 to count() - 1, here and in operator[].
    const T &at(int i) const { return _v[std::size_t(i)]; }
    T &operator[](int i) { return _v[std::size_t(i)]; }
    const T &operator[](int i) const { return _v[std::size_t(i)]; }

    // Grows by one and moves the elements behind index up by assignment, so that
    // reference counts of ref_ptr elements stay exact.
    void insert(int index, const T &value)
    {
        if (index < 0)
            index = 0;
        if (index > count())
            index = count();
        // value may refer to an element of this same vector; std::vector handles that even when it
        // reallocates.
        _v.insert(_v.begin() + index, value);
    }
    void append(const T &value) { _v.push_back(value); }
    bool removeAt(int index)
    {
        if (index < 0 || index >= count())
            return false;
        _v.erase(_v.begin() + index);
        return true;
    }
    bool resize(int n)
    {
        if (n < 0)
            return false;
        _v.resize(std::size_t(n));
        return true;
    }
    void clear() { _v.clear(); }
    int find(const T &value) const
    {
        auto it = std::find(_v.begin(), _v.end(), value);
        return it == _v.end() ? -1 : int(it - _v.begin());
    }
    void reserve(int n) { _v.reserve(std::size_t(std::max(n, 0))); }

    iterator begin() { return _v.begin(); }
    iterator end() { return _v.end(); }
    const_iterator begin() const { return _v.begin(); }
    const_iterator end() const { return _v.end(); }
    std::vector<T> &stdVector() { return _v; }
    const std::vector<T> &stdVector() const { return _v; }

private:
    std::vector<T> _v;
};

// Not a template, so vectors of different element types can be deleted through one base pointer.
class vnBaseVector {
public:
    virtual ~vnBaseVector() = default;
};

// Owning vector of pointers: removing an element or destroying the vector deletes it.
template <class T>
class vnPtrVector : public vnBaseVector {
public:
    vnPtrVector() = default;
    // A copy would give each object two owners; a move hands the objects over and leaves the
    // source empty.
    vnPtrVector(const vnPtrVector &) = delete;
    vnPtrVector &operator=(const vnPtrVector &) = delete;
    vnPtrVector(vnPtrVector &&) noexcept = default;
    vnPtrVector &operator=(vnPtrVector &&) noexcept = default;
    ~vnPtrVector() override = default;

    int count() const { return int(_v.size()); }
    int size() const { return int(_v.size()); }
    bool isEmpty() const { return _v.empty(); }
    // Null can also mean that a null pointer was stored at i.
    T *at(int i) const { return (i >= 0 && i < count()) ? _v[std::size_t(i)].get() : nullptr; }
    T *operator[](int i) const { return at(i); }

    // Takes ownership, so p must come from new and have no other owner; adding the same pointer
    // twice would delete it twice.
    void append(T *p) { _v.emplace_back(p); }
    void insert(int index, T *p)
    {
        // With three elements, index 9 becomes 3 and appends, and -1 becomes 0.
        index = std::clamp(index, 0, count());
        _v.emplace(_v.begin() + index, p);
    }
    // Deletes the element.
    bool remove(int index)
    {
        if (index < 0 || index >= count())
            return false;
        _v.erase(_v.begin() + index);
        return true;
    }
    // Hands the element over to the caller without deleting it.
    T *take(int index)
    {
        if (index < 0 || index >= count())
            return nullptr;
        // Released before the erase, which then destroys an empty unique_ptr instead of the object
        // being returned.
        T *p = _v[std::size_t(index)].release();
        _v.erase(_v.begin() + index);
        return p;
    }
    int find(const T *p) const
    {
        // Compares addresses, not the objects' contents.
        for (int i = 0; i < count(); ++i)
            if (_v[std::size_t(i)].get() == p)
                return i;
        return -1;
    }
    void clear() { _v.clear(); }
    void reserve(int n) { _v.reserve(std::size_t(std::max(n, 0))); }
    template <class Less>
    void sort(Less less)
    {
        // Elements that less treats as equal keep their order. less receives the raw pointers,
        // including any stored nulls.
        std::stable_sort(_v.begin(), _v.end(),
                         [&](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) { return less(a.get(), b.get()); });
    }

private:
    std::vector<std::unique_ptr<T>> _v;
};
