// The names of new armies, fleets, regiments and ships, the searches that end when the texts cannot give a new
// name, and the starting army of a set-up without recorded units.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "militaryfixture.h"

namespace
{
using militarytest::military_world;

// Fixture whose helpers hang named armies, regiments and ships under a country, so each name
// search meets names that are already taken. Country, Province, Definition, Own and Draws come
// from military_world.
class unit_names : public military_world
{
protected:
    // The army is named before it reaches AddUnit. The pointer is returned so that regiments can
    // be added under it; the tests never delete these armies.
    CArmy* AddArmy(CCountry& country, char const* name)
    {
        CArmy* const pArmy = new CArmy;
        pArmy->SetName(CString(name));
        country.AddUnit(pArmy);
        return pArmy;
    }
    CRegiment* AddRegiment(CArmy* pArmy, CString const& name)
    {
        CRegiment* const pRegiment = new CRegiment;
        // The definition is fixed at one foot type, so for the searches below only the name
        // distinguishes one regiment from another.
        pRegiment->SetDefinition(Definition("hl_foot_1"));
        pRegiment->SetName(name);
        pArmy->AddSubUnit(pRegiment);
        return pRegiment;
    }
    CShip* AddShip(CNavy* pNavy, CString const& name)
    {
        CShip* const pShip = new CShip;
        // Every ship gets the same big-ship definition, so only the name tells ships apart for
        // IsShipNameUsed and GenerateName.
        pShip->SetDefinition(Definition("hl_bigship_1"));
        pShip->SetName(name);
        pNavy->AddSubUnit(pShip);
        return pShip;
    }
    // The texts replaced by the tables' own (joined table text, one key a line).
    static void UseTexts(std::string const& tables)
    {
        CBlob blob;
        // The length is passed explicitly and narrowed to int, because CString is built from a
        // pointer and a count here rather than from a terminated string.
        blob.Append(CString(tables.data(), static_cast<int>(tables.size())));
        // The whole text database is replaced, not merged. Any key missing from the tables
        // therefore resolves to the key itself, as the later cases rely on.
        CTextDatabase::InitFromBlob(blob, STextFormatCondition::ENGLISH);
    }
    // The name is copied into a std::string so that EXPECT_EQ compares text rather than two char
    // pointers.
    static std::string Text(CString const& text) { return text.GetCharPtr(); }
};
} // namespace

TEST_F(unit_names, armies_and_fleets_are_numbered_with_their_ordinals)
{
    CCountry& country = Country("SRN");
    std::vector<std::string> names;
    // Each generated name is added as an army before the next call. The next search then finds it
    // taken and moves on one number. Without AddArmy, every call would return "1st Army".
    for (int32_t number = 1; number <= 111; ++number)
    {
        names.push_back(Text(country.GenerateUnitName(false)));
        AddArmy(country, names.back().c_str());
    }
    struct SCase
    {
        int32_t number;
        char const* name;
    };
    // These cases pin the suffix rule. 11, 12 and 13 take "th", but 111 takes "st", so only 11 to
    // 13 themselves count as the exceptions, not every number ending in them.
    SCase const cases[] = {
        {1, "1st Army"},   {2, "2nd Army"},   {3, "3rd Army"},   {4, "4th Army"},   {11, "11th Army"},
        {12, "12th Army"}, {13, "13th Army"}, {21, "21st Army"}, {22, "22nd Army"}, {111, "111st Army"},
    };
    for (SCase const& item : cases)
    {
        // names[0] holds the name generated for number 1, hence the index number - 1.
        EXPECT_EQ(names[static_cast<size_t>(item.number - 1)], item.name) << item.number;
    }
    // Fleets count on their own text; armies' names do not stand in their way.
    EXPECT_EQ(Text(country.GenerateUnitName(true)), "1st Fleet");
}

TEST_F(unit_names, the_first_free_number_is_taken)
{
    CCountry& country = Country("SRN");
    AddArmy(country, "1st Army");
    AddArmy(country, "3rd Army");
    // With 1 and 3 taken, the search counts up from 1 and stops at the first gap. It fills 2
    // rather than going past the highest number in use.
    EXPECT_EQ(Text(country.GenerateUnitName(false)), "2nd Army");
    EXPECT_TRUE(country.IsUnitNameUsed(CString("3rd Army")));
    EXPECT_FALSE(country.IsUnitNameUsed(CString("3rd army"))) << "names compare case-sensitively";
}

TEST_F(unit_names, the_search_ends_when_the_texts_cannot_give_a_new_name)
{
    CCountry& country = Country("SRN");
    // A text without the number: every candidate is the same.
    UseTexts("ARMY_NAME;Host;\nNAVY_NAME;$ORDER$ Squadron;\nST;st;\nND;nd;\nRD;rd;\nTH;th;\n");
    // Every candidate is "Host", and "Host" is taken. The search must give up and return its last
    // candidate rather than loop forever; here that candidate is the taken name.
    AddArmy(country, "Host");
    EXPECT_EQ(Text(country.GenerateUnitName(false)), "Host");
    // A text that varies with the suffix only runs out of names after four.
    CNavy* const pNavy = new CNavy;
    country.AddUnit(pNavy);
    // "$ORDER$ Squadron" yields only the suffix before "Squadron". The four suffixes st, nd, rd
    // and th give exactly these four candidates, and from 4 on every candidate repeats "th
    // Squadron".
    for (char const* name : {"st Squadron", "nd Squadron", "rd Squadron", "th Squadron"})
    {
        CNavy* const pFleet = new CNavy;
        pFleet->SetName(CString(name));
        country.AddUnit(pFleet);
    }
    std::string const fleet = Text(country.GenerateUnitName(true));
    // All four candidates are taken. The search ends on the repeated "th Squadron" instead of
    // returning a fresh name.
    EXPECT_TRUE(fleet == "th Squadron") << fleet;

    // A missing key gives the key itself, every time.
    UseTexts("ST;st;\n");
    // ARMY_NAME is absent from the new tables, so every candidate is the key itself. Once an army
    // carries that name, the search still ends and returns it.
    AddArmy(country, "ARMY_NAME");
    EXPECT_EQ(Text(country.GenerateUnitName(false)), "ARMY_NAME");
}

TEST_F(unit_names, regiments_are_numbered_after_their_home)
{
    CCountry& country = Country("SRN");
    CSubUnitDefinition const* const pFoot = Definition("hl_foot_1");
    CArmy* const pArmy = AddArmy(country, "1st Army");
    // A regiment's name is its number within its home province plus that province's name, for
    // example 1 + "Vale 3" gives "1st Vale 3 Regiment".
    EXPECT_EQ(Text(country.GenerateName(pFoot, &Province(3), false)), "1st Vale 3 Regiment");
    AddRegiment(pArmy, CString("1st Vale 3 Regiment"));
    AddRegiment(pArmy, CString("2nd Vale 3 Regiment"));
    // Numbers are counted per home. Two regiments of Vale 3 make the next one the 3rd, while Vale
    // 4 still starts at 1st.
    EXPECT_EQ(Text(country.GenerateName(pFoot, &Province(3), false)), "3rd Vale 3 Regiment");
    EXPECT_EQ(Text(country.GenerateName(pFoot, &Province(4), false)), "1st Vale 4 Regiment");
    EXPECT_TRUE(country.IsRegimentNameUsed(CString("2nd Vale 3 Regiment")));
    EXPECT_FALSE(country.IsShipNameUsed(CString("2nd Vale 3 Regiment"))) << "ships are looked for in fleets only";
    EXPECT_EQ(Draws(), 0) << "a regular regiment's name draws nothing";
}

TEST_F(unit_names, a_failed_regiment_text_is_used_as_it_is)
{
    CCountry& country = Country("SRN");
    CSubUnitDefinition const* const pFoot = Definition("hl_foot_1");
    CArmy* const pArmy = AddArmy(country, "1st Army");
    struct SCase
    {
        char const* tables;
        char const* name;
    };
    // In all three cases the text cannot vary the name. First a missing key gives the key, then a
    // fixed text gives "aa", and then a text with $HOME$ but no number gives the same name each
    // time.
    SCase const cases[] = {
        {"ST;st;\n", "REGIMENT_NAME"},
        {"REGIMENT_NAME;aa;\n", "aa"},
        {"REGIMENT_NAME;Guard of $HOME$;\n", "Guard of Vale 3"},
    };
    for (SCase const& item : cases)
    {
        UseTexts(item.tables);
        // A regiment with the expected name is added first, so the only candidate is already
        // taken. The search still returns it. Each case's name differs, so regiments left from
        // earlier cases do not affect later ones.
        AddRegiment(pArmy, CString(item.name));
        EXPECT_EQ(Text(country.GenerateName(pFoot, &Province(3), false)), item.name) << item.tables;
    }
}

TEST_F(unit_names, mercenaries_take_a_leader_name_of_the_province_owner)
{
    CCountry& country = Country("CRV");
    CCountry& owner = Country("SRN");
    Own(owner, 5);
    ASSERT_FALSE(owner.GetLeaderNames().empty());
    int32_t const size = static_cast<int32_t>(owner.GetLeaderNames().size());

    // The same seed gives the draw the name starts from.
    int32_t const start = CRandom::GetInteger(0);
    // The draw counter is reset and the seed restored before the call. The test relies on the
    // single draw inside GenerateName matching start, so the leader picked can be predicted.
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
    std::string const first = Text(country.GenerateName(Definition("hl_foot_1"), &Province(5), true));
    EXPECT_EQ(Draws(), 1);
    // The leader index is start modulo the list size. For example, a draw of 23 over 10 names
    // picks index 3.
    std::string const leader = owner.GetLeaderNames()[static_cast<size_t>(start % size)].GetCharPtr();
    EXPECT_EQ(first, leader + "'s 1st Foot");

    // The next number takes the next leader name.
    CArmy* const pArmy = AddArmy(country, "1st Army");
    // Recording the first mercenary regiment takes "…'s 1st Foot". After the reseed, the next name
    // is number 2, and its leader index moves on by one to (start + 1) % size.
    AddRegiment(pArmy, CString(first.c_str()));
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
    std::string const second = Text(country.GenerateName(Definition("hl_foot_2"), &Province(5), true));
    EXPECT_EQ(second, Text(owner.GetLeaderNames()[static_cast<size_t>((start + 1) % size)]) + "'s 2nd Foot");
    // Horse and guns are named by their kind.
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
    // Horse and guns count apart from foot. They start again at 1st and, with the same reseed,
    // take the same leader as the first foot.
    EXPECT_EQ(Text(country.GenerateName(Definition("hl_horse_1"), &Province(5), true)), leader + "'s 1st Horse");
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
    EXPECT_EQ(Text(country.GenerateName(Definition("hl_guns_1"), &Province(5), true)), leader + "'s 1st Guns");

    // A province of no country: no leader name at all.
    std::string const free = Text(country.GenerateName(Definition("hl_foot_1"), &Province(6), true));
    for (CString const& name : owner.GetLeaderNames())
    {
        EXPECT_EQ(free.find(name.GetCharPtr()), std::string::npos) << free;
    }
    EXPECT_NE(free.find("1st Foot"), std::string::npos) << free;
}

TEST_F(unit_names, ships_take_list_names_then_province_names_then_their_type)
{
    CCountry& country = Country("SRN");
    CSubUnitDefinition const* const pShip = Definition("hl_bigship_1");
    CArray<CString> const& names = country.GetShipNames();
    ASSERT_GE(names.size(), 3u);
    // With no province given, the name is one random pick from the ship list, which costs exactly
    // one draw.
    std::string const first = Text(country.GenerateName(pShip, nullptr, false));
    EXPECT_EQ(Draws(), 1);
    EXPECT_NE(std::find(names.begin(), names.end(), CString(first.c_str())), names.end()) << first;

    // Every list name in use: ten tries, then the list in order, then the first free province name.
    CNavy* const pNavy = new CNavy;
    country.AddUnit(pNavy);
    for (CString const& name : names)
    {
        AddShip(pNavy, name);
    }
    // With every list name used and "Vale 7" taken, the first free owned province name is "Vale
    // 8".
    Own(country, 7);
    Own(country, 8);
    AddShip(pNavy, CString("Vale 7"));
    int32_t const before = Draws();
    EXPECT_EQ(Text(country.GenerateName(pShip, nullptr, false)), "Vale 8");
    // Random tries are capped at ten, one per try. A list of 4 names costs 4 draws and a list of
    // 15 costs 10, before the ordered pass, which draws nothing.
    EXPECT_EQ(Draws() - before, std::min<int32_t>(10, static_cast<int32_t>(names.size())));

    // Freed in the middle of the list: found by the ordered pass at the latest.
    CSubUnit* const pFreed = *pNavy->GetSubUnits().GetHead();
    pNavy->RemoveSubUnit(pFreed);
    delete pFreed;
    EXPECT_EQ(Text(country.GenerateName(pShip, nullptr, false)), Text(names[0]));

    // No list and no province: the type's name.
    CCountry bare(Tag("VLS"));
    EXPECT_EQ(Text(bare.GenerateName(pShip, nullptr, false)), Text(pShip->GetTypeName()));
}

TEST_F(unit_names, the_historical_army_of_a_country_without_provinces_is_nothing)
{
    CCountry& country = Country("SRN");
    // With no province, nothing is created and an empty CFixedPoint is returned.
    EXPECT_EQ(country.CreateHistoricalArmy(), CFixedPoint());
    EXPECT_TRUE(country.GetUnits().IsEmpty());
}

TEST_F(unit_names, the_historical_army_spreads_over_the_capital_and_a_large_area)
{
    CCountry& country = Country("SRN");
    COwnerArea area;
    for (int32_t id = 1; id <= 6; ++id)
    {
        // Six provinces, each taxed at 14, all share one owner area. This gives the capital an
        // area to draw regiment homes from.
        OwnTaxed(country, id, CFixedPoint(14));
        area.AddProvince(&Province(id));
        Province(id).SetOwnerArea(&area);
    }
    country.AddOwnerArea(&area);
    ASSERT_TRUE(country.SetCapital(1, false));
    country.SetManpower(CFixedPoint(8));
    country.SetSubunitTypePreferred(SUBUNIT_INFANTRY, Definition("hl_foot_1"));
    country.SetSubunitTypePreferred(SUBUNIT_CAVALRY, Definition("hl_horse_1"));
    // The force limit is asserted as at least 20, so the three regiments stay well inside it.
    ASSERT_GE(country.GetLandForceLimit(), CFixedPoint(20));

    // Two locations, size 1 + 8 / 4 = 3; cavalry share 9 / 30 gives no horse in 3 regiments.
    EXPECT_EQ(country.CreateHistoricalArmy(), CFixedPoint(1.2));
    ASSERT_EQ(country.GetUnits().GetCount(), 2);
    CUnit* const pFirst = *country.GetUnits().GetHead();
    CUnit* const pSecond = *country.GetUnits().GetTail();
    EXPECT_EQ(Text(pFirst->GetName()), "1st Army");
    EXPECT_EQ(Text(pSecond->GetName()), "2nd Army");
    EXPECT_EQ(pFirst->GetNumSubUnits(), 2) << "one of its own and the one left over";
    EXPECT_EQ(pSecond->GetNumSubUnits(), 1);
    EXPECT_EQ(pFirst->GetLocation(), &Province(1));
    std::vector<std::string> homes;
    for (CUnit* pUnit : country.GetUnits())
    {
        for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
        {
            EXPECT_EQ(pSubUnit->GetDefinition(), Definition("hl_foot_1"));
            EXPECT_EQ(pSubUnit->GetMorale(), country.GetLandMorale());
            EXPECT_EQ(pSubUnit->GetCountry(), country.GetCountryTag());
            // Every sub-unit created here carries ID type 43, the same type the armies' IDs use
            // below.
            EXPECT_EQ(pSubUnit->GetID().GetType(), 43u);
            homes.push_back(Text(pSubUnit->GetHome()->GetName()));
            EXPECT_EQ(Text(pSubUnit->GetName()), "1st " + homes.back() + " Regiment");
        }
    }
    // Homes in turn through the capital's area; the army's and regiments' identities run on.
    EXPECT_EQ(homes, (std::vector<std::string>{"Vale 1", "Vale 3", "Vale 2"}));
    EXPECT_EQ(pFirst->GetID(), CID(43, 4));
    EXPECT_EQ(pSecond->GetID(), CID(43, 5));
    // The next free unit index ends at 6, after the army IDs 4 and 5 were handed out.
    EXPECT_EQ(CCountry::_nStartUnitIndex, 6);

    // The area is a local object. Province and country pointers to it are cleared before it goes
    // out of scope, so no later code in this world is left holding a pointer to a destroyed area.
    for (int32_t id = 1; id <= 6; ++id)
    {
        Province(id).SetOwnerArea(nullptr);
    }
    country.RemoveOwnerArea(&area);
}

TEST_F(unit_names, without_its_capital_the_army_stands_in_the_first_controlled_province)
{
    CCountry& country = Country("SRN");
    // No capital is set, so the army has to fall back to the first province the country controls,
    // which is 9.
    OwnTaxed(country, 9, CFixedPoint(40));
    OwnTaxed(country, 10, CFixedPoint(40));
    country.SetSubunitTypePreferred(SUBUNIT_INFANTRY, Definition("hl_foot_1"));
    country.SetManpower(CFixedPoint(4));
    // No home area: every regiment is made for its army in the army's province and adds nothing.
    EXPECT_EQ(country.CreateHistoricalArmy(), CFixedPoint());
    ASSERT_EQ(country.GetUnits().GetCount(), 1);
    CUnit* const pArmy = *country.GetUnits().GetHead();
    EXPECT_EQ(pArmy->GetLocation(), &Province(9));
    EXPECT_EQ(pArmy->GetNumSubUnits(), 2) << "size 1 + 4 / 4";
    for (CSubUnit* pSubUnit : pArmy->GetSubUnits())
    {
        // With no owner area, every regiment's home is the army's own province.
        EXPECT_EQ(pSubUnit->GetHome(), &Province(9));
    }
}
