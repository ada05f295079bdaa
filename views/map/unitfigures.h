// CUnitFigures: the screen's owner of the units' figures on the map: each shown army or fleet gets its small avatar, posed (standing, walking, firing), turned and placed in its province's stack, every frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "views/map/projection.h"
#include "views/map/provinceinterface.h"

class CRZ5GraphicalMap;
class CRZ5SmallAvatar;
class CUnit;

// The figures read the game and never change it. A figure is made the first
// time its unit is asked for and lives until the unit is gone (Prune) or this
// owner is destroyed, which must happen before the graphical map it draws on.
class CUnitFigures : public TUnitAvatars
{
public:
    static constexpr char const* IDLE = "idle";
    static constexpr char const* WALK = "walk";
    static constexpr char const* FIRE = "fire";
    // Figures and their shields are not shown under fog.
    static constexpr uint32_t FIGURE_MASK = 2;
    static constexpr float ARMY_SCALE = 0.6f;
    // Facings about the vertical axis, radians.
    static constexpr float ARMY_REST = 3.1415927f;
    static constexpr float FLEET_REST = 3.9269909f;
    static constexpr float ARMY_ATTACKING = 0.6283185f;
    static constexpr float FLEET_ATTACKING = 5.0265484f;
    static constexpr float ARMY_DEFENDING = 3.7699113f;
    static constexpr float FLEET_DEFENDING = 1.8849556f;
    static constexpr float ASSAULT = 0.6283185f;
    // Where a figure's fire frames carry their muzzle flashes and smoke: the
    // name followed by 1, 2, ... (an army uses the first only).
    static constexpr char const* FIRE_LOCATOR = "vqx_small_arms_fire_";
    static constexpr int32_t MAX_FIRE_LOCATORS = 39;
    static constexpr char const* ARMY_FIRE_SMOKE = "siege_smoke";
    static constexpr char const* NAVAL_GUN_FIRE = "naval_gun_fire";
    static constexpr char const* NAVAL_GUN_SMOKE = "naval_gun_smoke";
    // The arrow type of a moving unit's route.
    static constexpr char const* ARROW_TYPE = "moveArrow";
    // Points of one leg of the arrow, ends included.
    static constexpr int32_t ARROW_LEG_POINTS = 6;

    // What one unit's figure was made and posed for.
    struct SFigure
    {
        CRZ5SmallAvatar* pAvatar = nullptr; // owned
        CString Type;
        // The avatar keeps a pointer to the tag it shows.
        CCountryTag Country;
        CString Animation;
        float fTargetFacing = 0.0f;
        float fFacing = 0.0f;
        int32_t nProvince = 0;
        int32_t nStack = -1;
        // The provinces the movement arrow goes through, the unit's own
        // first; empty while the unit stands.
        std::vector<int32_t> Route;
        // The arrow along the route; parts only with an arrow type that has
        // its effect (a device).
        std::unique_ptr<CRZ5MultipartArrow> pArrow;
    };

    explicit CUnitFigures(CRZ5GraphicalMap& Map);
    ~CUnitFigures() override;
    CUnitFigures(CUnitFigures const&) = delete;
    CUnitFigures& operator=(CUnitFigures const&) = delete;

    // The unit's figure, made when it has none; null for a unit that stands nowhere.
    CGraphicalObject* GetAvatar(CUnit const& Unit) override;
    // Poses, turns and places the figure as the unit stands now, and shows
    // only its shield when far. A figure whose type changed is made again
    // at once for a new owner or a fleet's new ships, and for an army (its
    // owner's culture or sprite level changed) only while the army is quiet:
    // not fighting, not moving, not storming a fort.
    void UpdateAvatar(CUnit& Unit, float fStep, bool bFar) override;
    // Deletes the figures of units no longer in the game.
    void Prune();

    SFigure const* Find(CUnit const& Unit) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_Figures.size()); }

    // An army: its owner's graphical culture + "_" + sprite level (a rebel
    // army in an owned province takes that owner's, a native army its land's
    // native graphics + "_1"); a fleet: the type of its ship with the most
    // cannons, empty without cannons.
    static CString FigureType(CUnit const& Unit);
    // The country texture of an ordinary army, tag + "_" + sprite level; empty otherwise.
    static CString CountryTexture(CUnit const& Unit);
    // "idle", "walk" or "fire" with the facing that goes with it.
    static CString AnimationOf(CUnit const& Unit, float& fFacing);
    // Where a moving unit's arrow goes: its province, then each of its
    // path's; empty for a unit that stands.
    static std::vector<int32_t> RouteOf(CUnit const& Unit);
    // The arrow's legs in map space (x, terrain height, y), one per step of
    // the route, from figure point to figure point.
    std::vector<std::vector<CVector3<float>>> ArrowLegs(CUnit const& Unit, std::vector<int32_t> const& Route) const;

private:
    SFigure* Ensure(CUnit const& Unit, bool bUpdating);
    void Make(CUnit const& Unit, SFigure& Figure, CString const& Type);
    void Place(CUnit const& Unit, SFigure& Figure);
    void Delete(SFigure& Figure);
    // The fire frames' particles at the figure's locators.
    void AttachFireParticles(CUnit const& Unit, CRZ5SmallAvatar& Avatar);
    // A new arrow when the route changed; none for a unit that stands.
    void UpdateArrow(CUnit const& Unit, SFigure& Figure);

    CRZ5GraphicalMap& m_Map;
    std::map<CUnit const*, std::unique_ptr<SFigure>> m_Figures;
    // Provinces whose stack positions were worked out on this map.
    std::set<int32_t> m_Placed;
};
