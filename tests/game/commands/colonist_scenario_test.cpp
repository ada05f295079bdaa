// Colonists sent through a running game: a colony founded and a colony grown on the finish day, a failure that
// stirs up the natives, and a game saved and loaded while colonists are on their way that goes on as the
// uninterrupted one does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commandgame.h"
#include "engine/core/random.h"
#include "game/commands/countrycommands.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunitdatabase.h"
#include "game/province/colonyconstruction.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/nativetype.h"
#include "game/session/headlessgame.h"
#include "game/world/defines.h"
#include "game/world/digest.h"
#include "tests/game/province/colonistchance.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
// Unowned native lands of Isquen; the merchant republic's colony.
using sampleprovinces::NATIVE_LAND;
using sampleprovinces::REPUBLICS_COLONY;
using colonisttest::SetColonistChance;

class colonist_scenario : public commandtest::saving_game
{
protected:
    void SetUp() override
    {
        commandtest::saving_game::SetUp();
        m_DefaultChance = CDefines::AccessInstance()->GetValue(CDefines::COLONIST_CHANCE);
    }
    void TearDown() override
    {
        SetColonistChance(m_DefaultChance);
        commandtest::saving_game::TearDown();
    }

    CProvince& Province(int32_t id) const { return *m_pGame->GetProvince(id); }


    void Send(char const* tag, int32_t province)
    {
        auto* const pCommand = new CSendColonistCommand();
        pCommand->Set(Tag(tag), province);
        Post(pCommand);
    }
    CColonyConstruction const* ColonyIn(int32_t province) const
    {
        for (CConstruction const* pConstruction : Province(province).GetConstructions())
        {
            if (auto const* pColony = dynamic_cast<CColonyConstruction const*>(pConstruction))
            {
                return pColony;
            }
        }
        return nullptr;
    }
    int32_t DaysUntil(CRZ5Date const& date) const { return date.GetTotalDays() - CCurrentGameState::Today().GetTotalDays(); }

    // Draws a day of the sample world makes at most, with room to spare (a
    // day averages fewer than thirty).
    static constexpr int32_t DAY_DRAWS = 400;
    // The host seeds the generator, through the session, with the first seed
    // whose next DAY_DRAWS draws all fall on the same side of the colonists'
    // percent: whichever of the day's draws finishes them, it succeeds (or
    // fails). FinishDay checks that the day drew no more.
    void SeedForTheFinishingDraw(int32_t percent, bool succeed)
    {
        for (int32_t seed = 1; seed < 1000000; ++seed)
        {
            worldgame::CHandRandom hand(seed);
            bool alike = true;
            for (int32_t draw = 0; draw < DAY_DRAWS && alike; ++draw)
            {
                alike = (hand.Next() % 100 < percent) == succeed;
            }
            if (alike)
            {
                Post(new CSetRandomSeed(seed, 0));
                ASSERT_EQ(seed, CRandom::GetState());
                ASSERT_EQ(0, Draws());
                return;
            }
        }
        FAIL() << "no seed gives " << DAY_DRAWS << " draws alike for " << percent << " percent";
    }
    // Runs the colonists' last day with their finishing draw made certain.
    void FinishDay(char const* tag, int32_t province, bool succeed)
    {
        int32_t const percent = (Country(tag)->GetColonistChance(&Province(province)) * CFixedPoint(100)).GetTruncated();
        ASSERT_NO_FATAL_FAILURE(SeedForTheFinishingDraw(percent, succeed));
        RunDays(1);
        ASSERT_LE(Draws(), DAY_DRAWS) << "the day drew more than its seed was chosen for";
    }

    // Serrane's colonists fail in its own land beside natives of the hostileness.
    void FailBesideNatives(int32_t hostileness)
    {
        PlayAs("SRN");
        SetTreasury("SRN", CFixedPoint(1000));
        SetColonistChance(CFixedPoint(-1));
        CProvince& target = Province(NATIVE_LAND);
        CNativeType riverFolk(CString("river_folk"), 1);
        riverFolk.SetUnit(CSubUnitDataBase::AccessInstance()->GetSubUnit(CString("wl_foot_1")));
        CNativeType const* const pNativesBefore = target.GetTemplate()->GetNativeType();
        target.GetTemplate()->SetNativeType(&riverFolk);
        target.Conquer(Tag("SRN"), CCurrentGameState::Today(), false);
        target.SetNativeHostileness(hostileness, false);
        ASSERT_GT(target.GetNativeSize(), CFixedPoint());
        Send("SRN", NATIVE_LAND);
        ASSERT_NE(nullptr, ColonyIn(NATIVE_LAND));
        int32_t const days = DaysUntil(ColonyIn(NATIVE_LAND)->GetFinishedDate());
        ASSERT_GE(days, 1);
        RunDays(days - 1);
        ASSERT_NE(nullptr, ColonyIn(NATIVE_LAND));
        // The one percent chance fails; the natives' rising is certain for the fiercest, impossible for the peaceful.
        FinishDay("SRN", NATIVE_LAND, false);
        target.GetTemplate()->SetNativeType(pNativesBefore);
        EXPECT_EQ(nullptr, ColonyIn(NATIVE_LAND));
        EXPECT_EQ(CFixedPoint(), target.GetCitySize());
        EXPECT_EQ(Tag("SRN"), target.GetOwner());
        EXPECT_EQ(0, Messages("COLSUCCESS"));
    }

    CFixedPoint m_DefaultChance;
};

TEST_F(colonist_scenario, AColonyIsFoundedOnTheFinishDay)
{
    // A 99 percent chance and a seed that makes it certain: Serrane's colonists settle the river folk's land.
    PlayAs("SRN");
    SetTreasury("SRN", CFixedPoint(1000));
    SetColonistChance(CFixedPoint(1));
    Send("SRN", NATIVE_LAND);
    CColonyConstruction const* const pColony = ColonyIn(NATIVE_LAND);
    ASSERT_NE(nullptr, pColony);
    int32_t const days = DaysUntil(pColony->GetFinishedDate());
    ASSERT_GE(days, 1);
    RunDays(days - 1);
    EXPECT_FALSE(Province(NATIVE_LAND).GetOwner().IsValid());
    EXPECT_EQ(1, Country("SRN")->GetCurrentColonists().GetCount());
    FinishDay("SRN", NATIVE_LAND, true);
    EXPECT_EQ(Tag("SRN"), Province(NATIVE_LAND).GetOwner());
    EXPECT_TRUE(Province(NATIVE_LAND).IsColony());
    EXPECT_EQ(nullptr, ColonyIn(NATIVE_LAND));
    EXPECT_TRUE(Country("SRN")->GetCurrentColonists().IsEmpty());
    EXPECT_EQ(1, Messages("COLSUCCESS"));
}

TEST_F(colonist_scenario, AColonyGrowsByAHundredSettlers)
{
    PlayAs("VSR");
    SetTreasury("VSR", CFixedPoint(1000));
    SetColonistChance(CFixedPoint(1));
    Send("VSR", REPUBLICS_COLONY);
    CColonyConstruction const* const pColony = ColonyIn(REPUBLICS_COLONY);
    ASSERT_NE(nullptr, pColony);
    int32_t const days = DaysUntil(pColony->GetFinishedDate());
    RunDays(days - 1);
    CFixedPoint const before = Province(REPUBLICS_COLONY).GetCitySize();
    // The finishing draw is set to succeed; the province finishes the colonists on their day.
    int32_t const percent =
        (Country("VSR")->GetColonistChance(&Province(REPUBLICS_COLONY)) * CFixedPoint(100)).GetTruncated();
    for (int32_t tries = 0; tries < 1000 && Hand().Next() % 100 >= percent; ++tries)
    {
        CRandom::GetInteger(0);
    }
    Province(REPUBLICS_COLONY).AdvanceConstructions(pColony->GetFinishedDate());
    EXPECT_EQ(before + CFixedPoint(100), Province(REPUBLICS_COLONY).GetCitySize());
    EXPECT_EQ(Tag("VSR"), Province(REPUBLICS_COLONY).GetOwner());
    EXPECT_EQ(1, Messages("COLSUCCESS"));
}

// Serrane's own native land and a 1 percent chance: the colonists fail. The fiercest natives rise (and the player
// hears of the rising, not of the failure); peaceful ones stay, and the failure is reported.
TEST_F(colonist_scenario, AFailureBesideSettlersStirsUpHostileNatives)
{
    FailBesideNatives(200);
    EXPECT_EQ(0, Messages("COLFAIL"));
}

TEST_F(colonist_scenario, AFailureBesidePeacefulNativesIsReported)
{
    FailBesideNatives(0);
    EXPECT_EQ(1, Messages("COLFAIL"));
}

TEST_F(colonist_scenario, AGameSavedWhileColonistsAreOnTheirWayGoesOnAsTheUninterruptedOne)
{
    // Skervold, run by the computer in both games, sends colonists on a long way west.
    SetTreasury("SKV", CFixedPoint(1000));
    Send("SKV", NATIVE_LAND);
    CColonyConstruction const* const pColony = ColonyIn(NATIVE_LAND);
    ASSERT_NE(nullptr, pColony);
    CRZ5Date const finish = pColony->GetFinishedDate();
    int32_t const half = 10;
    int32_t const rest = DaysUntil(finish) - half + 3;
    ASSERT_GT(rest, 3);

    RunDays(half);
    m_pHeadless->ExecutePostedCommands();
    ASSERT_FALSE(Save("halfway.sav", true).empty());
    RunDays(rest);
    uint64_t const uninterrupted = ComputeDigest(*m_pGame);
    CCountryTag const owner = Province(NATIVE_LAND).GetOwner();
    CRZ5Date const end = CCurrentGameState::Today();

    Load("halfway.sav");
    ASSERT_FALSE(HasFatalFailure());
    // The colonists are back on their way, from the capital, listed once.
    CColonyConstruction const* const pLoaded = ColonyIn(NATIVE_LAND);
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ(finish, pLoaded->GetFinishedDate());
    EXPECT_EQ(Tag("SKV"), pLoaded->GetCountry());
    EXPECT_EQ(m_pGame->GetProvince(Country("SKV")->GetCapital()), pLoaded->GetFrom());
    EXPECT_EQ(1, Country("SKV")->GetCurrentColonists().GetCount());
    RunDays(rest);
    EXPECT_EQ(end, CCurrentGameState::Today());
    EXPECT_EQ(nullptr, ColonyIn(NATIVE_LAND));
    EXPECT_EQ(owner, Province(NATIVE_LAND).GetOwner());
    EXPECT_EQ(FormatDigest(uninterrupted), FormatDigest(ComputeDigest(*m_pGame)));
}
} // namespace
