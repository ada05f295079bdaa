// The front end on the sample interface over the sample world: the world loaded once per suite, the front end and its
// interface built per test (the interface's fonts and sprites replaced by the test graphics' own).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/session/headlessgame.h"
#include "game/world/date.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/frontend/frontend.h"
#include "game/commands/setupcommands.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/setupbookmarks.h"
#include "views/gameui/gameuiworld.h"
#include "views/gameui/rz5gui.h"

namespace frontendscreen
{
inline CCountryTag Tag(char const* pTag)
{
    return CCountryDataBase::AccessInstance()->GetTag(pTag);
}

// The capital province of the country the setup screen finds under the tag; null without one.
inline CProvince* CapitalOf(char const* pTag)
{
    CCountry const* const pCountry = CGameSetup::FindCountry(Tag(pTag));
    return pCountry != nullptr ? CCurrentGameState::AccessInstance()->GetProvince(pCountry->GetCapital()) : nullptr;
}

// The sample front-end interface with the test graphics' font and sprite.
inline std::string TestInterface()
{
    std::ifstream file(RZ5_SOURCE_DIR "/data/interface/frontend.gui", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string gui = std::regex_replace(text.str(), std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
    gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
    return std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"big\"");
}

class front_end_on_sample_world : public gameuitest::CGameGuiWorld
{
protected:
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30));
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
        CFrontEndView::SetState(CFrontEndView::LOBBY_SINGLE_PLAYER);
    }
    void TearDown() override
    {
        if (m_pFrontEnd != nullptr)
        {
            // What the screens posted runs now, not in the next test.
            s_pGame->AccessSession().Update();
            m_pFrontEnd->FreeDeviceObjects();
        }
        m_pFrontEnd.reset();
        samplegame::ReturnToHeadless(s_pGame);
        gameuitest::CGameGuiWorld::TearDown();
    }

    // The front end on the interface given (the sample one by default), installed as the program installs it.
    void Build(std::string const& gui = TestInterface(), CString const& version = CString("RZ5 1.0"))
    {
        ASSERT_TRUE(ReadGui(gui, "frontend"));
        SFrontEndScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        screen.m_VersionText = version;
        m_pFrontEnd = std::make_unique<CFrontEnd>(&s_pGame->AccessSession(), screen);
        m_pFrontEnd->InitInput(&m_Mouse, nullptr);
        m_pFrontEnd->RestoreDeviceObjects();
    }

    TWindow* Window(char const* pName) const { return m_pFrontEnd->GetSubWindow(pName); }
    TButton* Button(char const* pWindow, char const* pName) const
    {
        TWindow* const pFound = Window(pWindow);
        return pFound != nullptr ? pFound->GetButton(CString(pName)) : nullptr;
    }
    void Click(char const* pWindow, char const* pName) const
    {
        TButton* const pButton = Button(pWindow, pName);
        ASSERT_NE(pButton, nullptr) << pWindow << "/" << pName;
        pButton->NotifyClicked();
    }
    CGameSetup* SetupScreen() const
    {
        return dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_GAME_SETUP));
    }
    // Clicks the row of the bookmark with the name key, and lets the session execute what it posted (the bookmark,
    // then its date).
    void PickBookmark(char const* pNameKey)
    {
        CGameSetup* const pSetup = SetupScreen();
        ASSERT_NE(pSetup, nullptr);
        for (CSetupBookmarkEntry* pRow : pSetup->GetBookmarkRows())
        {
            if (pRow->GetBookmark().GetNameKey() == CString(pNameKey))
            {
                ASSERT_NE(pRow->GetButton(), nullptr);
                pRow->GetButton()->NotifyClicked();
                m_pFrontEnd->Idle();
                m_pFrontEnd->Idle();
                return;
            }
        }
        FAIL() << "no bookmark row " << pNameKey;
    }
    // Clicks the shortcut shield of the country and lets the session execute the controller command.
    void PickShield(char const* pTag)
    {
        CGameSetup* const pSetup = SetupScreen();
        ASSERT_NE(pSetup, nullptr);
        for (size_t i = 0; i < pSetup->GetShortcutCountries().size(); ++i)
        {
            if (pSetup->GetShortcutCountries()[i].IsTag(pTag))
            {
                pSetup->GetShortcutShields()[i]->NotifyClicked(pSetup->GetShortcutShields()[i]);
                m_pFrontEnd->Idle();
                return;
            }
        }
        FAIL() << "no shortcut shield " << pTag;
    }
    bool IsShown(char const* pWindow) const
    {
        TWindow* const pFound = Window(pWindow);
        return pFound != nullptr && pFound->IsShown();
    }

    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
    std::unique_ptr<CFrontEnd> m_pFrontEnd;
};
} // namespace frontendscreen
