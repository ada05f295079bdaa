// Constructions on the sample world: progress, the daily finish, what recruits and buildings leave behind, the
// owner change, and the construction blocks of a province's save form (byte-for-byte round trips, damaged blocks
// refused with a log line).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamelog.h"
#include "tests/game/commands/commandgame.h"
#include "tests/game/province/constructionblocks.h"

namespace
{
// Fixture over the command-test game. Its helpers date each construction from today and add it to
// a province, so a test reads finish days as offsets given to Later.
class constructions : public commandtest::command_game
{
protected:
    // The country's preferred definition of the kind can be null, so callers assert on it before
    // relying on it.
    CSubUnitDefinition const* Preferred(char const* tag, SubUnitType kind) const
    {
        return Country(tag)->GetSubunitTypePreferred(kind);
    }
    // The first building of the database that the province does not have.
    static CBuilding const* NewBuildingFor(CProvince const& province)
    {
        // Walks the database in its own order and skips null or invalid entries. The first
        // building the province lacks is returned; when the province has them all the result is
        // null, which each caller asserts against.
        for (CBuilding const* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
        {
            if (pBuilding != nullptr && pBuilding->IsValid() && !province.HasBuilding(pBuilding))
            {
                return pBuilding;
            }
        }
        return nullptr;
    }

    // The new construction runs from today to Later(days) and is handed to the province through
    // AddConstruction. The returned pointer lets the test inspect it while the province still
    // lists it.
    CBuildingConstruction* Building(CProvince& province, CBuilding const* pBuilding, int32_t days)
    {
        auto* const pConstruction = new CBuildingConstruction();
        pConstruction->SetBuilding(pBuilding);
        pConstruction->SetDates(CCurrentGameState::Today(), Later(days));
        province.AddConstruction(pConstruction);
        return pConstruction;
    }
    CMilitaryConstruction* Recruits(CProvince& province, char const* tag, CSubUnitDefinition const* pType,
                                    int32_t days, CProvince* pMercenary = nullptr)
    {
        // Recruits are built like a building construction, but also carry the unit type, the two
        // identities and the ordering country.
        auto* const pConstruction = new CMilitaryConstruction();
        pConstruction->SetUnit(pType);
        // Two fresh identities, one for the unit and one for its subunit, are fixed now. The
        // finished unit and subunit must later be found under exactly these identities.
        pConstruction->SetID(CReferenceObject::GetUniqueID(), CReferenceObject::GetUniqueID());
        pConstruction->SetCountry(Tag(tag));
        // A null province means ordinary recruits. A province makes them mercenaries, which the
        // finished subunit reports through IsMercenary.
        pConstruction->SetMercenary(pMercenary);
        pConstruction->SetDates(CCurrentGameState::Today(), Later(days));
        province.AddConstruction(pConstruction);
        return pConstruction;
    }
    // Counts the GameError log lines filed under "construction". Tests compare the count before
    // and after a read rather than its absolute value.
    int RefusedBlocks() const { return m_pLog->Count(GameError.GetKey(), "construction"); }
};
} // namespace

TEST_F(constructions, ProgressIsTheElapsedShareOfTheDurationInWholePercent)
{
    struct SCase
    {
        int32_t m_nDuration;
        int32_t m_nElapsed;
        int32_t m_nProgress;
    };
    // Each case is duration, elapsed days and expected percent, with the share truncated. For
    // example 3 days with 2 elapsed gives 200/3 = 66, and 365 with 364 gives 99. A zero duration
    // stays at 0 even with 5 days elapsed, so there is no division by zero.
    std::vector<SCase> const cases = {
        { 0, 0, 0 }, { 0, 5, 0 }, { 10, 0, 0 }, { 10, 5, 50 }, { 3, 1, 33 }, { 3, 2, 66 }, { 365, 364, 99 }, { 10, 10, 100 },
    };
    for (SCase const& c : cases)
    {
        CBuildingConstruction construction;
        CRZ5Date const start = CCurrentGameState::Today();
        CRZ5Date finish = start;
        finish.AddDays(c.m_nDuration);
        construction.SetDates(start, finish);
        EXPECT_EQ(c.m_nDuration, construction.GetDuration());
        CRZ5Date today = start;
        today.AddDays(c.m_nElapsed);
        // Update alone recomputes progress from the date it is given; the game date itself is not
        // moved here.
        construction.Update(today);
        EXPECT_EQ(c.m_nProgress, construction.GetProgress()) << c.m_nDuration << " days, " << c.m_nElapsed << " elapsed";
    }
}

TEST_F(constructions, ABuildingIsPutUpOnItsFinishDayAndTheConstructionIsGone)
{
    CProvince& province = Capital("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(province);
    ASSERT_NE(nullptr, pBuilding);
    CBuildingConstruction* const pConstruction = Building(province, pBuilding, 10);
    EXPECT_EQ(CString("build"), pConstruction->GetAnimation());
    EXPECT_EQ(&province, pConstruction->GetLocation());
    EXPECT_EQ(CConstruction::SELECTABLE_CONSTRUCTION, pConstruction->GetType());
    EXPECT_TRUE(pConstruction->IsBuilding());
    EXPECT_FALSE(pConstruction->IsMilitary());
    // Added twice, listed once.
    province.AddConstruction(pConstruction);
    ASSERT_EQ(1, province.GetConstructions().GetCount());

    // After 9 of 10 days progress is 90 while the building is still absent and the construction
    // still listed.
    province.AdvanceConstructions(Later(9));
    EXPECT_EQ(90, pConstruction->GetProgress());
    EXPECT_FALSE(province.HasBuilding(pBuilding));
    ASSERT_EQ(1, province.GetConstructions().GetCount());
    // Reaching the finish day both puts the building up and removes the construction from the
    // province.
    province.AdvanceConstructions(Later(10));
    EXPECT_TRUE(province.HasBuilding(pBuilding));
    EXPECT_FALSE(province.HasConstruction());
}

TEST_F(constructions, AConstructionStartedAndDueTodayFinishesOnTheNextUpdate)
{
    CProvince& province = Capital("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(province);
    ASSERT_NE(nullptr, pBuilding);
    // A zero-day construction starts at 0 progress. The daily update must still finish it rather
    // than leave it waiting.
    CBuildingConstruction* const pConstruction = Building(province, pBuilding, 0);
    EXPECT_EQ(0, pConstruction->GetProgress());
    province.DailyUpdate();
    EXPECT_TRUE(province.HasBuilding(pBuilding));
    EXPECT_FALSE(province.HasConstruction());
}

TEST_F(constructions, FinishedRecruitsAreANewArmyOrFleetUnderTheIdentitiesTheyKept)
{
    struct SCase
    {
        char const* m_pName;
        SubUnitType m_eKind;
        bool m_bMercenary;
    };
    std::vector<SCase> const cases = {
        { "a regiment", SUBUNIT_INFANTRY, false },
        { "mercenaries", SUBUNIT_CAVALRY, true },
        { "a ship", SUBUNIT_LIGHT_SHIP, false },
    };
    CProvince& province = Capital("SRN");
    // Serrane's recruits in the mercenary case are tied to another country's capital, so the
    // mercenary province differs from the province that raises them.
    CProvince* const pElsewhere = m_pGame->GetProvince(Country("CRV")->GetCapital());
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        CSubUnitDefinition const* const pType = Preferred("SRN", c.m_eKind);
        ASSERT_NE(nullptr, pType);
        int32_t const unitsBefore = Country("SRN")->GetUnits().GetCount();
        CMilitaryConstruction* const pConstruction =
            Recruits(province, "SRN", pType, 5, c.m_bMercenary ? pElsewhere : nullptr);
        // The animation key depends only on whether the type is a ship.
        EXPECT_EQ(CString(pType->IsShip() ? "build_navy" : "build_army"), pConstruction->GetAnimation());
        CID const unitID = pConstruction->GetUnitID();
        CID const subUnitID = pConstruction->GetSubUnitID();
        // Before finishing, the unit identity resolves to nothing: the unit object only exists
        // once the construction completes.
        EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(unitID, CString()));

        province.AdvanceConstructions(Later(5));
        EXPECT_FALSE(province.HasConstruction());
        auto* const pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(unitID, CString()));
        auto* const pSubUnit = dynamic_cast<CSubUnit*>(CReferenceObject::GetObjectFromID(subUnitID, CString()));
        ASSERT_NE(nullptr, pUnit);
        ASSERT_NE(nullptr, pSubUnit);
        EXPECT_EQ(pType->IsShip(), pUnit->IsNavy());
        EXPECT_EQ(&province, pUnit->GetLocation());
        EXPECT_EQ(Tag("SRN").GetID(), pUnit->GetCountry().GetID());
        // Exactly one unit is added to the owner's list for each finished construction, whatever
        // its kind.
        EXPECT_EQ(unitsBefore + 1, Country("SRN")->GetUnits().GetCount());
        // The new unit holds a single subunit, and it is the one registered under the kept subunit
        // identity.
        ASSERT_EQ(1, pUnit->GetSubUnits().GetCount());
        for (CSubUnit const* pOnly : pUnit->GetSubUnits())
        {
            EXPECT_EQ(pSubUnit, pOnly);
        }
        EXPECT_EQ(pType, pSubUnit->GetDefinition());
        // Mercenaries too call the province where they were raised home.
        EXPECT_EQ(&province, pSubUnit->GetHome());
        EXPECT_EQ(c.m_bMercenary, pSubUnit->IsMercenary());
        EXPECT_FALSE(pUnit->GetName().IsEmpty());
        EXPECT_FALSE(pSubUnit->GetName().IsEmpty());
    }
}

TEST_F(constructions, ACountryThatOwnsNoLandRaisesNothingButPiratesDo)
{
    CProvince& province = Capital("SRN");
    CSubUnitDefinition const* const pType = Preferred("SRN", SUBUNIT_INFANTRY);
    // BRV owns no land. Its recruits are dropped at the finish without creating a unit, while the
    // pirates' recruits in the same province do become a unit.
    ASSERT_FALSE(Country("BRV")->Exists());
    CMilitaryConstruction* const pLost = Recruits(province, "BRV", pType, 1);
    CID const lostID = pLost->GetUnitID();
    CMilitaryConstruction* const pPirates = Recruits(province, "PIR", pType, 1);
    // The pirates' recruits show no figure.
    EXPECT_TRUE(pPirates->GetAnimation().IsEmpty());
    CID const pirateID = pPirates->GetUnitID();
    province.AdvanceConstructions(Later(1));
    EXPECT_FALSE(province.HasConstruction());
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(lostID, CString()));
    auto* const pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(pirateID, CString()));
    ASSERT_NE(nullptr, pUnit);
    EXPECT_EQ(Tag("PIR").GetID(), pUnit->GetCountry().GetID());
}

TEST_F(constructions, AConquerorFinishesWhatWasUnderWay)
{
    CProvince& province = Capital("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(province);
    ASSERT_NE(nullptr, pBuilding);
    CMilitaryConstruction* const pRecruits = Recruits(province, "SRN", Preferred("SRN", SUBUNIT_INFANTRY), 3);
    CBuildingConstruction* const pWork = Building(province, pBuilding, 3);
    // A building goes on for whoever owns the province; none is named.
    EXPECT_EQ(0, pWork->GetCountry().GetID());
    CID const unitID = pRecruits->GetUnitID();
    // The conquest rewrites the country of every construction in the province, both the recruits
    // and the building.
    province.Conquer(Tag("CRV"), CCurrentGameState::Today(), false);
    EXPECT_EQ(Tag("CRV").GetID(), pRecruits->GetCountry().GetID());
    EXPECT_EQ(Tag("CRV").GetID(), pWork->GetCountry().GetID());
    province.AdvanceConstructions(Later(3));
    EXPECT_TRUE(province.HasBuilding(pBuilding));
    auto* const pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(unitID, CString()));
    ASSERT_NE(nullptr, pUnit);
    EXPECT_EQ(Tag("CRV").GetID(), pUnit->GetCountry().GetID());
}

TEST_F(constructions, ChangingThePreferredLandTypeSwitchesTheRecruitsUnderWay)
{
    CCountry* const pSerrane = Country("SRN");
    CSubUnitDefinition const* const pOld = Preferred("SRN", SUBUNIT_INFANTRY);
    CSubUnitDefinition const* pNew = nullptr;
    // Keeps the last available infantry type other than the current preference. When there is none
    // the test is skipped rather than failed.
    for (CSubUnitDefinition const* pType : pSerrane->GetTechnologyStatus()->GetAvailableSubUnits())
    {
        if (pType != pOld && pType->GetType() == SUBUNIT_INFANTRY)
        {
            pNew = pType;
        }
    }
    if (pNew == nullptr)
    {
        GTEST_SKIP() << "the sample world offers Serrane one infantry type only";
    }
    CMilitaryConstruction* const pRecruits = Recruits(Capital("SRN"), "SRN", pOld, 3);
    pSerrane->SetSubunitTypePreferred(SUBUNIT_INFANTRY, pNew);
    // The construction reports the newly preferred type, so a change of preference reaches
    // recruits that are already under way.
    EXPECT_EQ(pNew, pRecruits->GetSubUnit());
}

TEST_F(constructions, ConstructionsSavedWithTheirProvinceReadBackByteForByte)
{
    CProvince& province = Capital("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(province);
    ASSERT_NE(nullptr, pBuilding);
    // The three constructions give percent values that differ after six days.
    Building(province, pBuilding, 200);
    Recruits(province, "SRN", Preferred("SRN", SUBUNIT_INFANTRY), 30, m_pGame->GetProvince(Country("CRV")->GetCapital()));
    Recruits(province, "PIR", Preferred("SRN", SUBUNIT_LIGHT_SHIP), 12);
    // Moving the game date 6 days and updating each construction gives progress 6*100/200 = 3,
    // 6*100/30 = 20 and 6*100/12 = 50. These values are then recorded in list order.
    m_pGame->SetDate(Later(6));
    for (CConstruction* pConstruction : province.GetConstructions())
    {
        pConstruction->Update(CCurrentGameState::Today());
    }
    std::vector<int32_t> progress;
    for (CConstruction const* pConstruction : province.GetConstructions())
    {
        progress.push_back(pConstruction->GetProgress());
    }
    // The copy is Skerva's capital, which the helper empties before each form. The lambda compares
    // by index, so the read-back list must keep the written order.
    constructionblocks::ExpectRoundTrip(province, Capital("SKV"), 3, [&](CProvince& copy) {
        EXPECT_EQ(0, RefusedBlocks());
        size_t index = 0;
        for (CConstruction const* pConstruction : copy.GetConstructions())
        {
            EXPECT_TRUE(pConstruction->IsLoaded());
            EXPECT_EQ(&copy, pConstruction->GetLocation());
            // Progress is recomputed from the dates.
            EXPECT_EQ(progress[index++], pConstruction->GetProgress());
        }
    });
    // The text form is searched for the building token, the mercenary key and the pirate tag. This
    // shows each construction's distinctive data reaches the save.
    std::string const text = constructionblocks::Written(province, false);
    EXPECT_NE(std::string::npos, text.find("building_construction"));
    EXPECT_NE(std::string::npos, text.find("mercenary"));
    EXPECT_NE(std::string::npos, text.find("PIR"));
}

TEST_F(constructions, DamagedConstructionBlocksAreRefusedWithALogLine)
{
    CProvince& province = Capital("SRN");
    std::string const type = Preferred("SRN", SUBUNIT_INFANTRY)->GetKey().GetString();
    // Shared unit and regiment identity blocks. The "no identities" case leaves them out to show
    // they are required.
    std::string const ids = " unit = { id = 900 idtype = 4713 } regiment = { id = 901 idtype = 4713 }";
    // The finish is a month after the start, so the shared dates are valid. Only the "finished
    // before it began" case swaps them.
    std::string const dates = "start_date = \"1453.5.1\" date = \"1453.6.1\"";
    struct SCase
    {
        char const* m_pName;
        std::string m_Block;
        bool m_bKept;
    };
    // Only a block that contains a brace is expected to add a log line. "a value where the block
    // belongs" is refused silently, while the cut block, which opens braces, is counted.
    std::vector<SCase> const cases = {
        { "sound recruits", "military_construction = { " + dates + " country = \"SRN\" type = \"" + type + "\"" + ids + " }", true },
        { "an unknown key is passed over", "building_construction = { " + dates + " colour = { 1 2 } building = 1 }", true },
        { "a building number outside the database", "building_construction = { " + dates + " building = 4000 }", false },
        { "a negative building number", "building_construction = { " + dates + " building = -3 }", false },
        { "no building", "building_construction = { " + dates + " }", false },
        { "a building as a block", "building_construction = { " + dates + " building = { 1 } }", false },
        { "an unknown unit type", "military_construction = { " + dates + " country = \"SRN\" type = \"nothing\"" + ids + " }", false },
        { "no identities", "military_construction = { " + dates + " country = \"SRN\" type = \"" + type + "\" }", false },
        { "a mercenary province outside the map",
          "military_construction = { " + dates + " country = \"SRN\" type = \"" + type + "\"" + ids + " mercenary = 5000 }", false },
        { "a country nobody knows", "military_construction = { " + dates + " country = \"QQQ\" type = \"" + type + "\"" + ids + " }", false },
        { "finished before it began", "building_construction = { start_date = \"1453.6.1\" date = \"1453.5.1\" building = 1 }", false },
        { "a value where the block belongs", "building_construction = 7", false },
        { "a cut block", "military_construction = { " + dates + " country = \"SRN\" type = \"" + type + "\" unit = { id = 900", false },
    };
    // Each case is read into Serrane's emptied capital in the text form, one at a time.
    constructionblocks::ExpectDamagedBlocks(province, cases, [this] { return RefusedBlocks(); });
}

TEST_F(constructions, MutatedConstructionBlocksNeverHarm)
{
    CProvince& province = Capital("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(province);
    ASSERT_NE(nullptr, pBuilding);
    // Both a building and mercenary recruits are written, so the mutated input contains both kinds
    // of block.
    Building(province, pBuilding, 40);
    Recruits(province, "SRN", Preferred("SRN", SUBUNIT_INFANTRY), 30, m_pGame->GetProvince(Country("CRV")->GetCapital()));
    // The fixed seed makes every round's mutations and cuts repeat from run to run. The helper
    // empties the source after writing its two forms.
    constructionblocks::ExpectMutatedBlocksHarmless(province, Capital("SKV"), 0x5EEDC0DEull);
}

TEST_F(constructions, PiratesRaisedBesideThePlayerAreReportedOnceHoweverManyNeighboursHeOwns)
{
    PlayAs("SRN");
    // A province of Serrane's with at least two neighbours of Serrane's.
    CProvince* pCoast = nullptr;
    // Picks the first owned province with at least two Serrane neighbours, so a single report has
    // to cover several neighbours.
    for (int32_t const id : Country("SRN")->GetOwnedProvinces())
    {
        int neighbours = 0;
        for (SAdjacency const& adjacency : m_pGame->GetProvince(id)->GetTemplate()->GetAdjacencies())
        {
            // Adjacency targets of zero or beyond the province table are treated as no neighbour,
            // so the lookup never indexes outside the map.
            CProvince const* const pNeighbour =
                adjacency.m_nTo > 0 && static_cast<size_t>(adjacency.m_nTo) < m_pGame->GetProvinces().size()
                    ? m_pGame->GetProvince(adjacency.m_nTo)
                    : nullptr;
            neighbours += pNeighbour != nullptr && pNeighbour->GetOwner().GetID() == Tag("SRN").GetID() ? 1 : 0;
        }
        if (neighbours >= 2 && pCoast == nullptr)
        {
            pCoast = m_pGame->GetProvince(id);
        }
    }
    ASSERT_NE(nullptr, pCoast);
    Recruits(*pCoast, "PIR", Preferred("SRN", SUBUNIT_INFANTRY), 1);
    // A second pirate band is placed in Qashan's capital, away from the player's land, to check
    // that distant pirates are not reported.
    Recruits(*m_pGame->GetProvince(Country("QSH")->GetCapital()), "PIR", Preferred("SRN", SUBUNIT_INFANTRY), 1);
    // Nothing is reported when the recruits are only queued; the message comes from finishing
    // them.
    EXPECT_EQ(0, Messages("PIRATES"));
    pCoast->AdvanceConstructions(Later(1));
    EXPECT_EQ(1, Messages("PIRATES"));
    // Pirates far from the player's land are nobody's news.
    m_pGame->GetProvince(Country("QSH")->GetCapital())->AdvanceConstructions(Later(1));
    EXPECT_EQ(1, Messages("PIRATES"));
}

TEST_F(constructions, EachKindExplainsItselfWithItsFinishDate)
{
    CProvince& province = Capital("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(province);
    ASSERT_NE(nullptr, pBuilding);
    CBuildingConstruction* const pWork = Building(province, pBuilding, 40);
    CMilitaryConstruction* const pRegiment = Recruits(province, "SRN", Preferred("SRN", SUBUNIT_INFANTRY), 20);
    CMilitaryConstruction* const pShip = Recruits(province, "SRN", Preferred("SRN", SUBUNIT_LIGHT_SHIP), 20);
    CToolTip const work = pWork->GetTooltip(&province);
    // With a building known, the main text is more than the bare finish date, and the second text
    // is the building's full description.
    EXPECT_NE(Later(40).GetRz5String(), work.m_MainText);
    EXPECT_FALSE(work.m_MainText.IsEmpty());
    EXPECT_EQ(pBuilding->GetFullDescription(), work.m_SecondText);
    // Regiments and ships ordered for the same day still explain themselves differently.
    EXPECT_NE(pRegiment->GetTooltip(&province).m_MainText, pShip->GetTooltip(&province).m_MainText);
    // Without its building or type a construction gives the finish date alone.
    CBuildingConstruction bare;
    bare.SetDates(CCurrentGameState::Today(), Later(40));
    EXPECT_EQ(Later(40).GetRz5String(), bare.GetTooltip(&province).m_MainText);
    EXPECT_TRUE(bare.GetTooltip(&province).m_SecondText.IsEmpty());
}
