// Map-mode colouring: each province's two map-mode colours (fill and stripes) in the political, religion, trade, empire, diplomacy and front-end modes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/country/countrytag.h"

class CProvince;
class CProvinceInterface;
class CProvinceManager;

// How a map mode colours the provinces.
enum class EMapColouring : int32_t
{
    NONE = 0,
    COUNTRY,
    RELIGION,
    TRADE,
    EMPIRE,
    ALLY,
    FRONTEND,
};

// Fixed colours of the modes (32-bit ARGB).
constexpr uint32_t MAP_COLOUR_UNDISCOVERED = 0x66666666u;
constexpr uint32_t MAP_COLOUR_NO_OWNER = 0x99999999u;

// The standing of a province's owner towards the reference country, the
// first that holds in this order.
enum class EMapStanding : int32_t
{
    SELF = 0,
    WAR_TOGETHER,
    DEPENDENCY,
    ALLIANCE,
    WAR,
    ROYAL_MARRIAGE,
    NONE,
};

// What the colouring reads of one province; filled from the game by
// ProvinceColourFacts, or by hand in tests.
struct SProvinceColourFacts
{
    bool bDiscovered = false;
    // An owner tag of a country (not none, not "XXX").
    bool bHasOwner = false;
    uint32_t nOwnerColour = 0;
    // The controller's colour; the owner's when nobody occupies the province.
    uint32_t nControllerColour = 0;
    bool bOccupied = false;
    uint32_t nReligionColour = 0;
    // The owner's country exists; the stripes then show the controller's state religion.
    bool bOwnerExists = false;
    bool bControllerHasReligion = false;
    uint32_t nControllerReligionColour = 0;
    // A centre of trade with a location.
    bool bHasTradeCentre = false;
    uint32_t nTradeColour = 0;
    bool bOwnerEmbargoesPlayer = false;
    bool bOwnerIsEmperor = false;
    bool bOwnerIsElector = false;
    bool bInEmpire = false;
    EMapStanding eStanding = EMapStanding::NONE;
    bool bCoreOfReference = false;
};

// The fill and stripe colours of a province in the colouring.
std::pair<uint32_t, uint32_t> MapModeColours(EMapColouring eColouring, SProvinceColourFacts const& Facts);

// The facts of a game province: discovery and embargo are the player's, the
// standing and core that of the reference country (the player, or the owner
// of the province the province view shows).
SProvinceColourFacts ProvinceColourFacts(CProvince const& Province, CCountryTag const& Player,
                                         CCountryTag const& Reference);

// What a map mode of the in-game idler (0 terrain, 1 political, 2 religion,
// 3 empire, 4 trade, 5 diplomacy; the front end apart) sets.
struct SMapModeSettings
{
    EMapColouring eColouring = EMapColouring::NONE;
    int32_t nRenderMode = 0;
    uint32_t nOptionMask = 0xffffu;
};
// An unknown mode number is the terrain mode.
SMapModeSettings MapModeSettings(int32_t nMapMode);
SMapModeSettings FrontendMapModeSettings();

using ProvinceColourFactsFn = std::function<SProvinceColourFacts(int32_t nProvince)>;
// Sets both colours of every record (entry 0 and null entries skipped) in id
// order; the terrain colouring changes nothing.
void ColourProvinces(EMapColouring eColouring, std::vector<CProvinceInterface*> const& Records,
                     ProvinceColourFactsFn const& Facts);
// The same from the current game state and the one map: the player's country
// and the reference country (none given: the player).
void ColourProvincesFromGame(EMapColouring eColouring, std::vector<CProvinceInterface*> const& Records,
                             CCountryTag const& Reference = CCountryTag());

// A map mode applied to the map view: every record coloured, then the lookup
// textures redrawn from the records (the terrain mode colours nothing and
// redraws nothing).
void ColourMap(CProvinceManager& Manager, EMapColouring eColouring, ProvinceColourFactsFn const& Facts);
void ColourMapFromGame(CProvinceManager& Manager, EMapColouring eColouring, CCountryTag const& Reference = CCountryTag());
