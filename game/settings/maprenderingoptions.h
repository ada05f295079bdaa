// CMapRenderingOptions: the map drawing choices the player keeps in the settings, and the bits the current view allows.
#pragma once

#include <cstdint>

#include "engine/data/persistent.h"

// Three flags are the player's (trees, objects on the map, simple water) and
// are saved; each has a user-option bit kept in step with it. The map options
// are the bits the current view allows and the mode the view draws in: set by
// the screens, never saved. The options in force are both bit sets ANDed.
class CMapRenderingOptions : public CPersistent
{
public:
    // The map modes the screens set; the values the renderer tests.
    enum MODE : int32_t
    {
        MODE_TERRAIN = 0,
        MODE_POLITICAL = 2,
        MODE_RELIGION = 3,
        MODE_TRADE = 4,
        MODE_EMPIRE = 5,
        MODE_DIPLOMACY = 6,
    };

    static constexpr uint32_t ALL_OPTIONS = 0xFFFF;
    static constexpr uint32_t OPTION_TREES = 0x1;
    static constexpr uint32_t OPTION_ONMAP_OBJECTS = 0x40;
    // Set while the water is drawn in full, that is while simple water is off.
    static constexpr uint32_t OPTION_FULL_WATER = 0x100;

    CMapRenderingOptions() = default;

    void SetRenderTrees(bool bOn);
    bool RenderTrees() const { return m_bRenderTrees; }
    void SetOnmapObjects(bool bOn);
    bool UseOnmapObjects() const { return m_bOnmapObjects; }
    void SetSimpleWater(bool bOn);
    bool UseSimpleWater() const { return m_bSimpleWater; }

    void SetMode(MODE eMode) { m_eMode = eMode; }
    MODE GetMode() const { return m_eMode; }
    void SetMapOptions(uint32_t nBits) { m_nMapOptions = nBits; }
    // The options in force: the user's ANDed with what the view allows.
    uint32_t GetOptions() const { return m_nUserOptions & m_nMapOptions; }
    uint32_t GetUserOptions() const { return m_nUserOptions; }

    // "renderTrees", "onmap" and "simpleWater" as yes or no; other keys are passed over.
    void ReadMember(CReader& Reader, int nKey) override;
    void WriteMembers(CWriter& Writer) const override;
    // Rebuilds the three flags' bits; the other user-option bits stay.
    void InitPostRead() override;

private:
    static void SetBit(uint32_t& nBits, uint32_t nBit, bool bOn);

    bool m_bRenderTrees = true;
    bool m_bSimpleWater = false;
    uint32_t m_nUserOptions = ALL_OPTIONS;
    uint32_t m_nMapOptions = ALL_OPTIONS;
    MODE m_eMode = MODE_TERRAIN;
    bool m_bOnmapObjects = true;
};
