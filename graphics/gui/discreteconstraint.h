// CConstrainedValue and CDiscreteConstraint: fixed-point values on their own grids held at one sum, stepped against each other.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/discreterange.h"
#include "engine/core/fixedpoint.h"

// One value of a constraint with the range whose grid it moves on.
class CConstrainedValue
{
public:
    CConstrainedValue(float fValue, CDiscreteRange const& Range) : m_Value(fValue), m_Range(Range) {}

    CFixedPoint m_Value;
    CDiscreteRange m_Range;
    // A locked value neither gives nor takes in IncreaseValue and DecreaseValue.
    bool m_bLocked = false;
    // A value whose step is not positive has no grid to move on: it keeps
    // its value through every operation (set when it is added, logged).
    bool m_bFixed = false;
};

// Raising one value lowers the others by the same amount and the reverse,
// one grid step at a time, so that the values keep their sum. Indices out of
// the list are answered with 0 and change nothing.
class CDiscreteConstraint
{
public:
    static constexpr char ZERO_STEP[] = "A constrained value without a positive step is kept fixed: step ";

    explicit CDiscreteConstraint(CFixedPoint const& Sum) : m_Sum(Sum) {}
    virtual ~CDiscreteConstraint() = default;

    // Rescales and steps the values until they add up to the sum as far as
    // their ranges allow; stops when a pass moves nothing.
    virtual void Maintain();
    virtual void ChangeSum(CFixedPoint Sum);
    // Moves the value by the difference through IncreaseValue or DecreaseValue; answers the value after.
    virtual CFixedPoint SetValue(int nIndex, CFixedPoint Value);
    // Raises the value by whole steps of up to the amount, taken from the others; answers the value after.
    virtual CFixedPoint IncreaseValue(int nIndex, CFixedPoint Amount);
    virtual CFixedPoint DecreaseValue(int nIndex, CFixedPoint Amount);

    // Appends a copy; nothing is rebalanced until ChangeSum or Maintain.
    void AddValue(CConstrainedValue const& Value);
    CFixedPoint GetValue(int nIndex) const;
    // Every value to its share of the sum, rounded to its step; not clamped.
    void NormalizeValues();
    void SetLocked(int nIndex, bool bLocked);

    int32_t GetNoOfValues() const { return static_cast<int32_t>(m_Values.size()); }
    CFixedPoint GetSum() const { return m_Sum; }
    int32_t GetLastIndex() const { return m_nLastIndex; }

private:
    bool IsIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetNoOfValues(); }
    CFixedPoint Total() const;
    // One side of IncreaseValue (bRaise) or DecreaseValue.
    CFixedPoint MoveValue(int nIndex, CFixedPoint Amount, bool bRaise);

    CArray<CConstrainedValue> m_Values;
    CFixedPoint m_Sum;
    int32_t m_nLastIndex = -1;
};
