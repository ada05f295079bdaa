// A country falling apart after revolts: the rebels' lands become countries, occupiers keep what they hold.
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{
// The stability a country keeps after it broke apart.
constexpr int32_t STABILITY_AFTER_BREAK = 3;
// The badboy an occupier earns for each province it keeps that is not its core.
constexpr int32_t BADBOY_PER_KEPT_PROVINCE = 2;

CString BreakupLocalise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

CProvince* BreakupProvinceOfGame(CCurrentGameState const& game, int32_t id)
{
    return id > 0 && static_cast<size_t>(id) < game.GetProvinces().size() ? game.GetProvince(id) : nullptr;
}

CCountry* CountryOfGame(CCurrentGameState const& game, CCountryTag const& tag)
{
    return tag.GetID() > 0 && static_cast<size_t>(tag.GetID()) < game.GetCountries().size() ? game.GetCountry(tag)
                                                                                             : nullptr;
}
} // namespace

void CCountry::BreakCountry()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    CCountryTag const rebels = CCountryDataBase::AccessInstance()->GetTag("REB");

    // 1.-2. The news; the application shows it, the game's log keeps it.
    CCountry const* const pPlayer = CountryOfGame(*pGame, pGame->GetPlayer());
    CProvince const* const pOwnCapital = BreakupProvinceOfGame(*pGame, m_nCapital);
    char const* const news = pPlayer == this ? "BREAKCOUNTRY"
                             : pPlayer != nullptr && pOwnCapital != nullptr &&
                                     pOwnCapital->IsDiscovered(pPlayer->GetCountryTag())
                                 ? "BREAKCOUNTRYOTHER"
                                 : nullptr;
    if (news != nullptr)
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values = pPlayer->GetStandardMessageList();
        values.Append(CMessageValue(CString("OTHER"), GetName()));
        values.Append(CMessageValue(CString("MESSENGER"), BreakupLocalise("MESSAGE_HEAD_CHAN")));
        handler.DoMessage(handler.MakeMessage(news, values, m_Tag, nullptr, CCountryTag()), this,
                          &CCountry::MessageZoomToCapital);
    }
    // 3.
    CreateNewMonarch();
    // 4. Its trade agreements end, on both sides and in the diplomacy's list alike.
    CDiplomacy& diplomacy = pGame->AccessDiplomacy();
    for (CCountry* pCountry : pGame->GetCountries())
    {
        CDiplomacyStatus* const pStatus = pCountry != nullptr && pCountry != this ? GetRelation(pCountry->GetCountryTag()) : nullptr;
        if (pStatus != nullptr && pStatus->GetTradeAgreement() != nullptr)
        {
            diplomacy.DestroyRelation(pStatus->GetTradeAgreement());
        }
    }
    // 5. It leaves every war.
    for (CWar* pWar : CList<CWar*>(pGame->GetCurrentWars()))
    {
        if (pWar->GetAttackers().Find(m_Tag).IsValid())
        {
            pWar->RemoveAttacker(m_Tag, true);
        }
        else if (pWar->GetDefenders().Find(m_Tag).IsValid())
        {
            pWar->RemoveDefender(m_Tag, true);
        }
    }
    // 6. The rebels' lands become countries of their own.
    CRevoltManager::AccessInstance().CreateCountriesFromRevolts(this, true);
    // 7. The rebels give up what remains; occupiers keep theirs.
    for (int32_t id : CList<int32_t>(m_OwnedProvinces))
    {
        CProvince* const pProvince = BreakupProvinceOfGame(*pGame, id);
        if (pProvince == nullptr)
        {
            continue;
        }
        CCountryTag const controller = pProvince->GetController();
        if (controller.GetID() == rebels.GetID())
        {
            pProvince->SetController(m_Tag, today, true);
        }
        else if (controller.GetID() != m_Tag.GetID() && id != m_nCapital)
        {
            if (CCountry* const pOccupier = CountryOfGame(*pGame, controller); pOccupier != nullptr && controller.IsReal())
            {
                pProvince->Conquer(controller, today, true);
                if (!pProvince->IsCore(controller))
                {
                    pOccupier->AddBadboy(CFixedPoint(BADBOY_PER_KEPT_PROVINCE));
                }
            }
        }
        else if (id == m_nCapital)
        {
            pProvince->SetController(m_Tag, today, true);
        }
        for (CUnit* pUnit : CList<CUnit*>(pProvince->GetUnits()))
        {
            if (pUnit->GetCountry().GetID() == rebels.GetID())
            {
                pGame->DeleteUnit(pUnit);
            }
        }
    }
    // 8.
    for (int32_t id : CList<int32_t>(m_ControlledProvinces))
    {
        CProvince* const pProvince = BreakupProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && pProvince->GetOwner().GetID() != m_Tag.GetID())
        {
            pProvince->SetController(pProvince->GetOwner(), today, true);
        }
    }
    // 9.
    if (m_pReligion != nullptr && m_pReligion->GetDefender().GetID() == m_Tag.GetID())
    {
        m_pReligion->SetDefender(CCountryDataBase::AccessInstance()->GetTag("---"));
    }
    // 10.
    SetStability(CFixedPoint(STABILITY_AFTER_BREAK));
    m_WarExhaustion = CFixedPoint();
    // 11.
    for (CCountry* pCountry : pGame->GetCountries())
    {
        if (pCountry != nullptr)
        {
            pCountry->RefreshWarFlags();
            pCountry->AtWarStatusChange();
        }
    }
    // Lands, treaties and subjects changed hands: the figures and modifiers that follow from them are built again,
    // as a loaded game builds them, so that a game saved now goes on as this one.
    pGame->RebuildDerivedState();
}
