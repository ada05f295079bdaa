// Colonists settling a province: the outcome under the synchronised generator (a colony founded, a colony grown,
// a failure that may stir up the natives), the country's list of colonists on their way, the tooltip, and the
// colony's save block read back whole or hostile.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/mappixel.h"
#include "game/map/provincetemplate.h"
#include "game/province/colonyconstruction.h"
#include "game/province/province.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/culture.h"
#include "game/rules/nativetype.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/messagerecorder.h"
#include "tests/game/province/colonistchance.h"
#include "tests/game/province/constructionblocks.h"
#include "tests/game/world/sampleprovinces.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
// Unowned native lands of Isquen with a port; a colony of the merchant republic with natives left.
using sampleprovinces::NATIVE_LAND;
using sampleprovinces::REPUBLICS_COLONY;

using colonisttest::SetColonistChance;
using support::Thousandths;

class colonists : public worldgame::game_with_map
{
protected:
    void SetUp() override
    {
        worldgame::game_with_map::SetUp();
        m_DefaultChance = CDefines::AccessInstance()->GetValue(CDefines::COLONIST_CHANCE);
    }
    void TearDown() override
    {
        SetColonistChance(m_DefaultChance);
        worldgame::game_with_map::TearDown();
    }

    CProvince& Province(int32_t id) { return *m_pGame->GetProvince(id); }


    // Colonists of the country on their way from its capital to the province, due today.
    CColonyConstruction* Send(char const* tag, int32_t province)
    {
        auto* const pColony = new CColonyConstruction();
        pColony->SetCountry(Tag(tag));
        pColony->SetFrom(m_pGame->GetProvince(Country(tag)->GetCapital()));
        pColony->SetDates(CCurrentGameState::Today(), CCurrentGameState::Today());
        Province(province).AddConstruction(pColony);
        return pColony;
    }
    void FinishToday(int32_t province) { Province(province).AdvanceConstructions(CCurrentGameState::Today()); }

    // Draws from the generator (as other work of the day would) until its next draws meet the wish.
    static void DrawUntil(std::function<bool(worldgame::CHandRandom&)> const& wish)
    {
        for (int32_t tries = 0; tries < 100000; ++tries)
        {
            worldgame::CHandRandom hand = Hand();
            if (wish(hand))
            {
                return;
            }
            CRandom::GetInteger(0);
        }
        FAIL() << "the generator never met the wish";
    }
    int32_t Percent(char const* tag, int32_t province)
    {
        return (Country(tag)->GetColonistChance(&Province(province)) * CFixedPoint(100)).GetTruncated();
    }
    bool OnTheWay(char const* tag, CColonyConstruction const* pColony) const
    {
        int32_t count = 0;
        for (CColonyConstruction const* pListed : Country(tag)->GetCurrentColonists())
        {
            count += pListed == pColony ? 1 : 0;
        }
        EXPECT_LE(count, 1);
        return count == 1;
    }

    CFixedPoint m_DefaultChance;
};

TEST_F(colonists, TheChanceInPercentIsTheIntegerPartAndTheDrawModuloAHundredDecides)
{
    // 0.355 gives 35: the draws 0..34 modulo 100 succeed, 35 fails.
    CCountry* const pCountry = Country("SRN");
    CFixedPoint const modifiers = pCountry->GetColonistChance(&Province(NATIVE_LAND)) - m_DefaultChance;
    SetColonistChance(Thousandths(355) - modifiers);
    ASSERT_EQ(35, Percent("SRN", NATIVE_LAND));
    for (int32_t const lastDigits : { 0, 34, 35, 99 })
    {
        worldgame::game_with_map::TearDown();
        worldgame::game_with_map::SetUp();
        SetColonistChance(Thousandths(355) - modifiers);
        DrawUntil([lastDigits](worldgame::CHandRandom& hand) { return hand.Next() % 100 == lastDigits; });
        int32_t const draws = Draws();
        Send("SRN", NATIVE_LAND);
        FinishToday(NATIVE_LAND);
        EXPECT_EQ(lastDigits < 35, Province(NATIVE_LAND).GetOwner() == Tag("SRN")) << lastDigits;
        // Unowned and without units: a failure never draws for the natives.
        EXPECT_EQ(draws + 1, Draws()) << lastDigits;
    }
}

TEST_F(colonists, ASuccessInUnownedLandFoundsAColonyOfTheCountry)
{
    CCountry* const pCountry = Country("SRN");
    CProvince& target = Province(NATIVE_LAND);
    target.SetBaseTax(CFixedPoint(4), false);
    CFixedPoint const prestige = pCountry->GetPrestige();
    CFixedPoint const natives = target.GetNativeSize();
    int32_t const percent = Percent("SRN", NATIVE_LAND);
    ASSERT_GT(percent, 0);
    DrawUntil([percent](worldgame::CHandRandom& hand) { return hand.Next() % 100 < percent; });
    int32_t const draws = Draws();
    CColonyConstruction const* const pColony = Send("SRN", NATIVE_LAND);
    EXPECT_TRUE(OnTheWay("SRN", pColony));
    FinishToday(NATIVE_LAND);

    EXPECT_EQ(draws + 1, Draws());
    EXPECT_TRUE(target.GetConstructions().IsEmpty());
    EXPECT_TRUE(pCountry->GetCurrentColonists().IsEmpty());
    EXPECT_EQ(Tag("SRN"), target.GetOwner());
    EXPECT_EQ(prestige + Thousandths(40), pCountry->GetPrestige());
    // A hundred settlers: a colony, the natives still beside it, of the country's culture and faith.
    EXPECT_EQ(CFixedPoint(100), target.GetCitySize());
    EXPECT_TRUE(target.IsColony());
    EXPECT_EQ(natives, target.GetNativeSize());
    EXPECT_EQ(pCountry->GetPrimaryCulture(), target.GetCulture());
    EXPECT_EQ(pCountry->GetReligion(), target.GetReligion());
    // The sea at its port is known now.
    ASSERT_TRUE(target.HasPort());
    EXPECT_TRUE(Province(target.GetTemplate()->GetSeaZoneForPort()).IsDiscovered(Tag("SRN")));
}

TEST_F(colonists, ASettlementThatBecomesACityTakesInItsNatives)
{
    // 900 settlers and 2 natives: one colonist more makes 1000, a city, and the natives join it.
    CProvince& target = Province(REPUBLICS_COLONY);
    target.SetCitySize(CFixedPoint(900), false);
    target.SetNativeSize(CFixedPoint(2), false);
    int32_t const percent = Percent("VSR", REPUBLICS_COLONY);
    DrawUntil([percent](worldgame::CHandRandom& hand) { return hand.Next() % 100 < percent; });
    CCulture const* const culture = target.GetCulture();
    Send("VSR", REPUBLICS_COLONY);
    FinishToday(REPUBLICS_COLONY);
    EXPECT_EQ(CFixedPoint(1200), target.GetCitySize());
    EXPECT_EQ(CFixedPoint(), target.GetNativeSize());
    EXPECT_TRUE(target.IsCity());
    // A city keeps its people's culture.
    EXPECT_EQ(culture, target.GetCulture());
    EXPECT_EQ(Tag("VSR"), target.GetOwner());
}

TEST_F(colonists, ASuccessCostsRelationsWithTheOwnersOfEveryNeighbour)
{
    // Native land beside the chiefdom's provinces.
    int32_t target = 0;
    int32_t owned = 0;
    for (int32_t id = 48; id < 69 && target == 0; ++id)
    {
        if (Province(id).GetOwner().IsValid())
        {
            continue;
        }
        int32_t neighbours = 0;
        for (SAdjacency const& adjacency : Province(id).GetTemplate()->GetAdjacencies())
        {
            neighbours += Province(adjacency.m_nTo).GetOwner() == Tag("YSK") ? 1 : 0;
        }
        if (neighbours > 0)
        {
            target = id;
            owned = neighbours;
        }
    }
    ASSERT_NE(0, target);
    int32_t const percent = Percent("SRN", target);
    DrawUntil([percent](worldgame::CHandRandom& hand) { return hand.Next() % 100 < percent; });
    ASSERT_NE(nullptr, Country("SRN")->GetRelation(Tag("YSK")));
    CFixedPoint const before = Country("SRN")->GetRelation(Tag("YSK"))->GetValue();
    Send("SRN", target);
    FinishToday(target);
    EXPECT_EQ(before - CFixedPoint(owned), Country("SRN")->GetRelation(Tag("YSK"))->GetValue());
    EXPECT_EQ(Country("SRN")->GetRelation(Tag("YSK"))->GetValue(), Country("YSK")->GetRelation(Tag("SRN"))->GetValue());
}

TEST_F(colonists, AFailureWhereNativesLiveBesideSettlersMayStirThemUp)
{
    // Native land that Serrane already owns, natives of hostileness 2: a player's failed colonists raise them
    // when the second draw modulo 20 is below 2, a computer's when it is below 2 modulo 200.
    struct SCase
    {
        char const* m_pName;
        bool m_bPlayer;
        int32_t m_nModulus;
        bool m_bRise;
    };
    for (SCase const& item : { SCase{ "a player's, rising", true, 20, true }, SCase{ "a player's, calm", true, 20, false },
                               SCase{ "a computer's, rising", false, 200, true },
                               SCase{ "a computer's, calm", false, 200, false } })
    {
        worldgame::game_with_map::TearDown();
        worldgame::game_with_map::SetUp();
        support::CMessageRecorder told;
        if (item.m_bPlayer)
        {
            m_pGame->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
        }
        CProvince& target = Province(NATIVE_LAND);
        // The river folk rise with the wild lands' foot.
        CNativeType riverFolk(CString("river_folk"), 1);
        riverFolk.SetUnit(CSubUnitDataBase::AccessInstance()->GetSubUnit(CString("wl_foot_1")));
        ASSERT_TRUE(riverFolk.GetUnit()->IsValid());
        CNativeType const* const pNativesBefore = target.GetTemplate()->GetNativeType();
        target.GetTemplate()->SetNativeType(&riverFolk);
        target.SetOwner(Tag("SRN"), CCurrentGameState::Today(), false);
        target.SetNativeHostileness(2, false);
        CFixedPoint const natives = target.GetNativeSize();
        ASSERT_GT(natives, CFixedPoint());
        int32_t const percent = Percent("SRN", NATIVE_LAND);
        DrawUntil([&](worldgame::CHandRandom& hand) {
            return hand.Next() % 100 >= percent && (hand.Next() % item.m_nModulus < 2) == item.m_bRise;
        });
        int32_t const draws = Draws();
        CFixedPoint const city = target.GetCitySize();
        Send("SRN", NATIVE_LAND);
        FinishToday(NATIVE_LAND);
        EXPECT_EQ(draws + 2, Draws()) << item.m_pName;
        // Risen natives leave the land as an army of theirs.
        EXPECT_EQ(item.m_bRise, target.GetNativeSize() == CFixedPoint()) << item.m_pName;
        EXPECT_EQ(item.m_bRise, !target.GetUnits().IsEmpty()) << item.m_pName;
        EXPECT_EQ(city, target.GetCitySize()) << item.m_pName;
        // The player hears of a failure that raised nobody.
        EXPECT_EQ(item.m_bPlayer && !item.m_bRise ? 1 : 0, told.Count("COLFAIL:")) << item.m_pName;
        target.GetTemplate()->SetNativeType(pNativesBefore);
    }
}

TEST_F(colonists, AFailureInEmptyLandLeavesTheNativesAlone)
{
    // Unowned, no units: however hostile the natives, nothing more is drawn and nothing changes.
    CProvince& target = Province(NATIVE_LAND);
    target.SetNativeHostileness(200, false);
    CFixedPoint const natives = target.GetNativeSize();
    int32_t const percent = Percent("SRN", NATIVE_LAND);
    DrawUntil([percent](worldgame::CHandRandom& hand) { return hand.Next() % 100 >= percent; });
    int32_t const draws = Draws();
    Send("SRN", NATIVE_LAND);
    FinishToday(NATIVE_LAND);
    EXPECT_EQ(draws + 1, Draws());
    EXPECT_EQ(natives, target.GetNativeSize());
    EXPECT_TRUE(target.GetUnits().IsEmpty());
    EXPECT_FALSE(target.GetOwner().IsValid());
    EXPECT_EQ(CFixedPoint(), target.GetCitySize());
}

TEST_F(colonists, TheListOfColonistsOnTheirWayHoldsEachOnceAndFollowsTheCountry)
{
    CColonyConstruction* const pColony = Send("SRN", NATIVE_LAND);
    EXPECT_TRUE(OnTheWay("SRN", pColony));
    // The second creation after a load lists nothing twice.
    Province(NATIVE_LAND).RecreateConstructions();
    EXPECT_TRUE(OnTheWay("SRN", pColony));
    EXPECT_EQ(1, Country("SRN")->GetCurrentColonists().GetCount());
    // The land changes hands: the colonists go on for the new owner, and leave the old one's list.
    Province(NATIVE_LAND).Conquer(Tag("QSH"), CCurrentGameState::Today(), false);
    EXPECT_EQ(Tag("QSH"), pColony->GetCountry());
    EXPECT_FALSE(OnTheWay("SRN", pColony));
    EXPECT_TRUE(OnTheWay("QSH", pColony));
    // Deleted with the province's constructions: no list names it any more.
    Province(NATIVE_LAND).DeleteConstructions();
    EXPECT_TRUE(Country("QSH")->GetCurrentColonists().IsEmpty());
    EXPECT_TRUE(Country("SRN")->GetCurrentColonists().IsEmpty());
}

TEST_F(colonists, ACountryThatLetsGoOfItsListIsNeverReachedAgain)
{
    // A country cleared (or deleted before the provinces, as at the map's unload) lets go of its colonists first.
    CColonyConstruction* const pColony = Send("SRN", NATIVE_LAND);
    EXPECT_EQ(Country("SRN"), pColony->GetListedIn());
    Country("SRN")->Clear();
    EXPECT_EQ(nullptr, pColony->GetListedIn());
    EXPECT_TRUE(Country("SRN")->GetCurrentColonists().IsEmpty());
    // A later creation lists it again; the end of the colonists leaves the list as it found it.
    Province(NATIVE_LAND).RecreateConstructions();
    EXPECT_TRUE(OnTheWay("SRN", pColony));
    Country("SRN")->Clear();
    Province(NATIVE_LAND).DeleteConstructions();
    EXPECT_TRUE(Country("SRN")->GetCurrentColonists().IsEmpty());
}

TEST_F(colonists, ColonistsWithoutASourceSetOutFromTheirTarget)
{
    auto* const pColony = new CColonyConstruction();
    pColony->SetCountry(Tag("SRN"));
    pColony->SetDates(CCurrentGameState::Today(), CCurrentGameState::Today());
    Province(NATIVE_LAND).AddConstruction(pColony);
    EXPECT_EQ(&Province(NATIVE_LAND), pColony->GetFrom());
    EXPECT_EQ(CString("build_colony"), pColony->GetAnimation());
}

TEST_F(colonists, TheTooltipShowsTheChanceAtTheTargetAndTheTargetElsewhere)
{
    CColonyConstruction* const pColony = Send("SRN", NATIVE_LAND);
    CToolTip const atTarget = pColony->GetTooltip(&Province(NATIVE_LAND));
    CToolTip const onTheWay = pColony->GetTooltip(&Province(26));
    std::string const there(atTarget.m_MainText.GetCharPtr());
    std::string const elsewhere(onTheWay.m_MainText.GetCharPtr());
    EXPECT_NE(there, elsewhere);
    // Both end with a line naming the country.
    std::string const country(Tag("SRN").GetName().GetCharPtr());
    for (std::string const& text : { there, elsewhere })
    {
        ASSERT_NE(std::string::npos, text.find('\n')) << text;
        EXPECT_NE(std::string::npos, text.find(country, text.find('\n'))) << text;
    }
}

TEST_F(colonists, ColonistsSavedWithTheirProvinceReadBackByteForByte)
{
    CColonyConstruction* const pColony = Send("SKV", NATIVE_LAND);
    CRZ5Date finish = CCurrentGameState::Today();
    finish.AddDays(300);
    pColony->SetDates(CCurrentGameState::Today(), finish);
    constructionblocks::ExpectRoundTrip(Province(NATIVE_LAND), Province(NATIVE_LAND + 1), 1, [&](CProvince& copy) {
        auto const* const pRead = dynamic_cast<CColonyConstruction const*>(*copy.GetConstructions().GetHead());
        ASSERT_NE(nullptr, pRead);
        EXPECT_TRUE(pRead->IsLoaded());
        EXPECT_EQ(m_pGame->GetProvince(Country("SKV")->GetCapital()), pRead->GetFrom());
        EXPECT_EQ(finish, pRead->GetFinishedDate());
        EXPECT_EQ(Tag("SKV"), pRead->GetCountry());
        // On its way for its country: both colonists, once each.
        EXPECT_EQ(2, Country("SKV")->GetCurrentColonists().GetCount());
        copy.DeleteConstructions();
        EXPECT_EQ(1, Country("SKV")->GetCurrentColonists().GetCount());
    });
    EXPECT_NE(std::string::npos, constructionblocks::Written(Province(NATIVE_LAND), false).find("from"));
}

TEST_F(colonists, DamagedColonistBlocksAreRefusedOrSetOutFromTheirTarget)
{
    std::string const dates = "start_date = \"1453.5.1\" date = \"1453.9.1\"";
    struct SCase
    {
        char const* m_pName;
        std::string m_Block;
        bool m_bKept;
        int32_t m_nFrom;
    };
    std::vector<SCase> const cases = {
        { "sound colonists", "colony_construction = { " + dates + " country = \"SKV\" from = 7 }", true, 7 },
        { "no source: the target", "colony_construction = { " + dates + " country = \"SKV\" }", true, NATIVE_LAND },
        { "a source outside the map", "colony_construction = { " + dates + " country = \"SKV\" from = 5000 }", false, 0 },
        { "a negative source", "colony_construction = { " + dates + " country = \"SKV\" from = -2 }", false, 0 },
        { "a source as a block", "colony_construction = { " + dates + " country = \"SKV\" from = { 7 } }", false, 0 },
        { "a cut block", "colony_construction = { " + dates + " country = \"SKV\" from =", false, 0 },
    };
    support::CLogRecorder quiet;
    constructionblocks::ExpectDamagedBlocks<SCase>(
        Province(NATIVE_LAND), cases, [&quiet] { return quiet.Count(GameError.GetKey(), "construction"); },
        [this](SCase const& c, CProvince& target) {
            if (!c.m_bKept)
            {
                EXPECT_TRUE(Country("SKV")->GetCurrentColonists().IsEmpty());
                return;
            }
            auto const* const pRead = dynamic_cast<CColonyConstruction const*>(*target.GetConstructions().GetHead());
            ASSERT_NE(nullptr, pRead);
            EXPECT_EQ(&Province(c.m_nFrom), pRead->GetFrom());
            EXPECT_EQ(1, Country("SKV")->GetCurrentColonists().GetCount());
        });
}

TEST_F(colonists, MutatedColonistBlocksNeverHarm)
{
    Send("SKV", NATIVE_LAND);
    CProvince& target = Province(NATIVE_LAND + 1);
    support::CLogRecorder quiet;
    constructionblocks::ExpectMutatedBlocksHarmless(Province(NATIVE_LAND), target, 0xC0105EEDull, [&](int round) {
        // Whatever was taken leaves no list naming it.
        target.DeleteConstructions();
        for (CCountry const* pCountry : m_pGame->GetCountries())
        {
            EXPECT_TRUE(pCountry == nullptr || pCountry->GetCurrentColonists().IsEmpty()) << round;
        }
    });
}
} // namespace
