// The province graphics record: what a province shows on the map, kept up to date each frame from the game.
#include "views/map/provinceinterface.h"

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/graphicalculturetype.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "graphics/models/particles.h"
#include "graphics/models/smallavatar.h"
#include "graphics/render/graphicsset.h"
#include "graphics/text/maptext.h"
#include "views/map/flagobject.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"

// Raised by each constructor and lowered by each destructor; its value at construction staggers
// the records' model refreshes.
int32_t CProvinceInterface::_nNumInstances = 0;
bool bNudgeNudge = false;

namespace
{
// Port model names: the shipyard variant when the province has a shipyard, each with SHIPS_SUFFIX
// appended when ships lie in port and there is no fog of war, so four names in all.
char const* const HARBOUR_MODEL = "harbour";
char const* const SHIPYARD_HARBOUR_MODEL = "harbour_shipyard";
char const* const SHIPS_SUFFIX = "_ships";
char const* const SHIPYARD_BUILDING = "shipyard";
char const* const MANUFACTORY_PREFIX = "manufactory_";
char const* const FIRE_ANIMATION = "fire";
// Harbours float just above the water.
constexpr float HARBOUR_HEIGHT = 0.3f;
// Time passed to the flag's animation on each in-view update.
constexpr float FLAG_STEP = 0.1f;
// Time passed to each visible unit's figure through the figure owner on each in-view update.
constexpr float AVATAR_STEP = 0.1f;
// Particle counts handed to MakeEffect: loot smoke uses 48, siege smoke and siege fire 24 each.
constexpr int32_t LOOT_SMOKE_COUNT = 48;
constexpr int32_t SIEGE_EFFECT_COUNT = 24;

// A map point relative to the province centre, the form the models are placed in; for City (120,
// 80) and Centre (100, 100) it gives (20, -20).
CMapPoint Offset(CMapPoint const& Point, CMapPoint const& Centre)
{
    return CMapPoint(Point.x - Centre.x, Point.y - Centre.y);
}

// Share of the siege fire's particles to show, rising by 0.1 per step of the siege result: 0 gives
// 0.2, 3 gives 0.5, 8 gives 1.0.
float SiegeFireShare(int32_t nSiegeResult)
{
    return static_cast<float>(nSiegeResult) * 0.1f + 0.2f;
}

// Null-tolerant deactivation for the lazily made models and effects, whose creation may have
// failed.
template <typename T>
void Deactivate(T* pObject)
{
    if (pObject != nullptr)
    {
        pObject->Deactivate();
    }
}
} // namespace

// The refresh counter starts at the count of records made before this one, modulo REFRESH_FRAMES,
// so records built together reach their model refresh on different frames instead of all on the
// same one; the 1st and 151st record share a phase.
CProvinceInterface::CProvinceInterface(int32_t nProvince, bool bLand, std::unique_ptr<CProvinceCollisionObject> pObject)
    : m_nProvince(nProvince), m_bLand(bLand), m_pObject(std::move(pObject)), m_nRefreshCounter(_nNumInstances % REFRESH_FRAMES)
{
    ++_nNumInstances;
}

// The models and texts belong to the map's sets, which delete them; the
// fort's figure belongs to no set (its animation objects do) and goes here.
CProvinceInterface::~CProvinceInterface()
{
    if (m_pFort != nullptr)
    {
        m_pFort->Detach();
        delete m_pFort;
    }
    --_nNumInstances;
}

// Strict comparisons put each boundary in the lower class: 5000 gives 1, 5001 and 20000 give 2,
// 20001 gives 3.
int32_t CProvinceInterface::CitySizeClass(CFixedPoint const& CitySize)
{
    if (CitySize > CFixedPoint(20000))
    {
        return 3;
    }
    return CitySize > CFixedPoint(5000) ? 2 : 1;
}

// Anything below 3, negative levels included, is class 1; 3 and 4 are class 2; 5 and above class
// 3.
int32_t CProvinceInterface::FortClass(int32_t nFortLevel)
{
    if (nFortLevel >= 5)
    {
        return 3;
    }
    return nFortLevel >= 3 ? 2 : 1;
}

CString CProvinceInterface::CityModelName(CString const& Culture, int32_t nSizeClass, int32_t nFortClass, bool bColony)
{
    // For example a city of 12000 with fort level 4 yields "<culture>_city_2_2"; as a colony it
    // becomes "<culture>_city_2_2_colony_1".
    CString Name = Culture + CString("_city_") + CString(nSizeClass) + CString("_") + CString(nFortClass);
    if (bColony)
    {
        Name = Name + CString("_colony_1");
    }
    return Name;
}

// Writes the map offset into the translation row of the world matrix, map x into x and map y into
// z, with fHeight as the height, then applies the turn and attaches the object to the province.
void CProvinceInterface::Place(CRZ5GraphicalMap& Map, CGraphicalObject* pObject, CMapPoint const& Offset,
                               float fYRotate, bool bSetHeight, float fRaise, float fHeight)
{
    CMatrix4<float> World = pObject->GetWorld();
    World(3, 0) = Offset.x;
    World(3, 1) = fHeight;
    World(3, 2) = Offset.y;
    pObject->SetWorldMatrix(World);
    if (fYRotate != 0.0f)
    {
        pObject->SetYRotate(fYRotate);
    }
    // Attaching with bSetHeight may set the object's height, so the raise is added afterwards, on
    // top of whatever height it then has.
    Map.AttachToProvince(this, pObject, bSetHeight);
    if (fRaise != 0.0f)
    {
        World = pObject->GetWorld();
        World(3, 1) += fRaise;
        pObject->SetWorldMatrix(World);
    }
}

CGraphicalObject* CProvinceInterface::MakeModel(CRZ5GraphicalMap& Map, CString const& Name, CMapPoint const& Offset,
                                                float fYRotate, bool bSetHeight, float fRaise, float fHeight)
{
    // A failed creation places nothing and returns null; callers keep the null and test for it.
    CGraphicalObject* const pModel = Map.GetGraphics().CreateVisible3dObj(Name, Map.GetObjectSet());
    if (pModel == nullptr)
    {
        return nullptr;
    }
    Place(Map, pModel, Offset, fYRotate, bSetHeight, fRaise, fHeight);
    return pModel;
}

CParticleObject* CProvinceInterface::MakeEffect(CRZ5GraphicalMap& Map, CGraphicsSet& Set, char const* pName,
                                                int32_t nEffect, int32_t nCount)
{
    C3dVisibleObject* const pObject = Map.GetGraphics().CreateVisible3dObj(CString(pName), Set);
    // Only particle objects can carry an effect, hence the checked cast.
    auto* const pEffect = dynamic_cast<CParticleObject*>(pObject);
    if (pEffect == nullptr)
    {
        // A type of that name that makes no particles is no effect.
        if (pObject != nullptr)
        {
            Map.GetGraphics().Delete3dObject(pObject, Set);
        }
        return nullptr;
    }
    // Hidden under fog like the texts; the particles are made in the object's own frame (identity
    // matrix), and callers then detach the effect and hang it from the capital model so it follows
    // the city.
    pEffect->SetRenderMask(UNFOGGED_MASK);
    CMatrix4<float> Identity;
    Identity.SetIdentity();
    pEffect->CreateParticles(static_cast<EEffectType>(nEffect), nCount, Identity);
    return pEffect;
}

// Takes the pointer by reference and nulls it, so the record keeps no pointer to a deleted object;
// the object is removed from the set it reports, or from the map's object set when it reports
// none.
void CProvinceInterface::DeleteModel(CRZ5GraphicalMap& Map, CGraphicalObject*& pObject)
{
    if (pObject == nullptr)
    {
        return;
    }
    pObject->Deactivate();
    CGraphicsSet* const pSet = pObject->GetGraphicsSet();
    Map.GetGraphics().Delete3dObject(pObject, pSet != nullptr ? *pSet : Map.GetObjectSet());
    pObject = nullptr;
}

void CProvinceInterface::Update(CRZ5Graphics& Graphics, CGraphicsSet& Set, CRZ5GraphicalMap& Map, bool bFar,
                                SProvinceShowing const& Showing)
{
    // A record without a collision object shows nothing.
    if (m_pObject == nullptr)
    {
        return;
    }
    if (!m_pObject->GetInFrustum())
    {
        DeleteTexts(Graphics, Set);
        return;
    }
    // Texts, unit figures, flag animation, loot and siege effects advance on every in-view frame,
    // even without a controller; only the models below depend on one.
    UpdateTexts(Graphics, Set, Showing.nGameSpeed);
    UpdateUnits(Showing, bFar);
    if (m_pFlag != nullptr)
    {
        m_pFlag->AdvanceTime(FLAG_STEP);
    }
    UpdateLooting(Showing, Map);
    UpdateSiege(Showing, Map);
    // Without a valid controller every model and effect goes and the remembered names and classes
    // are reset, so the models are built anew once a controller exists: the size and fort classes
    // are 1 to 3, never the -1 left here.
    if (!Showing.Controller.IsValid())
    {
        RemoveAllModels(Map);
        return;
    }
    // The flag is rebuilt when the controller's ID differs from the flag's country, or whenever
    // the editor mark is set.
    if (Showing.bFlagPositionMark || Showing.Controller.GetID() != m_FlagCountry.GetID())
    {
        SetFlag(Showing.Controller, Showing.Placement, Map);
    }
    // The counter advances only on in-view frames with a controller, so a record out of view does
    // not count down. A record starting at 149 refreshes on its first such frame; one starting at
    // 0 after 150. While bNudgeNudge is set every frame refreshes.
    ++m_nRefreshCounter;
    if (bNudgeNudge || m_nRefreshCounter % REFRESH_FRAMES == 0)
    {
        UpdateCitySprite(Showing, Map);
        UpdatePortSprite(Showing, Map);
        m_nRefreshCounter = 0;
    }
}

void CProvinceInterface::DeleteTexts(CRZ5Graphics& Graphics, CGraphicsSet& Set)
{
    // Deletes both queued and active texts from the set, then empties the lists so no pointer to a
    // deleted text remains.
    for (CList<CAnimatedMapText*>* pList : {&m_QueuedTexts, &m_ActiveTexts})
    {
        for (CAnimatedMapText* pText : *pList)
        {
            Graphics.Delete3dObject(pText, Set);
        }
        pList->RemoveAll();
    }
}

void CProvinceInterface::UpdateTexts(CRZ5Graphics& Graphics, CGraphicsSet& Set, int32_t nGameSpeed)
{
    // Game speed 0 advances texts by 1 per frame, speed 4 by 5.
    auto const fStep = static_cast<float>(nGameSpeed + 1);
    // Only the head of the queue runs; once its position reaches 1.0 it moves to the active list
    // and the next queued text starts on the following frame.
    if (!m_QueuedTexts.IsEmpty())
    {
        CAnimatedMapText* const pFirst = *m_QueuedTexts.begin();
        pFirst->Activate();
        pFirst->AdvanceTime(fStep);
        if (pFirst->GetCurrentPos() >= 1.0f)
        {
            m_QueuedTexts.RemoveHead();
            m_ActiveTexts.Append(pFirst);
        }
    }
    // Finished texts are gathered first and removed afterwards, so the active list is not changed
    // while it is being walked.
    std::vector<CAnimatedMapText*> Finished;
    for (CAnimatedMapText* pText : m_ActiveTexts)
    {
        pText->AdvanceTime(fStep);
        if (pText->HasFinished())
        {
            Finished.push_back(pText);
        }
    }
    for (CAnimatedMapText* pText : Finished)
    {
        m_ActiveTexts.Remove(pText);
        Graphics.Delete3dObject(pText, Set);
    }
}

void CProvinceInterface::UpdateUnits(SProvinceShowing const& Showing, bool bFar)
{
    // At most one figure per kind of stack: attackers, defenders, moving, standing.
    bool Shown[4] = {false, false, false, false};
    for (SUnitShowing const& Unit : Showing.Units)
    {
        CGraphicalObject* const pAvatar = Unit.pAvatar;
        if (pAvatar == nullptr)
        {
            continue;
        }
        // An army at sea shows only while moving; a moving one is activated here and still goes
        // through the checks below, which may hide it again.
        if (Unit.bArmy && !Unit.bOnLand)
        {
            if (!Unit.bMoving)
            {
                pAvatar->Deactivate();
                continue;
            }
            pAvatar->Activate();
        }
        // Visibility 1 hides every remaining figure.
        if (Showing.nVisibility == 1)
        {
            pAvatar->Deactivate();
            continue;
        }
        if (Unit.bNavy && Unit.bOnLand)
        {
            // A fleet in port shows only from afar, and only with ships.
            if (bFar && Unit.nShips > 0)
            {
                pAvatar->Activate();
            }
            else
            {
                pAvatar->Deactivate();
            }
            continue;
        }
        // The combat side wins over movement: a moving attacker counts as an attacker. Within each
        // kind the first unit in the list shows and the rest are hidden; two standing armies
        // outside combat show one figure.
        int32_t const nKind = Unit.eCombatSide == SUnitShowing::ATTACKER   ? 0
                              : Unit.eCombatSide == SUnitShowing::DEFENDER ? 1
                              : Unit.bMoving                               ? 2
                                                                           : 3;
        if (!Shown[nKind])
        {
            Shown[nKind] = true;
            if (!pAvatar->IsActive())
            {
                pAvatar->Activate();
            }
        }
        else if (pAvatar->IsActive())
        {
            pAvatar->Deactivate();
        }
    }
}

void CProvinceInterface::UpdateLooting(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map)
{
    // The smoke hangs from the capital model, which UpdateCitySprite makes on a model refresh;
    // before that no loot smoke appears.
    if (m_pCapital == nullptr)
    {
        return;
    }
    if (!Showing.bLooted)
    {
        Deactivate(m_pLootSmoke);
        return;
    }
    // Made once, in the overlay effect set, and kept afterwards; later looting only reactivates
    // it. A failed creation is tried again on the next frame.
    if (m_pLootSmoke == nullptr)
    {
        m_pLootSmoke = MakeEffect(Map, Map.GetOverlayEffectSet(), SIEGE_SMOKE, EFFECT_SIEGE_SMOKE, LOOT_SMOKE_COUNT);
        if (m_pLootSmoke == nullptr)
        {
            return;
        }
        m_pLootSmoke->Detach();
        m_pLootSmoke->AttachTo(m_pCapital);
    }
    m_pLootSmoke->Activate();
}

void CProvinceInterface::UpdateSiege(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map)
{
    if (m_pFort == nullptr)
    {
        return;
    }
    // The fort's active state stands for the siege being shown: changes are made only when the
    // siege flag and that state disagree, so an ongoing siege does not rerun this block each
    // frame.
    if (m_pFort->IsActive() && !Showing.bSiege)
    {
        m_pFort->Deactivate();
        Deactivate(m_pSiegeSmoke);
        Deactivate(m_pSiegeFire);
    }
    else if (!m_pFort->IsActive() && Showing.bSiege)
    {
        m_pFort->Activate();
        // Effects need the capital model to hang from; without it none is made and only the next
        // siege start tries again.
        if (m_pSiegeSmoke == nullptr && m_pCapital != nullptr)
        {
            m_pSiegeSmoke = MakeEffect(Map, Map.GetEffectSet(), SIEGE_SMOKE, EFFECT_SIEGE_SMOKE, SIEGE_EFFECT_COUNT);
            if (m_pSiegeSmoke != nullptr)
            {
                m_pSiegeSmoke->Detach();
                m_pSiegeSmoke->AttachTo(m_pCapital);
                m_pSiegeSmoke->Deactivate();
            }
        }
        // An existing fire is reused and shown again.
        if (m_pSiegeFire != nullptr)
        {
            m_pSiegeFire->Activate();
            m_pSiegeFire->SetPercentageToShow(SiegeFireShare(Showing.nSiegeResult));
        }
        else if (m_pCapital != nullptr)
        {
            m_pSiegeFire = MakeEffect(Map, Map.GetEffectSet(), SIEGE_FIRE, EFFECT_SIEGE_FIRE, SIEGE_EFFECT_COUNT);
            if (m_pSiegeFire != nullptr)
            {
                m_pSiegeFire->Detach();
                m_pSiegeFire->AttachTo(m_pCapital);
                m_pSiegeFire->Activate();
                m_pSiegeFire->SetPercentageToShow(0.1f);
            }
        }
    }
    // Applied on every frame of a shown siege, so the fire's share follows the current siege
    // result; a fire made above gets its share from the result here in the same call.
    if (m_pSiegeFire != nullptr && m_pSiegeFire->IsActive() && Showing.bSiege)
    {
        m_pSiegeFire->SetPercentageToShow(SiegeFireShare(Showing.nSiegeResult));
    }
}

void CProvinceInterface::RemoveAllModels(CRZ5GraphicalMap& Map)
{
    // The fort, too, is deleted here through its set, after which the destructor finds it null.
    for (CGraphicalObject** ppModel : {&m_pFlag, &m_pPort, &m_pCity, &m_pBlockade, &m_pFort})
    {
        DeleteModel(Map, *ppModel);
    }
    // The effects hang from the capital: they go before it.
    for (CParticleObject** ppEffect : {&m_pSiegeSmoke, &m_pLootSmoke, &m_pSiegeFire})
    {
        // DeleteModel takes a reference to a CGraphicalObject pointer, which a CParticleObject
        // pointer cannot bind to; the copy is deleted and the field is nulled by hand.
        CGraphicalObject* pEffect = *ppEffect;
        DeleteModel(Map, pEffect);
        *ppEffect = nullptr;
    }
    for (CGraphicalObject** ppModel : {&m_pTradeCenter, &m_pCapital, &m_pManufactory})
    {
        DeleteModel(Map, *ppModel);
    }
    m_FlagCountry = CCountryTag();
    m_CityModelName = CString();
    m_PortModelName = CString();
    m_ManufactoryModelName = CString();
    m_nCitySizeClass = -1;
    m_nFortClass = -1;
    m_nCultureIndex = -1;
    m_nManufactoryBuilding = -1;
}

void CProvinceInterface::SetFlag(CCountryTag const& Tag, SProvincePlacement const& Placement, CRZ5GraphicalMap& Map)
{
    // The old flag goes first; the country is stored before creation, so a failed creation is not
    // retried each frame: the ID then matches and only the editor mark calls SetFlag again.
    DeleteModel(Map, m_pFlag);
    m_FlagCountry = Tag;
    m_pFlag = Map.GetGraphics().CreateOnMapFlag(Tag, &Map.GetObjectSet(), Map.GetDisplayWindow(),
                                                CString(CRZ5Graphics::_StandardFlagType));
    if (m_pFlag == nullptr)
    {
        return;
    }
    m_pFlag->Activate();
    // The flag stands at the city point with the city's raise and no fixed height.
    Place(Map, m_pFlag, Offset(Placement.City, Placement.Centre), 0.0f, true, Placement.fCityNudge, 0.0f);
}

void CProvinceInterface::SetFlag(CCountryTag const& Tag, CRZ5GraphicalMap& Map)
{
    // Reads the placement from the map's template for this record's province.
    SetFlag(Tag, PlacementFromGame(m_nProvince), Map);
}

void CProvinceInterface::UpdateCitySprite(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map)
{
    SProvincePlacement const& P = Showing.Placement;
    // The city model is handled first; capital, fort and trade centre are made once and kept,
    // except that the editor mark rebuilds the trade centre at the possibly moved trade point.
    UpdateCityModel(Showing, Map);
    if (Showing.bFlagPositionMark)
    {
        DeleteModel(Map, m_pTradeCenter);
    }
    if (m_pTradeCenter == nullptr)
    {
        // Created hidden; the checks below show it only when the centre of trade lies here.
        m_pTradeCenter = MakeModel(Map, CString(TRADE_MODEL), Offset(P.Trade, P.Centre), 0.0f, true, P.fTradeNudge);
        Deactivate(m_pTradeCenter);
    }
    if (m_pCapital == nullptr)
    {
        m_pCapital = MakeModel(Map, CString(CAPITAL_MODEL), Offset(P.City, P.Centre), 0.0f, true, P.fCityNudge);
        Deactivate(m_pCapital);
    }
    if (m_pFort == nullptr)
    {
        CGraphicsSet& Set = Map.GetObjectSet();
        // The fort figure is a small avatar made with the object set for both its sets; its gun
        // smoke is hung at the cannon locator and tied to the fire animation. Showing and hiding
        // it is left to UpdateSiege.
        CSmallAvatar* const pFort = Map.GetGraphics().CreateRZ5SmallAvatar(CString(FORT_AVATAR), Set, Set);
        if (pFort != nullptr)
        {
            C3dVisibleObject* const pSmoke = Map.GetGraphics().CreateVisible3dObj(CString(GUN_SMOKE), Map.GetEffectSet());
            if (pSmoke != nullptr)
            {
                pSmoke->Activate();
                pFort->AddExtraObjectToLocator(CString(CANNON_LOCATOR), pSmoke, CString(FIRE_ANIMATION),
                                               AVATAR_EFFECT_GUN_SMOKE);
            }
            pFort->SetRenderMask(UNFOGGED_MASK);
            pFort->SetAnimation(CString(FIRE_ANIMATION), false);
            Place(Map, pFort, Offset(P.City, P.Centre), 0.0f, true, P.fCityNudge, 0.0f);
            m_pFort = pFort;
        }
    }
    if (m_pCapital != nullptr)
    {
        // Both directions are guarded by the current state, so a model already in the right state
        // is not touched.
        if (m_pCapital->IsActive() && !Showing.bCapital)
        {
            m_pCapital->Deactivate();
        }
        else if (!m_pCapital->IsActive() && Showing.bCapital)
        {
            m_pCapital->Activate();
        }
    }
    if (m_pTradeCenter != nullptr)
    {
        // With no centre of trade at all the model is hidden outright; otherwise it is shown only
        // where the centre lies.
        if (!Showing.bHasCenterOfTrade || (m_pTradeCenter->IsActive() && !Showing.bCenterOfTradeHere))
        {
            m_pTradeCenter->Deactivate();
        }
        else if (!m_pTradeCenter->IsActive() && Showing.bCenterOfTradeHere)
        {
            m_pTradeCenter->Activate();
        }
    }
    UpdateManufactory(Showing, Map);
}

void CProvinceInterface::UpdateCityModel(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map)
{
    int32_t const nSize = CitySizeClass(Showing.CitySize);
    int32_t const nFort = FortClass(Showing.nFortLevel);
    // The model is rebuilt only when size class, fort class or culture index changed, or on the
    // editor mark; after RemoveAllModels the stored -1 classes force a rebuild.
    if (!Showing.bFlagPositionMark && nSize == m_nCitySizeClass && nFort == m_nFortClass &&
        Showing.nCultureIndex == m_nCultureIndex)
    {
        return;
    }
    m_nCitySizeClass = nSize;
    m_nFortClass = nFort;
    m_nCultureIndex = Showing.nCultureIndex;
    CString Name = CityModelName(Showing.CultureName, nSize, nFort, Showing.bColony);
    DeleteModel(Map, m_pCity);
    // A name with no graphics type falls back to FALLBACK_CITY; the stored name is the one
    // actually used.
    if (Map.GetGraphics().GetType(Name) == nullptr)
    {
        Name = CString(FALLBACK_CITY);
    }
    SProvincePlacement const& P = Showing.Placement;
    // A fixed turn per province, from 0 to 1.98π in steps of 0.02π: province 25 turns by 0.5π, a
    // quarter turn, and province 125 the same.
    float const fTurn = static_cast<float>(m_nProvince % 100) * 0.02f * std::numbers::pi_v<float>;
    m_pCity = MakeModel(Map, Name, Offset(P.City, P.Centre), fTurn, true, P.fCityNudge);
    if (m_pCity != nullptr)
    {
        m_pCity->Activate();
    }
    m_CityModelName = Name;
}

void CProvinceInterface::UpdateManufactory(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map)
{
    // The old model goes when the building index changed or the editor mark asks for a rebuild.
    if (Showing.bFlagPositionMark || Showing.nManufactory != m_nManufactoryBuilding)
    {
        DeleteModel(Map, m_pManufactory);
    }
    if (Showing.nManufactory == -1 || (!Showing.bFlagPositionMark && Showing.nManufactory == m_nManufactoryBuilding))
    {
        // No building, or the model stands already. A building gone is
        // remembered, so that the same building built again shows again.
        if (Showing.nManufactory == -1)
        {
            m_nManufactoryBuilding = -1;
            m_ManufactoryModelName = CString();
        }
        return;
    }
    // The index is stored even when the model below cannot be made, so a missing type is not
    // retried until the building changes or the editor mark is set.
    m_nManufactoryBuilding = Showing.nManufactory;
    m_ManufactoryModelName = CString(MANUFACTORY_PREFIX) + Showing.ManufactoryName;
    SProvincePlacement const& P = Showing.Placement;
    m_pManufactory = MakeModel(Map, m_ManufactoryModelName, Offset(P.Manufactory, P.Centre), 0.0f, true,
                               P.fManufactoryNudge);
    if (m_pManufactory != nullptr)
    {
        m_pManufactory->Activate();
    }
}

void CProvinceInterface::UpdatePortSprite(SProvinceShowing const& Showing, CRZ5GraphicalMap& Map)
{
    SProvincePlacement const& P = Showing.Placement;
    // Provinces whose template has no port get no port or blockade model.
    if (!P.bHasPort)
    {
        return;
    }
    CString Name(Showing.bShipyard ? SHIPYARD_HARBOUR_MODEL : HARBOUR_MODEL);
    if (Showing.bShipsInPort && !Showing.bFogOfWar)
    {
        Name = Name + CString(SHIPS_SUFFIX);
    }
    // The blockade is toggled before the early return below, so it follows the game on every
    // refresh even when the port model stays.
    if (m_pBlockade != nullptr)
    {
        if (m_pBlockade->IsActive() && !Showing.bBlockaded)
        {
            m_pBlockade->Deactivate();
        }
        else if (!m_pBlockade->IsActive() && Showing.bBlockaded)
        {
            m_pBlockade->Activate();
        }
    }
    // The port model is rebuilt only when its name changes (shipyard built, ships arriving or
    // leaving, fog changing) or on the editor mark.
    if (!Showing.bFlagPositionMark && Name == m_PortModelName)
    {
        return;
    }
    m_PortModelName = Name;
    DeleteModel(Map, m_pPort);
    CMapPoint const PortOffset = Offset(P.Port, P.Centre);
    // Port and blockade skip the height from attaching and stand at HARBOUR_HEIGHT, turned by the
    // port rotation.
    m_pPort = MakeModel(Map, Name, PortOffset, P.fPortRotation, false, 0.0f, HARBOUR_HEIGHT);
    if (m_pPort != nullptr)
    {
        m_pPort->Activate();
    }
    if (m_pBlockade == nullptr)
    {
        // Made once beside the first port model and hidden until a blockade is shown.
        m_pBlockade = MakeModel(Map, CString(BLOCKADE_MODEL), PortOffset, P.fPortRotation, false, 0.0f, HARBOUR_HEIGHT);
        Deactivate(m_pBlockade);
    }
}

CAnimatedMapText* CProvinceInterface::AddText(CAnimatedMapTextType* pType, CRZ5GraphicalMap& Map, bool bQueued,
                                              CTextBlock const& Text)
{
    CGraphicsSet& Set = Map.GetObjectSet();
    // The text is made hidden, added to the object set and attached; a queued one stays hidden
    // until UpdateTexts reaches it at the head of the queue.
    auto* const pText = new CAnimatedMapText(Map.GetGraphics(), Set, Text, pType, Map.GetDisplayWindow(), 0.0f);
    pText->SetRenderMask(UNFOGGED_MASK);
    pText->Deactivate();
    Set.Add3dObject(pText);
    Map.AttachToProvince(this, pText, true);
    if (bQueued)
    {
        m_QueuedTexts.Append(pText);
    }
    else
    {
        pText->Activate();
        m_ActiveTexts.Append(pText);
    }
    return pText;
}

SProvincePlacement CProvinceInterface::PlacementFromGame(int32_t nProvince)
{
    SProvincePlacement Placement;
    CMap const* const pMap = CMap::AccessInstance();
    // ID 0 and IDs at or past the map's maximum yield the default placement, with bHasPort false.
    if (nProvince <= 0 || nProvince >= pMap->GetMaxNumberOfProvinces())
    {
        return Placement;
    }
    CProvinceTemplate const* const pTemplate = pMap->GetTemplate(nProvince);
    if (pTemplate == nullptr)
    {
        return Placement;
    }
    Placement.Centre = CMapPoint(pTemplate->GetCentre());
    Placement.City = pTemplate->GetCity();
    Placement.Port = pTemplate->GetPort();
    Placement.Trade = pTemplate->GetTrade();
    Placement.Manufactory = pTemplate->GetManufactory();
    Placement.fCityNudge = pTemplate->GetCityNudge();
    Placement.fTradeNudge = pTemplate->GetTradeNudge();
    Placement.fManufactoryNudge = pTemplate->GetManufactoryNudge();
    Placement.fPortRotation = pTemplate->GetPortRotation();
    Placement.bHasPort = pTemplate->HasPort();
    return Placement;
}

SProvinceShowing CProvinceInterface::ShowingFromGame(CProvince const& Province, int32_t nVisibility,
                                                     TUnitAvatars* pAvatars)
{
    SProvinceShowing Showing;
    // Settled state first, then the changing state, both into the same record.
    ReadSettledState(Province, Showing);
    ReadChangingState(Province, nVisibility, pAvatars, Showing);
    return Showing;
}

void CProvinceInterface::ReadSettledState(CProvince const& Province, SProvinceShowing& Showing)
{
    Showing.nID = Province.GetID();
    Showing.Placement = PlacementFromGame(Showing.nID);
    Showing.CitySize = Province.GetCitySize();
    Showing.nFortLevel = Province.GetFortLevel();
    Showing.bColony = Province.IsColony();
    // Defaults for a province without owner or graphical culture: culture index 0, empty culture
    // name, not a capital.
    Showing.nCultureIndex = 0;
    Showing.CultureName = CString();
    Showing.bCapital = false;
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    CCountry const* const pOwner = pCountries != nullptr ? pCountries->GetCountry(Province.GetOwner()) : nullptr;
    if (pOwner != nullptr)
    {
        if (CGraphicalCultureType const* const pCulture = pOwner->GetGraphicalCulture())
        {
            Showing.nCultureIndex = pCulture->GetIndex();
            Showing.CultureName = pCulture->GetKey();
        }
        Showing.bCapital = pOwner->GetCapital() == Province.GetID();
    }
    Showing.bHasCenterOfTrade = false;
    Showing.bCenterOfTradeHere = false;
    if (CCenterOfTrade const* const pCentre = Province.GetCenterOfTrade())
    {
        Showing.bHasCenterOfTrade = true;
        // Pointer comparison: the centre's location must be this very province.
        Showing.bCenterOfTradeHere = pCentre->GetLocation() == &Province;
    }
    Showing.nManufactory = -1;
    Showing.ManufactoryName = CString();
    Showing.bShipyard = false;
    if (CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance())
    {
        CArray<CBuilding*> const& Buildings = pBuildings->GetBuildings();
        // Walks the building database in order and keeps the first building that shows on the map
        // and that the province has; its index, not the building, is what UpdateManufactory
        // compares.
        for (int32_t i = 0; i < static_cast<int32_t>(Buildings.size()); ++i)
        {
            CBuilding const* const pBuilding = Buildings[static_cast<size_t>(i)];
            if (pBuilding != nullptr && pBuilding->ShowOnMap() && Province.HasBuilding(pBuilding))
            {
                Showing.nManufactory = i;
                Showing.ManufactoryName = pBuilding->GetKey();
                break;
            }
        }
        // The shipyard is looked up by name, independent of the manufactory search.
        CBuilding const* const pShipyard = pBuildings->GetBuilding(CString(SHIPYARD_BUILDING));
        Showing.bShipyard = pShipyard != nullptr && Province.HasBuilding(pShipyard);
    }
}

void CProvinceInterface::ReadChangingState(CProvince const& Province, int32_t nVisibility, TUnitAvatars* pAvatars,
                                           SProvinceShowing& Showing)
{
    Showing.nVisibility = nVisibility;
    CProvinceTemplate const* const pTemplate = Province.GetTemplate();
    // The editor mark is read here on every frame because the caller decides by it whether to read
    // the settled state.
    Showing.bFlagPositionMark = pTemplate != nullptr && pTemplate->NeedsFlagRefresh();
    Showing.nGameSpeed = 0;
    if (CCurrentGameState const* const pState = CCurrentGameState::GetInstance())
    {
        Showing.nGameSpeed = pState->GetGamespeed();
    }
    Showing.Controller = Province.GetController();
    Showing.bShipsInPort = Province.HasShipsInPort();
    Showing.bFogOfWar = Province.HasFOW();
    Showing.bBlockaded = Province.IsBlockaded();
    Showing.bLooted = Province.IsLooted();
    Showing.bSiege = Province.HasSiege();
    Showing.nSiegeResult = 0;
    // Only a siege combat carries a siege result; any other combat leaves it at 0.
    if (std::shared_ptr<CCombat> const pSiege = Province.GetSiege())
    {
        if (auto const* const pSiegeCombat = dynamic_cast<CSiegeCombat const*>(pSiege.get()))
        {
            Showing.nSiegeResult = pSiegeCombat->GetSiegeResult();
        }
    }
    // Units are cleared on every read so entries from the previous frame do not pile up; without a
    // figure owner the list stays empty and UpdateUnits does nothing.
    Showing.Units.clear();
    if (pAvatars == nullptr)
    {
        return;
    }
    for (CUnit* pUnit : Province.GetVisibleUnits())
    {
        if (pUnit == nullptr)
        {
            continue;
        }
        SUnitShowing Unit;
        Unit.pAvatar = pAvatars->GetAvatar(*pUnit);
        Unit.bArmy = pUnit->IsArmy();
        Unit.bNavy = pUnit->IsNavy();
        CProvince const* const pLocation = pUnit->GetLocation();
        // A unit without a location, or whose location has no template, counts as not on land.
        Unit.bOnLand = pLocation != nullptr && pLocation->GetTemplate() != nullptr && pLocation->GetTemplate()->IsLand();
        Unit.bMoving = pUnit->IsMoving();
        Unit.nShips = pUnit->IsNavy() ? pUnit->GetNumSubUnits() : 0;
        if (std::shared_ptr<CCombat> const pCombat = pUnit->GetCombat())
        {
            bool bAttacker = false;
            // A unit in combat is an attacker when its country is among the attacking side's
            // countries, and a defender otherwise.
            for (CCountryTag const& Tag : pCombat->GetAttacker().GetParticipatingCountries())
            {
                bAttacker = bAttacker || Tag.GetID() == pUnit->GetCountry().GetID();
            }
            Unit.eCombatSide = bAttacker ? SUnitShowing::ATTACKER : SUnitShowing::DEFENDER;
        }
        Showing.Units.push_back(Unit);
    }
}

void CProvinceInterface::Update(CRZ5Graphics& Graphics, CGraphicsSet& Set, CRZ5GraphicalMap& Map, bool bFar,
                                int32_t nVisibility, TUnitAvatars* pAvatars)
{
    CMap* const pMap = CMap::AccessInstance();
    if (m_nProvince <= 0 || m_nProvince >= pMap->GetMaxNumberOfProvinces())
    {
        return;
    }
    CProvince* const pProvince = pMap->GetProvince(m_nProvince);
    if (pProvince == nullptr || m_pObject == nullptr)
    {
        return;
    }
    // Most provinces are out of view: they only lose their texts, and what
    // they show is not read; coming back into view reads it again.
    if (!m_pObject->GetInFrustum())
    {
        m_bStale = true;
        DeleteTexts(Graphics, Set);
        return;
    }
    // Figures are moved and animated before the frame's state is read.
    if (pAvatars != nullptr)
    {
        for (CUnit* pUnit : pProvince->GetVisibleUnits())
        {
            if (pUnit != nullptr)
            {
                pAvatars->UpdateAvatar(*pUnit, AVATAR_STEP, bFar);
            }
        }
    }
    // The changing state goes into the kept m_Showing; its settled fields stay as the last settled
    // read left them.
    ReadChangingState(*pProvince, nVisibility, pAvatars, m_Showing);
    // The settled state (and its pass over the building database) only when
    // the game queued the province, it came into view, or the map-object
    // editor moves its points.
    if (m_bStale || m_Showing.bFlagPositionMark || bNudgeNudge)
    {
        ReadSettledState(*pProvince, m_Showing);
        ++m_nSettledReads;
        m_bStale = false;
    }
    Update(Graphics, Set, Map, bFar, m_Showing);
    // The template's refresh mark is cleared only once a controller exists; without one it stays
    // set, so the first update with a controller still sees the mark and rebuilds.
    if (m_Showing.Controller.IsValid() && pProvince->GetTemplate() != nullptr)
    {
        pProvince->GetTemplate()->SetFlagRefresh(false);
    }
}

void CProvinceInterface::UpdateCitySprite(CProvince const* pProvince, CRZ5GraphicalMap& Map)
{
    if (pProvince != nullptr)
    {
        // A fresh showing with visibility 0 and no figures; its editor mark comes from the
        // template, so a set mark forces the rebuilds.
        UpdateCitySprite(ShowingFromGame(*pProvince, 0, nullptr), Map);
    }
}

void CProvinceInterface::UpdatePortSprite(CProvince const* pProvince, CRZ5GraphicalMap& Map)
{
    if (pProvince != nullptr)
    {
        UpdatePortSprite(ShowingFromGame(*pProvince, 0, nullptr), Map);
    }
}

EMapTextShown ShowMapText(CRZ5GraphicalMap& Map, CString const& Type, int32_t nProvince, CString const& Text,
                          bool bQueued)
{
    // Returns NO_RECORD when the map has no record for the province.
    CProvinceInterface* const pRecord = Map.GetProvince(nProvince);
    if (pRecord == nullptr)
    {
        return EMapTextShown::NO_RECORD;
    }
    // The type must be an animated map text type; any other type of that name counts as missing.
    auto* const pType = dynamic_cast<CAnimatedMapTextType*>(Map.GetGraphics().GetType(Type));
    if (pType == nullptr)
    {
        // Every message of the kind asks again: one line per name.
        static std::set<std::string> Reported;
        if (Reported.insert(Type.GetCharPtr()).second)
        {
            Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "No map text type named \"" << Type << "\".";
        }
        return EMapTextShown::NO_TYPE;
    }
    // The type's text block is copied into a local and given the new text, so the type's own block
    // is left unchanged.
    CTextBlock Block = pType->GetTextBlock();
    Block.SetText(Text);
    pRecord->AddText(pType, Map, bQueued, Block);
    return EMapTextShown::SHOWN;
}
