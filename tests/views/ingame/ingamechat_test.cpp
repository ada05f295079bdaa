// The chat of a multiplayer game on the sample interface: short and long player entries, the recipient buttons and
// shields, what is sent through the session and what each player is shown, the fading of received lines, the Tab key
// and the shields' tooltip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamesample.h"

namespace
{
constexpr char const* CHAT_NAMES[] = {"Ada", "Brann", "Cato", "Dana", "Eske"};
constexpr char const* CHAT_TAGS[] = {"SRN", "KLV", "HRN", "SRN", "KLV"};

// The sample screen of a multiplayer game whose humans are the first n of the names above, the first at this
// machine; the game's humans and player are restored afterwards.
class IngameChat : public ingamesample::sample_screen
{
protected:
    void SetUp() override
    {
        sample_screen::SetUp();
        m_Humans.clear();
        for (CHuman const& human : Game()->GetHumans())
        {
            m_Humans.push_back(human);
        }
        m_Player = Game()->GetPlayer();
    }
    void TearDown() override
    {
        sample_screen::TearDown();
        Game()->AccessHumans().RemoveAll();
        for (CHuman const& human : m_Humans)
        {
            Game()->AddHuman(human);
        }
        Game()->SetPlayer(m_Player);
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountryTag Tag(char const* pTag) { return CCountryDataBase::AccessInstance()->GetTag(pTag); }
    int32_t LocalId() const { return static_cast<int32_t>(s_pMenuGame->AccessSession().GetInternalSessionID()); }
    void MakeHumans(int32_t count, bool active = true)
    {
        Game()->AccessHumans().RemoveAll();
        for (int32_t i = 0; i < count; ++i)
        {
            CHuman human(CString(CHAT_NAMES[i]), LocalId() + i * 7);
            human.SetCountryTag(Tag(CHAT_TAGS[i]));
            human.SetActiveInChat(active);
            Game()->AddHuman(human);
        }
        Game()->SetPlayer(Tag(CHAT_TAGS[0]));
    }
    CFixedWindow* ChatWindow() const
    {
        return dynamic_cast<CFixedWindow*>(m_pIdler->GetWindow("menubar")->GetSubWindow(CString("chat_window")));
    }
    CEditBox* ChatEdit() const { return ChatWindow()->GetEditBox(CString("chat_message")); }
    CStandardlistbox* ChatList() const { return m_pIdler->GetWindow("menubar")->GetListbox(CString("chat_list")); }
    CCheckBox* Shield(size_t index) const
    {
        return m_pIdler->GetChatEntries()[index]->GetCheckbox(CString("shield"));
    }
    bool StruckOut(size_t index) const
    {
        return m_pIdler->GetChatEntries()[index]->GetIcon(CString("minishield_strikeout"))->IsShown();
    }
    std::vector<bool> Flags() const
    {
        std::vector<bool> flags;
        for (CHuman const& human : Game()->GetHumans())
        {
            flags.push_back(human.IsActiveInchat());
        }
        return flags;
    }
    // The texts of the chat list's rows.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (CStandardlistboxItem* pRow : ChatList()->GetRows())
        {
            auto* const pWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
            rows.emplace_back(pWindow->GetTextBox(CString("text"))->GetText().GetCharPtr());
        }
        return rows;
    }
    static std::unique_ptr<CCountryChatMessage> Line(char const* pSender, std::vector<char const*> const& recipients,
                                                     bool toAll, char const* pText = "hello")
    {
        auto pLine = std::make_unique<CCountryChatMessage>();
        pLine->SetSender(CString(pSender));
        for (char const* pName : recipients)
        {
            pLine->AddRecipient(CString(pName));
        }
        pLine->SetToAll(toAll);
        pLine->SetText(CString(pText));
        pLine->SetCountryName(CString("Serrane"));
        return pLine;
    }

    // A click as the mouse makes it: the plain notification and the one that names the button.
    static void ClickOn(TButton* pButton)
    {
        ASSERT_NE(pButton, nullptr);
        pButton->NotifyClicked();
        pButton->NotifyClicked(dynamic_cast<CGuiObject*>(pButton));
    }

    std::vector<CHuman> m_Humans;
    CCountryTag m_Player;
};
} // namespace

TEST_F(IngameChat, FiveHumansGetShortEntriesAndFourLongOnesWithTheirNames)
{
    for (int32_t count : {4, 5})
    {
        MakeHumans(count);
        Build(true);
        m_pIdler->OpenChat();
        ASSERT_TRUE(ChatWindow()->IsShown()) << count;
        ASSERT_EQ(m_pIdler->GetChatEntries().size(), static_cast<size_t>(count));
        std::string const type = count > 4 ? "short_player_entry" : "player_entry";
        std::vector<std::string> expectedNames;
        for (int32_t i = 0; i < count; ++i)
        {
            CFixedWindow* const pEntry = m_pIdler->GetChatEntries()[static_cast<size_t>(i)];
            EXPECT_EQ(std::string(pEntry->GetCreator()->GetName().GetCharPtr()), type);
            EXPECT_EQ(pEntry->GetCheckbox(CString("shield"))->GetScope(), CString("chatplayer"));
            EXPECT_EQ(pEntry->GetButton(CString("name")) != nullptr, count <= 4);
            expectedNames.push_back("player_" + std::to_string(LocalId() + i * 7));
            EXPECT_EQ(ChatWindow()->GetGuiObject(CString(expectedNames.back())), pEntry);
        }
        std::vector<std::string> attached;
        for (CString const& name : ChatWindow()->GetAttachedNames())
        {
            attached.emplace_back(name.GetCharPtr());
        }
        EXPECT_EQ(attached, expectedNames);
        // The entries step by their kind's offset from the start.
        CVector2<short> const first = m_pIdler->GetChatEntries()[0]->GetPosition();
        CVector2<short> const second = m_pIdler->GetChatEntries()[1]->GetPosition();
        EXPECT_EQ(second.x - first.x, count > 4 ? 44 : 116);
        EXPECT_TRUE(m_pIdler->GetMissingNames().empty());
        m_pIdler->OnChatClose();
        m_pIdler.reset();
        Game()->SetGraphicsOwner(&s_pMenuGame->AccessIdler());
    }
}

TEST_F(IngameChat, RecipientButtonsSetTheShieldsFlagsAndStrikeOuts)
{
    MakeHumans(4, false);
    Build(true);
    m_pIdler->OpenChat();
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Shield(i)->IsDown());
        EXPECT_TRUE(StruckOut(i));
    }
    struct SCase
    {
        char const* pButton;
        std::vector<bool> flags;
    };
    // Without alliances or wars, allies and enemies are the humans of the player's own country (Ada and Dana).
    SCase const cases[] = {
        {"all", {true, true, true, true}},
        {"none", {false, false, false, false}},
        {"allies", {true, false, false, true}},
        {"enemies", {true, false, false, true}},
    };
    for (SCase const& c : cases)
    {
        ChatWindow()->GetButton(CString(c.pButton))->NotifyClicked();
        EXPECT_EQ(Flags(), c.flags) << c.pButton;
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Shield(i)->IsDown(), !c.flags[i]) << c.pButton << " " << i;
            EXPECT_EQ(StruckOut(i), !c.flags[i]) << c.pButton << " " << i;
        }
    }
    // A name toggles its human; a shield's own press does the same through its observers.
    ClickOn(m_pIdler->GetChatEntries()[1]->GetButton(CString("name")));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false, true}));
    Shield(1)->SetDown();
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(StruckOut(1));
    // The flags live in the game: a new opening shows them again.
    m_pIdler->OnChatClose();
    m_pIdler->OpenChat();
    EXPECT_FALSE(Shield(0)->IsDown());
    EXPECT_TRUE(Shield(1)->IsDown());
    EXPECT_TRUE(StruckOut(1));
    EXPECT_FALSE(StruckOut(0));
}

TEST_F(IngameChat, SentLinesReachTheSendersListAndBlankTextIsNotSent)
{
    MakeHumans(3);
    Build(true);
    m_pIdler->OpenChat();
    ChatEdit()->SetString(CString("  \t "));
    m_pIdler->SendChatMessage();
    s_pMenuGame->AccessSession().Update();
    EXPECT_STREQ(ChatEdit()->GetString().GetCharPtr(), "  \t ");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(m_pIdler->GetChatBuffer()->GetMessages().GetCount(), 0);
    // To everybody, with its blanks, through the session to this machine's buffer and list; the edit box empties.
    ChatEdit()->SetString(CString("  well met  "));
    ChatEdit()->NotifyEnterPressed();
    EXPECT_STREQ(ChatEdit()->GetString().GetCharPtr(), "");
    s_pMenuGame->AccessSession().Update();
    ASSERT_EQ(m_pIdler->GetChatBuffer()->GetMessages().GetCount(), 1);
    auto const* const pSent =
        dynamic_cast<CCountryChatMessage const*>(*m_pIdler->GetChatBuffer()->GetMessages().GetHead());
    ASSERT_NE(pSent, nullptr);
    EXPECT_STREQ(pSent->GetText().GetCharPtr(), "  well met  ");
    EXPECT_TRUE(pSent->IsToAll());
    EXPECT_STREQ(pSent->GetSender().GetCharPtr(), "Ada");
    EXPECT_EQ(pSent->GetSenderTagID(), Tag("SRN").GetID());
    EXPECT_EQ(pSent->GetRecipients().GetCount(), 3);
    EXPECT_EQ(Rows(), std::vector<std::string>{pSent->GetMsg().GetCharPtr()});
    // Addressed to one other player: not to all, and the sender still sees the echo.
    ChatWindow()->GetButton(CString("none"))->NotifyClicked();
    ClickOn(m_pIdler->GetChatEntries()[2]->GetButton(CString("name")));
    ChatEdit()->SetString(CString("psst"));
    m_pIdler->SendChatMessage();
    s_pMenuGame->AccessSession().Update();
    ASSERT_EQ(m_pIdler->GetChatBuffer()->GetMessages().GetCount(), 2);
    auto const* const pAddressed =
        dynamic_cast<CCountryChatMessage const*>(*m_pIdler->GetChatBuffer()->GetMessages().GetTail());
    EXPECT_FALSE(pAddressed->IsToAll());
    ASSERT_EQ(pAddressed->GetRecipients().GetCount(), 1);
    EXPECT_STREQ((*pAddressed->GetRecipients().GetHead()).GetCharPtr(), "Cato");
    EXPECT_EQ(Rows().size(), 2U);
}

TEST_F(IngameChat, AddressedLinesReachOnlyTheirRecipientsAndTheSender)
{
    MakeHumans(3);
    Build(true);
    struct SCase
    {
        char const* pSender;
        std::vector<char const*> recipients;
        bool toAll;
        bool shown;
    };
    // This machine's player is Ada.
    SCase const cases[] = {
        {"Brann", {"Ada", "Cato"}, false, true}, {"Brann", {"Cato"}, false, false}, {"Ada", {"Cato"}, false, true},
        {"Cato", {}, true, true},                {"Cato", {"Brann"}, false, false}, {"Brann", {"ada"}, false, false},
    };
    size_t rows = 0;
    for (SCase const& c : cases)
    {
        m_pIdler->OnChatMessage(*Line(c.pSender, c.recipients, c.toAll));
        rows += c.shown ? 1 : 0;
        EXPECT_EQ(Rows().size(), rows) << c.pSender;
    }
}

TEST_F(IngameChat, EachRowsShadowIsItsLineBetweenTheColourSwitchesOnePixelUnderItsText)
{
    MakeHumans(2);
    Build(true);
    struct SCase
    {
        char const* pText;
        char const* pShadow;
    };
    // The shown line is "Brann(Serrane): " and the text; the shadow is that line, its own colour codes and all,
    // between the switch to black and the switch back to white.
    SCase const cases[] = {
        {"plain words", "\xa7" "bBrann(Serrane): plain words\xa7W"},
        {"\xa7Rred\xa7W and \xa7Ygold\xa7W", "\xa7" "bBrann(Serrane): \xa7Rred\xa7W and \xa7Ygold\xa7W\xa7W"},
    };
    for (SCase const& c : cases)
    {
        m_pIdler->OnChatMessage(*Line("Brann", {}, true, c.pText));
        auto* const pRow = dynamic_cast<CFixedWindow*>((*ChatList()->GetRows().GetTail())->GetWindow());
        ASSERT_NE(pRow, nullptr);
        CTextBox* const pText = pRow->GetTextBox(CString("text"));
        CTextBox* const pShadow = pRow->GetTextBox(CString("text_shadow"));
        ASSERT_NE(pText, nullptr);
        ASSERT_NE(pShadow, nullptr);
        EXPECT_EQ(std::string(pText->GetText().GetCharPtr()), std::string("Brann(Serrane): ") + c.pText);
        EXPECT_EQ(std::string(pShadow->GetText().GetCharPtr()), c.pShadow);
        // The shadow sits one pixel right of and below its text, inside the row.
        CVector2<short> const text = pText->GetPosition();
        CVector2<short> const shadow = pShadow->GetPosition();
        EXPECT_EQ(shadow.x, text.x + 1) << c.pText;
        EXPECT_EQ(shadow.y, text.y + 1) << c.pText;
        EXPECT_GE(text.y, 0);
        EXPECT_LT(shadow.y, pRow->GetSize().y);
    }
}

TEST_F(IngameChat, ReceivedRowsFadeOnePerFrame)
{
    MakeHumans(2);
    Build(true);
    for (int32_t i = 0; i < 12; ++i)
    {
        m_pIdler->OnChatMessage(*Line("Brann", {}, true, ("line " + std::to_string(i)).c_str()));
    }
    ASSERT_EQ(Rows().size(), 12U);
    // Above the buffer's ten rows: the oldest goes each frame without waiting.
    m_pIdler->MaintainChat();
    EXPECT_EQ(Rows().size(), 11U);
    EXPECT_NE(Rows().front().find("line 1"), std::string::npos);
    m_pIdler->MaintainChat();
    EXPECT_EQ(Rows().size(), 10U);
    m_pIdler->MaintainChat();
    EXPECT_EQ(Rows().size(), 10U);
    // Ten whole seconds are not yet more than the time-out; eleven are, and then one row goes per change.
    m_fNow += 10.9;
    m_pIdler->MaintainChat();
    EXPECT_EQ(Rows().size(), 10U);
    m_fNow += 0.2;
    m_pIdler->MaintainChat();
    EXPECT_EQ(Rows().size(), 9U);
    m_pIdler->MaintainChat();
    EXPECT_EQ(Rows().size(), 9U);
}

TEST_F(IngameChat, TabOpensAndClosesTheChatButNotOverTheMenuNorInASinglePlayerGame)
{
    struct SCase
    {
        bool multiplayer;
        bool menuOpen;
        bool opens;
    };
    SCase const cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (SCase const& c : cases)
    {
        MakeHumans(2);
        Build(c.multiplayer);
        if (c.menuOpen)
        {
            m_pIdler->OpenIngameMenu();
        }
        m_pIdler->QueueInput(CInputEvent(CKeyEvent(CInGameIdler::TAB_KEY, CKeyEvent::KEY_DOWN_MESSAGE)));
        m_pIdler->Idle();
        EXPECT_EQ(ChatWindow()->IsShown(), c.opens) << c.multiplayer << c.menuOpen;
        if (c.opens)
        {
            EXPECT_TRUE(ChatEdit()->HasLock());
            m_pIdler->QueueInput(CInputEvent(CKeyEvent(CInGameIdler::TAB_KEY, CKeyEvent::KEY_DOWN_MESSAGE)));
            m_pIdler->Idle();
            EXPECT_FALSE(ChatWindow()->IsShown());
            EXPECT_FALSE(ChatEdit()->HasLock());
        }
        m_pIdler.reset();
        Game()->SetGraphicsOwner(&s_pMenuGame->AccessIdler());
    }
}

TEST_F(IngameChat, AShieldsTooltipIsThePlayersNameAndCountry)
{
    MakeHumans(2);
    Build(true);
    m_pIdler->OpenChat();
    std::string const expected =
        std::string("Brann(") + Tag("KLV").GetName().GetCharPtr() + ")";
    EXPECT_EQ(std::string(m_pIdler->GetChatTooltip(Shield(1)).m_MainText.GetCharPtr()), expected);
    EXPECT_TRUE(m_pIdler->GetChatTooltip(ChatWindow()).m_MainText.IsEmpty());
}

TEST_F(IngameChat, ALongLineWrapsIntoRowsWithinTheChatBoxAndAShortOneStaysOneRow)
{
    // The rows' font, drawn with the test glyphs.
    ASSERT_TRUE(ReadDefinitions("bitmapfonts = { bitmapfont = { name = \"interface_small\" fontName = \"test\" } }"));
    MakeHumans(2);
    Build(true);
    std::string text;
    for (int32_t i = 0; i < 40; ++i)
    {
        text += "word" + std::to_string(i) + " ";
    }
    text += "end";
    m_pIdler->OnChatMessage(*Line("Brann", {}, true, text.c_str()));
    std::vector<std::string> const rows = Rows();
    ASSERT_GT(rows.size(), 2U);
    // Every row fits the text box less its margin in the rows' font, and the rows together hold every word in order.
    CFont const* const pFont = m_pGraphics->GetFont(CString("interface_small"));
    ASSERT_NE(pFont, nullptr);
    std::string joined;
    for (CStandardlistboxItem* pRow : ChatList()->GetRows())
    {
        CTextBox* const pText = dynamic_cast<CFixedWindow*>(pRow->GetWindow())->GetTextBox(CString("text"));
        EXPECT_LE(pFont->GetWidthOfString(pText->GetText()), pText->GetMaxWidth() - 10)
            << pText->GetText().GetCharPtr();
        std::string const row = pText->GetText().GetCharPtr();
        joined += (joined.empty() || joined.back() == ' ' ? "" : " ") + row;
    }
    EXPECT_NE(joined.find(text), std::string::npos) << joined;
    EXPECT_EQ(rows.front().find("word39"), std::string::npos);
    EXPECT_NE(rows.back().find("end"), std::string::npos);
    // A short line is one row.
    m_pIdler->OnChatMessage(*Line("Brann", {}, true, "short"));
    EXPECT_EQ(Rows().size(), rows.size() + 1);
    EXPECT_NE(Rows().back().find("short"), std::string::npos);
}
