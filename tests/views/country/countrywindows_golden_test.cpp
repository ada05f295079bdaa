// The papacy window and the go-to box on the in-game screen of the sample game played as SRN, drawn through the
// system's OpenGL at 1280 x 1024 with the sample interface, each compared with its reference picture: the curia with
// the Lantern See's cardinals and two of others, and the box listing the provinces whose names begin with "sa". Neither
// posts anything or changes the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/window.h"
#include "views/country/gotobox.h"
#include "views/country/papacyview.h"
#include "views/support/ingamegolden.h"

namespace
{
class CountryWindowsOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    CountryWindowsOnScreen() : CInGameOnScreen("countrywindows") {}

    void SetUp() override
    {
        CInGameOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_pGame->SetPostHook(
            [this](CCommand const&)
            {
                ++m_nPosted;
                return false;
            });
    }
    void TearDown() override
    {
        if (m_pGame != nullptr)
        {
            m_pGame->SetPostHook({});
        }
        CInGameOnScreen::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    // The window's part of the screen with a margin.
    static Mvask::SPicture WindowPicture(Mvask::SPicture const& picture, CFixedWindow& window, int32_t margin)
    {
        CVector2<short> const corner = window.GetScreenPosition();
        CVector2<int> const size = window.GetSize();
        int32_t const left = std::max(0, corner.x - margin);
        int32_t const top = std::max(0, corner.y - margin);
        int32_t const width = std::min(ingamegolden::SCREEN_WIDTH - left, corner.x + size.x + margin - left);
        int32_t const height = std::min(ingamegolden::SCREEN_HEIGHT - top, corner.y + size.y + margin - top);
        return ingamegolden::Crop(picture, left, top, width, height);
    }

    int32_t m_nPosted = 0;
};
} // namespace

TEST_F(CountryWindowsOnScreen, ThePapacyWindowShowsTheCuriaOfTheLanternSee)
{
    // The college: five cardinals, three of the Lantern See's, one of Corvalle's and one of the player's.
    CPapacy& papacy = Game()->AccessPapacy();
    papacy.Clear();
    char const* const controllers[] = {"PAP", "CRV", "PAP", "SRN", "PAP"};
    char const* const names[] = {"Aurelio Vantis", "Benedek Marr", "Corin Sallust", "Duarte Levane", "Emeric Solt"};
    for (size_t i = 0; i < 5; ++i)
    {
        auto* const pCardinal = new CCardinal();
        CCountry const* const pController = Game()->GetCountry(samplegame::TagOf(controllers[i]));
        pCardinal->SetHome(Game()->GetProvince(pController->GetCapital()));
        pCardinal->SetName(CString(names[i]));
        pCardinal->SetHistoricalID();
        pCardinal->SetNewController(samplegame::TagOf(controllers[i]));
        papacy.AddCardinal(pCardinal);
    }
    papacy.DetermineController();
    uint64_t const before = ComputeDigest(*Game());
    m_pIdler->ShowPapacy();
    CPapacyView* const pView = m_pIdler->GetPapacyView();
    ASSERT_TRUE(pView->IsShown());
    ASSERT_EQ(pView->GetEntries().size(), 5U);
    CFixedWindow* const pWindow = pView->GetWindow().Get();
    ASSERT_NE(pWindow, nullptr);
    Mvask::SPicture const picture = Frame();
    Mvask::ExpectGolden(WindowPicture(picture, *pWindow, 8), "papacy_window", "views/country");
    m_pIdler->HidePapacy();
    EXPECT_EQ(m_nPosted, 0);
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
}

TEST_F(CountryWindowsOnScreen, TheGotoBoxListsTheProvincesThatBeginWithTheText)
{
    uint64_t const before = ComputeDigest(*Game());
    m_pIdler->GotoButton();
    CGotoBox* const pBox = m_pIdler->GetGotoBox();
    ASSERT_TRUE(pBox->IsShown());
    ASSERT_NE(pBox->GetEditField(), nullptr);
    pBox->GetEditField()->SetString(CString("sa"));
    pBox->GetEditField()->UpdateEditSprite();
    ASSERT_EQ(pBox->GetListedProvinces(), (std::vector<int32_t>{13, 41, 46, 69, 75, 83}));
    CFixedWindow* const pWindow = pBox->GetWindow().Get();
    ASSERT_NE(pWindow, nullptr);
    Mvask::SPicture const picture = Frame();
    Mvask::ExpectGolden(WindowPicture(picture, *pWindow, 8), "goto_prefix", "views/country");
    pBox->Cancel();
    EXPECT_EQ(m_nPosted, 0);
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
}
