// The matchmaking screen's panels: channels, members and chat against the server of the same process and with
// scripted answers; the game list's rows, selection and refresh; hostile answers that must never crash or grow the
// lists past their bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/commandchat.h"
#include "engine/session/dummyserver.h"
#include "graphics/gui/checkbox.h"
#include "views/frontend/metaserverloopback.h"
#include "views/frontend/metaserverscreen.h"

namespace
{
using metaserverloopback::MetaText;

using metaserver_panels = metaserverloopback::metaserver_on_loopback;

// Expected prefix at the start of a relayed chat line and of the first row of a wrapped line; the
// tests check only that lines begin with it.
constexpr char PANEL_NAME_COLOUR[] = "\xA7Y";
// Expected prefix before the message text and at the start of every wrapped row after the first.
constexpr char PANEL_TEXT_COLOUR[] = "\xA7W";

// Builds the text a panel is expected to show for a localised key, with at most one name/value
// substitution, passed through MetaText so it compares equal to what the panels hold.
std::string PanelKey(char const* pKey, char const* pName = nullptr, char const* pValue = nullptr)
{
    CText text = KeyText(pKey);
    if (pName != nullptr)
    {
        text.Set(CString(pName), CString(pValue));
    }
    return MetaText(TextString(text));
}

// Every listed game shares the same fixed fields except name, creator, status and id; the tests
// vary status to decide which games the list shows.
CGameInfo ListedGame(char const* pName, char const* pCreator, int32_t nStatus, int32_t nId)
{
    CGameInfo game(2, 0x0100007f, 1632, CString(pName), CString(pCreator), false, CString(), CMetaserverDate());
    game.SetStatus(nStatus);
    game.SetId(nId);
    return game;
}

// Reads each row's text box by its ROW_TEXT name; a row without a fixed window or without that box
// gives "(no text)", so a malformed row fails the comparison instead of crashing the test.
std::vector<std::string> RowNames(CGameList const& list)
{
    std::vector<std::string> names;
    for (CStandardlistboxItem* pRow : list.GetList()->GetRows())
    {
        auto* const pWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
        CInstantTextBox* const pText =
            pWindow != nullptr ? pWindow->GetInstantTextBox(CString(CGameSelectionOption::ROW_TEXT)) : nullptr;
        names.push_back(pText != nullptr ? MetaText(pText->GetText()) : std::string("(no text)"));
    }
    return names;
}

TEST_F(metaserver_panels, the_chat_joins_general_lists_the_channels_and_relays_typed_lines)
{
    Open();
    LoginToChat(*m_pFrontEnd, "Ada", "pw-ada");
    CChannelHandler& channels = *Screen().GetChannelHandler();
    // The order matters: the next test takes the second row as Harbour.
    EXPECT_EQ(channels.GetChannelNames(), (std::vector<std::string>{"GENERAL", "Harbour"}));
    EXPECT_EQ(channels.GetMemberNames(), (std::vector<std::string>{"Ada"}));
    ASSERT_FALSE(ChatLines(*m_pFrontEnd).empty());
    EXPECT_EQ(ChatLines(*m_pFrontEnd).front(), PanelKey("JOINED_CHANNEL", "CHAN", "GENERAL"));
    EXPECT_TRUE(channels.AccessChat().IsInChannel());

    CFixedWindow* const pChat = channels.AccessChat().AccessWindow().Get();
    ASSERT_NE(pChat, nullptr);
    // Later counts are measured against this, so they cover only lines this test adds.
    size_t const before = ChatLines(*m_pFrontEnd).size();
    // Blanks only: nothing leaves and the box keeps them.
    Enter(pChat, CChatMessagehandler::EDIT_BOX, "   ");
    channels.AccessChat().SendChatMessage();
    EXPECT_EQ(EditOf(pChat, CChatMessagehandler::EDIT_BOX), "   ");
    // The server is given its frames: if the blank line had gone out, a relayed line would have
    // arrived by now.
    Settle();
    EXPECT_EQ(ChatLines(*m_pFrontEnd).size(), before);
    // A line shows when the server relays it back, in the name's colour first.
    Enter(pChat, CChatMessagehandler::EDIT_BOX, "fair winds");
    PressIn(channels.AccessChat().AccessWindow(), CChatMessagehandler::SEND_BUTTON);
    // The box is emptied as soon as the line is sent, before any relay arrives.
    EXPECT_EQ(EditOf(pChat, CChatMessagehandler::EDIT_BOX), "");
    ASSERT_TRUE(Until([this, before] { return ChatLines(*m_pFrontEnd).size() > before; }));
    std::string const line = ChatLines(*m_pFrontEnd).back();
    // rfind with position 0 is true only when the line starts with the prefix.
    EXPECT_EQ(line.rfind(PANEL_NAME_COLOUR, 0), 0u) << line;
    EXPECT_NE(line.find("Ada"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(PANEL_TEXT_COLOUR) + "fair winds"), std::string::npos) << line;
}

TEST_F(metaserver_panels, a_command_line_goes_unchanged_and_the_join_button_asks_for_the_selected_channel)
{
    Open();
    LoginToChat(*m_pFrontEnd, "Ada", "pw-ada");
    CChannelHandler& channels = *Screen().GetChannelHandler();
    // The channel's password is wrong (none): the server's notice shows without the name's colour.
    CStandardlistboxItem* const pHarbour = *(++channels.GetChannelList()->GetRows().begin());
    // Ticking the row's checkbox is what selects the row; the next assertion depends on this.
    dynamic_cast<CFixedWindow*>(pHarbour->GetWindow())
        ->GetCheckbox(CString(CChannelSelectionOption::ROW_BUTTON))
        ->SetDown();
    ASSERT_TRUE(pHarbour->IsSelected());
    size_t const before = ChatLines(*m_pFrontEnd).size();
    PressIn(channels.AccessActionWindow(), CChannelHandler::JOIN_BUTTON);
    ASSERT_TRUE(Until([this, before] { return ChatLines(*m_pFrontEnd).size() > before; }));
    EXPECT_EQ(ChatLines(*m_pFrontEnd).back(), "Bad password, very bad.");
    // A refused join leaves the current channel as it was.
    EXPECT_EQ(channels.GetCurrentChannel(), CString("GENERAL"));
    // A line beginning with "/" reaches the server as typed, which reads it as its command.
    Enter(channels.AccessChat().AccessWindow().Get(), CChatMessagehandler::EDIT_BOX, "/join Harbour salt");
    channels.AccessChat().SendChatMessage();
    ASSERT_TRUE(Until([&channels] { return channels.GetCurrentChannel() == CString("Harbour"); }));
    EXPECT_EQ(ChatLines(*m_pFrontEnd).back(), PanelKey("JOINED_CHANNEL", "CHAN", "Harbour"));
}

TEST_F(metaserver_panels, member_lists_and_membership_changes_update_the_members_and_the_chat)
{
    Open();
    LoginToChat(*m_pFrontEnd, "Ada", "pw-ada");
    CChannelHandler& channels = *Screen().GetChannelHandler();
    // Number of lines the login produced, used as the base for the counts below.
    size_t const lines = ChatLines(*m_pFrontEnd).size();
    // A second list for the same channel replaces the rows and announces nothing.
    channels.OnUserListReceived(CArray<CString>{CString("Ada"), CString("Brann")}, CString("GENERAL"));
    EXPECT_EQ(channels.GetMemberNames(), (std::vector<std::string>{"Ada", "Brann"}));
    EXPECT_EQ(ChatLines(*m_pFrontEnd).size(), lines);
    // The player's own changes are ignored; a stranger's leaving changes nothing.
    channels.OnUserChange(CString("Ada"), CString("GENERAL"), false);
    channels.OnUserChange(CString("Nobody"), CString("GENERAL"), false);
    EXPECT_EQ(channels.GetMemberNames(), (std::vector<std::string>{"Ada", "Brann"}));
    EXPECT_EQ(ChatLines(*m_pFrontEnd).size(), lines);
    channels.OnUserChange(CString("Cato"), CString("GENERAL"), true);
    channels.OnUserChange(CString("Brann"), CString("GENERAL"), false);
    EXPECT_EQ(channels.GetMemberNames(), (std::vector<std::string>{"Ada", "Cato"}));
    std::vector<std::string> const shown = ChatLines(*m_pFrontEnd);
    // Exactly two announcements, in the order the changes came: Cato's join first, then Brann's
    // leave.
    ASSERT_EQ(shown.size(), lines + 2);
    EXPECT_EQ(shown[lines], PanelKey("USER_JOINED_CHANNEL", "NAME", "Cato"));
    EXPECT_EQ(shown[lines + 1], PanelKey("USER_LEFT_CHANNEL", "NAME", "Brann"));
    // Another channel's list is announced and becomes the heading.
    channels.OnUserListReceived(CArray<CString>{CString("Ada")}, CString("Harbour"));
    EXPECT_EQ(channels.GetCurrentChannel(), CString("Harbour"));
    EXPECT_EQ(ChatLines(*m_pFrontEnd).back(), PanelKey("JOINED_CHANNEL", "CHAN", "Harbour"));
}

TEST_F(metaserver_panels, server_lines_wrap_and_the_history_keeps_its_newest_rows_within_its_bound)
{
    Open();
    LoginToChat(*m_pFrontEnd, "Ada", "pw-ada");
    CChatMessagehandler& chat = Screen().GetChannelHandler()->AccessChat();
    // A notice keeps its text as it is; a long line wraps, its further rows in the text colour.
    CSystemMessage const notice(CString("The harbour closes at dusk."));
    // With true, the notice is expected verbatim, without the name prefix that the call with false
    // adds below.
    chat.OnIncommingMessage(&notice, true);
    EXPECT_EQ(chat.GetLines().back(), "The harbour closes at dusk.");
    std::string longText;
    // Sixty words give 10 of six characters plus 50 of seven, 410 characters in all, long enough
    // to need several rows.
    for (int i = 0; i < 60; ++i)
    {
        longText += "word" + std::to_string(i) + " ";
    }
    size_t const before = chat.GetLines().size();
    CSystemMessage const longLine(CString(longText.c_str()));
    chat.OnIncommingMessage(&longLine, false);
    std::vector<std::string> const lines = chat.GetLines();
    // More than one row: the line must have wrapped.
    ASSERT_GT(lines.size(), before + 1);
    EXPECT_EQ(lines[before].rfind(PANEL_NAME_COLOUR, 0), 0u);
    for (size_t i = before + 1; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].rfind(PANEL_TEXT_COLOUR, 0), 0u) << lines[i];
    }
    // Past 500 rows the oldest goes.
    for (int i = 0; i < CChatMessagehandler::HISTORY_ROWS + 5; ++i)
    {
        chat.WriteToWindow(CString(("line " + std::to_string(i)).c_str()));
    }
    EXPECT_EQ(chat.GetLines().size(), static_cast<size_t>(CChatMessagehandler::HISTORY_ROWS));
    EXPECT_EQ(chat.GetLines().back(), "line 504");
    EXPECT_EQ(chat.GetLines().front(), "line 5");
    // A message of several rows on a full history may leave it that many rows less one above its size, and no more:
    // line after long line, the history does not grow.
    size_t const rowsOfLong = lines.size() - before;
    for (int i = 0; i < 40; ++i)
    {
        chat.OnIncommingMessage(&longLine, false);
        // The size stays fixed every round: if a message takes 3 rows, a full 500-row history sits
        // at 502 and never grows.
        EXPECT_EQ(chat.GetLines().size(), CChatMessagehandler::HISTORY_ROWS + rowsOfLong - 1) << i;
    }
    // The newest row is the last row of the wrapped message, so its wrapping matches the first
    // time.
    EXPECT_EQ(chat.GetLines().back(), lines.back());
}

TEST_F(metaserver_panels, offline_a_typed_line_is_not_sent_and_the_chat_says_why)
{
    Open();
    CFixedWindow* const pLogin = ScreenWindow(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW);
    Enter(pLogin, CMetaserverInterface::LOGIN_NAME_EDIT, "kelp");
    Enter(pLogin, CMetaserverInterface::LOGIN_PASSWORD_EDIT, "kelp");
    // The screen shows its channel handler even when no chat channel was joined, which the next
    // assertion requires.
    Press(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW, "LoginButton");
    ASSERT_NE(Screen().GetChannelHandler(), nullptr);
    CChatMessagehandler& chat = Screen().GetChannelHandler()->AccessChat();
    Enter(chat.AccessWindow().Get(), CChatMessagehandler::EDIT_BOX, "anyone?");
    chat.SendChatMessage();
    // Nothing is sent; the chat explains why instead.
    EXPECT_EQ(chat.GetLines().back(), PanelKey("You are not in a channel."));
    // The box is emptied even though nothing left.
    EXPECT_EQ(EditOf(chat.AccessWindow().Get(), CChatMessagehandler::EDIT_BOX), "");
    // Each showing adds the offline members again.
    Press(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW, "CreateGame");
    Press(*m_pFrontEnd, CMetaserverInterface::CREATE_WINDOW, "BackButton");
    // Going to the create window and back shows the main window again, and each showing adds
    // OFFLINE_MEMBERS rows without removing the earlier ones.
    EXPECT_EQ(Screen().GetChannelHandler()->GetMemberNames().size(), 2u * CChannelHandler::OFFLINE_MEMBERS);
}

TEST_F(metaserver_panels, the_game_list_shows_joinable_games_in_order_and_the_selected_ones_creator)
{
    Open();
    ASSERT_TRUE(LoginAs(*m_pFrontEnd, "Ada", "pw-ada"));
    Settle();
    CGameList& list = *Screen().GetGameList();
    CText empty = KeyText("METASERVER_GAME_INFO");
    empty.Set(CString("CREATOR"), CString());
    empty.Set(CString("DATE"), CString());
    // Before any selection the info text carries an empty creator and date.
    EXPECT_EQ(MetaText(list.GetInfoText()), MetaText(TextString(empty)));
    CGameInfo const games[] = {ListedGame("Northern Sea", "Brann", 0, 1), ListedGame("Running", "Cato", 1, 2),
                               ListedGame("", "Dara", 5, 3), ListedGame("Launched", "Eir", 2, 4)};
    CArray<CGameInfo*> received;
    for (CGameInfo const& game : games)
    {
        // The listing takes non-const pointers; the array outlives the call that reads them.
        received.push_back(const_cast<CGameInfo*>(&game));
    }
    list.OnGameListReceived(received);
    // Only the games with status 0 and 5 are listed, and the one with an empty name shows as
    // "...".
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"Northern Sea", "..."}));
    // Pressing a row's box selects it and shows its creator and date.
    CStandardlistboxItem* const pSecond = *(++list.GetList()->GetRows().begin());
    auto* const pRow = dynamic_cast<CFixedWindow*>(pSecond->GetWindow());
    ASSERT_NE(pRow, nullptr);
    pRow->GetCheckbox(CString(CGameSelectionOption::ROW_BUTTON))->SetDown();
    EXPECT_TRUE(pSecond->IsSelected());
    CText expected = KeyText("METASERVER_GAME_INFO");
    expected.Set(CString("CREATOR"), CString("Dara"));
    expected.Set(CString("DATE"), games[2].GetCreatedOnString());
    EXPECT_EQ(MetaText(list.GetInfoText()), MetaText(TextString(expected)));
    // The text stays when the selection goes.
    pSecond->Unselect();
    // Unselecting keeps the last shown creator and date.
    EXPECT_EQ(MetaText(list.GetInfoText()), MetaText(TextString(expected)));
    // Join with no selection does nothing online.
    list.Join();
    // Join without a selection changes neither the view nor shows the password window.
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MATCHMAKING);
    EXPECT_FALSE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::PASSWORD_WINDOW));
    // A refresh empties the list and asks the server, which has no games yet.
    PressIn(list.AccessActionWindow(), CGameList::REFRESH_BUTTON);
    // The rows go at once, and the server answers with an empty list.
    EXPECT_TRUE(RowNames(list).empty());
}

TEST_F(metaserver_panels, hostile_answers_are_bounded_and_dropped_where_they_name_nobody)
{
    Open();
    ASSERT_TRUE(LoginAs(*m_pFrontEnd, "Ada", "pw-ada"));
    Settle();
    CGameList& list = *Screen().GetGameList();
    CChannelHandler& channels = *Screen().GetChannelHandler();
    // A listing of 100,000 games and channels with names at any length and colour codes.
    std::string const huge = std::string(70000, 'x') + "\xA7";
    CArray<CGameInfo> games;
    CArray<CChannel> channelRecords;
    for (int i = 0; i < 100000; ++i)
    {
        // Only the first ten records carry the huge names, which keeps the listing's memory small
        // while the first rows still test truncation.
        games.push_back(ListedGame(i < 10 ? huge.c_str() : "g", i < 10 ? huge.c_str() : "c", 0, i));
    }
    for (int i = 0; i < 2000; ++i)
    {
        channelRecords.push_back(CChannel(CString(i < 10 ? huge.c_str() : "c"), 1, false));
    }
    CSendGameListing(0, 0, games, CSendGameListing::LISTING_OPEN_GAMES).Execute();
    // The list stops at MAXIMUM_ROWS, however many games arrive.
    EXPECT_EQ(list.GetList()->GetNumberOfItems(), CGameList::MAXIMUM_ROWS);
    EXPECT_LE(RowNames(list).front().size(), CGameList::MAXIMUM_TEXT_BYTES);
    CSendChannelListing(0, 0, channelRecords).Execute();
    EXPECT_EQ(channels.GetChannelNames().size(), static_cast<size_t>(CChannelHandler::MAXIMUM_ROWS));
    CArray<CString> members;
    for (int i = 0; i < 3000; ++i)
    {
        members.push_back(CString(i < 10 ? huge.c_str() : "m"));
    }
    // The huge channel name becomes the heading and must be cut to MAXIMUM_NAME_BYTES.
    channels.OnUserListReceived(members, CString(huge.c_str()));
    EXPECT_EQ(channels.GetMemberNames().size(), static_cast<size_t>(CChannelHandler::MAXIMUM_ROWS));
    EXPECT_LE(channels.GetCurrentChannel().GetSize(), static_cast<int>(CChannelHandler::MAXIMUM_NAME_BYTES));
    std::unique_ptr<CChatMessage> pLong = std::make_unique<CSystemMessage>(CString(huge.c_str()));
    CDistributeChatMessage(std::move(pLong), 0, 0, false).Execute();
    // The bound allows the wrapped rows of one message above the history's size, as the wrapping
    // test showed.
    EXPECT_LE(channels.AccessChat().GetLines().size(), static_cast<size_t>(CChatMessagehandler::HISTORY_ROWS + 200));

    // Unknown listing kinds, references to objects of another class and empty lines reach nobody.
    size_t const rows = RowNames(list).size();
    // Listing kinds the list does not know, one past the range and one negative, leave the rows
    // untouched.
    CSendGameListing(0, 0, CArray<CGameInfo>{}, 7).Execute();
    CSendGameListing(0, 0, CArray<CGameInfo>{}, -1).Execute();
    EXPECT_EQ(RowNames(list).size(), rows);
    // A member list addressed to a login handler reference must not reach the channel handler.
    CSendChannelUsers wrongClass(CString("GENERAL"), 0, 0, CArray<CString>{CString("Mallory")},
                                 CRef<TChannelHandlerInterface>(LOGIN_HANDLER, CString()));
    wrongClass.Execute();
    EXPECT_EQ(channels.GetMemberNames().size(), static_cast<size_t>(CChannelHandler::MAXIMUM_ROWS));
    // An empty chat message is dropped without effect.
    CDistributeChatMessage().Execute();
    // A login result addressed to the channel handler with another user id must not change the
    // logged-in user.
    CLoginResult(LOGIN_OK, CRef<TLoginInterface>(METASERVER_CHANNELHANDLER, CString()), 0, 0, 9, META_USER_NORMAL)
        .Execute();
    EXPECT_EQ(Screen().GetLoginHandler()->GetUserInfo().GetUserId(),
              m_pServer->AccessApplication().GetUser(CString("Ada"))->GetId());
}
} // namespace
