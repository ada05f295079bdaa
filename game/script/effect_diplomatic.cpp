// The effects between two countries and those of the empire: what each changes and its line of description.
#include "game/script/effect_diplomatic.h"

#include <ostream>

#include "engine/core/list.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/script/scriptreader.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{
// The tag database's tag for the text exactly as written.
CCountryTag LookUpTag(CToken const& value)
{
    return CCountryDataBase::AccessInstance()->GetTag(value.GetText());
}
} // namespace

// THIS and EMPEROR are resolved only when the effect runs, so both leave the stored tag default.
// EMPEROR is tested only when the value is not THIS.
void CDiplomaticEffect::Assign(CToken const& value)
{
    m_bThis = value.GetType() == KEYWORD_THIS;
    m_bEmperor = !m_bThis && value.GetType() == KEYWORD_EMPEROR;
    m_Target = m_bThis || m_bEmperor ? CCountryTag() : LookUpTag(value);
}

// THIS means the parent scope's target country. EMPEROR means whoever is emperor at the time of
// the call, or a default tag when no game runs. Any other value is the tag read in Assign.
CCountryTag CDiplomaticEffect::GetTarget(CEventScope const& scope) const
{
    if (m_bThis)
    {
        return scope.GetParentTargetCountry();
    }
    if (m_bEmperor)
    {
        CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
        return pGame != nullptr ? pGame->AccessEmpire().GetEmperor() : CCountryTag();
    }
    return m_Target;
}

CString CCasusBelliEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("GAIN_CB").ByKey("WHO", effect::CountryName(GetTarget(scope))).Get();
}

// Both the scope's country and the target must be countries of the current game; then the scope's
// country gains a casus belli against the target.
void CCasusBelliEffect::Execute(CEventScope& scope) const
{
    CCountryTag const target = GetTarget(scope);
    if (CCountry* const pCountry = CountryOfCurrentGame(scope.GetCountry()); pCountry != nullptr && CountryOfCurrentGame(target) != nullptr)
    {
        pCountry->AddCasusBelli(target);
    }
}

CString CReversedCasusBelliEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("REV_GAIN_CB")
        .ByKey("ACTIVE", effect::CountryName(GetTarget(scope)))
        .ByKey("PASSIVE", effect::CountryName(scope.GetCountry()))
        .Get();
}

// This is the reverse of the plain casus belli: under the same test, the target gains the casus
// belli against the scope's country.
void CReversedCasusBelliEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pTarget = CountryOfCurrentGame(GetTarget(scope)); pTarget != nullptr && CountryOfCurrentGame(scope.GetCountry()))
    {
        pTarget->AddCasusBelli(scope.GetCountry());
    }
}

CString CInheritEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("INHERIT").ByKey("WHO", effect::CountryName(GetTarget(scope))).Get();
}

// The scope's country annexes the target, provided both are countries of the current game.
void CInheritEffect::Execute(CEventScope& scope) const
{
    CCountryTag const target = GetTarget(scope);
    if (CCountry* const pCountry = CountryOfCurrentGame(scope.GetCountry()); pCountry != nullptr && CountryOfCurrentGame(target) != nullptr)
    {
        pCountry->Annex(target);
    }
}

CString CSecedeProvinceEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("SECEDE_PROVINCE")
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .ByKey("WHO", effect::CountryName(GetTarget(scope)))
        .Get();
}

void CSecedeProvinceEffect::Execute(CEventScope& scope) const
{
    CCountryTag const target = GetTarget(scope);
    CProvince* const pProvince = effect::ScopeProvince(scope);
    // Province 0 is no land to hand over, and only a country of the game can take it.
    if (pProvince != nullptr && scope.GetProvince() != 0 && CountryOfCurrentGame(target) != nullptr)
    {
        // The target takes the province as a conquest dated today.
        pProvince->Conquer(target, CCurrentGameState::Today(), true);
    }
}

// Only WHO and VALUE are read. Any other key's value is skipped, so the reader moves on to the
// next statement of the block.
void CRelationEffect::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_WHO:
        m_bThis = reader.GetValue().GetType() == KEYWORD_THIS;
        m_Who = m_bThis ? CCountryTag() : LookUpTag(reader.GetValue());
        break;
    case KEYWORD_VALUE:
        reader.Read(m_Value);
        break;
    default:
        scriptreader::SkipValue(reader);
        break;
    }
}

// WHO = THIS is resolved against the parent scope at each call, so the same effect can name a
// different country in each event.
CCountryTag CRelationEffect::GetTarget(CEventScope const& scope) const
{
    return m_bThis ? scope.GetParentTargetCountry() : m_Who;
}

CString CRelationEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("RELATION_CHANGE")
        .ByKey("PASSIVE", effect::CountryName(GetTarget(scope)))
        .ByKey("ACTIVE", effect::CountryName(scope.GetCountry()))
        .ByKey("MUCH", CString(m_Value, 0))
        .Get();
}

// The target's relation toward the scope's country is what changes, not the scope country's
// relation toward the target.
void CRelationEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pTarget = CountryOfCurrentGame(GetTarget(scope)); pTarget != nullptr && CountryOfCurrentGame(scope.GetCountry()))
    {
        pTarget->ChangeRelation(scope.GetCountry(), m_Value);
    }
}

void CWarEffect::Assign(CToken const& value)
{
    m_bThis = value.GetType() == KEYWORD_THIS;
    m_Target = m_bThis ? CCountryTag() : LookUpTag(value);
}

CCountryTag CWarEffect::GetTarget(CEventScope const& scope) const
{
    return m_bThis ? scope.GetParentTargetCountry() : m_Target;
}

CString CWarEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("WAR_EFFECT").AsText("WHO", effect::CountryName(GetTarget(scope))).Get();
}

void CWarEffect::Execute(CEventScope& scope) const
{
    CCountryTag const target = GetTarget(scope);
    // The declaration runs from the scope's country on the target, dated today. It is executed
    // only when it passes its own validity check; a refusal is logged as a game error and nothing
    // else happens.
    CDeclareWarAction declaration(scope.GetCountry(), target, true, CCurrentGameState::Today());
    // The same test as a declaration sent by a diplomat: a script must not
    // make a country fight itself, an ally, or an enemy a second time.
    if (!declaration.IsValid())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "A scripted war of " << scope.GetCountry().GetTag() << " on " << target.GetTag() << " is refused"
            << std::endl;
        return;
    }
    declaration.Execute();
}

CString CReleaseEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("RELEASE").ByKey("WHO", effect::CountryName(GetTarget(scope))).Get();
}

// The releasing country is the scope's country. Both it and the target must be countries of the
// current game.
void CReleaseEffect::Execute(CEventScope& scope) const
{
    CCountryTag const target = GetTarget(scope);
    CCountryTag const& releaser = scope.GetCountry();
    CCountry const* const pTarget = CountryOfCurrentGame(target);
    // A country is never released from itself.
    if (pTarget == nullptr || CountryOfCurrentGame(releaser) == nullptr || target == releaser)
    {
        return;
    }
    CList<CProvince*> provinces;
    // Only the target's core provinces that the releaser owns are handed over, with owners
    // compared by ID. Core ids outside the game's provinces are passed over.
    for (int32_t const id : pTarget->GetCoreProvinces())
    {
        CProvince* const pProvince = eventworld::ProvinceOfGame(*CCurrentGameState::GetInstance(), id);
        if (pProvince != nullptr && pProvince->GetOwner().GetID() == releaser.GetID())
        {
            provinces.Append(pProvince);
        }
    }
    // If no core province qualifies, no country is created, so the effect then changes nothing.
    if (!provinces.IsEmpty())
    {
        CRevoltManager::AccessInstance().CreateCountry(target, provinces);
    }
}

CString CHREEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("HRE_STATUS")
        .ByKey("DIRECTION", CString(m_bYes ? "BECOME" : "NOLONGER"))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

// Province 0 and ids outside the game's provinces do nothing. Yes adds the province to the empire;
// any other value removes it.
void CHREEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pProvince == nullptr || scope.GetProvince() == 0)
    {
        return;
    }
    if (m_bYes)
    {
        pProvince->AddToEmpire(true);
    }
    else
    {
        pProvince->RemoveFromEmpire(true);
    }
}

CString CElectorEffect::GetDesc(CEventScope& /*scope*/) const
{
    return effect::CLine(m_bYes ? "BECOME_ELECTOR" : "LOSE_ELECTOR").Get();
}

// The scope's country is added as an elector or removed as one. Without a current game, or when
// the tag names none of its countries, nothing happens.
void CElectorEffect::Execute(CEventScope& scope) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || CountryOfCurrentGame(scope.GetCountry()) == nullptr)
    {
        return;
    }
    if (m_bYes)
    {
        pGame->AccessEmpire().AddElector(scope.GetCountry(), true);
    }
    else
    {
        pGame->AccessEmpire().RemoveElector(scope.GetCountry(), true);
    }
}
