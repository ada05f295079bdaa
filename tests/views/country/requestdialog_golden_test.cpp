// An alliance request of QSH to the player's SRN on the in-game screen, drawn through the system's OpenGL at
// 1280 x 1024: the player clicks its proposal icon with the mouse, the dialog shows both flags and is compared with
// its reference picture, and a click on its agree button posts the one accepted answer.
#include <gtest/gtest.h>

#include <vector>

#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/button.h"
#include "shell/d3dx/goldensupport.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/diplomessagehandler.h"
#include "views/support/ingamegolden.h"

namespace
{
// Runs the in-game screen on the real OpenGL output under the name "request", so it can read back
// pixels.
class RequestDialogOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    RequestDialogOnScreen() : CInGameOnScreen("request") {}
    void SetUp() override
    {
        CInGameOnScreen::SetUp();
        // The base SetUp may skip the test or fail fatally. Nothing further may touch the game in
        // that case.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // Every human in the game state is made primary before the test body runs.
        for (CHuman& Human : CCurrentGameState::AccessInstance()->AccessHumans())
        {
            Human.SetPrimary(true);
        }
    }
    void TearDown() override
    {
        // The game may be absent when the base SetUp failed early, so the hook is reset only if it
        // exists.
        if (m_pGame != nullptr)
        {
            m_pGame->SetPostHook({});
        }
        CInGameOnScreen::TearDown();
    }
    // The left button pressed and released over the object's middle, a frame each.
    void ClickOn(CGuiObject& Object, CVector2<int> const& Size)
    {
        // The click point is the object's screen position plus half the given size. A size of 8 x
        // 8 clicks 4 pixels right of and below the position.
        CVector2<short> const At = Object.GetPositionAtScreen();
        m_Mouse.m_Position = CPoint<int>(At.x + Size.x / 2, At.y + Size.y / 2);
        // A frame after moving lets the GUI register the hover before the press. Press and release
        // each get their own frame, as a real click would.
        m_pIdler->Idle();
        m_Mouse.m_bLeft = true;
        m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pIdler->Idle();
        m_Mouse.m_bLeft = false;
        m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pIdler->Idle();
    }
    // A killed dialog can stay in the object list until the idler deletes it, so it is skipped
    // along with hidden ones.
    CRZ5DialogGui* ShownDialog() const
    {
        for (CGuiObject* pObject : m_pGui->GetObjects())
        {
            auto* const pDialog = dynamic_cast<CRZ5DialogGui*>(pObject);
            if (pDialog != nullptr && pDialog->IsShownObject() && !pDialog->IsKilled())
            {
                return pDialog;
            }
        }
        return nullptr;
    }
    static CCountryTag TagOf(char const* pLetters) { return samplegame::TagOf(pLetters); }

};
} // namespace

TEST_F(RequestDialogOnScreen, AnAllianceRequestOpenedFromItsIconShowsBothFlagsAndPostsOneAnswer)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountryTag const Qeshar = TagOf("QSH");
    ASSERT_TRUE(Qeshar.IsValid());
    // The alliance request goes from QSH to the local human's country at the current date. It is
    // executed directly rather than posted, so the hook set later does not see it.
    CAllianceAction Request(Qeshar, pGame->GetLocalHuman().GetCountryTag(), pGame->GetDate());
    std::unique_ptr<CDiplomaticActionCommand> const pRequest = Request.CreateCommand();
    ASSERT_TRUE(pRequest->IsValid());
    pRequest->Execute();
    // Two frames let the diplomacy message handler turn the request into one icon instead of an
    // open dialog.
    m_pIdler->Idle();
    m_pIdler->Idle();
    ASSERT_NE(m_pIdler->GetDiploMessages(), nullptr);
    std::vector<CDiploIcon*> const Icons = m_pIdler->GetDiploMessages()->GetIcons();
    ASSERT_EQ(Icons.size(), 1U);
    ASSERT_NE(Icons[0]->GetWindow(), nullptr);
    EXPECT_EQ(ShownDialog(), nullptr) << "parked behind its icon";

    std::vector<CDiplomaticAction::EType> Posted;
    // Records the action type of every diplomatic answer posted. Returning false keeps it from
    // being carried out.
    m_pGame->SetPostHook(
        [&Posted](CCommand const& Command)
        {
            if (auto const* const pAnswer = dynamic_cast<CDiplomaticActionCommand const*>(&Command))
            {
                Posted.push_back(pAnswer->GetAction().GetType());
            }
            return false;
        });
    TButton* const pIcon = Icons[0]->GetWindow()->GetButton(CString(CDiploIcon::BUTTON));
    ASSERT_NE(pIcon, nullptr);
    ClickOn(*pIcon, CVector2<int>(8, 8));
    CRZ5DialogGui* const pDialog = ShownDialog();
    ASSERT_NE(pDialog, nullptr) << "the click on the icon opens the dialog";
    EXPECT_TRUE(Posted.empty()) << "opening answers nothing";

    // The dialog's rectangle is taken before the mouse is moved off screen. Three frames then let
    // any hover highlight fade, so the picture matches the reference.
    CVector2<short> const At = pDialog->GetScreenPosition();
    CVector2<int> const Size = pDialog->GetSize();
    m_Mouse.m_Position = CPoint<int>(-100, -100);
    for (int32_t i = 0; i < 3; ++i)
    {
        m_pIdler->Idle();
    }
    // Reads back the whole screen, crops it to the dialog and compares the crop with the
    // "alliance_request" reference under views/country.
    Mvask::ExpectGolden(Mvask::CropPicture(Mvask::ReadBackPicture(ingamegolden::SCREEN_WIDTH, ingamegolden::SCREEN_HEIGHT), At.x, At.y, Size.x,
                                           Size.y),
                        "alliance_request", "views/country");

    TButton* const pAgree = pDialog->GetButton(CString(CRZ5Dialog::AGREE_BUTTON));
    ASSERT_NE(pAgree, nullptr);
    // The agree click must post exactly one answer, and that answer must be ACCEPTED.
    ClickOn(*pAgree, CVector2<int>(8, 8));
    ASSERT_EQ(Posted.size(), 1U);
    EXPECT_EQ(Posted[0], CDiplomaticAction::ACCEPTED);
    // Deleted by the idler in the pass after the answer, never inside its own handler.
    m_pIdler->Idle();
    // The extra frame must not post a second answer, and it removes the answered dialog.
    EXPECT_EQ(Posted.size(), 1U);
    EXPECT_EQ(ShownDialog(), nullptr) << "the answered dialog is gone";
}
