// CUnitFigures: the screen's owner of the units' figures on the map: each shown army or fleet gets its small avatar, posed (standing, walking, firing), turned and placed in its province's stack, every frame.
#include "views/map/unitfigures.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/graphicalculturetype.h"
#include "game/rules/nativetype.h"
#include "game/rules/technologystatus.h"
#include "graphics/models/arrow.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"

namespace
{
// A quarter turn in radians, added in AnimationOf to the heading that atan2 gives between two
// figure points.
constexpr float FIGURE_QUARTER_TURN = 1.5707964f;

// Gives null without asking the database when there is no database or the tag's ID is 0; otherwise
// it gives whatever the database returns for the tag.
CCountry const* FigureCountry(CCountryTag const& Tag)
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    return pCountries != nullptr && Tag.GetID() != 0 ? pCountries->GetCountry(Tag) : nullptr;
}

// A country without a technology status counts as sprite level 1, so a type or texture name still
// gets a level suffix.
int32_t FigureSpriteLevel(CCountry const& Country)
{
    CTechnologyStatus const* const pTechnology = Country.GetTechnologyStatus();
    return pTechnology != nullptr ? pTechnology->GetSpriteLevel() : 1;
}

// An empty key still goes through FigureTypeName, so the level suffix is appended to it.
CString FigureCulture(CCountry const& Country)
{
    CGraphicalCultureType const* const pCulture = Country.GetGraphicalCulture();
    return pCulture != nullptr ? pCulture->GetKey() : CString();
}

// Joins the name, an underscore and the level in decimal: for example, Name "abc" with nLevel 2
// gives "abc_2".
CString FigureTypeName(CString const& Name, int32_t nLevel)
{
    return CString((std::string(Name.GetCharPtr()) + "_" + std::to_string(nLevel)).c_str());
}

// True only while the unit's siege object is a CSiegeCombat that is assaulting. No siege, or any
// other combat kind, gives false.
bool IsStormingFort(CUnit const& Unit)
{
    std::shared_ptr<CCombat> const pSiege = Unit.GetSiege();
    auto const* const pSiegeCombat = dynamic_cast<CSiegeCombat const*>(pSiege.get());
    return pSiegeCombat != nullptr && pSiegeCombat->IsAssault();
}

// Where the unit stands on the map, and where a fleet lies in a port.
CMapPoint FigureMapPosition(CUnit const& Unit, CProvince const* pProvince)
{
    // A missing province or template gives a default-constructed point, which callers use as it
    // is.
    CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
    if (pTemplate == nullptr)
    {
        return CMapPoint();
    }
    // Only a fleet in a land province lies at the port. Armies anywhere, and fleets at sea, use
    // the province's unit point.
    if (Unit.IsNavy() && pTemplate->IsLand())
    {
        return pTemplate->GetPort();
    }
    return CMapPoint(pTemplate->GetUnitPoint());
}

// The map's heights for the stack positions.
class CFigureHeights : public CProvinceTemplate::CStackHeights
{
public:
    // Hands the stack-position height queries of CalculateUnitPositions to the graphical map's
    // exact topology. It holds only a reference, so it lives just for that call in Place.
    explicit CFigureHeights(CRZ5GraphicalMap const& Map) : m_Map(Map) {}
    float GetExactTopology(float x, float y) const override { return m_Map.GetExactTopology(x, y); }

private:
    CRZ5GraphicalMap const& m_Map;
};
} // namespace

CUnitFigures::CUnitFigures(CRZ5GraphicalMap& Map) : m_Map(Map) {}

// Delete frees each avatar and arrow. The map's unique_ptrs then free the SFigure structs
// themselves.
CUnitFigures::~CUnitFigures()
{
    for (auto& Entry : m_Figures)
    {
        Delete(*Entry.second);
    }
}

CString CUnitFigures::FigureType(CUnit const& Unit)
{
    if (Unit.IsNavy())
    {
        // Keeps the definition with strictly the most base cannons. Ties keep the first ship seen,
        // and ships with 0 cannons are never chosen. For example, ships with 20, 40 and 40 cannons
        // give the first 40-cannon type.
        CSubUnitDefinition const* pBest = nullptr;
        for (CSubUnit const* pShip : Unit.GetSubUnits())
        {
            CSubUnitDefinition const* const pType = pShip != nullptr ? pShip->GetDefinition() : nullptr;
            if (pType != nullptr && pType->GetBaseCannons() > (pBest != nullptr ? pBest->GetBaseCannons() : 0))
            {
                pBest = pType;
            }
        }
        return pBest != nullptr ? pBest->GetKey() : CString();
    }
    CProvince const* const pLocation = Unit.GetLocation();
    CCountryTag const& Owner = Unit.GetCountry();
    // Natives always use level 1 and the native graphics of the province they stand in, not any
    // country's culture.
    if (Owner.IsTag("NAT") && pLocation != nullptr)
    {
        CProvinceTemplate const* const pTemplate = pLocation->GetTemplate();
        CNativeType const* const pNatives = pTemplate != nullptr ? pTemplate->GetNativeType() : nullptr;
        return FigureTypeName(pNatives != nullptr ? pNatives->GetGraphicsType() : CString(), 1);
    }
    CCountry const* pCountry = FigureCountry(Owner);
    // A rebel army takes the culture and sprite level of its location's owner only when that owner
    // resolves to a country; otherwise it keeps the rebels' own country.
    if (Owner.IsTag("REB") && pLocation != nullptr && FigureCountry(pLocation->GetOwner()) != nullptr)
    {
        pCountry = FigureCountry(pLocation->GetOwner());
    }
    // With no resolvable country the type is empty, and the avatar is still created with that
    // empty type in Make.
    return pCountry != nullptr ? FigureTypeName(FigureCulture(*pCountry), FigureSpriteLevel(*pCountry)) : CString();
}

CString CUnitFigures::CountryTexture(CUnit const& Unit)
{
    CCountryTag const& Owner = Unit.GetCountry();
    CCountry const* const pCountry = FigureCountry(Owner);
    // Fleets, natives, rebels and armies of an unknown country get no country texture, so Make
    // leaves the avatar's own texture.
    if (!Unit.IsArmy() || Owner.IsTag("NAT") || Owner.IsTag("REB") || pCountry == nullptr)
    {
        return CString();
    }
    return FigureTypeName(CString(Owner.GetTag()), FigureSpriteLevel(*pCountry));
}

CString CUnitFigures::AnimationOf(CUnit const& Unit, float& fFacing)
{
    bool const bArmy = !Unit.IsNavy();
    if (std::shared_ptr<CCombat> const pCombat = Unit.GetCombat())
    {
        // The attacking stack gets the attacking facing; a unit in any other stack gets the
        // defending one.
        bool const bAttacker = CProvinceTemplate::StackOf(Unit) == CProvinceTemplate::STACK_ATTACKING;
        fFacing = bAttacker ? (bArmy ? ARMY_ATTACKING : FLEET_ATTACKING) : (bArmy ? ARMY_DEFENDING : FLEET_DEFENDING);
        // Combat is checked first, then assault, then movement. A unit that fights while moving
        // shows "fire", not "walk".
        return CString(FIRE);
    }
    if (IsStormingFort(Unit))
    {
        fFacing = ASSAULT;
        return CString(FIRE);
    }
    if (Unit.IsMoving())
    {
        CProvince const* const pNext = Unit.GetNextTarget();
        fFacing = bArmy ? ARMY_REST : FLEET_REST;
        if (pNext != nullptr && Unit.GetLocation() != nullptr)
        {
            CMapPoint const a = FigureMapPosition(Unit, Unit.GetLocation());
            CMapPoint const b = FigureMapPosition(Unit, pNext);
            // The heading runs from the current figure point to the next one, with the y
            // difference taken as a.y − b.y. For a next point straight along +x, atan2(0, dx) is
            // 0, so the facing is a quarter turn.
            fFacing = std::atan2(a.y - b.y, b.x - a.x) + FIGURE_QUARTER_TURN;
        }
        return CString(WALK);
    }
    fFacing = bArmy ? ARMY_REST : FLEET_REST;
    return CString(IDLE);
}

CUnitFigures::SFigure const* CUnitFigures::Find(CUnit const& Unit) const
{
    auto const Found = m_Figures.find(&Unit);
    return Found != m_Figures.end() ? Found->second.get() : nullptr;
}

// Ensure is called without updating, so an existing figure comes back as it is, even if its type
// has changed since it was made.
CGraphicalObject* CUnitFigures::GetAvatar(CUnit const& Unit)
{
    SFigure* const pFigure = Ensure(Unit, false);
    return pFigure != nullptr ? pFigure->pAvatar : nullptr;
}

CUnitFigures::SFigure* CUnitFigures::Ensure(CUnit const& Unit, bool bUpdating)
{
    if (Unit.GetLocation() == nullptr)
    {
        return nullptr;
    }
    // operator[] inserts an empty slot only after the location check, and the slot is filled at
    // once below. Figures live in unique_ptrs, so their addresses stay fixed while the map
    // changes.
    std::unique_ptr<SFigure>& pFigure = m_Figures[&Unit];
    CString const Type = FigureType(Unit);
    if (pFigure == nullptr)
    {
        pFigure = std::make_unique<SFigure>();
        Make(Unit, *pFigure, Type);
    }
    else if (bUpdating)
    {
        // A new owner or a fleet's new ships show at once; an army's new
        // look waits until it stands still out of battle.
        bool const bNewOwner = !(pFigure->Country == Unit.GetCountry());
        bool const bQuiet = !Unit.InCombat() && !Unit.IsMoving() && !IsStormingFort(Unit);
        // The figure is rebuilt in the same SFigure, so the pointer the map holds, and the tag
        // address given to the avatar, stay valid.
        if (bNewOwner || (!(pFigure->Type == Type) && (Unit.IsNavy() || bQuiet)))
        {
            Delete(*pFigure);
            Make(Unit, *pFigure, Type);
        }
    }
    return pFigure.get();
}

void CUnitFigures::Make(CUnit const& Unit, SFigure& Figure, CString const& Type)
{
    CGraphicsSet& Set = m_Map.GetObjectSet();
    // The avatar is created in the map's object set with the far-avatar set; it is owned through
    // the raw pAvatar and freed in Delete.
    Figure.pAvatar = m_Map.GetGraphics().CreateRZ5SmallAvatar(Type, Set, m_Map.GetFarAvatarSet());
    Figure.Type = Type;
    Figure.Country = Unit.GetCountry();
    // Province 0 and stack −1 match no real placement, so the next Place always positions and
    // attaches the new avatar.
    Figure.nProvince = 0;
    Figure.nStack = -1;
    CRZ5SmallAvatar& Avatar = *Figure.pAvatar;
    if (CString const Texture = CountryTexture(Unit); !Texture.IsEmpty())
    {
        Avatar.SetTexture(Texture);
    }
    Avatar.SetRenderMask(FIGURE_MASK);
    // The avatar keeps this address, which is why SFigure must stay where it is for the avatar's
    // whole life.
    Avatar.SetCountryTag(&Figure.Country);
    if (!Unit.IsNavy())
    {
        // Only armies are scaled; fleets keep the avatar's own scale.
        Avatar.SetScale(ARMY_SCALE);
    }
    // The particles are attached while the avatar is idle, so they belong to the fire animation
    // before it ever plays.
    AttachFireParticles(Unit, Avatar);
    Figure.Animation = CString(IDLE);
    Avatar.SetAnimation(Figure.Animation, true);
    Avatar.Activate();
    // Both facings start at rest, so a fleet's first turns in UpdateAvatar begin from the rest
    // angle.
    Figure.fFacing = Figure.fTargetFacing = Unit.IsNavy() ? FLEET_REST : ARMY_REST;
    Avatar.SetYRotate(Figure.fFacing);
}

std::vector<int32_t> CUnitFigures::RouteOf(CUnit const& Unit)
{
    std::vector<int32_t> Route;
    // A unit that stands, or stands nowhere, has an empty route, and UpdateArrow then drops its
    // arrow.
    if (!Unit.IsMoving() || Unit.GetLocation() == nullptr)
    {
        return Route;
    }
    Route.push_back(Unit.GetLocation()->GetID());
    for (int32_t const nStep : Unit.GetPath())
    {
        Route.push_back(nStep);
    }
    return Route;
}

std::vector<std::vector<CVector3<float>>> CUnitFigures::ArrowLegs(CUnit const& Unit,
                                                                   std::vector<int32_t> const& Route) const
{
    std::vector<std::vector<CVector3<float>>> Legs;
    CMap* const pMap = CMap::AccessInstance();
    auto const ProvinceOf = [pMap](int32_t nID) -> CProvince const* {
        // IDs of 0 or less, or at or above the map's province count, resolve to null.
        return pMap != nullptr && nID > 0 && nID < pMap->GetMaxNumberOfProvinces() ? pMap->GetProvince(nID) : nullptr;
    };
    for (size_t i = 0; i + 1 < Route.size(); ++i)
    {
        CProvince const* const pFrom = ProvinceOf(Route[i]);
        CProvince const* const pTo = ProvinceOf(Route[i + 1]);
        if (pFrom == nullptr || pTo == nullptr)
        {
            // The first unresolvable province ends the legs, so every later step of the route gets
            // no leg either.
            break;
        }
        CMapPoint const a = FigureMapPosition(Unit, pFrom);
        CMapPoint const b = FigureMapPosition(Unit, pTo);
        std::vector<CVector3<float>> Leg;
        for (int32_t k = 0; k < ARROW_LEG_POINTS; ++k)
        {
            // With 6 points, t runs 0, 0.2, 0.4, 0.6, 0.8, 1, so both figure points are included.
            float const t = static_cast<float>(k) / static_cast<float>(ARROW_LEG_POINTS - 1);
            float const x = static_cast<float>(a.x) + t * static_cast<float>(b.x - a.x);
            float const z = static_cast<float>(a.y) + t * static_cast<float>(b.y - a.y);
            // The map's y becomes the vector's z, and the vector's y is the terrain height at that
            // point.
            Leg.emplace_back(x, m_Map.GetTopology(x, z), z);
        }
        Legs.push_back(std::move(Leg));
    }
    return Legs;
}

void CUnitFigures::UpdateArrow(CUnit const& Unit, SFigure& Figure)
{
    std::vector<int32_t> Route = RouteOf(Unit);
    // An unchanged route keeps the existing arrow, so it is rebuilt only when the route changes.
    if (Route == Figure.Route)
    {
        return;
    }
    Figure.pArrow.reset();
    // The new route is stored before the checks below. A route whose arrow could not be built is
    // not tried again until the route changes.
    Figure.Route = std::move(Route);
    CProvinceInterface* const pRecord = Figure.Route.empty() ? nullptr : m_Map.GetProvince(Figure.Route.front());
    auto* const pType = dynamic_cast<CArrowType*>(m_Map.GetGraphics().GetType(CString(ARROW_TYPE)));
    // Without a device the type has no effect and an arrow would draw nothing.
    if (pRecord == nullptr || pRecord->GetCollisionObject() == nullptr || pType == nullptr ||
        pType->GetEffect() == nullptr)
    {
        return;
    }
    std::vector<std::vector<CVector3<float>>> const Legs = ArrowLegs(Unit, Figure.Route);
    CList<CList<CVector3<float>>> Points;
    CList<CVector3<float>> Origins;
    for (std::vector<CVector3<float>> const& Leg : Legs)
    {
        CList<CVector3<float>> List;
        for (CVector3<float> const& Point : Leg)
        {
            List.Append(Point);
        }
        Points.Append(List);
        // Each leg's origin is its first point, the figure point of the province it starts from.
        Origins.Append(Leg.front());
    }
    // Empty when the route's first step already fails in ArrowLegs.
    if (Points.IsEmpty())
    {
        return;
    }
    Figure.pArrow = std::make_unique<CRZ5MultipartArrow>(pType, &m_Map.GetGraphics(), &m_Map.GetArrowSet(), Points, 0,
                                                         m_Map, Origins, false);
    // The parts lie in map space: hung under the first province with its
    // place taken off, they move with the map around the camera.
    CPixel const Origo = pRecord->GetCollisionObject()->GetOrigo();
    CMatrix4<float> Back;
    Back.SetTranslation(CVector3<float>(-static_cast<float>(Origo.x), 0.0f, -static_cast<float>(Origo.y)));
    for (CArrowPart* pPart : Figure.pArrow->GetParts())
    {
        pPart->SetWorldMatrix(Back);
        m_Map.AttachToProvince(pRecord, pPart, false);
    }
    Figure.pArrow->Advance(100 * static_cast<int32_t>(Legs.size()));
    Figure.pArrow->Activate();
}

void CUnitFigures::AttachFireParticles(CUnit const& Unit, CRZ5SmallAvatar& Avatar)
{
    CGraphicsSet& Set = m_Map.GetEffectSet();
    auto const Attach = [&](int32_t nLocator, char const* pEffect, EExtraAvatarEffect eKind, bool bActive) {
        CString const Locator = CString(FIRE_LOCATOR) + CString(static_cast<int>(nLocator));
        C3dVisibleObject* const pParticles = m_Map.GetGraphics().CreateVisible3dObj(CString(pEffect), Set);
        if (pParticles == nullptr)
        {
            return;
        }
        if (bActive)
        {
            pParticles->Activate();
        }
        else
        {
            pParticles->Deactivate();
        }
        Avatar.AddExtraObjectToLocator(Locator, pParticles, CString(FIRE), eKind);
    };
    auto const Has = [&](int32_t nLocator) {
        return Avatar.HasFireFramesLocator(CString(FIRE_LOCATOR) + CString(static_cast<int>(nLocator)));
    };
    if (!Unit.IsNavy())
    {
        if (Has(1))
        {
            Attach(1, ARMY_FIRE_SMOKE, AVATAR_EFFECT_CANNON_SMOKE, true);
        }
        return;
    }
    // A fleet's guns, every other locator, flash and smoke by turns; they show
    // when a battle starts.
    bool bFire = true;
    // The loop stops at the first locator the avatar lacks, so numbering must be contiguous from
    // 1. With 39 locators at most, that is 20 odd ones.
    for (int32_t i = 1; i <= MAX_FIRE_LOCATORS && Has(i); ++i)
    {
        // Only odd locators get particles, alternating between gun fire and smoke: 1 fire, 3
        // smoke, 5 fire, and so on. Even locators get none.
        if (i % 2 == 1)
        {
            Attach(i, bFire ? NAVAL_GUN_FIRE : NAVAL_GUN_SMOKE,
                   bFire ? AVATAR_EFFECT_SHORT_NAVAL_SMOKE : AVATAR_EFFECT_NAVAL_SMOKE, false);
            bFire = !bFire;
        }
    }
}

void CUnitFigures::Delete(SFigure& Figure)
{
    // Dropping the route along with the arrow makes the next UpdateArrow treat a rebuilt figure's
    // route as new.
    Figure.pArrow.reset();
    Figure.Route.clear();
    if (Figure.pAvatar != nullptr)
    {
        // The avatar is detached from its province before it is deleted.
        Figure.pAvatar->Detach();
        delete Figure.pAvatar;
        Figure.pAvatar = nullptr;
    }
}

void CUnitFigures::UpdateAvatar(CUnit& Unit, float fStep, bool bFar)
{
    // Ensure with updating may rebuild the figure first, so Avatar below is read only after that.
    SFigure* const pFigure = Ensure(Unit, true);
    if (pFigure == nullptr)
    {
        return;
    }
    CRZ5SmallAvatar& Avatar = *pFigure->pAvatar;
    float fFacing = 0.0f;
    CString const Animation = AnimationOf(Unit, fFacing);
    // The animation is set only when it changes, so a running one is not restarted every frame.
    if (!(Animation == pFigure->Animation))
    {
        pFigure->Animation = Animation;
        Avatar.SetAnimation(Animation, true);
    }
    pFigure->fTargetFacing = fFacing;
    // Armies turn at once, fleets by the step's angle while zoomed in.
    if (!Unit.IsNavy())
    {
        pFigure->fFacing = fFacing;
    }
    else if (!bFar && std::fabs(pFigure->fFacing - fFacing) > fStep)
    {
        pFigure->fFacing += pFigure->fFacing < fFacing ? fStep : -fStep;
    }
    Avatar.SetYRotate(pFigure->fFacing);
    Place(Unit, *pFigure);
    Avatar.SetZoomedOut(bFar);
    // The arrow is updated last, after the figure has been placed.
    UpdateArrow(Unit, *pFigure);
}

void CUnitFigures::Place(CUnit const& Unit, SFigure& Figure)
{
    CProvince const* const pLocation = Unit.GetLocation();
    CProvinceTemplate* const pTemplate = pLocation != nullptr ? pLocation->GetTemplate() : nullptr;
    CProvinceInterface* const pRecord = pLocation != nullptr ? m_Map.GetProvince(pLocation->GetID()) : nullptr;
    if (pTemplate == nullptr || pRecord == nullptr)
    {
        return;
    }
    int32_t const nStack = static_cast<int32_t>(CProvinceTemplate::StackOf(Unit));
    // Positioning and attaching happen only when the province or stack changes, not every frame.
    if (Figure.nProvince == pLocation->GetID() && Figure.nStack == nStack)
    {
        return;
    }
    Figure.nProvince = pLocation->GetID();
    Figure.nStack = nStack;
    // Each province's stack positions are worked out once for this owner, when its first figure is
    // placed there.
    if (m_Placed.insert(Figure.nProvince).second)
    {
        CFigureHeights const Heights(m_Map);
        pTemplate->CalculateUnitPositions(&Heights);
    }
    // Offsets are taken from the province centre, because the avatar is attached to the province's
    // record.
    CMapPoint const Centre(pTemplate->GetCentre());
    CMatrix4<float> World = Figure.pAvatar->GetWorld();
    bool bOnGround = true;
    if (Unit.IsNavy() && pTemplate->IsLand())
    {
        // Lying in port.
        World(3, 0) = pTemplate->GetPort().x - Centre.x;
        // A fleet in port sits at height 0.
        World(3, 1) = 0.0f;
        World(3, 2) = pTemplate->GetPort().y - Centre.y;
    }
    else
    {
        CProvinceTemplate::SStackPoint const& Position =
            pTemplate->GetUnitPosition(static_cast<CProvinceTemplate::UNIT_STACK>(nStack));
        World(3, 0) = Position.x + static_cast<float>(pTemplate->GetAnchor().x) - Centre.x;
        World(3, 1) = Position.y;
        World(3, 2) = Position.z + static_cast<float>(pTemplate->GetAnchor().y) - Centre.y;
        // A figure counts as on the ground only in a land province, so fleets at sea are attached
        // with bOnGround false.
        bOnGround = pTemplate->IsLand();
    }
    Figure.pAvatar->SetWorldMatrix(World);
    m_Map.AttachToProvince(pRecord, Figure.pAvatar, bOnGround);
}

void CUnitFigures::Prune()
{
    // Units are collected from the unit lists of provinces 1 to the map's count minus one. Figures
    // whose unit is in none of them are deleted, compared by address only.
    std::set<CUnit const*> Alive;
    if (CMap* const pMap = CMap::AccessInstance())
    {
        for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces(); ++i)
        {
            if (CProvince* const pProvince = pMap->GetProvince(i))
            {
                Alive.insert(pProvince->GetUnits().begin(), pProvince->GetUnits().end());
            }
        }
    }
    for (auto Entry = m_Figures.begin(); Entry != m_Figures.end();)
    {
        if (Alive.count(Entry->first) != 0)
        {
            ++Entry;
            continue;
        }
        Delete(*Entry->second);
        Entry = m_Figures.erase(Entry);
    }
}
