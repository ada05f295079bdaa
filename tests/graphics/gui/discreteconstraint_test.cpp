// Discrete constraints: normalising, maintaining the sum, single moves paid by the other values, and values that cannot move.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/gui/discreteconstraint.h"
#include "support/logrecorder.h"

namespace
{
struct SConstraintValue
{
    float m_fValue;
    float m_fMin;
    float m_fMax;
    float m_fStep;
};

// Builds a constraint with the given sum and then adds each value with its own range. The values
// passed need not add up to the sum, as the Maintain tests show with a sum of 0.
CDiscreteConstraint MakeConstraint(float fSum, std::vector<SConstraintValue> const& Values)
{
    CDiscreteConstraint Constraint{CFixedPoint(fSum)};
    for (SConstraintValue const& Value : Values)
    {
        CConstrainedValue Added(Value.m_fValue, CDiscreteRange(CFixedPoint(Value.m_fMin), CFixedPoint(Value.m_fMax),
                                                               CFixedPoint(Value.m_fStep)));
        Constraint.AddValue(Added);
    }
    return Constraint;
}

// Reads every value back as a float, in the order the values were added, so whole lists can be
// compared.
std::vector<float> ConstraintValues(CDiscreteConstraint const& Constraint)
{
    std::vector<float> Values;
    for (int i = 0; i < Constraint.GetNoOfValues(); ++i)
    {
        Values.push_back(Constraint.GetValue(i).Get());
    }
    return Values;
}

// One move: which value, up or down, by how much, and the whole list expected afterwards.
struct SMoveCase
{
    char const* m_pName;
    float m_fSum;
    std::vector<SConstraintValue> m_Values;
    bool m_bIncrease;
    int m_nIndex;
    float m_fAmount;
    std::vector<float> m_Expected;
};
} // namespace

TEST(DiscreteConstraint, SingleMovesArePaidByTheOtherValues)
{
    // An amount of 2.5 with step 1 is cut to 2 whole steps: 2+2=4 and 8-2=6. With sum 3, the
    // amount 7 is cut to 3. In "the others give 1 of 3", the value 1 can give only 1 and the value
    // 4 sits at its minimum, so the first value rises by 1 to 6. In "take only what fits", 9 can
    // take 1 up to its max 10, so 5 falls only to 4. One move of 4 takes 9 to 13 while the others
    // give 2 each.
    std::vector<SMoveCase> const Cases = {
        {"an amount of 2.5 with step 1 moves 2", 10, {{2, 0, 10, 1}, {8, 0, 10, 1}}, true, 0, 2.5f, {4, 6}},
        {"an amount above the sum uses the sum", 3, {{0, 0, 10, 1}, {3, 0, 10, 1}}, true, 0, 7.0f, {3, 0}},
        {"no room for one step leaves everything", 10, {{9.5f, 0, 10, 1}, {0.5f, 0, 10, 1}}, true, 0, 1.0f,
         {9.5f, 0.5f}},
        {"no room below leaves everything", 10, {{0.5f, 0, 10, 1}, {9.5f, 0, 10, 1}}, false, 0, 1.0f, {0.5f, 9.5f}},
        {"the others give 1 of 3", 10, {{5, 0, 10, 1}, {1, 0, 10, 1}, {4, 4, 10, 1}}, true, 0, 3.0f, {6, 0, 4}},
        {"a decrease gives to the others", 10, {{5, 0, 10, 1}, {5, 0, 10, 1}}, false, 0, 2.0f, {3, 7}},
        {"the others take only what fits", 10, {{5, 0, 10, 1}, {9, 0, 10, 1}}, false, 0, 3.0f, {4, 10}},
        {"a value moved by more than a step can leave its range", 20, {{9, 0, 10, 1}, {5, 0, 10, 1}, {5, 0, 10, 1}},
         true, 0, 4.0f, {13, 3, 3}},
        {"a negative amount moves nothing", 10, {{5, 0, 10, 1}, {5, 0, 10, 1}}, true, 0, -2.0f, {5, 5}},
        {"an index out of the list changes nothing", 10, {{5, 0, 10, 1}, {5, 0, 10, 1}}, true, 7, 1.0f, {5, 5}},
    };
    for (SMoveCase const& Case : Cases)
    {
        // Each case gets a fresh constraint, so no turn carries over from one case to the next.
        CDiscreteConstraint Constraint = MakeConstraint(Case.m_fSum, Case.m_Values);
        if (Case.m_bIncrease)
        {
            Constraint.IncreaseValue(Case.m_nIndex, CFixedPoint(Case.m_fAmount));
        }
        else
        {
            Constraint.DecreaseValue(Case.m_nIndex, CFixedPoint(Case.m_fAmount));
        }
        EXPECT_EQ(ConstraintValues(Constraint), Case.m_Expected) << Case.m_pName;
    }
}

TEST(DiscreteConstraint, SingleStepsRotateOverTheGivers)
{
    CDiscreteConstraint Constraint = MakeConstraint(15, {{5, 0, 10, 1}, {5, 0, 10, 1}, {5, 0, 10, 1}});
    // IncreaseValue returns the moved value's new value. The first step is taken from index 1,
    // which GetLastIndex then reports.
    EXPECT_EQ(Constraint.IncreaseValue(0, CFixedPoint(1)), CFixedPoint(6));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{6, 4, 5}));
    EXPECT_EQ(Constraint.GetLastIndex(), 1);
    // The next step comes from index 2, so single steps are spread over the givers in turn.
    Constraint.IncreaseValue(0, CFixedPoint(1));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{7, 4, 4}));
    // The turn carries over to decreases of another value.
    Constraint.DecreaseValue(1, CFixedPoint(1));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{8, 3, 4}));
}

TEST(DiscreteConstraint, SetValueMovesByTheDifference)
{
    CDiscreteConstraint Constraint = MakeConstraint(10, {{5, 0, 10, 1}, {5, 0, 10, 1}});
    // SetValue moves by the difference from the current value. 5 to 8 is an increase of 3 paid by
    // the other value, and 8 to 3 is a decrease of 5 given to it.
    EXPECT_EQ(Constraint.SetValue(0, CFixedPoint(8)), CFixedPoint(8));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{8, 2}));
    EXPECT_EQ(Constraint.SetValue(0, CFixedPoint(3)), CFixedPoint(3));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{3, 7}));
    // Setting the current value again returns it unchanged, and an invalid index returns 0.
    EXPECT_EQ(Constraint.SetValue(0, CFixedPoint(3)), CFixedPoint(3));
    EXPECT_EQ(Constraint.SetValue(-1, CFixedPoint(3)), CFixedPoint(0));
}

TEST(DiscreteConstraint, LockedValuesNeitherGiveNorTake)
{
    CDiscreteConstraint Constraint = MakeConstraint(15, {{5, 0, 10, 1}, {5, 0, 10, 1}, {5, 0, 10, 1}});
    Constraint.SetLocked(1, true);
    // Index 1 is locked, so both steps come from index 2: 5 - 2 = 3.
    Constraint.IncreaseValue(0, CFixedPoint(2));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{7, 5, 3}));
    // A locked value does not move either, and the call returns its current value 5.
    EXPECT_EQ(Constraint.IncreaseValue(1, CFixedPoint(1)), CFixedPoint(5));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{7, 5, 3}));
}

TEST(DiscreteConstraint, NormalisingWithEveryValueZero)
{
    struct SCase
    {
        float m_fSum;
        float m_fExpected;
    };
    // Each sum is paired with the value that both zero values are expected to hold after
    // NormalizeValues; the two values end equal in every case.
    for (SCase const Case : {SCase{100, 0}, SCase{1000, -1}, SCase{999, 0}, SCase{2000, -2}})
    {
        CDiscreteConstraint Constraint = MakeConstraint(Case.m_fSum, {{0, 0, 10, 1}, {0, 0, 10, 1}});
        Constraint.NormalizeValues();
        EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{Case.m_fExpected, Case.m_fExpected}))
            << "sum " << Case.m_fSum;
    }
}

TEST(DiscreteConstraint, MaintainSpreadsTheDifferenceFromTheFront)
{
    struct SCase
    {
        char const* m_pName;
        float m_fSum;
        std::vector<SConstraintValue> m_Values;
        std::vector<float> m_Expected;
    };
    // In "shares are kept", 1 and 3 are a quarter and three quarters of their total, so a sum of
    // 20 gives 5 and 15. A sum of 7 over ranges 0-10 and 0-4 ends at 4 and 3, and 3 cannot split
    // evenly into whole steps; in both cases the front value ends one step higher.
    std::vector<SCase> const Cases = {
        {"two 0-10 values start at 5 and 5", 10, {{0, 0, 10, 1}, {0, 0, 10, 1}}, {5, 5}},
        {"0-10 and 0-4 start at 4 and 3", 7, {{0, 0, 10, 1}, {0, 0, 4, 1}}, {4, 3}},
        {"shares are kept", 20, {{1, 0, 20, 1}, {3, 0, 20, 1}}, {5, 15}},
        // The first pass fills both ranges; the second rescales to shares of the sum, which is not clamped.
        {"a sum beyond every range", 50, {{0, 0, 10, 1}, {0, 0, 4, 1}}, {36, 14}},
        {"a lower sum steps down from the front", 3, {{4, 0, 10, 1}, {4, 0, 10, 1}}, {2, 1}},
    };
    // For the sum of 50, the ranges fill first to 10 and 4 (14 in all). Then 10/14 of 50 is about
    // 35.7 and 4/14 is about 14.3, which give 36 and 14.
    for (SCase const& Case : Cases)
    {
        // Every case starts from a sum of 0; ChangeSum sets the target and Maintain moves the
        // values toward it.
        CDiscreteConstraint Constraint = MakeConstraint(0, Case.m_Values);
        Constraint.ChangeSum(CFixedPoint(Case.m_fSum));
        Constraint.Maintain();
        EXPECT_EQ(ConstraintValues(Constraint), Case.m_Expected) << Case.m_pName;
    }
}

TEST(DiscreteConstraint, MaintainEndsWhenAPassMovesNothing)
{
    // Off-grid values: the room counted is less than a step at every value.
    CDiscreteConstraint Constraint = MakeConstraint(0, {{0, 0, 0.5f, 1}, {0, 0, 0.5f, 1}});
    // Each range tops out at 0.5 with a step of 1, so no value can move one step toward the sum of
    // 1. ChangeSum therefore returns with both values still at 0.
    Constraint.ChangeSum(CFixedPoint(1));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{0, 0}));
}

TEST(DiscreteConstraint, AValueWithoutAPositiveStepIsKeptFixedAndLogged)
{
    support::CLogRecorder Log;
    // The first value's step is 0. This is logged once, counted under 263 and ZERO_STEP, and that
    // value is kept fixed.
    CDiscreteConstraint Constraint = MakeConstraint(10, {{3, 0, 10, 0}, {5, 0, 10, 1}, {2, 0, 10, 1}});
    EXPECT_EQ(Log.Count(263, CDiscreteConstraint::ZERO_STEP), 1);
    // Asking the fixed value to rise returns its unchanged 3.
    EXPECT_EQ(Constraint.IncreaseValue(0, CFixedPoint(1)), CFixedPoint(3));
    // The 2 for the second value comes wholly from the third value (2 down to 0) and never from
    // the fixed first value.
    Constraint.IncreaseValue(1, CFixedPoint(2));
    EXPECT_EQ(ConstraintValues(Constraint), (std::vector<float>{3, 7, 0}));
    // Even a new sum leaves the fixed value at 3.
    Constraint.ChangeSum(CFixedPoint(20));
    EXPECT_EQ(Constraint.GetValue(0), CFixedPoint(3));
}
