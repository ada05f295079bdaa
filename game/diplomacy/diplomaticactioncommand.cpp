// The command that carries a diplomatic action to every machine, the incoming
// actions of a country, and the factory of the action kinds.
#include <ostream>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/treatyparties.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// The action's written form as a request, whatever its type and last command
// date: what an answer and its request have in common.
std::string RequestForm(CDiplomaticAction const& Action)
{
    // The copy is normalised to a request with a default last command date, so an accepted or
    // declined answer and the request it answers give the same bytes if nothing else differs.
    std::unique_ptr<CDiplomaticAction> const pCopy = Action.Clone();
    pCopy->SetType(CDiplomaticAction::REQUEST);
    pCopy->SetLastCommandDate(CRZ5Date());
    CBlob Bytes;
    {
        // The inner block ends the writer before the bytes are taken, so the string is built from
        // the finished written form.
        CWriter Writer(new CMemoryFile(&Bytes, true, FILETYPE_BINARY));
        Writer.Write(*pCopy);
    }
    return std::string(Bytes.GetData(), Bytes.GetSize());
}

bool IsAnswerTo(CDiplomaticAction const& Request, CDiplomaticAction const& Answer)
{
    // The cheap comparisons run first, and the two serialisations run only when kind, actor and
    // date already match; the recipient, value and any keys of the kind are compared through the
    // written form.
    return Request.GetToken() == Answer.GetToken() && Request.GetActor() == Answer.GetActor() &&
           Request.GetDate() == Answer.GetDate() && RequestForm(Request) == RequestForm(Answer);
}

bool IsShared(CDiplomaticAction const* pAction)
{
    // The shared null action is recognised by its address, never by its contents.
    return pAction == &CNullDiplomaticAction::Shared();
}

// Master only: a recipient whose capital the actor has never seen learns
// where the actor's capital lies.
void PostDiscoveryOfActorsCapital(CCurrentGameState& Game, CCountry const& Actor, CCountry const& Recipient)
{
    // Only the master machine posts the discovery, and it posts it as a separate command.
    if (!Game.IsMasterMachine())
    {
        return;
    }
    CProvince const* const pRecipientsCapital = eventworld::ProvinceOfGame(Game, Recipient.GetCapital());
    // A recipient with no capital province in the game learns nothing, and neither does one whose
    // capital the actor has already discovered.
    if (pRecipientsCapital == nullptr || pRecipientsCapital->IsDiscovered(Actor.GetCountryTag()))
    {
        return;
    }
    // Without a graphics owner or a session there is nowhere to post, so the discovery is skipped.
    CRZ5Idler* const pIdler = Game.GetGraphicsOwner();
    CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
    if (pSession == nullptr)
    {
        return;
    }
    auto* const pCommand = new CDiscoverCommand();
    pCommand->Set(Recipient.GetCountryTag(), Actor.GetCapital());
    pSession->Post(pCommand, false);
}
} // namespace

// m_pAction is never null: it points either to the shared null action or to an action this command
// owns.
CDiplomaticActionCommand::CDiplomaticActionCommand()
    : m_pAction(&CNullDiplomaticAction::Shared())
{
}

// An empty pointer falls back to the shared null action, so the rest of the class need not test
// for null.
CDiplomaticActionCommand::CDiplomaticActionCommand(std::unique_ptr<CDiplomaticAction> pAction)
    : m_pAction(pAction != nullptr ? pAction.release() : &CNullDiplomaticAction::Shared())
{
}

// The shared null action is shared, not cloned; any other action is cloned and its last command
// date is copied across, since cloning may not carry it.
CDiplomaticActionCommand::CDiplomaticActionCommand(CDiplomaticActionCommand const& Other)
    : CCommandOf(Other)
    , m_pAction(&CNullDiplomaticAction::Shared())
{
    if (!IsShared(Other.m_pAction))
    {
        std::unique_ptr<CDiplomaticAction> pCopy = Other.m_pAction->Clone();
        pCopy->SetLastCommandDate(Other.m_pAction->GetLastCommandDate());
        m_pAction = pCopy.release();
    }
}

CCountryTag CDiplomaticActionCommand::GetActingCountry() const
{
    // A request is sent by the actor; an answer is sent by the recipient, who is the one
    // answering.
    return m_pAction->IsRequest() ? m_pAction->GetActor() : m_pAction->GetRecipient();
}

CDiplomaticActionCommand::~CDiplomaticActionCommand()
{
    // Only owned actions are deleted; the shared null action must outlive every command.
    if (!IsShared(m_pAction))
    {
        delete m_pAction;
    }
}

bool CDiplomaticActionCommand::IsValid() const
{
    // Both sides are countries of the game, and two different ones: the kinds
    // rely on it, and a command from the wire may name anything.
    CCountry const* const pActor = m_pAction->GetActorCountry();
    CCountry const* const pRecipient = m_pAction->GetRecipientCountry();
    if (pActor == nullptr || pRecipient == nullptr || pActor == pRecipient)
    {
        return false;
    }
    // One diplomat on the way to a recipient blocks a second request to it; answers are not
    // blocked this way.
    if (m_pAction->IsRequest() && pActor->HasDiplomatEnroute(m_pAction->GetRecipient()))
    {
        return false;
    }
    // An answer counts only for a request that reached the recipient and
    // waits there, so that no machine can accept terms nobody offered.
    if (!m_pAction->IsRequest() && !pRecipient->IsAwaitingAnswer(*m_pAction))
    {
        return false;
    }
    // The kind's own test runs only after the shared checks on countries, diplomats and awaited
    // requests.
    return m_pAction->IsValid();
}

void CDiplomaticActionCommand::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountry* const pActor = m_pAction->GetActorCountry();
    CCountry* const pRecipient = m_pAction->GetRecipientCountry();
    // Execute checks the kind's validity and the country pair again, but not the diplomat on the
    // way or the awaited request.
    if (m_pAction->IsValid() && pActor != nullptr && pRecipient != nullptr && pActor != pRecipient)
    {
        // A call to an ally sends no diplomat: nothing is recorded as on its way and no envoy is
        // used.
        if (m_pAction->IsRequest() && m_pAction->GetToken() != KEYWORD_CALLACTION)
        {
            pActor->AddDiplomatEnroute(m_pAction->GetRecipient(), m_pAction->GetDate());
            pActor->UseEnvoy(ENVOY_DIPLOMATS);
        }
        PostDiscoveryOfActorsCapital(*pGame, *pActor, *pRecipient);
        m_pAction->Execute();
        if (m_pAction->IsRequest())
        {
            if (m_pAction->RequireAcceptance())
            {
                // Only kinds whose recipient answers leave an awaited request behind, and those
                // are the only requests an answer can match. Clones are stored so that the command
                // keeps its own action.
                pRecipient->AwaitAnswer(m_pAction->Clone());
            }
            pRecipient->AddIncommingAction(m_pAction->Clone());
        }
        else
        {
            // Removing the matched request means a second answer to the same request fails
            // IsValid. For example, an accept followed by a decline gets only the accept through.
            pRecipient->ForgetAwaitedRequest(*m_pAction);
            pActor->AddIncommingAction(m_pAction->Clone());
        }
    }
    // The refresh is requested even when nothing was executed.
    treatyparties::RequestDiplomaticRefresh();
}

void CDiplomaticActionCommand::WriteMembers(CWriter& Writer) const
{
    CCommand::WriteMembers(Writer);
    // The null action, with keyword 0, writes no block, so the command reads back holding the
    // shared null action.
    if (m_pAction->GetToken() != 0)
    {
        Writer.Write(m_pAction->GetToken(), *m_pAction);
    }
}

void CDiplomaticActionCommand::ReadMember(CReader& Reader, int nKey)
{
    if (IsShared(m_pAction))
    {
        // The first key that names a kind creates the action; a key naming no kind leaves the
        // shared null action in place and goes to CCommand.
        std::unique_ptr<CDiplomaticAction> pAction = CCountry::CreateEmptyAction(nKey);
        if (pAction != nullptr)
        {
            m_pAction = pAction.release();
        }
    }
    // The shared null action is never read into: a damaged form may carry the
    // key 0, which is the null action's keyword.
    if (!IsShared(m_pAction) && m_pAction->GetToken() == nKey)
    {
        // The action is read only from a key equal to its own keyword; a later key naming another
        // kind goes to CCommand and does not replace the action.
        Reader.Read(*m_pAction);
        return;
    }
    CCommand::ReadMember(Reader, nKey);
}

// The incoming actions of a country

void CCountry::AddIncommingAction(std::unique_ptr<CDiplomaticAction> pAction)
{
    if (pAction == nullptr)
    {
        return;
    }
    // The arrival stamp overrides the last command date the action carried.
    pAction->SetLastCommandDate(CCurrentGameState::Today());
    // The list takes ownership; ClearIncomingActions deletes what is appended here.
    m_IncommingActions.Append(pAction.release());
}

void CCountry::ClearIncomingActions()
{
    for (CDiplomaticAction* pAction : m_IncommingActions)
    {
        delete pAction;
    }
    m_IncommingActions.RemoveAll();
}

void CCountry::AwaitAnswer(std::unique_ptr<CDiplomaticAction> pRequest)
{
    if (pRequest == nullptr)
    {
        return;
    }
    // Each actor keeps at most one awaited request of each kind at a recipient. A second alliance
    // offer from the same actor replaces the first, so an answer to the first no longer matches.
    for (CDiplomaticAction* pOlder : m_AwaitedRequests)
    {
        if (pOlder->GetToken() == pRequest->GetToken() && pOlder->GetActor() == pRequest->GetActor())
        {
            m_AwaitedRequests.Remove(pOlder);
            delete pOlder;
            // The loop stops right after removing from the list it walks; the rule above leaves at
            // most one match anyway.
            break;
        }
    }
    m_AwaitedRequests.Append(pRequest.release());
}

bool CCountry::IsAwaitingAnswer(CDiplomaticAction const& answer) const
{
    for (CDiplomaticAction const* pRequest : m_AwaitedRequests)
    {
        if (IsAnswerTo(*pRequest, answer))
        {
            return true;
        }
    }
    return false;
}

void CCountry::ForgetAwaitedRequest(CDiplomaticAction const& answer)
{
    for (CDiplomaticAction* pRequest : m_AwaitedRequests)
    {
        if (IsAnswerTo(*pRequest, answer))
        {
            // Only the first matching request is removed, and the loop returns at once because the
            // list has just changed.
            m_AwaitedRequests.Remove(pRequest);
            delete pRequest;
            return;
        }
    }
}

void CCountry::ClearAwaitedRequests()
{
    for (CDiplomaticAction* pRequest : m_AwaitedRequests)
    {
        delete pRequest;
    }
    m_AwaitedRequests.RemoveAll();
}
