// The chronicle's screen on the sample interface over a game of Serrane: the country's values, the king list with its
// reign rows and wrapped text lines, a game left as it was, and Exit resetting the game and asking for the front end.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/chronicle/chroniclerecords.h"
#include "game/chronicle/chronicleworld.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/rules/government.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "support/scratchfolder.h"
#include "support/text.h"
#include "tests/views/gameui/gameuiworld.h"
#include "views/chronicle/backendidler.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
// The chronicle's interface with the test graphics' font and sprite.
std::string ChronicleInterface()
{
    // Reads the chronicle's interface file from the source tree byte for byte. A file that can't
    // be opened leaves the text empty.
    std::ifstream file(RZ5_SOURCE_DIR "/data/interface/backend.gui", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Each replacement matches only a quoted name made of letters and underscores. Every font,
    // button font and sprite the file names is swapped for the test graphics' own, so the
    // interface loads without the game's art. A name holding digits or other characters would stay
    // as written.
    std::string gui = std::regex_replace(text.str(), std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
    gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
    gui = std::regex_replace(gui, std::regex("spriteType = \"[A-Za-z_]+\""), "spriteType = \"big\"");
    return std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"big\"");
}

// Fixture: one game of Serrane, loaded for the whole suite and shared by every test. A fresh
// chronicle is built on the chronicle's interface before each test and freed after it.
class chronicle_screen : public gameuitest::CGameGuiWorld
{
protected:
    // The game is loaded once per suite, not per test. The result is kept so that each SetUp can
    // stop its test when the load failed, instead of running on no game.
    static void SetUpTestSuite() { s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30)); }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
        // The base SetUp runs first, then the interface is read under the name "backend", and only
        // then is the chronicle built on it. A failed read stops the test before Build.
        ASSERT_TRUE(ReadGui(ChronicleInterface(), "backend"));
        Build(SBackEndScreen());
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp. The chronicle gives up its device objects
        // first, then the shared game goes back to headless for the next test, and only then does
        // the base fixture tear down its world.
        Free();
        samplegame::ReturnToHeadless(s_pGame);
        gameuitest::CGameGuiWorld::TearDown();
    }
    // The chronicle on the screen's interface, game and reset counter, with what else the screen gives it.
    void Build(SBackEndScreen screen)
    {
        // Freeing first lets a test call Build again with its own screen, as the F11 test does.
        // The chronicle made in SetUp is released before its replacement is made.
        Free();
        // The fixture's interface, session and reset counter overwrite those fields of the screen
        // passed in. A caller therefore only supplies the other fields, such as the user folder
        // and the capture.
        screen.m_pGui = m_pRZ5Gui;
        screen.m_pSession = &s_pGame->AccessSession();
        screen.m_ResetGame = [this]() { ++m_nResets; };
        // The chronicle gets its input before its device objects are restored. Free undoes the
        // restore before the object is destroyed.
        m_pChronicle = std::make_unique<CBackEndIdler>(screen);
        m_pChronicle->InitInput(&m_Mouse, nullptr);
        m_pChronicle->RestoreDeviceObjects();
    }
    void Free()
    {
        if (m_pChronicle != nullptr)
        {
            m_pChronicle->FreeDeviceObjects();
        }
        m_pChronicle.reset();
    }

    CFixedWindow* Window() const { return m_pChronicle->GetWindow()->Get(); }
    std::string Text(char const* pBox) const
    {
        CInstantTextBox* const pText = Window()->GetInstantTextBox(CString(pBox));
        return pText != nullptr ? support::TextOf(pText->GetText()) : "<none>";
    }
    static CCountry& Serrane()
    {
        CCurrentGameState& state = *CCurrentGameState::AccessInstance();
        // The player's country in the running state. It is Serrane because the suite loads the
        // game as "SRN".
        return *state.GetCountry(state.GetPlayer());
    }

    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
    std::unique_ptr<CBackEndIdler> m_pChronicle;
    int m_nResets = 0;
};

TEST_F(chronicle_screen, the_window_shows_the_country_and_its_standing)
{
    ASSERT_NE(nullptr, Window());
    EXPECT_TRUE(m_pChronicle->GetWindow()->IsShown());
    // The country's name and its two descriptions are compared with what the country itself gives.
    // Both shields must carry the country tag's ID as their custom value.
    EXPECT_EQ(support::TextOf(Serrane().GetName()), Text("country_value"));
    EXPECT_EQ(support::TextOf(Serrane().GetBadboyDescription()), Text("reputation_value"));
    EXPECT_EQ(support::TextOf(Serrane().GetPrestigeDescription()), Text("prestige_value"));
    for (char const* pShield : {"player_shield", "player_shield_right"})
    {
        CRZIcon* const pIcon = Window()->GetIcon(CString(pShield));
        ASSERT_NE(nullptr, pIcon) << pShield;
        EXPECT_EQ(Serrane().GetCountryTag().GetID(), pIcon->GetCustomValue()) << pShield;
    }
}

TEST_F(chronicle_screen, each_reign_has_its_row_its_rule_and_its_text_in_lines)
{
    std::vector<std::string> const& lines = m_pChronicle->GetShownLines();
    CStandardlistbox* const pList = Window()->GetListbox(CString("kings"));
    ASSERT_NE(nullptr, pList);
    // Every shown line is one row of the kings list, so the count of lines must equal the count of
    // list options.
    EXPECT_EQ(static_cast<int32_t>(lines.size()), pList->GetNoOfOptions());
    // The queen crowned in 1447 reigns to this day: her row keeps the row type's own end text.
    ASSERT_GE(lines.size(), 3u);
    // Index 0 is the queen's reign row, beginning with her name and crowning date separated by
    // '|'. Index 1 is the rule row, and the text lines start at index 2.
    EXPECT_EQ(0u, lines[0].find("Ysmaure II|14 March, 1447|")) << lines[0];
    EXPECT_EQ("-", lines[1]);
    // The text lines: trimmed, none blank or of one character, and together the reign's paragraph word for word.
    CMonarch const* const pQueen = Serrane().GetAllMonarchs().back();
    // The paragraph the lines must add up to is built here the same way. The king data is made for
    // the whole state, the queen's entry is found by her ID and merged, and it is rendered with
    // her name, the government's ruler title and a chronicle world for Serrane.
    std::map<uint32_t, CBackEndData> data = BuildKingData(*CCurrentGameState::AccessInstance());
    CBackEndData& reign = data.at(pQueen->GetID().GetID());
    reign.MergeData();
    std::string const paragraph = support::TextOf(
        reign.GetString(pQueen->GetName(), Serrane().GetGovernment()->GetRulerTitle(true), true, false,
                        CGameChronicleWorld(Serrane().GetCountryTag())));
    std::string joined;
    for (size_t index = 2; index < lines.size(); ++index)
    {
        // Each line is at least two characters long and equal to its own trim. Joining the lines
        // with single spaces therefore rebuilds the text that the wrap split.
        EXPECT_GT(lines[index].size(), 1u);
        EXPECT_EQ(support::TextOf(CString(lines[index].c_str()).Trim()), lines[index]);
        joined += (joined.empty() ? "" : " ") + lines[index];
    }
    EXPECT_GT(lines.size(), 3u) << "the paragraph wraps into several lines";
    // Whitespace runs in the paragraph, line breaks included, collapse to one space, and only the
    // first joined.size() characters are compared. The lines must therefore be the paragraph's
    // beginning word for word. For example, "war  was\nwon" becomes "war was won", and the lines
    // "war" and "was" join to "war was", its first seven characters.
    EXPECT_EQ(std::regex_replace(paragraph, std::regex("\\s+"), " ").substr(0, joined.size()), joined);
    EXPECT_NE(std::string::npos, joined.find("The Brevaine War"));
}

TEST_F(chronicle_screen, wrapped_lines_drop_blank_and_one_character_lines)
{
    struct SCase
    {
        char const* wrapped;
        std::vector<std::string> shown;
    };
    // Each line is trimmed, then dropped when it is empty or one character long. In the second
    // case "a" and " x " go, the latter once trimmed to "x", while "  ab  " stays as "ab". An
    // empty text gives no lines, and so does a text of only a tab and " .".
    SCase const cases[] = {
        {"Ysmaure II won Brevaux.  \n  \n", {"Ysmaure II won Brevaux."}},
        {"a\n  \nthe war\n x \n\n  ab  ", {"the war", "ab"}},
        {"", {}},
        {"\t\n .\n", {}},
    };
    for (SCase const& c : cases)
    {
        std::vector<std::string> shown;
        for (CString const& line : CBackEndIdler::ShownLines(CString(c.wrapped)))
        {
            shown.push_back(support::TextOf(line));
        }
        EXPECT_EQ(c.shown, shown) << c.wrapped;
    }
}

TEST(chronicle_names, a_regents_brackets_are_cut_and_every_other_name_stays_as_stored)
{
    struct SCase
    {
        char const* stored;
        bool regent;
        char const* shown;
    };
    // The cases show brackets cut from a regent's name when it starts and ends with a matching
    // pair, "(" with ")" or "[" with "]". A mixed pair or a lone "(" stays whole, and "()" becomes
    // empty. A name that is not a regent's stays as stored, brackets and all.
    SCase const cases[] = {
        {"(Regency Council)", true, "Regency Council"},
        {"[Regency Council]", true, "Regency Council"},
        {"()", true, ""},
        // A regent's name the data gives without brackets keeps every letter.
        {"Regency Council", true, "Regency Council"},
        {"(Regency Council]", true, "(Regency Council]"},
        {"(", true, "("},
        {"", true, ""},
        {"(Ysmaure II)", false, "(Ysmaure II)"},
        {"Ysmaure II", false, "Ysmaure II"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.shown, support::TextOf(CBackEndIdler::ShownName(CString(c.stored), c.regent))) << c.stored;
    }
}

TEST_F(chronicle_screen, rows_of_their_own_heights_stay_inside_the_list_and_the_rest_wait_for_its_scroll_bar)
{
    CStandardlistbox* const pList = Window()->GetListbox(CString("kings"));
    ASSERT_NE(nullptr, pList);
    EXPECT_TRUE(pList->IsVariableSize());
    // Many more rows than the list's height holds, of the three heights the chronicle's rows have.
    for (int32_t reign = 0; reign < 40; ++reign)
    {
        // Forty rounds of the three row types add 120 rows, far more than the list's height holds.
        for (char const* pType : {CBackEndIdler::KING_ROW, CBackEndIdler::KING_RULE_ROW, CBackEndIdler::TEXT_ROW})
        {
            pList->Add(new CStandardlistboxItem(*m_pRZ5Gui, nullptr, CString(pType)), true);
        }
    }
    // The rows get their positions from this layout, so their positions are read only after it.
    pList->UpdateGraphics();
    // Rows stand in the list's own coordinates.
    int32_t const nBottom = pList->GetBoxSize().y;
    int32_t nShown = 0;
    int32_t nHidden = 0;
    // A shown row must lie wholly between the list's top, 0, and its box height; any other row
    // must be hidden. Both counts must be above zero, so the list both showed rows and held some
    // back.
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        if (!pRow->IsRowShown())
        {
            ++nHidden;
            continue;
        }
        ++nShown;
        EXPECT_GE(pRow->GetPosition().y, 0);
        EXPECT_LE(pRow->GetPosition().y + pRow->GetSize().y, nBottom);
    }
    EXPECT_GT(nShown, 0);
    EXPECT_GT(nHidden, 0);
}

TEST_F(chronicle_screen, frames_leave_the_game_as_it_was_and_exit_resets_it_once)
{
    // The digest and the date are taken before any frame, so the frames can be checked to change
    // neither.
    uint64_t const before = ComputeDigest(*CCurrentGameState::AccessInstance());
    CRZ5Date const today = CCurrentGameState::AccessInstance()->GetDate();
    for (int frame = 0; frame < 5; ++frame)
    {
        m_pChronicle->Idle();
    }
    EXPECT_EQ(today, CCurrentGameState::AccessInstance()->GetDate());
    // Digests are compared as formatted text so that a failure prints both readably.
    EXPECT_EQ(FormatDigest(before), FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())));
    // While its frames run, the chronicle holds the state's graphics owner.
    EXPECT_EQ(m_pChronicle.get(), CCurrentGameState::AccessInstance()->GetGraphicsOwner());

    TButton* const pExit = Window()->GetButton(CString("Exit"));
    ASSERT_NE(nullptr, pExit);
    EXPECT_FALSE(m_pChronicle->IsFrontEndRequested());
    // One click on Exit calls the reset callback once, asks for the front end, and drops the
    // window and the session. A later Exit call resets nothing more, since the count stays at 1.
    pExit->NotifyClicked();
    EXPECT_EQ(1, m_nResets);
    EXPECT_TRUE(m_pChronicle->IsFrontEndRequested());
    EXPECT_EQ(nullptr, m_pChronicle->GetWindow());
    EXPECT_EQ(nullptr, m_pChronicle->GetSession());
    m_pChronicle->Exit();
    EXPECT_EQ(1, m_nResets);
}
TEST_F(chronicle_screen, f11_takes_a_numbered_picture_after_the_frame_and_other_keys_take_none)
{
    std::filesystem::path const folder = support::FreshTestFolder();
    std::vector<std::filesystem::path> taken;
    SBackEndScreen screen;
    screen.m_UserFolder = folder;
    // The capture callback records each path it is asked for and writes a file there. Paths and
    // numbering can then be checked without reading the screen.
    screen.m_Capture = [&taken](std::filesystem::path const& file) {
        taken.push_back(file);
        support::WriteWholeFile(file, "picture");
        return CScreenshots::SCapture();
    };
    Build(screen);
    uint64_t const before = ComputeDigest(*CCurrentGameState::AccessInstance());
    // A character message of the key's code and other keys take none.
    m_pChronicle->QueueInput(CInputEvent(CKeyEvent(CInGameIdler::SCREENSHOT_KEY, CKeyEvent::CHARACTER_MESSAGE)));
    // This is a neighbouring key code pressed down, which must not count as the screenshot key.
    m_pChronicle->QueueInput(CInputEvent(CKeyEvent(CInGameIdler::SCREENSHOT_KEY - 1, CKeyEvent::KEY_DOWN_MESSAGE)));
    m_pChronicle->Idle();
    EXPECT_TRUE(taken.empty());
    // A key-down of the screenshot key takes RZ5_1.tga in the Screenshots folder under the user
    // folder, within the same frame.
    m_pChronicle->QueueInput(CInputEvent(CKeyEvent(CInGameIdler::SCREENSHOT_KEY, CKeyEvent::KEY_DOWN_MESSAGE)));
    m_pChronicle->Idle();
    ASSERT_EQ(1u, taken.size());
    EXPECT_EQ(folder / "Screenshots" / "RZ5_1.tga", taken[0]);
    EXPECT_FALSE(m_pChronicle->GetScreenshots().IsTaken()) << "no notice on this screen";
    // A key held over the next frames gives one picture; once the cool-down has passed the next is numbered on.
    for (int32_t frame = 0; frame < CScreenshots::COOL_DOWN_FRAMES / 2; ++frame)
    {
        m_pChronicle->QueueInput(CInputEvent(CKeyEvent(CInGameIdler::SCREENSHOT_KEY, CKeyEvent::KEY_DOWN_MESSAGE)));
        m_pChronicle->Idle();
    }
    EXPECT_EQ(1u, taken.size());
    // A full cool-down of frames without input, then a new press, gives the second picture,
    // RZ5_2.tga.
    for (int32_t frame = 0; frame < CScreenshots::COOL_DOWN_FRAMES; ++frame)
    {
        m_pChronicle->Idle();
    }
    m_pChronicle->QueueInput(CInputEvent(CKeyEvent(CInGameIdler::SCREENSHOT_KEY, CKeyEvent::KEY_DOWN_MESSAGE)));
    m_pChronicle->Idle();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ(folder / "Screenshots" / "RZ5_2.tga", taken[1]);
    // Taking pictures left the game's digest as it was.
    EXPECT_EQ(FormatDigest(before), FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())));
}
} // namespace
