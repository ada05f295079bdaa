// The condition language: the reader with its fall-back order and its error line, the composites, the rule of
// `this`, and one row per condition keyword with the quirks of its comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/terrain.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/rules/advisortype.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/rules/tradegoods.h"
#include "game/script/eventmanager.h"
#include "game/script/triggerkinds.h"
#include "game/trade/trademanagement.h"
#include "game/world/advisor.h"
#include "game/world/empire.h"
#include "game/world/flags.h"
#include "game/world/gamelog.h"
#include "game/world/papacy.h"
#include "scriptworld.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"

namespace
{
using scriptworld::script_world;

// Formats a fixed-point value as a decimal with three places, the form the condition reader takes
// back. Raw -1200 gives "-1.200" and raw 5 gives "0.005". The magnitude is taken in 64 bits, so
// negating the lowest 32-bit value cannot overflow.
std::string Text(CFixedPoint value)
{
    int32_t const raw = value.GetUnderlyingValue();
    int64_t const magnitude = raw < 0 ? -static_cast<int64_t>(raw) : raw;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%03lld", raw < 0 ? "-" : "", static_cast<long long>(magnitude / 1000),
                  static_cast<long long>(magnitude % 1000));
    return buffer;
}

// Builds a fixed-point value from raw thousandths. The 64-bit argument is narrowed to 32 bits, so
// callers pass values inside that range, such as a quantity plus one.
CFixedPoint Raw(int64_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(static_cast<int32_t>(raw));
    return value;
}

// Fixture for the condition language on the shared script world. Tests change flags, modifiers and
// ideas in that world, and those changes can be seen by later tests.
class conditions : public script_world
{
protected:
    // Unique keys for flags and the like, so that tests sharing the world do not meet.
    static std::string Unique(char const* stem)
    {
        // One counter shared by every call in the process, so the first call with "never_set"
        // gives "never_set_1" and no key repeats.
        static int s_nCount = 0;
        return std::string(stem) + "_" + std::to_string(++s_nCount);
    }
};

// ---- The reader and the composites ----

TEST_F(conditions, EmptyCompositesAndNotOverSeveralChildren)
{
    CEventScope scope;
    SetScope(scope, "SRN");
    // An empty text and an empty and hold, an empty or does not, and an empty not holds because
    // none of its children holds.
    EXPECT_TRUE(Holds("", scope));
    EXPECT_TRUE(Holds("and = { }", scope));
    EXPECT_FALSE(Holds("or = { }", scope));
    EXPECT_TRUE(Holds("not = { }", scope));
    // not { a b } holds only when neither holds.
    EXPECT_FALSE(Holds("not = { tag = SRN tag = HRN }", scope));
    EXPECT_FALSE(Holds("not = { tag = HRN tag = SRN }", scope));
    EXPECT_TRUE(Holds("not = { tag = HRN tag = CRV }", scope));
    EXPECT_TRUE(Holds("or = { tag = HRN tag = SRN }", scope));
    // At the top level the statements act as an and: SRN cannot also be HRN.
    EXPECT_FALSE(Holds("tag = SRN tag = HRN", scope));
    EXPECT_TRUE(Holds("AND = { OR = { tag = HRN Tag = SRN } NOT = { tag = CRV } }", scope))
        << "keywords are known whatever their case";
}

TEST_F(conditions, ValuesAreReadAsTheFamiliesReadThem)
{
    // year is a whole-number condition, so 1500.7 is cut to 1500.
    auto const pYear = Parse("year = 1500.7");
    auto const* pInt = dynamic_cast<CIntTrigger const*>(pYear->GetChildren().at(0).get());
    ASSERT_NE(pInt, nullptr);
    EXPECT_EQ(pInt->GetValue(), 1500);
    auto const pTreasury = Parse("treasury = 1.5 prestige = 0.0004 stability = -1.2 inflation = word");
    std::vector<int32_t> raws;
    for (auto const& pChild : pTreasury->GetChildren())
    {
        auto const* pValue = dynamic_cast<CValueTrigger const*>(pChild.get());
        ASSERT_NE(pValue, nullptr);
        raws.push_back(pValue->GetValue().GetUnderlyingValue());
    }
    // Fixed-point values keep three decimals: 0.0004 falls below a thousandth and reads as 0, and
    // a word that is not a number reads as 0.
    EXPECT_EQ(raws, (std::vector<int32_t>{1500, 0, -1200, 0}));
    auto const pBool = Parse("luck = yes war = no wartax = 1 regency = YES");
    std::vector<bool> values;
    for (auto const& pChild : pBool->GetChildren())
    {
        values.push_back(dynamic_cast<CBoolTrigger const&>(*pChild).GetValue());
    }
    // Only yes, in any case, reads as true; 1 reads as false.
    EXPECT_EQ(values, (std::vector<bool>{true, false, false, true}));
    auto const pThis = Parse("num_of_cities = this");
    // this sets the IsThis flag and leaves the stored value at 0. Evaluation compares against the
    // starting scope instead.
    EXPECT_TRUE(pThis->GetChildren().at(0)->IsThis());
    EXPECT_EQ(dynamic_cast<CIntTrigger const&>(*pThis->GetChildren().at(0)).GetValue(), 0);
}

TEST_F(conditions, AnUnknownKeyIsReportedAndItsBlockSkippedWhole)
{
    support::CLogRecorder log;
    // Two unknown keys, one with a nested block. Each is logged once and each yields no child.
    auto const pTrigger = Parse("tag = SRN bogus_word = { tag = HRN war_with = REB } treasury = 1 bogus_two = 5");
    EXPECT_EQ(log.Count(GameError.GetKey(), "Unknown trigger-type bogus_word in "), 1);
    EXPECT_EQ(log.Count(GameError.GetKey(), "Unknown trigger-type bogus_two in "), 1);
    // Nothing of the unknown block reaches the enclosing block, and what follows it still belongs there.
    ASSERT_EQ(pTrigger->GetNoOfChildren(), 2);
    EXPECT_NE(dynamic_cast<CTagTrigger const*>(pTrigger->GetChildren()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CValueTrigger const*>(pTrigger->GetChildren()[1].get()), nullptr);
    CEventScope scope;
    SetScope(scope, "SRN");
    // The and holds unless SRN's treasury is below 1, so the check accepts either outcome that
    // matches the treasury.
    EXPECT_TRUE(pTrigger->Evaluate(scope) || Country("SRN").GetTreasury() < CFixedPoint(1));

    // A leaf written with a block takes nothing from the block either.
    support::CLogRecorder leafLog;
    // A whole-number leaf given a block keeps the value 0 and logs once. The tag after it is still
    // read as a sibling.
    auto const pLeaf = Parse("year = { tag = HRN } tag = SRN");
    ASSERT_EQ(pLeaf->GetNoOfChildren(), 2);
    EXPECT_EQ(dynamic_cast<CIntTrigger const&>(*pLeaf->GetChildren()[0]).GetValue(), 0);
    EXPECT_NE(dynamic_cast<CTagTrigger const*>(pLeaf->GetChildren()[1].get()), nullptr);
    EXPECT_EQ(leafLog.Count(GameError.GetKey(), "takes no block"), 1);

    // A scope target and a block keyword need a block; without one they make nothing.
    support::CLogRecorder targetLog;
    // A tag, a scope keyword and a composite each given a plain value build nothing, so tag = SRN
    // is the only child left.
    auto const pTargets = Parse("HRN = yes owner = 3 and = 1 tag = SRN");
    ASSERT_EQ(pTargets->GetNoOfChildren(), 1);
    EXPECT_EQ(targetLog.Count(GameError.GetKey(), "Trigger-type HRN needs a block"), 1);
    EXPECT_EQ(targetLog.Count(GameError.GetKey(), "Trigger-type owner needs a block"), 1);
    EXPECT_EQ(targetLog.Count(GameError.GetKey(), "Trigger-type and needs a block"), 1);
}

TEST_F(conditions, NamesOfRuleObjectsMakeCountsInTheFallBackOrder)
{
    support::CLogRecorder log;
    // Keys taken from the loaded databases, so the test does not depend on their names. A policy
    // and a technology table read as whole-number counts.
    CString const policy = CPolicyDataBase::AccessInstance()->GetPolicy(0)->GetKey();
    CString const table = CTechnologyDataBase::AccessInstance()->GetTable(0)->GetKey();
    auto const pTrigger = Parse(std::string(policy.GetCharPtr()) + " = 2 " + table.GetCharPtr() +
                                " = 3 temple = 1 grain = 2 catholic = 1.5 coin_warden = 3");
    // Passes either with nothing logged or with no unknown-trigger line among what was logged.
    EXPECT_TRUE(log.Lines().empty() || log.Count(GameError.GetKey(), "Unknown trigger-type") == 0);
    ASSERT_EQ(pTrigger->GetNoOfChildren(), 6);
    EXPECT_EQ(dynamic_cast<CIntTrigger const&>(*pTrigger->GetChildren()[0]).GetValue(), 2);
    EXPECT_EQ(dynamic_cast<CIntTrigger const&>(*pTrigger->GetChildren()[1]).GetValue(), 3);
    // catholic = 1.5 reads as a fixed-point value, raw 1500. The children at indices 2 and 3 are
    // counted but their types are not checked.
    EXPECT_EQ(dynamic_cast<CValueTrigger const&>(*pTrigger->GetChildren()[4]).GetValue().GetUnderlyingValue(), 1500);
    EXPECT_EQ(dynamic_cast<CIntTrigger const&>(*pTrigger->GetChildren()[5]).GetValue(), 3);
}

TEST_F(conditions, NumbersAndTagsAsKeysSwitchTheScope)
{
    // HRN's capital, which HRN owns and SRN does not.
    int32_t const capital = Capital("HRN");
    CEventScope scope;
    SetScope(scope, "SRN");
    std::string const province = std::to_string(capital);
    // A province number used as a key evaluates its block in that province.
    EXPECT_TRUE(Holds(province + " = { owned_by = HRN }", scope));
    EXPECT_FALSE(Holds(province + " = { owned_by = SRN }", scope));
    EXPECT_TRUE(Holds("HRN = { tag = HRN }", scope));
    EXPECT_FALSE(Holds("HRN = { tag = SRN }", scope));
    // A tag keeps the province: HRN seen from HRN's capital owns it.
    CEventScope provinceScope;
    SetScope(provinceScope, nullptr, capital);
    // is_core = 0 sits inside the tag block and is expected to hold for HRN's capital.
    EXPECT_TRUE(Holds("HRN = { owns = " + province + " is_core = 0 }", provinceScope));
    EXPECT_TRUE(Holds("owner = { tag = HRN }", provinceScope));
    // capital_scope moves from the SRN country scope to SRN's capital.
    EXPECT_TRUE(Holds("capital_scope = { owned_by = SRN }", scope));
}

TEST_F(conditions, ProvinceNumbersOutsideTheMapAreRefusedWhenRead)
{
    support::CLogRecorder log;
    // Province numbers run from 0 to NoOfProvinces() - 1, so NoOfProvinces() itself is the first
    // number out of range.
    std::string const beyond = std::to_string(NoOfProvinces());
    auto const pTrigger = Parse(beyond + " = { tag = SRN } -4 = { tag = SRN } 99999999 = { } tag = SRN");
    EXPECT_EQ(log.Count(GameError.GetKey(), "Province " + beyond + " does not exist in "), 1);
    EXPECT_EQ(log.Count(GameError.GetKey(), "Province -4 does not exist"), 1);
    EXPECT_EQ(log.Count(GameError.GetKey(), "Province 99999999 does not exist"), 1);
    // The three refused blocks yield no child and the trailing tag survives.
    ASSERT_EQ(pTrigger->GetNoOfChildren(), 1);
    EXPECT_NE(dynamic_cast<CTagTrigger const*>(pTrigger->GetChildren()[0].get()), nullptr);
    // The last province of the map is a province.
    std::string const last = std::to_string(NoOfProvinces() - 1);
    // NoOfProvinces() - 1, the upper bound, is still accepted.
    EXPECT_EQ(Parse(last + " = { }")->GetNoOfChildren(), 1);
}

TEST_F(conditions, AnAllyBlockWithoutAlliesDoesNotHold)
{
    CCountryTag const lonely = FindCountryWithoutAllies();
    ASSERT_TRUE(lonely.IsValid());
    CEventScope scope;
    SetScope(scope, lonely.GetTag());
    // With no allies the ally block fails, even when its body is empty or is a not = { } that
    // holds by itself.
    EXPECT_FALSE(Holds("ally = { }", scope));
    EXPECT_FALSE(Holds("ally = { not = { } }", scope));
    CEventScope allied;
    SetScope(allied, "SRN");
    // Assumes SRN has at least one ally in the sample world; each ally is then checked for
    // num_of_allies of at least 1.
    EXPECT_TRUE(Holds("ally = { num_of_allies = 1 }", allied));
}

TEST_F(conditions, NeighbourIterations)
{
    CCountry const& srn = Country("SRN");
    ASSERT_FALSE(srn.GetNeighbours().IsEmpty());
    CCountryTag const first = *srn.GetNeighbours().begin();
    CEventScope scope;
    SetScope(scope, "SRN");
    EXPECT_TRUE(Holds(std::string("any_neighbor_country = { tag = ") + first.GetTag() + " }", scope));
    bool selfListed = false;
    // Records whether SRN appears in its own neighbour list, which decides the expected result of
    // tag = this below.
    for (CCountryTag const& neighbour : srn.GetNeighbours())
    {
        selfListed = selfListed || neighbour == Tag("SRN");
    }
    // Fails only if the block holds while YSK is not SRN's neighbour.
    EXPECT_FALSE(Holds("any_neighbor_country = { tag = YSK }", scope) && !srn.IsNeighbour(Tag("YSK")));
    // tag = this compares each neighbour with the country the block started in (the country's
    // own provinces border each other, so its list may hold the country itself).
    EXPECT_EQ(Holds("any_neighbor_country = { tag = this }", scope), selfListed);
    // A neighbour can fail not = { tag = this } only when it is SRN itself, hence the escape
    // clause.
    EXPECT_TRUE(Holds(std::string("any_neighbor_country = { tag = ") + first.GetTag() + " not = { tag = this } }", scope) ||
                first == Tag("SRN"));
    // Holds if at least one of SRN's neighbours counts SRN, the starting country, among its own
    // neighbours.
    EXPECT_TRUE(Holds("any_neighbor_country = { neighbour = this }", scope));

    CEventScope provinceScope;
    SetScope(provinceScope, "SRN", Capital("SRN"));
    EXPECT_TRUE(Holds("any_neighbor_province = { owned_by = SRN }", provinceScope));
    EXPECT_FALSE(Holds("any_neighbor_province = { owned_by = ZZZ }", provinceScope));
    // A province whose neighbours are all unowned: no neighbour is tried.
    for (int32_t id = 1; id < NoOfProvinces(); ++id)
    {
        CProvinceTemplate const* pTemplate = Province(id).GetTemplate();
        bool allUnowned = pTemplate != nullptr && pTemplate->GetNumberOfAdjacencies() > 0;
        for (int32_t i = 0; allUnowned && i < pTemplate->GetNumberOfAdjacencies(); ++i)
        {
            allUnowned = !Province(pTemplate->GetNeighbour(i)).GetOwner().IsValid();
        }
        if (allUnowned)
        {
            CEventScope lonely;
            SetScope(lonely, nullptr, id);
            EXPECT_FALSE(Holds("any_neighbor_province = { }", lonely)) << id;
            // One province is enough. Returning here also keeps the ADD_FAILURE below from
            // running.
            return;
        }
    }
    ADD_FAILURE() << "the sample world has no province among unowned neighbours";
}

TEST_F(conditions, ThisMeansTheScopeWhereTheWholeBlockStarted)
{
    CEventScope scope;
    SetScope(scope, "SRN");
    // The innermost scope is province 3 with no country, and this refers to SRN at the start. The
    // test expects tag = this not to hold there.
    EXPECT_TRUE(Holds("HRN = { CRV = { 3 = { tag = this } } }", scope) == false);
    // this stays SRN through the HRN and CRV scopes in between.
    EXPECT_TRUE(Holds("HRN = { CRV = { SRN = { tag = this } } }", scope));
    // Inside HRN, primary_culture = this compares HRN's culture with SRN's, the starting scope.
    // The test expects them to differ.
    EXPECT_TRUE(Holds("HRN = { primary_culture = harnic not = { primary_culture = this } }", scope));
    EXPECT_TRUE(Holds("SRN = { primary_culture = this accepted_culture = brevish }", scope));
    // owned_by = this in a province scope: the parent's country, or without one the owner of its province.
    CEventScope provinceScope;
    SetScope(provinceScope, nullptr, Capital("HRN"));
    // In a province scope with no country, this is the owner of the starting province, HRN. HRN
    // owns its own capital and not SRN's.
    EXPECT_TRUE(Holds(std::to_string(Capital("HRN")) + " = { owned_by = this }", provinceScope));
    EXPECT_FALSE(Holds(std::to_string(Capital("SRN")) + " = { owned_by = this }", provinceScope));
    // Expected to agree with whether HRN's capital is an HRN core.
    EXPECT_TRUE(Holds("is_core = this", provinceScope) == Province(Capital("HRN")).IsCore(Tag("HRN")));
}

// ---- One row per keyword ----

struct SWorld
{
    // The country, province and scope a row's quantity lambda reads. The province is SRN's capital
    // even for rows evaluated without one.
    CCountry& m_Country;
    CProvince& m_Province;
    CEventScope& m_Scope;
};

// Chooses how Statements turns a quantity into one statement that holds and one that fails,
// according to where the keyword's comparison flips.
enum ECompare
{
    AT_LEAST,           // whole number: holds at the count, not one above
    ABOVE,              // whole number: holds one below, not at the count
    AT_LEAST_THOUSANDS, // whole number made thousandths, compared with a fixed-point quantity
    ABOVE_THOUSANDS,    // the same, strictly greater
    VALUE_AT_LEAST,     // fixed point: holds at the quantity, not a thousandth above
    TRUTH,              // yes/no
};

// One numeric condition keyword with the rule for reading its current value.
struct SNumericRow
{
    char const* m_Keyword;
    ECompare m_eCompare;
    bool m_bProvince; // evaluated in the capital of the country, else in the country alone
    // Returns a whole count or raw thousandths, whichever the m_eCompare family expects.
    std::function<int64_t(SWorld const&)> m_Quantity;
};

int64_t Thousandths(CFixedPoint value)
{
    return value.GetUnderlyingValue();
}

// Reads one monarch skill through a member-function pointer; a country with no monarch counts as
// 0.
int64_t Skill(CCountry const& country, int32_t (CMonarch::*pSkill)() const)
{
    return country.GetCurrentMonarch() != nullptr ? (country.GetCurrentMonarch()->*pSkill)() : 0;
}

// Divides with the divisor raised to at least 1. A country with 0 men and 0 infantry gets 0 / 1 =
// 0, which is why infantry_fraction = 0 holds for the empty country.
int64_t Fraction(CFixedPoint part, CFixedPoint whole)
{
    return Thousandths(part / (whole < CFixedPoint(1) ? CFixedPoint(1) : whole));
}

// Counts the sub-units of one type across the province's armies or its navies. A sub-unit with no
// definition is not counted.
int64_t SubUnitsIn(CProvince& province, SubUnitType type, bool navy)
{
    int64_t count = 0;
    for (CUnit* pUnit : province.GetUnits())
    {
        if (navy ? pUnit->IsNavy() : pUnit->IsArmy())
        {
            for (CSubUnit const* pSubUnit : pUnit->GetSubUnits())
            {
                count += pSubUnit->GetDefinition() != nullptr && pSubUnit->GetDefinition()->GetType() == type ? 1 : 0;
            }
        }
    }
    return count;
}

std::vector<SNumericRow> const& NumericRows()
{
    using W = SWorld const&;
    // Built once on first call and shared by every test that reads it.
    static std::vector<SNumericRow> const rows = {
        {"num_of_cities", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfCities(); }},
        {"num_of_ports", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfPorts(); }},
        {"num_of_revolts", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfRevolts(); }},
        {"num_of_monopolys", ABOVE, false, [](W w) -> int64_t { return w.m_Country.GetNumOfMonopolies(); }},
        {"num_of_cots", ABOVE, false, [](W w) -> int64_t { return w.m_Country.GetNumOfCots(); }},
        {"number_of_loans", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetCurrentNumberOfBankLoans(); }},
        {"num_of_trade_agreements", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfTradeAgreements(); }},
        {"num_of_trade_embargos", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfTradeEmbargoes(); }},
        {"num_of_allies", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfAllies(); }},
        {"num_of_royal_marriages", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfRoyalMarriages(); }},
        {"num_of_vassals", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfVassals(); }},
        {"num_of_unions", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfUnions(); }},
        {"general", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfLeaders(LEADER_GENERAL); }},
        {"admiral", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfLeaders(LEADER_ADMIRAL); }},
        {"conquistador", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfLeaders(LEADER_CONQUISTADOR); }},
        {"explorer", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetNumOfLeaders(LEADER_EXPLORER); }},
        {"ADM", AT_LEAST, false, [](W w) -> int64_t { return Skill(w.m_Country, &CMonarch::GetAdministrativeSkill); }},
        {"DIP", AT_LEAST, false, [](W w) -> int64_t { return Skill(w.m_Country, &CMonarch::GetDiplomaticSkill); }},
        {"MIL", AT_LEAST, false, [](W w) -> int64_t { return Skill(w.m_Country, &CMonarch::GetMilitarySkill); }},
        {"total_ideas", AT_LEAST, false, [](W w) -> int64_t { return w.m_Country.GetCurrentAmountOfIdeas(); }},
        {"free_ideas", AT_LEAST, false,
         [](W w) -> int64_t {
             // free_ideas is the allowed number of ideas minus the number the country already
             // holds.
             return w.m_Country.GetTechnologyStatus()->GetAllowedIdeas() - w.m_Country.GetCurrentAmountOfIdeas();
         }},
        {"infantry", AT_LEAST_THOUSANDS, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetTotal(SUBUNIT_INFANTRY)); }},
        {"cavalry", AT_LEAST_THOUSANDS, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetTotal(SUBUNIT_CAVALRY)); }},
        {"artillery", AT_LEAST_THOUSANDS, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetTotal(SUBUNIT_ARTILLERY)); }},
        {"big_ship", AT_LEAST_THOUSANDS, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetTotal(SUBUNIT_BIG_SHIP)); }},
        {"light_ship", AT_LEAST_THOUSANDS, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetTotal(SUBUNIT_LIGHT_SHIP)); }},
        {"galley", AT_LEAST_THOUSANDS, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetTotal(SUBUNIT_GALLEY)); }},
        {"transport", AT_LEAST_THOUSANDS, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetTotal(SUBUNIT_TRANSPORT)); }},
        {"colonists", AT_LEAST_THOUSANDS, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetAmountOfEnvoys(ENVOY_COLONISTS)); }},
        {"merchants", AT_LEAST_THOUSANDS, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetAmountOfEnvoys(ENVOY_MERCHANTS)); }},
        {"missionaries", AT_LEAST_THOUSANDS, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetAmountOfEnvoys(ENVOY_MISSIONARIES)); }},
        {"spies", AT_LEAST_THOUSANDS, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetAmountOfEnvoys(ENVOY_SPIES)); }},
        {"diplomats", AT_LEAST_THOUSANDS, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetAmountOfEnvoys(ENVOY_DIPLOMATS)); }},
        {"treasury", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetTreasury()); }},
        {"monthly_income", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetEstimatedMonthlyIncome()); }},
        {"prestige", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetPrestige()); }},
        {"inflation", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetInflation()); }},
        {"stability", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetStability()); }},
        {"war_exhaustion", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetWarExhaustion()); }},
        {"blockade", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetBlockadedPercent()); }},
        {"manpower", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetManpower()); }},
        {"max_manpower", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetMaxManpower()); }},
        {"manpower_percentage", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetManpower() / w.m_Country.GetMaxManpower()); }},
        {"land_maintenance", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetLandMaintenanceSlider()); }},
        {"naval_maintenance", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetNavalMaintenanceSlider()); }},
        {"army_tradition", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetArmyTradition()); }},
        {"navy_tradition", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetNavyTradition()); }},
        {"badboy", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetBadboy() / w.m_Country.GetBadboyLimit()); }},
        {"production_efficiency", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Thousandths(w.m_Country.GetProductionEfficiency()); }},
        {"trade_efficiency", VALUE_AT_LEAST, false, [](W w) -> int64_t { return Thousandths(w.m_Country.GetTradeEfficiency()); }},
        {"revolt_percentage", VALUE_AT_LEAST, false,
         [](W w) -> int64_t {
             // Revolts per city as a fixed-point ratio; DivisionsByZeroAndCountriesWithoutCities
             // checks the case with no cities.
             return Thousandths(CFixedPoint(w.m_Country.GetNumOfRevolts()) / CFixedPoint(w.m_Country.GetNumOfCities()));
         }},
        {"infantry_fraction", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Fraction(w.m_Country.GetTotal(SUBUNIT_INFANTRY), w.m_Country.GetTotalMen()); }},
        {"cavalry_fraction", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Fraction(w.m_Country.GetTotal(SUBUNIT_CAVALRY), w.m_Country.GetTotalMen()); }},
        {"artillery_fraction", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Fraction(w.m_Country.GetTotal(SUBUNIT_ARTILLERY), w.m_Country.GetTotalMen()); }},
        {"big_ship_fraction", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Fraction(w.m_Country.GetTotal(SUBUNIT_BIG_SHIP), w.m_Country.GetTotalShips()); }},
        {"light_ship_fraction", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Fraction(w.m_Country.GetTotal(SUBUNIT_LIGHT_SHIP), w.m_Country.GetTotalShips()); }},
        {"galley_fraction", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Fraction(w.m_Country.GetTotal(SUBUNIT_GALLEY), w.m_Country.GetTotalShips()); }},
        {"transport_fraction", VALUE_AT_LEAST, false,
         [](W w) -> int64_t { return Fraction(w.m_Country.GetTotal(SUBUNIT_TRANSPORT), w.m_Country.GetTotalShips()); }},
        {"luck", TRUTH, false, [](W w) -> int64_t { return w.m_Country.IsLucky(); }},
        {"wartax", TRUTH, false, [](W w) -> int64_t { return w.m_Country.HasWartaxes(); }},
        {"war", TRUTH, false, [](W w) -> int64_t { return w.m_Country.IsAtWar(); }},
        {"is_bankrupt", TRUTH, false, [](W w) -> int64_t { return w.m_Country.IsDuringBankruptcy(); }},
        {"regency", TRUTH, false, [](W w) -> int64_t { return w.m_Country.GetCurrentMonarch()->IsRegent(); }},
        {"is_monarch_leader", TRUTH, false, [](W w) -> int64_t { return w.m_Country.GetCurrentMonarch()->GetLeader() != nullptr; }},
        {"defender_of_faith", TRUTH, false,
         [](W w) -> int64_t { return w.m_Country.GetReligion()->GetDefender() == w.m_Country.GetCountryTag(); }},
        {"is_emperor", TRUTH, false,
         [](W w) -> int64_t {
             return CCurrentGameState::AccessInstance()->AccessEmpire().GetEmperor() == w.m_Country.GetCountryTag();
         }},
        {"elector", TRUTH, false,
         [](W w) -> int64_t { return CCurrentGameState::AccessInstance()->AccessEmpire().IsElector(w.m_Country.GetCountryTag()); }},
        {"port", TRUTH, true, [](W w) -> int64_t { return w.m_Province.HasPort(); }},
        {"is_colony", TRUTH, true, [](W w) -> int64_t { return w.m_Province.IsColony(); }},
        {"has_siege", TRUTH, true, [](W w) -> int64_t { return w.m_Province.HasSiege(); }},
        {"hre", TRUTH, true, [](W w) -> int64_t { return w.m_Province.IsInEmpire(); }},
        {"native_size", ABOVE_THOUSANDS, true, [](W w) -> int64_t { return Thousandths(w.m_Province.GetNativeSize()); }},
        {"native_ferocity", ABOVE, true, [](W w) -> int64_t { return w.m_Province.GetNativeFerocity(); }},
        {"native_hostileness", ABOVE, true, [](W w) -> int64_t { return w.m_Province.GetNativeHostileness(); }},
        {"citysize", ABOVE_THOUSANDS, true, [](W w) -> int64_t { return Thousandths(w.m_Province.GetCitySize()); }},
        {"revolt_risk", ABOVE_THOUSANDS, true, [](W w) -> int64_t { return Thousandths(w.m_Province.GetRevoltRisk()); }},
        {"pure_revolt_risk", ABOVE_THOUSANDS, true, [](W w) -> int64_t { return Thousandths(w.m_Province.GetPureRevoltRisk()); }},
        {"units_in_province", AT_LEAST, true, [](W w) -> int64_t { return w.m_Province.GetUnits().GetCount(); }},
        {"infantry_in_province", AT_LEAST, true,
         [](W w) -> int64_t { return SubUnitsIn(w.m_Province, SUBUNIT_INFANTRY, false); }},
        {"galleys_in_province", AT_LEAST, true, [](W w) -> int64_t { return SubUnitsIn(w.m_Province, SUBUNIT_GALLEY, true); }},
        {"year", AT_LEAST, false, [](W w) -> int64_t { return w.m_Scope.GetDate().GetYear(); }},
        {"month", AT_LEAST, false, [](W w) -> int64_t { return w.m_Scope.GetDate().GetYear(); }},
        {"num_of_electors", AT_LEAST, false,
         [](W) -> int64_t { return CCurrentGameState::AccessInstance()->AccessEmpire().GetElectors().GetCount(); }},
    };
    // The month row reads the year, matching StatedQuirksOfTheComparisons, where month = 1453
    // holds and month = 1454 does not.
    return rows;
}

// A statement that must hold and one that must not, for the quantity.
std::pair<std::string, std::string> Statements(SNumericRow const& row, int64_t quantity)
{
    std::string const key = std::string(row.m_Keyword) + " = ";
    // Floor of the quantity in whole units. 1500 gives 1, and -1200 gives -((1200 + 999) / 1000) =
    // -2 rather than the -1 that truncation would give.
    int64_t const wholeFloor = quantity >= 0 ? quantity / 1000 : -((-quantity + 999) / 1000);
    switch (row.m_eCompare)
    {
    case AT_LEAST:
        // Three cities: num_of_cities = 3 holds and = 4 fails.
        return {key + std::to_string(quantity), key + std::to_string(quantity + 1)};
    case ABOVE:
        // Two centres of trade: num_of_cots = 1 holds and = 2 fails.
        return {key + std::to_string(quantity - 1), key + std::to_string(quantity)};
    case AT_LEAST_THOUSANDS:
        // Spies at 1.5 (raw 1500): spies = 1 holds and spies = 2 fails.
        return {key + std::to_string(wholeFloor), key + std::to_string(wholeFloor + 1)};
    case ABOVE_THOUSANDS:
    {
        // The largest whole number strictly below the quantity, and the smallest at or above it.
        int64_t const atOrAbove = quantity % 1000 == 0 ? quantity / 1000 : wholeFloor + 1;
        return {key + std::to_string(atOrAbove - 1), key + std::to_string(atOrAbove)};
    }
    case VALUE_AT_LEAST:
        // Prestige set to 0.237: prestige = 0.237 holds and prestige = 0.238 fails.
        return {key + Text(Raw(quantity)), key + Text(Raw(quantity + 1))};
    case TRUTH:
        return {key + (quantity != 0 ? "yes" : "no"), key + (quantity != 0 ? "no" : "yes")};
    }
    // Reached only for a value outside ECompare.
    return {};
}

TEST_F(conditions, EveryNumericKeywordComparesItsQuantity)
{
    // Distinct values, so that a condition reading the wrong quantity is seen.
    CCountry& country = Country("SRN");
    // The setters give prestige, traditions and badboy different values, so a row that reads the
    // wrong getter is caught.
    country.SetPrestige(CFixedPoint(0.237));
    country.SetStability(CFixedPoint(2));
    country.SetArmyTradition(CFixedPoint(0.345));
    country.SetNavyTradition(CFixedPoint(0.123));
    country.SetBadboy(CFixedPoint(4.5));
    // Adds to whatever treasury SRN already has rather than setting it.
    country.ChangeTreasury(CFixedPoint(123.456));
    country.AddEnvoy(ENVOY_SPIES, CFixedPoint(1.5));
    for (SNumericRow const& row : NumericRows())
    {
        CEventScope scope;
        // Province rows are evaluated in SRN's capital. The others pass province 0 and so see the
        // country alone.
        SetScope(scope, "SRN", row.m_bProvince ? Capital("SRN") : 0);
        SWorld const world{country, Province(Capital("SRN")), scope};
        // The quantity is read from the same world just before both statements are evaluated, so
        // no later change can come between them.
        int64_t const quantity = row.m_Quantity(world);
        auto const [holds, fails] = Statements(row, quantity);
        EXPECT_TRUE(Holds(holds, scope)) << holds << " (the quantity is " << quantity << ")";
        EXPECT_FALSE(Holds(fails, scope)) << fails << " (the quantity is " << quantity << ")";
    }
}

struct SCase
{
    std::string m_Statement;
    // An empty tag becomes a null country when the scope is set.
    std::string m_Country; // empty: no country
    // 0 is given for cases that are not about a province.
    int32_t m_nProvince;
    bool m_bHolds;
};

struct SNamedRow
{
    char const* m_Keyword;
    // Builds the cases only when called. Each call repeats any setup a row does, such as setting
    // flags, adding modifiers or adding an idea.
    std::function<std::vector<SCase>()> m_Cases;
};

std::string Number(int64_t n)
{
    return std::to_string(n);
}

std::vector<SNamedRow> NamedRows()
{
    // Helpers that look up by tag and dereference without a null check, so every tag used below
    // must exist in the sample world.
    auto const tag = [](char const* t) { return CCountryDataBase::AccessInstance()->GetTag(t); };
    auto const country = [tag](char const* t) -> CCountry& {
        return *CCountryDataBase::AccessInstance()->GetCountry(tag(t));
    };
    auto const capital = [country](char const* t) { return country(t).GetCapital(); };
    auto const province = [](int32_t id) -> CProvince& { return *CCurrentGameState::AccessInstance()->GetProvince(id); };
    return {
        {"is_papal_controller",
         [] {
             CCountryTag const controller = CCurrentGameState::AccessInstance()->AccessPapacy().GetCuriaController();
             // With no controller, or controller ID 0, is_papal_controller = yes cannot hold for
             // SRN.
             std::vector<SCase> cases = {{"is_papal_controller = yes", "SRN", 0, controller.GetID() == 0 ? false : controller.GetTag() == std::string("SRN")}};
             if (controller.IsValid())
             {
                 // The test expects the controller's own scope to hold even with the value no.
                 cases.push_back({"is_papal_controller = no", controller.GetTag(), 0, true});
             }
             return cases;
         }},
        {"government",
         [country] {
             std::string const own = country("SRN").GetGovernment()->GetKey().GetCharPtr();
             // Picks a government key other than SRN's own for the failing case.
             std::string const other = own == "burgher_republic" ? "crown_monarchy" : "burgher_republic";
             return std::vector<SCase>{{"government = " + own, "SRN", 0, true},
                                       {"government = " + other, "SRN", 0, false},
                                       {"government = no_such_government", "SRN", 0, false}};
         }},
        {"technology_group",
         [] {
             return std::vector<SCase>{{"technology_group = heartland", "SRN", 0, true},
                                       {"technology_group = wildland", "SRN", 0, false}};
         }},
        {"idea",
         [country] {
             CIdea const* pIdea = CIdeaDataBase::AccessInstance()->GetIdea(CString("ledger_houses"));
             bool const had = country("HRN").HasIdea(pIdea);
             if (!had)
             {
                 // Adds the idea only when HRN lacks it, so repeated calls to NamedRows do not add
                 // it twice.
                 country("HRN").AddIdea(pIdea, false);
             }
             return std::vector<SCase>{{"idea = ledger_houses", "HRN", 0, true},
                                       {"idea = no_such_idea", "HRN", 0, false}};
         }},
        {"advisor",
         [] {
             std::vector<SCase> cases;
             for (CCountry const* pCountry : CCountryDataBase::AccessInstance()->GetCountries())
             {
                 if (pCountry != nullptr && !pCountry->GetCourt().IsEmpty())
                 {
                     // Uses the first country whose court is not empty and that court's first
                     // advisor.
                     CAdvisor const* pAdvisor = *pCountry->GetCourt().begin();
                     std::string const type = pAdvisor->GetType()->GetKey().GetCharPtr();
                     std::string const other = type == "drillmaster" ? "sea_pilot" : "drillmaster";
                     // The case for the other advisor type holds only if that type is also at
                     // court.
                     bool hasOther = false;
                     for (CAdvisor const* pAny : pCountry->GetCourt())
                     {
                         hasOther = hasOther || std::string(pAny->GetType()->GetKey().GetCharPtr()) == other;
                     }
                     cases.push_back({"advisor = " + type, pCountry->GetCountryTag().GetTag(), 0, true});
                     cases.push_back({"advisor = " + other, pCountry->GetCountryTag().GetTag(), 0, hasOther});
                     // The advisor type's name as a key asks for its skill.
                     cases.push_back({type + " = " + Number(pAdvisor->GetSkill()), pCountry->GetCountryTag().GetTag(), 0, true});
                     return cases;
                 }
             }
             ADD_FAILURE() << "no country of the sample world has an advisor at court";
             return cases;
         }},
        {"has_country_modifier",
         [country] {
             // Adds the same modifier again each time the cases are built.
             country("CRV").AddTemporaryModifier(CString("synod_blessing"), 30);
             return std::vector<SCase>{{"has_country_modifier = synod_blessing", "CRV", 0, true},
                                       {"has_country_modifier = synod_blessing", "VLS", 0, false},
                                       {"has_country_modifier = no_such_modifier", "CRV", 0, false}};
         }},
        {"has_country_flag",
         [country] {
             country("SRN").GetFlags().SetFlag(CString("script_test_flag"));
             return std::vector<SCase>{{"has_country_flag = script_test_flag", "SRN", 0, true},
                                       {"has_country_flag = script_test_flag", "HRN", 0, false}};
         }},
        {"primary_culture",
         [] {
             return std::vector<SCase>{{"primary_culture = serranese", "SRN", 0, true},
                                       {"primary_culture = brevish", "SRN", 0, false},
                                       {"SRN = { primary_culture = this }", "SRN", 0, true},
                                       {"HRN = { primary_culture = this }", "SRN", 0, false}};
         }},
        {"accepted_culture",
         [] {
             return std::vector<SCase>{{"accepted_culture = brevish", "SRN", 0, true},
                                       {"accepted_culture = qeshi", "SRN", 0, false}};
         }},
        {"culture_group",
         [] {
             return std::vector<SCase>{{"culture_group = vestric", "SRN", 0, true},
                                       {"culture_group = skerric", "SRN", 0, false},
                                       {"CRV = { culture_group = this }", "SRN", 0, true},
                                       {"HRN = { culture_group = this }", "SRN", 0, false}};
         }},
        {"religion",
         [capital] {
             return std::vector<SCase>{{"religion = catholic", "SRN", 0, true},
                                       {"religion = embrite", "SRN", 0, false},
                                       // A province scope asks about the province, whatever its owner.
                                       {"religion = embrite", "SRN", capital("HLV"), true},
                                       {"religion = catholic", "SRN", capital("HLV"), false}};
         }},
        {"religion_group",
         [] {
             return std::vector<SCase>{{"religion_group = christian", "SRN", 0, true},
                                       {"religion_group = sunward", "SRN", 0, false}};
         }},
        {"owns",
         [capital] {
             return std::vector<SCase>{{"owns = " + Number(capital("SRN")), "SRN", 0, true},
                                       {"owns = " + Number(capital("HRN")), "SRN", 0, false}};
         }},
        {"controls",
         [capital] {
             return std::vector<SCase>{{"controls = " + Number(capital("SRN")), "SRN", 0, true},
                                       {"controls = " + Number(capital("HRN")), "SRN", 0, false}};
         }},
        {"is_core",
         [capital] {
             return std::vector<SCase>{{"is_core = " + Number(capital("SRN")), "SRN", 0, true},
                                       {"is_core = " + Number(capital("HRN")), "SRN", 0, false},
                                       {"is_core = 0", "HRN", capital("HRN"), true},
                                       {"is_core = 0", "SRN", capital("HRN"), false}};
         }},
        {"has_discovered",
         [capital, tag, province] {
             // Whether SRN has discovered YSK's capital depends on the sample world, so the
             // expected result is read from it.
             bool const knows = province(capital("YSK")).IsDiscovered(tag("SRN"));
             return std::vector<SCase>{{"has_discovered = " + Number(capital("SRN")), "SRN", 0, true},
                                       {"has_discovered = " + Number(capital("YSK")), "SRN", 0, knows}};
         }},
        {"cot",
         [province] {
             std::vector<SCase> cases;
             for (int32_t id = 1; id < static_cast<int32_t>(CCurrentGameState::AccessInstance()->GetProvinces().size()); ++id)
             {
                 CCenterOfTrade const* pCenter = province(id).GetCenterOfTrade();
                 // Finds the first province that is the location of its own centre of trade.
                 if (pCenter != nullptr && pCenter->GetLocation() == &province(id))
                 {
                     // The value is read and not used: `no` holds exactly where `yes` does.
                     cases.push_back({"cot = yes", "", id, true});
                     cases.push_back({"cot = no", "", id, true});
                     // Province 0 is given for a scope without a province, and there cot = yes
                     // does not hold.
                     cases.push_back({"cot = yes", "", 0, false});
                     return cases;
                 }
             }
             ADD_FAILURE() << "the sample world has no centre of trade";
             return cases;
         }},
        {"owned_by",
         [capital] {
             return std::vector<SCase>{{"owned_by = SRN", "", capital("SRN"), true},
                                       {"owned_by = HRN", "", capital("SRN"), false},
                                       {"owned_by = SRN", "SRN", 0, false}};
         }},
        {"has_province_flag",
         [capital, province] {
             province(capital("SRN")).GetFlags().SetFlag(CString("script_province_flag"));
             return std::vector<SCase>{{"has_province_flag = script_province_flag", "", capital("SRN"), true},
                                       {"has_province_flag = script_province_flag", "", capital("HRN"), false}};
         }},
        {"has_province_modifier",
         [capital, province] {
             // The modifier runs until the given date.
             province(capital("HRN"))
                 .AddTimedModifier(CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString("royal_garrison")),
                                   CRZ5Date(1460, 0, 0));
             return std::vector<SCase>{{"has_province_modifier = royal_garrison", "", capital("HRN"), true},
                                       {"has_province_modifier = royal_garrison", "", capital("SRN"), false}};
         }},
        {"has_building",
         [capital, province] {
             CBuilding const* pTemple = CBuildingDataBase::AccessInstance()->GetBuilding(CString("temple"));
             bool const has = province(capital("SRN")).HasBuilding(pTemple);
             // The expected result follows whether SRN's capital actually has a temple.
             return std::vector<SCase>{{"has_building = temple", "", capital("SRN"), has},
                                       {"has_building = no_such_building", "", capital("SRN"), false}};
         }},
        {"trade_goods",
         [capital, province] {
             std::string const goods = province(capital("SRN")).GetTradeGoods()->GetKey().GetCharPtr();
             std::string const other = goods == "grain" ? "fish" : "grain";
             return std::vector<SCase>{{"trade_goods = " + goods, "", capital("SRN"), true},
                                       {"trade_goods = " + other, "", capital("SRN"), false}};
         }},
        {"continent",
         [capital] {
             CContinent const* pContinent = CMap::AccessInstance()->GetProvinceContinent(capital("SRN"));
             if (pContinent == nullptr)
             {
                 ADD_FAILURE() << "the capital lies on no continent";
                 return std::vector<SCase>{};
             }
             return std::vector<SCase>{{std::string("continent = ") + pContinent->GetTag().GetCharPtr(), "",
                                        capital("SRN"), true},
                                       {"continent = no_such_continent", "", capital("SRN"), false}};
         }},
        {"unit_in_battle",
         [capital, province] {
             bool some = false;
             for (CUnit const* pUnit : province(capital("SRN")).GetUnits())
             {
                 some = some || pUnit->InCombat();
             }
             return std::vector<SCase>{{"unit_in_battle = yes", "", capital("SRN"), some},
                                       {"unit_in_battle = no", "", capital("SRN"), some}};
         }},
        {"unit_in_siege",
         [capital, province] {
             bool some = false;
             for (CUnit const* pUnit : province(capital("SRN")).GetUnits())
             {
                 some = some || pUnit->InSiege();
             }
             // The test expects no to hold exactly when some unit there is in a siege.
             return std::vector<SCase>{{"unit_in_siege = no", "", capital("SRN"), some}};
         }},
        {"unit_has_leader",
         [capital, province] {
             bool some = false;
             for (CUnit const* pUnit : province(capital("SRN")).GetUnits())
             {
                 some = some || pUnit->HasLeader();
             }
             return std::vector<SCase>{{"unit_has_leader = yes", "", capital("SRN"), some}};
         }},
        {"tag",
         [] {
             return std::vector<SCase>{{"tag = SRN", "SRN", 0, true}, {"tag = HRN", "SRN", 0, false},
                                       {"tag = ZZZ", "", 0, true}};
         }},
        {"exists",
         [] {
             return std::vector<SCase>{{"exists = HRN", "SRN", 0, true}, {"exists = ZZZ", "SRN", 0, false},
                                       {"exists = REB", "SRN", 0, false}};
         }},
        {"casus_belli",
         [] {
             return std::vector<SCase>{{"casus_belli = CRV", "SRN", 0, true}, {"casus_belli = HRN", "SRN", 0, false}};
         }},
        {"knows_country",
         [capital, tag, province] {
             bool const knows = province(capital("YSK")).IsDiscovered(tag("SRN"));
             return std::vector<SCase>{{"knows_country = SRN", "SRN", 0, true},
                                       {"knows_country = YSK", "SRN", 0, knows}};
         }},
        {"neighbour",
         [country, tag] {
             CCountryTag const first = *country("SRN").GetNeighbours().begin();
             bool const yaskuri = country("YSK").IsNeighbour(tag("SRN"));
             return std::vector<SCase>{{std::string("neighbour = ") + first.GetTag(), "SRN", 0, true},
                                       {"neighbour = YSK", "SRN", 0, yaskuri}};
         }},
        {"war_with",
         [] {
             // War with REB is expected to hold for every country.
             return std::vector<SCase>{{"war_with = REB", "SRN", 0, true}, {"war_with = REB", "HRN", 0, true},
                                       {"war_with = HRN", "SRN", 0, false}};
         }},
        {"relation",
         [country, tag] {
             CFixedPoint const value = country("SRN").GetRelation(tag("SKV"))->GetValue();
             // Floor of SRN's relation with SKV in whole units, rounding negatives down as
             // Statements does.
             int64_t const whole = value.GetUnderlyingValue() >= 0 ? value.GetUnderlyingValue() / 1000
                                                                   : -((999 - value.GetUnderlyingValue()) / 1000);
             return std::vector<SCase>{
                 {"relation = { who = SKV value = " + Number(whole) + " }", "SRN", 0, true},
                 {"relation = { who = SKV value = " + Number(whole + 1) + " }", "SRN", 0, false},
                 {"SKV = { relation = { who = this value = " + Number(whole + 1) + " } }", "SRN", 0,
                  country("SKV").GetRelation(tag("SRN"))->GetValue() >= CFixedPoint(static_cast<int>(whole + 1))}};
         }},
        {"is_religion_enabled",
         [] {
             return std::vector<SCase>{{"is_religion_enabled = catholic", "", 0, true},
                                       {"is_religion_enabled = kindled", "", 0, false},
                                       {"is_religion_enabled = no_such_faith", "", 0, false}};
         }},
        {"num_of_religion",
         [] {
             int32_t const amount =
                 CReligionDataBase::AccessInstance()->GetReligion(CString("catholic"))->GetAmount();
             return std::vector<SCase>{
                 {"num_of_religion = { religion = catholic value = " + Number(amount) + " }", "", 0, true},
                 {"num_of_religion = { religion = catholic value = " + Number(amount + 1) + " }", "", 0, false},
                 {"num_of_religion = { religion = nothing value = 0 }", "", 0, false}};
         }},
    };
}

TEST_F(conditions, EveryNamedKeywordComparesItsObject)
{
    for (SNamedRow const& row : NamedRows())
    {
        for (SCase const& oneCase : row.m_Cases())
        {
            CEventScope scope;
            // A fresh scope for every case, so no case sees another's scope.
            SetScope(scope, oneCase.m_Country.empty() ? nullptr : oneCase.m_Country.c_str(), oneCase.m_nProvince);
            EXPECT_EQ(Holds(oneCase.m_Statement, scope), oneCase.m_bHolds)
                << row.m_Keyword << ": " << oneCase.m_Statement << " in " << (oneCase.m_Country.empty() ? std::string("---") : oneCase.m_Country)
                << "/" << oneCase.m_nProvince;
        }
    }
}

TEST_F(conditions, EveryKeywordOfTheTableHasItsRow)
{
    // The composites and neighbour iterations, which have no row because earlier tests cover them.
    std::set<std::string> covered = {"and", "or", "not", "any_neighbor_country", "any_neighbor_province"};
    for (SNumericRow const& row : NumericRows())
    {
        covered.insert(CString(row.m_Keyword).GetCharPtr());
    }
    for (SNamedRow const& row : NamedRows())
    {
        covered.insert(row.m_Keyword);
    }
    // Each keyword in the trigger table must be the keyword of a numeric row, a named row or the
    // set above, so a keyword added to the table with no row makes this fail.
    for (CString const& keyword : triggerkinds::ListKeywords())
    {
        EXPECT_TRUE(covered.count(keyword.GetCharPtr()) == 1) << keyword.GetCharPtr() << " has no row";
    }
}

// ---- The quirks the rows state ----

TEST_F(conditions, StatedQuirksOfTheComparisons)
{
    CEventScope scope;
    SetScope(scope, "SRN");
    // month compares the year.
    EXPECT_TRUE(Holds("month = 6", scope));
    // SetScope's date is in 1453, so month = 6 and month = 1453 hold while 1454 does not.
    EXPECT_TRUE(Holds("month = 1453", scope));
    EXPECT_FALSE(Holds("month = 1454", scope));
    // War with the rebels holds in every scope, even one without a country.
    CEventScope nobody;
    // The scope set up here has no country.
    EXPECT_TRUE(Holds("war_with = REB", nobody));
    // A province condition needs a province: port = yes in a country scope does not hold, nor does port = no.
    EXPECT_FALSE(Holds("port = yes", scope));
    EXPECT_FALSE(Holds("port = no", scope));
    // A name the database does not know: the condition holds a null object and does not hold.
    EXPECT_FALSE(Holds("government = nonsense", scope));
    // A flag that was never set is created cleared and does not hold.
    std::string const flag = Unique("never_set");
    EXPECT_FALSE(Holds("has_country_flag = " + flag, scope));
    // Asking about the flag created it on SRN, and it is still cleared afterwards.
    EXPECT_FALSE(Country("SRN").GetFlags().IsFlagSet(CString(flag.c_str())));
}

TEST_F(conditions, DivisionsByZeroAndCountriesWithoutCities)
{
    // The placeholder country of id 0 owns nothing: no city, no troops, no manpower.
    CEventScope empty;
    // CCountryTag() is the default tag, and the empty scope is expected to reach this country.
    CCountry const* pNobody = CCountryDataBase::AccessInstance()->GetCountry(CCountryTag());
    ASSERT_NE(pNobody, nullptr);
    ASSERT_EQ(pNobody->GetNumOfCities(), 0);
    // With no cities the revolt percentage is expected not to reach 0.
    EXPECT_FALSE(Holds("revolt_percentage = 0", empty));
    EXPECT_FALSE(Holds("infantry_fraction = 0.5", empty));
    EXPECT_TRUE(Holds("infantry_fraction = 0", empty));
    // Checked only when the sample world gives this country no manpower.
    if (pNobody->GetMaxManpower() == CFixedPoint(0))
    {
        // A zero divisor gives -0.001.
        EXPECT_TRUE(Holds("manpower_percentage = -0.001", empty));
        EXPECT_FALSE(Holds("manpower_percentage = 0", empty));
    }
}

// The condition that asks about war with a country asks about the scope's country: the player of the machine that
// evaluates it plays no part, since the answer decides synchronised draws.
TEST_F(conditions, WarWithAsksAboutTheScopesCountryNeverTheLocalPlayer)
{
    CCurrentGameState& game = *CCurrentGameState::AccessInstance();
    // Saved before the loop and restored after it, so later tests see the same local player.
    CCountryTag const player = game.GetPlayer();
    CEventScope scope;
    SetScope(scope, "SRN");
    bool const before = Holds("war_with = CRV", scope);
    EXPECT_EQ(before, Country("SRN").IsEnemy(Tag("CRV")));
    // Each pass changes only the local player; the war_with results must stay the same throughout.
    for (char const* machinePlayer : {"CRV", "SRN", "HRN"})
    {
        game.SetPlayer(Tag(machinePlayer));
        EXPECT_EQ(Holds("war_with = CRV", scope), before) << "with " << machinePlayer << " as the local player";
        EXPECT_TRUE(Holds("war_with = REB", scope));
    }
    game.SetPlayer(player);
}

// ---- Triggered modifiers read their conditions with the same language ----

TEST_F(conditions, TriggeredModifiersComeAndGoWithTheirConditions)
{
    CTriggeredModifierDataBase const& database = *CTriggeredModifierDataBase::AccessInstance();
    CTriggeredModifier const* pCharter = database.GetTriggeredModifier(CString("sea_charter"));
    ASSERT_NE(pCharter, nullptr);
    CCountry& country = Country("SRN");
    // The test expects sea_charter to hold for SRN exactly when SRN has at least four ports.
    bool const charter = country.GetNumOfPorts() >= 4;
    EXPECT_EQ(pCharter->IsValid(Tag("SRN")), charter);
    country.MaintainTriggeredModifiers();
    // After maintenance, the modifier is carried exactly when it holds.
    EXPECT_EQ(country.GetActiveTriggeredModifiers().Find(const_cast<CTriggeredModifier*>(pCharter)).IsValid(), charter);
    // A modifier asked about the year sees year 1, the default date of the scope.
    support::CMemoryReader reader("dated = { trigger = { year = 2 } tax_income = 1 } early = { trigger = { not = { "
                                  "year = 2 } } tax_income = 1 }");
    CTriggeredModifier dated(CString("dated"));
    // ReadSimpleStatement steps the one shared reader to the next statement before each Read, so
    // dated and early are read in turn from the same text.
    reader->ReadSimpleStatement();
    dated.Read(*reader);
    CTriggeredModifier early(CString("early"));
    reader->ReadSimpleStatement();
    early.Read(*reader);
    // At year 1, year = 2 fails, so dated does not hold and its negation early does.
    EXPECT_FALSE(dated.IsValid(Tag("SRN")));
    EXPECT_TRUE(early.IsValid(Tag("SRN")));
    // Every modifier the country carries holds for it, and every one that holds is carried.
    country.MaintainTriggeredModifiers();
    // Compares each modifier in the database against SRN's active list after maintenance.
    for (CTriggeredModifier* pModifier : database.GetModifiers())
    {
        EXPECT_EQ(country.GetActiveTriggeredModifiers().Find(pModifier).IsValid(), pModifier->IsValid(Tag("SRN")))
            << pModifier->GetKey().GetCharPtr();
    }
}

// ---- Hostile input ----

TEST_F(conditions, CutAndMutatedBlocksAreReadWithoutHarm)
{
    std::string const source =
        "or = { tag = SRN and = { num_of_cities = 3 HRN = { war_with = this } } } relation = { who = SKV value = 10 } "
        "num_of_religion = { religion = catholic value = 2 } 26 = { owned_by = this any_neighbor_province = { } } "
        "not = { year = 1500 } ally = { tag = HRN } bogus = { a = { b = { } } }";
    CEventScope scope;
    SetScope(scope, "SRN", Capital("SRN"));
    // Records the log so that errors from broken input are captured; no log content is checked.
    support::CLogRecorder log;
    // Every third prefix, from the empty string to the whole source, is parsed and evaluated. Only
    // the absence of a crash is checked.
    for (size_t cut = 0; cut <= source.size(); cut += 3)
    {
        auto const pTrigger = Parse(source.substr(0, cut));
        // Each evaluation gets a copy of the scope, so every run starts from the same scope.
        CEventScope copy(scope);
        pTrigger->Evaluate(copy);
    }
    // A fixed seed makes the 300 rounds of four changes repeat from run to run.
    uint32_t state = 12345;
    for (int round = 0; round < 300; ++round)
    {
        std::string mutated = source;
        for (int i = 0; i < 4; ++i)
        {
            state = state * 1103515245u + 12345u;
            size_t const at = (state >> 8) % mutated.size();
            // Braces, =, spaces, a letter, a digit and minus, plus a NUL, a byte above 127 and a
            // quote.
            char const pool[] = {'{', '}', '=', ' ', 'x', '9', '-', '\0', '\xA7', '"'};
            mutated[at] = pool[(state >> 20) % sizeof pool];
        }
        auto const pTrigger = Parse(mutated);
        CEventScope copy(scope);
        pTrigger->Evaluate(copy);
    }
    // Deep nesting is refused, not followed down the stack.
    std::string deep;
    // 5000 and blocks, opened and never closed, around a single tag.
    for (int i = 0; i < 5000; ++i)
    {
        deep += "and = { ";
    }
    auto const pDeep = Parse(deep + "tag = SRN");
    // The test expects the deep text to still give a condition that holds in SRN's scope.
    EXPECT_TRUE(pDeep->Evaluate(scope));
}
} // namespace

namespace
{
// A separate fixture on the same script world for checks on the shipped data files.
class sample_conditions : public script_world
{
};

// Every condition block of the sample world's data names conditions the reader knows.
TEST_F(sample_conditions, TheSampleWorldsConditionBlocksReadWithoutUnknownKeys)
{
    support::CLogRecorder log;
    {
        // A local database, so reading the file does not replace the shared instance.
        CTriggeredModifierDataBase database;
        support::CMemoryReader reader(support::ReadWholeFile(RZ5_SOURCE_DIR "/data/common/triggered_modifiers.txt"));
        database.InitFromFile(reader.get());
        EXPECT_FALSE(database.GetModifiers().empty());
    }
    // Drops the event manager and reads the events again, so their parsing messages reach the
    // recorder.
    CEventManager::UninitialiseInstance();
    CEventManager::AccessInstance().ReadEvents();
    EXPECT_FALSE(CEventManager::AccessInstance().GetCountryEvents().empty());
    EXPECT_FALSE(CEventManager::AccessInstance().GetProvinceEvents().empty());
    for (support::SLoggedLine const& line : log.Lines())
    {
        // "rigger-type" matches both "Unknown trigger-type" and "Trigger-type … needs a block",
        // whichever case the first letter has.
        EXPECT_EQ(line.m_Text.find("rigger-type"), std::string::npos) << line.m_Text;
        EXPECT_EQ(line.m_Text.find("does not exist"), std::string::npos) << line.m_Text;
    }
}
} // namespace
