// Recruitment and building through a running game: recruits stand in their province on the finish day, a
// building goes up on its day, mercenaries stand at once, and a game saved and loaded halfway goes on as the
// uninterrupted one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "commandgame.h"
#include "engine/data/id.h"
#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/mercenarygenerator.h"

namespace
{
class recruitment_scenario : public commandtest::saving_game
{
protected:
    // Returns the first entry of the building database that is non-null, valid and not yet in the
    // province. Returns nullptr when the capital already has every valid building, which the
    // callers turn into a failed assertion rather than a crash.
    static CBuilding const* NewBuildingFor(CProvince const& province)
    {
        for (CBuilding const* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
        {
            if (pBuilding != nullptr && pBuilding->IsValid() && !province.HasBuilding(pBuilding))
            {
                return pBuilding;
            }
        }
        return nullptr;
    }
    // Resolves the identity through the reference-object registry and downcasts it. The result is
    // nullptr both while nothing is registered under the identity, as before recruits finish, and
    // when the object found is not a CUnit.
    static CUnit const* UnitUnder(CID const& identity)
    {
        return dynamic_cast<CUnit const*>(CReferenceObject::GetObjectFromID(identity, CString()));
    }
    // Counts whole days from today to the date. For example, today at total day 1000 and a finish
    // at day 1030 gives 30; a date already past gives a negative count.
    int32_t DaysUntil(CRZ5Date const& date) const
    {
        return date.GetTotalDays() - CCurrentGameState::Today().GetTotalDays();
    }
    // The loop returns on its first pass, so only the first construction listed in the province
    // counts. An empty list gives a default-constructed date.
    CRZ5Date FinishIn(CProvince const& province) const
    {
        for (CConstruction const* pConstruction : province.GetConstructions())
        {
            return pConstruction->GetFinishedDate();
        }
        return CRZ5Date();
    }
};
} // namespace

TEST_F(recruitment_scenario, RecruitsStandInTheirProvinceOnTheFinishDay)
{
    PlayAs("SRN");
    SetTreasury("SRN", CFixedPoint(5000));
    Country("SRN")->SetManpower(CFixedPoint(20));
    CProvince& capital = Capital("SRN");
    // Both identities are drawn before posting so the test can look the unit and its regiment up
    // after the construction ends.
    CID const unit = CReferenceObject::GetUniqueID();
    CID const regiment = CReferenceObject::GetUniqueID();
    // The last argument is -1 here, where the mercenary test passes the offering province, and the
    // recruits are then built in the capital over the following days.
    Post(new CConstructUnitCommand(Tag("SRN"), Country("SRN")->GetSubunitTypePreferred(SUBUNIT_INFANTRY), unit, regiment,
                                   capital.GetID(), -1));
    ASSERT_TRUE(capital.HasMilitaryConstruction());
    int32_t const days = DaysUntil(FinishIn(capital));
    // Two days at least are needed, so that running one day short still leaves a day to go. With a
    // single day the check before completion would be made on the posting day itself.
    ASSERT_GT(days, 1);
    // Stops one day short of the finish: a finish 30 days away runs 29 days, when the unit must
    // still be unresolved and the construction still listed.
    RunDays(days - 1);
    EXPECT_EQ(nullptr, UnitUnder(unit));
    EXPECT_TRUE(capital.HasMilitaryConstruction());
    // The last day completes the recruits: the unit resolves, stands in the capital under Serrane,
    // and the military construction is gone.
    RunDays(1);
    CUnit const* const pUnit = UnitUnder(unit);
    ASSERT_NE(nullptr, pUnit);
    EXPECT_EQ(&capital, pUnit->GetLocation());
    EXPECT_EQ(Tag("SRN").GetID(), pUnit->GetCountry().GetID());
    EXPECT_NE(nullptr, CReferenceObject::GetObjectFromID(regiment, CString()));
    EXPECT_FALSE(capital.HasMilitaryConstruction());
}

TEST_F(recruitment_scenario, ABuildingGoesUpOnItsDayAndThePlayerHearsOfIt)
{
    PlayAs("SRN");
    SetTreasury("SRN", CFixedPoint(5000));
    CProvince& capital = Capital("SRN");
    // Picks a building the capital lacks, so the later HasBuilding checks can tell the new
    // building from one already there.
    CBuilding const* const pBuilding = NewBuildingFor(capital);
    ASSERT_NE(nullptr, pBuilding);
    Post(new CConstructBuildingCommand(pBuilding, capital.GetID()));
    ASSERT_TRUE(capital.HasNonMilitaryConstruction());
    int32_t const days = DaysUntil(FinishIn(capital));
    ASSERT_GT(days, 1);
    RunDays(days - 1);
    EXPECT_FALSE(capital.HasBuilding(pBuilding));
    // No completion message the day before; exactly one on the finish day.
    EXPECT_EQ(0, Messages("BUILDING_DONE"));
    RunDays(1);
    EXPECT_TRUE(capital.HasBuilding(pBuilding));
    EXPECT_FALSE(capital.HasConstruction());
    EXPECT_EQ(1, Messages("BUILDING_DONE"));
}

TEST_F(recruitment_scenario, HiredMercenariesStandTheSameDay)
{
    PlayAs("SRN");
    CMercenaryGenerator& offers = CMercenaryGenerator::AccessInstance();
    CCountry* const pSerrane = Country("SRN");
    // Updates the generator at most 48 times, stopping as soon as Serrane's technology group has
    // at least one subunit on offer.
    for (int round = 0; round < 48 && offers.GetNoAvailableSubunit(pSerrane->GetTechnologyGroup()) == 0; ++round)
    {
        offers.Update();
    }
    // If 48 updates bring no offer, nothing can be hired and the test is skipped rather than
    // failed.
    if (offers.GetNoAvailableSubunit(pSerrane->GetTechnologyGroup()) == 0)
    {
        GTEST_SKIP() << "no mercenaries are offered to Serrane's group";
    }
    SetTreasury("SRN", CFixedPoint(5000));
    CProvince* const pOffering = offers.GetProvince(pSerrane->GetTechnologyGroup());
    ASSERT_NE(nullptr, pOffering);
    CID const unit = CReferenceObject::GetUniqueID();
    // Today is recorded before posting so the next check shows the hire took effect without a day
    // passing.
    CRZ5Date const today = CCurrentGameState::Today();
    // Here the last argument is the offering province instead of -1, and the unit must resolve
    // right after posting.
    Post(new CConstructUnitCommand(Tag("SRN"), pSerrane->GetSubunitTypePreferred(SUBUNIT_INFANTRY), unit,
                                   CReferenceObject::GetUniqueID(), Capital("SRN").GetID(), pOffering->GetID()));
    EXPECT_EQ(today, CCurrentGameState::Today());
    CUnit const* const pUnit = UnitUnder(unit);
    ASSERT_NE(nullptr, pUnit);
    // Every subunit of the hired unit must be marked mercenary; a unit with no subunits passes
    // this loop without a check.
    for (CSubUnit const* pSubUnit : pUnit->GetSubUnits())
    {
        EXPECT_TRUE(pSubUnit->IsMercenary());
    }
}

TEST_F(recruitment_scenario, AGameSavedWhileWorkIsUnderWayGoesOnAsTheUninterruptedOne)
{
    // Serrane is run by the computer in both games; the master gives its orders.
    SetTreasury("SRN", CFixedPoint(5000));
    Country("SRN")->SetManpower(CFixedPoint(20));
    CProvince& capital = Capital("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(capital);
    ASSERT_NE(nullptr, pBuilding);
    CID const unit = CReferenceObject::GetUniqueID();
    Post(new CConstructUnitCommand(Tag("SRN"), Country("SRN")->GetSubunitTypePreferred(SUBUNIT_INFANTRY), unit,
                                   CReferenceObject::GetUniqueID(), capital.GetID(), -1));
    Post(new CConstructBuildingCommand(pBuilding, capital.GetID()));
    // The recruits and the building are under way in the capital at the same time.
    ASSERT_EQ(2, capital.GetConstructions().GetCount());
    int32_t longest = 0;
    // Keeps the longer of the two remaining times, so the run after the save reaches past both
    // finish dates.
    for (CConstruction const* pConstruction : capital.GetConstructions())
    {
        longest = std::max(longest, DaysUntil(pConstruction->GetFinishedDate()));
    }
    // For example, a longest time of 60 days saves on day 5, then runs 63 more days to day 68,
    // three days after the later finish.
    int32_t const half = 5;
    int32_t const rest = longest + 3;

    RunDays(half);
    EXPECT_EQ(nullptr, UnitUnder(unit));
    // Runs any commands still posted on the headless session, so none is left pending when the
    // game is saved.
    m_pHeadless->ExecutePostedCommands();
    ASSERT_FALSE(Save("halfway.sav", true).empty());

    RunDays(rest);
    // Digest of the whole game after the uninterrupted run, compared at the end with the one from
    // the reloaded run.
    uint64_t const uninterrupted = ComputeDigest(*m_pGame);
    CRZ5Date const end = CCurrentGameState::Today();
    ASSERT_NE(nullptr, UnitUnder(unit));
    EXPECT_TRUE(Capital("SRN").HasBuilding(pBuilding));

    // Loading returns the game to the save point: both constructions are listed again and the unit
    // no longer resolves.
    Load("halfway.sav");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(2, Capital("SRN").GetConstructions().GetCount());
    EXPECT_EQ(nullptr, UnitUnder(unit));
    // The same number of days from the same point must end on the same date, with the same unit
    // and building.
    RunDays(rest);
    EXPECT_EQ(end, CCurrentGameState::Today());
    EXPECT_NE(nullptr, UnitUnder(unit));
    EXPECT_TRUE(Capital("SRN").HasBuilding(pBuilding));
    // Both digests pass through FormatDigest, so the comparison is made on their formatted forms.
    EXPECT_EQ(FormatDigest(uninterrupted), FormatDigest(ComputeDigest(*m_pGame)));
}
