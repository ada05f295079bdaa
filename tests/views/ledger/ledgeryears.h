// The sample game played on for ten years once per process, for the ledger's page tests: the yearly statistics, books
// and wars of a game under way.
#pragma once

#include <gtest/gtest.h>

#include "game/country/country.h"
#include "game/world/gamestate.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingamesample.h"
#include "views/ledger/statisticsledger.h"

// The sample game played on for ten years once for the suite: the yearly statistics have points.
class LedgerAfterYears : public ingamesample::sample_screen
{
protected:
    static constexpr int32_t DAYS = 3650;

    static void SetUpTestSuite()
    {
        ingamesample::sample_screen::SetUpTestSuite();
        if (s_pMenuGame != nullptr)
        {
            s_pMenuGame->RunDays(DAYS);
        }
    }
    CStatisticsLedger* Book() const { return m_pIdler->GetStatisticsLedger(); }
    CFixedWindow* BookWindow() const { return Book() != nullptr ? Book()->GetWindow().Get() : nullptr; }
    void Open(int32_t page)
    {
        Build();
        m_pIdler->OpenStatisticsLedger();
        ASSERT_NE(Book(), nullptr);
        Book()->SetCurrentLedger(page);
    }
    static CCountry const* Player()
    {
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        return pGame->GetCountry(pGame->GetPlayer());
    }
};
