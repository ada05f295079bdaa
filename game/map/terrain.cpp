// Terrain types, tree types and continents of the map.
#include "game/map/terrain.h"

#include <ostream>

#include "game/map/maptext.h"
#include "game/rules/ruledatabase.h"
#include "game/world/gamelog.h"

CTerrain::CTerrain(CString const& Tag)
    : m_Tag(Tag)
{
}

CString CTerrain::GetName() const
{
    // Looked up on every call rather than stored, so the text follows the language in use at the
    // time of the call; CContinent instead keeps the text it got when made.
    return rules::LocalisedText(m_Tag);
}

void CTerrain::Read(SMapStatement const& Block)
{
    // Each child is matched by key. Scalar keys that appear more than once overwrite the earlier
    // value, while every color and objects block adds to its list.
    for (SMapStatement const& Statement : Block.m_Children)
    {
        std::string const& Key = Statement.m_Key;
        if (Key == "color")
        {
            for (SMapStatement const& Entry : Statement.m_Children)
            {
                int32_t nIndex = 0;
                // Only bare integer entries (no value, not a block) count as colour indices;
                // anything else in the colour block is skipped without a log. Entries 12, 300 and
                // 7 give indices 12 and 7.
                if (MapTextIsInt(Entry.m_Key, nIndex) && Entry.m_Value.empty() && !Entry.m_bBlock)
                {
                    // An out-of-range index is logged and dropped, and the remaining entries are
                    // still read.
                    if (nIndex < 0 || nIndex > 255)
                    {
                        Log(__FILE__, __LINE__, GameError.GetKey())
                            << "Terrain <" << m_Tag << "> lists colour index " << nIndex << " outside 0 to 255" << std::endl;
                        continue;
                    }
                    m_ColourIndices.push_back(nIndex);
                }
            }
        }
        else if (Key == "movement_cost")
        {
            float fCost = 0.0f;
            if (Statement.GetFloat(fCost))
            {
                m_MovementCost = CFixedPoint(fCost);
            }
            // The floor runs whether or not the value was read. A cost of 0, a negative cost or
            // exactly 0.01 all end as 0.01, and each of these writes the warning.
            if (m_MovementCost <= CFixedPoint(0.01f))
            {
                m_MovementCost = CFixedPoint(0.01f);
                Log(__FILE__, __LINE__, GameError.GetKey()) << "WARNING: Terrain with movement_cost < 0.01 " << std::endl;
            }
        }
        else if (Key == "altitude")
        {
            // The return value is not checked here, just as for the other scalar keys below.
            Statement.GetFloat(m_fAltitude);
        }
        else if (Key == "is_water")
        {
            Statement.GetBool(m_bWater);
        }
        else if (Key == "has_texture")
        {
            Statement.GetBool(m_bTexture);
        }
        else if (Key == "inland_sea")
        {
            Statement.GetBool(m_bInlandSea);
        }
        else if (Key == "defender")
        {
            Statement.GetInt(m_nDefender);
        }
        else if (Key == "tree")
        {
            // The raw value text is kept as the tree name; nothing here checks that a tree of that
            // name exists.
            m_Tree = CString(Statement.m_Value.c_str());
        }
        else if (Key == "objects")
        {
            for (SMapStatement const& Object : Statement.m_Children)
            {
                SMapObject Entry;
                Entry.m_Name = CString(Object.m_Key.c_str());
                // The statement's key becomes the name and its number the value. Duplicate keys
                // each add their own entry.
                Object.GetFloat(Entry.m_fValue);
                m_MapObjects.push_back(Entry);
            }
        }
    }
}

CTree::CTree(CString const& Name)
    : m_Name(Name)
{
}

void CTree::Read(SMapStatement const& Block)
{
    for (SMapStatement const& Statement : Block.m_Children)
    {
        if (Statement.m_Key == "texture")
        {
            m_Texture = CString(Statement.m_Value.c_str());
        }
        else if (Statement.m_Key == "tree_density")
        {
            Statement.GetFloat(m_fDensity);
        }
    }
}

CContinent::CContinent(CString const& Tag)
    : m_Tag(Tag)
    , m_Name(rules::LocalisedText(Tag))
{
}

void CContinent::Read(SMapStatement const& Block)
{
    for (SMapStatement const& Entry : Block.m_Children)
    {
        int32_t nID = 0;
        if (!Entry.m_bBlock && Entry.m_Value.empty() && MapTextIsInt(Entry.m_Key, nID))
        {
            m_Provinces.push_back(nID);
        }
    }
}
