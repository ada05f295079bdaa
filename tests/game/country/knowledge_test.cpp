// What a country knows of itself after a refresh: neighbours and border shares, cities, revolts and ports,
// treaties and the permanent claims they give, cardinals, mercenaries, buildings, goods and religions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "borderedworld.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/map/maptext.h"
#include "game/map/terrain.h"
#include "game/province/ownerarea.h"
#include "game/rules/building.h"
#include "game/rules/religion.h"
#include "game/rules/tradegoods.h"
#include "game/world/papacy.h"

namespace
{
// Fixture used by every test here. It adds two helpers to bordered_world, which supplies Country,
// Tag, Own, Border, City, Colony, Province, Relate, AddUnit, Game and m_Templates.
class knowledge_world : public economytest::bordered_world
{
protected:
    // A pair that has no relation entry at all counts as no claim. That lets a test ask about any
    // pair, including a country and itself, without a null check.
    static bool Claims(char const* from, char const* against)
    {
        CDiplomacyStatus const* const pStatus = Country(from).FindRelation(Tag(against));
        return pStatus != nullptr && pStatus->HasPermanentCasusBelli();
    }
    // Keeps the list's order, so that comparing two id vectors checks both membership and order,
    // and gtest prints both sequences when they differ.
    static std::vector<int32_t> Ids(CCountryList const& tags)
    {
        std::vector<int32_t> ids;
        for (CCountryTag const& tag : tags)
        {
            ids.push_back(tag.GetID());
        }
        return ids;
    }
};

TEST_F(knowledge_world, neighbours_come_in_order_of_discovery_with_shares_of_the_border)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    Own(serrane, 2);
    Own(Country("CRV"), 3);
    // Province 4 has no owner: it adds neither a neighbour nor to the border.
    Border(1, 2);
    Border(1, 3);
    Border(2, 4);
    Border(2, 3);
    Border(3, 5);
    Own(Country("VLS"), 5);

    serrane.RefreshKnowledge();

    // Province 1 touches province 2 first, which is its own, so Serrane is found before Corvalle.
    // Province 4 is unowned and is skipped. The adjacency 2-3 finds Corvalle again and does not
    // add it a second time.
    EXPECT_EQ(Ids(serrane.GetNeighbours()), (std::vector<int32_t>{Tag("SRN").GetID(), Tag("CRV").GetID()}))
        << "two own provinces that border each other make the country its own neighbour";
    EXPECT_TRUE(serrane.IsNeighbour(Tag("SRN")));
    EXPECT_TRUE(serrane.IsNeighbour(Tag("CRV")));
    EXPECT_FALSE(serrane.IsNeighbour(Tag("VLS"))) << "Vellise borders Corvalle only";
    // Four adjacencies lead into owned land: 1-2 and 2-1 inside, 1-3 and 2-3 into Corvalle.
    EXPECT_EQ(serrane.GetBorderShare(Tag("SRN")), CFixedPoint(0.5));
    EXPECT_EQ(serrane.GetBorderShare(Tag("CRV")), CFixedPoint(0.5));
    // A country that does not border Serrane, and a default-constructed tag, both read as zero
    // rather than failing.
    EXPECT_EQ(serrane.GetBorderShare(Tag("VLS")), CFixedPoint());
    EXPECT_EQ(serrane.GetBorderShare(CCountryTag()), CFixedPoint());

    // A second refresh starts from scratch: nothing is counted twice.
    Border(1, 6);
    Own(Country("VLS"), 6);
    serrane.RefreshKnowledge();
    EXPECT_EQ(Ids(serrane.GetNeighbours()),
              (std::vector<int32_t>{Tag("SRN").GetID(), Tag("CRV").GetID(), Tag("VLS").GetID()}));
    EXPECT_EQ(serrane.GetBorderShare(Tag("SRN")), CFixedPoint(0.4));
    EXPECT_EQ(serrane.GetBorderShare(Tag("CRV")), CFixedPoint(0.4));
    EXPECT_EQ(serrane.GetBorderShare(Tag("VLS")), CFixedPoint(0.2));
}

// Province 2 is gained before province 1, yet Corvalle, reached only from province 1, must come
// before Vellise, reached only from province 2.
TEST_F(knowledge_world, neighbours_do_not_hang_on_the_order_in_which_provinces_were_gained)
{
    // A loaded game lists the owned provinces by id; a played one in the order they were gained.
    Border(1, 3);
    Border(2, 4);
    Own(Country("CRV"), 3);
    Own(Country("VLS"), 4);
    CCountry& serrane = Country("SRN");
    Own(serrane, 2);
    Own(serrane, 1);
    serrane.RefreshKnowledge();
    EXPECT_EQ(Ids(serrane.GetNeighbours()), (std::vector<int32_t>{Tag("CRV").GetID(), Tag("VLS").GetID()}))
        << "province 1's neighbour is found first";
}

TEST_F(knowledge_world, a_country_without_any_adjacency_has_no_neighbours_and_no_shares)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    serrane.RefreshKnowledge();
    EXPECT_TRUE(serrane.GetNeighbours().IsEmpty());
    // Every per-country value must be zero, not only those of countries Serrane could have
    // bordered.
    for (CFixedPoint const& share : serrane.GetPerCountryValues())
    {
        EXPECT_EQ(share, CFixedPoint());
    }
}

TEST_F(knowledge_world, cities_revolts_and_occupied_provinces_are_told_apart)
{
    CCountry& serrane = Country("SRN");
    for (int32_t id : {1, 2, 3, 4, 5})
    {
        Own(serrane, id);
    }
    // Province 1 is a city Serrane controls, 2 is held by rebels, 3 is held by Corvalle and 4 is a
    // colony.
    City(1);
    City(2);
    City(3);
    Colony(4);
    // Province 5 has no settlement at all.
    Province(2).SetController(Tag("REB"));
    Province(3).SetController(Tag("CRV"));

    serrane.RefreshKnowledge();

    EXPECT_EQ(serrane.GetNumOfCities(), 3);
    // Only the rebel-held province counts as a revolt; Corvalle holding province 3 does not.
    EXPECT_EQ(serrane.GetNumOfRevolts(), 1);
    EXPECT_EQ(serrane.GetNumOfControlledCities(), 1) << "occupied and rebel-held cities are not controlled";
    EXPECT_EQ(serrane.GetNumOfColonies(), 1);
    // The colony and the empty province add nothing, but cities held by others still add their war
    // value.
    EXPECT_EQ(serrane.GetTotalWarWorth(),
              Province(1).GetWarValue() + Province(2).GetWarValue() + Province(3).GetWarValue())
        << "only cities add their war value";
    // Guards against the sum above being 0 == 0, which would pass without testing anything.
    EXPECT_GT(serrane.GetTotalWarWorth(), 0);
}

TEST_F(knowledge_world, treaties_are_counted_from_this_side)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    // An alliance counts for Serrane whichever side it was created from, so these two give two
    // allies.
    Relate<CAlliance>("SRN", "CRV");
    Relate<CAlliance>("VLS", "SRN");
    Relate<CRoyalMarriage>("SRN", "VLS");
    Relate<CTradeAgreement>("SRN", "HRN");
    Relate<CVassal>("SRN", "KLV");
    // Serrane is the vassal here: it counts no vassal for it.
    Relate<CVassal>("EBH", "SRN");

    serrane.RefreshKnowledge();

    EXPECT_EQ(serrane.GetNumOfAllies(), 2);
    // The test does not fix the database order of the two countries, so the expected order is
    // taken from their ids.
    EXPECT_EQ(Ids(serrane.GetAllies()), (std::vector<int32_t>{std::min(Tag("CRV").GetID(), Tag("VLS").GetID()),
                                                               std::max(Tag("CRV").GetID(), Tag("VLS").GetID())}))
        << "in the order of the country database";
    EXPECT_EQ(serrane.GetNumOfRoyalMarriages(), 1);
    EXPECT_EQ(serrane.GetNumOfTradeAgreements(), 1);
    EXPECT_EQ(serrane.GetNumOfVassals(), 1);
    EXPECT_EQ(Ids(serrane.GetVassals()), (std::vector<int32_t>{Tag("KLV").GetID()}));
    // No union or embargo was created, so both counts start at zero.
    EXPECT_EQ(serrane.GetNumOfUnions(), 0);
    EXPECT_EQ(serrane.GetNumOfTradeEmbargoes(), 0);

    Country("KLV").RefreshKnowledge();
    EXPECT_EQ(Country("KLV").GetNumOfVassals(), 0) << "the vassal is no overlord";

    // The embargo is set on Serrane's own relation toward Harnwald, and the refresh that follows
    // counts it.
    serrane.GetRelation(Tag("HRN"))->SetEmbargoing(true);
    serrane.RefreshKnowledge();
    EXPECT_EQ(serrane.GetNumOfTradeEmbargoes(), 1);
}

TEST_F(knowledge_world, permanent_claims_follow_badboy_embargoes_and_held_cores)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    Own(Country("CRV"), 2);
    // Province 2 is owned by Corvalle but carries a Serranese core.
    Province(2).AddAsCore(Tag("SRN"), false);
    CCountry& england = Country("HRN");
    // The badboy is set one point above the limit, so the limit is strictly exceeded.
    england.SetBadboy(england.GetBadboyLimit() + CFixedPoint(1));
    CCountry& france = Country("EBH");
    // The badboy sits exactly on the limit, which the expectation below treats as not exceeding
    // it.
    france.SetBadboy(france.GetBadboyLimit());
    // The embargo is on Vellise's relation toward Serrane, not the other way round.
    Country("VLS").GetRelation(Tag("SRN"))->SetEmbargoing(true);
    // A claim left from before against a country that gives none any more goes.
    serrane.GetRelation(Tag("KLV"))->SetPermanentCasusBelli(true);

    serrane.RefreshKnowledge();

    EXPECT_TRUE(Claims("SRN", "CRV")) << "Corvalle holds a Serranese core";
    EXPECT_TRUE(Claims("SRN", "HRN")) << "Harnwald's badboy exceeds its limit";
    EXPECT_FALSE(Claims("SRN", "EBH")) << "a badboy at the limit does not exceed it";
    EXPECT_TRUE(Claims("SRN", "VLS")) << "Vellise embargoes Serrane";
    EXPECT_FALSE(Claims("SRN", "KLV"));
    EXPECT_FALSE(Claims("VLS", "SRN")) << "the embargo gives the embargoed side the claim, not the other";
    EXPECT_FALSE(Claims("SRN", "SRN"));
}

TEST_F(knowledge_world, cardinals_mercenaries_buildings_goods_and_religions_are_counted)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    Own(serrane, 2);
    // Three cardinals are made, two of them controlled by Serrane, which matches the expected
    // count of two.
    for (char const* controller : {"SRN", "SRN", "CRV"})
    {
        auto* pCardinal = new CCardinal();
        pCardinal->SetController(Tag(controller));
        Game().AccessPapacy().AddCardinal(pCardinal);
    }
    // Two of the three sub-units carry true in their last field, matching the expected mercenary
    // count of two.
    AddUnit(serrane, true, {{"hl_foot_1", CFixedPoint(1), true}, {"hl_foot_1", CFixedPoint(1), false}});
    AddUnit(serrane, true, {{"hl_horse_1", CFixedPoint(1), true}});

    CBuildingDataBase const& buildings = *CBuildingDataBase::GetInstance();
    // At least three buildings are required so that indices 1 and 2, used below, exist.
    ASSERT_GE(buildings.GetNumberOfBuildings(), 3);
    CBuilding const* const pFirst = buildings.GetBuilding(1);
    CBuilding const* const pSecond = buildings.GetBuilding(2);
    Province(1).AddBuilding(pFirst, false);
    Province(2).AddBuilding(pFirst, false);
    Province(2).AddBuilding(pSecond, false);
    // Province 3 is not owned by Serrane, so this building must not be counted for it.
    Province(3).AddBuilding(pSecond, false);

    CTradeGoodsDataBase const& goods = *CTradeGoodsDataBase::GetInstance();
    // At least two trade goods are required so that index 1 exists.
    ASSERT_GE(goods.GetNumberOfTradeGoods(), 2);
    CTradeGoods const* const pGoods = goods.GetTradeGoods(1);
    Province(1).SetTradeGoods(pGoods, false);
    Province(2).SetTradeGoods(pGoods, false);
    CReligion* const pReligion = CReligionDataBase::GetInstance()->GetReligion(1);
    ASSERT_NE(pReligion, nullptr);
    Province(2).SetReligion(pReligion, false);

    serrane.RefreshKnowledge();

    EXPECT_EQ(serrane.GetNumOfCardinals(), 2);
    EXPECT_EQ(serrane.GetNumOfMercenarySubUnits(), 2);
    EXPECT_EQ(serrane.GetNumOfBuildings(pFirst), 2);
    EXPECT_EQ(serrane.GetNumOfBuildings(pSecond), 1) << "province 3 is not Serrane's";
    // A null building, goods index -1 and religion index 100000 are all out of range and must read
    // as zero, not fail.
    EXPECT_EQ(serrane.GetNumOfBuildings(nullptr), 0);
    EXPECT_EQ(serrane.GetNumOfTradeGoodsProvinces(pGoods->GetIndex()), 2);
    EXPECT_EQ(serrane.GetNumOfTradeGoodsProvinces(-1), 0);
    EXPECT_EQ(serrane.GetNumOfReligionProvinces(pReligion->GetIndex()), 1);
    EXPECT_EQ(serrane.GetNumOfReligionProvinces(100000), 0);
}

TEST_F(knowledge_world, home_ports_and_the_inland_sea_share_come_from_the_capitals_area)
{
    // The terrain becomes an inland sea by reading a parsed block holding inland_sea = yes. The
    // open terrain reads nothing and stays an open sea.
    CTerrain inland(CString("inland_test"));
    SMapStatement block;
    block.m_bBlock = true;
    SMapStatement flag;
    flag.m_Key = "inland_sea";
    flag.m_Value = "yes";
    block.m_Children.push_back(flag);
    inland.Read(block);
    ASSERT_TRUE(inland.IsInlandSea());
    CTerrain open(CString("open_test"));
    CCountry& serrane = Country("SRN");
    // Home area: 30-31-32-1 in a chain; 33 is an overseas port of its own.
    Border(30, 31);
    Border(31, 32);
    Border(32, 1);
    for (int32_t id : {30, 31, 32, 33, 1})
    {
        Own(serrane, id);
        City(id);
        // Province 1 is below FIRST_PORT and so gets no port. That leaves 30 to 33 as the ports.
        if (id >= economytest::FIRST_PORT)
        {
            Province(id).SetPortFor(1000 + id);
        }
    }
    m_Templates[30]->SetPortTerrain(&inland);
    m_Templates[31]->SetPortTerrain(&open);
    m_Templates[32]->SetPortTerrain(&open);
    m_Templates[33]->SetPortTerrain(&inland);
    // The capital and the ownership must be in place before the owner areas are built, and the
    // areas must be built before the refresh can find a home area.
    ASSERT_TRUE(serrane.SetCapital(1, false));
    COwnerArea::InitAllOwnerAreas();

    serrane.RefreshKnowledge();

    ASSERT_NE(serrane.GetHomeArea(), nullptr);
    EXPECT_EQ(serrane.GetNumOfPorts(), 3) << "the overseas port is not a home port";
    // The home area is 1, 30, 31 and 32, whose ports are one inland (30) and two open (31, 32):
    // 1/3. Province 33 touches none of them.
    EXPECT_EQ(serrane.CalcInlandSeaPortRatio(), CFixedPoint(1) / CFixedPoint(3));
    EXPECT_EQ(serrane.GetInlandSeaPortRatio(), serrane.CalcInlandSeaPortRatio()) << "the refresh stores it";

    // A capital in the overseas port: one home port, all of it on the inland sea.
    ASSERT_TRUE(serrane.SetCapital(33, false));
    serrane.RefreshKnowledge();
    EXPECT_EQ(serrane.GetNumOfPorts(), 1);
    EXPECT_EQ(serrane.GetInlandSeaPortRatio(), CFixedPoint(1));
}

TEST_F(knowledge_world, a_home_area_without_ports_has_a_ratio_of_zero_and_no_capital_no_ports)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    Own(serrane, 30);
    // Province 30 has a port but no border with province 1, so it lies outside the capital's home
    // area.
    Province(30).SetPortFor(1030);
    EXPECT_EQ(serrane.CalcInlandSeaPortRatio(), CFixedPoint()) << "no capital: no home area";
    ASSERT_TRUE(serrane.SetCapital(1, false));
    COwnerArea::InitAllOwnerAreas();
    serrane.RefreshKnowledge();
    EXPECT_EQ(serrane.GetNumOfPorts(), 0);
    EXPECT_EQ(serrane.GetInlandSeaPortRatio(), CFixedPoint()) << "no port in the home area: 0, not a division by zero";
}
} // namespace

// Provinces changing hands during play: the old and the new owner and controller, and the owners around, recount at
// once without anybody asking, so that a game goes on as the same game loaded from a save would.
TEST_F(knowledge_world, a_province_changing_hands_in_play_refreshes_everyone_it_concerns)
{
    Border(1, 2);
    Border(2, 3);
    Own(Country("SRN"), 1);
    Own(Country("CRV"), 2);
    Own(Country("VLS"), 3);
    for (int32_t id : {1, 2, 3})
    {
        City(id);
    }
    for (char const* tag : {"SRN", "CRV", "VLS"})
    {
        // The counts are refreshed once up front. From here on, only the province changes below
        // may move them.
        Country(tag).RefreshKnowledge();
    }
    ASSERT_TRUE(Country("VLS").IsNeighbour(Tag("CRV")));
    ASSERT_EQ(Country("CRV").GetNumOfCities(), 1);

    CRZ5Date const today(1460, 0, 0);
    // No RefreshKnowledge follows this call, so every count checked below must have been updated
    // by the conquest itself. Vellise sees the change through its border with province 2.
    Province(2).Conquer(Tag("SRN"), today, true);
    EXPECT_EQ(Country("SRN").GetNumOfCities(), 2);
    EXPECT_EQ(Country("SRN").GetNumOfControlledCities(), 2);
    EXPECT_EQ(Country("CRV").GetNumOfCities(), 0);
    EXPECT_EQ(Country("CRV").GetNumOfControlledCities(), 0);
    EXPECT_TRUE(Country("VLS").IsNeighbour(Tag("SRN"))) << "an owner around the province sees its new neighbour";
    EXPECT_FALSE(Country("VLS").IsNeighbour(Tag("CRV")));

    // Rebels take a city: the owner counts the revolt and one controlled city less.
    Province(1).SetController(Tag("REB"), today, true);
    EXPECT_EQ(Country("SRN").GetNumOfRevolts(), 1);
    EXPECT_EQ(Country("SRN").GetNumOfControlledCities(), 1);
    // An occupied city is not controlled by its owner until the occupation ends.
    Province(3).SetController(Tag("SRN"), today, true);
    EXPECT_EQ(Country("VLS").GetNumOfControlledCities(), 0);
    Province(3).SetController(Tag("VLS"), today, true);
    EXPECT_EQ(Country("VLS").GetNumOfControlledCities(), 1);

    // What a refresh from scratch finds, the running counts already hold.
    for (char const* tag : {"SRN", "CRV", "VLS"})
    {
        CCountry& country = Country(tag);
        // The running counts are saved first, then compared with what a fresh refresh computes.
        int32_t const cities = country.GetNumOfCities();
        int32_t const controlled = country.GetNumOfControlledCities();
        int32_t const revolts = country.GetNumOfRevolts();
        std::vector<int32_t> const neighbours = Ids(country.GetNeighbours());
        country.RefreshKnowledge();
        EXPECT_EQ(cities, country.GetNumOfCities()) << tag;
        EXPECT_EQ(controlled, country.GetNumOfControlledCities()) << tag;
        EXPECT_EQ(revolts, country.GetNumOfRevolts()) << tag;
        EXPECT_EQ(neighbours, Ids(country.GetNeighbours())) << tag;
    }
}

// A colony that grows into a city, or a city emptied, changes the owner's counts as it happens.
TEST_F(knowledge_world, a_settlement_becoming_a_city_or_lost_is_counted_at_once)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    Colony(1);
    serrane.RefreshKnowledge();
    ASSERT_EQ(serrane.GetNumOfCities(), 0);
    ASSERT_EQ(serrane.GetNumOfColonies(), 1);

    // Adding 800 to the colony's city size turns it into a city. The owner's counts and war worth
    // follow without a refresh.
    Province(1).AddCitySize(CFixedPoint(800));
    EXPECT_EQ(serrane.GetNumOfCities(), 1);
    EXPECT_EQ(serrane.GetNumOfControlledCities(), 1);
    EXPECT_EQ(serrane.GetNumOfColonies(), 0);
    EXPECT_EQ(serrane.GetTotalWarWorth(), Province(1).GetWarValue());

    // Setting the size to zero leaves neither a city nor a colony, so all three values drop back
    // to zero.
    Province(1).SetCitySize(CFixedPoint(), true, false);
    EXPECT_EQ(serrane.GetNumOfCities(), 0);
    EXPECT_EQ(serrane.GetNumOfColonies(), 0);
    EXPECT_EQ(serrane.GetTotalWarWorth(), 0);
}
