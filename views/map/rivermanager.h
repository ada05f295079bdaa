// CRiverManager: rivers traced through the river bitmap once at load and turned into terrain-following strips.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/rect.h"
#include "game/map/mappixel.h"
#include "port/d3d/d3dxmath.h"

class CGraphicsObject;
class CMapGrid;
class CPrimitivesContainer;
struct IDirect3DTexture9;
struct ID3DXEffect;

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
    // Traces every river of the grid's source list and builds its strip; with
    // a device the strips go to managed buffers and the textures and the
    // effect are loaded.
    explicit CRiverManager(CMapGrid const& Grid, CGraphicsObject* pGraphics = nullptr);
    ~CRiverManager();
    CRiverManager(CRiverManager const&) = delete;
    CRiverManager& operator=(CRiverManager const&) = delete;

    // Draws, relative to the camera's map position, every strip whose
    // rectangle meets the view; answers how many were drawn.
    int32_t Render(float fCameraX, float fCameraY, float fCullingWidth, float fCullingHeight, D3DXMATRIX const& View,
                   D3DXMATRIX const& Projection, IDirect3DTexture9* pBorders, float fTime);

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
    CGraphicsObject* m_pGraphics;
    std::vector<std::unique_ptr<CPrimitivesContainer>> m_Buffers;
    ID3DXEffect* m_pEffect = nullptr;
    int32_t m_nColormapWater = -1;
    int32_t m_nRiverBody = -1;
    int32_t m_nRiverMovement = -1;
    std::deque<std::deque<SRiverPixel>> m_Rivers;
    std::vector<std::vector<SRiverVertex>> m_Strips;
    std::vector<CRect<int>> m_Bounds;
    CSimpleRandom m_Random;
};
