// The world's preparation before a new game's first day: winter by the start month, the union's ruler, capitals of
// known lands discovered, the rebels' control re-dated, and the start attributes that need the whole world.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/keywordids.h"
#include "game/diplomacy/relation.h"
#include "game/history/historyentry.h"
#include "game/history/provincehistory.h"
#include "game/map/provincetemplate.h"
#include "game/world/worldpreparation.h"
#include "preparedworld.h"

// WinterSteps takes a severity and a zero-based month (0 is January). By the table, it yields the
// severity minus the month's distance from January, never below 0: severity 3 in November (month
// 10) is two months away, so 3 - 2 = 1.
TEST(world_preparation, winter_at_the_start_follows_the_severity_and_the_month)
{
    // Rows: severity 1 to 3; columns: January to December.
    int32_t const expected[3][12] = {
        { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 },
        { 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2 },
    };
    for (int32_t severity = 1; severity <= 3; ++severity)
    {
        for (int32_t month = 0; month < 12; ++month)
        {
            EXPECT_EQ(worldpreparation::WinterSteps(severity, month), expected[severity - 1][month])
                << "severity " << severity << " month " << month;
        }
    }
    for (int32_t month = 0; month < 12; ++month)
    {
        // Severities outside 1 to 3 give no winter in any month.
        EXPECT_EQ(worldpreparation::WinterSteps(0, month), 0);
        EXPECT_EQ(worldpreparation::WinterSteps(4, month), 0);
        EXPECT_EQ(worldpreparation::WinterSteps(-1, month), 0);
    }
}

namespace
{
using may_world = preparedworld::prepared_world;

// Starts in January so that each climate band's winter is at its deepest; the war test's comment
// reads this date as 1445.1.1, so month and day count from 0 here.
class january_world : public preparedworld::prepared_world
{
protected:
    CRZ5Date StartDate() const override { return CRZ5Date(1445, 0, 0); }
};

// Returns the province's climate severity from its template, or 0 when the province has no
// template.
int32_t Severity(CProvince const* pProvince)
{
    return pProvince->GetTemplate() != nullptr ? pProvince->GetTemplate()->GetWinter() : 0;
}
} // namespace

TEST_F(january_world, a_january_start_begins_in_deep_winter_where_the_climate_has_one)
{
    // The climate file: severe 1-9, normal 10-17, mild 18-25, none elsewhere.
    struct SCase
    {
        int32_t m_nProvince;
        int32_t m_nSeverity;
        int32_t m_nWinter;
    };
    // Each band is checked at its first and last province, plus two provinces outside every band.
    // In January the winter level equals the severity, as in the first column of the WinterSteps
    // table.
    SCase const cases[] = { { 1, 3, 3 }, { 9, 3, 3 }, { 10, 2, 2 }, { 17, 2, 2 }, { 18, 1, 1 }, { 25, 1, 1 }, { 26, 0, 0 },
                            { 40, 0, 0 } };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_nProvince);
        EXPECT_EQ(Severity(Province(test.m_nProvince)), test.m_nSeverity);
        EXPECT_EQ(Province(test.m_nProvince)->GetWinterLevel(), test.m_nWinter);
    }
}

TEST_F(january_world, a_war_that_ended_shortly_before_the_start_leaves_its_exhaustion)
{
    // The Salt Quarrel ended 1443.9.9: 16 months before 1445.1.1, 3 - 0.8.
    for (char const* tag : { "QSH", "VSR", "KLV" })
    {
        SCOPED_TRACE(tag);
        ASSERT_FALSE(Country(tag)->IsAtWar());
        EXPECT_EQ(Country(tag)->GetWarExhaustion(), CFixedPoint(2.2f));
    }
    // SRN, not one of the three, is expected to carry no exhaustion at all.
    EXPECT_EQ(Country("SRN")->GetWarExhaustion(), CFixedPoint());
}

TEST_F(may_world, a_may_start_has_no_winter_anywhere)
{
    // The fixture's own start date must leave every province at winter level 0.
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        EXPECT_EQ(pProvince->GetWinterLevel(), 0) << pProvince->GetID();
    }
}

TEST_F(may_world, the_lesser_partner_of_a_union_is_ruled_by_the_leaders_monarch)
{
    CCountry* const pSkervold = Country("SKV");
    CCountry* const pHalmvik = Country("HLV");
    // Both premises are asserted first, so a failure further down points at the shared monarch
    // rather than at the data.
    ASSERT_TRUE(pSkervold->GetRelation(Tag("HLV"))->IsLeadingUnion());
    ASSERT_TRUE(pSkervold->GetCurrentMonarch()->IsValid());
    EXPECT_EQ(pHalmvik->GetCurrentMonarch(), pSkervold->GetCurrentMonarch());
}

TEST_F(may_world, every_country_knows_the_capitals_of_the_lands_it_has_discovered)
{
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        CCountryTag const tag = pCountry->GetCountryTag();
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            CCountryTag const& owner = pProvince->GetOwner();
            // Skips provinces the country has not discovered and provinces with no usable owner,
            // that is an ID of 0 or less or an invalid tag.
            if (!pProvince->IsDiscovered(tag) || owner.GetID() <= 0 || !owner.IsValid())
            {
                continue;
            }
            int32_t const capital = m_pGame->GetCountry(owner)->GetCapital();
            // An owner with no capital (0 or less) sets no requirement.
            if (capital > 0)
            {
                EXPECT_TRUE(Province(capital)->IsDiscovered(tag))
                    << tag.GetTag() << " knows " << pProvince->GetID() << " but not " << owner.GetTag() << "'s capital";
            }
        }
    }
}

TEST_F(may_world, the_rebels_control_of_a_province_is_dated_to_the_start)
{
    CProvince* const pArdevaine = Province(35);
    ASSERT_STREQ(pArdevaine->GetController().GetTag(), "REB");
    auto const* const pRoot = dynamic_cast<CHistoryEntry const*>(pArdevaine->GetHistory());
    ASSERT_NE(pRoot, nullptr);
    ASSERT_TRUE(pRoot->HasChildren());
    // The newest history entry must carry the start date 1453.4.29, which is May under zero-based
    // months. Among its changes there must be a controller change to the province's current
    // controller, with the same date.
    CHistoryEntry const* const pLatest = pRoot->GetChildren().back();
    EXPECT_EQ(pLatest->GetDate(), CRZ5Date(1453, 4, 29));
    bool found = false;
    for (CHistoryEntry const* pChange : pLatest->GetChildren())
    {
        auto const* const pTagChange = dynamic_cast<CProvinceTagChange const*>(pChange);
        if (pTagChange != nullptr && pTagChange->GetToken() == KEYWORD_CONTROLLER)
        {
            found = true;
            EXPECT_EQ(pTagChange->GetCountry().GetID(), pArdevaine->GetController().GetID());
            EXPECT_EQ(pChange->GetDate(), CRZ5Date(1453, 4, 29));
        }
    }
    EXPECT_TRUE(found);
    // Halmvik's history holds no dated change of control: nothing moves.
    CProvince* const pHalmvik = Province(10);
    auto const* const pHalmvikRoot = dynamic_cast<CHistoryEntry const*>(pHalmvik->GetHistory());
    ASSERT_NE(pHalmvikRoot, nullptr);
    // Halmvik's entry dates are taken before and after the call, so any re-dating shows up as a
    // difference between the two lists.
    std::vector<CRZ5Date> before;
    for (CHistoryEntry const* pEntry : pHalmvikRoot->GetChildren())
    {
        before.push_back(pEntry->GetDate());
    }
    // The return value reports whether anything was re-dated. It is false here even with a later
    // date, since there is no change of control to move.
    EXPECT_FALSE(worldpreparation::RedateRebelControl(*pHalmvik, CRZ5Date(1460, 0, 0)));
    std::vector<CRZ5Date> after;
    for (CHistoryEntry const* pEntry : pHalmvikRoot->GetChildren())
    {
        after.push_back(pEntry->GetDate());
    }
    EXPECT_EQ(after, before);
}

TEST_F(may_world, no_city_keeps_natives)
{
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        // Provinces that are not cities are not checked.
        if (pProvince->IsCity())
        {
            EXPECT_EQ(pProvince->GetNativeSize(), CFixedPoint()) << pProvince->GetID();
        }
    }
}
