// The conditions on the scope's country: counts, quantities, states, rule objects, culture and religion, and the counts made from names.
#include <ostream>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/military/subunit.h"
#include "game/province/province.h"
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
#include "game/script/scriptcountry.h"
#include "game/script/scriptreader.h"
#include "game/script/trigger.h"
#include "game/script/triggerkinds.h"
#include "game/world/advisor.h"
#include "game/world/empire.h"
#include "game/world/flags.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"

namespace
{
using scriptcountry::CountryOf;

// A whole number compared with a count of the country.
class CCountryCountTrigger : public CIntTrigger
{
public:
    using FGet = int32_t (*)(CCountry const&);
    // Takes the getter and whether the comparison is strict. In the table only num_of_monopolys
    // and num_of_cots pass true; every other count is compared with at least.
    CCountryCountTrigger(FGet pGet, bool strict) : m_pGet(pGet), m_bStrict(strict) {}
    // A scope whose country does not resolve fails, whatever the value. Otherwise the getter is
    // read once and compared with the number held by the base class. For example, a count of 3
    // against a value of 3 holds for num_of_cities but fails for num_of_cots, which needs 4.
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        if (pCountry == nullptr)
        {
            return false;
        }
        int32_t const count = m_pGet(*pCountry);
        return m_bStrict ? count > m_nValue : count >= m_nValue;
    }

private:
    // Each table entry supplies a lambda that captures nothing, which converts to this plain
    // function pointer.
    FGet m_pGet;
    // When true, the count must be greater than the value; when false, equality is enough.
    bool m_bStrict;
};

// A whole number made thousandths, compared with a fixed-point quantity of the country.
class CCountryTotalTrigger : public CIntTrigger
{
public:
    using FGet = CFixedPoint (*)(CCountry const&);
    explicit CCountryTotalTrigger(FGet pGet) : m_pGet(pGet) {}
    // Reads the quantity through the getter and compares it with the base class's fixed form of
    // the whole number, so equality holds. A missing country fails.
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        return pCountry != nullptr && m_pGet(*pCountry) >= GetFixedValue();
    }

private:
    FGet m_pGet;
};

// A fixed-point value compared with a quantity of the country.
class CCountryValueTrigger : public CValueTrigger
{
public:
    using FGet = CFixedPoint (*)(CCountry const&);
    explicit CCountryValueTrigger(FGet pGet) : m_pGet(pGet) {}
    // The same test as the total trigger, but the comparand is the fixed-point value as read, with
    // no conversion from a whole number.
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        return pCountry != nullptr && m_pGet(*pCountry) >= m_Value;
    }

private:
    FGet m_pGet;
};

// Holds while the country has at least one city and its revolts per city reach the value.
class CNumOfRevoltsFractionTrigger : public CValueTrigger
{
public:
    // The check that the city count is above zero comes first, so the division never runs on zero
    // cities. For example, 2 revolts in 8 cities give 0.25, which holds for a value of 0.25 and
    // fails for 0.3.
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        if (pCountry == nullptr || pCountry->GetNumOfCities() <= 0)
        {
            return false;
        }
        // Both counts are cast to int so that the fixed-point integer constructor builds each side
        // before the division.
        CFixedPoint const fraction = CFixedPoint(static_cast<int>(pCountry->GetNumOfRevolts())) /
                                     CFixedPoint(static_cast<int>(pCountry->GetNumOfCities()));
        return fraction >= m_Value;
    }
};

// A yes/no state of the country.
class CCountryStateTrigger : public CBoolTrigger
{
public:
    using FGet = bool (*)(CCountry const&, CCountryTag const&);
    explicit CCountryStateTrigger(FGet pGet) : m_pGet(pGet) {}
    // The getter also receives the scope's tag, so states such as defender_of_faith and is_emperor
    // can compare IDs with it. Because the result is compared with the yes/no value, a "no" asks
    // for the state to be false. A missing country fails for both yes and no.
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        return pCountry != nullptr && m_pGet(*pCountry, scope.GetCountry()) == m_bValue;
    }

private:
    FGet m_pGet;
};

class CIsPapalControllerTrigger : public CTrigger
{
public:
    // Only IDs are compared: the papacy's curia controller against the scope's country. No country
    // object is needed, but the trigger fails when there is no current game state.
    bool Evaluate(CEventScope& scope) const override
    {
        CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
        return pGame != nullptr && pGame->AccessPapacy().GetCuriaController().GetID() == scope.GetCountry().GetID();
    }
};

// A rule object named by the value, looked up once when read; no `this`.
template<class TObject>
class CCountryObjectTrigger : public CTrigger
{
public:
    using FFind = TObject const* (*)(char const*);
    using FHas = bool (*)(CCountry const&, TObject const*);
    // Both pointers come from the lambdas of an object entry in the table. The finder runs once,
    // when the value is read, and the test runs at every evaluation.
    CCountryObjectTrigger(FFind pFind, FHas pHas) : m_pFind(pFind), m_pHas(pHas) {}
    // An unknown name leaves the object null, and the test then receives null. The idea entry
    // checks for null itself; the other entries compare it or pass it on as it is.
    void Assign(CToken const& value) override { m_pObject = m_pFind(value.GetText()); }
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        return pCountry != nullptr && m_pHas(*pCountry, m_pObject);
    }

private:
    FFind m_pFind;
    FHas m_pHas;
    // Stays null until Assign has run.
    TObject const* m_pObject = nullptr;
};

class CHasCountryFlagTrigger : public CTrigger
{
public:
    // Only the flag's text is kept. It is looked up at each evaluation, so a flag set after the
    // script was read is seen.
    void Assign(CToken const& value) override { m_Flag = value.GetString(); }
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry* const pCountry = CountryOf(scope.GetCountry());
        return pCountry != nullptr && pCountry->GetFlags().IsFlagSet(m_Flag);
    }

private:
    CString m_Flag;
};

// Culture and religion conditions: a name, or `this` for the parent's.
class CCultureTrigger : public CTrigger
{
public:
    // With `this`, only the base class's flag is set and the culture pointer stays null. Any other
    // token is resolved to a culture once, here.
    void Assign(CToken const& value) override
    {
        if (value.GetType() == KEYWORD_THIS)
        {
            SetThis(true);
            return;
        }
        m_pCulture = scriptcountry::FindCulture(value.GetText());
    }

protected:
    // Picks the culture to compare with: the parent scope's culture when `this` was given,
    // otherwise the one found when the value was read.
    CCulture const* GetComparand(CEventScope const& scope) const
    {
        return IsThis() ? scriptcountry::ParentCulture(scope) : m_pCulture;
    }

private:
    CCulture const* m_pCulture = nullptr;
};

class CIsPrimaryCultureTrigger : public CCultureTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        // The culture pointers are compared by identity, not by name.
        return pCountry != nullptr && pCountry->GetPrimaryCulture() == GetComparand(scope);
    }
};

class CIsAcceptedCultureTrigger : public CCultureTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        // Unlike the primary test, acceptance is decided by the country, which receives the
        // comparand and may accept several cultures.
        return pCountry != nullptr && pCountry->IsAcceptedCulture(GetComparand(scope));
    }
};

// Null-tolerant step from a culture to its group: a null culture gives a null group instead of a
// dereference.
CCultureGroup const* GroupOf(CCulture const* pCulture)
{
    return pCulture != nullptr ? pCulture->GetGroup() : nullptr;
}

class CCultureGroupTrigger : public CTrigger
{
public:
    // The group is looked up by name in the culture database singleton. If no database instance
    // exists, the group stays null.
    void Assign(CToken const& value) override
    {
        if (value.GetType() == KEYWORD_THIS)
        {
            SetThis(true);
            return;
        }
        CCultureDataBase const* const pDataBase = CCultureDataBase::GetInstance();
        m_pGroup = pDataBase != nullptr ? pDataBase->GetCultureGroup(value.GetString()) : nullptr;
    }
    // Without `this`, the primary culture's group of the scope's country is compared with the
    // group read. With `this`, the comparand is the group of the parent's culture, and what it is
    // matched against depends on whether the scope has a country.
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        if (!IsThis())
        {
            return pCountry != nullptr && GroupOf(pCountry->GetPrimaryCulture()) == m_pGroup;
        }
        // Computed before the branch because both `this` paths compare against it.
        CCultureGroup const* const pParent = GroupOf(scriptcountry::ParentCulture(scope));
        // A scope with no country falls back to the culture of its province. That branch fails
        // when the province does not resolve.
        if (!scope.HasCountry())
        {
            CProvince const* const pProvince = ProvinceOfCurrentGame(scope.GetProvince());
            return pProvince != nullptr && GroupOf(pProvince->GetCulture()) == pParent;
        }
        return pCountry != nullptr && GroupOf(pCountry->GetPrimaryCulture()) == pParent;
    }

private:
    CCultureGroup const* m_pGroup = nullptr;
};

// The religion of the scope: its province's when it has one, else its country's.
CReligion const* ScopeReligion(CEventScope const& scope)
{
    // A province id of 0 counts as no province, and then the country's religion is used. When a
    // province is set, its religion wins even if the scope also has a country.
    if (scope.GetProvince() != 0)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(scope.GetProvince());
        return pProvince != nullptr ? pProvince->GetReligion() : nullptr;
    }
    CCountry const* const pCountry = CountryOf(scope.GetCountry());
    return pCountry != nullptr ? pCountry->GetReligion() : nullptr;
}

// The same null-tolerant step as for cultures, this time from a religion to its religion group.
CReligionGroup const* GroupOf(CReligion const* pReligion)
{
    return pReligion != nullptr ? pReligion->GetGroup() : nullptr;
}

class CReligionTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override
    {
        if (value.GetType() == KEYWORD_THIS)
        {
            SetThis(true);
            return;
        }
        m_pReligion = scriptcountry::FindReligion(value.GetText());
    }
    bool Evaluate(CEventScope& scope) const override
    {
        // With `this`, the parent scope's religion is compared; otherwise the religion found when
        // the value was read.
        CReligion const* const pReligion = IsThis() ? scriptcountry::ParentReligion(scope) : m_pReligion;
        // An unknown name holds a null religion, which matches a scope without one.
        return ScopeReligion(scope) == pReligion;
    }

private:
    CReligion const* m_pReligion = nullptr;
};

class CReligionGroupTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override
    {
        if (value.GetType() == KEYWORD_THIS)
        {
            SetThis(true);
            return;
        }
        CReligionDataBase const* const pDataBase = CReligionDataBase::GetInstance();
        // The group name is resolved once, through the religion database singleton. If there is no
        // instance, the group stays null.
        m_pGroup = pDataBase != nullptr ? pDataBase->GetGroup(value.GetString()) : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override
    {
        // Both sides go through GroupOf, so each is a group pointer and the comparison is by
        // identity. For example, with `this` a province scope is matched against the group of the
        // parent's religion.
        CReligionGroup const* const pGroup = IsThis() ? GroupOf(scriptcountry::ParentReligion(scope)) : m_pGroup;
        return GroupOf(ScopeReligion(scope)) == pGroup;
    }

private:
    CReligionGroup const* m_pGroup = nullptr;
};

// The counts the reader makes from the names of rule objects.
class CPoliciesTrigger : public CIntTrigger
{
public:
    // Built by CreateFromName when a name is a policy. The whole number is the position the
    // country's policy must reach or pass.
    explicit CPoliciesTrigger(CPolicyDefinition const* pPolicy) : m_pPolicy(pPolicy) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        // The country's policy is found by the definition's index. A missing country or policy
        // makes the condition fail.
        CPolicy const* const pPolicy = pCountry != nullptr ? pCountry->GetPolicy(m_pPolicy->GetIndex()) : nullptr;
        return pPolicy != nullptr && pPolicy->GetPosition() >= m_nValue;
    }

private:
    CPolicyDefinition const* m_pPolicy;
};

class CTechnologyTrigger : public CIntTrigger
{
public:
    // Built from a technology table name. The country's level in that table must reach the value.
    explicit CTechnologyTrigger(CTechnologyTable const* pTable) : m_pTable(pTable) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        // A country without technology status fails rather than counting as level 0.
        CTechnologyStatus const* const pStatus = pCountry != nullptr ? pCountry->GetTechnologyStatus() : nullptr;
        return pStatus != nullptr && pStatus->GetLevel(*m_pTable) >= m_nValue;
    }

private:
    CTechnologyTable const* m_pTable;
};

class CBuildingCountTrigger : public CIntTrigger
{
public:
    // The count of buildings of this kind across the country must reach the value.
    explicit CBuildingCountTrigger(CBuilding const* pBuilding) : m_pBuilding(pBuilding) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        return pCountry != nullptr && pCountry->GetNumOfBuildings(m_pBuilding) >= m_nValue;
    }

private:
    CBuilding const* m_pBuilding;
};

class CTradeGoodsCountTrigger : public CIntTrigger
{
public:
    explicit CTradeGoodsCountTrigger(CTradeGoods const* pGoods) : m_pGoods(pGoods) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        // The trade goods are looked up by their index. The number of the country's provinces
        // producing them must reach the value.
        return pCountry != nullptr && pCountry->GetNumOfTradeGoodsProvinces(m_pGoods->GetIndex()) >= m_nValue;
    }

private:
    CTradeGoods const* m_pGoods;
};

class CToleranceTrigger : public CValueTrigger
{
public:
    // The country's tolerance of the religion is compared with the fixed-point value, at least.
    explicit CToleranceTrigger(CReligion const* pReligion) : m_pReligion(pReligion) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        return pCountry != nullptr && pCountry->GetTolerance(m_pReligion) >= m_Value;
    }

private:
    CReligion const* m_pReligion;
};

class CAdvisorSkillTrigger : public CIntTrigger
{
public:
    // Built from an advisor type name. The whole number is the skill that a single advisor of that
    // type must have.
    explicit CAdvisorSkillTrigger(CAdvisorType const* pType) : m_pType(pType) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        if (pCountry == nullptr)
        {
            return false;
        }
        // Scans the court and stops at the first advisor of the type with enough skill. Skills are
        // never summed: advisors of skill 2 and 3 fail a value of 4.
        for (CAdvisor const* const pAdvisor : pCountry->GetCourt())
        {
            if (pAdvisor != nullptr && pAdvisor->GetType() == m_pType && pAdvisor->GetSkill() >= m_nValue)
            {
                return true;
            }
        }
        return false;
    }

private:
    CAdvisorType const* m_pType;
};

// The member pointer chooses which of the monarch's skills to read. With no monarch the skill
// counts as 0, so a value of 0 holds and 1 fails.
int32_t MonarchSkill(CCountry const& country, int32_t (CMonarch::*pSkill)() const)
{
    CMonarch const* const pMonarch = country.GetCurrentMonarch();
    return pMonarch != nullptr ? (pMonarch->*pSkill)() : 0;
}

// The divisor is raised to at least one, so a country with no men or ships divides by one instead
// of zero. For example, 3 of 12 gives 0.25.
CFixedPoint Fraction(CFixedPoint part, CFixedPoint whole)
{
    CFixedPoint const one(1);
    return part / (whole < one ? one : whole);
}

// Finds a rule object through a database singleton's lookup member. TObject is deduced from that
// member's return type. A missing database gives null.
template<class TDataBase, class TObject>
TObject const* FindIn(char const* name, TObject* (TDataBase::*pFind)(CString const&) const)
{
    TDataBase const* const pDataBase = TDataBase::GetInstance();
    return pDataBase != nullptr ? (pDataBase->*pFind)(CString(name)) : nullptr;
}

// One row of the country table: the keyword as written and a factory for its trigger.
struct SCountryKind
{
    char const* m_Keyword;
    // A fresh trigger comes from each call, so every condition in a script keeps its own value and
    // `this` flag.
    std::unique_ptr<CTrigger> (*m_pMake)();
};

// These macros wrap a table expression in lambdas that capture nothing, which gives the
// expressions the names `c`, `tag`, `name` and `pObject`.
#define RZ5_COUNT(keyword, strict, expression)                                                                  \
    {keyword, []() -> std::unique_ptr<CTrigger> {                                                               \
         return std::make_unique<CCountryCountTrigger>([](CCountry const& c) -> int32_t { return expression; }, \
                                                       strict);                                                 \
     }}
#define RZ5_TOTAL(keyword, expression)                                                                             \
    {keyword, []() -> std::unique_ptr<CTrigger> {                                                                  \
         return std::make_unique<CCountryTotalTrigger>([](CCountry const& c) -> CFixedPoint { return expression; }); \
     }}
#define RZ5_VALUE(keyword, expression)                                                                             \
    {keyword, []() -> std::unique_ptr<CTrigger> {                                                                  \
         return std::make_unique<CCountryValueTrigger>([](CCountry const& c) -> CFixedPoint { return expression; }); \
     }}
// Most state expressions use only one of the two parameters, hence the attributes.
#define RZ5_STATE(keyword, expression)                                                                            \
    {keyword, []() -> std::unique_ptr<CTrigger> {                                                                 \
         return std::make_unique<CCountryStateTrigger>(                                                           \
             []([[maybe_unused]] CCountry const& c, [[maybe_unused]] CCountryTag const& tag) -> bool {          \
                 return expression;                                                                               \
             });                                                                                                  \
     }}
#define RZ5_OBJECT(keyword, TObject, find, has)                                                                   \
    {keyword, []() -> std::unique_ptr<CTrigger> {                                                                 \
         return std::make_unique<CCountryObjectTrigger<TObject>>(                                                 \
             [](char const* name) -> TObject const* { return find; },                                            \
             [](CCountry const& c, TObject const* pObject) -> bool { return has; });                             \
     }}
// Builds classes that need no getter, with their default constructors.
#define RZ5_CLASS(keyword, TClass) \
    {keyword, []() -> std::unique_ptr<CTrigger> { return std::make_unique<TClass>(); }}

// Searched in order by CreateCountryCondition, and listed in this order by ListCountryKeywords.
SCountryKind const COUNTRY_KINDS[] = {
    RZ5_COUNT("num_of_cities", false, c.GetNumOfCities()),
    RZ5_COUNT("num_of_ports", false, c.GetNumOfPorts()),
    RZ5_COUNT("num_of_revolts", false, c.GetNumOfRevolts()),
    RZ5_COUNT("num_of_monopolys", true, c.GetNumOfMonopolies()),
    RZ5_COUNT("num_of_cots", true, c.GetNumOfCots()),
    RZ5_COUNT("number_of_loans", false, c.GetCurrentNumberOfBankLoans()),
    RZ5_COUNT("num_of_trade_agreements", false, c.GetNumOfTradeAgreements()),
    RZ5_COUNT("num_of_trade_embargos", false, c.GetNumOfTradeEmbargoes()),
    RZ5_COUNT("num_of_allies", false, c.GetNumOfAllies()),
    RZ5_COUNT("num_of_royal_marriages", false, c.GetNumOfRoyalMarriages()),
    RZ5_COUNT("num_of_vassals", false, c.GetNumOfVassals()),
    RZ5_COUNT("num_of_unions", false, c.GetNumOfUnions()),
    RZ5_COUNT("general", false, c.GetNumOfLeaders(LEADER_GENERAL)),
    RZ5_COUNT("admiral", false, c.GetNumOfLeaders(LEADER_ADMIRAL)),
    RZ5_COUNT("conquistador", false, c.GetNumOfLeaders(LEADER_CONQUISTADOR)),
    RZ5_COUNT("explorer", false, c.GetNumOfLeaders(LEADER_EXPLORER)),
    RZ5_COUNT("ADM", false, MonarchSkill(c, &CMonarch::GetAdministrativeSkill)),
    RZ5_COUNT("DIP", false, MonarchSkill(c, &CMonarch::GetDiplomaticSkill)),
    RZ5_COUNT("MIL", false, MonarchSkill(c, &CMonarch::GetMilitarySkill)),
    RZ5_COUNT("total_ideas", false, c.GetCurrentAmountOfIdeas()),
    RZ5_COUNT("free_ideas", false, scriptcountry::GetFreeIdeasSlots(c)),
    RZ5_TOTAL("infantry", c.GetTotal(SUBUNIT_INFANTRY)),
    RZ5_TOTAL("cavalry", c.GetTotal(SUBUNIT_CAVALRY)),
    RZ5_TOTAL("artillery", c.GetTotal(SUBUNIT_ARTILLERY)),
    RZ5_TOTAL("big_ship", c.GetTotal(SUBUNIT_BIG_SHIP)),
    RZ5_TOTAL("light_ship", c.GetTotal(SUBUNIT_LIGHT_SHIP)),
    RZ5_TOTAL("galley", c.GetTotal(SUBUNIT_GALLEY)),
    RZ5_TOTAL("transport", c.GetTotal(SUBUNIT_TRANSPORT)),
    RZ5_TOTAL("colonists", c.GetAmountOfEnvoys(ENVOY_COLONISTS)),
    RZ5_TOTAL("merchants", c.GetAmountOfEnvoys(ENVOY_MERCHANTS)),
    RZ5_TOTAL("missionaries", c.GetAmountOfEnvoys(ENVOY_MISSIONARIES)),
    RZ5_TOTAL("spies", c.GetAmountOfEnvoys(ENVOY_SPIES)),
    RZ5_TOTAL("diplomats", c.GetAmountOfEnvoys(ENVOY_DIPLOMATS)),
    RZ5_VALUE("treasury", c.GetTreasury()),
    RZ5_VALUE("monthly_income", c.GetEstimatedMonthlyIncome()),
    RZ5_VALUE("prestige", c.GetPrestige()),
    RZ5_VALUE("inflation", c.GetInflation()),
    RZ5_VALUE("stability", c.GetStability()),
    RZ5_VALUE("war_exhaustion", c.GetWarExhaustion()),
    RZ5_VALUE("blockade", c.GetBlockadedPercent()),
    RZ5_VALUE("manpower", c.GetManpower()),
    RZ5_VALUE("max_manpower", c.GetMaxManpower()),
    RZ5_VALUE("manpower_percentage", c.GetManpower() / c.GetMaxManpower()),
    RZ5_VALUE("land_maintenance", c.GetLandMaintenanceSlider()),
    RZ5_VALUE("naval_maintenance", c.GetNavalMaintenanceSlider()),
    RZ5_VALUE("army_tradition", c.GetArmyTradition()),
    RZ5_VALUE("navy_tradition", c.GetNavyTradition()),
    RZ5_VALUE("badboy", c.GetBadboy() / c.GetBadboyLimit()),
    RZ5_VALUE("production_efficiency", c.GetProductionEfficiency()),
    RZ5_VALUE("trade_efficiency", c.GetTradeEfficiency()),
    RZ5_CLASS("revolt_percentage", CNumOfRevoltsFractionTrigger),
    RZ5_VALUE("infantry_fraction", Fraction(c.GetTotal(SUBUNIT_INFANTRY), c.GetTotalMen())),
    RZ5_VALUE("cavalry_fraction", Fraction(c.GetTotal(SUBUNIT_CAVALRY), c.GetTotalMen())),
    RZ5_VALUE("artillery_fraction", Fraction(c.GetTotal(SUBUNIT_ARTILLERY), c.GetTotalMen())),
    RZ5_VALUE("big_ship_fraction", Fraction(c.GetTotal(SUBUNIT_BIG_SHIP), c.GetTotalShips())),
    RZ5_VALUE("light_ship_fraction", Fraction(c.GetTotal(SUBUNIT_LIGHT_SHIP), c.GetTotalShips())),
    RZ5_VALUE("galley_fraction", Fraction(c.GetTotal(SUBUNIT_GALLEY), c.GetTotalShips())),
    RZ5_VALUE("transport_fraction", Fraction(c.GetTotal(SUBUNIT_TRANSPORT), c.GetTotalShips())),
    RZ5_STATE("luck", c.IsLucky()),
    RZ5_STATE("wartax", c.HasWartaxes()),
    RZ5_STATE("war", c.IsAtWar()),
    RZ5_STATE("is_bankrupt", c.IsDuringBankruptcy()),
    RZ5_STATE("regency", c.GetCurrentMonarch() != nullptr && c.GetCurrentMonarch()->IsRegent()),
    RZ5_STATE("is_monarch_leader", c.GetCurrentMonarch() != nullptr && c.GetCurrentMonarch()->GetLeader() != nullptr),
    RZ5_STATE("defender_of_faith", c.GetReligion() != nullptr && c.GetReligion()->GetDefender().GetID() == tag.GetID()),
    RZ5_STATE("is_emperor", scriptcountry::Emperor().GetID() == tag.GetID()),
    RZ5_STATE("elector", scriptcountry::IsElector(tag)),
    RZ5_CLASS("is_papal_controller", CIsPapalControllerTrigger),
    RZ5_OBJECT("government", CGovernment, FindIn(name, &CGovernmentDataBase::GetGovernment),
               c.GetGovernment() == pObject),
    RZ5_OBJECT("technology_group", CTechnologyGroup, scriptcountry::FindTechnologyGroup(name),
               c.GetTechnologyGroup() == pObject),
    RZ5_OBJECT("idea", CIdea, FindIn(name, &CIdeaDataBase::GetIdea), pObject != nullptr && c.HasIdea(pObject)),
    RZ5_OBJECT("advisor", CAdvisorType, FindIn(name, &CAdvisorTypeDataBase::GetAdvisorType),
               scriptcountry::HasAdvisorOfType(c, pObject)),
    RZ5_OBJECT("has_country_modifier", CStaticModifier, scriptcountry::FindStaticModifier(name),
               c.HasModifier(pObject)),
    RZ5_CLASS("has_country_flag", CHasCountryFlagTrigger),
    RZ5_CLASS("primary_culture", CIsPrimaryCultureTrigger),
    RZ5_CLASS("accepted_culture", CIsAcceptedCultureTrigger),
    RZ5_CLASS("culture_group", CCultureGroupTrigger),
    RZ5_CLASS("religion", CReligionTrigger),
    RZ5_CLASS("religion_group", CReligionGroupTrigger),
};

#undef RZ5_COUNT
#undef RZ5_TOTAL
#undef RZ5_VALUE
#undef RZ5_STATE
#undef RZ5_OBJECT
#undef RZ5_CLASS
} // namespace

namespace triggerkinds
{
// Every country keyword takes a single value. Null means the keyword names no country condition.
std::unique_ptr<CTrigger> CreateCountryCondition(CString const& keyword, EConsume& consume)
{
    for (SCountryKind const& kind : COUNTRY_KINDS)
    {
        // The table's keyword is lowercased before the comparison. "ADM" therefore matches a
        // keyword of "adm", but not "ADM" unless the incoming text is already lowercase.
        if (keyword == scriptreader::LowerCase(kind.m_Keyword))
        {
            consume = CONSUME_VALUE;
            return kind.m_pMake();
        }
    }
    return nullptr;
}

// Appends the keywords as spelled in the table, after anything the vector already holds.
void ListCountryKeywords(std::vector<CString>& keywords)
{
    for (SCountryKind const& kind : COUNTRY_KINDS)
    {
        keywords.emplace_back(kind.m_Keyword);
    }
}

// The name is tried against each catalogue in a fixed order: policy, technology table, building,
// trade goods, religion, advisor type. The first hit decides the kind, so a name found in two
// catalogues becomes the earlier kind. A catalogue with no database instance is skipped, and null
// is returned when nothing matches.
std::unique_ptr<CTrigger> CreateFromName(char const* name)
{
    CString const text(name);
    if (CPolicyDataBase const* const pPolicies = CPolicyDataBase::GetInstance(); pPolicies != nullptr)
    {
        if (CPolicyDefinition const* const pPolicy = pPolicies->GetPolicy(text); pPolicy != nullptr)
        {
            return std::make_unique<CPoliciesTrigger>(pPolicy);
        }
    }
    if (CTechnologyDataBase const* const pTechnology = scriptcountry::Technology(); pTechnology != nullptr)
    {
        if (CTechnologyTable const* const pTable = pTechnology->GetTable(text); pTable != nullptr)
        {
            return std::make_unique<CTechnologyTrigger>(pTable);
        }
    }
    if (CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance(); pBuildings != nullptr)
    {
        if (CBuilding const* const pBuilding = pBuildings->GetBuilding(text); pBuilding != nullptr)
        {
            return std::make_unique<CBuildingCountTrigger>(pBuilding);
        }
    }
    if (CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::GetInstance(); pGoods != nullptr)
    {
        if (CTradeGoods const* const pTradeGoods = pGoods->GetTradeGoods(text); pTradeGoods != nullptr)
        {
            return std::make_unique<CTradeGoodsCountTrigger>(pTradeGoods);
        }
    }
    // The religion search takes the raw name, while the other lookups use the CString made above.
    if (CReligion const* const pReligion = scriptcountry::FindReligion(name); pReligion != nullptr)
    {
        return std::make_unique<CToleranceTrigger>(pReligion);
    }
    if (CAdvisorTypeDataBase const* const pTypes = CAdvisorTypeDataBase::GetInstance(); pTypes != nullptr)
    {
        if (CAdvisorType const* const pType = pTypes->GetAdvisorType(text); pType != nullptr)
        {
            return std::make_unique<CAdvisorSkillTrigger>(pType);
        }
    }
    return nullptr;
}
} // namespace triggerkinds
