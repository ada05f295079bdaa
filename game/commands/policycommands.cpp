// The rules of the policy commands: the domestic sliders, the ideas in their slots and the form of government.
#include "game/commands/policycommands.h"

#include <cstddef>
#include <cstdint>

#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/ideaslots.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/treatyparties.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{
// Replacing an idea costs this much stability.
constexpr int32_t IDEA_REPLACEMENT_STABILITY = 3;

CIdea const* IdeaNamed(CString const& key)
{
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    CIdea const* const pIdea = pIdeas != nullptr && !key.IsEmpty() ? pIdeas->GetIdea(key) : nullptr;
    return pIdea != nullptr && pIdea->IsValid() ? pIdea : nullptr;
}

CGovernment const* GovernmentNamed(CString const& key)
{
    CGovernmentDataBase const* const pGovernments = CGovernmentDataBase::GetInstance();
    CGovernment const* const pGovernment =
        pGovernments != nullptr && !key.IsEmpty() ? pGovernments->GetGovernment(key) : nullptr;
    return pGovernment != nullptr && pGovernment->IsValid() ? pGovernment : nullptr;
}

CString Localised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// The next policy change waits for the government's administrative efficiency, in whole years from today.
CRZ5Date NextPolicyChange(CGovernment const* pGovernment)
{
    CRZ5Date next = CCurrentGameState::GetInstance()->GetDate();
    int32_t const years = pGovernment != nullptr ? pGovernment->GetAdministrativeEfficiency().GetTruncated() : 0;
    if (years > 0)
    {
        next.AddYears(years);
    }
    return next;
}

// The news of a change in how a country is governed: to its own player, or to
// a player who knows its capital. Messages are shown by the application; the
// game's log keeps the news.
void TellOfChange(CCountry const& country, char const* ownKey, char const* otherKey, char const* valueKey,
                  CString const& value)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const& player = pGame->GetPlayer();
    char const* key = nullptr;
    if (player.IsValid() && player.GetID() == country.GetCountryTag().GetID())
    {
        key = ownKey;
    }
    else
    {
        CProvince const* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
        if (player.IsValid() && player.GetID() > 0 && pCapital != nullptr && pCapital->IsDiscovered(player))
        {
            key = otherKey;
        }
    }
    if (key != nullptr)
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values = country.GetStandardMessageList();
        values.Append(CMessageValue(CString("MESSENGER"), Localised("MESSAGE_HEAD_CHAN")));
        values.Append(CMessageValue(CString(valueKey), value));
        values.Append(CMessageValue(CString("COUNTRY"), country.GetName()));
        handler.DoMessage(handler.MakeMessage(key, values, country.GetCountryTag(), nullptr, CCountryTag()));
    }
}
} // namespace

// Domestic policies

bool CChangePolicies::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    // One position for every slider: a shorter or longer list from the wire
    // would leave sliders unset or reach past them.
    return pCountry != nullptr && pCountry->CanChangePolicy() &&
           GetPositions().size() == pCountry->GetPolicies().size();
}

void CChangePolicies::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    CArray<int> const& positions = GetPositions();
    for (size_t index = 0; index < positions.size(); ++index)
    {
        pCountry->ChangePolicy(static_cast<int32_t>(index), static_cast<int32_t>(positions[index]), false);
    }
    pCountry->SetLastPolicyChange(NextPolicyChange(pCountry->GetGovernment()));
    pCountry->DecreaseStability(CFixedPoint(1));
    pCountry->CalculateModifier();
    pCountry->CalcMaxManpower();
}

// Ideas

bool CChangeIdea::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CIdea const* const pIdea = IdeaNamed(GetIdea());
    if (pCountry == nullptr || pIdea == nullptr || GetSlot() < 0 || GetSlot() >= ideaslots::CountSlots(*pCountry))
    {
        return false;
    }
    // An idea is held once: put into a second slot it would be paid for and
    // take the slot's idea away, yet the country would hold one idea less.
    return !pCountry->HasIdea(pIdea);
}

void CChangeIdea::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    CIdea const* const pIdea = IdeaNamed(GetIdea());
    CIdea const* const pOld = ideaslots::GetIdeaInSlot(*pCountry, GetSlot());
    if (pOld != nullptr)
    {
        // The part of the loss that takes stability below zero stirs revolt.
        CFixedPoint shortfall = pCountry->GetStability() - CFixedPoint(IDEA_REPLACEMENT_STABILITY);
        pCountry->DecreaseStability(CFixedPoint(IDEA_REPLACEMENT_STABILITY));
        if (shortfall > CFixedPoint())
        {
            shortfall = CFixedPoint();
        }
        CRevoltManager::AccessInstance().DoRevoltCheck(pCountry, -shortfall.GetTruncated());
        pCountry->RemoveIdea(pOld, false);
    }
    pCountry->AddIdea(pIdea, false);
    pCountry->CalculateModifier();
    pCountry->CalcMaxManpower();
    TellOfChange(*pCountry, "NEWIDEAWE", "NEWIDEAOTHER", "IDEA", pIdea->GetName());
}

// The form of government

bool CChangeFoG::IsValid() const
{
    return CountryOfCurrentGame(GetCountry()) != nullptr && GovernmentNamed(GetGovernment()) != nullptr;
}

void CChangeFoG::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    CGovernment const* const pNew = GovernmentNamed(GetGovernment());
    CGovernment const* const pOld = pCountry->GetGovernment();
    bool const wasRepublican = pOld != nullptr && pOld->IsRepublicanName();
    if (!wasRepublican && pNew->IsRepublicanName())
    {
        // A republic marries no one: every royal marriage of the country ends.
        for (CCountry const* pOther : CCurrentGameState::GetInstance()->GetCountries())
        {
            if (pOther == nullptr || pOther == pCountry)
            {
                continue;
            }
            CDiplomacyStatus const* const pStatus = pOther->FindRelation(pCountry->GetCountryTag());
            if (pStatus != nullptr && pStatus->HasRoyalMarriage())
            {
                treatyparties::EndRelation(pStatus->GetRoyalMarriage());
            }
        }
    }
    CFixedPoint cost = CFixedPoint(2) * (pOld != nullptr ? pOld->GetConversionCostModifier(pNew) : CFixedPoint());
    if (cost < CFixedPoint(1))
    {
        cost = CFixedPoint(1);
    }
    pCountry->SetGovernment(pNew, true);
    pCountry->DecreaseStability(CFixedPoint(cost.GetTruncated()));
    pCountry->SetLastPolicyChange(NextPolicyChange(pNew));
    pCountry->CalculateModifier();
    pCountry->CalcMaxManpower();
    TellOfChange(*pCountry, "NEWFOGWE", "NEWFOGOTHER", "FOG", pNew->GetName());
}
