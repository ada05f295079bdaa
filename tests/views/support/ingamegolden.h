// The in-game screen of the sample game played as SRN, drawn through the system's OpenGL at
// 1280 x 1024 on the sample interface, for the views' reference pictures: the screen per test, parts of its frame cut
// out for comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/app/input.h"
#include "graphics/gui/button.h"
#include "game/world/gamestate.h"
#include "shell/d3dx/goldensupport.h"
#include "views/ingame/ingameidler.h"
#include "views/support/samplescreen.h"

namespace ingamegolden
{
constexpr int32_t SCREEN_WIDTH = 1280;
constexpr int32_t SCREEN_HEIGHT = 1024;

// A part of a picture read from the screen: x from the left, y from the top.
inline Mvask::SPicture Crop(Mvask::SPicture const& Full, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight)
{
    return Mvask::CropPicture(Full, nX, nY, nWidth, nHeight);
}

// A mouse the test places.
class CPlacedMouse : public CNullMouse
{
public:
    CPoint<int> GetAbsPos() const override { return m_Position; }
    bool IsPressedLeft() const override { return m_bLeft; }
    CPoint<int> m_Position{-100, -100};
    bool m_bLeft = false;
};

// Skips without a display. The screen's clock and mouse are the test's: the clock stands at m_fNow, the mouse at
// m_Mouse.m_Position (off the screen until moved). BeforeBuild runs once the game and the interface are read, before the
// screen is built; BeforeInterface once the idler is made, before its interface (a multiplayer idler, when the suite
// sets m_bMultiplayer, is given its launched game's settings there).
class CInGameOnScreen : public samplescreen::CSampleScreen
{
protected:
    // The game starts on the engine date (1453, 5, 30), months and days counted from 0.
    explicit CInGameOnScreen(char const* pName) : CSampleScreen(pName, InGameOptions()) {}

    static samplescreen::SScreenOptions InGameOptions()
    {
        samplescreen::SScreenOptions Options;
        Options.m_Start = CRZ5Date(1453, 5, 30);
        return Options;
    }

    virtual void BeforeBuild() {}
    virtual void BeforeInterface() {}

    void BuildScreen() override
    {
        BeforeBuild();
        SInGameScreen Screen;
        Screen.m_pGui = m_pGui.get();
        m_pIdler = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), m_bMultiplayer, Screen);
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        BeforeInterface();
        m_pIdler->RestoreDeviceObjects();
        // Set after the device objects, which start the screen's own clock.
        m_pIdler->SetClock([this]() { return m_fNow; });
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
    }
    void FreeScreen() override
    {
        if (m_pIdler != nullptr)
        {
            m_pIdler->FreeDeviceObjects();
            CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        }
        m_pIdler.reset();
    }
    // The left button pressed and released over a button, a frame each, as the mouse would: the interface picks
    // the button under the pointer among the pictures drawn in the frame before. The mouse then leaves the screen.
    void ClickAt(TButton& Button)
    {
        CVector2<short> const At = Button.GetPositionAtScreen();
        m_Mouse.m_Position = CPoint<int>(At.x + 8, At.y + 8);
        m_pIdler->Idle();
        m_Mouse.m_bLeft = true;
        m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pIdler->Idle();
        m_Mouse.m_bLeft = false;
        m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pIdler->Idle();
        m_Mouse.m_Position = CPoint<int>(-100, -100);
    }
    // The screen after three frames.
    Mvask::SPicture Frame()
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pIdler->Idle();
        }
        return Mvask::ReadBackPicture(SCREEN_WIDTH, SCREEN_HEIGHT);
    }

    double m_fNow = 100.0;
    bool m_bMultiplayer = false;
    CPlacedMouse m_Mouse;
    std::unique_ptr<CInGameIdler> m_pIdler;
};
} // namespace ingamegolden
