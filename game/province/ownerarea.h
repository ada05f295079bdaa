// Owner areas (connected provinces of one area controller), allied areas over them, and the search for area paths.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "game/country/countrytag.h"

class COwnerArea;
class CProvince;

using CProvinceList = CList<CProvince*>;
using COwnerAreaList = CList<COwnerArea*>;

// A bordering area and the number of province adjacencies joining the two
// (at least 1 while the entry exists).
struct CNeighborArea
{
    COwnerArea* m_pArea = nullptr; // not owned
    int32_t m_nCount = 0;
};

// The neighbour entries of an area; the list owns them.
class CNeighborAreaList : public CList<CNeighborArea*>
{
public:
    CNeighborAreaList() = default;
    CNeighborAreaList(CNeighborAreaList const&) = delete;
    CNeighborAreaList& operator=(CNeighborAreaList const&) = delete;
    ~CNeighborAreaList();

    // The entry for the area, or null.
    CNeighborArea* Find(COwnerArea const* pArea) const;
    // Removes and deletes the entry for the area; false when there is none.
    bool RemoveArea(COwnerArea const* pArea);
    void DeleteAll();
};

class CAlliedArea;

// What a path through an area costs; negative means impassable.
class CAreaCostCallback
{
public:
    virtual ~CAreaCostCallback() = default;
    virtual float Cost(COwnerArea const& area) const = 0;
};

// Passable only where the country has access: 1 per area.
class CAccessAreaCostCallback : public CAreaCostCallback
{
public:
    explicit CAccessAreaCostCallback(CCountryTag const& tag) : m_Tag(tag) {}
    float Cost(COwnerArea const& area) const override;

private:
    CCountryTag m_Tag;
};

// Every owned area is passable: 1 with access, 0 through the country's own
// land, 2 through foreign land.
class CMilAccessAreaCostCallback : public CAreaCostCallback
{
public:
    explicit CMilAccessAreaCostCallback(CCountryTag const& tag) : m_Tag(tag) {}
    float Cost(COwnerArea const& area) const override;

private:
    CCountryTag m_Tag;
};

// A connected group of provinces with the same area controller. The areas
// are built when a game is shown and kept up to date after every change of a
// province's area controller; provinces and countries point to them without
// owning them.
class COwnerArea
{
public:
    COwnerArea() = default;
    COwnerArea(COwnerArea const&) = delete;
    COwnerArea& operator=(COwnerArea const&) = delete;
    virtual ~COwnerArea();

    // Appends the province unless listed; recalculates the best port and the landlocked flag.
    virtual void AddProvince(CProvince* pProvince);
    // True when it was listed; recalculates as AddProvince.
    virtual bool RemoveProvince(CProvince* pProvince);

    CProvinceList const& GetProvinces() const { return m_Provinces; }
    int32_t GetNumberOfProvinces() const { return m_Provinces.GetCount(); }
    CNeighborAreaList const& GetNeighbors() const { return m_Neighbors; }
    // The area controller of the first province; "---" for an empty area.
    CCountryTag GetOwner() const;
    bool IsLandlocked() const { return m_bLandlocked; }
    void DetermineLandLocked();
    int32_t GetBestPort() const { return m_nBestPort; }
    void CalculateBestPort();
    // Some neighbouring area's owner is the tag.
    bool IsAdjacent(CCountryTag const& tag) const;
    bool IsAdjacent(COwnerArea const* pArea) const;
    // The owner is at war with the owner of a neighbouring area or of one of the area's provinces.
    bool IsWarZone() const;
    // Changes the count toward the other area; returns what remains (0 when the entry went).
    int32_t ModifyNeighborCount(COwnerArea* pOther, int32_t delta);
    void BuildNeighborList();
    // Flood fill from the province over provinces of its area controller without an area.
    void BuildArea(CProvince* pProvince);
    // After the province left: splits the area into its connected parts.
    void TrySplit(CProvince* pProvince, CCountryTag const& tag);
    // Absorbs the other area's provinces and neighbour counts; the other is left empty.
    void Join(COwnerArea* pOther);

    CAlliedArea* GetAlliedArea() const { return m_pAlliedArea; }
    void SetAlliedArea(CAlliedArea* pAlliedArea) { m_pAlliedArea = pAlliedArea; }
    // Counters the computer opponents keep per area.
    int32_t m_nAICounters[3] = { 0, 0, 0 };

    // The whole partition.
    static void InitAllOwnerAreas();
    static void CleanupAllOwnerAreas();
    // True between InitAllOwnerAreas and CleanupAllOwnerAreas: only then are changes followed.
    static bool IsBuilt();
    // Keeps the partition right after the province's area controller changed from old to new.
    static void NotifyControllerChanged(CProvince* pProvince, CCountryTag const& newController,
                                        CCountryTag const& oldController);
    // The cheapest chain of areas after from up to to; true with the list untouched when from is to.
    static bool FindBestPath(COwnerArea* pFrom, COwnerArea* pTo, CAreaCostCallback const& callback,
                             COwnerAreaList& path);

private:
    CProvinceList m_Provinces; // not owned
    CNeighborAreaList m_Neighbors;
    bool m_bLandlocked = true;
    int32_t m_nBestPort = 0;
    CAlliedArea* m_pAlliedArea = nullptr; // not owned
    // The rebuild of the allied areas that last placed this area in one.
    uint64_t m_nAlliedRebuild = 0;

    friend class CAlliedArea;
};

// A search node of FindBestPath.
class CNode
{
public:
    CNode(COwnerArea* pArea, float cost, CNode* pParent) : m_pArea(pArea), m_fCost(cost), m_pParent(pParent) {}
    float GetKey() const { return m_fCost; }
    // Puts this node's area and then its ancestors' at the front of the list.
    void BuildPath(COwnerAreaList& path) const;

    COwnerArea* m_pArea;
    float m_fCost;
    CNode* m_pParent; // not owned
};

// A leader over owner areas; in this game each wraps exactly one owner area.
class CAlliedArea : public CList<COwnerArea*>
{
public:
    CAlliedArea() = default;
    CAlliedArea(CAlliedArea const&) = delete;
    CAlliedArea& operator=(CAlliedArea const&) = delete;
    ~CAlliedArea();

    static void BuildAlliedAreas();
    static void CleanupAllAlliedAreas();
    // The allied areas a cleanup and a build give: every country's list made again in the same order, while an
    // allied area that still holds just its one owner area is kept rather than deleted and made anew (a rebuild
    // follows every recorded change of a controller, and most areas stay as they were).
    static void RebuildAlliedAreas();

    void BuildAlliedArea(COwnerArea* pArea);
    // Unlinks every listed area from this one and from its owner's country.
    void Reset();
    // True when this allied area became empty and deleted itself.
    bool RemoveLandArea(COwnerArea* pArea);
    bool IsPart(COwnerArea const* pArea) const;
    int32_t GetSize() const;
    void BuildProvinceList(CProvinceList& provinces) const;
    CCountryTag CalcAreaLeader(CCountryTag const& tag) const;
};

// A province with a weight; ordered and compared by the weight only.
struct CWeightedProvince
{
    CProvince* m_pProvince = nullptr; // not owned
    CFixedPoint m_Weight;

    friend bool operator<(CWeightedProvince const& a, CWeightedProvince const& b) { return a.m_Weight < b.m_Weight; }
    friend bool operator==(CWeightedProvince const& a, CWeightedProvince const& b) { return a.m_Weight == b.m_Weight; }
};
