// CRZ5Idler: updateables, the map's needs-update mask and the do-nothing defaults of the game's view interface.
#include "game/world/rz5idler.h"

#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/incomingactions.h"
#include "game/script/eventmanager.h"
#include "game/messages/messagehandler.h"
#include "game/world/gamestate.h"
#include "game/world/updateable.h"

CRZ5Idler::~CRZ5Idler()
{
    // The destructor runs Deinitialize, so every updateable still listed is deleted here; the
    // idler owns them until they finish.
    Deinitialize();
}

void CRZ5Idler::Idle()
{
    // The player's incoming actions each make their dialog here; they are read once.
    if (CCurrentGameState* const pGame = CCurrentGameState::GetInstance())
    {
        HandOverIncomingRequests(*pGame);
        // Clearing must follow the hand-over, or the player's list would already be empty when
        // HandOverIncomingRequests walks it.
        incoming::ClearPlayers(*pGame);
    }
    // Finished updateables are gathered first and removed after the loop, so m_Updateables is
    // never changed while it is being walked.
    CList<CUpdateable*> finished;
    for (CUpdateable* pUpdateable : m_Updateables)
    {
        if (!pUpdateable->Update())
        {
            finished.Append(pUpdateable);
        }
    }
    for (CUpdateable* pUpdateable : finished)
    {
        m_Updateables.Remove(pUpdateable);
        // Removed before deletion, so the list never holds a pointer to a deleted updateable.
        delete pUpdateable;
    }
}

void CRZ5Idler::HandOverIncomingRequests(CGameState& game)
{
    // Without a country for the player's tag, nothing is handed over this frame.
    CCountry* const pPlayer = eventworld::CountryOfGame(game, game.GetPlayer());
    if (pPlayer == nullptr)
    {
        return;
    }
    // A copy: an answer may be posted while the list is walked.
    CList<CDiplomaticAction*> const requests = pPlayer->GetIncommingActions();
    for (CDiplomaticAction const* pAction : requests)
    {
        // Null entries and requests needing no acceptance are skipped; under the default
        // OnIncomingRequest, even matching requests have no effect.
        if (pAction != nullptr && pAction->IsRequest() && pAction->RequireAcceptance())
        {
            OnIncomingRequest(*pAction);
        }
    }
}

void CRZ5Idler::InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard)
{
    m_pMouse = pMouse;
    m_pKeyBoard = pKeyBoard;
}

void CRZ5Idler::RestoreDeviceObjects()
{
}

void CRZ5Idler::FreeDeviceObjects()
{
    Deinitialize();
}

void CRZ5Idler::AddUpdateable(CUpdateable* pUpdateable)
{
    if (pUpdateable != nullptr)
    {
        m_Updateables.Append(pUpdateable);
    }
}

void CRZ5Idler::SetNeedsUpdate(uint32_t mask, int province)
{
    m_nNeedsUpdate |= mask;
    // Province 0 is never queued, and the queue stops at MAX_QUEUED_PROVINCES: the 111th call with
    // a province still ORs its bits into the mask, but its province is dropped.
    if (province != 0 && static_cast<int32_t>(m_Provinces.size()) < MAX_QUEUED_PROVINCES)
    {
        m_Provinces.push_back(province);
    }
}

void CRZ5Idler::ResetNeedsUpdate()
{
    m_nNeedsUpdate = 0;
    m_Provinces.clear();
}

void CRZ5Idler::Deinitialize()
{
    for (CUpdateable* pUpdateable : m_Updateables)
    {
        delete pUpdateable;
    }
    // After the deletes, RemoveAll drops the now dangling pointers, so a second call, as from the
    // destructor after FreeDeviceObjects, finds the list empty.
    m_Updateables.RemoveAll();
}

void CRZ5Idler::ReportSpreadDiscoveries()
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    // Even with no game, the list is emptied, so these discoveries never reach a later report.
    if (m_SpreadDiscoveries.IsEmpty() || pGame == nullptr)
    {
        m_SpreadDiscoveries.RemoveAll();
        return;
    }
    CList<CProvince*> named;
    for (CProvince* pProvince : m_SpreadDiscoveries)
    {
        // Only the first MAX_NAMED_SPREAD_DISCOVERIES are named: with 25 discoveries the message
        // names 20, and the RemoveAll below forgets all 25.
        if (named.GetCount() < MAX_NAMED_SPREAD_DISCOVERIES)
        {
            named.Append(pProvince);
        }
    }
    m_SpreadDiscoveries.RemoveAll();
    CCountryTag const player = pGame->GetPlayer();
    CCountry const* const pPlayer = CountryOfCurrentGame(player);
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("PROV"), CCountry::GetProvinceList(named)));
    values.Append(CMessageValue(CString("COUNTRY"), pPlayer != nullptr ? pPlayer->GetName() : CString()));
    // named is not empty here, because the empty case returned above; its head is the province the
    // message belongs to and the one ZoomToProvince targets.
    handler.DoMessage(handler.MakeMessage("DISCOVERY_SPREAD", values, player, *named.GetHead(), CCountryTag()), &handler,
                      &CMessageHandler::ZoomToProvince);
}

void CRZ5Idler::CenterToProvince(CProvince const* /*pProvince*/) const
{
}

bool CRZ5Idler::OnMonthlyUpdate()
{
    return false;
}

bool CRZ5Idler::OnYearlyUpdate()
{
    return false;
}

void CRZ5Idler::DetermineFogOfWar()
{
}

bool CRZ5Idler::InTutorial() const
{
    return false;
}

bool CRZ5Idler::IsPaused() const
{
    return false;
}

void CRZ5Idler::ShowInfoDialog(CString const& /*type*/, CString const& /*title*/, CString const& /*description*/)
{
}
