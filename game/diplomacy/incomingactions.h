// Who reads the actions that reached a country: its computer opponent, the tutorial, or this machine's player.
#pragma once

#include <cstdint>
#include <functional>

class CCountry;
class CDiplomaticAction;
class CGameState;
class CSession;

namespace incoming
{
// Where an answer goes: by default its command is posted to the session.
using CPoster = std::function<void(CDiplomaticAction& answer)>;

// The answer of a computer opponent to a request that scores the acceptance,
// for a draw of 0..99: accepted when the draw is below the score.
bool AcceptsByScore(int32_t acceptance, int32_t draw);

// The draw (0..99) a computer opponent's answer is scored against. By default
// the C library's rand() % 100 (drawn on the master only; the answer reaches
// the other machines in its command). A program that must answer alike in
// every run and after a load installs its own (the headless game does); an
// empty one restores the default.
using CAcceptanceDraw = std::function<int32_t(CDiplomaticAction const& request)>;
void SetAcceptanceDraw(CAcceptanceDraw draw);
// The draw in force for the request, kept within 0..99.
int32_t AcceptanceDraw(CDiplomaticAction const& request);

// A computer opponent's daily answers: each request of the country's list
// that needs an answer is accepted or declined by its score against a draw
// (AcceptanceDraw unless the test gives its own), and the answer's command is
// posted to the session. Everything else is passed over; the list is cleared.
// Runs on the session master only, where the opponents live.
void AnswerByComputer(CCountry& country, CSession* pSession, std::function<int32_t()> const& draw = {});

// The tutorial: every request that needs an answer of a computer-run country
// is accepted without a score; the master posts the answers, and every
// machine clears those lists.
void AcceptForTutorial(CGameState& game, CPoster const& post = {});

// Clears the lists that nobody on this machine reads, so that they never
// grow: those of countries that have no computer opponent here (it lives on
// the master), are not this machine's player's and are not answered by the
// tutorial.
void ForgetUnread(CGameState& game);

// The session commands are posted to: the one of the game's idler; null without.
CSession* SessionOf(CGameState const& game);

// This machine's player's list, once its dialogs would have been made.
void ClearPlayers(CGameState& game);
} // namespace incoming
