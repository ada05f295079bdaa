// CSelectionMarkers: the markers cast on the map for the selection: one under each selected unit's figure, following it, and one on the province a map order goes to.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CProjectionObject;
class CProvince;
class CRZ5GraphicalMap;
class CUnit;

// The markers read the game and never change it. They belong to this owner,
// which must go before the graphical map they lie on.
class CSelectionMarkers
{
public:
    static constexpr char const* SELECTED = "selection_projection";
    static constexpr char const* LEGAL_ORDER = "legal_selection_projection";
    static constexpr char const* ILLEGAL_ORDER = "illegal_selection_projection";
    // Markers are hidden under fog, as the figures are.
    static constexpr uint32_t MARKER_MASK = 2;

    explicit CSelectionMarkers(CRZ5GraphicalMap& Map);
    ~CSelectionMarkers();
    CSelectionMarkers(CSelectionMarkers const&) = delete;
    CSelectionMarkers& operator=(CSelectionMarkers const&) = delete;

    // Once per frame with the selected units: a unit newly selected gets its
    // marker, every marker moves to where its unit's figure stands now, and
    // the markers of units no longer selected are deleted; an order's marker
    // that has faded out is deleted.
    void Update(std::vector<CUnit*> const& Selected);
    // A map order to the province: its marker, legal or not, in place of the last order's.
    void ShowOrder(CProvince const& Target, bool bLegal);
    void Clear();

    CProjectionObject const* FindUnitMarker(CUnit const& Unit) const;
    CProjectionObject const* GetOrderMarker() const { return m_pOrderMarker; }
    int32_t GetUnitMarkerCount() const { return static_cast<int32_t>(m_UnitMarkers.size()); }

private:
    struct SMarker
    {
        CProjectionObject* pObject = nullptr; // owned
        int32_t nProvince = 0;
    };
    CProjectionObject* Make(char const* pType, int32_t nProvince);
    // The marker onto the province's surface at the offset from the province's centre.
    bool Place(CProjectionObject& Marker, int32_t nProvince, float x, float y, float z);
    void PlaceUnder(CUnit const& Unit, SMarker& Marker);
    void Delete(CProjectionObject*& pObject);

    CRZ5GraphicalMap& m_Map;
    std::map<CUnit const*, SMarker> m_UnitMarkers;
    CProjectionObject* m_pOrderMarker = nullptr; // owned
};
