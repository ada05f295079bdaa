// CProvinceInterface: the graphics record of one province, owned by the province manager: its collision object, the models the map shows for it (flag, city, capital, centre of trade, fort, port, blockade, manufactory, siege and loot effects), the texts rising over it and its two map-mode colours.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/map/mappixel.h"
#include "views/map/provincecollision.h"

class CAnimatedMapText;
class CAnimatedMapTextType;
class CGraphicalObject;
class CGraphicsSet;
class CParticleObject;
class CProvince;
class CRZ5GraphicalMap;
class CRZ5Graphics;
class CTextBlock;
class CUnit;

// While the map-object editor runs, every record refreshes its models each frame.
extern bool bNudgeNudge;

// Where a province's models stand, from its template (map pixels).
struct SProvincePlacement
{
    CMapPoint Centre;
    CMapPoint City;
    CMapPoint Port;
    CMapPoint Trade;
    CMapPoint Manufactory;
    float fCityNudge = 0.0f;
    float fTradeNudge = 0.0f;
    float fManufactoryNudge = 0.0f;
    float fPortRotation = 0.0f;
    bool bHasPort = false;
};

// What a unit in the province shows, in the province's unit order.
struct SUnitShowing
{
    enum ECombatSide : int32_t
    {
        NO_COMBAT = 0,
        ATTACKER = 1,
        DEFENDER = 2,
    };
    // The unit's figure; a unit without one is passed over.
    CGraphicalObject* pAvatar = nullptr;
    bool bArmy = false;
    bool bNavy = false;
    // Where the unit stands is land (a fleet in port, an army not carried at sea).
    bool bOnLand = true;
    bool bMoving = false;
    int32_t nShips = 0;
    ECombatSide eCombatSide = NO_COMBAT;
};

// Everything of the game one record's update reads.
struct SProvinceShowing
{
    int32_t nID = 0;
    SProvincePlacement Placement;
    // The player's view: 0 visible, 1 under fog, 2 undiscovered.
    int32_t nVisibility = 0;
    // The map-object editor moved the province's points (or the flag is to be redrawn).
    bool bFlagPositionMark = false;
    // The game speed, 0 to 4.
    int32_t nGameSpeed = 0;
    // Index 0, or "XXX": no controller.
    CCountryTag Controller;
    CFixedPoint CitySize;
    int32_t nFortLevel = 0;
    bool bColony = false;
    // The owner's graphical culture: its index and its name as the file gave it.
    int32_t nCultureIndex = 0;
    CString CultureName;
    bool bCapital = false;
    // The province has a centre of trade, and it lies here.
    bool bHasCenterOfTrade = false;
    bool bCenterOfTradeHere = false;
    // The first building shown on the map that the province has: its index in
    // the building database and its name; -1 for none.
    int32_t nManufactory = -1;
    CString ManufactoryName;
    bool bShipyard = false;
    bool bShipsInPort = false;
    bool bFogOfWar = false;
    bool bBlockaded = false;
    bool bLooted = false;
    bool bSiege = false;
    int32_t nSiegeResult = 0;
    std::vector<SUnitShowing> Units;
};

// The units' figures, which the units do not keep themselves: the screen's
// figure owner answers for each unit and moves and animates it each frame.
class TUnitAvatars
{
public:
    virtual ~TUnitAvatars() = default;
    // Null for a unit without a figure.
    virtual CGraphicalObject* GetAvatar(CUnit const& Unit) = 0;
    // The unit places and animates its figure; far: the map is zoomed out.
    virtual void UpdateAvatar(CUnit& Unit, float fStep, bool bFar) = 0;
};

// What a screen's idler does with a map text the game asks for: the text of
// the named "animatedmaptext" type rises over the province's record, after
// the texts waiting there when queued.
enum class EMapTextShown : int32_t
{
    SHOWN = 0,
    NO_RECORD = 1,
    NO_TYPE = 2,
};
EMapTextShown ShowMapText(CRZ5GraphicalMap& Map, CString const& Type, int32_t nProvince, CString const& Text,
                          bool bQueued);

class CProvinceInterface
{
public:
    static constexpr char const* FALLBACK_CITY = "dozavere_city_1_1";
    static constexpr char const* CAPITAL_MODEL = "capital";
    static constexpr char const* TRADE_MODEL = "cot";
    static constexpr char const* BLOCKADE_MODEL = "harbour_blockade";
    static constexpr char const* FORT_AVATAR = "seige";
    static constexpr char const* SIEGE_SMOKE = "siege_smoke";
    static constexpr char const* SIEGE_FIRE = "siege_fire";
    static constexpr char const* GUN_SMOKE = "gun_smoke";
    static constexpr char const* CANNON_LOCATOR = "vqx_cannon_locator_1";
    // Frames between two refreshes of a province's models.
    static constexpr int32_t REFRESH_FRAMES = 150;
    // The render mask of effects and texts: not shown under fog.
    static constexpr uint32_t UNFOGGED_MASK = 2;

    CProvinceInterface(int32_t nProvince, bool bLand, std::unique_ptr<CProvinceCollisionObject> pObject);
    ~CProvinceInterface();
    CProvinceInterface(CProvinceInterface const&) = delete;
    CProvinceInterface& operator=(CProvinceInterface const&) = delete;

    // The province's colour in the provinces bitmap, red × 65536 + green × 256 + blue.
    uint32_t m_nColour = 0;

    // The two map-mode colours (32-bit ARGB): the province's own and its stripes.
    uint32_t GetColor() const { return m_nColor1; }
    uint32_t GetColor2() const { return m_nColor2; }
    void SetColors(uint32_t nColor1, uint32_t nColor2)
    {
        m_nColor1 = nColor1;
        m_nColor2 = nColor2;
    }

    int32_t GetProvinceID() const { return m_nProvince; }
    bool IsLand() const { return m_bLand; }
    CProvinceCollisionObject* GetCollisionObject() const { return m_pObject.get(); }
    // Whether the coast builder found the province on a coast; the map's
    // templates keep their own mark, which the renderer does not touch.
    bool IsCoastal() const { return m_bCoastal; }
    void SetCoastal() { m_bCoastal = true; }

    // The frame's update of a discovered province (far: the camera at the
    // far avatars' height): texts, unit figures, flag, loot and siege
    // effects, and the models when the controller changed or their refresh
    // is due. Without the province object in view only its texts go.
    void Update(CRZ5Graphics& Graphics, CGraphicsSet& Set, CRZ5GraphicalMap& Map, bool bFar,
                SProvinceShowing const& Showing);
    // The same from the game; the province's flag-position mark is cleared.
    void Update(CRZ5Graphics& Graphics, CGraphicsSet& Set, CRZ5GraphicalMap& Map, bool bFar, int32_t nVisibility,
                TUnitAvatars* pAvatars);

    // The city-side models (city, centre of trade, capital, fort, manufactory) and the port-side ones.
    void UpdateCitySprite(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map);
    void UpdatePortSprite(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map);
    void UpdateCitySprite(CProvince const* pProvince, CRZ5GraphicalMap& Map);
    void UpdatePortSprite(CProvince const* pProvince, CRZ5GraphicalMap& Map);
    // Shows the country's flag over the city.
    void SetFlag(CCountryTag const& Tag, SProvincePlacement const& Placement, CRZ5GraphicalMap& Map);
    void SetFlag(CCountryTag const& Tag, CRZ5GraphicalMap& Map);
    // A rising text over the province: shown at once, or after the queued ones.
    CAnimatedMapText* AddText(CAnimatedMapTextType* pType, CRZ5GraphicalMap& Map, bool bQueued, CTextBlock const& Text);

    // What the province shows from the game, for the player's view of the
    // province (visibility as the frame keeps it); the units' figures from
    // the figure owner, none without one.
    static SProvinceShowing ShowingFromGame(CProvince const& Province, int32_t nVisibility, TUnitAvatars* pAvatars);
    // The part of it that changes only when the game says so (the province
    // queued for a redraw): where the models stand, city, fort, colony,
    // culture, capital, centre of trade and buildings.
    static void ReadSettledState(CProvince const& Province, SProvinceShowing& Showing);
    // The part read every frame: cheap flags of the province and its units,
    // which move and fight between the game's redraw requests.
    static void ReadChangingState(CProvince const& Province, int32_t nVisibility, TUnitAvatars* pAvatars,
                                  SProvinceShowing& Showing);

    // The game changed what the province shows: the next update in view
    // reads its settled state again. A record starts so, and leaving the view
    // makes it so.
    void MarkStale() { m_bStale = true; }
    bool IsStale() const { return m_bStale; }
    // What the last update showed.
    SProvinceShowing const& GetShowing() const { return m_Showing; }
    // Settled-state reads so far (each a pass over the building database).
    int32_t GetSettledReads() const { return m_nSettledReads; }
    static SProvincePlacement PlacementFromGame(int32_t nProvince);
    // 1 up to 5000 inhabitants, 2 up to 20000, 3 above.
    static int32_t CitySizeClass(CFixedPoint const& CitySize);
    // 1 below level 3, 2 for 3 and 4, 3 from 5.
    static int32_t FortClass(int32_t nFortLevel);
    // "<culture>_city_<size>_<fort>", with "_colony_1" for a colony.
    static CString CityModelName(CString const& Culture, int32_t nSizeClass, int32_t nFortClass, bool bColony);

    CGraphicalObject* GetFlag() const { return m_pFlag; }
    CGraphicalObject* GetCity() const { return m_pCity; }
    CGraphicalObject* GetPort() const { return m_pPort; }
    CGraphicalObject* GetCapital() const { return m_pCapital; }
    CGraphicalObject* GetTradeCenter() const { return m_pTradeCenter; }
    CGraphicalObject* GetBlockade() const { return m_pBlockade; }
    CGraphicalObject* GetFort() const { return m_pFort; }
    CGraphicalObject* GetManufactory() const { return m_pManufactory; }
    CParticleObject* GetLootSmoke() const { return m_pLootSmoke; }
    CParticleObject* GetSiegeSmoke() const { return m_pSiegeSmoke; }
    CParticleObject* GetSiegeFire() const { return m_pSiegeFire; }
    CCountryTag const& GetFlagCountry() const { return m_FlagCountry; }
    CString const& GetCityModelName() const { return m_CityModelName; }
    CString const& GetPortModelName() const { return m_PortModelName; }
    CString const& GetManufactoryModelName() const { return m_ManufactoryModelName; }
    CList<CAnimatedMapText*> const& GetActiveTexts() const { return m_ActiveTexts; }
    CList<CAnimatedMapText*> const& GetQueuedTexts() const { return m_QueuedTexts; }

    // Records alive now.
    static int32_t _nNumInstances;

private:
    void UpdateTexts(CRZ5Graphics& Graphics, CGraphicsSet& Set, int32_t nGameSpeed);
    void DeleteTexts(CRZ5Graphics& Graphics, CGraphicsSet& Set);
    void UpdateUnits(SProvinceShowing const& Showing, bool bFar);
    void UpdateLooting(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map);
    void UpdateSiege(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map);
    void RemoveAllModels(CRZ5GraphicalMap& Map);
    void UpdateCityModel(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map);
    void UpdateManufactory(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map);
    // A model of the named type in the set, moved by the offset, turned,
    // attached to the province and raised; null (logged once per name by
    // the graphics) when no type has the name.
    CGraphicalObject* MakeModel(CRZ5GraphicalMap& Map, CString const& Name, CMapPoint const& Offset, float fYRotate,
                                bool bSetHeight, float fRaise, float fHeight = 0.0f);
    CParticleObject* MakeEffect(CRZ5GraphicalMap& Map, CGraphicsSet& Set, char const* pName, int32_t nEffect,
                                int32_t nCount);
    void Place(CRZ5GraphicalMap& Map, CGraphicalObject* pObject, CMapPoint const& Offset, float fYRotate,
               bool bSetHeight, float fRaise, float fHeight);
    static void DeleteModel(CRZ5GraphicalMap& Map, CGraphicalObject*& pObject);

    int32_t m_nProvince;
    bool m_bLand;
    std::unique_ptr<CProvinceCollisionObject> m_pObject;
    bool m_bCoastal = false;
    uint32_t m_nColor1 = 0;
    uint32_t m_nColor2 = 0;
    CList<CAnimatedMapText*> m_ActiveTexts;
    CList<CAnimatedMapText*> m_QueuedTexts;
    CGraphicalObject* m_pFlag = nullptr;
    CGraphicalObject* m_pCity = nullptr;
    CGraphicalObject* m_pPort = nullptr;
    CGraphicalObject* m_pCapital = nullptr;
    CGraphicalObject* m_pTradeCenter = nullptr;
    CGraphicalObject* m_pBlockade = nullptr;
    CGraphicalObject* m_pFort = nullptr;
    CParticleObject* m_pLootSmoke = nullptr;
    CParticleObject* m_pSiegeSmoke = nullptr;
    CParticleObject* m_pSiegeFire = nullptr;
    CCountryTag m_FlagCountry;
    CString m_CityModelName;
    CString m_PortModelName;
    CGraphicalObject* m_pManufactory = nullptr;
    CString m_ManufactoryModelName;
    int32_t m_nCitySizeClass = -1;
    int32_t m_nFortClass = -1;
    int32_t m_nCultureIndex = -1;
    int32_t m_nManufactoryBuilding = -1;
    int32_t m_nRefreshCounter;
    // What the game showed at the last read; the settled part is read again
    // only while stale.
    SProvinceShowing m_Showing;
    bool m_bStale = true;
    int32_t m_nSettledReads = 0;
};
