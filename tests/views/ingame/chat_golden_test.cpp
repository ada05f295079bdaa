// The chat's received lines drawn through the system's OpenGL at 1280 x 1024 over the in-game screen of the sample
// game, and compared with a reference picture of the list: each line once, over its shadow one pixel down and to the
// right.
#include <gtest/gtest.h>

#include <memory>

#include "engine/session/commandchat.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "shell/d3dx/goldensupport.h"
#include "views/ingame/ingameidler.h"
#include "views/support/ingamegolden.h"

namespace
{
class ChatOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    ChatOnScreen() : CInGameOnScreen("chat") {}

    void Receive(char const* pSender, char const* pText)
    {
        CCountryChatMessage Line;
        Line.SetSender(CString(pSender));
        Line.SetToAll(true);
        Line.SetText(CString(pText));
        Line.SetCountryName(CString("Serrane"));
        m_pIdler->OnChatMessage(Line);
    }
};
} // namespace

TEST_F(ChatOnScreen, ReceivedLinesAreDrawnOnceOverTheirShadows)
{
    CStandardlistbox* const pList = m_pIdler->GetWindow("menubar")->GetListbox(CString("chat_list"));
    ASSERT_NE(pList, nullptr);
    Receive("Brann", "fair winds");
    Receive("Cato", "\xa7Rred\xa7W sails and \xa7Ygold\xa7W flags");
    ASSERT_EQ(pList->GetNumberOfItems(), 2);
    Mvask::SPicture const Full = Frame();
    // The list's top left corner, wide as the list and tall enough for both rows and whatever lay under them.
    CVector2<short> const At = pList->GetPositionAtScreen();
    constexpr int32_t WIDTH = 480;
    constexpr int32_t HEIGHT = 80;
    ASSERT_TRUE(At.x >= 0 && At.y >= 0 && At.x + WIDTH <= Full.m_nWidth && At.y + HEIGHT <= Full.m_nHeight)
        << At.x << "," << At.y;
    Mvask::ExpectGolden(ingamegolden::Crop(Full, At.x, At.y, WIDTH, HEIGHT), "chat_lines", "views/ingame");
}
