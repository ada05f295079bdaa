// The nation lists' rows and orders: the shown relation and its colour, the yearly change, the ties of every sort
// order, the court's order, and a row of SRN's list on the sample interface.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/list.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/world/digest.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "support/logrecorder.h"
#include "game/settings/gametext.h"
#include "views/country/nationlist.h"
#include "views/ingame/ingamescreen.h"

namespace
{
// One relation value, with the integer the list shows for it and the colour components expected.
struct SShownCase
{
    double fValue;
    int32_t nShown;
    float fRed, fGreen, fBlue;
};

// The shown value is truncated toward zero, so 37.9 and -37.9 show 37 and -37 and -0.5 shows 0.
// Red is (200 minus shown) over 400, green is (200 plus shown) over 400 and blue is the shown
// value's size over 400, so 37 gives 163, 237 and 37 over 400.
SShownCase const SHOWN[] = {
    {-200.0, -200, 1.0f, 0.0f, 0.5f},
    {0.0, 0, 0.5f, 0.5f, 0.0f},
    {200.0, 200, 0.0f, 1.0f, 0.5f},
    {37.9, 37, 163.0f / 400.0f, 237.0f / 400.0f, 37.0f / 400.0f},
    {-37.9, -37, 237.0f / 400.0f, 163.0f / 400.0f, 37.0f / 400.0f},
    {-0.5, 0, 0.5f, 0.5f, 0.0f},
    {100.0, 100, 0.25f, 0.75f, 0.25f},
};

TEST(NationListRows, TheValueIsTruncatedAndColouredByWhatItShows)
{
    for (SShownCase const& c : SHOWN)
    {
        SCOPED_TRACE(c.fValue);
        // The colour is computed from the shown integer, not from the raw value, which is why -0.5
        // colours exactly as 0.
        int32_t const nShown = nationlist::ShownRelation(CFixedPoint(c.fValue));
        EXPECT_EQ(nShown, c.nShown);
        CColor const colour = nationlist::RelationColour(nShown);
        EXPECT_FLOAT_EQ(colour.GetRed(), c.fRed);
        EXPECT_FLOAT_EQ(colour.GetGreen(), c.fGreen);
        EXPECT_FLOAT_EQ(colour.GetBlue(), c.fBlue);
        EXPECT_FLOAT_EQ(colour.GetAlpha(), 1.0f);
    }
}

TEST(NationListRows, TheYearlyChangeIsTwelveMonthsInTheColourOfItsSign)
{
    struct SCase
    {
        double fMonthly;
        char const* pText;
    };
    SCase const cases[] = {
        {0.0, "\xA7G" "0.00\xA7W"},   {-0.5, "\xA7R-6.00\xA7W"},  {0.25, "\xA7G" "3.00\xA7W"},
        {-0.001, "\xA7R-0.01\xA7W"}, {1.125, "\xA7G" "13.50\xA7W"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_STREQ(nationlist::YearlyChangeText(CFixedPoint(c.fMonthly)).GetCharPtr(), c.pText) << c.fMonthly;
    }
}

// A list element standing for a country: a name, a value and the order it was inserted in.
struct SNamed
{
    char const* pName;
    float fValue;
    // InsertedOrder reads this number back, so elements with equal values or equal names can still
    // be told apart.
    int32_t nInserted;
};

// Inserts the elements one at a time through InsertSorted using the comparator's Before, then
// returns their insertion numbers in list order.
std::vector<int32_t> InsertedOrder(std::vector<SNamed> const& elements, CRelationCompare const& compare)
{
    CList<SNamed> list;
    for (SNamed const& element : elements)
    {
        list.InsertSorted(element, [&compare](SNamed const& listed, SNamed const& added) {
            return compare.Before(listed.fValue, added.fValue, listed.pName, added.pName);
        });
    }
    std::vector<int32_t> order;
    for (SNamed const& element : list)
    {
        order.push_back(element.nInserted);
    }
    return order;
}

TEST(NationListOrders, EveryOrderKeepsItsTiesAsTheListsShowThem)
{
    // Two equal values (1 and 3), two equal names (2 and 4).
    std::vector<SNamed> const elements = {
        {"Brabant", 37.9f, 1}, {"Aragon", 37.1f, 2}, {"Castile", 37.9f, 3}, {"Aragon", -5.0f, 4}, {"Dauphine", 150.f, 5},
    };
    struct SCase
    {
        bool bDescending, bByName;
        std::vector<int32_t> order;
    };
    SCase const cases[] = {
        {true, false, {5, 1, 3, 2, 4}},  // highest first; the earlier of 1 and 3 first
        {false, false, {4, 2, 1, 3, 5}}, // lowest first; the earlier of 1 and 3 first
        {true, true, {5, 3, 1, 4, 2}},   // reverse byte order; the later of 2 and 4 first
        {false, true, {2, 4, 1, 3, 5}},  // byte order; the earlier of 2 and 4 first
    };
    for (SCase const& c : cases)
    {
        // Both flags are streamed so that a failing case names its order.
        EXPECT_EQ(InsertedOrder(elements, CRelationCompare(c.bDescending, c.bByName)), c.order)
            << "descending " << c.bDescending << ", by name " << c.bByName;
    }
    // A relation of 37.9 sorts above one of 37.1 although both show 37.
    EXPECT_TRUE(CRelationCompare(true, false).Before(37.1f, 37.9f, "", ""));
    // Names compare byte by byte, upper case first.
    EXPECT_FALSE(CRelationCompare(false, true).Before(37.0f, 37.0f, "Zeta", "alpha"));
}

TEST(NationListOrders, AdvisorsStandBySkillHighestFirstAndEqualSkillsInArrivalOrder)
{
    struct SAdvisor
    {
        int32_t nSkill;
        char const* pName;
    };
    // The skills 6, 4, 4, 3, 3 and 1 put B first, then A before D and X before Y in arrival order,
    // then C.
    std::vector<SAdvisor> const pool = {{3, "X"}, {4, "A"}, {3, "Y"}, {6, "B"}, {1, "C"}, {4, "D"}};
    CList<SAdvisor> list;
    for (SAdvisor const& advisor : pool)
    {
        list.InsertSorted(advisor, [](SAdvisor const& listed, SAdvisor const& added) {
            return CAdvisorComparator::Before(listed.nSkill, added.nSkill);
        });
    }
    std::string order;
    for (SAdvisor const& advisor : list)
    {
        order += advisor.pName;
    }
    EXPECT_EQ(order, "BADXYC");
    // Called on two null pointers, the comparator answers false.
    EXPECT_FALSE(CAdvisorComparator()(nullptr, nullptr));
}

// Reads a whole data file into a string, which is empty when the file cannot be read.
std::string NationSampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class NationListRow : public ingamescreen::IngameScreen
{
protected:
    // Unlike the military suite, this loads no dialogs file; a caller may pass an edited domestic
    // text.
    void BuildSample(std::string const& domestic = NationSampleText("interface/domestic.gui"))
    {
        Build(NationSampleText("interface/core.gui") + NationSampleText("interface/ingame.gui") + domestic +
              NationSampleText("interface/outliner.gui"));
    }
    // Returns null when the row's window is not a fixed window or holds no box of that name, so
    // callers can test for absent boxes.
    static CInstantTextBox* Box(CRelationEntry const& row, char const* pName)
    {
        CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(row.GetWindow());
        return pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pName)) : nullptr;
    }
    // A country SRN has a status with, other than itself.
    static CDiplomacyStatus* KnownStatus()
    {
        // Returns the first non-null status whose target is another country, or null when SRN has
        // none.
        for (CDiplomacyStatus* pStatus : Player()->GetDiplomacy())
        {
            if (pStatus != nullptr && pStatus->GetTarget().GetID() != Player()->GetCountryTag().GetID())
            {
                return pStatus;
            }
        }
        return nullptr;
    }
};

TEST_F(NationListRow, ShowsTheFlagCodeNameAndTheTruncatedRelationWithItsColourAndYearlyChange)
{
    BuildSample();
    CDiplomacyStatus* const pStatus = KnownStatus();
    ASSERT_NE(pStatus, nullptr);
    // The value is restored after the loop so that later tests in the suite see the game
    // unchanged.
    CFixedPoint const kept = pStatus->GetValue();
    CCountryTag const other = pStatus->GetTarget();
    for (double const fValue : {37.9, -120.5, 0.0})
    {
        SCOPED_TRACE(fValue);
        pStatus->SetValue(CFixedPoint(fValue));
        // The digest is taken after the value is set, so it checks only that building the row and
        // its tooltip changes nothing.
        uint64_t const digest = ComputeDigest(*Game());
        CRelationEntry const row(*m_pIdler, other, Player()->GetCountryTag());
        ASSERT_NE(Box(row, "name"), nullptr);
        ASSERT_NE(Box(row, "value"), nullptr);
        // The name box holds "@", the tag and the country's name joined without spaces.
        EXPECT_EQ(std::string(Box(row, "name")->GetText().GetCharPtr()),
                  std::string("@") + other.GetTag() + other.GetName().GetCharPtr());
        // The cast truncates toward zero just as ShownRelation does, so -120.5 shows -120.
        int32_t const nShown = static_cast<int32_t>(fValue);
        EXPECT_EQ(std::string(Box(row, "value")->GetText().GetCharPtr()), std::to_string(nShown));
        // Green is (shown plus 200) over 400, so 37 gives 237/400 and -120 gives 80/400.
        EXPECT_FLOAT_EQ(Box(row, "value")->GetColor().GetGreen(), static_cast<float>(nShown + 200) / 400.0f);
        EXPECT_TRUE(Box(row, "name")->IsShown());
        EXPECT_TRUE(row.HasGuiObject(Box(row, "name")));
        EXPECT_TRUE(row.HasGuiObject(Box(row, "value")));
        // HasGuiObject answers false for null and for a window outside the row.
        EXPECT_FALSE(row.HasGuiObject(nullptr));
        EXPECT_FALSE(row.HasGuiObject(m_pIdler->GetWindow("topbar")));
        CToolTip const tip = row.GetToolTip();
        // The tooltip is the RELATION_CHANGE_VALUE key, a space, and the yearly change of the
        // player's monthly relation progress toward the other country.
        std::string const expected = std::string(KeyString("RELATION_CHANGE_VALUE").GetCharPtr()) + " " +
                                     nationlist::YearlyChangeText(Player()->GetRelationProgress(other)).GetCharPtr();
        EXPECT_EQ(std::string(tip.m_MainText.GetCharPtr()), expected);
        EXPECT_TRUE(tip.m_SecondText.IsEmpty());
        EXPECT_EQ(ComputeDigest(*Game()), digest) << "a row and its tooltip leave the game as it was";
    }
    pStatus->SetValue(kept);
}

TEST_F(NationListRow, ACountryTheWorldDoesNotHaveShowsZeroWithoutChange)
{
    BuildSample();
    // A country the world does not have: a row of 0 with no change, and no crash.
    CRelationEntry const nowhere(*m_pIdler, CCountryTag("ZZZ", 9999), Player()->GetCountryTag());
    EXPECT_STREQ(Box(nowhere, "value")->GetText().GetCharPtr(), "0");
    // The tooltip matches YearlyChangeText of zero from the case table above.
    EXPECT_EQ(std::string(nowhere.GetToolTip().m_MainText.GetCharPtr()),
              std::string(KeyString("RELATION_CHANGE_VALUE").GetCharPtr()) + " \xA7G" "0.00\xA7W");
}

TEST_F(NationListRow, ARowTypeOrBoxMissingFromTheInterfaceIsReportedOnceAndLeftOut)
{
    support::CLogRecorder log;
    std::string domestic = NationSampleText("interface/domestic.gui");
    // The first definition named value in the domestic file is taken to be the relation row's box.
    size_t const at = domestic.find("name = \"value\"");
    ASSERT_NE(at, std::string::npos);
    // The 14 characters of name = "value" are overwritten, which renames the box so the row cannot
    // find it.
    domestic.replace(at, 14, "name = \"other\"");
    BuildSample(domestic);
    CDiplomacyStatus* const pStatus = KnownStatus();
    ASSERT_NE(pStatus, nullptr);
    // Two rows are built so the log can show that the missing box is reported once, not once per
    // row.
    for (int32_t i = 0; i < 2; ++i)
    {
        CRelationEntry const row(*m_pIdler, pStatus->GetTarget(), Player()->GetCountryTag());
        EXPECT_EQ(Box(row, "value"), nullptr);
        // A row without its value box still gives a tooltip.
        EXPECT_FALSE(row.GetToolTip().IsEmpty());
    }
    int32_t mentions = 0;
    for (support::SLoggedLine const& line : log.Lines())
    {
        mentions += line.m_Text.find("domesticpanel_relation_entry/value") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(mentions, 1);
}
} // namespace
