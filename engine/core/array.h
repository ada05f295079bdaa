// CArray: the engine's growable array, a std::vector with list-like operations and its own iterators.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace array_detail
{
[[noreturn]] inline void ThrowOutOfRange(const char* what, const std::size_t index, const std::size_t size)
{
    throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " outside an array of " +
                            std::to_string(size) + " elements");
}
} // namespace array_detail

// The elements are values; an array of pointers owns only the pointers (its owner deletes the
// objects, usually with ForEach(Delete<T>()) followed by clear()).
//
// Indexing and dereferencing are checked: an index outside the array throws std::out_of_range
// instead of reading or writing foreign memory.
template <class T>
class CArray : public std::vector<T>
{
    using Base = std::vector<T>;

public:
    using size_type = typename Base::size_type;
    using reference = typename Base::reference;
    using const_reference = typename Base::const_reference;

    // Walks one array by index, so that a removal or a reallocation can never make it touch
    // released storage; an iterator outside [0, size) of its array is simply not valid.
    template <bool bConst>
    class BasicIterator
    {
    public:
        using ArrayPointer = std::conditional_t<bConst, const CArray*, CArray*>;
        using Reference = std::conditional_t<bConst, const_reference, reference>;
        using Pointer = std::conditional_t<bConst, const T*, T*>;

        BasicIterator() = default;
        BasicIterator(ArrayPointer array, const std::ptrdiff_t position) : m_Position(position), m_pArray(array) {}
        // A mutable iterator is usable wherever a read-only one is expected.
        template <bool bOther, class = std::enable_if_t<bConst && !bOther>>
        BasicIterator(const BasicIterator<bOther>& other) : m_Position(other.GetIndex()), m_pArray(other.GetArray())
        {
        }

        bool IsValid() const { return m_pArray != nullptr && IsInside(*m_pArray); }
        bool IsValid(const CArray& array) const { return m_pArray == &array && IsInside(array); }

        BasicIterator Next()
        {
            ++m_Position;
            return *this;
        }
        BasicIterator operator++(int)
        {
            const BasicIterator old = *this;
            ++m_Position;
            return old;
        }
        BasicIterator& operator++()
        {
            ++m_Position;
            return *this;
        }
        BasicIterator operator+(const int count) const { return BasicIterator(m_pArray, m_Position + count); }

        Reference operator*() const { return Access(); }
        Pointer operator->() const { return &Access(); }

        std::ptrdiff_t GetIndex() const { return m_Position; }
        ArrayPointer GetArray() const { return m_pArray; }

        friend bool operator==(const BasicIterator& a, const BasicIterator& b)
        {
            return a.m_pArray == b.m_pArray && a.m_Position == b.m_Position;
        }

    private:
        bool IsInside(const CArray& array) const
        {
            return m_Position >= 0 && static_cast<size_type>(m_Position) < array.size();
        }
        Reference Access() const
        {
            if (!IsValid())
            {
                array_detail::ThrowOutOfRange(bConst ? "CArray::ConstIterator" : "CArray::Iterator",
                                              static_cast<std::size_t>(m_Position),
                                              m_pArray != nullptr ? m_pArray->size() : 0);
            }
            return m_pArray->Base::operator[](static_cast<size_type>(m_Position));
        }

        std::ptrdiff_t m_Position = 0;
        ArrayPointer m_pArray = nullptr;
    };

    using Iterator = BasicIterator<false>;
    // The same walk over a constant array, with read-only access.
    using ConstIterator = BasicIterator<true>;

    constexpr CArray() = default;
    // Sets the size, not only the capacity: count default-constructed elements (0, null, ...).
    explicit CArray(const unsigned int count) : Base(count) {}
    CArray(std::initializer_list<T> elements) : Base(elements) {}
    CArray(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(const CArray&) = default;
    CArray& operator=(CArray&&) noexcept = default;
    constexpr ~CArray() = default;

    reference operator[](const size_type index)
    {
        CheckIndex(index);
        return Base::operator[](index);
    }
    const_reference operator[](const size_type index) const
    {
        CheckIndex(index);
        return Base::operator[](index);
    }

    // Puts x before the current head.
    void Insert(const T& x) { Base::insert(Base::begin(), x); }

    void Append(const CArray& other)
    {
        if (this == &other)
        {
            // Inserting a range of ourselves would read storage that the insertion reallocates.
            const CArray copy(other);
            Base::insert(Base::end(), copy.begin(), copy.end());
        }
        else if (Base::empty())
        {
            Base::operator=(other);
        }
        else
        {
            Base::insert(Base::end(), other.begin(), other.end());
        }
    }

    Iterator GetHead() { return Iterator(this, 0); }
    ConstIterator GetHead() const { return ConstIterator(this, 0); }
    // On an empty array this is the (not valid) end position.
    Iterator GetTail() { return Iterator(this, LastIndex()); }
    ConstIterator GetTail() const { return ConstIterator(this, LastIndex()); }

    reference GetTailData()
    {
        CheckIndex(Base::size() - 1);
        return Base::back();
    }
    const_reference GetTailData() const
    {
        CheckIndex(Base::size() - 1);
        return Base::back();
    }

    Iterator Find(const T& x) { return FindNext(GetHead(), x); }
    ConstIterator Find(const T& x) const { return FindNext(GetHead(), x); }

    // The first element equal to x at or after the iterator's own position; the end (not valid)
    // when there is none.
    Iterator FindNext(Iterator from, const T& x) { return Iterator(this, FindIndex(from.GetIndex(), x)); }
    ConstIterator FindNext(ConstIterator from, const T& x) const
    {
        return ConstIterator(this, FindIndex(from.GetIndex(), x));
    }

    bool Contains(const T& x) const { return static_cast<size_type>(FindIndex(0, x)) < Base::size(); }

    // Removes the element at the iterator and keeps the order of the others; the iterator then
    // designates the element that followed. An iterator that is not valid for this array removes
    // nothing and answers false.
    bool Remove(Iterator& position)
    {
        if (Base::empty() || !position.IsValid(*this))
        {
            return false;
        }
        RemoveAt(static_cast<size_type>(position.GetIndex()));
        return true;
    }

    bool Remove(const T& x)
    {
        const std::ptrdiff_t index = FindIndex(0, x);
        if (static_cast<size_type>(index) >= Base::size())
        {
            return false;
        }
        RemoveAt(static_cast<size_type>(index));
        return true;
    }

    bool RemoveTail()
    {
        if (Base::empty())
        {
            return false;
        }
        Base::pop_back();
        return true;
    }

    template <class Functor>
    void ForEach(Functor&& functor)
    {
        for (size_type i = 0; i < Base::size(); ++i)
        {
            functor(Base::operator[](i));
        }
    }
    template <class Functor>
    void ForEach(Functor&& functor) const
    {
        for (size_type i = 0; i < Base::size(); ++i)
        {
            functor(Base::operator[](i));
        }
    }

private:
    void CheckIndex(const size_type index) const
    {
        if (index >= Base::size()) [[unlikely]]
        {
            array_detail::ThrowOutOfRange("CArray", index, Base::size());
        }
    }

    std::ptrdiff_t LastIndex() const
    {
        return Base::empty() ? 0 : static_cast<std::ptrdiff_t>(Base::size()) - 1;
    }

    std::ptrdiff_t FindIndex(std::ptrdiff_t from, const T& x) const
    {
        if (from < 0)
        {
            from = 0;
        }
        const size_type count = Base::size();
        for (size_type i = static_cast<size_type>(from); i < count; ++i)
        {
            if (Base::operator[](i) == x)
            {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return static_cast<std::ptrdiff_t>(count);
    }

    // Shifts the later elements down by assignment, then drops the duplicated tail, so that the
    // capacity is kept and no earlier position moves.
    void RemoveAt(const size_type index)
    {
        const size_type last = Base::size() - 1;
        for (size_type i = index; i < last; ++i)
        {
            Base::operator[](i) = std::move(Base::operator[](i + 1));
        }
        RemoveTail();
    }
};

// The empty value passed for parameters that take an array of int.
inline const CArray<int> EmptyList;
