// CEffect: the effect reader with its keyword table, execution and description of blocks, the scope switch and the value bases.
#include "game/script/effect.h"

#include <memory>
#include <ostream>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/policy.h"
#include "game/rules/technology.h"
#include "game/script/effect_country.h"
#include "game/script/effect_diplomatic.h"
#include "game/script/effect_modifier.h"
#include "game/script/effect_numeric.h"
#include "game/script/effect_province.h"
#include "game/script/effect_targets.h"
#include "game/script/effect_units.h"
#include "game/script/scriptreader.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// These keys fill DIRECTION in descriptions: GAIN for a value of zero or more, LOSE for a negative
// value or a no.
char const GAIN_KEY[] = "GAIN";
char const LOSE_KEY[] = "LOSE";

// Each table entry builds its child effect through this factory. The new child is owned by the
// parent it is appended to, and ~CEffect deletes it.
template<class T>
CEffect* Make()
{
    return new T;
}

// How an effect keyword's statement is consumed: its value by Assign, or its
// block by Read.
struct SEffectKeyword
{
    // m_bBlock decides the form the statement must have. When true, the value must be a block and
    // the child reads it with Read; when false, the value is plain and goes to Assign.
    int m_nKey;
    bool m_bBlock;
    CEffect* (*m_pMake)();
};

// The table is searched linearly, so if a key were listed twice, the first entry would win. A
// wrong m_bBlock here makes every use of that keyword fail as the wrong form.
SEffectKeyword const EFFECT_KEYWORDS[] = {
    { KEYWORD_ADD_ACCEPTED_CULTURE, false, &Make<CAddAcceptedCultureEffect> },
    { KEYWORD_ADD_BUILDING, false, &Make<CAddBuildingEffect> },
    { KEYWORD_ADD_CASUS_BELLI, false, &Make<CReversedCasusBelliEffect> },
    { KEYWORD_ADD_CORE, false, &Make<CAddCoreEffect> },
    { KEYWORD_ADD_COUNTRY_MODIFIER, true, &Make<CAddCountryModifierEffect> },
    { KEYWORD_ADD_IDEA, false, &Make<CAddIdeaEffect> },
    { KEYWORD_ADD_PROVINCE_MODIFIER, true, &Make<CAddProvinceModifierEffect> },
    { KEYWORD_ANY_COUNTRY, true, &Make<CAnyCountryEffect> },
    { KEYWORD_ANY_NEIGHBOR_PROVINCE, true, &Make<CAnyNeighborProvinceEffect> },
    { KEYWORD_ARMY_TRADITION, false, &Make<CArmyTraditionEffect> },
    { KEYWORD_ARTILLERY, false, &Make<CArtilleryEffect> },
    { KEYWORD_BADBOY, false, &Make<CBadboyEffect> },
    { KEYWORD_BASE_TAX, false, &Make<CBaseTaxEffect> },
    { KEYWORD_BIG_SHIP, false, &Make<CBigShipEffect> },
    { KEYWORD_CAPITAL, false, &Make<CCapitalEffect> },
    { KEYWORD_CASUS_BELLI, false, &Make<CCasusBelliEffect> },
    { KEYWORD_CAVALRY, false, &Make<CCavalryEffect> },
    { KEYWORD_CHANGE_CONTROLLER, false, &Make<CChangeControllerEffect> },
    { KEYWORD_CHANGE_MANPOWER, false, &Make<CChangeManpowerEffect> },
    { KEYWORD_CHANGE_SIEGE, false, &Make<CChangeSiegeEffect> },
    { KEYWORD_CHANGE_TAG, false, &Make<CChangeTagEffect> },
    { KEYWORD_CITYSIZE, false, &Make<CCitySizeEffect> },
    { KEYWORD_CLR_COUNTRY_FLAG, false, &Make<CClrCountryFlagEffect> },
    { KEYWORD_CLR_PROVINCE_FLAG, false, &Make<CClrProvinceFlagEffect> },
    { KEYWORD_COLONISTS, false, &Make<CColonistsEffect> },
    { KEYWORD_COT, false, &Make<CCoTEffect> },
    { KEYWORD_CREATE_NATIVE, false, &Make<CCreateNativeEffect> },
    { KEYWORD_CREATE_PIRATE, false, &Make<CCreatePirateEffect> },
    { KEYWORD_CREATE_REVOLT, false, &Make<CCreateRevoltEffect> },
    { KEYWORD_CULTURE, false, &Make<CProvinceCultureEffect> },
    { KEYWORD_DIPLOMATS, false, &Make<CDiplomatsEffect> },
    { KEYWORD_DISCOVER, false, &Make<CDiscoverEffect> },
    { KEYWORD_ELECTOR, false, &Make<CElectorEffect> },
    { KEYWORD_ENABLE_RELIGION, false, &Make<CEnableReligionEffect> },
    { KEYWORD_GALLEY, false, &Make<CGalleyEffect> },
    { KEYWORD_GOVERNMENT, false, &Make<CGovernmentEffect> },
    { KEYWORD_HRE, false, &Make<CHREEffect> },
    { KEYWORD_INFANTRY, false, &Make<CInfantryEffect> },
    { KEYWORD_INFLATION, false, &Make<CInflationEffect> },
    { KEYWORD_INHERIT, false, &Make<CInheritEffect> },
    { KEYWORD_LIGHT_SHIP, false, &Make<CLightShipEffect> },
    { KEYWORD_LOAN_SIZE, false, &Make<CLoanSizeEffect> },
    { KEYWORD_MANPOWER, false, &Make<CManpowerEffect> },
    { KEYWORD_MERCHANTS, false, &Make<CMerchantsEffect> },
    { KEYWORD_MISSIONARIES, false, &Make<CMissionariesEffect> },
    { KEYWORD_NATIVE_FEROCITY, false, &Make<CNativeFerocityEffect> },
    { KEYWORD_NATIVE_HOSTILENESS, false, &Make<CNativeHostilenessEffect> },
    { KEYWORD_NATIVE_SIZE, false, &Make<CNativeSizeEffect> },
    { KEYWORD_NAVY_TRADITION, false, &Make<CNavyTraditionEffect> },
    { KEYWORD_PRESTIGE, false, &Make<CPrestigeEffect> },
    { KEYWORD_PRIMARY_CULTURE, false, &Make<CPrimaryCultureEffect> },
    { KEYWORD_RANDOM_COUNTRY, true, &Make<CRandomCountryEffect> },
    { KEYWORD_RANDOM_NEIGHBOR_PROVINCE, true, &Make<CRandomNeighborProvinceEffect> },
    { KEYWORD_RANDOM_OWNED, true, &Make<CRandomOwnedEffect> },
    { KEYWORD_RELATION, true, &Make<CRelationEffect> },
    { KEYWORD_RELEASE, false, &Make<CReleaseEffect> },
    { KEYWORD_RELIGION, false, &Make<CReligionEffect> },
    { KEYWORD_REMOVE_ACCEPTED_CULTURE, false, &Make<CRemAcceptedCultureEffect> },
    { KEYWORD_REMOVE_ADVISOR, false, &Make<CRemoveAdvisorEffect> },
    { KEYWORD_REMOVE_BUILDING, false, &Make<CRemoveBuildingEffect> },
    { KEYWORD_REMOVE_CORE, false, &Make<CRemCoreEffect> },
    { KEYWORD_REMOVE_IDEA, false, &Make<CRemIdeaEffect> },
    { KEYWORD_SECEDE_PROVINCE, false, &Make<CSecedeProvinceEffect> },
    { KEYWORD_SET_COUNTRY_FLAG, false, &Make<CSetCountryFlagEffect> },
    { KEYWORD_SET_PROVINCE_FLAG, false, &Make<CSetProvinceFlagEffect> },
    { KEYWORD_SPIES, false, &Make<CSpiesEffect> },
    { KEYWORD_STABILITY, false, &Make<CStabilityEffect> },
    { KEYWORD_TECHNOLOGY_GROUP, false, &Make<CTechnologyGroupEffect> },
    { KEYWORD_TRADE_GOODS, false, &Make<CTradeGoodsEffect> },
    { KEYWORD_TRANSPORT, false, &Make<CTransportEffect> },
    { KEYWORD_TREASURY, false, &Make<CTreasuryEffect> },
    { KEYWORD_WAR, false, &Make<CWarEffect> },
    { KEYWORD_WAR_EXHAUSTION, false, &Make<CWarexhaustionEffect> },
};

// Returns null for any key not in the table. ReadMember then tries policy names, technology tables
// and event targets in that order.
SEffectKeyword const* FindEffectKeyword(int key)
{
    for (SEffectKeyword const& entry : EFFECT_KEYWORDS)
    {
        if (entry.m_nKey == key)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Keywords whose number names a province.
int const PROVINCE_VALUE_KEYWORDS[] = {
    KEYWORD_ADD_CORE, KEYWORD_REMOVE_CORE, KEYWORD_CAPITAL,    KEYWORD_INFANTRY,  KEYWORD_CAVALRY,
    KEYWORD_ARTILLERY, KEYWORD_BIG_SHIP,   KEYWORD_LIGHT_SHIP, KEYWORD_GALLEY,    KEYWORD_TRANSPORT,
};

// Only for these keys is a plain value's number checked as a province id, and ReadMember skips the
// check for 0.
bool NamesProvince(int key)
{
    for (int const entry : PROVINCE_VALUE_KEYWORDS)
    {
        if (entry == key)
        {
            return true;
        }
    }
    return false;
}

bool ValueIsBlock(CReader const& reader)
{
    return scriptreader::HasBlockValue(reader);
}

// For example, a key `foo` gives "Unknown effect-type 'foo'".
CString Quoted(char const* before, CToken const& key, char const* after)
{
    return CString(before) + CString(key.GetText()) + CString(after);
}

// A value effect written with a block, or a block effect with a plain value:
// taking the brace as a value would read the block's statements into the
// enclosing block, so the statement is reported and its value passed over whole.
void ReportWrongForm(CReader& reader, CToken const& key)
{
    scriptreader::LogError(reader, Quoted("Effect '", key, "' written with the wrong form of value"));
    scriptreader::SkipValue(reader);
}

// Zero counts as a gain.
CString DirectionKey(CFixedPoint value)
{
    return CString(value >= CFixedPoint() ? GAIN_KEY : LOSE_KEY);
}

// VALUE shows only the magnitude and DIRECTION carries the sign. For example, −3.5 shows its
// magnitude under LOSE.
CFixedPoint Unsigned(CFixedPoint value)
{
    return value.Abs();
}
} // namespace

// The parent owns its children and deletes each one. RemoveAll then empties the list so that no
// deleted pointer remains in it.
CEffect::~CEffect()
{
    for (CEffect* pChild : *this)
    {
        delete pChild;
    }
    RemoveAll();
}

// Keys are resolved in a fixed order: the keyword table, then policy names, then technology
// tables, then event targets (block form only), and otherwise an error. So a name that is both a
// policy and a table becomes a policy effect.
void CEffect::ReadMember(CReader& reader, int key)
{
    CToken const keyToken = reader.GetKey();
    if (SEffectKeyword const* pEntry = FindEffectKeyword(key))
    {
        // On a form mismatch no child is created; the statement is reported and its value skipped.
        if (pEntry->m_bBlock != ValueIsBlock(reader))
        {
            ReportWrongForm(reader, keyToken);
            return;
        }
        CEffect* const pChild = pEntry->m_pMake();
        // The child is appended before it reads its value, so it stays owned and freed even if
        // reading logs errors.
        Append(pChild);
        if (pEntry->m_bBlock)
        {
            pChild->Read(reader);
        }
        else
        {
            pChild->Assign(reader.GetValue());
            // The value is read again as an integer only for the province check. Assign has
            // already taken the token.
            int32_t const number = reader.GetValue().GetInt();
            if (NamesProvince(key) && number != 0)
            {
                effect::CheckProvinceId(reader, number);
            }
        }
        return;
    }
    CString const name(keyToken.GetText());
    if (CPolicyDataBase const* pPolicies = CPolicyDataBase::GetInstance())
    {
        if (CPolicyDefinition const* pPolicy = pPolicies->GetPolicy(name))
        {
            if (ValueIsBlock(reader))
            {
                ReportWrongForm(reader, keyToken);
                return;
            }
            auto* const pChild = new CPolicyEffect(pPolicy);
            Append(pChild);
            pChild->Assign(reader.GetValue());
            return;
        }
    }
    // A technology table's name takes a plain value as an investment in that table.
    if (CTechnologyTable const* pTable = CTechnologyDataBase::AccessInstance()->GetTable(name))
    {
        if (ValueIsBlock(reader))
        {
            ReportWrongForm(reader, keyToken);
            return;
        }
        auto* const pChild = new CTechnologyInvestmentEffect(pTable);
        Append(pChild);
        pChild->Assign(reader.GetValue());
        return;
    }
    // Any other key with a block is a scope switch, resolved by CEventTarget.
    if (ValueIsBlock(reader))
    {
        CEventTarget const target(keyToken);
        if (!target.IsKnown())
        {
            // A block whose key names nothing could never run: it is passed
            // over whole, so that neither its statements nor its description
            // reach the enclosing block.
            scriptreader::LogError(reader, Quoted("Unknown effect-type '", keyToken, "'"));
            scriptreader::SkipValue(reader);
            return;
        }
        // A target that carries a number is checked as a province id, with the same log-only check
        // as plain values.
        if (target.GetNumber() != 0)
        {
            effect::CheckProvinceId(reader, target.GetNumber());
        }
        auto* const pChild = new CContextEffect(keyToken);
        Append(pChild);
        pChild->Read(reader);
        return;
    }
    // A plain value under an unknown key is logged and no child is created.
    scriptreader::LogError(reader, Quoted("Unknown effect-type '", keyToken, "'"));
}

// The base Assign ignores its value. Value effects override it.
void CEffect::Assign(CToken const& /*value*/)
{
}

CString CEffect::GetCompleteDesc(CEventScope& scope) const
{
    // The effect's own line comes first, followed by each child's complete description in order.
    return GetDesc(scope) + GetChildrenDesc(scope);
}

CString CEffect::GetDesc(CEventScope& /*scope*/) const
{
    return CString();
}

void CEffect::Execute(CEventScope& scope) const
{
    // The base Execute runs the children in order, in the caller's scope.
    ExecuteChildren(scope);
}

CString CEffect::GetChildrenDesc(CEventScope& scope) const
{
    CString text;
    for (CEffect const* pChild : *this)
    {
        text += pChild->GetCompleteDesc(scope);
    }
    return text;
}

void CEffect::ExecuteChildren(CEventScope& scope) const
{
    for (CEffect const* pChild : *this)
    {
        pChild->Execute(scope);
    }
}

CContextEffect::CContextEffect(CToken const& key)
    : m_Target(key)
{
}

void CContextEffect::Execute(CEventScope& scope) const
{
    // The target is resolved on every execution. An invalid target skips all children without a
    // log.
    CEventScope target = m_Target.GetScope(scope);
    if (target.IsValid())
    {
        ExecuteChildren(target);
    }
}

CString CContextEffect::GetDesc(CEventScope& scope) const
{
    // This resolves the target again on its own. GetCompleteDesc resolves it once for both the
    // header and the lines.
    return Header(m_Target.GetScope(scope));
}

CString CContextEffect::GetCompleteDesc(CEventScope& scope) const
{
    // One target scope for the header and the lines: an `ally` picked twice
    // could head the lines of one ally with the name of another.
    CEventScope target = m_Target.GetScope(scope);
    CString const header = Header(target);
    CString const children = GetChildrenDesc(target);
    // When no child describes anything, the header is dropped too, so no bare "(name): " is left
    // behind.
    if (children.IsEmpty())
    {
        return CString();
    }
    return header + children;
}

CString CContextEffect::Header(CEventScope const& target)
{
    // A header is written only for a valid scope that holds a country, as "(<country name>): ".
    if (!target.IsValid() || !target.HasCountry())
    {
        return CString();
    }
    return CString("(") + effect::CountryName(target.GetCountry()) + CString("): ");
}

void CValueEffect::Assign(CToken const& value)
{
    // m_bThis is set only when the value is the keyword `this`.
    m_bThis = value.GetType() == KEYWORD_THIS;
    CFixedPoint read;
    if (!value.ReadValue(read))
    {
        // A value that cannot be read becomes 0.
        read = CFixedPoint();
    }
    m_Value = read;
}

CString CValueEffect::GetActualDesc(CEventScope& scope, CString const& key) const
{
    return effect::CLine(key.GetCharPtr())
        .ByKey("VALUE", CString(Unsigned(m_Value).Get(), 2))
        .ByKey("DIRECTION", DirectionKey(m_Value))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CIntEffect::Assign(CToken const& value)
{
    m_bThis = value.GetType() == KEYWORD_THIS;
    // The integer is kept both as is and as a fixed-point value, and the fixed-point copy feeds
    // the description.
    m_nValue = value.GetInt();
    m_Value = CFixedPoint(m_nValue);
}

CString CIntEffect::GetActualDesc(CEventScope& scope, CString const& key) const
{
    return effect::CLine(key.GetCharPtr())
        .ByKey("VALUE", CString(m_Value))
        .ByKey("DIRECTION", DirectionKey(m_Value))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CBoolEffect::Assign(CToken const& value)
{
    m_bThis = value.GetType() == KEYWORD_THIS;
    // Only the keyword `yes` sets m_bYes. Any other value, `no` included, counts as false and is
    // described as LOSE.
    m_bYes = value.GetType() == KEYWORD_YES;
}

CString CBoolEffect::GetActualDesc(CEventScope& scope, CString const& key) const
{
    return effect::CLine(key.GetCharPtr())
        .ByKey("DIRECTION", CString(m_bYes ? GAIN_KEY : LOSE_KEY))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

namespace effect
{
// A bad id is only logged, and reading goes on.
void CheckProvinceId(CReader const& reader, int32_t id)
{
    if (!scriptreader::IsProvinceId(id))
    {
        scriptreader::LogError(reader, CString("Province ") + CString(id) + CString(" does not exist"));
    }
}

// Returns null with no game state, or for an id that is negative or beyond the province container.
CProvince* ProvinceOf(int32_t id)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || id < 0 || static_cast<size_t>(id) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(id);
}

CProvince* ScopeProvince(CEventScope const& scope)
{
    return ProvinceOf(scope.GetProvince());
}

CCountry* ScopeCountry(CEventScope const& scope)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    int32_t const id = scope.GetCountry().GetID();
    // The tag's id is range-checked against the maximum number of countries before GetCountry is
    // called.
    if (pGame == nullptr || id < 0 || id >= pGame->GetMaxNumberOfCountries())
    {
        return nullptr;
    }
    return pGame->GetCountry(scope.GetCountry());
}

CString ProvinceName(int32_t id)
{
    CProvince const* pProvince = ProvinceOf(id);
    if (pProvince == nullptr)
    {
        // An id out of range falls back to province 0's name, and to an empty string if that does
        // not exist either.
        pProvince = ProvinceOf(0);
    }
    return pProvince != nullptr ? pProvince->GetName() : CString();
}

CString CountryName(CCountryTag const& tag)
{
    return tag.GetName();
}

CString MenText(CFixedPoint thousands)
{
    // The underlying value counts thousandths, so a figure in thousands of men equals the number
    // of men. For example, 2.5 gives 2500 men.
    int64_t const men = static_cast<int64_t>(thousands.GetUnderlyingValue());
    std::string digits = std::to_string(men < 0 ? -men : men);
    // Commas are inserted from the right every three digits. For example, "1234567" has seven
    // characters, so commas go at positions 4 and 1, giving "1,234,567".
    for (int position = static_cast<int>(digits.size()) - 3; position > 0; position -= 3)
    {
        digits.insert(static_cast<size_t>(position), 1, ',');
    }
    // The sign is added after grouping, so the minus sign never counts as a digit.
    if (men < 0)
    {
        digits.insert(0, 1, '-');
    }
    return CString(digits);
}

// The key is turned into localised text whose placeholders are filled later by ByKey and AsText.
CLine::CLine(char const* key)
    : m_pText(std::make_unique<CText>(CCreateText(__FILE__, __LINE__)(CString(key))))
{
}

CLine::~CLine() = default;

CLine& CLine::ByKey(char const* name, CString const& value)
{
    // ByKey passes the value through CCreateText before setting it, while AsText sets the string
    // unchanged.
    m_pText->Set(CString(name), CCreateText(__FILE__, __LINE__)(value));
    return *this;
}

CLine& CLine::AsText(char const* name, CString const& value)
{
    m_pText->Set(CString(name), value);
    return *this;
}

CString CLine::Get() const
{
    return m_pText->GetString();
}
} // namespace effect
