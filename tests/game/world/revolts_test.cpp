// Revolts on the sample world: the monthly check and its odds, rebel armies, provinces defecting to a neighbour, a
// lost country rising again and declaring war, and rebel armies kept through a save.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/country/monarch.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/relation.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/war/war.h"
#include "game/world/human.h"
#include "game/world/revoltmanager.h"
#include "preparedworld.h"
#include "sampleworldgame.h"
#include "savefolder.h"

using preparedworld::prepared_world;

namespace
{
class revolts : public prepared_world
{
public:
    void AddCore(int32_t id, char const* tag) { Province(id)->AddAsCore(Tag(tag), true); }

    static CRevoltManager& Revolts() { return CRevoltManager::AccessInstance(); }

    void SetToday(int year, int month, int day) { m_pGame->SetDate(CRZ5Date(year, month, day)); }

    // The rebels take control of the province today, as a lost siege leaves it.
    void RebelsTakeControl(int32_t id) { Province(id)->SetController(Tag("REB"), m_pGame->GetDate(), true); }

    // The units of the country standing in the province.
    std::vector<CUnit*> UnitsOf(char const* tag, int32_t id) const
    {
        std::vector<CUnit*> found;
        for (CUnit* pUnit : Province(id)->GetUnits())
        {
            if (pUnit->GetCountry() == Tag(tag))
            {
                found.push_back(pUnit);
            }
        }
        return found;
    }

    bool AtWar(char const* one, char const* other) const
    {
        CDiplomacyStatus const* const pStatus = Country(one)->FindRelation(Tag(other));
        return pStatus != nullptr && pStatus->HasWar();
    }

    // A casus belli held for a year, beside the permanent one that cores give.
    bool HasCasusBelli(char const* one, char const* other) const
    {
        CDiplomacyStatus const* const pStatus = Country(one)->FindRelation(Tag(other));
        return pStatus != nullptr && !pStatus->GetCasusBellis().IsEmpty();
    }

    void GoToWar(char const* attacker, char const* defender)
    {
        auto* const pWar = new CWar();
        pWar->AddAttacker(Tag(attacker), false, false);
        pWar->AddDefender(Tag(defender), false, false);
        m_pGame->GetCurrentWars().Append(pWar);
        Country(attacker)->RefreshWarFlags();
        Country(defender)->RefreshWarFlags();
    }

    std::string Saved(bool binary, char const* name = "game.sav") const { return m_Saves.Save(*m_pGame, name, binary); }

    bool Load(std::string const& bytes, CString& problem)
    {
        return m_pGame->LoadFromBytes(bytes, CString("revolts.sav"), problem);
    }

    worldgame::CSaveFolder const m_Saves;
};
} // namespace

// Ansarne rises, the rebels hold it for three years and it goes over to Harnwald; Ardevaine, in rebel hands since
// the start and a core of the lost Brevaine, brings Brevaine back, which declares war on Vellise at once.
TEST_F(revolts, ARevoltEndsInADefectionAndALostCountryRisesAgain)
{
    ASSERT_TRUE(Province(35)->GetController() == Tag("REB"));
    ASSERT_FALSE(Country("BRV")->Exists());
    CMonarch const* const pLastKing = Country("BRV")->GetCurrentMonarch();
    CID const lastKing = pLastKing != nullptr ? pLastKing->GetID() : CID();
    CArmy* const pAnsarneRebels = Revolts().CreateRevolt(Province(28), 4);
    CArmy* const pArdevaineRebels = Revolts().CreateRevolt(Province(35), 2);
    ASSERT_NE(pAnsarneRebels, nullptr);
    ASSERT_NE(pArdevaineRebels, nullptr);
    // The army wins the field; the test stands in for the siege it then takes.
    RebelsTakeControl(28);

    // Three years and a day: the first month's update after the rebels held both long enough.
    SetToday(1456, 6, 0);
    Revolts().MonthlyUpdate(Country("CRV"));
    Revolts().MonthlyUpdate(Country("VLS"));

    // Ansarne: Serrane is at war with Corvalle, and of Harnwald and Vellise, equal in score, the first neighbour wins.
    EXPECT_TRUE(Province(28)->GetOwner() == Tag("HRN"));
    EXPECT_TRUE(Province(28)->GetController() == Tag("HRN"));
    EXPECT_TRUE(pAnsarneRebels->GetCountry() == Tag("HRN"));
    EXPECT_TRUE(Country("HRN")->GetUnits().Find(pAnsarneRebels).IsValid());
    EXPECT_TRUE(UnitsOf("REB", 28).empty());
    EXPECT_TRUE(HasCasusBelli("CRV", "HRN"));
    EXPECT_FALSE(AtWar("HRN", "CRV"));

    // Ardevaine: Brevaine exists again, ruled, at war with its oppressor, and holds the rebels' army.
    EXPECT_TRUE(Province(35)->GetOwner() == Tag("BRV"));
    EXPECT_TRUE(Province(35)->GetController() == Tag("BRV"));
    EXPECT_TRUE(Country("BRV")->Exists());
    ASSERT_NE(Country("BRV")->GetCurrentMonarch(), nullptr);
    EXPECT_TRUE(Country("BRV")->GetCurrentMonarch()->IsValid());
    EXPECT_NE(lastKing, Country("BRV")->GetCurrentMonarch()->GetID());
    EXPECT_TRUE(pArdevaineRebels->GetCountry() == Tag("BRV"));
    for (CSubUnit* pRegiment : pArdevaineRebels->GetSubUnits())
    {
        EXPECT_TRUE(pRegiment->GetCountry() == Tag("BRV"));
    }
    EXPECT_TRUE(AtWar("BRV", "VLS"));
    EXPECT_TRUE(AtWar("VLS", "BRV"));
    EXPECT_TRUE(HasCasusBelli("VLS", "BRV"));
    bool declared = false;
    for (CWar* pWar : m_pGame->GetCurrentWars())
    {
        if (pWar->GetAttackers().GetCount() > 0 && *pWar->GetAttackers().begin() == Tag("BRV"))
        {
            declared = true;
            EXPECT_TRUE(pWar->GetDefenders().Find(Tag("VLS")).IsValid());
        }
    }
    EXPECT_TRUE(declared);
    // A declaration like any other: the attacked vassal calls its overlord.
    bool called = false;
    for (CDiplomaticAction const* pAction : Country("CRV")->GetIncommingActions())
    {
        auto const* pCall = dynamic_cast<CCallAllyAction const*>(pAction);
        called = called || (pCall != nullptr && pCall->GetActor() == Tag("VLS") && pCall->GetVersus() == Tag("BRV"));
    }
    EXPECT_TRUE(called);
    // Brevaine's other cores are not in rebel hands and stay where they are.
    EXPECT_TRUE(Province(19)->GetOwner() == Tag("CRV"));
    EXPECT_TRUE(Province(27)->GetOwner() == Tag("SRN"));
}

// Ardevaine has been in rebel hands since the start (1453.5.30): it defects on the day the three years are full, but
// Brevaine rises from it only from the next day on.
TEST_F(revolts, ThreeYearsOnTheDayForADefectionAndADayMoreForANewCountry)
{
    std::string const start = Saved(false);
    struct SCase
    {
        int m_nDay; // in 1456, May
        char const* m_pOwner;
    };
    SCase const cases[] = {
        {28, "VLS"}, // 1456.5.29: not yet
        {29, "VSR"}, // 1456.5.30: the only neighbour at peace with Vellise takes it
        {30, "BRV"}, // 1456.5.31: the lost country comes first
    };
    for (SCase const& oneCase : cases)
    {
        CString problem;
        ASSERT_TRUE(Load(start, problem)) << problem.GetCharPtr();
        SetToday(1456, 4, oneCase.m_nDay);
        Revolts().CreateCountriesFromRevolts(Country("VLS"), false);
        EXPECT_TRUE(Province(35)->GetOwner() == Tag(oneCase.m_pOwner)) << "May " << oneCase.m_nDay + 1;
    }
}

TEST_F(revolts, WhoReceivesADefectingProvince)
{
    std::string const start = Saved(false);
    struct SCase
    {
        char const* m_pName;
        void (*m_pPrepare)(revolts&);
        char const* m_pOwner; // after three years in rebel hands
    };
    SCase const cases[] = {
        {"equal scores: the first neighbour", [](revolts&) {}, "HRN"},
        {"a neighbour at war with the owner never", [](revolts& test) { test.GoToWar("HRN", "CRV"); }, "VLS"},
        {"a neighbour held by rebels scores -1",
         [](revolts& test) { test.RebelsTakeControl(29); }, "VLS"},
        {"a core counts", [](revolts& test) { test.AddCore(28, "VLS"); }, "VLS"},
        {"no neighbour takes it: the rebels keep it",
         [](revolts& test) {
             test.GoToWar("HRN", "CRV");
             test.GoToWar("VLS", "CRV");
         },
         "CRV"},
    };
    for (SCase const& oneCase : cases)
    {
        CString problem;
        ASSERT_TRUE(Load(start, problem)) << problem.GetCharPtr();
        oneCase.m_pPrepare(*this);
        RebelsTakeControl(28);
        SetToday(1456, 4, 29);
        Revolts().DefectProvince(Province(28));
        EXPECT_TRUE(Province(28)->GetOwner() == Tag(oneCase.m_pOwner)) << oneCase.m_pName;
        bool const defected = Province(28)->GetOwner() != Tag("CRV");
        EXPECT_EQ(defected, Province(28)->GetController() == Province(28)->GetOwner()) << oneCase.m_pName;
        EXPECT_EQ(!defected, Province(28)->GetController() == Tag("REB")) << oneCase.m_pName;
    }
}

TEST_F(revolts, TheCapitalNeverDefectsNorFoundsACountry)
{
    // Corvay, Corvalle's capital, a core of Brevaine for the test.
    ASSERT_EQ(20, Country("CRV")->GetCapital());
    Province(20)->AddAsCore(Tag("BRV"), true);
    RebelsTakeControl(20);
    SetToday(1460, 0, 0);
    Revolts().CreateCountriesFromRevolts(Country("CRV"), false);
    Revolts().DefectProvince(Province(20));
    EXPECT_TRUE(Province(20)->GetOwner() == Tag("CRV"));
    EXPECT_TRUE(Province(20)->GetController() == Tag("REB"));
    EXPECT_FALSE(Country("BRV")->Exists());
}

TEST_F(revolts, TheBreakUpFormWaitsForNothingAndStartsNoWar)
{
    // The day the game starts: the rebels have held Ardevaine for no time at all.
    int32_t const wars = m_pGame->GetCurrentWars().GetCount();
    Revolts().CreateCountriesFromRevolts(Country("VLS"), true);
    EXPECT_TRUE(Province(35)->GetOwner() == Tag("BRV"));
    EXPECT_TRUE(Country("BRV")->Exists());
    EXPECT_EQ(wars, m_pGame->GetCurrentWars().GetCount());
    EXPECT_FALSE(AtWar("BRV", "VLS"));
    EXPECT_FALSE(HasCasusBelli("VLS", "BRV"));
}

TEST_F(revolts, ProvincesWithoutRebelControlChangeNoHands)
{
    SetToday(1470, 0, 0);
    // Castrelle is held by Serrane's siege, not by rebels: a core of the lost Brevaine, but no rising.
    Revolts().CreateCountriesFromRevolts(Country("CRV"), false);
    Revolts().DefectProvince(Province(19));
    EXPECT_TRUE(Province(19)->GetOwner() == Tag("CRV"));
    EXPECT_TRUE(Province(19)->GetController() == Tag("SRN"));
    EXPECT_FALSE(Country("BRV")->Exists());
}

TEST_F(revolts, ARebelArmyIsMadeOfTheProvincesUnits)
{
    CCountry* const pRebels = Country("REB");
    // Corvalle's costs as the sample defines give them: infantry 9, cavalry 21, so 9/30 of the regiments ride.
    ASSERT_EQ(9, Country("CRV")->GetBuildCost(SUBUNIT_INFANTRY, false).GetTruncated());
    ASSERT_EQ(21, Country("CRV")->GetBuildCost(SUBUNIT_CAVALRY, false).GetTruncated());
    uint32_t const index = Revolts().GetRebelIDIndex();
    CArmy* const pArmy = Revolts().CreateRevolt(Province(28), 7);
    ASSERT_NE(pArmy, nullptr);
    EXPECT_EQ(CID(CRevoltManager::IDENTITY_TYPE, index), pArmy->GetID());
    EXPECT_TRUE(pArmy->GetCountry() == Tag("REB"));
    EXPECT_TRUE(pRebels->GetUnits().Find(pArmy).IsValid());
    EXPECT_EQ(Province(28), pArmy->GetLocation());
    EXPECT_TRUE(Province(28)->GetUnits().Find(pArmy).IsValid());
    EXPECT_FALSE(pArmy->GetName().IsEmpty());
    ASSERT_EQ(7, pArmy->GetNumSubUnits());
    // 7 x 9 / 30 = 2.1: regiments 0, 1 and 2 are horse.
    int32_t position = 0;
    for (CSubUnit* pRegiment : pArmy->GetSubUnits())
    {
        EXPECT_TRUE(pRegiment->IsRegiment());
        EXPECT_EQ(CID(CRevoltManager::IDENTITY_TYPE, index + 1 + static_cast<uint32_t>(position)),
                  pRegiment->GetID());
        EXPECT_EQ(position < 3 ? SUBUNIT_CAVALRY : SUBUNIT_INFANTRY, pRegiment->GetDefinition()->GetType())
            << position;
        EXPECT_EQ(Province(28), pRegiment->GetHome());
        EXPECT_EQ(pRebels->GetLandMorale(), pRegiment->GetMorale());
        EXPECT_TRUE(pRegiment->GetCountry() == Tag("REB"));
        EXPECT_FALSE(pRegiment->GetName().IsEmpty());
        ++position;
    }
    EXPECT_EQ(index + 8, Revolts().GetRebelIDIndex());

    // No size still makes one regiment.
    for (int32_t const size : {0, -5})
    {
        CArmy* const pSmall = Revolts().CreateRevolt(Province(28), size);
        ASSERT_NE(pSmall, nullptr);
        EXPECT_EQ(1, pSmall->GetNumSubUnits()) << size;
    }
}

TEST_F(revolts, AProvinceWithoutLandUnitsCannotRevolt)
{
    // Ukkanaq: natives, no owner, nobody's core, so no unit to recruit.
    ASSERT_TRUE(Province(48)->GetBuildableUnits().IsEmpty());
    int32_t const units = Country("REB")->GetUnits().GetCount();
    uint32_t const index = Revolts().GetRebelIDIndex();
    EXPECT_EQ(nullptr, Revolts().CreateRevolt(Province(48), 3));
    EXPECT_EQ(units, Country("REB")->GetUnits().GetCount());
    EXPECT_EQ(index, Revolts().GetRebelIDIndex());
}

TEST_F(revolts, TheCavalryShare)
{
    struct SCase
    {
        int32_t m_nInfantryCost;
        int32_t m_nCavalryCost;
        int32_t m_nRegiments;
        int32_t m_nHorse;
    };
    SCase const cases[] = {
        {10, 25, 7, 2}, // 70 / 35 = 2 exactly: regiment 2 is foot
        {9, 21, 7, 3},  {10, 10, 5, 3}, {10, 10, 4, 2}, {1, 100, 50, 1}, {0, 5, 9, 0},
        {0, 0, 6, 0}, // nothing to divide by: all foot
        {5, 0, 3, 3},
    };
    for (SCase const& oneCase : cases)
    {
        int32_t horse = 0;
        bool horseFirst = true;
        for (int32_t index = 0; index < oneCase.m_nRegiments; ++index)
        {
            bool const cavalry = CRevoltManager::IsCavalryRegiment(index, oneCase.m_nRegiments,
                                                                   oneCase.m_nInfantryCost, oneCase.m_nCavalryCost);
            horseFirst = horseFirst && (cavalry || index >= horse);
            horse += cavalry ? 1 : 0;
        }
        EXPECT_EQ(oneCase.m_nHorse, horse) << oneCase.m_nInfantryCost << " " << oneCase.m_nCavalryCost << " "
                                           << oneCase.m_nRegiments;
        EXPECT_TRUE(horseFirst);
    }
}

// The first controlled province revolts when the draw, taken modulo 1500 under a player and 4000 under the computer,
// lies below the bonus plus its revolt risk.
TEST_F(revolts, TheMonthlyCheckDrawsOncePerProvinceAndComparesWithTheRisk)
{
    std::string const start = Saved(false);
    CCountry* const pCountry = Country("CRV");
    for (ControllerType const controller : {CONTROLLER_COMPUTER, CONTROLLER_LOCAL_PLAYER})
    {
        int32_t const divisor = controller == CONTROLLER_COMPUTER ? 4000 : 1500;
        for (int32_t const above : {0, 1})
        {
            CString problem;
            ASSERT_TRUE(Load(start, problem)) << problem.GetCharPtr();
            m_pGame->SetController(Tag("CRV"), controller);
            ASSERT_FALSE(pCountry->GetControlledProvinces().IsEmpty());
            int32_t const first = *pCountry->GetControlledProvinces().begin();
            int32_t const risk = Province(first)->GetRevoltRisk().GetTruncated();
            int32_t const draw = worldgame::CHandRandom(CRandom::GetState()).Next();
            int32_t const bonus = draw % divisor - risk + above;
            size_t const before = UnitsOf("REB", first).size();
            Revolts().DoRevoltCheck(pCountry, bonus);
            EXPECT_EQ(before + static_cast<size_t>(above), UnitsOf("REB", first).size())
                << "divisor " << divisor << " draw " << draw;
        }
    }

    // Without any chance: one draw per controlled province and nothing more.
    CString problem;
    ASSERT_TRUE(Load(start, problem)) << problem.GetCharPtr();
    int32_t const draws = CSystem::_nRandomCount;
    int32_t const units = Country("REB")->GetUnits().GetCount();
    Revolts().DoRevoltCheck(pCountry, -100000);
    EXPECT_EQ(draws + pCountry->GetControlledProvinces().GetCount(), CSystem::_nRandomCount);
    EXPECT_EQ(units, Country("REB")->GetUnits().GetCount());

    // A sure revolt everywhere: every controlled province gets its army.
    Revolts().DoRevoltCheck(pCountry, 100000);
    for (int32_t const id : pCountry->GetControlledProvinces())
    {
        EXPECT_EQ(1u, UnitsOf("REB", id).size()) << id;
        CArmy* const pArmy = UnitsOf("REB", id).front()->GetArmy();
        int32_t const manpower = Province(id)->GetManpower().GetTruncated();
        EXPECT_EQ(manpower < 1 ? 1 : manpower, pArmy->GetNumSubUnits()) << id;
    }
}

TEST_F(revolts, TheRebelsNativesAndPiratesRunNoRevoltRules)
{
    for (char const* tag : {"REB", "NAT", "PIR"})
    {
        int32_t const draws = CSystem::_nRandomCount;
        Revolts().MonthlyUpdate(Country(tag));
        EXPECT_EQ(draws, CSystem::_nRandomCount) << tag;
    }
    // A country without provinces neither draws.
    int32_t const draws = CSystem::_nRandomCount;
    Revolts().DoRevoltCheck(Country("BRV"), 100000);
    EXPECT_EQ(draws, CSystem::_nRandomCount);
}

TEST_F(revolts, RebelArmiesGoThroughASaveAndTheGameGoesOnAlike)
{
    Revolts().CreateRevolt(Province(28), 3);
    Revolts().CreateRevolt(Province(35), 2);
    RebelsTakeControl(28);
    for (bool const binary : {false, true})
    {
        std::string const saved = Saved(binary);
        uint32_t const index = Revolts().GetRebelIDIndex();
        CString problem;
        ASSERT_TRUE(Load(saved, problem)) << problem.GetCharPtr();
        EXPECT_TRUE(saved == Saved(binary, "again.sav")) << (binary ? "binary" : "text");
        EXPECT_EQ(index, Revolts().GetRebelIDIndex());
        ASSERT_EQ(1u, UnitsOf("REB", 28).size());
        ASSERT_EQ(1u, UnitsOf("REB", 35).size());
        EXPECT_EQ(3, UnitsOf("REB", 28).front()->GetNumSubUnits());
        EXPECT_EQ(CRevoltManager::IDENTITY_TYPE, UnitsOf("REB", 35).front()->GetID().GetType());
    }

    // The rest of the story is the same after a load as without it.
    std::string const saved = Saved(false);
    auto const story = [this]() {
        SetToday(1456, 6, 0);
        Revolts().MonthlyUpdate(Country("CRV"));
        Revolts().MonthlyUpdate(Country("VLS"));
        return Saved(false, "story.sav");
    };
    std::string const uninterrupted = story();
    CString problem;
    ASSERT_TRUE(Load(saved, problem)) << problem.GetCharPtr();
    EXPECT_TRUE(uninterrupted == story());
}

// Rebel armies come back from damaged saves as far as they are sound, or the save is refused; never a crash, a unit
// in no province list, or a regiment of an unknown kind.
TEST_F(revolts, DamagedRebelArmiesInASave)
{
    Revolts().CreateRevolt(Province(28), 3);
    std::string const whole = Saved(false);
    // The rebels' country block holds the army.
    size_t const block = whole.find("\nREB=");
    ASSERT_NE(std::string::npos, block);
    size_t const army = whole.find("army={", block);
    ASSERT_NE(std::string::npos, army);
    size_t const end = whole.find("\nSRN=", army);
    ASSERT_NE(std::string::npos, end);
    std::vector<std::string> damaged;
    // Cut at six places inside the army's block: the file ends there, or the rest of the block is gone.
    for (size_t part = 0; part < 6; ++part)
    {
        size_t const cut = army + (end - army) * part / 6;
        damaged.push_back(whole.substr(0, cut));
        damaged.push_back(whole.substr(0, cut) + whole.substr(end));
    }
    // The army's first numbers (identity, location, types, strengths) replaced by hostile values.
    int32_t numbers = 0;
    for (size_t at = army; at < end && numbers < 8; ++at)
    {
        if (whole[at] < '0' || whole[at] > '9' || (whole[at - 1] >= '0' && whole[at - 1] <= '9'))
        {
            continue;
        }
        size_t last = at;
        while (last < end && whole[last] >= '0' && whole[last] <= '9')
        {
            ++last;
        }
        for (char const* hostile : {"-1", "99999", "{ }"})
        {
            damaged.push_back(whole.substr(0, at) + hostile + whole.substr(last));
        }
        ++numbers;
    }
    ASSERT_EQ(8, numbers);
    for (std::string const& bytes : damaged)
    {
        CString problem;
        if (!Load(bytes, problem))
        {
            continue;
        }
        for (CUnit* pUnit : Country("REB")->GetUnits())
        {
            if (pUnit->GetLocation() != nullptr)
            {
                EXPECT_TRUE(pUnit->GetLocation()->GetUnits().Find(pUnit).IsValid());
            }
            for (CSubUnit* pRegiment : pUnit->GetSubUnits())
            {
                ASSERT_NE(nullptr, pRegiment->GetDefinition());
            }
        }
        // What was loaded writes and reads back as itself.
        std::string const loaded = Saved(false, "loaded.sav");
        ASSERT_TRUE(Load(loaded, problem)) << problem.GetCharPtr();
        EXPECT_TRUE(loaded == Saved(false, "again.sav"));
    }
}

TEST_F(revolts, ABankruptcyRunsTheRevoltCheck)
{
    CCountry* const pCountry = Country("CRV");
    ASSERT_GT(pCountry->GetControlledProvinces().GetCount(), 0);
    // Unrest beyond any draw: the check raises an army in every province Corvalle controls.
    for (int32_t const id : pCountry->GetControlledProvinces())
    {
        Province(id)->SetBaseRevoltRisk(CFixedPoint(5000), false);
    }
    pCountry->GoBankrupt();
    for (int32_t const id : pCountry->GetControlledProvinces())
    {
        EXPECT_EQ(1u, UnitsOf("REB", id).size()) << id;
    }
}

TEST_F(revolts, RebelControlWithoutARecordCountsAsHeldLongEnough)
{
    // Control passed without a history record: the empty date plus three years lies long past.
    Province(28)->SetController(Tag("REB"), m_pGame->GetDate(), false);
    Revolts().DefectProvince(Province(28));
    EXPECT_TRUE(Province(28)->GetOwner() == Tag("HRN"));
    // With the record of today it waits its three years.
    ASSERT_NE(29, Country("HRN")->GetCapital());
    RebelsTakeControl(29);
    Revolts().DefectProvince(Province(29));
    EXPECT_TRUE(Province(29)->GetOwner() == Tag("HRN"));
    EXPECT_TRUE(Province(29)->GetController() == Tag("REB"));
}
