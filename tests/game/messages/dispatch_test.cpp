// Dispatching a message: what each type's switches give on a machine with a screen and on one without, the pause of
// a pausing popup, the place of a map text, the logged copy that keeps its click action, and the game log's line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/messages/message.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"
#include "engine/session/session.h"
#include "engine/system/version.h"
#include "game/commands/orders.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "game/world/rulesworld.h"

namespace
{
using support::TextOf;

// An idler that notes what reaches the player: popups and map texts only with a screen.
class CDispatchIdler : public CRZ5Idler
{
public:
    // The session is not owned; its owner must keep it alive as long as the idler.
    explicit CDispatchIdler(CSession* pSession)
        : m_pSession(pSession)
    {
    }

    CSession* GetSession() override { return m_pSession; }
    // No player: the local player is whatever the game state says.
    CCountryTag GetPlayer() override { return CCountryTag(); }
    bool IsPaused() const override { return m_bPaused; }
    void Pause(bool hard, CString const& name) override
    {
        // Records "soft " or "hard " and the name of who paused; the tests expect soft pauses
        // under the local human's name.
        m_Pauses.push_back(std::string(hard ? "hard " : "soft ") + TextOf(name));
    }
    bool ShowsMapTexts() const override { return m_bScreen; }
    // Without a screen the popup is refused and the message is destroyed with its owning pointer.
    bool ShowMessagePopup(std::unique_ptr<CMessage> pMessage) override
    {
        if (!m_bScreen)
        {
            return false;
        }
        m_Popups.push_back(std::move(pMessage));
        return true;
    }
    EMapText ShowMapText(CString const& type, CProvince const* pProvince, CString const& text) override
    {
        // Records "type id text", for example "MessageMapText 4 We have lost a lost cause."; it
        // records whatever it gets, so the empty list without a screen shows that ShowsMapTexts
        // was consulted before this call.
        m_MapTexts.push_back(TextOf(type) + " " + std::to_string(pProvince->GetID()) + " " + TextOf(text));
        return MAP_TEXT_SHOWN;
    }
    // Every logged message is kept, screen or not.
    void LogMessage(std::unique_ptr<CMessage> pMessage) override { m_Logged.push_back(std::move(pMessage)); }

    // Each test starts with a screen and an unpaused game.
    bool m_bScreen = true;
    bool m_bPaused = false;
    std::vector<std::string> m_Pauses;
    std::vector<std::unique_ptr<CMessage>> m_Popups;
    std::vector<std::string> m_MapTexts;
    std::vector<std::unique_ptr<CMessage>> m_Logged;

private:
    CSession* m_pSession;
};

// Notes the messages its action is called with.
class CClickTarget
{
public:
    void OnClick(CMessage const& message)
    {
        // The id part is GetID, so CID(7, 42) shows as "42".
        m_Clicks.push_back(TextOf(message.m_Text) + " " + std::to_string(message.m_MessageId.GetID()));
    }
    std::vector<std::string> m_Clicks;
};

// The sample world's rules and countries on twelve provinces, with texts, a
// local session (this machine the master) and the dispatch idler; four types of chosen switches.
class dispatch : public rulesworld::rules_world
{
protected:
    int32_t NumberOfProvinces() const override { return 12; }
    bool WithTexts() const override { return true; }

    void SetUp() override
    {
        rulesworld::rules_world::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        // Orders must be ready before the session can execute posted commands such as the pause.
        InitOrders();
        m_pGame = CCurrentGameState::AccessInstance();
        // The log's long date shows this as "30 May, 1453": month 4 and day 29 read as May and
        // 30th.
        m_pGame->SetDate(CRZ5Date(1453, 4, 29));
        m_pSession = std::make_unique<CSession>(CString("test"), CString(), SESSION_BASIC_LOCAL, 0, 0, 0, 0,
                                                CVersion(CString()), false);
        // The idler is made after the session it points to, and set as the game's graphics owner
        // so every dispatch reaches it.
        m_pDispatchIdler = std::make_unique<CDispatchIdler>(m_pSession.get());
        m_pGame->SetGraphicsOwner(m_pDispatchIdler.get());
        // Types of earlier tests are dropped so only the four below exist.
        CMessageHandler::UninitialiseInstance();
        // PROVINCELOST has every switch but the log; UNITARRIVED's empty block takes the defaults,
        // which the tests show log and show no popup; STABDROP is kept out of the log; DISBAND has
        // only the pausing popup switch.
        support::CInput const Types("PROVINCELOST = { log = no popup = yes pausepopup = yes onmap = yes }\n"
                                    "UNITARRIVED = { }\n"
                                    "STABDROP = { log = no }\n"
                                    "DISBAND = { log = no pausepopup = yes }\n");
        Handler().InitTypes(Types.MakeReader(false).release());
        // Capitals 7 and 3 are where map texts stand when a message has no province.
        ASSERT_TRUE(Country("SRN").SetCapital(7, false));
        ASSERT_TRUE(Country("CRV").SetCapital(3, false));
    }
    void TearDown() override
    {
        // Torn down in reverse: the graphics owner is cleared before the idler dies, and the idler
        // before the session it points to.
        m_pGame->SetGraphicsOwner(nullptr);
        m_pDispatchIdler.reset();
        m_pSession.reset();
        CMessageHandler::UninitialiseInstance();
        DeInitOrders();
        rulesworld::rules_world::TearDown();
    }

    static CMessageHandler& Handler() { return CMessageHandler::AccessInstance(); }
    // Every message carries PROV="a lost cause"; a province of 0 or less gives no province.
    CMessage Message(char const* type, CCountryTag const& one, int32_t province, CCountryTag const& two,
                     char const* text = "", CID const& id = CID()) const
    {
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("PROV"), CString("a lost cause")));
        return CMessage(Handler().GetMessageType(CString(type)), values, one, province > 0 ? &Province(province) : nullptr,
                        two, CString(text), id);
    }
    // Runs what was posted, as the next frame does.
    void ExecutePosted() { m_pSession->Update(); }
    // A tag reading "XXX" with Corvaine's id, which the map text counts as no country in spite of
    // the real id.
    static CCountryTag NoCountryXXX() { return CCountryTag("XXX", Tag("CRV").GetID()); }

    CCurrentGameState* m_pGame = nullptr;
    std::unique_ptr<CSession> m_pSession;
    std::unique_ptr<CDispatchIdler> m_pDispatchIdler;
};
} // namespace

TEST_F(dispatch, NothingAtAllWithoutAnIdlerOrWhileDisabled)
{
    support::CLogRecorder log;
    int64_t const before = Handler().GetNumberDispatched();
    // With no graphics owner nothing at all comes of the message.
    m_pGame->SetGraphicsOwner(nullptr);
    Handler().DoMessage(Message("PROVINCELOST", Tag("SRN"), 4, CCountryTag()));
    m_pGame->SetGraphicsOwner(m_pDispatchIdler.get());
    // While disabled, neither a logged type nor a popup type does anything, and no game log line
    // is written.
    Handler().Disable();
    Handler().DoMessage(Message("UNITARRIVED", Tag("SRN"), 4, CCountryTag()));
    Handler().DoMessage(Message("PROVINCELOST", Tag("SRN"), 4, CCountryTag()));
    ExecutePosted();
    EXPECT_EQ(log.Count(GameRelease.GetKey(), ""), 0);
    EXPECT_TRUE(m_pDispatchIdler->m_Popups.empty());
    EXPECT_TRUE(m_pDispatchIdler->m_Logged.empty());
    EXPECT_TRUE(m_pDispatchIdler->m_MapTexts.empty());
    EXPECT_TRUE(m_pDispatchIdler->m_Pauses.empty());
    // Neither way is the message counted as dispatched.
    EXPECT_EQ(Handler().GetNumberDispatched(), before);
    // Enabled again, the same message gets through.
    Handler().Enable();
    Handler().DoMessage(Message("UNITARRIVED", Tag("SRN"), 4, CCountryTag()));
    EXPECT_EQ(m_pDispatchIdler->m_Logged.size(), 1u);
    EXPECT_EQ(log.Count(GameRelease.GetKey(), ""), 1);
    EXPECT_EQ(Handler().GetNumberDispatched(), before + 1);
}

// The already-paused case is judged when the message is dispatched: clearing the flag before the
// posted commands run shows that no pause was posted at all.
TEST_F(dispatch, APausingPopupPausesOnlyAnUnpausedSinglePlayerGameOnAScreen)
{
    struct SCase
    {
        char const* m_pWhat;
        char const* m_pType;
        bool m_bScreen;
        bool m_bMultiplayer;
        bool m_bPaused;
        size_t m_nPopups;
        size_t m_nPauses;
    } const cases[] = {
        { "both popup switches, single player", "PROVINCELOST", true, false, false, 1, 1 },
        { "only the pausing switch", "DISBAND", true, false, false, 1, 1 },
        { "multiplayer", "PROVINCELOST", true, true, false, 1, 0 },
        { "already paused", "PROVINCELOST", true, false, true, 1, 0 },
        { "no screen", "PROVINCELOST", false, false, false, 0, 0 },
        { "no popup switch", "UNITARRIVED", true, false, false, 0, 0 },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        m_pDispatchIdler->m_Popups.clear();
        m_pDispatchIdler->m_Pauses.clear();
        m_pDispatchIdler->m_bScreen = c.m_bScreen;
        m_pDispatchIdler->m_bPaused = c.m_bPaused;
        // Multiplayer also shows the popup, but never pauses.
        m_pDispatchIdler->SetMultiplayerStatus(c.m_bMultiplayer);
        Handler().DoMessage(Message(c.m_pType, Tag("SRN"), 4, CCountryTag()));
        // The pause is a command of the local player's, carried out when the session executes it.
        m_pDispatchIdler->m_bPaused = false;
        ExecutePosted();
        EXPECT_EQ(m_pDispatchIdler->m_Popups.size(), c.m_nPopups);
        EXPECT_EQ(m_pDispatchIdler->m_Pauses.size(), c.m_nPauses);
        if (c.m_nPauses == 1)
        {
            EXPECT_EQ(m_pDispatchIdler->m_Pauses[0], "soft " + TextOf(m_pGame->GetLocalHuman().GetName()));
        }
    }
    // The single player status is restored before tear down.
    m_pDispatchIdler->SetMultiplayerStatus(false);
}

// The shown text is PROVINCELOST's text with the PROV value put in, since the world has texts.
TEST_F(dispatch, AMapTextStandsAtTheProvinceElseAtTheCapitalOfTheFirstSetCountry)
{
    struct SCase
    {
        char const* m_pWhat;
        CCountryTag m_One;
        int32_t m_nProvince;
        CCountryTag m_Two;
        char const* m_pShown;
    } const cases[] = {
        { "the message's province", Tag("SRN"), 4, Tag("CRV"), "MessageMapText 4 We have lost a lost cause." },
        { "tag one's capital", Tag("SRN"), 0, Tag("CRV"), "MessageMapText 7 We have lost a lost cause." },
        { "tag one XXX: tag two's capital", NoCountryXXX(), 0, Tag("CRV"),
          "MessageMapText 3 We have lost a lost cause." },
        { "tag one --- and tag two XXX: nowhere", CCountryTag(), 0, NoCountryXXX(), nullptr },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        m_pDispatchIdler->m_MapTexts.clear();
        Handler().DoMessage(Message("PROVINCELOST", c.m_One, c.m_nProvince, c.m_Two));
        std::vector<std::string> const expected =
            c.m_pShown != nullptr ? std::vector<std::string>{ c.m_pShown } : std::vector<std::string>{};
        // The last case shows no map text at all, neither at a province nor at a capital.
        EXPECT_EQ(m_pDispatchIdler->m_MapTexts, expected);
    }
    // Without a screen there is no map text at all.
    m_pDispatchIdler->m_MapTexts.clear();
    m_pDispatchIdler->m_bScreen = false;
    Handler().DoMessage(Message("PROVINCELOST", Tag("SRN"), 4, CCountryTag()));
    EXPECT_TRUE(m_pDispatchIdler->m_MapTexts.empty());
    // Runs the pause commands the pausing popups posted, so none is left in the session.
    ExecutePosted();
}

TEST_F(dispatch, TheLogKeepsTheClickActionWithTheTextAndACopyWithoutOne)
{
    CClickTarget target;
    CID const id(7, 42);
    Handler().DoMessage(Message("UNITARRIVED", Tag("SRN"), 4, CCountryTag(), "INFANTRY", id), &target,
                        &CClickTarget::OnClick);
    Handler().DoMessage(Message("UNITARRIVED", Tag("SRN"), 4, CCountryTag(), "plain", id), &target,
                        static_cast<void (CClickTarget::*)(CMessage const&)>(nullptr));
    ASSERT_EQ(m_pDispatchIdler->m_Logged.size(), 2u);
    CMessage& kept = *m_pDispatchIdler->m_Logged[0];
    // Only the first copy keeps the action; the second, with no member, is a plain message.
    ASSERT_NE(dynamic_cast<CFunctionMessage<CClickTarget>*>(&kept), nullptr);
    EXPECT_EQ(dynamic_cast<CFunctionMessage<CClickTarget>*>(m_pDispatchIdler->m_Logged[1].get()), nullptr);
    EXPECT_EQ(TextOf(kept.m_Text), "INFANTRY");
    kept.DoMessageFunction();
    // The plain copy's call does nothing, which is why only two clicks are expected below.
    m_pDispatchIdler->m_Logged[1]->DoMessageFunction();
    // A clone calls the same member on the same object with the same text and id.
    std::unique_ptr<CMessage> const pClone = kept.Clone();
    pClone->DoMessageFunction();
    // One click from the kept copy and one from its clone, each with the same text and id.
    EXPECT_EQ(target.m_Clicks, (std::vector<std::string>{ "INFANTRY 42", "INFANTRY 42" }));
    EXPECT_TRUE(pClone->m_MessageId == id);
    EXPECT_EQ(pClone->GetProvince(), kept.GetProvince());
    // The popup keeps the action too.
    Handler().DoMessage(Message("PROVINCELOST", Tag("SRN"), 4, CCountryTag(), "popup", id), &target,
                        &CClickTarget::OnClick);
    ExecutePosted();
    ASSERT_EQ(m_pDispatchIdler->m_Popups.size(), 1u);
    m_pDispatchIdler->m_Popups[0]->DoMessageFunction();
    EXPECT_EQ(target.m_Clicks.back(), "popup 42");
}

TEST_F(dispatch, EveryMessageWritesOneGameLogLineWhateverItsSwitches)
{
    support::CLogRecorder log;
    // Without a screen there are no popups, so only the log switch is left to decide the message
    // log.
    m_pDispatchIdler->m_bScreen = false;
    // PROVINCELOST and STABDROP have the log switch off, yet every one of the four writes its game
    // log line.
    for (char const* type : { "PROVINCELOST", "UNITARRIVED", "STABDROP", "NO_SUCH_TYPE" })
    {
        Handler().DoMessage(Message(type, Tag("SRN"), 4, CCountryTag()));
    }
    std::vector<std::string> lines;
    for (support::SLoggedLine const& line : log.Lines())
    {
        if (line.m_nCategory == GameRelease.GetKey())
        {
            lines.push_back(line.m_Text);
        }
    }
    // The long date and the type's log text, a value that is no key as itself.
    ASSERT_EQ(lines.size(), 4u);
    for (std::string const& line : lines)
    {
        EXPECT_EQ(line.rfind("30 May, 1453 ", 0), 0u) << line;
    }
    // Even a type kept out of the message log writes its text with the PROV value put in.
    EXPECT_EQ(lines[0].find("30 May, 1453 We have lost a lost cause."), 0u) << lines[0];
    EXPECT_EQ(lines[3].find("30 May, 1453 NULL_MESSAGE_LOG"), 0u) << lines[3];
    // Only the types with the log switch reach the message log; the unknown name takes the null type, which has it.
    ASSERT_EQ(m_pDispatchIdler->m_Logged.size(), 2u);
    // The copies are UNITARRIVED first and the null type second, in dispatch order.
    EXPECT_EQ(TextOf(m_pDispatchIdler->m_Logged[1]->GetType()->GetName()), "NULL_MESSAGE");
}
