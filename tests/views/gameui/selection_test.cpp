// The selection list: one kind at a time, selection and its flag together, and every selected object acting even when some leave.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/province/selectable.h"

namespace
{
// A selectable of a kind that writes what happens to it into a shared log.
class CLoggedSelectable : public CSelectable
{
public:
    // Keeps only a pointer to the log, so the log vector must outlive the object.
    CLoggedSelectable(int32_t nKind, std::string Name, std::vector<std::string>* pLog)
        : m_nKind(nKind), m_Name(std::move(Name)), m_pLog(pLog)
    {
    }
    // The list compares this kind to decide whether an object may join the objects already
    // selected.
    int32_t GetType() const override { return m_nKind; }
    bool IsSelectable() const override { return m_bSelectable; }
    CToolTip GetTooltip(CProvince*) const override { return CToolTip(); }
    void OnSelect(CSelectionList&) override { m_pLog->push_back("select " + m_Name); }
    void OnDeSelect() override { m_pLog->push_back("deselect " + m_Name); }
    // Writes "act NAME", with " append" added when bAppend is set, keeps the province, and then
    // runs m_Action if one is set. It always reports success. Tests use m_Action to deselect
    // objects in the middle of the list's action loop.
    bool PerformAction(CProvince* pProvince, bool bAppend) override
    {
        m_pLog->push_back("act " + m_Name + (bAppend ? " append" : ""));
        m_pLastProvince = pProvince;
        if (m_Action)
        {
            m_Action();
        }
        return true;
    }
    CString GetName() const override { return CString(m_Name.c_str()); }

    // Public so a test can make an object unselectable before asking the list.
    bool m_bSelectable = true;
    CProvince* m_pLastProvince = nullptr;
    // Empty unless a test sets it, and then PerformAction only logs.
    std::function<void()> m_Action;

private:
    int32_t m_nKind;
    std::string m_Name;
    std::vector<std::string>* m_pLog;
};

// Two different kinds; the list takes only one kind at a time.
constexpr int32_t KIND_ARMY = 0;
constexpr int32_t KIND_FLEET = 1;

TEST(SelectionList, OnlyOneKindAndNothingTwice)
{
    std::vector<std::string> Log;
    CLoggedSelectable Army(KIND_ARMY, "army", &Log);
    CLoggedSelectable SecondArmy(KIND_ARMY, "second army", &Log);
    CLoggedSelectable Fleet(KIND_FLEET, "fleet", &Log);
    CLoggedSelectable Locked(KIND_ARMY, "locked", &Log);
    Locked.m_bSelectable = false;
    CSelectionList Selection;
    EXPECT_TRUE(Selection.CanSelect(&Fleet)) << "anything selectable goes into an empty list";
    EXPECT_FALSE(Selection.CanSelect(&Locked));
    // From here on the list holds an army, so only other armies may join.
    Selection.Select(&Army);
    struct SCase
    {
        CLoggedSelectable* pObject;
        bool bCan;
    };
    // Fleet is another kind, SecondArmy is a new army of the same kind, Army is already in the
    // list, and Locked cannot be selected.
    for (SCase const Case : {SCase{&Fleet, false}, SCase{&SecondArmy, true}, SCase{&Army, false}, SCase{&Locked, false}})
    {
        EXPECT_EQ(Selection.CanSelect(Case.pObject), Case.bCan) << Case.pObject->GetName().GetString();
    }
    EXPECT_FALSE(Selection.CanSelect(nullptr));
    Selection.Select(&Army);
    EXPECT_EQ(Selection.GetCount(), 1) << "a second Select leaves the list as it was";
    // Only one "select army" line: selecting an object that is already in the list does not call
    // OnSelect again.
    EXPECT_EQ(Log, (std::vector<std::string>{"select army"}));
}

TEST(SelectionList, SelectAndDeselectKeepFlagAndMembershipTogether)
{
    std::vector<std::string> Log;
    CLoggedSelectable A(KIND_ARMY, "a", &Log);
    CLoggedSelectable B(KIND_ARMY, "b", &Log);
    CLoggedSelectable C(KIND_ARMY, "c", &Log);
    CSelectionList Selection;
    // Called on an empty list; the log check right after shows it calls no OnDeSelect.
    Selection.DeselectAll();
    EXPECT_TRUE(Log.empty()) << "nothing to deselect";
    for (CLoggedSelectable* p : {&A, &B, &C})
    {
        EXPECT_FALSE(p->IsSelected());
        Selection.Select(p);
        EXPECT_TRUE(p->IsSelected());
    }
    Selection.DeSelect(&B);
    EXPECT_FALSE(B.IsSelected());
    EXPECT_EQ(Selection.GetCount(), 2);
    // B is no longer in the list. Its OnDeSelect still runs, so the log gets "deselect b" twice,
    // but the count stays at 2.
    Selection.DeSelect(&B);
    EXPECT_EQ(Selection.GetCount(), 2) << "an object not in the list is still told";
    Selection.DeselectAll();
    EXPECT_TRUE(Selection.IsEmpty());
    EXPECT_FALSE(A.IsSelected());
    EXPECT_FALSE(C.IsSelected());
    // DeselectAll tells the objects left in the list in the order they were selected, a before c.
    EXPECT_EQ(Log, (std::vector<std::string>{"select a", "select b", "select c", "deselect b", "deselect b",
                                             "deselect a", "deselect c"}));
}

TEST(SelectionList, EverySelectedObjectActsEvenWhenSomeLeaveOnTheWay)
{
    struct SCase
    {
        char const* pLabel;
        // Which object (0 to 2) deselects which, during its own action; -1 none.
        int32_t nActor;
        int32_t nLeaving;
        std::vector<std::string> Expected;
    };
    // In "the first takes the next out", object 1 leaves before its turn and never acts. In "the
    // last takes the first out", object 0 has already acted, so its deselect comes last.
    std::vector<SCase> const Cases = {
        {"nobody leaves", -1, -1, {"act 0 append", "act 1 append", "act 2 append"}},
        {"the first leaves in its own action", 0, 0,
         {"act 0 append", "deselect 0", "act 1 append", "act 2 append"}},
        {"the middle leaves in its own action", 1, 1,
         {"act 0 append", "act 1 append", "deselect 1", "act 2 append"}},
        {"the first takes the next out", 0, 1, {"act 0 append", "deselect 1", "act 2 append"}},
        {"the last takes the first out", 2, 0,
         {"act 0 append", "act 1 append", "act 2 append", "deselect 0"}},
    };
    for (SCase const& Case : Cases)
    {
        std::vector<std::string> Log;
        // Each object lives on the heap, so the pointers given to the list stay valid while the
        // vector grows.
        std::vector<std::unique_ptr<CLoggedSelectable>> Objects;
        CSelectionList Selection;
        for (int32_t i = 0; i < 3; ++i)
        {
            Objects.push_back(std::make_unique<CLoggedSelectable>(KIND_ARMY, std::to_string(i), &Log));
            // All three are armies, so each one joins the list.
            Selection.Select(Objects.back().get());
        }
        if (Case.nActor >= 0)
        {
            CSelectable* const pLeaving = Objects[static_cast<size_t>(Case.nLeaving)].get();
            // The lambda holds the list by reference, so DeSelect runs inside the list's own
            // PerformAction loop.
            Objects[static_cast<size_t>(Case.nActor)]->m_Action = [&Selection, pLeaving] { Selection.DeSelect(pLeaving); };
        }
        // Drops the three "select" lines, so only what the action does is compared.
        Log.clear();
        // Passes a null province and append set, so every expected line ends in " append".
        Selection.PerformAction(nullptr, true);
        EXPECT_EQ(Log, Case.Expected) << Case.pLabel;
    }
}
} // namespace
