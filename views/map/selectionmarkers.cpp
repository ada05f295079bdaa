// CSelectionMarkers: markers under selected units' figures and on the provinces their orders go to.
#include "views/map/selectionmarkers.h"

#include <set>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "views/map/graphicalmap.h"
#include "views/map/projection.h"
#include "views/map/provincecollision.h"
#include "views/map/rz5graphics.h"

CSelectionMarkers::CSelectionMarkers(CRZ5GraphicalMap& Map) : m_Map(Map) {}

CSelectionMarkers::~CSelectionMarkers()
{
    Clear();
}

void CSelectionMarkers::Clear()
{
    for (auto& Entry : m_UnitMarkers)
    {
        // Every unit marker, and after them the order marker, goes through Delete, so each one
        // leaves the object set before it is freed.
        Delete(Entry.second.pObject);
    }
    m_UnitMarkers.clear();
    Delete(m_pOrderMarker);
}

void CSelectionMarkers::Delete(CProjectionObject*& pObject)
{
    if (pObject != nullptr)
    {
        // The set hands the marker back before it goes.
        m_Map.GetObjectSet().DeleteObject(pObject);
        // The marker is detached from the province Place attached it to. The caller's pointer is
        // then nulled, so a second Delete on it does nothing.
        pObject->Detach();
        delete pObject;
        pObject = nullptr;
    }
}

CProjectionObject* CSelectionMarkers::Make(char const* pType, int32_t nProvince)
{
    CProvinceInterface* const pRecord = m_Map.GetProvince(nProvince);
    // A province with no record, or none with a collision object, gets no marker; Update then
    // erases the unit's new entry.
    if (pRecord == nullptr || pRecord->GetCollisionObject() == nullptr)
    {
        return nullptr;
    }
    CProjectionObject* const pMarker =
        m_Map.GetGraphics().CreateProjectionObject(m_Map.GetObjectSet(), CString(pType), pRecord->GetCollisionObject());
    if (pMarker != nullptr)
    {
        // Every new marker gets the marker mask and starts active.
        pMarker->SetRenderMask(MARKER_MASK);
        pMarker->Activate();
    }
    return pMarker;
}

bool CSelectionMarkers::Place(CProjectionObject& Marker, int32_t nProvince, float x, float y, float z)
{
    CProvinceInterface* const pRecord = m_Map.GetProvince(nProvince);
    if (pRecord == nullptr || pRecord->GetCollisionObject() == nullptr)
    {
        return false;
    }
    CMatrix4<float> World;
    // The offset goes in row 3, the translation row, the same row PlaceUnder reads from the
    // figure's world matrix.
    World(3, 0) = x;
    World(3, 1) = y;
    World(3, 2) = z;
    Marker.SetWorldMatrix(World);
    Marker.SetCollisionObject(pRecord->GetCollisionObject());
    // The marker is attached to the province record, so the offset is taken in that province's
    // frame.
    m_Map.AttachToProvince(pRecord, &Marker, false);
    return true;
}

void CSelectionMarkers::PlaceUnder(CUnit const& Unit, SMarker& Marker)
{
    CProvince const* const pLocation = Unit.GetLocation();
    CProvinceTemplate const* const pTemplate = pLocation != nullptr ? pLocation->GetTemplate() : nullptr;
    if (pTemplate == nullptr)
    {
        return;
    }
    // Where the figure stands in its province; where the unit's stack would stand when it has no figure.
    CMapPoint const Centre(pTemplate->GetCentre());
    // The default offset is the unit point minus the province centre; for example, unit point
    // (120, 80) and centre (100, 90) give x 20 and z −10.
    float x = static_cast<float>(pTemplate->GetUnitPoint().x - Centre.x);
    float y = 0.0f;
    float z = static_cast<float>(pTemplate->GetUnitPoint().y - Centre.y);
    TUnitAvatars* const pAvatars = m_Map.GetUnitAvatars();
    // When the unit has a figure, that figure's world translation replaces the default.
    if (CGraphicalObject* const pFigure = pAvatars != nullptr ? pAvatars->GetAvatar(Unit) : nullptr)
    {
        CMatrix4<float> const& World = pFigure->GetWorld();
        x = World(3, 0);
        y = World(3, 1);
        z = World(3, 2);
    }
    CMatrix4<float> const& Now = Marker.pObject->GetWorld();
    // Any differing province or coordinate counts as moved, so a unit that stands still costs no
    // reattach each frame. If Place fails, nProvince is left as it was and the next frame tries
    // again.
    bool const bMoved = Marker.nProvince != pLocation->GetID() || Now(3, 0) != x || Now(3, 1) != y || Now(3, 2) != z;
    if (bMoved && Place(*Marker.pObject, pLocation->GetID(), x, y, z))
    {
        Marker.nProvince = pLocation->GetID();
    }
}

void CSelectionMarkers::Update(std::vector<CUnit*> const& Selected)
{
    // Markers of units missing from this set are deleted before any new ones are made.
    std::set<CUnit const*> const Wanted(Selected.begin(), Selected.end());
    for (auto Entry = m_UnitMarkers.begin(); Entry != m_UnitMarkers.end();)
    {
        if (Wanted.count(Entry->first) != 0)
        {
            ++Entry;
            continue;
        }
        Delete(Entry->second.pObject);
        Entry = m_UnitMarkers.erase(Entry);
    }
    for (CUnit* pUnit : Selected)
    {
        // A null unit, or one with no location, gets no new marker. A marker such a unit already
        // has stays where it last was.
        if (pUnit == nullptr || pUnit->GetLocation() == nullptr)
        {
            continue;
        }
        // The subscript makes an empty entry for a newly selected unit. The entry is erased again
        // if no marker can be made for it.
        SMarker& Marker = m_UnitMarkers[pUnit];
        if (Marker.pObject == nullptr)
        {
            Marker.pObject = Make(SELECTED, pUnit->GetLocation()->GetID());
            Marker.nProvince = 0;
        }
        if (Marker.pObject == nullptr)
        {
            m_UnitMarkers.erase(pUnit);
            continue;
        }
        PlaceUnder(*pUnit, Marker);
    }
    // An order marker that reports itself done is freed here, on the next Update after it
    // finishes.
    if (m_pOrderMarker != nullptr && m_pOrderMarker->IsDone())
    {
        Delete(m_pOrderMarker);
    }
}

void CSelectionMarkers::ShowOrder(CProvince const& Target, bool bLegal)
{
    // The previous order's marker always goes first, even when the new target has no template and
    // so gets no marker.
    Delete(m_pOrderMarker);
    CProvinceTemplate const* const pTemplate = Target.GetTemplate();
    if (pTemplate == nullptr)
    {
        return;
    }
    m_pOrderMarker = Make(bLegal ? LEGAL_ORDER : ILLEGAL_ORDER, Target.GetID());
    if (m_pOrderMarker == nullptr)
    {
        return;
    }
    CMapPoint const Centre(pTemplate->GetCentre());
    Place(*m_pOrderMarker, Target.GetID(), static_cast<float>(pTemplate->GetUnitPoint().x - Centre.x), 0.0f,
          static_cast<float>(pTemplate->GetUnitPoint().y - Centre.y));
}

CProjectionObject const* CSelectionMarkers::FindUnitMarker(CUnit const& Unit) const
{
    auto const Found = m_UnitMarkers.find(&Unit);
    return Found != m_UnitMarkers.end() ? Found->second.pObject : nullptr;
}
