// The country effects: what each changes of its country (or, for a religion in a province scope, of its province) and its line of description.
#include "game/script/effect_country.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/world/gamestate.h"

namespace
{
CString TextOf(CToken const& value)
{
    return CString(value.GetText());
}

// Null when no religion database exists; otherwise whatever the database gives for the name. Both
// religion effects treat a null religion as nothing to describe and nothing to do.
CReligion* FindReligion(CToken const& value)
{
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    return pReligions != nullptr ? pReligions->GetReligion(TextOf(value)) : nullptr;
}
} // namespace

// Without a culture database the effect keeps no culture, and every culture effect's GetDesc and
// Execute then return without doing anything.
void CCultureEffect::Assign(CToken const& value)
{
    CCultureDataBase const* const pCultures = CCultureDataBase::GetInstance();
    m_pCulture = pCultures != nullptr ? pCultures->GetCulture(TextOf(value)) : nullptr;
}

// Set and clear pass this exact text to the country's flags, so a flag only matches another
// statement written the same way.
void CFlagEffect::Assign(CToken const& value)
{
    m_FlagName = TextOf(value);
}

void CReligionEffect::Assign(CToken const& value)
{
    m_pReligion = FindReligion(value);
}

// Province 0 stands for a scope without a province, as it does in Execute. A province scope gets
// the province form of the line, with the province's name as WHERE; any other scope gets the
// country form.
CString CReligionEffect::GetDesc(CEventScope& scope) const
{
    if (m_pReligion == nullptr)
    {
        return CString();
    }
    if (scope.GetProvince() != 0)
    {
        return effect::CLine("RELIGION_CHANGE_PROV")
            .ByKey("NEW", m_pReligion->GetKey())
            .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
            .Get();
    }
    return effect::CLine("RELIGION_CHANGE").ByKey("NEW", m_pReligion->GetKey()).Get();
}

// In a province scope only the province changes, never its owner. A province id outside the game's
// provinces makes ScopeProvince null, and the effect stops there.
void CReligionEffect::Execute(CEventScope& scope) const
{
    if (m_pReligion == nullptr)
    {
        return;
    }
    if (scope.GetProvince() != 0)
    {
        CProvince* const pProvince = effect::ScopeProvince(scope);
        if (pProvince == nullptr)
        {
            return;
        }
        // A province that leaves a religion which may be annexed takes its owner's culture first.
        CReligion const* const pOld = pProvince->GetReligion();
        if (pOld != nullptr && pOld->CanBeAnnexed())
        {
            // An owner tag that is not valid, or an owner without a primary culture, leaves the
            // province's culture as it is.
            CCountry const* const pOwner = pProvince->GetOwner().IsValid() ? pProvince->GetOwner().GetCountry() : nullptr;
            if (pOwner != nullptr && pOwner->GetPrimaryCulture() != nullptr)
            {
                pProvince->SetCulture(pOwner->GetPrimaryCulture(), true);
            }
        }
        // The old religion is read before this call, so the annexation test above sees the
        // religion being left, not the new one.
        pProvince->SetReligion(m_pReligion, true);
        return;
    }
    // Outside a province scope the scope's country converts. A tag that names no country of the
    // game does nothing.
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->SetReligion(m_pReligion, true);
    }
}

void CEnableReligionEffect::Assign(CToken const& value)
{
    m_pReligion = FindReligion(value);
}

CString CEnableReligionEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pReligion == nullptr)
    {
        return CString();
    }
    return effect::CLine("RELIGION_ENABLED").ByKey("NEW", m_pReligion->GetKey()).Get();
}

// The scope is not used, so the religion is enabled for the whole game whichever country runs the
// statement.
void CEnableReligionEffect::Execute(CEventScope& /*scope*/) const
{
    if (m_pReligion != nullptr)
    {
        m_pReligion->Enable();
    }
}

CString CPrimaryCultureEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pCulture == nullptr)
    {
        return CString();
    }
    // AsText puts the culture's name in as written, where the religion line's ByKey would look its
    // text up as a localisation key.
    return effect::CLine("CULTURE_CHANGE").AsText("NEW", m_pCulture->GetName()).Get();
}

void CPrimaryCultureEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pCulture != nullptr)
    {
        pCountry->SetPrimaryCulture(m_pCulture, true);
    }
}

CString CAddAcceptedCultureEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pCulture == nullptr)
    {
        return CString();
    }
    return effect::CLine("ADD_ACCEPTED_CULTURE").AsText("NEW", m_pCulture->GetName()).Get();
}

void CAddAcceptedCultureEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pCulture != nullptr)
    {
        pCountry->AddAcceptedCulture(m_pCulture, true);
    }
}

CString CRemAcceptedCultureEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pCulture == nullptr)
    {
        return CString();
    }
    // The removal line takes its culture under the parameter LOSE, where the adding lines use NEW.
    return effect::CLine("REM_ACCEPTED_CULTURE").AsText("LOSE", m_pCulture->GetName()).Get();
}

void CRemAcceptedCultureEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pCulture != nullptr)
    {
        pCountry->RemoveAcceptedCulture(m_pCulture, true);
    }
}

void CAddIdeaEffect::Assign(CToken const& value)
{
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    m_pIdea = pIdeas != nullptr ? pIdeas->GetIdea(TextOf(value)) : nullptr;
}

CString CAddIdeaEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pIdea == nullptr)
    {
        return CString();
    }
    return effect::CLine("ADD_IDEA").ByKey("NEW", m_pIdea->GetName()).Get();
}

// The idea is added to the scope's country only when both the country and the idea exist.
void CAddIdeaEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pIdea != nullptr)
    {
        pCountry->AddIdea(m_pIdea, true);
    }
}

void CRemIdeaEffect::Assign(CToken const& value)
{
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    m_pIdea = pIdeas != nullptr ? pIdeas->GetIdea(TextOf(value)) : nullptr;
}

CString CRemIdeaEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pIdea == nullptr)
    {
        return CString();
    }
    return effect::CLine("REM_IDEA").ByKey("LOSE", m_pIdea->GetName()).Get();
}

void CRemIdeaEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pIdea != nullptr)
    {
        pCountry->RemoveIdea(m_pIdea, false);
    }
}

void CGovernmentEffect::Assign(CToken const& value)
{
    CGovernmentDataBase const* const pGovernments = CGovernmentDataBase::GetInstance();
    m_pGovernment = pGovernments != nullptr ? pGovernments->GetGovernment(TextOf(value)) : nullptr;
}

CString CGovernmentEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pGovernment == nullptr)
    {
        return CString();
    }
    return effect::CLine("GOV_CHANGE").ByKey("GOV", m_pGovernment->GetName()).Get();
}

void CGovernmentEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pGovernment != nullptr)
    {
        pCountry->SetGovernment(m_pGovernment, true);
    }
}

void CTechnologyGroupEffect::Assign(CToken const& value)
{
    // Unlike the other database lookups in this file, the technology database instance is used
    // without a null test.
    m_pGroup = CTechnologyDataBase::AccessInstance()->GetGroup(TextOf(value));
}

CString CTechnologyGroupEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pGroup == nullptr)
    {
        return CString();
    }
    return effect::CLine("GROUP_CHANGE").ByKey("GROUP", m_pGroup->GetName()).Get();
}

void CTechnologyGroupEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry != nullptr && m_pGroup != nullptr)
    {
        pCountry->SetTechnologyGroup(m_pGroup, true);
    }
}

void CChangeTagEffect::Assign(CToken const& value)
{
    // The tag is looked up when the statement is read. Execute then tests it with IsPresentTag
    // before any exchange.
    m_NewTag = CCountryDataBase::AccessInstance()->GetTag(value.GetText());
}

CString CChangeTagEffect::GetDesc(CEventScope& /*scope*/) const
{
    // The line is made even for a tag that Execute would refuse.
    return effect::CLine("TAG_CHANGE").AsText("NEW", effect::CountryName(m_NewTag)).Get();
}

void CChangeTagEffect::Execute(CEventScope& scope) const
{
    // Without a current game there is no state in which to exchange tags.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // An unknown tag, or the scope's own, names no country to exchange with.
    if (pGame == nullptr || !IsPresentTag(m_NewTag) || !IsPresentTag(scope.GetCountry()) ||
        m_NewTag == scope.GetCountry())
    {
        return;
    }
    pGame->ChangeTags(scope.GetCountry(), m_NewTag);
}

// A scope without a country sets no flag.
void CSetCountryFlagEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->GetFlags().SetFlag(m_FlagName);
    }
}

void CClrCountryFlagEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->GetFlags().ClearFlag(m_FlagName);
    }
}

// GetInt is used rather than GetValue, so an id beyond the fixed-point range still names its
// province. An id that names no province shows province 0's name, as ProvinceName does.
CString CCapitalEffect::GetDesc(CEventScope& /*scope*/) const
{
    return effect::CLine("CAPITAL_CHANGE").ByKey("NEW", effect::ProvinceName(GetInt())).Get();
}

void CCapitalEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        // The country refuses a number that names no province.
        pCountry->SetCapital(GetInt(), true);
    }
}

CPolicyEffect::CPolicyEffect(CPolicyDefinition const* pPolicy)
    : m_pPolicy(pPolicy)
{
}

CString CPolicyEffect::GetDesc(CEventScope& /*scope*/) const
{
    if (m_pPolicy == nullptr)
    {
        return CString();
    }
    // The sign of the value picks the slider's end: below zero gives the left name, zero or above
    // gives the right one. VALUE is the magnitude, so a value of -2 reads as gaining 2 toward the
    // left end.
    bool const left = m_Value < CFixedPoint();
    return effect::CLine("POLICY_CHANGE")
        .ByKey("SLIDER", left ? m_pPolicy->GetLeftName() : m_pPolicy->GetRightName())
        .ByKey("DIRECTION", CString("GAIN"))
        .ByKey("VALUE", CString(m_Value.Abs()))
        .Get();
}

void CPolicyEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry == nullptr || m_pPolicy == nullptr)
    {
        return;
    }
    // The definition's index selects the country's own slider; a country without that slider is
    // left alone.
    int32_t const index = m_pPolicy->GetIndex();
    CPolicy const* const pSlider = pCountry->GetPolicy(index);
    if (pSlider == nullptr)
    {
        return;
    }
    // The sum is taken in 64 bits so that a value near the int32 limits cannot overflow before the
    // clamp. For example, position 3 plus 4 gives 7, which becomes MAX_POSITION.
    int64_t position = static_cast<int64_t>(pSlider->GetPosition()) + GetInt();
    if (position < CPolicy::MIN_POSITION)
    {
        position = CPolicy::MIN_POSITION;
    }
    if (position > CPolicy::MAX_POSITION)
    {
        position = CPolicy::MAX_POSITION;
    }
    pCountry->ChangePolicy(index, static_cast<int32_t>(position), true);
}
