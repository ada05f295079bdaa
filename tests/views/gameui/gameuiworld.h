// The game interface tests' world: the GUI tests' recorded graphics, clock and mouse, with the game's root in place of the engine's.
#pragma once

#include <memory>
#include <string>

#include "graphics/gui/guisupport.h"
#include "graphics/render/graphicsset.h"
#include "views/gameui/rz5gui.h"

namespace gameuitest
{
class CGameGuiWorld : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        // The engine's root goes first: a root clears the class-wide pointer as it dies.
        m_pGui.reset();
        auto pRoot = std::make_unique<CRZ5Gui>(*m_pGraphics, m_Settings);
        m_pRZ5Gui = pRoot.get();
        m_pGui = std::move(pRoot);
    }
    void TearDown() override
    {
        m_pRZ5Gui = nullptr;
        guitest::CGuiWorld::TearDown();
    }

    CRZ5Gui* m_pRZ5Gui = nullptr;
    CGraphicsSet m_Set;
};
} // namespace gameuitest
