// Keeping the capital an owned province and the localised lists of provinces and countries.
#include <gtest/gtest.h>

#include <string>

#include "countrylifefixture.h"
#include "game/history/historyentry.h"
#include "game/rules/modifier.h"
#include "game/rules/policy.h"
#include "support/logrecorder.h"

namespace
{
using countrylife::country_life;

// Checks how a country repairs its capital, builds localised name lists and moves its policies,
// using the country_life fixture's shared world of provinces and countries. Give hands a province
// to an owner, its last argument being the province's base tax; ValidateCapital then either keeps
// an owned capital or picks a replacement, and a log recorder catches what it reports. The list
// tests feed province ids and country tags to CCountry's static list builders and compare the
// joined text. The policy tests watch the country's history entry and global modifier as
// ChangePolicy moves a slider, and steer CanChangePolicy through the shared game date.
std::string PlainText(CString const& text)
{
    return std::string(text.GetCharPtr());
}
} // namespace

TEST_F(country_life, ALostCapitalMovesToTheBestCoreByBaseTax)
{
    CCountry& serrane = Country("SRN");
    CCountryTag const tag = serrane.GetCountryTag();
    Give(1, "SRN", "serranese", "catholic", 9);
    Give(2, "SRN", "serranese", "catholic", 5);
    Give(3, "SRN", "serranese", "catholic", 5);
    Give(4, "CRV", "serranese", "catholic", 12);
    Province(2).AddAsCore(tag, false);
    Province(3).AddAsCore(tag, false);
    // Setting a capital the country does not own still succeeds, which is exactly the state
    // ValidateCapital has to repair.
    ASSERT_TRUE(serrane.SetCapital(4, false));
    support::CLogRecorder log;
    serrane.ValidateCapital();
    // 5 x 100 + 100 beats 9 + 1; of two equal cores the earlier stays.
    EXPECT_EQ(2, serrane.GetCapital());
    // A moved capital must not raise the missing-capital message; that message is left for a
    // country with no capital at all.
    for (std::string const& problem : Problems(log))
    {
        EXPECT_EQ(std::string::npos, problem.find("capital defined")) << problem;
    }
    // An owned capital stays.
    ASSERT_TRUE(serrane.SetCapital(1, false));
    serrane.ValidateCapital();
    EXPECT_EQ(1, serrane.GetCapital());
}

TEST_F(country_life, AMissingCapitalIsLoggedOnlyForACountryWithProvinces)
{
    CCountry& vellise = Country("VLS");
    {
        support::CLogRecorder log;
        // With no provinces there is nothing to choose from, so nothing is logged and the capital
        // stays 0.
        vellise.ValidateCapital();
        EXPECT_TRUE(Problems(log).empty());
        EXPECT_EQ(0, vellise.GetCapital());
    }
    Give(5, "VLS", "vellisan", "catholic", 2);
    Give(6, "VLS", "vellisan", "catholic", 3);
    support::CLogRecorder log;
    vellise.ValidateCapital();
    int32_t missing = 0;
    for (std::string const& problem : Problems(log))
    {
        // Counting the matches, rather than testing for any match, checks that the message is
        // logged exactly once.
        missing += problem.find("VLS has NO capital defined.") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(1, missing);
    // Without cores: base tax + 1.
    EXPECT_EQ(6, vellise.GetCapital());
}

TEST_F(country_life, ListsJoinNamesWithCommasAndTheLocalisedAnd)
{
    auto const Name = [](int32_t id) { return PlainText(Province(id).GetName()); };
    CList<int32_t> provinces;
    EXPECT_EQ(std::string(), PlainText(CCountry::GetProvinceList(provinces)));
    provinces.Append(1);
    EXPECT_EQ(Name(1), PlainText(CCountry::GetProvinceList(provinces)));
    provinces.Append(2);
    EXPECT_EQ(Name(1) + " and " + Name(2), PlainText(CCountry::GetProvinceList(provinces)));
    provinces.Append(3);
    std::string const three = Name(1) + ", " + Name(2) + " and " + Name(3);
    EXPECT_EQ(three, PlainText(CCountry::GetProvinceList(provinces)));
    // A province named twice is written once.
    CList<int32_t> repeated;
    // Ids 1, 1, 2, 3, 2 collapse to 1, 2, 3 in order of first appearance, so the text equals the
    // three-name list.
    for (int32_t id : {1, 1, 2, 3, 2})
    {
        repeated.Append(id);
    }
    EXPECT_EQ(three, PlainText(CCountry::GetProvinceList(repeated)));

    CList<CCountryTag> tags;
    CList<CCountryTag> marked;
    tags.Append(Country("SRN").GetCountryTag());
    tags.Append(Country("CRV").GetCountryTag());
    tags.Append(Country("VLS").GetCountryTag());
    marked.Append(Country("SRN").GetCountryTag());
    // A tag also found in the marked list gets an asterisk after its name; the joining follows the
    // same comma-and rule as the provinces.
    EXPECT_EQ(std::string("Serrane*, Corvalle and Vellise"), PlainText(CCountry::GetCountryList(tags, marked)));
    EXPECT_EQ(std::string("Serrane (@SRN), Corvalle (@CRV) and Vellise (@VLS)"),
              PlainText(CCountry::GetCountryWithFlagsList(tags)));
}

TEST_F(country_life, APolicyMoveIsRecordedOnlyWhenThePositionChanges)
{
    CCountry& country = Country("SRN");
    auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(country.GetHistory());
    ASSERT_NE(nullptr, pHistory);
    ASSERT_NE(nullptr, country.GetPolicy(0));
    // Index -1 and the policy count both lie outside the list and give null rather than a policy.
    EXPECT_EQ(nullptr, country.GetPolicy(-1));
    EXPECT_EQ(nullptr, country.GetPolicy(static_cast<int32_t>(country.GetPolicies().size())));
    // This unrecorded move sets a known starting position of 2 before the history children are
    // counted.
    country.ChangePolicy(0, 2, false);
    int32_t const records = pHistory->GetNumberOfChildren();
    // From 2 to 3 with a record: one history entry and a new modifier.
    country.ChangePolicy(0, 3, true);
    EXPECT_EQ(3, country.GetPolicy(0)->GetPosition());
    EXPECT_EQ(records + 1, pHistory->GetNumberOfChildren());
    // crown_estates to the right: 0.03 global tax and 0.1 diplomats a step; the null ruler's
    // diplomatic skill of 3 gives 0.3 more.
    EXPECT_EQ(CFixedPoint(2) + CFixedPoint(3) * CFixedPoint(0.1) + CFixedPoint(3) * CFixedPoint(0.1),
              country.GetGlobalModifier().GetValue(MODIFIER_DIPLOMATS));
    // From 5 by one more: the position stays and nothing is recorded.
    country.ChangePolicy(0, 5, true);
    // Counted after the recorded move to 5, so only the step to 6 is measured.
    int32_t const atFive = pHistory->GetNumberOfChildren();
    country.ChangePolicy(0, 6, true);
    EXPECT_EQ(5, country.GetPolicy(0)->GetPosition());
    EXPECT_EQ(atFive, pHistory->GetNumberOfChildren());
}

TEST_F(country_life, APolicyChangesAgainOnlyFromItsNextChangeDate)
{
    CCountry& country = Country("SRN");
    country.SetLastPolicyChange(CRZ5Date(1455, 0, 0));
    EXPECT_FALSE(country.CanChangePolicy());
    // CanChangePolicy reads the date from the shared game state instance, so moving that date to
    // the stored change date is what allows a change.
    CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1455, 0, 0));
    EXPECT_TRUE(country.CanChangePolicy());
}
