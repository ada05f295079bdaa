// The in-game screen on the sample interface over a single-player game of the sample world, for the menu's and the
// chat's suites: the game is made once per suite, the screen and a save folder of its own per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/session/headlessgame.h"
#include "game/world/date.h"
#include "game/world/gamestate.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "support/scratchfolder.h"
#include "views/gameui/gameuiworld.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/menudialogs.h"

namespace ingamesample
{
// The text of a file of the sample data.
inline std::string MenuSampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A new single-player game of the sample world played as SRN from 1 July 1453 for the suite; each test builds the
// screen on the sample interface with a save folder of its own.
class sample_screen : public gameuitest::CGameGuiWorld
{
protected:
    static void SetUpTestSuite()
    {
        s_bMenuReady = samplegame::LoadWorldAndMap();
        if (s_bMenuReady)
        {
            s_pMenuGame = samplegame::StartGame("SRN", CRZ5Date(1453, 5, 30));
        }
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pMenuGame); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bMenuReady);
        gameuitest::CGameGuiWorld::SetUp();
        m_SaveFolder = support::TestFolder() / "saves";
        std::filesystem::remove_all(m_SaveFolder);
        std::filesystem::create_directories(m_SaveFolder);
    }
    void TearDown() override
    {
        m_pIdler.reset();
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(&s_pMenuGame->AccessIdler());
        s_pMenuGame->AccessIdler().SetPaused(false);
        gameuitest::CGameGuiWorld::TearDown();
    }

    void Build(bool multiplayer = false)
    {
        if (!m_bGuiRead)
        {
            ASSERT_TRUE(ReadGui(MenuSampleText("interface/core.gui") + MenuSampleText("interface/ingame.gui") +
                                MenuSampleText("interface/dialogs.gui") +
                                MenuSampleText("interface/domestic.gui") + MenuSampleText("interface/outliner.gui") +
                                MenuSampleText("interface/province.gui") + MenuSampleText("interface/ledger.gui") +
                                MenuSampleText("interface/multiplayer.gui") +
                                MenuSampleText("interface/goto.gui") + MenuSampleText("interface/papacy.gui") +
                                MenuSampleText("interface/spies.gui") +
                                MenuSampleText("interface/military.gui") +
                                MenuSampleText("interface/peace.gui") +
                                MenuSampleText("interface/diplomacy.gui") +
                                MenuSampleText("interface/settings.gui")));
            m_bGuiRead = true;
        }
        SInGameScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        m_pIdler = std::make_unique<CInGameIdler>(&s_pMenuGame->AccessSession(), multiplayer, screen);
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        m_pIdler->RestoreDeviceObjects();
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
        m_pIdler->SetSaveFolder(m_SaveFolder.string());
    }

    CFixedWindow* Menu() const { return m_pIdler->GetWindow("menu"); }
    TWindow* Page(char const* pName) const { return Menu()->GetSubWindow(CString(pName)); }
    CFixedWindow* SavePage() const { return dynamic_cast<CFixedWindow*>(Page("menu_save")); }
    CEditBox* NameBox() const { return SavePage()->GetEditBox(CString("game_name")); }
    CStandardlistbox* Games() const { return SavePage()->GetListbox(CString("games")); }
    // The rows' texts in list order.
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (CStandardlistboxItem* pRow : Games()->GetRows())
        {
            texts.emplace_back(RowBox(pRow)->GetText().GetCharPtr());
        }
        return texts;
    }
    static CCheckBox* RowBox(CStandardlistboxItem* pRow)
    {
        return dynamic_cast<CFixedWindow*>(pRow->GetWindow())->GetCheckbox(CString("game"));
    }
    // Types the name into the save window and presses "save".
    void SaveAs(char const* pName) const
    {
        NameBox()->SetString(CString(pName));
        SavePage()->GetButton(CString("save"))->NotifyClicked();
    }
    CMenuDialog* LastDialog() const
    {
        return m_pIdler->GetMenuDialogs().empty() ? nullptr : m_pIdler->GetMenuDialogs().back();
    }
    // Presses the dialog's button and lets the frame's updateables drop it.
    void Answer(char const* pButton)
    {
        CMenuDialog* const pDialog = LastDialog();
        ASSERT_NE(pDialog, nullptr);
        ASSERT_NE(pDialog->GetWindow(), nullptr);
        pDialog->GetWindow()->GetButton(CString(pButton))->NotifyClicked();
        m_pIdler->CRZ5Idler::Idle();
    }

    static inline bool s_bMenuReady = false;
    static inline CHeadlessGame* s_pMenuGame = nullptr;
    std::filesystem::path m_SaveFolder;
    bool m_bGuiRead = false;
    std::unique_ptr<CInGameIdler> m_pIdler;
};
} // namespace ingamesample
