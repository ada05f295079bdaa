// CInGameIdler: the six map modes, how they colour the map, what they let the renderer draw, and their buttons.
#include "views/ingame/ingameidler.h"

#include "game/settings/gametext.h"
#include "game/settings/maprenderingoptions.h"
#include "game/settings/settings.h"
#include "graphics/gui/window.h"
#include "views/map/graphicalmap.h"

// Maps each of the six map modes to its menu-bar button, its name key, a map-options value and a
// renderer mode. The table is indexed by the mode itself, so its rows must stay in EMapMode order.
// Switching goes through ApplyColourMode, or MapModeTerrain for terrain. Each records m_nMapMode,
// writes the row's options and renderer mode into the shared rendering settings and, through
// MarkMapMode, lights the chosen button and shows the mode's name. Only the coloured modes
// recolour the map and rebuild its colour texture.
CInGameIdler::SMapModeRow const CInGameIdler::MAP_MODES[NO_OF_MAP_MODES] = {
    {MAP_TERRAIN, "mapmode_1", "MAPMODE_TER", 0xffff, CMapRenderingOptions::MODE_TERRAIN},
    {MAP_POLITICAL, "mapmode_2", "MAPMODE_POL", 0xffbe, CMapRenderingOptions::MODE_POLITICAL},
    {MAP_RELIGION, "mapmode_3", "MAPMODE_REL", 0xffba, CMapRenderingOptions::MODE_RELIGION},
    {MAP_EMPIRE, "mapmode_4", "MAPMODE_EMP", 0xffba, CMapRenderingOptions::MODE_EMPIRE},
    {MAP_TRADE, "mapmode_5", "MAPMODE_TRA", 0xffba, CMapRenderingOptions::MODE_TRADE},
    {MAP_DIPLOMACY, "mapmode_6", "MAPMODE_DIP", 0xffba, CMapRenderingOptions::MODE_DIPLOMACY},
};

void CInGameIdler::MarkMapMode(EMapMode mode)
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    // Without the menu bar nothing is marked; the callers still set the mode itself.
    if (pMenuBar == nullptr)
    {
        return;
    }
    for (SMapModeRow const& row : MAP_MODES)
    {
        // Frame 2 marks the chosen mode's button and frame 1 every other one, so exactly one
        // button stays lit.
        SetButtonFrame(pMenuBar, "menubar", row.m_pButton, row.m_eMode == mode ? 2 : 1);
    }
    // MAP_MODES is indexed by the mode here, so mode must be a valid row index.
    SetText(pMenuBar, "menubar", "mapmode_name", KeyString(MAP_MODES[mode].m_pNameKey));
}

void CInGameIdler::ApplyColourMode(EMapMode mode)
{
    // Re-applying the current mode is silent.
    if (m_nMapMode != mode)
    {
        PlayInterfaceSound("click");
    }
    m_nMapMode = mode;
    if (m_pMap != nullptr)
    {
        // The terrain row falls to the default case: the current colours are kept, but the texture
        // is still rebuilt below.
        switch (mode)
        {
        case MAP_POLITICAL: m_pMap->SetCountryColors(); break;
        case MAP_RELIGION: m_pMap->SetReligionColors(); break;
        case MAP_EMPIRE: m_pMap->SetEmpireColors(); break;
        case MAP_TRADE: m_pMap->SetTradeColors(); break;
        case MAP_DIPLOMACY: m_pMap->SetAllyColors(DiplomacyColoursCountry()); break;
        default: break;
        }
        m_pMap->UpdateColorTexture();
    }
    CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
    options.SetMapOptions(MAP_MODES[mode].m_nMapOptions);
    // The table stores the renderer mode in its own field, so it is cast back to the enum.
    options.SetMode(static_cast<CMapRenderingOptions::MODE>(MAP_MODES[mode].m_nRenderingMode));
    MarkMapMode(mode);
}

void CInGameIdler::MapModeTerrain()
{
    if (m_nMapMode != MAP_TERRAIN)
    {
        PlayInterfaceSound("click");
    }
    // The colours stay as they are: the terrain draws without them.
    MarkMapMode(MAP_TERRAIN);
    m_nMapMode = MAP_TERRAIN;
    CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
    options.SetMapOptions(MAP_MODES[MAP_TERRAIN].m_nMapOptions);
    options.SetMode(CMapRenderingOptions::MODE_TERRAIN);
}

void CInGameIdler::MapModePolitical()
{
    ApplyColourMode(MAP_POLITICAL);
}

void CInGameIdler::MapModeReligion()
{
    ApplyColourMode(MAP_RELIGION);
}

void CInGameIdler::MapModeEmpire()
{
    ApplyColourMode(MAP_EMPIRE);
}

void CInGameIdler::MapModeTrade()
{
    ApplyColourMode(MAP_TRADE);
}

void CInGameIdler::MapModeDiplomacy()
{
    ApplyColourMode(MAP_DIPLOMACY);
}
