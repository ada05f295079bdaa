// Province and country change records: what executing them forwards and backwards does, how they read and write,
// and hostile input to the history readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/idea.h"
#include "game/world/empire.h"
#include "historyfixture.h"
#include "support/memoryio.h"

namespace
{
class history_records : public historytest::sample_world
{
protected:
    // A fresh root for the province, read from the text.
    std::unique_ptr<CProvinceHistory> ReadProvince(int32_t id, std::string const& text)
    {
        // Each call makes a fresh root bound to the province, so records read by one test case
        // never reach the next.
        auto pRoot = std::make_unique<CProvinceHistory>(&Province(id));
        support::CMemoryReader reader(text);
        pRoot->Read(*reader);
        // Kept so a test can check whether the reader itself reported an error while the text was
        // parsed.
        m_bReaderOk = reader->IsOk();
        return pRoot;
    }
    std::unique_ptr<CCountryHistory> ReadCountry(char const* tag, std::string const& text)
    {
        auto pRoot = std::make_unique<CCountryHistory>(&Country(tag));
        support::CMemoryReader reader(text);
        pRoot->Read(*reader);
        m_bReaderOk = reader->IsOk();
        return pRoot;
    }
    template<class TRoot>
    static std::string Written(TRoot const& root, bool bBinary = false)
    {
        // The flag picks binary or text output; the round-trip tests use both.
        support::COutput output(bBinary);
        output->WriteTopLevelList(root);
        return output.Bytes();
    }
    static CRZ5Date Date(char const* text) { return CRZ5Date(CString(text)); }

    // Only meaningful right after ReadProvince or ReadCountry.
    bool m_bReaderOk = true;
};
} // namespace

TEST_F(history_records, province_records_undo_what_they_did)
{
    CProvince& province = Province(12);
    CCountryTag const corvalle = Country("CRV").GetCountryTag();
    // Every case starts from the same province: owned and controlled by CRV, base tax 4.5, inside
    // the empire, a CRV core, capital "Orle". The setters are passed false so the reset itself
    // adds nothing to the province's history.
    auto reset = [&]
    {
        province.Conquer(corvalle, CRZ5Date(), false);
        province.SetBaseTax(CFixedPoint(4.5), false);
        province.AddToEmpire(false);
        if (!province.IsCore(corvalle))
        {
            province.AddAsCore(corvalle, false);
        }
        province.SetCapitalName(CString("Orle"), false);
    };
    // Owner tag followed by controller tag, so "CRVCRV" means CRV both owns and controls the
    // province.
    auto owners = [](CProvince const& p) { return std::string(p.GetOwner().GetTag()) + p.GetController().GetTag(); };
    auto core = [corvalle](CProvince const& p) { return std::string(p.IsCore(corvalle) ? "core" : "-"); };
    struct SCase
    {
        char const* statement;
        std::function<std::string(CProvince const&)> observe;
        char const* after;
        char const* undone;
    };
    // With "owner = XXX" both tags read "---" afterwards. With "base_tax = 7" the underlying value
    // goes from 4500 to 7000, but undoing gives 4000, not 4500.
    std::vector<SCase> const cases = {
        {"owner = XXX", owners, "------", "CRVCRV"},
        {"owner = HRN", owners, "HRNHRN", "CRVCRV"},
        {"controller = SRN", [](CProvince const& p) { return std::string(p.GetController().GetTag()); }, "SRN", "CRV"},
        // The replaced base tax is kept as a whole number.
        {"base_tax = 7", [](CProvince const& p) { return std::to_string(p.GetBaseTax().GetUnderlyingValue()); }, "7000",
         "4000"},
        {"hre = no", [](CProvince const& p) { return std::string(p.IsInEmpire() ? "in" : "out"); }, "out", "in"},
        // Undoing an added core removes it, even one the province had before.
        {"add_core = CRV", core, "core", "-"},
        {"remove_core = CRV", core, "-", "core"},
        {"culture = qeshi", [](CProvince const& p) { return std::string(p.GetCulture()->GetTag().GetCharPtr()); }, "qeshi",
         "harnic"},
        {"capital = \"Orlenne Town\"", [](CProvince const& p) { return std::string(p.GetCapitalName().GetCharPtr()); },
         "Orlenne Town", "Orle"},
    };
    // Culture is set once, outside reset, because only the culture case changes it and undoing
    // that case puts "harnic" back.
    province.SetCulture(CCultureDataBase::GetInstance()->GetCulture(CString("harnic")), false);
    for (SCase const& item : cases)
    {
        reset();
        // Each statement sits in a block dated 1460.1.1, so the root gets exactly one child, the
        // block.
        std::unique_ptr<CProvinceHistory> pRoot = ReadProvince(12, std::string("1460.1.1 = { ") + item.statement + " }");
        ASSERT_EQ(pRoot->GetNumberOfChildren(), 1) << item.statement;
        // The span (1453.5.30, 1460.1.1] contains the block; the reversed span undoes it.
        pRoot->Execute(Date("1453.5.30"), Date("1460.1.1"));
        EXPECT_EQ(item.observe(province), item.after) << item.statement;
        pRoot->Execute(Date("1460.1.1"), Date("1453.5.30"));
        EXPECT_EQ(item.observe(province), item.undone) << item.statement;
    }
    // A building removed by "no" comes back only where it stood before.
    CBuilding const* const pFort = CBuildingDataBase::GetInstance()->GetBuilding(CString("fort1"));
    // On the first pass the fort is there before "fort1 = no" runs, on the second it is not;
    // undoing brings it back only on the first pass.
    for (bool bHadIt : {true, false})
    {
        if (bHadIt)
        {
            province.AddBuilding(pFort, false);
        }
        else
        {
            province.RemoveBuilding(pFort, false);
        }
        std::unique_ptr<CProvinceHistory> pRoot = ReadProvince(12, "1460.1.1 = { fort1 = no }");
        pRoot->Execute(Date("1453.5.30"), Date("1460.1.1"));
        EXPECT_FALSE(province.HasBuilding(pFort));
        pRoot->Execute(Date("1460.1.1"), Date("1453.5.30"));
        EXPECT_EQ(province.HasBuilding(pFort), bHadIt);
    }
}

TEST_F(history_records, numbers_are_stored_as_read_and_restored_as_whole_numbers)
{
    std::unique_ptr<CProvinceHistory> pRoot =
        ReadProvince(30, "citysize = 1500.5 native_size = 3.9 base_tax = 2.25 native_ferocity = 4");
    EXPECT_TRUE(m_bReaderOk);
    std::string const text = Written(*pRoot);
    // 1500.5 is kept exactly, while native_size 3.9 is stored as 3 and written as 3.000.
    EXPECT_NE(text.find("citysize=1500.500"), std::string::npos) << text;
    EXPECT_NE(text.find("native_size=3.000"), std::string::npos) << text;
    EXPECT_NE(text.find("base_tax=2.250"), std::string::npos) << text;
    Province(30).SetBaseTax(CFixedPoint(4.5), false);
    // The statements are undated, so the span (-1.1.1, 2.1.1] runs them.
    pRoot->Execute(Date("-1.1.1"), Date("2.1.1"));
    EXPECT_EQ(Province(30).GetBaseTax(), CFixedPoint(2.25));
    EXPECT_EQ(Province(30).GetNativeFerocity(), 4);
    pRoot->Execute(Date("2.1.1"), Date("-1.1.1"));
    // The replaced 4.5 comes back as 4.
    EXPECT_EQ(Province(30).GetBaseTax(), CFixedPoint(4));
}

TEST_F(history_records, a_province_history_writes_back_what_it_read)
{
    std::string const source = "owner = SRN add_core = SRN culture = serranese fort1 = yes discovered_by = heartland "
                               "cot = yes hre = no capital = \"Serrance Town\"\n"
                               "1450.2.3 = { controller = CRV discovered_by = VSR }\n1450.2.3 = { base_tax = 5 }\n";
    for (bool bBinary : {false, true})
    {
        std::unique_ptr<CProvinceHistory> pFirst = ReadProvince(26, source);
        std::string const once = Written(*pFirst, bBinary);
        auto pSecond = std::make_unique<CProvinceHistory>(&Province(26));
        support::CMemoryReader reader(once, bBinary);
        pSecond->Read(*reader);
        EXPECT_TRUE(reader->IsOk());
        // Writing what was read back in must give the same bytes in both forms.
        EXPECT_EQ(Written(*pSecond, bBinary), once);
        // Ten children: the eight undated statements plus two blocks, because the two 1450.2.3
        // blocks stay separate rather than being merged.
        EXPECT_EQ(pSecond->GetNumberOfChildren(), 10);
    }
}

TEST_F(history_records, a_country_history_writes_back_what_it_read)
{
    std::string const source = "primary_culture = serranese religion = catholic government = crown_monarchy "
                               "technology_group = heartland land_tech = 3 capital = 26 hearth_harbour = -5 "
                               "wayfinders_charter = yes elector = no set_country_flag = \"crowned\"\n"
                               "1447.3.14 = { monarch = { name = \"Ysmaure II\" ADM = 5 DIP = 7 MIL = 4 female = yes } union = 7 }\n";
    // The source is read once, then written and read back in both forms.
    std::unique_ptr<CCountryHistory> pFirst = ReadCountry("SRN", source);
    EXPECT_TRUE(m_bReaderOk);
    for (bool bBinary : {false, true})
    {
        std::string const once = Written(*pFirst, bBinary);
        auto pSecond = std::make_unique<CCountryHistory>(&Country("SRN"));
        support::CMemoryReader reader(once, bBinary);
        pSecond->Read(*reader);
        EXPECT_TRUE(reader->IsOk());
        EXPECT_EQ(Written(*pSecond, bBinary), once);
    }
    EXPECT_NE(Written(*pFirst).find("union=7"), std::string::npos);
    // A negative policy value survives the write.
    EXPECT_NE(Written(*pFirst).find("hearth_harbour=-5"), std::string::npos);
}

TEST_F(history_records, country_records_undo_what_they_did)
{
    CCountry& country = Country("KLV");
    CEmpire& empire = CCurrentGameState::AccessInstance()->AccessEmpire();
    std::unique_ptr<CCountryHistory> pRoot = ReadCountry(
        "KLV", "1460.1.1 = { monarch = { name = \"First\" } monarch = { name = \"Second\" } guild_market = -5 "
               "elector = no emperor = yes ledger_houses = yes }");
    ASSERT_EQ(pRoot->GetNumberOfChildren(), 1);
    // The single block holds all six statements: two monarchs, the policy, the elector and emperor
    // changes, and the idea.
    ASSERT_EQ(pRoot->GetChildren()[0]->GetNumberOfChildren(), 6);
    // A local monarch, so the country's pointer to it is reset before the test returns.
    CMonarch ruler;
    ruler.GetName() = "Ruler";
    country.SetCurrentMonarch(&ruler, false);
    country.SetPolicyPosition(CString("guild_market"), 2, false);
    CIdea const* const pIdea = CIdeaDataBase::GetInstance()->GetIdea("ledger_houses");
    int32_t const previous = country.GetPreviousMonarchs().GetCount();

    pRoot->Execute(Date("1453.5.30"), Date("1460.1.1"));
    EXPECT_STREQ(country.GetCurrentMonarch()->GetName().GetCharPtr(), "Second");
    // Two monarchs taking the throne add two to the count of previous monarchs, and undoing takes
    // both away.
    EXPECT_EQ(country.GetPreviousMonarchs().GetCount(), previous + 2);
    EXPECT_EQ(country.GetPolicyPosition("guild_market"), -5);
    EXPECT_STREQ(empire.GetEmperor().GetTag(), "KLV");
    EXPECT_FALSE(empire.IsElector(country.GetCountryTag()));
    EXPECT_TRUE(country.HasIdea(pIdea));

    pRoot->Execute(Date("1460.1.1"), Date("1453.5.30"));
    EXPECT_EQ(country.GetCurrentMonarch(), &ruler);
    EXPECT_EQ(country.GetPreviousMonarchs().GetCount(), previous);
    EXPECT_EQ(country.GetPolicyPosition("guild_market"), 2);
    // After the undo there is no emperor, whoever held the title before.
    EXPECT_STREQ(empire.GetEmperor().GetTag(), "---");
    // Undoing "elector = no" makes an elector, whatever the country was before.
    EXPECT_TRUE(empire.IsElector(country.GetCountryTag()));
    EXPECT_FALSE(country.HasIdea(pIdea));
    // Leaves no pointer to the local ruler once it goes out of scope.
    country.SetCurrentMonarch(nullptr, false);
}

TEST_F(history_records, unknown_names_are_logged_and_the_records_kept)
{
    support::CLogRecorder log;
    std::unique_ptr<CProvinceHistory> pProvince =
        ReadProvince(12, "owner = ZZZ controller = QQQ add_core = XXX culture = nowhere religion = none2 "
                         "trade_goods = sand frobnicate = 3 1460.1.1 = { 1461.1.1 = { owner = SRN } }");
    // Seven records are kept: the six statements naming unknown things and the 1460.1.1 block. The
    // unknown command "frobnicate" is dropped, and so is the date nested inside the block.
    EXPECT_EQ(pProvince->GetNumberOfChildren(), 7);
    std::unique_ptr<CCountryHistory> pCountry =
        ReadCountry("SRN", "primary_culture = nowhere government = anarchy technology_group = moon unknown_key = 1");
    // The three known keys with unknown values are kept, and "unknown_key" is dropped.
    EXPECT_EQ(pCountry->GetNumberOfChildren(), 3);
    std::vector<std::string> const expected = {
        "Unknown countrytag for ZZZ owner-change in ",
        "Unknown countrytag QQQ for control-change in ",
        "Unknown countrytag XXX for add-core in ",
        "Unknown Culture in ProvinceHistory ==>'nowhere'<==  for ",
        "Unknown Religion in ProvinceHistory ==>'none2'<==  for ",
        "Unknown TradeGoods in ProvinceHistory ==>'sand'<==  for ",
        "Unknown History Command ==>'frobnicate'<==  for province: ",
        "Unknown History Command ==>'1461.1.1'<==  for province: ",
        "Unknown primary culture nowhere in ",
        "Unknown government anarchy in ",
        "Unknown tech-group moon in ",
        "Unknown History Command ==>'unknown_key'<==  for Country",
    };
    std::vector<std::string> const problems = Problems(log);
    ASSERT_EQ(problems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Problems appear in reading order, province first; each is checked only up to the prefix
        // listed above.
        EXPECT_EQ(problems[i].rfind(expected[i], 0), 0u) << problems[i];
    }
    // A record holding the placeholder takes the owner away.
    Province(12).Conquer(Country("CRV").GetCountryTag(), CRZ5Date(), false);
    pProvince->Execute(Date("-1.1.1"), Date("2.1.1"));
    EXPECT_STREQ(Province(12).GetOwner().GetTag(), "---");
}

TEST_F(history_records, hostile_input_never_breaks_the_readers)
{
    std::string deep;
    // 5000 unclosed nested blocks.
    for (int i = 0; i < 5000; ++i)
    {
        deep += "1460.1.1 = { ";
    }
    std::vector<std::string> const inputs = {
        "",
        "1460.1.1 = { owner = SRN",
        "owner",
        "owner =",
        "= = = } } }",
        "base_tax = 99999999999999999999999 citysize = -1e300 native_ferocity = 12345678901234",
        "capital = 99999999999 capital = -7 union = 99999999999999 union = -1",
        "monarch = { id = { id = 99999999999 idtype = 4294967295 } ADM = 1e99 name = \"\" }",
        "monarch = 5 monarch = { leader = { name = x } monarch = { } }",
        deep,
        std::string("\xff\xfe\x00\x01{}{}{{", 9),
        "1460.99.99 = { owner = SRN } 99999999999999999999.1.1 = { base_tax = 1 } -5.1.1 = { }",
        "discovered_by = \"\" discovered_by = ZZZ fort1 = { } hre = { a = b }",
    };
    for (std::string const& input : inputs)
    {
        // The same text goes to both readers. The reader state after the first read is not
        // checked, because hostile text may fail to parse.
        std::unique_ptr<CProvinceHistory> pProvince = ReadProvince(7, input);
        std::unique_ptr<CCountryHistory> pCountry = ReadCountry("SKV", input);
        // The whole span is run forwards and then backwards on both roots.
        pProvince->Execute(Date("-1.1.1"), Date("9999.1.1"));
        pCountry->Execute(Date("-1.1.1"), Date("9999.1.1"));
        pCountry->Execute(Date("9999.1.1"), Date("-1.1.1"));
        pProvince->Execute(Date("9999.1.1"), Date("-1.1.1"));
        // Whatever was kept writes a history that reads back cleanly.
        for (bool bBinary : {false, true})
        {
            // Unlike the first read, reading back what was written must leave the reader ok.
            support::CMemoryReader province(Written(*pProvince, bBinary), bBinary);
            CProvinceHistory provinceCopy(&Province(7));
            provinceCopy.Read(*province);
            EXPECT_TRUE(province->IsOk()) << input.substr(0, 40);
            support::CMemoryReader country(Written(*pCountry, bBinary), bBinary);
            CCountryHistory countryCopy(&Country("SKV"));
            countryCopy.Read(*country);
            EXPECT_TRUE(country->IsOk()) << input.substr(0, 40);
        }
    }
    // Out-of-range province numbers never became a capital.
    EXPECT_GE(Country("SKV").GetCapital(), 0);
    EXPECT_LT(Country("SKV").GetCapital(), historytest::NO_OF_PROVINCES);
    Country("SKV").SetCurrentMonarch(nullptr, false);
}

TEST_F(history_records, setters_asked_to_record_add_dated_records_to_the_game_history)
{
    // Setters passed true record a block dated with the current game date, so every block below
    // must carry 1460.2.3.
    CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(CString("1460.2.3")));
    support::CLogRecorder log;
    CProvince& province = Province(12);
    province.SetBaseTax(CFixedPoint(5.5), true);
    province.AddBuilding(CBuildingDataBase::GetInstance()->GetBuilding(CString("fort1")), true);
    // The CRV conquest is not recorded, so the recorded SRN conquest is a real change of owner.
    province.Conquer(Country("CRV").GetCountryTag(), CRZ5Date(), false);
    province.Conquer(Country("SRN").GetCountryTag(), CRZ5Date(CString("1460.2.3")), true);
    CCountry& country = Country("SRN");
    country.AddIdea(CIdeaDataBase::GetInstance()->GetIdea("wayfinders_charter"), true);
    country.SetPolicyPosition(CString("guild_market"), 3, true);
    country.AddAcceptedCulture(CCultureDataBase::GetInstance()->GetCulture(CString("qeshi")), true);
    CMonarch* const pRuler = CMonarch::CreateMonarch();
    pRuler->GetName() = "Recorded";
    country.SetCurrentMonarch(pRuler, true);
    country.SetCapital(18, true);

    // Checks that every block carries the game date and collects the token of every record in
    // those blocks, whatever their order.
    auto tokens = [](CHistoryEntry const* pRoot)
    {
        std::vector<int> result;
        for (CHistoryEntry const* pBlock : pRoot->GetChildren())
        {
            EXPECT_EQ(pBlock->GetDate(), CRZ5Date(CString("1460.2.3")));
            for (CHistoryEntry const* pRecord : pBlock->GetChildren())
            {
                result.push_back(pRecord->GetToken());
            }
        }
        return result;
    };
    // GetHistory is cast to CHistoryEntry to walk its children and to the concrete root type to
    // write it.
    std::vector<int> const provinceTokens = tokens(dynamic_cast<CHistoryEntry const*>(province.GetHistory()));
    for (int token : {KEYWORD_BASE_TAX, KEYWORD_BUILDING, KEYWORD_OWNER})
    {
        EXPECT_NE(std::find(provinceTokens.begin(), provinceTokens.end(), token), provinceTokens.end())
            << token << " in " << Written(*dynamic_cast<CProvinceHistory const*>(province.GetHistory()));
    }
    std::vector<int> const countryTokens = tokens(dynamic_cast<CHistoryEntry const*>(country.GetHistory()));
    for (int token : {KEYWORD_IDEA, KEYWORD_POLICY, KEYWORD_ADD_ACCEPTED_CULTURE, KEYWORD_MONARCH, KEYWORD_CAPITAL})
    {
        EXPECT_NE(std::find(countryTokens.begin(), countryTokens.end(), token), countryTokens.end()) << token;
    }
    // Every value recorded reads as its record: numbers included.
    EXPECT_EQ(std::vector<std::string>(), Problems(log));
    // The recorded history writes the ruler and the capital, and reads back cleanly.
    std::string const text = Written(*dynamic_cast<CCountryHistory const*>(country.GetHistory()));
    EXPECT_NE(text.find("Recorded"), std::string::npos) << text;
    EXPECT_NE(text.find("capital=18"), std::string::npos) << text;
    EXPECT_NE(Written(*dynamic_cast<CProvinceHistory const*>(province.GetHistory())).find("base_tax=5.500"),
              std::string::npos);
    support::CMemoryReader reader(text);
    CCountryHistory copy(&country);
    // Reading into a fresh root bound to the same country proves the recorded history parses
    // without reader errors.
    copy.Read(*reader);
    EXPECT_TRUE(reader->IsOk()) << text;
    // Leaves the country with no current monarch once the test ends.
    country.SetCurrentMonarch(nullptr, false);
}
