// Tutorial pages on a test interface over the sample world played as SRN: what a plain page shows and asks of the
// screen, how plain and interactive pages end, the hint window, effects run once, and a chapter's way to its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/flags.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "support/memoryio.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/tutorial.h"

namespace
{
// The screen as the pages see it: every request and every centring written down in order.
class CRecordingTutorialIdler : public CRZ5Idler
{
public:
    // The pages get no session and an empty player tag; only the requests and centring are
    // recorded.
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCountryTag(); }
    // Records one line per request, skipping empty parts and a zero number. For example,
    // ("province", "open", "", 26) becomes "province open 26".
    void TutorialAction(CString const& word, CString const& first, CString const& second, int32_t number) override
    {
        std::string line = word.GetCharPtr();
        for (CString const* pPart : {&first, &second})
        {
            if (!pPart->IsEmpty())
            {
                line += std::string(" ") + pPart->GetCharPtr();
            }
        }
        if (number != 0)
        {
            line += " " + std::to_string(number);
        }
        m_Requests.push_back(line);
    }
    // A null province is recorded as centre -1.
    void CenterToProvince(CProvince const* pProvince) const override
    {
        m_Requests.push_back("centre " + std::to_string(pProvince != nullptr ? pProvince->GetID() : -1));
    }

    // Mutable because CenterToProvince is const and must still record.
    mutable std::vector<std::string> m_Requests;
};

// Windows of every kind a page opens: the plain page's, an extra one, and the interactive page's three.
std::string const TUTORIAL_TEST_INTERFACE =
    "guitypes = {\n"
    " windowType = { name = \"plain\" position = { x = 100 y = 100 } size = { x = 300 y = 200 }\n"
    "  instantTextBoxType = { name = \"Text1\" font = \"test\" maxWidth = 280 maxHeight = 20 }\n"
    "  instantTextBoxType = { name = \"Text2\" font = \"test\" position = { x = 0 y = 24 } maxWidth = 280 "
    "maxHeight = 20 }\n"
    "  guiButtonType = { name = \"NextButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 150 } }\n"
    " }\n"
    " windowType = { name = \"extra\" position = { x = 10 y = 10 } size = { x = 100 y = 50 } }\n"
    " windowType = { name = \"inst\" position = { x = 100 y = 400 } size = { x = 300 y = 100 }\n"
    "  instantTextBoxType = { name = \"Text1\" font = \"test\" maxWidth = 280 maxHeight = 20 }\n"
    "  guiButtonType = { name = \"NextButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 60 } }\n"
    "  guiButtonType = { name = \"HintButton\" quadTextureSprite = \"btn\" position = { x = 100 y = 60 } }\n"
    " }\n"
    " windowType = { name = \"hint\" position = { x = 100 y = 300 } size = { x = 300 y = 100 }\n"
    "  instantTextBoxType = { name = \"Text1\" font = \"test\" maxWidth = 280 maxHeight = 20 }\n"
    "  guiButtonType = { name = \"CloseButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 60 } }\n"
    " }\n"
    " windowType = { name = \"done\" position = { x = 100 y = 200 } size = { x = 300 y = 100 }\n"
    "  instantTextBoxType = { name = \"Text1\" font = \"test\" maxWidth = 280 maxHeight = 20 }\n"
    "  guiButtonType = { name = \"NextButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 60 } }\n"
    " }\n"
    "}\n";

// The three windows in slot order: instruction 0, hint 1 and completion 2, which the interactive
// test reads back by index.
std::string const INTERACTIVE_WINDOWS = "window = inst text = TUT2_P1_INSTRUCTION window = hint text = TUT2_P1_HINT "
                                        "window = done text = TUT2_P1_DONE ";

class tutorial_pages : public frontendscreen::front_end_on_sample_world
{
protected:
    void SetUp() override
    {
        frontendscreen::front_end_on_sample_world::SetUp();
        // The test interface replaces the real one, so every window a page opens is one of the
        // types above.
        ASSERT_TRUE(ReadGui(TUTORIAL_TEST_INTERFACE, "tutorial"));
        m_Screen.m_pGui = m_pRZ5Gui;
        m_Screen.m_pSet = &m_Set;
        m_Screen.m_pIdler = &m_Idler;
    }
    // The chapter goes first, while the interface and world it was shown on still exist. The flag
    // is cleared so the next test starts without it.
    void TearDown() override
    {
        m_pChapter.reset();
        Player().GetFlags().ClearFlag(CString(FLAG));
        frontendscreen::front_end_on_sample_world::TearDown();
    }

    // The chapter of SRN with the pages' text, shown.
    CTutorialChapter& Show(std::string const& pages)
    {
        // The header makes SRN the chapter's country and "plain" the default tutorial window for
        // every page.
        support::CMemoryReader reader("tutorial = { country = SRN tutorial_window = plain " + pages + " }");
        m_pChapter = std::make_unique<CTutorialChapter>();
        m_pChapter->ReadChapter(*reader);
        // The screen is handed over before Show, which shows the first page on it.
        m_pChapter->SetScreen(m_Screen);
        m_pChapter->Show();
        return *m_pChapter;
    }
    CTutorialPage& Page() const { return *m_pChapter->GetShownPage(); }
    static CCountry& Player()
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        return *pGame->GetCountry(frontendscreen::Tag("SRN"));
    }
    static std::string BoxText(CFixedWindow* pWindow, char const* pName)
    {
        CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pName)) : nullptr;
        return pBox != nullptr ? pBox->GetText().GetCharPtr() : "<none>";
    }
    static void Press(CFixedWindow* pWindow, char const* pButton)
    {
        ASSERT_NE(pWindow, nullptr) << pButton;
        TButton* const pFound = pWindow->GetButton(CString(pButton));
        ASSERT_NE(pFound, nullptr) << pButton;
        // Fires the click notification directly, with no mouse input or frame needed.
        pFound->NotifyClicked();
    }
    static bool IsShown(CFixedWindow* pWindow) { return pWindow != nullptr && pWindow->IsShown(); }

    // Checked by the triggers in these tests and cleared in TearDown.
    static constexpr char FLAG[] = "tutorial_test_flag";
    CRecordingTutorialIdler m_Idler;
    STutorialScreen m_Screen;
    std::unique_ptr<CTutorialChapter> m_pChapter;
};

TEST_F(tutorial_pages, APlainPageShowsItsTextsAndAsksTheScreenInItsOrder)
{
    Show("page = { close_window = outliner close_window = all goto = 18 select_province = 26 zoom = 120 "
         "mapmode = political select_units = 27 panel = overview province_panel = cot domestic_panel = nonsense "
         "text1 = TUT1_P1_L1 text2 = TUT1_P1_L2 window = extra window_position = { 30 40 } exclusive = yes "
         "tutorial_window_position = { 50 60 } }");
    // Here "all" leaves no separate request for the outliner, and the nonsense domestic panel asks
    // for nothing. Exclusivity comes last.
    EXPECT_EQ(m_Idler.m_Requests,
              (std::vector<std::string>{"close_all", "centre 18", "centre 26", "province open 26", "zoom 120",
                                        "mapmode political", "units 27", "overview", "province tab cot",
                                        "exclusive yes"}));
    CFixedWindow* const pWindow = Page().GetTutorialWindowObject();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->IsShown());
    EXPECT_TRUE(pWindow->IsExclusive());
    EXPECT_EQ(pWindow->GetPositionAtScreen(), CVector2<short>(50, 60));
    // The boxes hold the localised strings for the keys, not the keys themselves, as the next
    // check confirms.
    EXPECT_EQ(BoxText(pWindow, "Text1"), KeyString("TUT1_P1_L1").GetCharPtr());
    EXPECT_EQ(BoxText(pWindow, "Text2"), KeyString("TUT1_P1_L2").GetCharPtr());
    EXPECT_NE(BoxText(pWindow, "Text1"), "TUT1_P1_L1");
    CFixedWindow* const pExtra = Page().GetOpenedWindow(0);
    ASSERT_NE(pExtra, nullptr);
    EXPECT_TRUE(pExtra->IsShown());
    // The extra window is moved to its window_position.
    EXPECT_EQ(pExtra->GetPositionAtScreen(), CVector2<short>(30, 40));
}

TEST_F(tutorial_pages, APlainPageWithoutTriggerEndsOnlyByNextAndOneWithATriggerOnItsFirstFrameThatHolds)
{
    CTutorialChapter& chapter = Show(std::string("page = { text1 = A } page = { text1 = B trigger = { has_country_flag = ") +
                                     FLAG + " } } page = { text1 = C }");
    // A page with neither trigger nor Next stays for any number of frames.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        EXPECT_FALSE(chapter.Update());
    }
    EXPECT_EQ(chapter.GetCurrentPage(), 0);
    // Next alone does not change the page; the following Update moves on and kills the first
    // page's window.
    Press(Page().GetTutorialWindowObject(), CTutorialPage::NEXT_BUTTON);
    CFixedWindow* const pFirstWindow = Page().GetTutorialWindowObject();
    EXPECT_FALSE(chapter.Update());
    EXPECT_EQ(chapter.GetCurrentPage(), 1);
    EXPECT_FALSE(m_pRZ5Gui->IsValid(pFirstWindow) && !pFirstWindow->IsKilled());
    // The trigger page waits while the flag is unset and moves on in the same Update in which the
    // flag first holds.
    EXPECT_FALSE(chapter.Update());
    EXPECT_EQ(chapter.GetCurrentPage(), 1);
    Player().GetFlags().SetFlag(CString(FLAG));
    EXPECT_FALSE(chapter.Update());
    EXPECT_EQ(chapter.GetCurrentPage(), 2);
    Press(Page().GetTutorialWindowObject(), CTutorialPage::NEXT_BUTTON);
    // Next on the last page makes the chapter report itself finished.
    EXPECT_TRUE(chapter.Update());
    // Past the last page the chapter stays finished and shows nothing.
    EXPECT_TRUE(chapter.Update());
    EXPECT_EQ(chapter.GetShownPage(), nullptr);
}

TEST_F(tutorial_pages, AnInteractivePageShowsItsCompletionWindowWhileTheTriggerHoldsAndWaitsForNext)
{
    CTutorialChapter& chapter =
        Show("page = { interactive = yes " + INTERACTIVE_WINDOWS + "args = { COUNTRY = SRN CAPITAL = PROV26 } " +
             "trigger = { has_country_flag = " + FLAG + " } }");
    // Only the instruction window is shown at first; the hint and completion windows are opened
    // but hidden.
    CFixedWindow* const pInstruction = Page().GetOpenedWindow(0);
    CFixedWindow* const pHint = Page().GetOpenedWindow(1);
    CFixedWindow* const pDone = Page().GetOpenedWindow(2);
    ASSERT_NE(pDone, nullptr);
    EXPECT_TRUE(IsShown(pInstruction));
    EXPECT_FALSE(IsShown(pHint));
    EXPECT_FALSE(IsShown(pDone));
    // The instruction's parameters are the args' texts.
    CText instruction = KeyText("TUT2_P1_INSTRUCTION");
    instruction.Set(CString("COUNTRY"), KeyString("SRN"));
    instruction.Set(CString("CAPITAL"), KeyString("PROV26"));
    EXPECT_EQ(BoxText(pInstruction, "Text1"), instruction.GetString(STextFormatCondition()).GetCharPtr());
    // The substituted instruction must contain the country's name taken from the args.
    EXPECT_NE(BoxText(pInstruction, "Text1").find("Serrance"), std::string::npos);
    EXPECT_EQ(BoxText(pHint, "Text1"), KeyString("TUT2_P1_HINT").GetCharPtr());

    // Hint and the hint window's close button each toggle it.
    Press(pInstruction, CTutorialPage::HINT_BUTTON);
    EXPECT_TRUE(IsShown(pHint));
    Press(pHint, CTutorialPage::CLOSE_BUTTON);
    EXPECT_FALSE(IsShown(pHint));
    Press(pInstruction, CTutorialPage::HINT_BUTTON);
    // After closing and reopening, the Hint button remains usable.
    EXPECT_TRUE(pInstruction->GetButton(CString(CTutorialPage::HINT_BUTTON))->GetState() != BUTTON_DISABLED);

    // While the trigger fails, the instruction stays and the chapter does not finish.
    EXPECT_FALSE(chapter.Update());
    EXPECT_TRUE(IsShown(pInstruction));
    Player().GetFlags().SetFlag(CString(FLAG));
    // Once the flag holds, on every frame the completion window replaces the instruction and the
    // hint, and the chapter waits for Next instead of finishing.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        EXPECT_FALSE(chapter.Update());
        EXPECT_FALSE(IsShown(pInstruction));
        EXPECT_FALSE(IsShown(pHint));
        EXPECT_TRUE(IsShown(pDone));
    }
    Press(pDone, CTutorialPage::NEXT_BUTTON);
    EXPECT_TRUE(chapter.Update());
}

TEST_F(tutorial_pages, APagesEffectRunsOnceWhenItIsShown)
{
    // The effect's change is measured against the treasury before the chapter is shown.
    CFixedPoint const before = Player().GetTreasury();
    CTutorialChapter& chapter = Show("page = { effect = { treasury = 7 } } page = { effect = { treasury = 7 } }");
    EXPECT_EQ(Player().GetTreasury(), before + CFixedPoint(7));
    // Further frames on the same page must not run its effect again.
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        chapter.Update();
    }
    EXPECT_EQ(Player().GetTreasury(), before + CFixedPoint(7));
    // The first Update shows the second page and runs its effect; the second must not run it
    // again, giving exactly 7 + 7.
    Page().Next();
    chapter.Update();
    chapter.Update();
    EXPECT_EQ(Player().GetTreasury(), before + CFixedPoint(14));
    // Restores the treasury for the following tests on the shared world.
    Player().ChangeTreasury(CFixedPoint(-14));
}

TEST_F(tutorial_pages, HidingAChapterKillsItsWindowsAndClosesThePanels)
{
    CTutorialChapter& chapter = Show("page = { window = extra }");
    CFixedWindow* const pWindow = Page().GetTutorialWindowObject();
    ASSERT_NE(pWindow, nullptr);
    // Cleared so only the requests made by Hide remain.
    m_Idler.m_Requests.clear();
    chapter.Hide();
    EXPECT_EQ(Page().GetTutorialWindowObject(), nullptr);
    EXPECT_EQ(Page().GetOpenedWindow(0), nullptr);
    // Hiding asks the screen to close all panels once.
    EXPECT_EQ(m_Idler.m_Requests, (std::vector<std::string>{"close_all"}));
    // A window type the interface lacks opens nothing and is logged.
    CTutorialChapter& missing = Show("page = { tutorial_window = nowhere window = nothing }");
    EXPECT_EQ(missing.GetShownPage()->GetTutorialWindowObject(), nullptr);
    // At least one logged line for each window type the interface lacks.
    EXPECT_GE(Count(GameError.GetKey(), "no tutorial window nowhere"), 1);
    EXPECT_GE(Count(GameError.GetKey(), "no tutorial window nothing"), 1);
}
} // namespace
