// CTrigger: the condition base, its reader, the composites and the value families.
#include "game/script/trigger.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/script/scriptreader.h"
#include "game/script/triggerkinds.h"
#include "game/world/gamestate.h"

CTrigger::CTrigger() = default;
CTrigger::~CTrigger() = default;

void CTrigger::Assign(CToken const& /*value*/)
{
}

void CTrigger::AddChild(std::unique_ptr<CTrigger> pChild)
{
    // Null children are dropped, so the children list never holds a null for Evaluate to
    // dereference.
    if (pChild != nullptr)
    {
        m_Children.push_back(std::move(pChild));
    }
}

bool CTrigger::EvaluateAllChildren(CEventScope& scope) const
{
    // Children run in reading order, and the first false ends the loop, so the children after it
    // are not evaluated.
    for (std::unique_ptr<CTrigger> const& pChild : m_Children)
    {
        if (!pChild->Evaluate(scope))
        {
            return false;
        }
    }
    return true;
}

void CTrigger::ReadMember(CReader& reader, int /*key*/)
{
    // The key's own token and its type drive the reading; the numeric key parameter is not used
    // here.
    CToken const key = reader.GetKey();
    bool const block = scriptreader::HasBlockValue(reader);

    // Numbers are never keywords: they switch the scope to a province.
    triggerkinds::EConsume consume = triggerkinds::CONSUME_VALUE;
    std::unique_ptr<CTrigger> pChild;
    // A number key skips the keyword table and goes on to the name lookup and then the target
    // check.
    if (key.GetType() != TOKEN_NUMBER && key.GetType() != TOKEN_FLOAT)
    {
        pChild = triggerkinds::Create(key.GetText(), consume);
    }
    if (pChild != nullptr)
    {
        // Create sets consume to CONSUME_BLOCK for the composite keywords. For any other kind it
        // stays CONSUME_VALUE unless the country or world tables change it.
        if (consume == triggerkinds::CONSUME_BLOCK)
        {
            // Without a block there is nothing nested to skip, so the statement is dropped after
            // logging and no child is added.
            if (!block)
            {
                scriptreader::LogError(reader, CString("Trigger-type ") + key.GetText() + " needs a block");
                return;
            }
            pChild->Read(reader);
        }
        else
        {
            // The leaf still receives the "{" token through Assign before its block is skipped, so
            // its value is whatever Assign makes of that token.
            pChild->Assign(reader.GetValue());
            if (block)
            {
                // A leaf written with a block: the block is no statement of this one.
                scriptreader::LogError(reader, CString("Trigger-type ") + key.GetText() + " takes no block");
                scriptreader::SkipValue(reader);
            }
        }
        AddChild(std::move(pChild));
        return;
    }

    // Names of rule objects are tried only after the keyword table, so a keyword wins over a rule
    // object of the same name.
    pChild = triggerkinds::CreateFromName(key.GetText());
    if (pChild != nullptr)
    {
        pChild->Assign(reader.GetValue());
        if (block)
        {
            scriptreader::LogError(reader, CString("Trigger-type ") + key.GetText() + " takes no block");
            scriptreader::SkipValue(reader);
        }
        AddChild(std::move(pChild));
        return;
    }

    // Tags, province numbers and target keywords become context blocks. A known target written
    // without a block is dropped after logging, since there is nothing to skip.
    CEventTarget const target(key);
    if (target.IsKnown() && !block)
    {
        scriptreader::LogError(reader, CString("Trigger-type ") + key.GetText() + " needs a block");
        return;
    }
    if (target.IsKnown())
    {
        // Number 0 skips the province check. Any other number must pass IsProvinceId; otherwise
        // its whole block is skipped.
        if (target.GetNumber() != 0 && !scriptreader::IsProvinceId(target.GetNumber()))
        {
            scriptreader::LogError(reader, CString("Province ") + key.GetText() + " does not exist");
            scriptreader::SkipValue(reader);
            return;
        }
        auto pContext = std::make_unique<CContextTrigger>(key);
        pContext->Read(reader);
        AddChild(std::move(pContext));
        return;
    }
    // Skipping here keeps the statements of an unknown block from being read as statements of this
    // block.
    scriptreader::LogError(reader, CString("Unknown trigger-type ") + key.GetText());
    scriptreader::SkipValue(reader);
}

bool CAndTrigger::Evaluate(CEventScope& scope) const
{
    return EvaluateAllChildren(scope);
}

bool COrTrigger::Evaluate(CEventScope& scope) const
{
    // Stops at the first child that holds. With no children the loop never runs, and the result is
    // false.
    for (std::unique_ptr<CTrigger> const& pChild : GetChildren())
    {
        if (pChild->Evaluate(scope))
        {
            return true;
        }
    }
    return false;
}

bool CNotTrigger::Evaluate(CEventScope& scope) const
{
    // Holds only when every child fails, so "not = { a b }" means neither a nor b holds. Without
    // children it holds.
    for (std::unique_ptr<CTrigger> const& pChild : GetChildren())
    {
        if (pChild->Evaluate(scope))
        {
            return false;
        }
    }
    return true;
}

CContextTrigger::CContextTrigger(CToken const& key)
    : m_Target(key)
{
}

bool CContextTrigger::Evaluate(CEventScope& scope) const
{
    // The target scope is built from the current scope on each call. An invalid target scope fails
    // the condition, even when there are no children.
    CEventScope target = m_Target.GetScope(scope);
    if (!target.IsValid())
    {
        return false;
    }
    return EvaluateAllChildren(target);
}

bool CAnyNeighborCountryTrigger::Evaluate(CEventScope& scope) const
{
    CCountry const* const pCountry = CountryOfCurrentGame(scope.GetCountry());
    if (pCountry == nullptr)
    {
        return false;
    }
    // The scope is copied, so only the country changes for each neighbour and the caller's scope
    // is left as it was.
    CEventScope neighbour(scope);
    for (CCountryTag const& tag : pCountry->GetNeighbours())
    {
        neighbour.SetCountry(tag);
        if (EvaluateAllChildren(neighbour))
        {
            return true;
        }
    }
    return false;
}

bool CAnyNeighborProvinceTrigger::Evaluate(CEventScope& scope) const
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(scope.GetProvince());
    if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
    {
        return false;
    }
    CProvinceTemplate const& provinceTemplate = *pProvince->GetTemplate();
    CEventScope neighbour(scope);
    int32_t const count = provinceTemplate.GetNumberOfAdjacencies();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t const id = provinceTemplate.GetNeighbour(i);
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(id);
        // Neighbours that are not provinces of the current game, or that have no present owner,
        // are skipped. If none is left, the result is false.
        if (pNeighbour == nullptr || !IsPresentTag(pNeighbour->GetOwner()))
        {
            continue;
        }
        neighbour.SetProvince(id);
        if (EvaluateAllChildren(neighbour))
        {
            return true;
        }
    }
    return false;
}

int32_t ReadScriptInt(CToken const& value)
{
    return static_cast<int32_t>(std::atoi(value.GetText()));
}

CFixedPoint ReadScriptValue(CToken const& value)
{
    float const x = std::strtof(value.GetText(), nullptr);
    // Adding 0.0005 before the floor rounds to the nearest thousandth, halves going up. "1.5"
    // gives 1500.5, floored to 1500; "-0.25" gives about -249.5, floored to -250.
    double const thousandths = std::floor((static_cast<double>(x) + 0.0005) * 1000.0);
    CFixedPoint result;
    // NaN fails both comparisons and, since it is not above 0, goes to INT32_MIN.
    if (!(thousandths >= -2147483648.0 && thousandths <= 2147483647.0))
    {
        // Beyond the range (or not a number): the nearest end, never undefined.
        result.SetUnderlyingValue(thousandths > 0 ? INT32_MAX : INT32_MIN);
        return result;
    }
    result.SetUnderlyingValue(static_cast<int32_t>(thousandths));
    return result;
}

void CIntTrigger::Assign(CToken const& value)
{
    // `this` is recognised by the token's type, and the value is set to 0 alongside the flag.
    if (value.GetType() == KEYWORD_THIS)
    {
        SetThis(true);
        m_nValue = 0;
        return;
    }
    // Text that is no number reads as 0 through atoi.
    m_nValue = ReadScriptInt(value);
}

CFixedPoint CIntTrigger::GetFixedValue() const
{
    return CFixedPoint(static_cast<int>(m_nValue));
}

void CValueTrigger::Assign(CToken const& value)
{
    m_Value = ReadScriptValue(value);
}

void CBoolTrigger::Assign(CToken const& value)
{
    // Any other token, whether `no` or a number, gives false.
    m_bValue = value.GetType() == KEYWORD_YES;
}

void CTagTrigger::Assign(CToken const& value)
{
    if (value.GetType() == KEYWORD_THIS)
    {
        SetThis(true);
        return;
    }
    CCountryDataBase const* const pDataBase = CCountryDataBase::GetInstance();
    // Without a country database, the tag stays the default one.
    m_Tag = pDataBase != nullptr ? pDataBase->GetTag(value.GetText()) : CCountryTag();
}

CCountryTag CTagTrigger::GetComparand(CEventScope const& scope) const
{
    // With `this`, the scope must have a parent, which is dereferenced without a check; otherwise
    // the stored tag is compared.
    return IsThis() ? scope.GetParent()->GetCountry() : m_Tag;
}

bool CTagTrigger::Evaluate(CEventScope& scope) const
{
    return scope.GetCountry() == GetComparand(scope);
}
