// Religion and government through the session on the sample world: a missionary's outcome under a known
// generator (success, failure, an annexable faith, a province of the country's own faith), a missionary sent and
// finished by the days, and a country that changes its policies, an idea and its government and lives on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commandgame.h"
#include "game/commands/policycommands.h"
#include "game/commands/religioncommands.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/missionaryconstruction.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
// Vaumarre: a city of Serrane of base tax 5.
using sampleprovinces::VAUMARRE;

// Fixture for missionary outcomes in Vaumarre. Its helpers place a missionary due today, steer the
// random generator toward success or failure, and count rebel regiments.
class religion_scenario : public commandtest::command_game
{
protected:
    static CReligion* Religion(char const* key) { return CReligionDataBase::GetInstance()->GetReligion(CString(key)); }
    // Looks the province up by its sample id on each call instead of keeping a pointer.
    CProvince* Vaumarre() const { return m_pGame->GetProvince(VAUMARRE); }

    // A missionary of Serrane in Vaumarre that finishes today.
    CMissionaryConstruction* MissionaryDueToday()
    {
        // Start and finish are both today, so a single AdvanceConstructions call with today's date
        // resolves the missionary.
        auto* pMissionary = new CMissionaryConstruction();
        pMissionary->SetCountry(Tag("SRN"));
        pMissionary->SetDates(m_pGame->GetDate(), m_pGame->GetDate());
        Vaumarre()->AddConstruction(pMissionary);
        return pMissionary;
    }
    // Steps the generator until its next draw, taken modulo 100, is below (or not below) the bound.
    static void NextDrawBelow(int32_t bound, bool below)
    {
        // Next is read without moving the generator on, and each GetInteger(0) call consumes one
        // draw. The bound must leave some value from 0 to 99 on the requested side, or the loop
        // does not end; for example, a bound of 0 with below set to true never stops.
        while ((Hand().Next() % 100 < bound) != below)
        {
            CRandom::GetInteger(0);
        }
    }
    int32_t RebelRegimentsIn(CProvince const& province) const
    {
        int32_t regiments = 0;
        // The units are reached through a const_cast; the loop only reads them.
        for (CUnit const* pUnit : const_cast<CProvince&>(province).GetUnits())
        {
            // Adds the subunits of each unit under the REB tag, so rebel units of one and two
            // subunits count as 3 regiments.
            if (pUnit->GetCountry().IsTag("REB"))
            {
                regiments += pUnit->GetSubUnits().GetCount();
            }
        }
        return regiments;
    }
    // Serrane's chance in Vaumarre as a percent, the bound that NextDrawBelow compares each draw
    // modulo 100 against.
    int32_t Percent() const { return CMissionaryConstruction::GetChancePercent(Tag("SRN"), Vaumarre()); }
};
} // namespace

TEST_F(religion_scenario, AMissionaryWhoseDrawIsBelowTheChanceConvertsTheProvince)
{
    PlayAs("SRN");
    // Gives Vaumarre a faith other than Serrane's, so the missionary has something to convert.
    Vaumarre()->SetReligion(Religion("embrite"), false);
    CCulture const* const pCulture = Vaumarre()->GetCulture();
    MissionaryDueToday();
    NextDrawBelow(Percent(), true);
    // Draws are counted before resolving, to show the outcome takes exactly one draw.
    int32_t const draws = Draws();
    Vaumarre()->AdvanceConstructions(m_pGame->GetDate());
    EXPECT_EQ(draws + 1, Draws());
    EXPECT_EQ(Religion("catholic"), Vaumarre()->GetReligion());
    // The old faith may not be annexed: the culture stays.
    EXPECT_EQ(pCulture, Vaumarre()->GetCulture());
    EXPECT_TRUE(Vaumarre()->GetConstructions().IsEmpty());
    EXPECT_EQ(1, Messages("MISSSUCC"));
    EXPECT_EQ(0, RebelRegimentsIn(*Vaumarre()));
}

TEST_F(religion_scenario, AFailedMissionaryStirsARevoltOfOnePlusAThirdOfTheBaseTax)
{
    PlayAs("SRN");
    Vaumarre()->SetReligion(Religion("embrite"), false);
    // Base tax 5 anchors the size of the revolt checked below.
    ASSERT_EQ(CFixedPoint(5), Vaumarre()->GetBaseTax());
    int32_t const rebels = RebelRegimentsIn(*Vaumarre());
    MissionaryDueToday();
    NextDrawBelow(Percent(), false);
    int32_t const draws = Draws();
    Vaumarre()->AdvanceConstructions(m_pGame->GetDate());
    // At least one draw is required rather than exactly one, since raising the revolt may draw
    // more.
    EXPECT_GE(Draws(), draws + 1);
    EXPECT_EQ(Religion("embrite"), Vaumarre()->GetReligion());
    // 1 + 5 / 3 = 2.67: two regiments.
    EXPECT_EQ(rebels + 2, RebelRegimentsIn(*Vaumarre()));
    EXPECT_EQ(1, Messages("MISSFAIL"));
}

TEST_F(religion_scenario, AMissionaryConvertingAnAnnexableFaithBringsTheCountrysCulture)
{
    // There is no PlayAs in this test, so no player receives a message.
    Vaumarre()->SetReligion(Religion("rootsong"), false);
    // Skervold's primary culture is put in place so the switch to Serrane's culture can be seen.
    Vaumarre()->SetCulture(Country("SKV")->GetPrimaryCulture(), false);
    MissionaryDueToday();
    NextDrawBelow(Percent(), true);
    Vaumarre()->AdvanceConstructions(m_pGame->GetDate());
    EXPECT_EQ(Religion("catholic"), Vaumarre()->GetReligion());
    EXPECT_EQ(Country("SRN")->GetPrimaryCulture(), Vaumarre()->GetCulture());
    // Nobody plays Serrane: no message.
    EXPECT_EQ(0, Messages("MISSSUCC"));
}

TEST_F(religion_scenario, AMissionaryInAProvinceOfHisOwnFaithDrawsAndDoesNothing)
{
    PlayAs("SRN");
    ASSERT_EQ(Religion("catholic"), Vaumarre()->GetReligion());
    int32_t const rebels = RebelRegimentsIn(*Vaumarre());
    // Tries both draws in turn. The province already holds Serrane's faith, so each missionary
    // consumes one draw and changes nothing.
    for (bool const below : { true, false })
    {
        MissionaryDueToday();
        NextDrawBelow(Percent(), below);
        int32_t const draws = Draws();
        Vaumarre()->AdvanceConstructions(m_pGame->GetDate());
        EXPECT_EQ(draws + 1, Draws());
        EXPECT_EQ(Religion("catholic"), Vaumarre()->GetReligion());
        EXPECT_EQ(rebels, RebelRegimentsIn(*Vaumarre()));
    }
    EXPECT_EQ(0, Messages("MISSSUCC") + Messages("MISSFAIL"));
}

TEST_F(religion_scenario, AMissionarySentThroughTheSessionFinishesOnHisDayWithOneOfTheTwoOutcomes)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    Vaumarre()->SetReligion(Religion("embrite"), false);
    SetTreasury("SRN", CFixedPoint(1000));
    // One missionary envoy and the treasury set above let the command pass its checks.
    pSerrane->AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(1));
    // The expected time is read before posting, so the run can stop one day short of it.
    int32_t const days = pSerrane->GetMissionaryTime(Vaumarre());
    ASSERT_GT(days, 1);
    int32_t const rebels = RebelRegimentsIn(*Vaumarre());
    auto* pCommand = new CSendMissionaryCommand();
    pCommand->Set(Tag("SRN"), VAUMARRE);
    Post(pCommand);
    ASSERT_EQ(1, Vaumarre()->GetConstructions().GetCount());
    CRZ5Date const finish = (*Vaumarre()->GetConstructions().begin())->GetFinishedDate();

    RunDays(days - 1);
    EXPECT_EQ(1, Vaumarre()->GetConstructions().GetCount());
    EXPECT_EQ(Religion("embrite"), Vaumarre()->GetReligion());
    // The day before the finish, the missionary's progress must exceed 50.
    EXPECT_GT((*Vaumarre()->GetConstructions().begin())->GetProgress(), 50);
    RunDays(1);
    EXPECT_EQ(finish, m_pGame->GetDate());
    EXPECT_TRUE(Vaumarre()->GetConstructions().IsEmpty());
    EXPECT_EQ(1, Messages("MISSSUCC") + Messages("MISSFAIL"));
    // The generator is not steered in this test, so either outcome is accepted, and the checks
    // follow whichever message was sent.
    if (Messages("MISSSUCC") == 1)
    {
        EXPECT_EQ(Religion("catholic"), Vaumarre()->GetReligion());
    }
    else
    {
        EXPECT_EQ(Religion("embrite"), Vaumarre()->GetReligion());
        // At least two new regiments are required, since the days run may have raised other rebels
        // too.
        EXPECT_GE(RebelRegimentsIn(*Vaumarre()), rebels + 2);
    }
}

TEST_F(religion_scenario, ACountryChangesItsPoliciesAnIdeaAndItsGovernmentAndLivesOnWithThem)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    // Starting from stability 3, the policy change leaves it at 2.
    pSerrane->SetStability(CFixedPoint(3));
    pSerrane->SetLastPolicyChange(m_pGame->GetDate());

    auto* pPolicies = new CChangePolicies();
    CArray<int> positions;
    // Asks for position 2 on every policy in the database.
    for (int32_t index = 0; index < CPolicyDataBase::GetInstance()->GetNumberOfPolicies(); ++index)
    {
        positions.push_back(2);
    }
    pPolicies->Set(Tag("SRN"), positions);
    Post(pPolicies);
    EXPECT_EQ(CFixedPoint(2), pSerrane->GetStability());

    // The idea goes into the first slot, replacing what was there.
    bool const replaces = pSerrane->GetCurrentAmountOfIdeas() > 0;
    // Drops grain_reserve if Serrane holds it, so the command adds it afresh.
    if (CIdea const* pHeld = CIdeaDataBase::GetInstance()->GetIdea(CString("grain_reserve")))
    {
        pSerrane->RemoveIdea(pHeld, false);
    }
    auto* pIdea = new CChangeIdea();
    pIdea->Set(Tag("SRN"), CString("grain_reserve"), 0);
    Post(pIdea);
    EXPECT_TRUE(pSerrane->HasIdea(CIdeaDataBase::GetInstance()->GetIdea(CString("grain_reserve"))));
    // Into an occupied slot the idea takes stability from 2 to -1; into an empty slot stability
    // stays at 2.
    EXPECT_EQ(CFixedPoint(replaces ? -1 : 2), pSerrane->GetStability());

    auto* pGovernment = new CChangeFoG();
    pGovernment->Set(Tag("SRN"), CString("crown_absolute"));
    Post(pGovernment);
    EXPECT_STREQ("crown_absolute", pSerrane->GetGovernment()->GetKey().GetCharPtr());

    // A month on, the country still holds what it chose, and the next policy change still waits.
    RunDays(31);
    EXPECT_STREQ("crown_absolute", pSerrane->GetGovernment()->GetKey().GetCharPtr());
    EXPECT_TRUE(pSerrane->HasIdea(CIdeaDataBase::GetInstance()->GetIdea(CString("grain_reserve"))));
    EXPECT_EQ(2, pSerrane->GetPolicy(0)->GetPosition());
    // Thirty-one days on, Serrane still may not change its policies again.
    EXPECT_FALSE(pSerrane->CanChangePolicy());
}
