// CProvinceTemplate: the static, map-derived half of a province.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/rect.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/map/mappixel.h"
#include "game/military/pathfind.h"

class CMap;
class CNativeType;
class CTerrain;
class CUnit;

class CProvinceTemplate : public CPersistent
{
public:
    // A land province when the id lies below the first sea zone's id.
    CProvinceTemplate(int32_t id, uint32_t colour, bool land);
    ~CProvinceTemplate() override;

    int32_t GetID() const { return m_nID; }
    bool IsLand() const { return m_bLand; }
    uint32_t GetColour() const { return m_nColour; }
    CString const& GetName() const { return m_Name; }
    void SetName(CString const& name) { m_Name = name; }
    // The province's block of the positions file: nothing at its defaults; else a
    // comment with the name, then "id = {" and the keys that differ from them.
    void Write(CWriter& Writer) const override;
    // Rounds to one decimal the positions Write writes, so that memory holds what the file does.
    void RoundWrittenPositions();
    // The null native type until the native types database sets one.
    CNativeType const* GetNativeType() const { return m_pNativeType; }
    void SetNativeType(CNativeType const* pNativeType);
    // The map whose templates the neighbour ids name (the one map when none is set).
    void SetMap(CMap const* pMap) { m_pMap = pMap; }

    bool IsOnStrait() const { return m_bOnStrait; }
    void SetOnStrait(bool bOnStrait) { m_bOnStrait = bOnStrait; }
    // Coastal: a land province that borders a sea zone, or a sea zone that borders land.
    bool IsCoastal() const { return m_bLand ? m_bCoastalLand : m_bCoastalSea; }
    void SetCoastal();
    CTerrain const* GetPortTerrain() const { return m_pPortTerrain; }
    void SetPortTerrain(CTerrain const* pTerrain) { m_pPortTerrain = pTerrain; }
    bool HasPort() const { return m_nPortSeaZone != 0; }
    // The id of the sea zone the port opens on; 0 for no port.
    int32_t GetSeaZoneForPort() const { return m_nPortSeaZone; }
    void SetSeaZoneForPort(int32_t nSeaZone) { m_nPortSeaZone = nSeaZone; }
    // The row of the naval distance table; -1 for none.
    int32_t GetNavalIndex() const { return m_nNavalIndex; }
    void SetNavalIndex(int32_t nIndex) { m_nNavalIndex = nIndex; }
    // Climate: 0 none, 1 mild, 2 normal, 3 severe.
    int32_t GetWinter() const { return m_nWinter; }
    void SetWinter(int32_t nWinter) { m_nWinter = nWinter; }
    bool IsTropical() const { return m_bTropical; }
    void SetTropical(bool bTropical) { m_bTropical = bTropical; }
    // What the map draws for the local player: unknown land, fog, and a
    // controller's flag to redraw. View state of this machine only.
    bool IsTerraIncognita() const { return m_bTerraIncognita; }
    void SetTerraIncognita(bool b) { m_bTerraIncognita = b; }
    bool IsFogged() const { return m_bFogged; }
    void SetFogged(bool b) { m_bFogged = b; }
    bool NeedsFlagRefresh() const { return m_bFlagRefresh; }
    void SetFlagRefresh(bool b) { m_bFlagRefresh = b; }

    // Positions (map pixels).
    CPixel const& GetCentre() const { return m_Centre; }
    CPixel const& GetAnchor() const { return m_Anchor; }
    CPixel const& GetUnitPoint() const { return m_UnitPoint; }
    void SetUnitPoint(CPixel const& Pixel) { m_UnitPoint = Pixel; }
    CMapPoint const& GetCity() const { return m_City; }
    void SetCity(CMapPoint const& Point) { m_City = Point; }
    CMapPoint const& GetPort() const { return m_Port; }
    void SetPort(CMapPoint const& Point) { m_Port = Point; }
    CMapPoint const& GetTrade() const { return m_Trade; }
    void SetTrade(CMapPoint const& Point) { m_Trade = Point; }
    CMapPoint const& GetManufactory() const { return m_Manufactory; }
    void SetManufactory(CMapPoint const& Point) { m_Manufactory = Point; }
    CMapPoint const& GetTextPosition() const { return m_TextPosition; }
    void SetTextPosition(CMapPoint const& Point) { m_TextPosition = Point; }
    float GetTextRotation() const { return m_fTextRotation; }
    void SetTextRotation(float f) { m_fTextRotation = f; }
    float GetTextScale() const { return m_fTextScale; }
    void SetTextScale(float f) { m_fTextScale = f; }
    float GetPortRotation() const { return m_fPortRotation; }
    void SetPortRotation(float f) { m_fPortRotation = f; }
    float GetCityNudge() const { return m_fCityNudge; }
    void SetCityNudge(float f) { m_fCityNudge = f; }
    float GetTradeNudge() const { return m_fTradeNudge; }
    void SetTradeNudge(float f) { m_fTradeNudge = f; }
    float GetManufactoryNudge() const { return m_fManufactoryNudge; }
    void SetManufactoryNudge(float f) { m_fManufactoryNudge = f; }

    // The pixels: absolute while the map loads, offsets from the centre after ReAlignPixels.
    std::vector<CPixel> const& GetPixels() const { return m_Pixels; }
    void AddPixel(CPixel const& Pixel);
    // Left and top inclusive, right and bottom exclusive; all 0 without pixels.
    CRect<int> GetBoundingBox() const { return CRect<int>(m_nLeft, m_nTop, m_nRight - m_nLeft, m_nBottom - m_nTop); }
    // Centre, anchor and default positions from the pixels.
    void ReAlignPixels();
    void ClearLoadTime();

    // Adjacencies, in the order they were added.
    int32_t GetNumberOfAdjacencies() const { return static_cast<int32_t>(m_Adjacencies.size()); }
    SAdjacency const& GetAdjacency(int32_t nIndex) const { return m_Adjacencies[static_cast<size_t>(nIndex)]; }
    std::vector<SAdjacency> const& GetAdjacencies() const { return m_Adjacencies; }
    // The neighbour of record i; 0 when i is no record.
    int32_t GetNeighbour(int32_t nIndex) const;
    int32_t GetNeighbourIndex(int32_t nID) const;
    bool IsAdjacent(int32_t nID) const;
    bool IsMoveAdjacent(int32_t nID) const;
    // Appends the record unless its neighbour is already adjacent.
    void AddAdjacency(SAdjacency const& Adjacency);
    void SetAdjacency(int32_t nIndex, int32_t eType, int32_t nThrough);
    // A land province none of whose neighbours is land; a sea zone none of whose neighbours is sea.
    bool IsIsland() const;
    bool IsLake() const;

    // One pixel path per adjacency, same index.
    CVisiblePath const& GetVisiblePath(int32_t nIndex) const { return m_VisiblePaths[static_cast<size_t>(nIndex)]; }
    std::vector<CVisiblePath>& AccessVisiblePaths() { return m_VisiblePaths; }
    std::vector<CVisiblePath> const& GetVisiblePaths() const { return m_VisiblePaths; }

    // Unit stacks: the units standing in the province, grouped around the unit
    // point in four stacks of seven slots, each unit in a slot showing its
    // country's shield. The map draws the shields; the template keeps which
    // unit stands in which stack and slot and where its shield goes.
    enum UNIT_STACK : int32_t
    {
        STACK_STANDING = 0,
        STACK_MOVING = 1,
        STACK_ATTACKING = 2,
        STACK_DEFENDING = 3,
    };
    static constexpr int32_t NUM_UNIT_STACKS = 4;
    static constexpr int32_t STACK_SLOTS = 7;
    // A point of the three-dimensional map: x the map's x, y the height, z the map's y.
    struct SStackPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };
    // Where a unit's shield stands, and how: 1 normal, 2 retreating.
    struct SUnitShield
    {
        SStackPoint m_Translation;
        int32_t m_nSuperState = 1;
    };
    // The height of the map at an absolute map point (x, map y); the graphical map's.
    class CStackHeights
    {
    public:
        virtual ~CStackHeights() = default;
        virtual float GetExactTopology(float x, float y) const = 0;
    };
    // The four stacks' positions from the unit point and the anchor; a land
    // province takes their heights from the map when one is given.
    void CalculateUnitPositions(CStackHeights const* pHeights = nullptr);
    SStackPoint const& GetUnitPosition(UNIT_STACK eStack) const { return m_StackPositions[static_cast<size_t>(eStack)]; }
    // In a battle: attacking or defending by its side; else moving or standing.
    static UNIT_STACK StackOf(CUnit const& Unit);
    // The unit code's calls when a unit enters the province, changes state or
    // leaves. A fleet in port is never in a stack.
    void AddToStack(CUnit* pUnit);
    void ChangeStack(CUnit* pUnit);
    void RemoveFromStack(CUnit* pUnit);
    // Closes the stack's gaps and places its shields.
    void SetFlagPositions(UNIT_STACK eStack);
    // Forgets every unit and shield.
    void ClearStacks();
    // The recorded stack of the unit; -1 when it has none.
    int32_t GetUnitStack(CUnit const* pUnit) const;
    // The unit's shield; null when it has none (no free slot was left for it).
    SUnitShield const* GetShield(CUnit const* pUnit) const;
    // The unit in the slot; null for a free slot or numbers outside the stacks.
    CUnit* GetSlotUnit(int32_t nStack, int32_t nSlot) const;
    // The slot of the unit in its stack; -1 without a shield.
    int32_t GetSlotOf(CUnit const* pUnit) const;

private:
    // Which keys of the positions file differ from the defaults.
    struct SPositionsWritten
    {
        bool m_bCity = false;
        bool m_bUnit = false;
        bool m_bPort = false;
        bool m_bTrade = false;
        bool m_bManufactory = false;
        bool m_bText = false;
        bool m_bTextRotation = false;
        bool Any() const;
    };
    SPositionsWritten GetPositionsWritten() const;

    bool m_bLand;
    uint32_t m_nColour;
    int32_t m_nID;
    bool m_bOnStrait = false;
    bool m_bCoastalLand = false;
    bool m_bCoastalSea = false;
    CPixel m_Centre;
    CMapPoint m_TextPosition;
    float m_fTextRotation = 0.0f;
    float m_fTextScale = 1.0f;
    CPixel m_Anchor;
    CMapPoint m_City;
    float m_fCityNudge = 0.0f;
    CPixel m_UnitPoint;
    CMapPoint m_Port;
    CMapPoint m_Trade;
    float m_fTradeNudge = 0.0f;
    CMapPoint m_Manufactory;
    float m_fManufactoryNudge = 0.0f;
    float m_fPortRotation = 0.0f;
    std::vector<CPixel> m_Pixels;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;
    std::vector<SAdjacency> m_Adjacencies;
    std::vector<CVisiblePath> m_VisiblePaths;
    int32_t m_nPortSeaZone = 0;
    int32_t m_nWinter = 0;
    bool m_bTropical = false;
    bool m_bTerraIncognita = false;
    bool m_bFogged = false;
    bool m_bFlagRefresh = false;
    CTerrain const* m_pPortTerrain = nullptr; // not owned
    int32_t m_nNavalIndex = -1;
    CString m_Name;
    CNativeType const* m_pNativeType; // not owned
    CMap const* m_pMap = nullptr;      // not owned
    // Unit stacks (view state of this machine; never saved, never hashed).
    std::array<SStackPoint, NUM_UNIT_STACKS> m_StackPositions{};
    std::map<CUnit const*, UNIT_STACK> m_UnitStacks;
    std::map<CUnit const*, SUnitShield> m_UnitShields;
    std::array<std::array<CUnit*, STACK_SLOTS>, NUM_UNIT_STACKS> m_Slots{};
};
