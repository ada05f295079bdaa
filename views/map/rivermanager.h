// CRiverManager: rivers traced through the river bitmap once at load and turned into terrain-following strips.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/rect.h"
#include "game/map/mappixel.h"

class CMapGrid;

// One traced point: the pixel and its width class.
struct SRiverPixel
{
    CPixel Pixel;
    int32_t nWidth = 0;
};

// The strip vertex: position in map units and two texture coordinate pairs.
struct SRiverVertex
{
    float x, y, z;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(SRiverVertex) == 28);

class CRiverManager
{
public:
    // Traces every river of the grid's source list and builds its strip.
    explicit CRiverManager(CMapGrid const& Grid);

    // The traces, kept only until the strips are built by the constructor;
    // FindRivers fills them again for inspection.
    std::deque<std::deque<SRiverPixel>> const& GetTraces() const { return m_Rivers; }
    std::vector<std::vector<SRiverVertex>> const& GetStrips() const { return m_Strips; }
    std::vector<CRect<int>> const& GetBounds() const { return m_Bounds; }

    void FindRivers();
    // Walks one river from its source; a pixel already in the river ends it,
    // so a loop or a two-pixel-wide run cannot walk for ever.
    void FindOneRiver(std::deque<SRiverPixel>& River, std::vector<CPixel>& Visited) const;
    void CreateRivers();
    // A river of fewer than two points makes no strip.
    void CreateOneRiver(std::deque<SRiverPixel> const& River);

private:
    CMapGrid const& m_Grid;
    std::deque<std::deque<SRiverPixel>> m_Rivers;
    std::vector<std::vector<SRiverVertex>> m_Strips;
    std::vector<CRect<int>> m_Bounds;
    CSimpleRandom m_Random;
};
