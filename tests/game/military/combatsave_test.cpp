// The combat manager's save form: byte-for-byte round trips, a game continued after loading as without the
// interruption, range-checked and hostile blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combatfixture.h"
#include "engine/data/fuzzfixture.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/map/terrain.h"
#include "game/military/combat.h"
#include "support/logrecorder.h"

namespace
{
using combattest::Thousandths;

// Fixture for the combat manager's save form: a carrack and a galley type for fleets, a fort in
// province 6, and helpers that save, reload and fingerprint the whole combat state so two runs can
// be compared as strings.
class combat_save : public combattest::combat_world
{
protected:
    void SetUp() override
    {
        combat_world::SetUp();
        ReadType(m_Carrack, "type = big_ship hull_size = 20 base_cannons = 30 sail_speed = 6");
        ReadType(m_Galley, "type = galley hull_size = 8 base_cannons = 10 sail_speed = 4");
        // Province 6 gets its fort here so that the besieger StartCombats sends there begins a
        // siege; Restart only resets its garrison, not the fort.
        Fortify(6);
    }

    // Builds a navy in the sea zone for the given country. The first carracks ships use the
    // carrack type and the rest galleys, each at full strength and morale; Fleet("SRN", 3, 2)
    // gives three carracks followed by two galleys.
    CNavy* Fleet(char const* tag, int32_t carracks, int32_t galleys)
    {
        auto* const pNavy = new CNavy();
        pNavy->Create(CID(), CString());
        pNavy->SetCountry(Tag(tag));
        for (int32_t i = 0; i < carracks + galleys; ++i)
        {
            auto* const pShip = new CShip();
            pShip->Create(CID(), CString());
            pShip->SetDefinition(i < carracks ? &m_Carrack : &m_Galley);
            pShip->SetStrength(CFixedPoint(1));
            pShip->SetMorale(CFixedPoint(1));
            pNavy->AddSubUnit(pShip);
        }
        Country(tag).AddUnit(pNavy);
        // Only placed, not arrived: in StartCombats the Corvant fleet waits here and the Serrane
        // fleet's Arrive opens the naval battle.
        pNavy->SetLocation(&Province(SEA_ZONE));
        return pNavy;
    }

    // A siege of province 6, a land battle in province 4 and a naval battle in the sea zone, some days into
    // each; the siege has just turned to an assault.
    void StartCombats()
    {
        // The besieger arrives twenty days before the others, so the siege is well on when the
        // land and naval battles begin and all three are saved at different stages.
        CArmy* const pBesieger = Army("SRN", 6, 1, 1, 1);
        Arrive(pBesieger);
        Days(20);
        CArmy* const pAttacker = Army("SRN", 4, 8, 4);
        // The Corvant army is only placed; the Serrane army's Arrive opens the land battle against
        // it in province 4.
        Army("CRV", 4, 10, 2);
        Arrive(pAttacker);
        CNavy* const pFleet = Fleet("SRN", 3, 2);
        Fleet("CRV", 2, 4);
        Arrive(pFleet);
        Days(3);
        // GetSiege returns the combat base pointer, and the cast relies on it being the siege
        // begun in province 6. Setting the assault before the last day puts an assault in the
        // saved form, which the round-trip test looks for as "assault".
        std::static_pointer_cast<CSiegeCombat>(pBesieger->GetSiege())->SetAssault(true);
        Days(1);
    }

    // A day is the manager's daily update alone, called with a null argument.
    static void Days(int32_t count)
    {
        for (int32_t day = 0; day < count; ++day)
        {
            Manager().DailyUpdate(nullptr);
        }
    }

    // Only the manager's members are written, so equal combat state gives equal strings in either
    // format.
    static std::string Saved(bool binary = false)
    {
        support::COutput output(binary);
        Manager().WriteMembers(*output);
        return output.Bytes();
    }

    // The manager emptied as a load empties it, then the saved combats read back.
    static bool Reload(std::string const& bytes, bool binary = false)
    {
        // Clearing first makes the read combats replace the running ones instead of joining them;
        // the round-trip test then checks that units and provinces point at the loaded copies.
        Manager().Clear();
        support::CMemoryReader reader(bytes, binary);
        Manager().Read(*reader);
        // The reader's state after reading, not a count of kept combats; the hostile-block tests
        // ignore it and check what was kept instead.
        return reader->IsOk();
    }

    // Everything the days change: the combats, every sub-unit, the provinces and the generator.
    std::string Fingerprint()
    {
        // The save itself comes first, then what the save leaves out, so any drift after a reload
        // shows as a difference in the text.
        std::string text = Saved();
        for (char const* tag : {"SRN", "CRV"})
        {
            for (CUnit const* pUnit : Country(tag).GetUnits())
            {
                // Each unit adds its id, its province id or -1 when it has none, and its retreat,
                // combat and siege flags.
                text += " unit " + std::to_string(pUnit->GetID().GetID()) + " at " +
                        std::to_string(pUnit->GetLocation() != nullptr ? pUnit->GetLocation()->GetID() : -1) +
                        (pUnit->IsRetreating() ? " retreating" : "") + (pUnit->InCombat() ? " fighting" : "") +
                        (pUnit->InSiege() ? " besieging" : "");
                for (CSubUnit const* pSubUnit : *pUnit)
                {
                    // Raw underlying values, so strength and morale differences below any printed
                    // precision still change the text.
                    text += " " + std::to_string(pSubUnit->GetStrength().GetUnderlyingValue()) + "/" +
                            std::to_string(pSubUnit->GetMorale().GetUnderlyingValue());
                }
            }
        }
        // Provinces 1 to 6 cover the battle in 4 and the siege in 6; each adds its controller and
        // raw garrison.
        for (int32_t id = 1; id <= 6; ++id)
        {
            text += " " + std::string(Province(id).GetController().GetTag()) + ":" +
                    std::to_string(Province(id).GetGarrison().GetUnderlyingValue());
        }
        // The generator state closes the text, so one draw more or fewer after loading fails the
        // comparison even when every unit agrees.
        return text + " random " + std::to_string(CRandom::GetState());
    }

    // Starts again from nothing with the same identities and the same generator.
    void Restart()
    {
        // Units go before the reference objects are cleaned up and set up again, so the rerun
        // hands out the same ids that the unit references in a save name.
        TearDownUnits();
        CReferenceObject::TotalCleanup();
        CReferenceObject::TotalInit(0, 1);
        // Province 6 is not rebuilt by the cleanup, so its garrison is set to a fixed value before
        // the rerun's siege begins.
        Province(6).SetGarrison(CFixedPoint(1000));
        Seed(12345);
    }

    // Both types are fixture members, so every ship's definition pointer stays valid for the whole
    // test.
    CSubUnitDefinition m_Carrack{CString("carrack"), 3};
    CSubUnitDefinition m_Galley{CString("galley"), 4};
};
} // namespace

TEST_F(combat_save, EveryKindOfCombatRoundTripsByteForByte)
{
    StartCombats();
    ASSERT_EQ(3, Manager().GetCombats().GetCount());
    for (bool binary : {false, true})
    {
        // Saving the loaded state again must give the same bytes; the binary pass reloads over the
        // combats the text pass loaded.
        std::string const first = Saved(binary);
        ASSERT_TRUE(Reload(first, binary)) << binary;
        ASSERT_EQ(3, Manager().GetCombats().GetCount());
        EXPECT_EQ(first, Saved(binary)) << binary;
    }
    // The text form names each combat kind and the assault flag, showing the round trip above
    // covered all of them.
    std::string const text = Saved();
    EXPECT_NE(std::string::npos, text.find("land_combat")) << text;
    EXPECT_NE(std::string::npos, text.find("naval_combat")) << text;
    EXPECT_NE(std::string::npos, text.find("siege_combat")) << text;
    EXPECT_NE(std::string::npos, text.find("assault")) << text;
    // The loaded combats are linked back: every unit and province finds its combat.
    for (std::shared_ptr<CCombat> const& pCombat : Manager().GetCombats())
    {
        // Sieges are linked through GetSiege on units and provinces, land and naval battles
        // through GetCombat.
        bool const siege = pCombat->GetCombatType() == COMBAT_SIEGE;
        for (CUnit const* pUnit : pCombat->GetAttacker().GetUnits())
        {
            EXPECT_EQ(pCombat, siege ? pUnit->GetSiege() : pUnit->GetCombat());
        }
        EXPECT_EQ(pCombat, siege ? pCombat->GetLocation()->GetSiege() : pCombat->GetLocation()->GetCombat());
        // The terrain is restored as well, never left null.
        EXPECT_NE(nullptr, pCombat->GetTerrain());
    }
}

TEST_F(combat_save, AGameLoadedMidBattleAndMidSiegeContinuesAsWithoutTheInterruption)
{
    StartCombats();
    Days(4);
    std::string const uninterrupted = Fingerprint();
    // Units, provinces and the generator come from this replay, not from the save, so the replay
    // must reach the same point as the first run for the comparison to mean anything.
    Restart();
    StartCombats();
    // The combats are saved and replaced by their loaded copies at the moment the first run went
    // straight on, so the save and load are all that lies between the two runs.
    ASSERT_TRUE(Reload(Saved()));
    Days(4);
    EXPECT_EQ(uninterrupted, Fingerprint());
}

TEST_F(combat_save, DecidedResultsAreNotSetUpAgainAfterLoading)
{
    CArmy* const pAttacker = Army("SRN", 4, 3);
    Army("CRV", 4, 3);
    Arrive(pAttacker);
    std::shared_ptr<CCombat> const pBattle = pAttacker->GetCombat();
    ASSERT_NE(nullptr, pBattle);
    // Settling the outcome once may change Serrane's prestige and tradition; the values read after
    // it are the baseline.
    pBattle->SetupResults(false);
    CFixedPoint const prestige = Country("SRN").GetPrestige();
    CFixedPoint const tradition = Country("SRN").GetArmyTradition();
    ASSERT_TRUE(Reload(Saved()));
    // The battle is the only combat, so the head of the list is its loaded copy.
    std::shared_ptr<CCombat> const pLoaded = *Manager().GetCombats().GetHead();
    EXPECT_TRUE(pLoaded->AreResultsDone());
    // Settling again and removing the attacker on the loaded copy must leave both values at the
    // baseline, because the saved results were marked done.
    pLoaded->SetupResults(false);
    pLoaded->Remove(pAttacker, false);
    EXPECT_EQ(prestige, Country("SRN").GetPrestige());
    EXPECT_EQ(tradition, Country("SRN").GetArmyTradition());
}

TEST_F(combat_save, LoadedLinesKeepTheirSlotsAndCountAsArranged)
{
    CArmy* const pAttacker = Army("SRN", 4, 6);
    Army("CRV", 4, 4);
    Arrive(pAttacker);
    std::shared_ptr<CCombat> const pBattle = pAttacker->GetCombat();
    ASSERT_NE(nullptr, pBattle);
    auto const& side = static_cast<CLandCombatant const&>(pBattle->GetAttacker());
    // Front slot 15 and back slot 14 are remembered by pointer: the reload must put the same
    // sub-units back, not copies.
    CSubUnit* const pFront = side.GetFrontLine(15);
    CSubUnit* const pBack = side.GetBack(14);
    ASSERT_TRUE(Reload(Saved()));
    auto const& loaded = static_cast<CLandCombatant const&>((*Manager().GetCombats().GetHead())->GetAttacker());
    EXPECT_TRUE(loaded.IsArranged());
    EXPECT_EQ(pFront, loaded.GetFrontLine(15));
    EXPECT_EQ(pBack, loaded.GetBack(14));
    // The six-regiment attacker still counts 6000 infantry after loading, as three full regiments
    // give 3000 in the battle report.
    EXPECT_EQ(CFixedPoint(6000), loaded.GetTotalSize(SUBUNIT_INFANTRY));
}

TEST_F(combat_save, OutOfRangeValuesAreRefusedOrKeptWithinTheirLimits)
{
    CArmy* const pAttacker = Army("SRN", 4, 2);
    CArmy* const pDefender = Army("CRV", 4, 2);
    CArmy* const pBesieger = Army("SRN", 6, 2);
    auto id = [](CUnit const* pUnit) {
        return "{ id = " + std::to_string(pUnit->GetID().GetID()) + " idtype = " +
               std::to_string(pUnit->GetID().GetType()) + " }";
    };
    auto subId = [](CUnit const* pUnit) {
        CSubUnit const* const pSubUnit = *pUnit->begin();
        return "{ id = " + std::to_string(pSubUnit->GetID().GetID()) + " idtype = " +
               std::to_string(pSubUnit->GetID().GetType()) + " }";
    };
    // A land battle with out-of-range phase, day and dice, front slots that are unusable or hold
    // the other side's regiment, and the attacker listed among the defenders; a battle in province
    // 999; a siege with out-of-range progress values; and a block of an unknown kind.
    std::string const text =
        "land_combat = { location = 4 phase = 7 day = 77 terrain = swampland\n"
        "  attacker = { dice = 12 unit = " + id(pAttacker) + " front = { 30 = " + subId(pAttacker) + " 45 = " +
        subId(pAttacker) + " -1 = " + subId(pAttacker) + " 15 = " + subId(pDefender) + " 14 = " + subId(pAttacker) +
        " } }\n"
        "  defender = { dice = -4 unit = " + id(pDefender) + " unit = " + id(pAttacker) + " } }\n"
        "land_combat = { location = 999 attacker = { } defender = { } }\n"
        "siege_combat = { location = 6 day = 3 attacker = { unit = " + id(pBesieger) + " } defender = { }\n"
        "  result = 99 breach = -3 total = -8 morale = 0.5 }\n"
        "other_combat = { location = 4 }\n";
    support::CLogRecorder log;
    Reload(text);
    // Only the land battle and the siege remain: the battle in 999 is dropped and the unknown kind
    // adds nothing.
    ASSERT_EQ(2, Manager().GetCombats().GetCount()) << "a combat outside the map is dropped";
    std::shared_ptr<CCombat> const pBattle = *Manager().GetCombats().GetHead();
    // Day 77 comes back as 5 and phase 7 as the shock phase.
    EXPECT_EQ(5, pBattle->GetDay());
    EXPECT_EQ(COMBAT_PHASE_SHOCK, pBattle->GetPhase());
    EXPECT_NE(nullptr, pBattle->GetTerrain()) << "an unknown terrain falls back, never null";
    // Dice of 12 are lowered to 9 and -4 raised to 0.
    EXPECT_EQ(9, pBattle->GetAttacker().GetDice());
    EXPECT_EQ(0, pBattle->GetDefender().GetDice());
    auto const& front = static_cast<CLandCombatant const&>(pBattle->GetAttacker());
    // Of the attacker's slots only 14 keeps its regiment; the defender's regiment in 15 and the
    // entry in 30 are not placed.
    EXPECT_EQ(*pAttacker->begin(), front.GetFrontLine(14));
    EXPECT_EQ(nullptr, front.GetFrontLine(15)) << "a regiment of the other side stays out of this line";
    EXPECT_EQ(nullptr, front.GetFrontLine(30));
    // The attacker listed again under the defender stays on the attacker's side only, while the
    // real defender is still linked to the battle.
    EXPECT_FALSE(pBattle->GetDefender().GetUnits().Find(pAttacker).IsValid()) << "a unit fights on one side only";
    EXPECT_EQ(pBattle, pDefender->GetCombat());
    auto const pSiege = std::static_pointer_cast<CSiegeCombat>(*Manager().GetCombats().GetTail());
    // Result 99 is held at MAX_PROGRESS, breach -3 and total -8 are raised to 0, and day 3 is
    // kept.
    EXPECT_EQ(CSiegeCombat::MAX_PROGRESS, pSiege->GetSiegeResult());
    EXPECT_EQ(0, pSiege->GetBreach());
    EXPECT_EQ(0, pSiege->GetTotal());
    EXPECT_EQ(3, pSiege->GetDay());
    EXPECT_EQ(pSiege, pBesieger->GetSiege());
    EXPECT_FALSE(log.Lines().empty());
    // The loaded world runs on.
    Days(40);
}

TEST_F(combat_save, MutatedAndCutBlocksAreReadWithoutFault)
{
    StartCombats();
    std::string const valid = Saved();
    // A fixed seed makes the 150 mutated inputs the same on every run.
    fuzzfixture::CFuzzRandom random(0xC0BA7ull);
    for (int round = 0; round < 150; ++round)
    {
        std::string const input = fuzzfixture::Mutate(valid, random);
        support::CLogRecorder log;
        Reload(input);
        // Whatever a mutation did, each kept combat has a location and a terrain, and each
        // sub-unit in a line slot belongs to a unit on that same side.
        for (std::shared_ptr<CCombat> const& pCombat : Manager().GetCombats())
        {
            ASSERT_NE(nullptr, pCombat->GetLocation()) << input;
            ASSERT_NE(nullptr, pCombat->GetTerrain()) << input;
            // Naval sides are skipped because the slot checks below cast each side to
            // CLandCombatant.
            if (pCombat->GetCombatType() == COMBAT_NAVAL)
            {
                continue;
            }
            for (CCombatant const* pSide : {&pCombat->GetAttacker(), &pCombat->GetDefender()})
            {
                auto const& side = static_cast<CLandCombatant const&>(*pSide);
                // Slots run from 0 through LINE_WIDTH inclusive.
                for (int32_t slot = 0; slot <= CLandCombatant::LINE_WIDTH; ++slot)
                {
                    for (CSubUnit const* pSubUnit : {side.GetFrontLine(slot), side.GetBack(slot)})
                    {
                        if (pSubUnit != nullptr)
                        {
                            ASSERT_TRUE(side.GetUnits().Find(pSubUnit->GetUnit()).IsValid()) << input;
                        }
                    }
                }
            }
        }
        // Whatever was read must also be written again without fault, here in binary.
        support::COutput output(true);
        Manager().WriteMembers(*output);
    }
    // Cuts every 41 bytes, from the empty string up, each read after a fresh Clear and written
    // back as text.
    for (size_t cut = 0; cut < valid.size(); cut += 41)
    {
        support::CLogRecorder log;
        Reload(valid.substr(0, cut));
        support::COutput output(false);
        Manager().WriteMembers(*output);
    }
    // What the last read left runs on without fault.
    Reload(valid);
    Days(5);
}

TEST_F(combat_save, AProvinceWithoutPixelsFightsOnAFallbackTerrainWithoutDrawing)
{
    auto pBattle = std::make_shared<CLandCombat>();
    // The draw counter before and after SetLocation shows that a province without pixels takes no
    // draw.
    int32_t const draws = CSystem::_nRandomCount;
    pBattle->SetLocation(&Province(4));
    ASSERT_NE(nullptr, pBattle->GetTerrain());
    EXPECT_EQ(CCombat::GetFallbackTerrain(), pBattle->GetTerrain());
    EXPECT_EQ(0, pBattle->GetTerrain()->GetDefender());
    EXPECT_EQ(draws, CSystem::_nRandomCount) << "no spot is drawn without a map";
}

TEST_F(combat_save, TheSpotDrawsEndEvenWhenNoPixelOfTheRectangleIsTheProvinces)
{
    // The map knows no pixel of province 4, though its rectangle is not empty.
    Template(4).AddPixel(CPixel(3, 3));
    // Two pixels give province 4 a rectangle, but none of its pixels is the province's, so every
    // spot drawn in it misses.
    Template(4).AddPixel(CPixel(5, 4));
    auto pBattle = std::make_shared<CLandCombat>();
    int32_t const draws = CSystem::_nRandomCount;
    pBattle->SetLocation(&Province(4));
    // The count is exactly twice MAX_TERRAIN_DRAWS: the drawing stops at its limit and falls back
    // instead of looping.
    EXPECT_EQ(2 * CCombat::MAX_TERRAIN_DRAWS, CSystem::_nRandomCount - draws);
    EXPECT_EQ(CCombat::GetFallbackTerrain(), pBattle->GetTerrain());
}

TEST_F(combat_save, FleetsMeetInANavalBattleThatEndsWithOneSideBeaten)
{
    CNavy* const pAttacker = Fleet("SRN", 6, 0);
    CNavy* const pDefender = Fleet("CRV", 1, 1);
    int32_t const draws = CSystem::_nRandomCount;
    Arrive(pAttacker);
    std::shared_ptr<CCombat> const pBattle = pAttacker->GetCombat();
    ASSERT_NE(nullptr, pBattle);
    EXPECT_EQ(COMBAT_NAVAL, pBattle->GetCombatType());
    EXPECT_EQ(pBattle, pDefender->GetCombat());
    EXPECT_EQ(pBattle, Province(SEA_ZONE).GetCombat());
    // Two draws in all: one positioning draw for each fleet, whose positioning then comes out
    // positive.
    EXPECT_EQ(2, CSystem::_nRandomCount - draws) << "one positioning draw per fleet";
    for (CCombatant const* pSide : {&pBattle->GetAttacker(), &pBattle->GetDefender()})
    {
        auto const& fleet = static_cast<CNavalCombatant const&>(*pSide);
        EXPECT_GT(fleet.GetPositioning(), CFixedPoint());
        EXPECT_TRUE(fleet.IsNavy());
    }
    int32_t const shipsBefore = pAttacker->GetNumSubUnits() + pDefender->GetNumSubUnits();
    // At most 200 days, stopping once no combat is left, so a battle that never ends fails the
    // assertion below rather than hanging.
    for (int32_t day = 0; day < 200 && !Manager().GetCombats().IsEmpty(); ++day)
    {
        Manager().DailyUpdate(nullptr);
    }
    ASSERT_TRUE(Manager().GetCombats().IsEmpty()) << "six carracks beat a carrack and a galley";
    EXPECT_TRUE(pBattle->AreResultsDone());
    EXPECT_FALSE(pAttacker->InCombat());
    EXPECT_FALSE(Province(SEA_ZONE).HasCombat());
    // Ships were sunk or taken: none appeared from nowhere.
    int32_t shipsAfter = pAttacker->GetNumSubUnits();
    // The beaten fleet may no longer be among Corvant's units; its ships are then not counted.
    if (Country("CRV").GetUnits().Find(pDefender).IsValid())
    {
        shipsAfter += pDefender->GetNumSubUnits();
    }
    EXPECT_LE(shipsAfter, shipsBefore);
    // The winner keeps at least one ship.
    EXPECT_GE(pAttacker->GetNumSubUnits(), 1);
}

TEST_F(combat_save, BattleResultsGiveTraditionAndPrestigeOnceWithTheLeastRatio)
{
    // Decided before any losses: each side's ratio is raised to the least, 0.01, so each gains 0.5 x 0.01
    // tradition, and the winner 0.005 prestige from the loser.
    CArmy* const pAttacker = Army("SRN", 4, 2);
    Army("CRV", 4, 2);
    Arrive(pAttacker);
    std::shared_ptr<CCombat> const pBattle = pAttacker->GetCombat();
    ASSERT_NE(nullptr, pBattle);
    CFixedPoint const traditionA = Country("SRN").GetArmyTradition();
    CFixedPoint const traditionD = Country("CRV").GetArmyTradition();
    CFixedPoint const prestigeA = Country("SRN").GetPrestige();
    CFixedPoint const prestigeD = Country("CRV").GetPrestige();
    // Results are set up twice, first with false then with true; each expected change is a single
    // Thousandths(5), so the second call adds nothing.
    pBattle->SetupResults(false);
    pBattle->SetupResults(true);
    EXPECT_EQ(traditionA + Thousandths(5), Country("SRN").GetArmyTradition());
    EXPECT_EQ(traditionD + Thousandths(5), Country("CRV").GetArmyTradition());
    EXPECT_EQ(prestigeA + Thousandths(5), Country("SRN").GetPrestige());
    EXPECT_EQ(prestigeD - Thousandths(5), Country("CRV").GetPrestige());
}
