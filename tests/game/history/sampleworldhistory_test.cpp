// The sample world's history: it loads, executes to the start date, between dates in both directions, and is handed to a new game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "historyfixture.h"
#include "support/memoryio.h"

namespace
{
using historytest::START;

// Joins the province's core tags into one comma-separated text in sorted order, so a comparison
// does not depend on the order GetCores yields them. For example, cores VRK and EBH give
// "EBH,VRK", and a province with no cores gives "".
std::string CoresOf(CProvince const& province)
{
    std::vector<std::string> tags;
    for (CCountryTag const& tag : province.GetCores())
    {
        tags.emplace_back(tag.GetTag());
    }
    // Because of this sort, the expectation tables can list cores alphabetically, as in
    // "BRV,CRV,SRN", whatever order they are stored in.
    std::sort(tags.begin(), tags.end());
    std::string text;
    for (std::string const& tag : tags)
    {
        // A comma goes in only before the second and later tags, so a single core gives just its
        // tag.
        text += (text.empty() ? "" : ",") + tag;
    }
    return text;
}

// Lists the keys of the buildings the province actually has, in the order GetBuildings yields
// them. Null entries and buildings for which HasBuilding is false are skipped, so a province
// without buildings gives "".
std::string BuildingsOf(CProvince const& province)
{
    std::string text;
    for (CBuilding const* pBuilding : province.GetBuildings())
    {
        if (pBuilding != nullptr && province.HasBuilding(pBuilding))
        {
            text += (text.empty() ? "" : ",") + std::string(pBuilding->GetKey().GetCharPtr());
        }
    }
    return text;
}

// Lists the keys of the country's ideas, skipping null slots and the shared CNullIdea instance. A
// country whose slots hold only those gives "", which is what the start-date table expects for a
// null idea.
std::string IdeasOf(CCountry const& country)
{
    std::string text;
    for (CIdea const* pIdea : country.GetIdeas())
    {
        if (pIdea != nullptr && pIdea != CNullIdea::GetNullIdea())
        {
            text += (text.empty() ? "" : ",") + std::string(pIdea->GetKey().GetCharPtr());
        }
    }
    return text;
}

// Everything the history sets, as one comparable text per province and country.
std::string ProvinceState(CProvince const& province)
{
    // The fields are joined with "/" in a fixed order. Fixed-point values are truncated to
    // integers before printing, so a change of less than one whole unit in base tax, manpower,
    // city size or native size does not show in this text.
    return std::string(province.GetOwner().GetTag()) + "/" + province.GetController().GetTag() + "/" +
           CoresOf(province) + "/" + province.GetCulture()->GetTag().GetCharPtr() + "/" +
           province.GetReligion()->GetKey().GetCharPtr() + "/" + std::to_string(province.GetBaseTax().GetTruncated()) +
           "/" + std::to_string(province.GetManpower().GetTruncated()) + "/" +
           std::to_string(province.GetCitySize().GetTruncated()) + "/" + BuildingsOf(province) + "/" +
           (province.IsInEmpire() ? "hre" : "-") + "/" + std::to_string(province.GetNativeSize().GetTruncated());
}

std::string CountryState(CCountry const& country)
{
    // A ruler that is not valid prints as "-", so a country without a monarch still gives a
    // comparable text.
    std::string text = country.GetCurrentMonarch()->IsValid() ? country.GetCurrentMonarch()->GetName().GetCharPtr() : "-";
    // The number of previous monarchs is included, so a ruler who is pushed onto that list and not
    // taken off again changes the text.
    text += "/" + std::to_string(country.GetPreviousMonarchs().GetCount());
    text += "/" + std::string(country.GetGovernment() != nullptr ? country.GetGovernment()->GetKey().GetCharPtr() : "-");
    text += "/" + std::string(country.GetTechnologyGroup() != nullptr ? country.GetTechnologyGroup()->GetKey().GetCharPtr() : "-");
    text += "/" + std::to_string(country.GetCapital());
    return text + "/" + IdeasOf(country);
}

// Test fixture: after the shared sample world is set up, the history database is loaded, so each
// test starts with loaded histories that have not yet been executed.
class sample_history : public historytest::sample_world
{
protected:
    void SetUp() override
    {
        sample_world::SetUp();
        // This runs after sample_world::SetUp has finished, and before any test body.
        CHistoryDataBase::AccessInstance()->LoadDatabase();
    }
};
} // namespace

TEST_F(sample_history, every_file_loads_without_a_problem)
{
    // The recorder captures log output from this point on, so Problems(log) covers the fresh load
    // and the execution below.
    support::CLogRecorder log;
    // The fixture's load happened before the recorder existed. Tearing the database down and
    // deleting the historical monarchs makes the load below start from scratch inside the recorded
    // span.
    CHistoryDataBase::UninitialiseInstance();
    CMonarch::DeleteHistoricalMonarchs();
    CHistoryDataBase::AccessInstance()->LoadDatabase();
    CHistoryDataBase::AccessInstance()->ExecuteToStart(START);
    // Comparing against an empty vector makes every reported problem appear in the failure
    // message.
    EXPECT_EQ(Problems(log), std::vector<std::string>());
    CHistoryDataBase const& database = *CHistoryDataBase::GetInstance();
    ASSERT_EQ(database.GetProvinceHistories().size(), static_cast<size_t>(historytest::NO_OF_PROVINCES));
    // Province 0 must have no history entries, while every other province id below NO_OF_PROVINCES
    // must have some.
    EXPECT_FALSE(database.GetProvinceHistory(0)->HasChildren());
    for (int32_t id = 1; id < historytest::NO_OF_PROVINCES; ++id)
    {
        EXPECT_TRUE(database.GetProvinceHistory(id)->HasChildren()) << id;
    }
    // Country index 0 is skipped; every later country history must hold at least one entry.
    for (size_t id = 1; id < database.GetCountryHistories().size(); ++id)
    {
        EXPECT_TRUE(database.GetCountryHistories()[id]->HasChildren()) << id;
    }
}

TEST_F(sample_history, provinces_at_the_start_date)
{
    CHistoryDataBase::AccessInstance()->ExecuteToStart(START);
    // One row per province: owner, controller, sorted cores, culture, religion, whole base tax,
    // buildings in GetBuildings order, and empire membership.
    struct SCase
    {
        int32_t id;
        char const* owner;
        char const* controller;
        char const* cores;
        char const* culture;
        char const* religion;
        int32_t tax;
        char const* buildings;
        bool empire;
    };
    // The rows include a controller that differs from the owner (19 is owned by CRV and held by
    // SRN, 35 is held by REB). Row 48 has owner and controller "---" and empty cores, which
    // matches CoresOf on no cores.
    std::vector<SCase> const cases = {
        {7, "SKV", "SKV", "SKV", "skervish", "embrite", 6, "fort1", false},
        {16, "VRK", "VRK", "EBH,VRK", "ebersian", "catholic", 3, "", true},
        {19, "CRV", "SRN", "BRV,CRV", "brevish", "catholic", 4, "fort2", false},
        {21, "HRN", "HRN", "HRN", "harnic", "catholic", 9, "fort2", true},
        {27, "SRN", "SRN", "BRV,CRV,SRN", "brevish", "catholic", 6, "fort1", false},
        {35, "VLS", "REB", "BRV,VLS", "brevish", "catholic", 4, "", true},
        {44, "QSH", "QSH", "QSH", "qeshi", "halcyrine", 9, "fort2", false},
        {48, "---", "---", "", "kelvaq", "skyward", 1, "", false},
        {69, "VSR", "VSR", "", "vessarine", "halcyrine", 2, "", false},
    };
    for (SCase const& item : cases)
    {
        CProvince const& province = Province(item.id);
        EXPECT_STREQ(province.GetOwner().GetTag(), item.owner) << item.id;
        EXPECT_STREQ(province.GetController().GetTag(), item.controller) << item.id;
        EXPECT_EQ(CoresOf(province), item.cores) << item.id;
        EXPECT_STREQ(province.GetCulture()->GetTag().GetCharPtr(), item.culture) << item.id;
        EXPECT_STREQ(province.GetReligion()->GetKey().GetCharPtr(), item.religion) << item.id;
        // The integer from the table is turned into a CFixedPoint, so the base tax must match
        // exactly, not only after truncation.
        EXPECT_EQ(province.GetBaseTax(), CFixedPoint(item.tax)) << item.id;
        EXPECT_EQ(BuildingsOf(province), item.buildings) << item.id;
        EXPECT_EQ(province.IsInEmpire(), item.empire) << item.id;
    }
    // These values are outside the table and are checked once here: city size for province 69, and
    // native size and ferocity for province 64.
    EXPECT_EQ(Province(69).GetCitySize(), CFixedPoint(600));
    EXPECT_EQ(Province(64).GetNativeSize(), CFixedPoint(40));
    EXPECT_EQ(Province(64).GetNativeFerocity(), 6);
}

TEST_F(sample_history, countries_at_the_start_date)
{
    CHistoryDataBase::AccessInstance()->ExecuteToStart(START);
    struct SCase
    {
        char const* tag;
        char const* ruler;
        int32_t adm, dip, mil;
        char const* government;
        char const* group;
        int32_t capital;
        char const* idea;
    };
    // A null idea means the country must hold no real idea at all. A named idea only has to be
    // present; other ideas may be held as well.
    std::vector<SCase> const cases = {
        {"SRN", "Ysmaure II", 5, 7, 4, "crown_monarchy", "heartland", 26, nullptr},
        {"HRN", "Helmrad VII", 6, 5, 5, "crown_monarchy", "heartland", 21, "royal_muster"},
        {"KLV", "Teodric Vell", 6, 6, 3, "burgher_republic", "heartland", 30, "ledger_houses"},
        {"EBH", "Ambrun III", 5, 4, 2, "temple_theocracy", "heartland", 15, nullptr},
        {"VSR", "Ilmeth Saraq", 5, 7, 3, "burgher_republic", "dunewind", 40, "wayfinders_charter"},
        {"YSK", "Senuq I", 3, 3, 5, "tribal_chiefdom", "wildland", 55, nullptr},
    };
    for (SCase const& item : cases)
    {
        CCountry const& country = Country(item.tag);
        ASSERT_TRUE(country.GetCurrentMonarch()->IsValid()) << item.tag;
        CMonarch const& ruler = *country.GetCurrentMonarch();
        EXPECT_STREQ(ruler.GetName().GetCharPtr(), item.ruler) << item.tag;
        EXPECT_EQ(ruler.GetAdministrativeSkill(), item.adm) << item.tag;
        EXPECT_EQ(ruler.GetDiplomaticSkill(), item.dip) << item.tag;
        EXPECT_EQ(ruler.GetMilitarySkill(), item.mil) << item.tag;
        EXPECT_STREQ(country.GetGovernment()->GetKey().GetCharPtr(), item.government) << item.tag;
        EXPECT_STREQ(country.GetTechnologyGroup()->GetKey().GetCharPtr(), item.group) << item.tag;
        EXPECT_EQ(country.GetCapital(), item.capital) << item.tag;
        if (item.idea != nullptr)
        {
            // The idea is looked up by key in the idea database, and HasIdea is then tested
            // against that pointer.
            EXPECT_TRUE(country.HasIdea(CIdeaDataBase::GetInstance()->GetIdea(item.idea))) << item.tag;
        }
        else
        {
            EXPECT_EQ(IdeasOf(country), "") << item.tag;
        }
    }
    EXPECT_EQ(Country("SRN").GetPolicyPosition("hearth_harbour"), 2);
    EXPECT_EQ(Country("EBH").GetPolicyPosition("zeal_tolerance"), -3);
    EXPECT_EQ(Country("QSH").GetPolicyPosition("levy_standing"), -2);
    EXPECT_TRUE(Country("SRN").GetCurrentMonarch()->IsFemale());
    // The table is found by its key. The ASSERT stops the test before a null pointer would be
    // dereferenced.
    CTechnologyTable const* const pLand = CTechnologyDataBase::AccessInstance()->GetTable(CString("land_tech"));
    ASSERT_NE(pLand, nullptr);
    EXPECT_EQ(Country("SKV").GetTechnologyStatus()->GetLevel(*pLand), 2);
    // The empire comes from the current game state, which executing the history has filled in: HRN
    // must be emperor, KLV an elector and SRN not one.
    CEmpire const& empire = CCurrentGameState::AccessInstance()->AccessEmpire();
    EXPECT_STREQ(empire.GetEmperor().GetTag(), "HRN");
    EXPECT_TRUE(empire.IsElector(Country("KLV").GetCountryTag()));
    EXPECT_FALSE(empire.IsElector(Country("SRN").GetCountryTag()));
}

TEST_F(sample_history, the_union_names_the_ruler_read_in_its_place)
{
    // Finds HLV's history through the country's tag id in the history database.
    CCountryHistory const& halmvik = *CHistoryDataBase::GetInstance()->GetCountryHistory(Country("HLV").GetCountryTag().GetID());
    CUnionMonarchChange const* pUnion = nullptr;
    // Searches two levels, the children of each top-level block. If several records carry
    // KEYWORD_UNION, the last one wins. dynamic_cast yields null when the record is not a
    // CUnionMonarchChange, and the assert below then fails.
    for (CHistoryEntry const* pBlock : halmvik.GetChildren())
    {
        for (CHistoryEntry const* pRecord : pBlock->GetChildren())
        {
            if (pRecord->GetToken() == KEYWORD_UNION)
            {
                pUnion = dynamic_cast<CUnionMonarchChange const*>(pRecord);
            }
        }
    }
    ASSERT_NE(pUnion, nullptr);
    // The union record must already point to a monarch object after loading, and that monarch must
    // carry the given name.
    ASSERT_NE(pUnion->GetNew(), nullptr);
    EXPECT_STREQ(pUnion->GetNew()->GetName().GetCharPtr(), "Eskmar III");
}

TEST_F(sample_history, executing_between_dates_forwards_and_back_restores_the_world)
{
    CHistoryDataBase& database = *CHistoryDataBase::AccessInstance();
    database.ExecuteToStart(START);
    // A snapshot of the text of every province and country at START, taken before any stepping
    // between dates.
    std::vector<std::string> provinces;
    std::vector<std::string> countries;
    for (int32_t id = 0; id < historytest::NO_OF_PROVINCES; ++id)
    {
        provinces.push_back(ProvinceState(Province(id)));
    }
    for (CCountry const* pCountry : CCountryDataBase::AccessInstance()->GetCountries())
    {
        countries.push_back(CountryState(*pCountry));
    }
    struct SCase
    {
        char const* date;
        char const* castrelleOwner;
        int32_t saffaCity;
        char const* harnwaldRuler;
        bool serraneCharter;
    };
    // Each row gives a date and what must hold there. Tracing the rows: province 19's owner
    // changes from CRV to SRN between 1455.3.3 and 1455.3.4, and province 69's city size rises
    // from 600 to 1000 by 1466.4.12.
    std::vector<SCase> const cases = {
        {"1453.5.30", "CRV", 600, "Helmrad VII", false},
        {"1455.3.3", "CRV", 600, "Helmrad VII", false},
        {"1455.3.4", "SRN", 600, "Helmrad VII", false},
        {"1466.4.12", "SRN", 1000, "Helmrad VIII", false},
        {"1500.1.1", "SRN", 1000, "Helmrad VIII", true},
    };
    // Forwards through the dates, then back through them in reverse.
    CRZ5Date current = START;
    // Executes from the last reached date to the row's date, then records it. Each call therefore
    // steps relative to the previous one, and on the way back the target lies before the current
    // date.
    auto check = [&](SCase const& item)
    {
        CRZ5Date const target{CString(item.date)};
        database.Execute(current, target);
        current = target;
        EXPECT_STREQ(Province(19).GetOwner().GetTag(), item.castrelleOwner) << item.date;
        EXPECT_EQ(Province(69).GetCitySize(), CFixedPoint(item.saffaCity)) << item.date;
        EXPECT_STREQ(Country("HRN").GetCurrentMonarch()->GetName().GetCharPtr(), item.harnwaldRuler) << item.date;
        EXPECT_EQ(Country("SRN").HasIdea(CIdeaDataBase::GetInstance()->GetIdea("wayfinders_charter")), item.serraneCharter)
            << item.date;
    };
    for (SCase const& item : cases)
    {
        check(item);
    }
    // The reverse pass starts with 1500.1.1 to 1500.1.1, which changes nothing, and ends at the
    // first row's date, not at START. The snapshot comparison below therefore also needs nothing
    // in the compared texts to differ between START and 1453.5.30.
    for (auto it = cases.rbegin(); it != cases.rend(); ++it)
    {
        check(*it);
    }
    for (int32_t id = 0; id < historytest::NO_OF_PROVINCES; ++id)
    {
        EXPECT_EQ(ProvinceState(Province(id)), provinces[static_cast<size_t>(id)]) << id;
    }
    // Countries are matched to the snapshot by position, so GetCountries must yield them in the
    // same order both times.
    size_t index = 0;
    for (CCountry const* pCountry : CCountryDataBase::AccessInstance()->GetCountries())
    {
        EXPECT_EQ(CountryState(*pCountry), countries[index++]) << pCountry->GetCountryTag().GetTag();
    }
}

TEST_F(sample_history, a_new_game_holds_the_history_up_to_its_start)
{
    CHistoryDataBase& database = *CHistoryDataBase::AccessInstance();
    database.ExecuteToStart(START);
    // Hands the history up to START to the current game state. The checks below read through game
    // rather than the Province and Country helpers.
    database.MoveIntoGameState(START);
    CCurrentGameState const& game = *CCurrentGameState::AccessInstance();
    // Starts at 1, because province 0 has no history entries.
    for (int32_t id = 1; id < historytest::NO_OF_PROVINCES; ++id)
    {
        // The cast yields null if the province has no history or its history is not a
        // CProvinceHistory, and the ASSERT then stops the test.
        auto const* pHistory = dynamic_cast<CProvinceHistory const*>(game.GetProvince(id)->GetHistory());
        ASSERT_NE(pHistory, nullptr) << id;
        EXPECT_GT(pHistory->GetNumberOfChildren(), 0) << id;
        for (CHistoryEntry const* pEntry : pHistory->GetChildren())
        {
            // Every entry handed to the game must be dated on or before START.
            EXPECT_LE(pEntry->GetDate(), START) << id;
        }
    }
    // Castrelle: undated records, the partition and the siege; the cession of 1455 stays behind.
    auto const* pCastrelle = dynamic_cast<CProvinceHistory const*>(game.GetProvince(19)->GetHistory());
    // The game's history holds exactly one entry fewer than the database's history for province
    // 19.
    EXPECT_EQ(pCastrelle->GetNumberOfChildren(), database.GetProvinceHistory(19)->GetNumberOfChildren() - 1);
    CCountry const& harnwald = *game.GetCountry(Country("HRN").GetCountryTag());
    auto const* pHarnwald = dynamic_cast<CCountryHistory const*>(harnwald.GetHistory());
    ASSERT_NE(pHarnwald, nullptr);
    for (CHistoryEntry const* pEntry : pHarnwald->GetChildren())
    {
        EXPECT_LE(pEntry->GetDate(), START);
    }
    // The game's state must match the start-date results checked earlier: the ruler, a rebel
    // controller, the culture, and the base tax of province 30.
    EXPECT_STREQ(harnwald.GetCurrentMonarch()->GetName().GetCharPtr(), "Helmrad VII");
    EXPECT_STREQ(game.GetProvince(35)->GetController().GetTag(), "REB");
    EXPECT_STREQ(game.GetProvince(16)->GetCulture()->GetTag().GetCharPtr(), "ebersian");
    EXPECT_EQ(game.GetProvince(30)->GetBaseTax(), CFixedPoint(8));
    // Clearing the game drops the borrowed entries; the database still owns them.
    int32_t const held = database.GetProvinceHistory(19)->GetNumberOfChildren();
    CCurrentGameState::AccessInstance()->Clear();
    // After Clear, the game's copy of province 19 holds no entries, while the database count taken
    // before Clear is unchanged.
    EXPECT_EQ(dynamic_cast<CProvinceHistory const*>(game.GetProvince(19)->GetHistory())->GetNumberOfChildren(), 0);
    EXPECT_EQ(database.GetProvinceHistory(19)->GetNumberOfChildren(), held);
    // Executing from the database after Clear still applies the 1455 record, so province 19
    // belongs to SRN again by 1460.1.1.
    database.Execute(START, CRZ5Date(CString("1460.1.1")));
    EXPECT_STREQ(game.GetProvince(19)->GetOwner().GetTag(), "SRN");
}

TEST_F(sample_history, a_new_games_history_survives_the_province_and_country_blocks)
{
    CHistoryDataBase& database = *CHistoryDataBase::AccessInstance();
    database.ExecuteToStart(START);
    database.MoveIntoGameState(START);
    // The same round trip is run in text form (false) and binary form (true).
    for (bool bBinary : {false, true})
    {
        for (int32_t id : {12, 19, 35, 63, 69, 80})
        {
            CProvince& province = Province(id);
            support::COutput first(bBinary);
            first->Write(province);
            std::string const once = first.Bytes();
            // Clearing the province before reading means its state afterwards comes only from the
            // written bytes.
            province.Clear();
            support::CMemoryReader reader(once, bBinary);
            // The first token is consumed before province.Read is called on the reader.
            reader->ReadToken();
            province.Read(*reader);
            EXPECT_TRUE(reader->IsOk()) << id << reader->GetErrors().GetCharPtr();
            support::COutput second(bBinary);
            second->Write(province);
            // The second write must match the first byte for byte, so any field lost or altered by
            // reading shows up as a difference.
            EXPECT_EQ(second.Bytes(), once) << id;
            // The history must still hold entries after Clear and Read, so the round trip also
            // rebuilds the history.
            EXPECT_GT(dynamic_cast<CHistoryEntry const*>(province.GetHistory())->GetNumberOfChildren(), 0) << id;
        }
    }
}
