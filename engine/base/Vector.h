/*
 * Wraps std::vector so that each stored pointer carries one reference: adding retains, removing
 * releases, and copying the container retains the entries again. An object stored twice holds two
 * references. Iterators and raw() hand out the pointers without touching a count, so writing
 * through an iterator would upset the balance.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// A vector of Ref-derived pointers that holds one reference per entry.
template <typename T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;

    Vector() = default;
    Vector(const Vector& o) : _data(o._data) { retainAll(); }
    // The references travel with the pointers, so no count changes.
    Vector(Vector&& o) noexcept : _data(std::move(o._data)) {}
    ~Vector() { clear(); }
    Vector& operator=(const Vector& o)
    {
        if (this != &o) {
            // Entries found in both vectors survive this, as `o` holds references of its own.
            clear();
            _data = o._data;
            retainAll();
        }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept
    {
        if (this != &o) {
            clear();
            _data = std::move(o._data);
        }
        return *this;
    }

    void reserve(std::size_t n) { _data.reserve(n); }
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    // Throws on an index out of range, while operator[] below does not check.
    T at(std::size_t i) const { return _data.at(i); }
    T operator[](std::size_t i) const { return _data[i]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    std::ptrdiff_t getIndex(T object) const
    {
        // Compares pointers, not contents; -1 means absent.
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }

    void pushBack(T object)
    {
        // The object must not be null. The caller keeps its own reference and still has to give
        // that one up.
        object->retain();
        _data.push_back(object);
    }
    void insert(std::size_t index, T object)
    {
        object->retain();
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void popBack()
    {
        // The entry leaves the vector before its release, so a destructor run by that release no
        // longer finds it here. The vector must not be empty.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    iterator erase(iterator it)
    {
        T object = *it;
        // Removal invalidates `it`; a loop that erases has to go on from the returned iterator.
        iterator next = _data.erase(it);
        object->release();
        return next;
    }
    void erase(std::size_t index) { erase(_data.begin() + static_cast<std::ptrdiff_t>(index)); }
    // Removes the first entry equal to object; true when one was found.
    bool eraseObject(T object)
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it == _data.end()) return false;
        erase(it);
        return true;
    }
    void replace(std::size_t index, T object)
    {
        // Retaining first matters when the entry is replaced by itself: its only reference would
        // otherwise be dropped and a dead pointer stored.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void clear()
    {
        // Release after emptying so a destructor that looks at this vector sees it consistent.
        std::vector<T> old;
        old.swap(_data);
        for (T object : old) object->release();
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const std::vector<T>& raw() const { return _data; }

private:
    void retainAll() { for (T object : _data) object->retain(); }
    std::vector<T> _data;
};

}  // namespace engine
