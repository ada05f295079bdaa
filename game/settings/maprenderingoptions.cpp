// CMapRenderingOptions: the map drawing choices the player keeps in the settings, and the bits the current view allows.
#include "game/settings/maprenderingoptions.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

// Clears the bit and then sets it again only when on, so the result never depends on its earlier
// state: with nBits 0x141, turning 0x40 off gives 0x101 and turning it on gives 0x141.
void CMapRenderingOptions::SetBit(uint32_t& nBits, uint32_t nBit, bool bOn)
{
    nBits &= ~nBit;
    if (bOn)
    {
        nBits |= nBit;
    }
}

void CMapRenderingOptions::SetRenderTrees(bool bOn)
{
    m_bRenderTrees = bOn;
    SetBit(m_nUserOptions, OPTION_TREES, bOn);
}

void CMapRenderingOptions::SetOnmapObjects(bool bOn)
{
    m_bOnmapObjects = bOn;
    SetBit(m_nUserOptions, OPTION_ONMAP_OBJECTS, bOn);
}

void CMapRenderingOptions::SetSimpleWater(bool bOn)
{
    m_bSimpleWater = bOn;
    // The bit is inverted, so simple water on clears OPTION_FULL_WATER and simple water off sets
    // it.
    SetBit(m_nUserOptions, OPTION_FULL_WATER, !bOn);
}

void CMapRenderingOptions::ReadMember(CReader& Reader, int nKey)
{
    // Only the three flags are read here; their user-option bits stay as they were until
    // InitPostRead rebuilds them.
    switch (nKey)
    {
    case KEYWORD_RENDER_TREES:
        Reader.Read(m_bRenderTrees);
        break;
    case KEYWORD_ONMAP:
        Reader.Read(m_bOnmapObjects);
        break;
    case KEYWORD_SIMPLE_WATER:
        Reader.Read(m_bSimpleWater);
        break;
    default:
        // Keys of other versions of the block: not an error.
        Reader.SkipToken();
        break;
    }
}

void CMapRenderingOptions::WriteMembers(CWriter& Writer) const
{
    // Neither the user-option bits, the map options nor the mode are written; the bits are rebuilt
    // from these flags after reading.
    Writer.Write(KEYWORD_RENDER_TREES, m_bRenderTrees);
    Writer.Write(KEYWORD_ONMAP, m_bOnmapObjects);
    Writer.Write(KEYWORD_SIMPLE_WATER, m_bSimpleWater);
}

void CMapRenderingOptions::InitPostRead()
{
    // Goes through the setters so that each flag's bit matches the value just read.
    SetRenderTrees(m_bRenderTrees);
    SetOnmapObjects(m_bOnmapObjects);
    SetSimpleWater(m_bSimpleWater);
}
