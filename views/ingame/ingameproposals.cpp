// CInGameIdler: the proposals, succession choices and repayments that wait for the player's answer, and the alert
// bar's place in a frame.
#include "views/ingame/ingameidler.h"

#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/commands/countrycommands.h"
#include "game/country/loan.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/war/peaceoffer.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "views/country/diplomacydialogs.h"
#include "views/country/loandialogs.h"
#include "views/gameui/rz5gui.h"
#include "views/messages/alertmanager.h"
#include "views/messages/diplomessagehandler.h"

namespace
{
// The most a peace demand may be worth that a country without provinces accepts unasked.
constexpr int32_t UNREFUSABLE_PEACE_SCORE = 100;
} // namespace

// Forwards to the free function of the same name. The global qualifier selects that function
// instead of calling this member again.
EDiplomacyDialogIndex CInGameIdler::DialogKindOf(CDiplomaticAction const& request)
{
    return ::DialogKindOf(request);
}

// Builds a fresh context on every call from the current GUI, session and screen height. It holds
// the address of m_Set, so dialogs made with it refer to this idler's widget set.
SAnswerContext CInGameIdler::AnswerContext()
{
    return SAnswerContext{m_pGui, &m_Set, GetSession(), GetScreenSize().y};
}

// Only a peace request to a recipient that controls no provinces can be accepted unasked. From an
// AI actor it always is. From a human actor it is accepted only if the terms demand something and
// score at most UNREFUSABLE_PEACE_SCORE: a demand scoring 100 passes, one scoring 101 goes to a
// dialog. A missing game state or recipient gives false, so the request is asked.
bool CInGameIdler::AcceptsPeaceAtOnce(CDiplomaticAction const& request)
{
    auto const* const pPeace = dynamic_cast<CRequestPeaceAction const*>(&request);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pRecipient = request.GetRecipientCountry();
    if (pPeace == nullptr || pGame == nullptr || pRecipient == nullptr ||
        !pRecipient->GetControlledProvinces().IsEmpty())
    {
        return false;
    }
    if (pGame->IsControllerAI(request.GetActor()))
    {
        return true;
    }
    // Givers and takers as the war stands now.
    CPeaceOffer terms = pPeace->GetTerms();
    terms.SetGiversAndTakers(request.GetActor(), request.GetRecipient());
    // IsDemanding is required as well as the score, so an offer that demands nothing is still left
    // to the player.
    return terms.IsDemanding() && terms.GetPeaceScore() <= UNREFUSABLE_PEACE_SCORE;
}

// A call to arms is taken unasked only when the two countries share a union, whichever side leads.
// The relation is read from the actor's side, so a missing actor or relation means the call is
// asked.
bool CInGameIdler::AcceptsCallAtOnce(CDiplomaticAction const& request)
{
    if (dynamic_cast<CCallAllyAction const*>(&request) == nullptr)
    {
        return false;
    }
    CCountry const* const pActor = request.GetActorCountry();
    CDiplomacyStatus const* const pTie = pActor != nullptr ? pActor->FindRelation(request.GetRecipient()) : nullptr;
    return pTie != nullptr && (pTie->IsLeadingUnion() || pTie->IsLesserInUnion());
}

void CInGameIdler::OnIncomingRequest(CDiplomaticAction const& request)
{
    // Automatic acceptances are posted even before the interface is built, since they need no
    // dialog. A clone of the request marked ACCEPTED becomes the command. Without a session the
    // acceptance is not posted.
    if (AcceptsPeaceAtOnce(request) || AcceptsCallAtOnce(request))
    {
        std::unique_ptr<CDiplomaticAction> const pAnswer = request.Clone();
        pAnswer->SetType(CDiplomaticAction::ACCEPTED);
        if (CSession* const pSession = GetSession())
        {
            pSession->Post(pAnswer->CreateCommand().release(), false);
        }
        return;
    }
    // Requests that need an answer are dropped while m_bInterfaceBuilt is false.
    if (!m_bInterfaceBuilt)
    {
        return;
    }
    SRequestDialog made = CreateDiplomaticDialog(AnswerContext(), request);
    // A request for which no dialog is made adds no icon.
    if (made.m_pDialog != nullptr)
    {
        AddDiploIcon(std::move(made.m_pDialog), made.m_eKind, request.GetActor());
    }
}

void CInGameIdler::OnSuccessionClaim(CCountryTag const& first, CCountryTag const& second)
{
    // Claims that arrive before the interface is built are dropped. Otherwise both claimants are
    // handed on in the order received.
    if (!m_bInterfaceBuilt)
    {
        return;
    }
    AddUpdateable(new CSetupSuccessionWar(AnswerContext(), GetPlayer(), first, second));
}

void CInGameIdler::AddDiploIcon(std::unique_ptr<CRZ5Dialog> pDialog, EDiplomacyDialogIndex kind,
                                CCountryTag const& country)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Icons are only added for the primary local human. Elsewhere, or before MakeMessageViews, the
    // dialog is destroyed when pDialog leaves scope.
    if (m_pDiploMessages == nullptr || pGame == nullptr || !pGame->GetLocalHuman().IsPrimary())
    {
        return;
    }
    m_pDiploMessages->AddMessage(std::move(pDialog), kind, country);
}

void CInGameIdler::OnLoanDue(CCountry& debtor, CLoan& loan)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (!m_bInterfaceBuilt || pGame == nullptr)
    {
        return;
    }
    // Each loan is asked once per expiry date. A stored pair of ID and expiry date blocks a second
    // dialog, but the same loan ID with a new expiry date counts as new and is asked again.
    for (auto const& [id, due] : m_AskedLoans)
    {
        if (id == loan.GetID() && due == loan.GetExpiryDate())
        {
            return;
        }
    }
    // The pair is recorded before the dialog is made, for bank loans and country loans alike.
    m_AskedLoans.emplace_back(loan.GetID(), loan.GetExpiryDate());
    CCountryTag const tag = debtor.GetCountryTag();
    // Bank loans and loans from countries get different dialogs, both given today's game date.
    if (loan.IsBankLoan())
    {
        AddUpdateable(new CRepayBankLoanDialog(m_pGui, m_Set, loan, tag, pGame->GetDate()));
    }
    else
    {
        AddUpdateable(new CRepayCountryDialog(m_pGui, m_Set, loan, tag, pGame->GetDate()));
    }
}

void CInGameIdler::MakeMessageViews()
{
    m_pDiploMessages = std::make_unique<CDiplomessageHandler>(m_pGui, m_Set, *this,
                                                              GetWindow("diplomessageicons_window"), GetClockTime());
    // The callback captures this and routes alerts to OnAlertAction for as long as the manager
    // lives. FreeMessageViews resets it.
    m_pAlertManager =
        std::make_unique<CAlertManager>(m_pGui, m_Set, [this](int32_t alert) { OnAlertAction(alert); });
}

void CInGameIdler::FreeMessageViews()
{
    m_pAlertManager.reset();
    m_pDiploMessages.reset();
    // The repayment dialogs go with the interface: a loan still due is asked again once it is rebuilt.
    m_AskedLoans.clear();
}

void CInGameIdler::UpdateMessageViews()
{
    // Either view may be absent before MakeMessageViews or after FreeMessageViews, and is then
    // skipped. The diplomatic icons are given the clock time.
    if (m_pDiploMessages != nullptr)
    {
        m_pDiploMessages->Update(GetClockTime());
    }
    if (m_pAlertManager != nullptr)
    {
        m_pAlertManager->Update();
    }
}
