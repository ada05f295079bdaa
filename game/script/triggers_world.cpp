// The conditions on provinces, the units standing in them, other countries seen from the scope's, and the world.
#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/terrain.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/building.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/tradegoods.h"
#include "game/script/scriptcountry.h"
#include "game/script/scriptreader.h"
#include "game/script/trigger.h"
#include "game/script/triggerkinds.h"
#include "game/trade/trademanagement.h"
#include "game/world/empire.h"
#include "game/world/flags.h"
#include "game/world/gamestate.h"

namespace
{
using scriptcountry::CountryOf;

// Resolves the scope's province id in the current game.
CProvince* WorldTriggerScopeProvince(CEventScope const& scope)
{
    return ProvinceOfCurrentGame(scope.GetProvince());
}

// A province named by its id.
class CProvinceIdTrigger : public CIntTrigger
{
public:
    using FTest = bool (*)(CProvince&, CCountryTag const&);
    // The whole number is a province id, not the scope's province. The test also receives the
    // scope's country tag: for example, owns = 5 checks that province 5's owner has the scope
    // country's ID.
    explicit CProvinceIdTrigger(FTest pTest) : m_pTest(pTest) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(m_nValue);
        return pProvince != nullptr && m_pTest(*pProvince, scope.GetCountry());
    }

private:
    FTest m_pTest;
};

class CIsCoreTrigger : public CIntTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override
    {
        // A value of 0 means the scope's own province. With `this`, the core is tested for the
        // parent target country rather than the scope's country.
        CProvince const* const pProvince = ProvinceOfCurrentGame(m_nValue != 0 ? m_nValue : scope.GetProvince());
        if (pProvince == nullptr)
        {
            return false;
        }
        return pProvince->IsCore(IsThis() ? scope.GetParentTargetCountry() : scope.GetCountry());
    }
};

// A yes/no state of the scope's province; no province, no hold.
class CProvinceStateTrigger : public CBoolTrigger
{
public:
    using FGet = bool (*)(CProvince const&, int32_t id);
    explicit CProvinceStateTrigger(FGet pGet) : m_pGet(pGet) {}
    bool Evaluate(CEventScope& scope) const override
    {
        // A province id of 0 counts as no province and fails for both yes and no. The getter also
        // receives the id, which the table's lambdas ignore.
        CProvince const* const pProvince = scope.GetProvince() != 0 ? WorldTriggerScopeProvince(scope) : nullptr;
        return pProvince != nullptr && m_pGet(*pProvince, scope.GetProvince()) == m_bValue;
    }

private:
    FGet m_pGet;
};

// The province must be the location of its centre of trade, not just a member of it.
bool IsCenterOfTradeLocation(CProvince const& province)
{
    CCenterOfTrade const* const pCenter = province.GetCenterOfTrade();
    return pCenter != nullptr && pCenter->GetLocation() == &province;
}

// The centre-of-trade test reads its yes/no value and does not use it.
class CHasCotTrigger : public CBoolTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince const* const pProvince = scope.GetProvince() != 0 ? WorldTriggerScopeProvince(scope) : nullptr;
        return pProvince != nullptr && IsCenterOfTradeLocation(*pProvince);
    }
};

// A whole number compared strictly with a quantity of the scope's province.
class CProvinceAboveTrigger : public CIntTrigger
{
public:
    using FGet = CFixedPoint (*)(CProvince const&);
    explicit CProvinceAboveTrigger(FGet pGet) : m_pGet(pGet) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince const* const pProvince = scope.GetProvince() != 0 ? WorldTriggerScopeProvince(scope) : nullptr;
        // The comparison is strictly greater, so a quantity equal to the value fails.
        return pProvince != nullptr && m_pGet(*pProvince) > GetFixedValue();
    }

private:
    FGet m_pGet;
};

class CNativeCountTrigger : public CIntTrigger
{
public:
    using FGet = int32_t (*)(CProvince const&);
    explicit CNativeCountTrigger(FGet pGet) : m_pGet(pGet) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince const* const pProvince = scope.GetProvince() != 0 ? WorldTriggerScopeProvince(scope) : nullptr;
        // Compared as whole numbers and strictly: native_ferocity = 3 needs 4 or more.
        return pProvince != nullptr && m_pGet(*pProvince) > m_nValue;
    }

private:
    FGet m_pGet;
};

class COwnedByTrigger : public CTagTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince const* const pProvince = scope.GetProvince() != 0 ? WorldTriggerScopeProvince(scope) : nullptr;
        if (pProvince == nullptr)
        {
            return false;
        }
        // With `this`, the comparand is the parent target country; otherwise it is the tag read.
        // Only IDs are compared.
        CCountryTag const comparand = IsThis() ? scope.GetParentTargetCountry() : m_Tag;
        return pProvince->GetOwner().GetID() == comparand.GetID();
    }
};

class CHasProvinceFlagTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override { m_Flag = value.GetString(); }
    bool Evaluate(CEventScope& scope) const override
    {
        // Unlike the state triggers, this does not check for a province id of 0 before resolving.
        CProvince* const pProvince = WorldTriggerScopeProvince(scope);
        return pProvince != nullptr && pProvince->GetFlags().IsFlagSet(m_Flag);
    }

private:
    CString m_Flag;
};

class CHasProvinceModifierTrigger : public CTrigger
{
public:
    // The modifier is resolved once by name, when the value is read.
    void Assign(CToken const& value) override { m_pModifier = scriptcountry::FindStaticModifier(value.GetText()); }
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince const* const pProvince = WorldTriggerScopeProvince(scope);
        if (pProvince == nullptr)
        {
            return false;
        }
        // An unknown name matches a held modifier whose name was unknown too.
        for (auto const& pTimed : pProvince->GetTimedModifiers())
        {
            if (pTimed != nullptr && pTimed->GetModifier() == m_pModifier)
            {
                return true;
            }
        }
        return false;
    }

private:
    CStaticModifier const* m_pModifier = nullptr;
};

class CHasBuildingTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override
    {
        CBuildingDataBase const* const pDataBase = CBuildingDataBase::GetInstance();
        // The building is found by name in the building database singleton. If there is no
        // instance, it stays null.
        m_pBuilding = pDataBase != nullptr ? pDataBase->GetBuilding(CString(value.GetText())) : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince const* const pProvince = WorldTriggerScopeProvince(scope);
        // An unknown building is in no province.
        return pProvince != nullptr && m_pBuilding != nullptr && pProvince->HasBuilding(m_pBuilding);
    }

private:
    CBuilding const* m_pBuilding = nullptr;
};

class CTradeGoodsTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override
    {
        CTradeGoodsDataBase const* const pDataBase = CTradeGoodsDataBase::GetInstance();
        m_pGoods = pDataBase != nullptr ? pDataBase->GetTradeGoods(CString(value.GetText())) : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince const* const pProvince = WorldTriggerScopeProvince(scope);
        // The goods pointer is compared by identity, so an unknown name and a province without
        // goods both hold null.
        return pProvince != nullptr && pProvince->GetTradeGoods() == m_pGoods;
    }

private:
    CTradeGoods const* m_pGoods = nullptr;
};

class CContinentTrigger : public CTrigger
{
public:
    // The continent is resolved once, when the value is read. Each evaluation compares the
    // continent of the scope's province with it by identity.
    void Assign(CToken const& value) override { m_pContinent = CMap::AccessInstance()->GetContinent(value.GetString()); }
    bool Evaluate(CEventScope& scope) const override
    {
        return CMap::AccessInstance()->GetProvinceContinent(scope.GetProvince()) == m_pContinent;
    }

private:
    CContinent const* m_pContinent = nullptr;
};

// Counts over every unit standing in the scope's province, whatever its owner.
class CUnitsInProvinceTrigger : public CIntTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince* const pProvince = WorldTriggerScopeProvince(scope);
        // Counts units, not subunits, and includes units of every owner.
        return pProvince != nullptr && pProvince->GetUnits().GetCount() >= m_nValue;
    }
};

class CSubUnitsInProvinceTrigger : public CIntTrigger
{
public:
    // `navy` chooses whether only navy units or only army units are searched. Subunits of the
    // given type are counted across all of them.
    CSubUnitsInProvinceTrigger(SubUnitType type, bool navy) : m_eType(type), m_bNavy(navy) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince* const pProvince = WorldTriggerScopeProvince(scope);
        if (pProvince == nullptr)
        {
            return false;
        }
        int32_t count = 0;
        // For example, two armies holding 3 and 2 infantry subunits give 5, which holds for a
        // value of 5.
        for (CUnit* const pUnit : pProvince->GetUnits())
        {
            if (pUnit == nullptr || (m_bNavy ? !pUnit->IsNavy() : !pUnit->IsArmy()))
            {
                continue;
            }
            for (CSubUnit const* const pSubUnit : pUnit->GetSubUnits())
            {
                if (pSubUnit != nullptr && pSubUnit->GetDefinition() != nullptr &&
                    pSubUnit->GetDefinition()->GetType() == m_eType)
                {
                    ++count;
                }
            }
        }
        return count >= m_nValue;
    }

private:
    SubUnitType m_eType;
    bool m_bNavy;
};

// Some unit in the province answers true; the value after the key is not used.
class CSomeUnitTrigger : public CTrigger
{
public:
    using FTest = bool (*)(CUnit const&);
    explicit CSomeUnitTrigger(FTest pTest) : m_pTest(pTest) {}
    bool Evaluate(CEventScope& scope) const override
    {
        CProvince* const pProvince = WorldTriggerScopeProvince(scope);
        if (pProvince == nullptr)
        {
            return false;
        }
        // Stops at the first unit the test accepts. An empty province fails.
        for (CUnit const* const pUnit : pProvince->GetUnits())
        {
            if (pUnit != nullptr && m_pTest(*pUnit))
            {
                return true;
            }
        }
        return false;
    }

private:
    FTest m_pTest;
};

// Another country seen from the scope's: the tag, or with `this` the parent scope's country.
class COtherCountryTrigger : public CTagTrigger
{
public:
    using FTest = bool (*)(CCountryTag const& self, CCountryTag const& other);
    explicit COtherCountryTrigger(FTest pTest) : m_pTest(pTest) {}
    // The scope's country is always the first argument, and the comparand the second.
    bool Evaluate(CEventScope& scope) const override { return m_pTest(scope.GetCountry(), GetComparand(scope)); }

private:
    FTest m_pTest;
};

class CExistsTrigger : public CTagTrigger
{
public:
    void Assign(CToken const& value) override
    {
        CCountryDataBase const* const pDataBase = CCountryDataBase::GetInstance();
        // The tag is resolved by name. With no database, the default tag is kept, and Evaluate
        // ignores the scope.
        m_Tag = pDataBase != nullptr ? pDataBase->GetTag(value.GetText()) : CCountryTag();
    }
    bool Evaluate(CEventScope& /*scope*/) const override
    {
        CCountry const* const pCountry = CountryOfCurrentGame(m_Tag);
        return pCountry != nullptr && pCountry->Exists();
    }
};

// Whether the scope's country is an enemy of the tag's: at war with it, or
// either is a rebel, pirate or native tag. It asks about the scope's country,
// never about the player of the machine that evaluates it: the answer decides
// synchronised draws, and every machine has a player of its own.
class CWarWithTrigger : public CTagTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override
    {
        return provincecountry::IsEnemy(scope.GetCountry(), m_Tag);
    }
};

class CRelationTrigger : public CTrigger
{
public:
    // Only value and who inside the block are read; any other key is ignored. Each member's value
    // is skipped afterwards, whichever key it had.
    void ReadMember(CReader& reader, int key) override
    {
        CString const keyText(reader.GetKey().GetText());
        // The key matches either by its keyword id or by its text.
        if (key == KEYWORD_VALUE || keyText == "value")
        {
            m_nValue = ReadScriptInt(reader.GetValue());
        }
        else if (keyText == "who")
        {
            // `this` defers the choice of partner to evaluation time.
            if (reader.GetValue().GetType() == KEYWORD_THIS)
            {
                SetThis(true);
            }
            else
            {
                CCountryDataBase const* const pDataBase = CCountryDataBase::GetInstance();
                m_Who = pDataBase != nullptr ? pDataBase->GetTag(reader.GetValue().GetText()) : CCountryTag();
            }
        }
        scriptreader::SkipValue(reader);
    }
    bool Evaluate(CEventScope& scope) const override
    {
        CCountry const* const pCountry = CountryOf(scope.GetCountry());
        if (pCountry == nullptr)
        {
            return false;
        }
        // The partner is the tag read, unless `this` was given.
        CCountryTag partner = m_Who;
        if (IsThis())
        {
            // With `this`, the partner is the parent scope's country. If the parent has no
            // country, the controller of the parent's province is used instead.
            CEventScope const& parent = *scope.GetParent();
            partner = parent.GetCountry();
            if (!parent.HasCountry())
            {
                CProvince const* const pProvince = ProvinceOfCurrentGame(parent.GetProvince());
                partner = pProvince != nullptr ? pProvince->GetController() : CCountryTag();
            }
        }
        // A negative ID or a tag with no country fails before any relation lookup.
        if (partner.GetID() < 0 || CountryOf(partner) == nullptr)
        {
            return false;
        }
        CDiplomacyStatus const* const pStatus = pCountry->GetRelation(partner);
        // The relation value must reach the whole number, converted to fixed point.
        return pStatus != nullptr && pStatus->GetValue() >= CFixedPoint(static_cast<int>(m_nValue));
    }

private:
    CCountryTag m_Who;
    int32_t m_nValue = 0;
};

class CYearTrigger : public CIntTrigger
{
public:
    // Compares only the year of the scope's date with the value.
    bool Evaluate(CEventScope& scope) const override { return scope.GetDate().GetYear() >= m_nValue; }
};

class CNumOfElectorsTrigger : public CIntTrigger
{
public:
    bool Evaluate(CEventScope& /*scope*/) const override
    {
        CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
        // Counts the electors of the empire in the current game. The trigger fails when there is
        // no game state.
        return pGame != nullptr && pGame->AccessEmpire().GetElectors().GetCount() >= m_nValue;
    }
};

class CReligionEnabledTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override { m_pReligion = scriptcountry::FindReligion(value.GetText()); }
    // The religion is resolved at read time. An unknown name always fails.
    bool Evaluate(CEventScope& /*scope*/) const override { return m_pReligion != nullptr && m_pReligion->IsEnabled(); }

private:
    CReligion const* m_pReligion = nullptr;
};

class CNumOfReligionTrigger : public CTrigger
{
public:
    // Reads value and religion from a block. Other keys are ignored, and each member's value is
    // skipped after it is read.
    void ReadMember(CReader& reader, int key) override
    {
        CString const keyText(reader.GetKey().GetText());
        if (key == KEYWORD_VALUE || keyText == "value")
        {
            m_nValue = ReadScriptInt(reader.GetValue());
        }
        else if (keyText == "religion")
        {
            m_pReligion = scriptcountry::FindReligion(reader.GetValue().GetText());
        }
        scriptreader::SkipValue(reader);
    }
    bool Evaluate(CEventScope& /*scope*/) const override
    {
        // The religion's amount must reach the value. An unknown religion fails.
        return m_pReligion != nullptr && m_pReligion->GetAmount() >= m_nValue;
    }

private:
    CReligion const* m_pReligion = nullptr;
    int32_t m_nValue = 0;
};

struct SWorldKind
{
    char const* m_Keyword;
    // Each entry names what it consumes, because relation and num_of_religion read a block while
    // the rest read one value.
    triggerkinds::EConsume m_eConsume;
    std::unique_ptr<CTrigger> (*m_pMake)();
};

// Wraps a construction expression as a factory that consumes a single value.
#define RZ5_MAKE(keyword, expression) \
    {keyword, triggerkinds::CONSUME_VALUE, []() -> std::unique_ptr<CTrigger> { return expression; }}

// Adapts discovery to the signature the province-id trigger expects.
bool HasDiscovered(CProvince& province, CCountryTag const& tag)
{
    return province.IsDiscovered(tag);
}

// The other country is known once its capital province is discovered by the scope's country.
bool KnowsCountry(CCountryTag const& self, CCountryTag const& other)
{
    CCountry const* const pOther = CountryOfCurrentGame(other);
    CProvince const* const pCapital = pOther != nullptr ? ProvinceOfCurrentGame(pOther->GetCapital()) : nullptr;
    return pCapital != nullptr && pCapital->IsDiscovered(self);
}

// The question is put to the other country: whether the scope's country is its neighbour.
bool IsNeighbourOf(CCountryTag const& self, CCountryTag const& other)
{
    CCountry const* const pOther = CountryOfCurrentGame(other);
    return pOther != nullptr && pOther->IsNeighbour(self);
}

// Both countries must resolve. The casus belli is read from the scope country's relation toward
// the other.
bool HasCasusBelliOn(CCountryTag const& self, CCountryTag const& other)
{
    CCountry const* const pCountry = CountryOf(self);
    if (pCountry == nullptr || CountryOf(other) == nullptr)
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pCountry->GetRelation(other);
    return pStatus != nullptr && pStatus->HasCasusBelli();
}

// Searched in order by CreateWorldCondition. The first matching keyword wins.
SWorldKind const WORLD_KINDS[] = {
    RZ5_MAKE("owns", std::make_unique<CProvinceIdTrigger>([](CProvince& p, CCountryTag const& tag) {
                 return p.GetOwner().GetID() == tag.GetID();
             })),
    RZ5_MAKE("controls", std::make_unique<CProvinceIdTrigger>([](CProvince& p, CCountryTag const& tag) {
                 return p.GetController().GetID() == tag.GetID();
             })),
    RZ5_MAKE("is_core", std::make_unique<CIsCoreTrigger>()),
    RZ5_MAKE("has_discovered", std::make_unique<CProvinceIdTrigger>(&HasDiscovered)),
    RZ5_MAKE("port", std::make_unique<CProvinceStateTrigger>([](CProvince const& p, int32_t) { return p.HasPort(); })),
    RZ5_MAKE("cot", std::make_unique<CHasCotTrigger>()),
    RZ5_MAKE("is_colony",
             std::make_unique<CProvinceStateTrigger>([](CProvince const& p, int32_t) { return p.IsColony(); })),
    RZ5_MAKE("has_siege",
             std::make_unique<CProvinceStateTrigger>([](CProvince const& p, int32_t) { return p.HasSiege(); })),
    RZ5_MAKE("hre", std::make_unique<CProvinceStateTrigger>([](CProvince const& p, int32_t) { return p.IsInEmpire(); })),
    RZ5_MAKE("native_size",
             std::make_unique<CProvinceAboveTrigger>([](CProvince const& p) { return p.GetNativeSize(); })),
    RZ5_MAKE("native_ferocity",
             std::make_unique<CNativeCountTrigger>([](CProvince const& p) { return p.GetNativeFerocity(); })),
    RZ5_MAKE("native_hostileness",
             std::make_unique<CNativeCountTrigger>([](CProvince const& p) { return p.GetNativeHostileness(); })),
    RZ5_MAKE("citysize", std::make_unique<CProvinceAboveTrigger>([](CProvince const& p) { return p.GetCitySize(); })),
    RZ5_MAKE("revolt_risk",
             std::make_unique<CProvinceAboveTrigger>([](CProvince const& p) { return p.GetRevoltRisk(); })),
    RZ5_MAKE("pure_revolt_risk",
             std::make_unique<CProvinceAboveTrigger>([](CProvince const& p) { return p.GetPureRevoltRisk(); })),
    RZ5_MAKE("owned_by", std::make_unique<COwnedByTrigger>()),
    RZ5_MAKE("has_province_flag", std::make_unique<CHasProvinceFlagTrigger>()),
    RZ5_MAKE("has_province_modifier", std::make_unique<CHasProvinceModifierTrigger>()),
    RZ5_MAKE("has_building", std::make_unique<CHasBuildingTrigger>()),
    RZ5_MAKE("trade_goods", std::make_unique<CTradeGoodsTrigger>()),
    RZ5_MAKE("continent", std::make_unique<CContinentTrigger>()),
    RZ5_MAKE("units_in_province", std::make_unique<CUnitsInProvinceTrigger>()),
    RZ5_MAKE("infantry_in_province", std::make_unique<CSubUnitsInProvinceTrigger>(SUBUNIT_INFANTRY, false)),
    RZ5_MAKE("galleys_in_province", std::make_unique<CSubUnitsInProvinceTrigger>(SUBUNIT_GALLEY, true)),
    RZ5_MAKE("unit_in_battle", std::make_unique<CSomeUnitTrigger>([](CUnit const& u) { return u.InCombat(); })),
    RZ5_MAKE("unit_in_siege", std::make_unique<CSomeUnitTrigger>([](CUnit const& u) { return u.InSiege(); })),
    RZ5_MAKE("unit_has_leader", std::make_unique<CSomeUnitTrigger>([](CUnit const& u) { return u.HasLeader(); })),
    RZ5_MAKE("tag", std::make_unique<CTagTrigger>()),
    RZ5_MAKE("exists", std::make_unique<CExistsTrigger>()),
    RZ5_MAKE("casus_belli", std::make_unique<COtherCountryTrigger>(&HasCasusBelliOn)),
    RZ5_MAKE("knows_country", std::make_unique<COtherCountryTrigger>(&KnowsCountry)),
    RZ5_MAKE("neighbour", std::make_unique<COtherCountryTrigger>(&IsNeighbourOf)),
    RZ5_MAKE("war_with", std::make_unique<CWarWithTrigger>()),
    {"relation", triggerkinds::CONSUME_BLOCK, []() -> std::unique_ptr<CTrigger> { return std::make_unique<CRelationTrigger>(); }},
    RZ5_MAKE("year", std::make_unique<CYearTrigger>()),
    RZ5_MAKE("month", std::make_unique<CYearTrigger>()),
    RZ5_MAKE("num_of_electors", std::make_unique<CNumOfElectorsTrigger>()),
    RZ5_MAKE("is_religion_enabled", std::make_unique<CReligionEnabledTrigger>()),
    {"num_of_religion", triggerkinds::CONSUME_BLOCK,
     []() -> std::unique_ptr<CTrigger> { return std::make_unique<CNumOfReligionTrigger>(); }},
};

#undef RZ5_MAKE
} // namespace

namespace triggerkinds
{
// Sets consume from the matched entry. Null means the keyword names no world condition.
std::unique_ptr<CTrigger> CreateWorldCondition(CString const& keyword, EConsume& consume)
{
    for (SWorldKind const& kind : WORLD_KINDS)
    {
        // As with country keywords, only the table side is lowercased.
        if (keyword == scriptreader::LowerCase(kind.m_Keyword))
        {
            consume = kind.m_eConsume;
            return kind.m_pMake();
        }
    }
    return nullptr;
}

// Appends the keywords as spelled in the table, after the existing contents.
void ListWorldKeywords(std::vector<CString>& keywords)
{
    for (SWorldKind const& kind : WORLD_KINDS)
    {
        keywords.emplace_back(kind.m_Keyword);
    }
}
} // namespace triggerkinds
