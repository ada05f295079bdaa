// The statistics ledger drawn through the system's OpenGL at 1280 x 1024 after ten years of the sample game played
// as SRN, page by page, and compared with reference pictures of the book: the nations, a graph, the buildings, the
// pies, the income book, the centres of trade and the wars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/gamestate.h"
#include "graphics/gui/window.h"
#include "shell/d3dx/goldensupport.h"
#include "views/ingame/ingameidler.h"
#include "views/ledger/statisticsledger.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

class LedgerOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    LedgerOnScreen() : CInGameOnScreen("ledger") {}
    // Ten years are played once, before the screen takes the game.
    void BeforeBuild() override { m_pGame->RunDays(3650); }
};
} // namespace

TEST_F(LedgerOnScreen, PagesOfTheBookAfterTenYears)
{
    EXPECT_GE(CCurrentGameState::GetInstance()->GetDate().GetYear(), 1463);
    m_pIdler->OpenStatisticsLedger();
    CStatisticsLedger* const pBook = m_pIdler->GetStatisticsLedger();
    ASSERT_NE(pBook, nullptr);
    struct SPage
    {
        int32_t nPage;
        char const* pName;
    };
    std::vector<SPage> const Pages = {{CStatisticsLedger::LEDGER_NATIONS, "ledger_nations"},
                                      {CStatisticsLedger::LEDGER_GRAPH_SIZE, "ledger_graph_size"},
                                      {CStatisticsLedger::LEDGER_BUILDINGS, "ledger_buildings"},
                                      {CStatisticsLedger::LEDGER_PIE_CHARTS, "ledger_pies"},
                                      {CStatisticsLedger::LEDGER_INCOME, "ledger_income"},
                                      {CStatisticsLedger::LEDGER_CENTRES_OF_TRADE, "ledger_centres_of_trade"},
                                      {CStatisticsLedger::LEDGER_WARS, "ledger_wars"}};
    for (SPage const& Page : Pages)
    {
        pBook->SetPage(Page.nPage);
        pBook->Open();
        CFixedWindow* const pWindow = pBook->GetWindow().Get();
        ASSERT_NE(pWindow, nullptr);
        Mvask::SPicture const Full = Frame();
        CVector2<short> const At = pWindow->GetPositionAtScreen();
        CVector2<int> const Size = pWindow->GetSize();
        ASSERT_EQ(Full.m_nWidth, ingamegolden::SCREEN_WIDTH);
        ASSERT_EQ(Full.m_nHeight, ingamegolden::SCREEN_HEIGHT);
        ASSERT_TRUE(At.x >= 0 && At.y >= 0 && At.x + Size.x <= Full.m_nWidth && At.y + Size.y <= Full.m_nHeight)
            << At.x << "," << At.y << " " << Size.x << "x" << Size.y;
        Mvask::ExpectGolden(Crop(Full, At.x, At.y, Size.x, Size.y), Page.pName, "views/ledger");
    }
}
