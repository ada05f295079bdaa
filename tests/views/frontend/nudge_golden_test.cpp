// The position editor over the sample world's map, drawn through the system's OpenGL at 1280 x 720 with a province
// picked and its city raised and moved by the window's buttons, compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/settings/maprenderingoptions.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/window.h"
#include "shell/d3dx/goldensupport.h"
#include "views/frontend/nudgeidler.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/support/samplescreen.h"

namespace nudgegoldentest
{
constexpr int32_t kEditorWidth = 1280;
constexpr int32_t kEditorHeight = 720;
constexpr int32_t kBufferHeight = 1024;

class PositionEditorOnScreen : public samplescreen::CSampleScreen
{
protected:
    PositionEditorOnScreen() : CSampleScreen("nudge", EditorOptions()) {}

    static samplescreen::SScreenOptions EditorOptions()
    {
        samplescreen::SScreenOptions Options;
        Options.m_nWidth = kEditorWidth;
        Options.m_nHeight = kEditorHeight;
        Options.m_bShadows = false;
        Options.m_bFlags = false;
        return Options;
    }
    void BuildScreen() override
    {
        m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
        ASSERT_TRUE(m_pMap->IsLoaded());
        m_pMap->InitialiseFlags();
        m_pMap->SetOptions(&m_MapOptions);
        // The water and the names stand still.
        m_pMap->GetPasses().SetClock([]() { return 40.0; });
        m_pMap->SetTextClock([]() { return 40.0; });
        SNudgeScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_pMap = m_pMap.get();
        m_pEditor = std::make_unique<CNudgeIdler>(Screen);
        m_pEditor->InitInput(&m_Mouse, nullptr);
        m_pEditor->RestoreDeviceObjects();
    }
    void FreeScreen() override
    {
        for (auto const& [nID, saved] : m_Saved)
        {
            *CMap::AccessInstance()->GetTemplate(nID) = saved;
        }
        if (m_pEditor != nullptr)
        {
            m_pEditor->FreeDeviceObjects();
        }
        m_pEditor.reset();
        m_pMap.reset();
    }

    CMapRenderingOptions m_MapOptions;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<CNudgeIdler> m_pEditor;
    std::map<int32_t, CProvinceTemplate> m_Saved;
};

// Serrance (26) picked, its city raised twice and moved five steps east by the window's buttons.
TEST_F(PositionEditorOnScreen, TheEditorWindowOverTheMapMatchesItsPicture)
{
    CMap* const pMap = CMap::AccessInstance();
    CProvinceTemplate* const pProvince = pMap->GetTemplate(26);
    ASSERT_NE(pProvince, nullptr);
    m_Saved.emplace(26, *pProvince);
    // The mouse rests in the middle: at an edge the camera would scroll.
    m_Mouse.m_Position = CPoint<int>(kEditorWidth / 2, kEditorHeight / 2);
    CMapPoint const city = pProvince->GetCity();
    m_pEditor->GetCamera().SetHeight(60.0f);
    m_pEditor->GetCamera().Set2dFocus(
        CVector2<float>(city.x, static_cast<float>(pMap->GetHeight()) - city.y));
    m_pEditor->PickProvince(pProvince);
    CFixedWindow* const pWindow = m_pEditor->GetWindow()->Get();
    ASSERT_NE(pWindow, nullptr);
    for (char const* pButton : {"nudge_up", "nudge_up", "nudge_x_plus", "nudge_x_plus", "nudge_x_plus",
                                "nudge_x_plus", "nudge_x_plus"})
    {
        pWindow->GetButton(CString(pButton))->NotifyClicked();
    }
    EXPECT_NEAR(pProvince->GetCity().x, city.x + 0.5f, 1e-3f);
    for (int32_t i = 0; i < 4; ++i)
    {
        m_pEditor->Idle();
    }
    // The window at the top left and the map around the city in the middle.
    // The back buffer is as tall as the virtual screen's nearest mode; the window's picture is its top.
    Mvask::SPicture const Full = Mvask::ReadBackPicture(kEditorWidth, kBufferHeight);
    Mvask::SPicture const Part = Mvask::CropPicture(Full, 0, 0, 800, 540);
    Mvask::ExpectGolden(Part, "nudge_editor_over_map", "views/frontend");
}
} // namespace nudgegoldentest
