// What the views' tests do to a screen as a player would, and what they check it left behind: the mouse over every
// object of the interface, and the commands the game's session admitted meanwhile, recorded with the command log
// recorder, with the game's digest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/session/commandlog.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guiobject.h"
#include "support/scratchfolder.h"

namespace screenharness
{
// The points a hover visits for an object: just inside its top-left corner.
inline CPoint<int> HoverPoint(CGuiObject& Object)
{
    CVector2<short> const At = Object.GetPositionAtScreen();
    return CPoint<int>(At.x + 1, At.y + 1);
}

// The shown objects of the interface, in the root's order.
inline std::vector<CGuiObject*> ShownObjects(CGui const& Gui)
{
    std::vector<CGuiObject*> Shown;
    for (CGuiObject* pObject : Gui.GetObjects())
    {
        if (pObject != nullptr && pObject->IsShown())
        {
            Shown.push_back(pObject);
        }
    }
    return Shown;
}

// Records what the game's session admits from opening to Finish in a command log of the test's folder, and the
// game's digest at the opening; Finish answers the number of commands written.
class CCommandWatch
{
public:
    explicit CCommandWatch(CHeadlessGame& Game, char const* pName = "watched")
        : m_Recorder(Game, false), m_Path(support::TestFolder() / (std::string(pName) + ".commands"))
    {
        std::string Problem;
        m_bOpen = m_Recorder.Open(m_Path.string(), Problem);
        EXPECT_TRUE(m_bOpen) << Problem;
        m_nDigest = ComputeDigest(*CCurrentGameState::AccessInstance());
    }

    int32_t Finish()
    {
        if (m_bOpen)
        {
            m_Recorder.StampWaiting();
            EXPECT_TRUE(m_Recorder.Close(false));
            m_bOpen = false;
        }
        return m_Recorder.GetCount();
    }
    uint64_t GetStartDigest() const { return m_nDigest; }
    std::filesystem::path const& GetPath() const { return m_Path; }

private:
    commandlog::CRecorder m_Recorder;
    std::filesystem::path m_Path;
    bool m_bOpen = false;
    uint64_t m_nDigest = 0;
};
} // namespace screenharness
