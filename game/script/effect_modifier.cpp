// The modifier and advisor effects: timed static modifiers for a country or a province, and an advisor's removal from court.
#include "game/script/effect_modifier.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/rules/staticmodifier.h"
#include "game/script/scriptreader.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"

void CAddModifierEffect::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_NAME:
    {
        // The value's text names the modifier; with no database the lookup is skipped and the
        // modifier stays null, and then the derived effects neither describe nor do anything.
        CString const name(reader.GetValue().GetText());
        CStaticModifierDataBase const* const pDatabase = CStaticModifierDataBase::AccessInstance();
        m_pModifier = pDatabase != nullptr ? pDatabase->GetStaticModifier(name) : nullptr;
        if (m_pModifier == nullptr)
        {
            scriptreader::LogError(reader, CString("Unknown modifier-type '") + name + CString("'."));
        }
        break;
    }
    case KEYWORD_DURATION:
        // Days the modifier lasts; the country receives this count directly, while the province
        // turns it into an end date.
        m_nDuration = reader.GetValue().GetInt();
        break;
    default:
        // Other keys are passed over, a block whole.
        scriptreader::SkipValue(reader);
        break;
    }
}

CString CAddModifierEffect::GetModifierDesc(CString const& where, bool whereByKey) const
{
    effect::CLine line("MODIFIER_ADDED");
    // Provinces pass their name as a key for the line to look up; countries pass it as finished
    // text.
    if (whereByKey)
    {
        line.ByKey("WHERE", where);
    }
    else
    {
        line.AsText("WHERE", where);
    }
    // Only called after the derived effects have checked that the modifier is set.
    return line.ByKey("WHAT", m_pModifier->GetName())
        .ByKey("LONG", CString(static_cast<int>(m_nDuration)))
        .ByKey("EFFECT", m_pModifier->GetFullDescription())
        .Get();
}

CString CAddCountryModifierEffect::GetDesc(CEventScope& scope) const
{
    if (m_pModifier == nullptr)
    {
        return CString();
    }
    return GetModifierDesc(effect::CountryName(scope.GetCountry()), false);
}

void CAddCountryModifierEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pModifier != nullptr)
    {
        // The country is given the modifier's key and the length in days, not the modifier object
        // itself.
        pCountry->AddTemporaryModifier(m_pModifier->GetKey(), m_nDuration);
    }
}

CString CAddProvinceModifierEffect::GetDesc(CEventScope& scope) const
{
    if (m_pModifier == nullptr)
    {
        return CString();
    }
    return GetModifierDesc(effect::ProvinceName(scope.GetProvince()), true);
}

void CAddProvinceModifierEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pProvince == nullptr || m_pModifier == nullptr)
    {
        return;
    }
    // The province looks the modifier up again by its key, as the country does.
    CStaticModifier const* const pModifier =
        CStaticModifierDataBase::AccessInstance()->GetStaticModifier(m_pModifier->GetKey());
    // The end date is today plus the duration; for example, a duration of 30 ends thirty days from
    // today.
    CRZ5Date end = CCurrentGameState::Today();
    end.AddDays(m_nDuration);
    pProvince->AddTimedModifier(pModifier, end);
}

void CRemoveAdvisorEffect::Assign(CToken const& value)
{
    CAdvisorTypeDataBase const* const pTypes = CAdvisorTypeDataBase::GetInstance();
    CAdvisorType const* const pType = pTypes != nullptr ? pTypes->GetAdvisorType(CString(value.GetText())) : nullptr;
    // A word that names no type, or a missing type database, leaves the null type, and that sends
    // ChooseAdvisor to its random pick.
    m_pType = pType != nullptr ? pType : CNullAdvisorType::GetNullAdvisorType();
}

CAdvisor* CRemoveAdvisorEffect::ChooseAdvisor(CEventScope& scope) const
{
    CCountry const* const pCountry = effect::ScopeCountry(scope);
    if (pCountry == nullptr)
    {
        return nullptr;
    }
    CList<CAdvisor*> const& court = pCountry->GetCourt();
    // A named type takes the first matching advisor in court order; when none matches, the result
    // is null and there is no random fallback.
    if (m_pType != nullptr && m_pType->IsValid())
    {
        for (CAdvisor* pAdvisor : court)
        {
            if (pAdvisor->GetType() == m_pType)
            {
                return pAdvisor;
            }
        }
        return nullptr;
    }
    // The count is checked before it divides the draw.
    int32_t const count = court.GetCount();
    if (count <= 0)
    {
        return nullptr;
    }
    // The draw reduced by the court size gives how many advisors to pass over; for example, a
    // court of 3 and a draw of 7 give 1, so the second advisor is returned.
    int32_t steps = scope.AccessRandom().GetInteger() % count;
    for (CAdvisor* pAdvisor : court)
    {
        if (steps-- == 0)
        {
            return pAdvisor;
        }
    }
    return nullptr;
}

CString CRemoveAdvisorEffect::GetDesc(CEventScope& scope) const
{
    CAdvisor const* const pAdvisor = ChooseAdvisor(scope);
    if (pAdvisor == nullptr)
    {
        return CString();
    }
    CString const typeName = pAdvisor->GetType() != nullptr ? pAdvisor->GetType()->GetName() : CString();
    return effect::CLine("ADVISOR_DEAD").ByKey("TYPE", typeName).ByKey("WHO", pAdvisor->GetName()).Get();
}

void CRemoveAdvisorEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    CAdvisor* const pAdvisor = ChooseAdvisor(scope);
    if (pCountry == nullptr || pAdvisor == nullptr)
    {
        return;
    }
    // The advisor leaves the court before OnDeath is given the scope's country.
    pCountry->RemoveAdvisor(pAdvisor);
    pAdvisor->OnDeath(scope.GetCountry());
}
