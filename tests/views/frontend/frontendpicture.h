// The front end on the sample interface, drawn through the system's OpenGL at 1280 x 1024 on a started sample game,
// for the tests that compare its screens with reference pictures: the front end made on the shared sample screen,
// frames read back and clicks given as the mouse gives them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/app/input.h"
#include "game/map/map.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guisupport.h"
#include "shell/d3dx/goldensupport.h"
#include "views/frontend/frontend.h"
#include "views/map/graphicalmap.h"
#include "views/support/samplescreen.h"

namespace frontendpicture
{
constexpr int32_t SCREEN_WIDTH = 1280;
constexpr int32_t SCREEN_HEIGHT = 1024;

// A part of a picture: its top-left corner and size, rows counted from the top.
struct SCrop
{
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

inline Mvask::SPicture Crop(Mvask::SPicture const& Full, SCrop const& crop)
{
    return Mvask::CropPicture(Full, crop.m_nX, crop.m_nY, crop.m_nWidth, crop.m_nHeight);
}

class FrontEndPicture : public samplescreen::CSampleScreen
{
protected:
    // The name keeps the suite's preferences folder and window apart from the others'. With the map, the front end
    // draws the world behind its screens as the program's does, the water and the names standing still.
    explicit FrontEndPicture(char const* pName, bool withMap = false) : CSampleScreen(pName), m_bWithMap(withMap) {}

    void BuildScreen() override
    {
        SFrontEndScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_VersionText = CString("RZ5 test");
        if (m_bWithMap)
        {
            m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
            ASSERT_TRUE(m_pMap->IsLoaded());
            m_pMap->InitialiseFlags();
            m_pMap->GetPasses().SetClock([]() { return 40.0; });
            m_pMap->SetTextClock([]() { return 40.0; });
            Screen.m_pMap = m_pMap.get();
        }
        m_pFrontEnd = std::make_unique<CFrontEnd>(&m_pGame->AccessSession(), Screen);
        // The camera stands still whatever the frames take.
        m_pFrontEnd->SetFrameClock([]() { return 1.0; });
        m_pFrontEnd->InitInput(&m_Mouse, nullptr);
        m_pFrontEnd->RestoreDeviceObjects();
    }
    void FreeScreen() override
    {
        if (m_pFrontEnd != nullptr)
        {
            m_pFrontEnd->FreeDeviceObjects();
        }
        m_pFrontEnd.reset();
        m_pMap.reset();
    }

    // A few frames with the mouse away from every button, then the screen read back.
    Mvask::SPicture Frame()
    {
        m_Mouse.m_Position = CPoint<int>(4, SCREEN_HEIGHT - 4);
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pFrontEnd->Idle();
        }
        return Mvask::ReadBackPicture(SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    // The left button pressed and released over the object at the offset from its top-left corner, a frame each, as
    // the mouse would: the interface picks the object under the pointer among the pictures drawn in the frame before.
    void ClickObject(CGuiObject* pTarget, CPoint<int> const& offset)
    {
        ASSERT_NE(pTarget, nullptr);
        CVector2<short> const At = pTarget->GetPositionAtScreen();
        ClickAt(CPoint<int>(At.x + offset.x, At.y + offset.y));
    }
    // The left button pressed and released at the screen point, a frame each, the mouse resting there a frame first.
    void ClickAt(CPoint<int> const& point)
    {
        m_Mouse.m_Position = point;
        m_pFrontEnd->Idle();
        m_Mouse.m_bLeft = true;
        m_pFrontEnd->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pFrontEnd->Idle();
        m_Mouse.m_bLeft = false;
        m_pFrontEnd->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pFrontEnd->Idle();
    }

    bool m_bWithMap;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<CFrontEnd> m_pFrontEnd;
};
} // namespace frontendpicture
