// Terrain types, tree types and continents of the map.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"

struct SMapStatement;

class CTerrain
{
public:
    // One entry of the terrain's objects block: the child's key as a name, together with its
    // number.
    struct SMapObject
    {
        CString m_Name;
        float m_fValue = 0.0f;
    };

    explicit CTerrain(CString const& Tag);
    // Reads the block's keys; unknown keys are passed over.
    void Read(SMapStatement const& Block);

    CString const& GetTag() const { return m_Tag; }
    // The localised text of the tag, in the current language.
    CString GetName() const;
    // Indices in file order, each within 0 to 255, with duplicates kept; the list is empty when
    // there is no color block.
    std::vector<int32_t> const& GetColourIndices() const { return m_ColourIndices; }
    // At least 0.01 once a movement_cost key has been read; before that it is whatever a default
    // CFixedPoint holds.
    CFixedPoint GetMovementCost() const { return m_MovementCost; }
    float GetAltitude() const { return m_fAltitude; }
    bool IsWater() const { return m_bWater; }
    bool HasTexture() const { return m_bTexture; }
    // The tree name as written in the file, with no lookup.
    CString const& GetTree() const { return m_Tree; }
    int32_t GetDefender() const { return m_nDefender; }
    bool IsInlandSea() const { return m_bInlandSea; }
    std::vector<SMapObject> const& GetMapObjects() const { return m_MapObjects; }

private:
    CString m_Tag;
    std::vector<int32_t> m_ColourIndices;
    CFixedPoint m_MovementCost;
    float m_fAltitude = 0.0f;
    bool m_bWater = false;
    // A terrain is textured unless has_texture turns it off.
    bool m_bTexture = true;
    CString m_Tree;
    int32_t m_nDefender = 0;
    bool m_bInlandSea = false;
    std::vector<SMapObject> m_MapObjects;
};

class CTree
{
public:
    explicit CTree(CString const& Name);
    void Read(SMapStatement const& Block);

    CString const& GetName() const { return m_Name; }
    CString const& GetTexture() const { return m_Texture; }
    float GetDensity() const { return m_fDensity; }

private:
    CString m_Name;
    CString m_Texture;
    // 1 unless a tree_density key is read.
    float m_fDensity = 1.0f;
};

class CContinent
{
public:
    explicit CContinent(CString const& Tag);
    void Read(SMapStatement const& Block);

    CString const& GetTag() const { return m_Tag; }
    // The localised text of the tag, taken when the continent is made.
    CString const& GetName() const { return m_Name; }
    // Province IDs in file order, with duplicates kept; only bare integer entries are taken.
    std::vector<int32_t> const& GetProvinces() const { return m_Provinces; }

private:
    CString m_Tag;
    CString m_Name;
    std::vector<int32_t> m_Provinces;
};
