// Function objects for the containers' ForEach (deleting owned objects, calling member functions),
// and CProperty, the value of the property maps of graphical and interface objects.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/text.h"

// Destroys the pointed-to object, through its virtual destructor where it has one; null is ignored.
// The container keeps the now dangling pointer: its owner clears it afterwards.
template <class T>
struct Delete
{
    void operator()(T* object) const { delete object; }
};

// Calls a member function without arguments on every element. Virtual functions dispatch
// virtually. Function may name a const or non-void member function.
template <class C, class Function = void (C::*)()>
class UnaryMember
{
public:
    explicit UnaryMember(const Function function) : m_Function(function) {}

    void operator()(C* object) const { (object->*m_Function)(); }

private:
    Function m_Function;
};

// Calls a member function with one stored argument on every element.
template <class C, class A, class Function = void (C::*)(A)>
class BinaryMember
{
public:
    BinaryMember(const Function function, const A& argument) : m_Function(function), m_Argument(argument) {}

    void operator()(C* object) const { (object->*m_Function)(m_Argument); }

private:
    Function m_Function;
    A m_Argument;
};

// Calls a member function with three stored arguments, in this order, on every element.
template <class C, class A1, class A2, class A3, class Function = void (C::*)(A1, A2, A3)>
class QuadMember
{
public:
    QuadMember(const Function function, const A1& first, const A2& second, const A3& third)
        : m_Function(function), m_First(first), m_Second(second), m_Third(third)
    {
    }

    void operator()(C* object) const { (object->*m_Function)(m_First, m_Second, m_Third); }

private:
    Function m_Function;
    A1 m_First;
    A2 m_Second;
    A3 m_Third;
};

// Hands every element to a member function of one target object (not owned).
template <class C, class A, class Function = void (C::*)(A)>
class MemberFunction
{
public:
    MemberFunction(C* target, const Function function) : m_pTarget(target), m_Function(function) {}

    void operator()(A element) const { (m_pTarget->*m_Function)(element); }

private:
    C* m_pTarget;
    Function m_Function;
};

// Hands a new copy of every element (its Clone) to a member function of one target object,
// which takes ownership of the copy; the element itself stays as it was.
template <class C, class A, class Function = void (C::*)(A)>
class CloneThenMemberFunction
{
public:
    CloneThenMemberFunction(C* target, const Function function) : m_pTarget(target), m_Function(function) {}

    void operator()(A element) const
    {
        if constexpr (std::is_pointer_v<std::remove_reference_t<A>>)
        {
            (m_pTarget->*m_Function)(element->Clone());
        }
        else
        {
            (m_pTarget->*m_Function)(element.Clone());
        }
    }

private:
    C* m_pTarget;
    Function m_Function;
};

// A property of a property map. Only the text is read; the other fields travel with it.
class CProperty
{
public:
    CProperty() = default;
    explicit CProperty(const CString& text) : m_Text(text) {}
    CProperty(const CProperty&) = default;
    CProperty& operator=(const CProperty&) = default;

    operator CString() const { return m_Text; }

private:
    // Zeroed rather than left unset, so that copying a default property reads no indeterminate value.
    [[maybe_unused]] int32_t m_First = 0;
    [[maybe_unused]] int32_t m_Second = 0;
    [[maybe_unused]] int32_t m_Third = 0;
    CString m_Text;
    [[maybe_unused]] intptr_t m_Pointer = 0;
};
