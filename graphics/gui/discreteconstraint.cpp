// CDiscreteConstraint: rescaling, maintaining the sum and single moves that the other values pay for.
#include "graphics/gui/discreteconstraint.h"

#include <vector>

#include "engine/system/log.h"

namespace
{
// Log channel that AddValue writes to when a value arrives with a step that is not positive.
constexpr int CONSTRAINT_SYSTEM_INTERFACE_LOG = 263;
}

// The value stays in the list even when it is marked fixed, so indices follow the order of
// AddValue calls and GetNoOfValues counts fixed values too.
void CDiscreteConstraint::AddValue(CConstrainedValue const& Value)
{
    m_Values.push_back(Value);
    CConstrainedValue& Added = m_Values.back();
    if (Added.m_Range.GetStep() <= CFixedPoint(0))
    {
        Added.m_bFixed = true;
        Log(__FILE__, __LINE__, CONSTRAINT_SYSTEM_INTERFACE_LOG) << ZERO_STEP << Added.m_Range.GetStep().Get();
    }
}

CFixedPoint CDiscreteConstraint::GetValue(int nIndex) const
{
    // A bad index and a value that really is 0 give the same answer.
    return IsIndex(nIndex) ? m_Values[nIndex].m_Value : CFixedPoint(0);
}

void CDiscreteConstraint::SetLocked(int nIndex, bool bLocked)
{
    if (IsIndex(nIndex))
    {
        m_Values[nIndex].m_bLocked = bLocked;
    }
}

CFixedPoint CDiscreteConstraint::Total() const
{
    CFixedPoint Sum(0);
    for (CConstrainedValue const& Value : m_Values)
    {
        Sum += Value.m_Value;
    }
    return Sum;
}

void CDiscreteConstraint::NormalizeValues()
{
    // Every share is taken of the total before rescaling, because each value is overwritten inside
    // the loop.
    CFixedPoint const Sum = Total();
    for (CConstrainedValue& Value : m_Values)
    {
        if (Value.m_bFixed)
        {
            continue;
        }
        // A total of 0 makes every share -0.001, the quotient by zero.
        CFixedPoint const Share = Value.m_Value / Sum;
        CFixedPoint const Target = m_Sum * Share;
        CFixedPoint const Step = Value.m_Range.GetStep();
        CFixedPoint const Error = Target % Step;
        // Rounds Target to the nearest multiple of Step, with an exact half rounding down: values
        // 2 and 6 with sum 10 and step 1 give targets 2.5 and 7.5, which become 2 and 7.
        Value.m_Value = Error > Step / CFixedPoint(2) ? Target + (Step - Error) : Target - Error;
    }
}

void CDiscreteConstraint::Maintain()
{
    NormalizeValues();
    CFixedPoint const Sum = Total();
    CFixedPoint Down(0);
    CFixedPoint Up(0);
    for (CConstrainedValue const& Value : m_Values)
    {
        if (!Value.m_bFixed)
        {
            Down += Value.m_Value - Value.m_Range.GetMin();
            Up += Value.m_Range.GetMax() - Value.m_Value;
        }
    }
    // With the example above the total after NormalizeValues is 9 against a sum of 10, so bLower
    // is false, Left is 1 and the first pass raises the first value to 3; an equal total leaves
    // Left at 0 and skips the loop.
    bool const bLower = Sum > m_Sum;
    CFixedPoint Left = bLower ? Sum - m_Sum : m_Sum - Sum;
    CFixedPoint const Room = bLower ? Down : Up;
    if (Left > Room)
    {
        Left = Room;
    }
    // One step per value and pass from the front; a pass that moves nothing
    // ends it (values off their grid can count room no step fits into).
    bool bMoved = true;
    while (Left > CFixedPoint(0) && bMoved)
    {
        bMoved = false;
        for (CConstrainedValue& Value : m_Values)
        {
            if (Value.m_bFixed || !(Left > CFixedPoint(0)))
            {
                continue;
            }
            CFixedPoint const Step = Value.m_Range.GetStep();
            if (bLower && Value.m_Value >= Value.m_Range.GetMin() + Step)
            {
                Value.m_Value -= Step;
            }
            else if (!bLower && Value.m_Value <= Value.m_Range.GetMax() - Step)
            {
                Value.m_Value += Step;
            }
            else
            {
                continue;
            }
            // Left shrinks by the value's own step, so one pass over values with different steps
            // can take off more than a single step.
            Left -= Step;
            bMoved = true;
        }
    }
}

void CDiscreteConstraint::ChangeSum(CFixedPoint Sum)
{
    m_Sum = Sum;
    Maintain();
}

CFixedPoint CDiscreteConstraint::SetValue(int nIndex, CFixedPoint Value)
{
    if (!IsIndex(nIndex))
    {
        return CFixedPoint(0);
    }
    // A difference of zero returns early, so m_nLastIndex and every other value stay as they are.
    CFixedPoint const Difference = Value - m_Values[nIndex].m_Value;
    if (Difference > CFixedPoint(0))
    {
        return IncreaseValue(nIndex, Difference);
    }
    if (Difference < CFixedPoint(0))
    {
        return DecreaseValue(nIndex, -Difference);
    }
    return m_Values[nIndex].m_Value;
}

CFixedPoint CDiscreteConstraint::IncreaseValue(int nIndex, CFixedPoint Amount)
{
    return MoveValue(nIndex, Amount, true);
}

CFixedPoint CDiscreteConstraint::DecreaseValue(int nIndex, CFixedPoint Amount)
{
    return MoveValue(nIndex, Amount, false);
}

CFixedPoint CDiscreteConstraint::MoveValue(int nIndex, CFixedPoint Amount, bool bRaise)
{
    if (!IsIndex(nIndex))
    {
        return CFixedPoint(0);
    }
    CConstrainedValue& Asked = m_Values[nIndex];
    if (Asked.m_bFixed || Asked.m_bLocked)
    {
        return Asked.m_Value;
    }
    CFixedPoint const Step = Asked.m_Range.GetStep();
    // Only a raise is capped at the sum, since no single value can take more than all of it.
    if (bRaise && Amount > m_Sum)
    {
        Amount = m_Sum;
    }
    // Trims to whole steps of the asked value's step, so 7 with step 2 becomes 6; the fixed check
    // above guarantees the step is positive here.
    Amount -= Amount % Step;
    CFixedPoint const Requested = Amount;
    // Only one step of room is checked before the others start paying.
    bool const bNoRoom = bRaise ? Asked.m_Value + Step > Asked.m_Range.GetMax()
                                : Asked.m_Value - Step < Asked.m_Range.GetMin();
    if (bNoRoom)
    {
        return Asked.m_Value;
    }
    std::vector<bool> Done(m_Values.size(), false);
    // Counts the other values that have not yet been found unable to pay; the loop ends when none
    // are left or the amount is used up.
    int32_t nRemaining = GetNoOfValues() - 1;
    while (Amount > CFixedPoint(0) && nRemaining > 0)
    {
        for (int32_t j = 0; j < GetNoOfValues(); ++j)
        {
            if (j == nIndex || Done[j])
            {
                continue;
            }
            CConstrainedValue& Other = m_Values[j];
            CFixedPoint const OtherStep = Other.m_Range.GetStep();
            // The others move the opposite way: a raise needs them to have a step of room down to
            // their minimum, a lower needs room up to their maximum.
            bool const bCannot = bRaise ? Other.m_Value - OtherStep < Other.m_Range.GetMin()
                                        : Other.m_Value + OtherStep > Other.m_Range.GetMax();
            if (Other.m_bLocked || Other.m_bFixed || bCannot)
            {
                Done[j] = true;
                --nRemaining;
                continue;
            }
            // The value that paid the last single step is passed over once, so that they take turns.
            if (j == m_nLastIndex)
            {
                m_nLastIndex = -1;
                continue;
            }
            // The last payment can be a part of a step, when less than the other value's step is
            // left.
            CFixedPoint const Part = Amount >= OtherStep ? OtherStep : Amount;
            Other.m_Value = bRaise ? Other.m_Value - Part : Other.m_Value + Part;
            Amount -= Part;
            // m_nLastIndex outlives the call, so the next move also starts by passing over this
            // payer.
            m_nLastIndex = j;
            if (Amount == CFixedPoint(0))
            {
                break;
            }
        }
    }
    // The asked value moves only by what the others actually paid, which can be less than the
    // trimmed request.
    CFixedPoint const Moved = Requested - Amount;
    Asked.m_Value = bRaise ? Asked.m_Value + Moved : Asked.m_Value - Moved;
    return Asked.m_Value;
}
