// The consumers of the countries' incoming actions.
#include "game/diplomacy/incomingactions.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <ostream>

#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/script/eventmanager.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace incoming
{
namespace
{
// Draws are folded into 0..99, one per percent of acceptance.
constexpr int32_t PERCENT = 100;

// Only requests that need acceptance are answered; anything else in a list is cleared unanswered.
bool AwaitsAnswer(CDiplomaticAction const& action)
{
    return action.IsRequest() && action.RequireAcceptance();
}

// The session receives the released command; without a session the answer is dropped, though the
// action's type has already been set.
void Post(CSession* pSession, CDiplomaticAction& answer)
{
    if (pSession != nullptr)
    {
        pSession->Post(answer.CreateCommand().release(), false);
    }
}

// One draw per program, held in a function-local static; it stays empty until SetAcceptanceDraw
// installs one.
CAcceptanceDraw& InstalledDraw()
{
    static CAcceptanceDraw s_Draw;
    return s_Draw;
}
} // namespace

void SetAcceptanceDraw(CAcceptanceDraw draw)
{
    InstalledDraw() = std::move(draw);
}

int32_t AcceptanceDraw(CDiplomaticAction const& request)
{
    CAcceptanceDraw const& installed = InstalledDraw();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Precedence: an installed draw, then the game's AI generator when DrawsAIRandom holds, else
    // rand().
    int32_t const nDraw = installed                                   ? installed(request)
                          : pGame != nullptr && pGame->DrawsAIRandom() ? DrawComputerChoice(PERCENT)
                                                                       : std::rand();
    // The double modulo folds negative draws into range: -7 % 100 = -7, +100 = 93, %100 = 93.
    return ((nDraw % PERCENT) + PERCENT) % PERCENT;
}

bool AcceptsByScore(int32_t acceptance, int32_t draw)
{
    // With acceptance 60, draws 0..59 accept, 60 chances in 100. Zero or less never accepts, and
    // 100 or more always does.
    return draw < acceptance;
}

void AnswerByComputer(CCountry& country, CSession* pSession, std::function<int32_t()> const& draw)
{
    for (CDiplomaticAction* pAction : country.GetIncommingActions())
    {
        if (!AwaitsAnswer(*pAction))
        {
            continue;
        }
        // A test's draw bypasses AcceptanceDraw and its folding into 0..99.
        int32_t const nDraw = draw ? draw() : AcceptanceDraw(*pAction);
        int32_t const nAcceptance = pAction->DecideAIAcceptance();
        bool const bAccepts = AcceptsByScore(nAcceptance, nDraw);
        pAction->SetType(bAccepts ? CDiplomaticAction::ACCEPTED : CDiplomaticAction::DECLINED);
        Log(__FILE__, __LINE__, GameAI.GetKey())
            << country.GetName() << (bAccepts ? " accepts " : " declines ") << pAction->GetTag() << " of "
            << pAction->GetActor().GetTagString() << " (" << nAcceptance << " against " << nDraw << ")" << std::endl;
        Post(pSession, *pAction);
    }
    // Cleared after the loop, even when no request needed an answer.
    country.ClearIncomingActions();
}

void AcceptForTutorial(CGameState& game, CPoster const& post)
{
    bool const bMaster = game.IsMasterMachine();
    for (CCountry* pCountry : game.GetCountries())
    {
        if (pCountry == nullptr || !game.IsControllerAI(pCountry->GetCountryTag()))
        {
            continue;
        }
        // Every machine runs the tutorial's day; one answer is enough.
        if (bMaster)
        {
            for (CDiplomaticAction* pAction : pCountry->GetIncommingActions())
            {
                if (AwaitsAnswer(*pAction))
                {
                    pAction->SetType(CDiplomaticAction::ACCEPTED);
                    // A given poster replaces posting to the session.
                    if (post)
                    {
                        post(*pAction);
                    }
                    else
                    {
                        Post(SessionOf(game), *pAction);
                    }
                }
            }
        }
        // Cleared on every machine, master or not, so no machine keeps stale requests.
        pCountry->ClearIncomingActions();
    }
}

void ForgetUnread(CGameState& game)
{
    // Only a current game state can be a tutorial; any other state never counts as one.
    auto const* const pCurrent = dynamic_cast<CCurrentGameState const*>(&game);
    bool const bTutorial = pCurrent != nullptr && pCurrent->IsTutorial();
    for (CCountry* pCountry : game.GetCountries())
    {
        if (pCountry == nullptr || pCountry->GetIncommingActions().IsEmpty())
        {
            continue;
        }
        CCountryTag const tag = pCountry->GetCountryTag();
        // A list is kept when a computer opponent here, this machine's player or the tutorial will
        // read it.
        bool const bRead = pCountry->GetAI() != nullptr || tag.GetID() == game.GetPlayer().GetID() ||
                           (bTutorial && game.IsControllerAI(tag));
        if (!bRead)
        {
            pCountry->ClearIncomingActions();
        }
    }
}

CSession* SessionOf(CGameState const& game)
{
    CRZ5Idler* const pIdler = game.GetGraphicsOwner();
    return pIdler != nullptr ? pIdler->GetSession() : nullptr;
}

void ClearPlayers(CGameState& game)
{
    CCountry* const pPlayer = eventworld::CountryOfGame(game, game.GetPlayer());
    if (pPlayer != nullptr)
    {
        pPlayer->ClearIncomingActions();
    }
}
} // namespace incoming
