// CBeachManager: the animated waves along the coasts, kept on the device for up to 16 visible quads at a time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/render/lostdeviceinterface.h"
#include "port/d3d/d3dxmath.h"
#include "views/map/coastbuilder.h"

class CGraphicsObject;
class CPrimitivesContainer;
struct ID3DXEffect;
struct IDirect3DTexture9;

// The wave vertex: position and one texture coordinate pair.
struct SBeachVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SBeachVertex) == 20);

class CBeachManager : public CLostDeviceInterface
{
public:
    static constexpr int32_t SLOT_COUNT = 16;
    // A slot's buffer holds four vertices per piece.
    static constexpr int32_t PIECES_PER_SLOT = 600;
    static constexpr float WATER_Y = 0.31f;

    struct SSlot
    {
        int32_t nQuad = -1;
        int32_t nVertices = 0;
    };

    // Without a device (null graphics or none made) the waves are kept and
    // the slots assigned, but nothing is put on a device or drawn.
    CBeachManager(CGraphicsObject* pGraphics, int32_t nQuadWidth, int32_t nQuadHeight, int32_t nQuadsX,
                  int32_t nQuadsY);
    ~CBeachManager() override;
    CBeachManager(CBeachManager const&) = delete;
    CBeachManager& operator=(CBeachManager const&) = delete;

    // Files the piece under the quad. A quad's list stops at what one slot
    // holds: the piece past it is left out, logged once per quad.
    void AddWave(int32_t nQuad, SWavePiece const& Piece);
    void Update(std::deque<int32_t> const& VisibleQuads);
    // The world and the absolute world matrix of a quad, for drawing its slot.
    using QuadMatrices = std::function<void(int32_t nQuad, D3DXMATRIX& World, D3DXMATRIX& Absolute)>;
    // Draws every occupied slot with the beach effect.
    void Render(D3DXMATRIX const& View, D3DXMATRIX const& Projection, IDirect3DTexture9* pBorders, float fTime,
                QuadMatrices const& Matrices);
    void OnLostDevice() override;
    void OnResetDevice() override;

    std::vector<SWavePiece> const& GetWaves(int32_t nQuad) const;
    SSlot const& GetSlot(int32_t n) const { return m_Slots[static_cast<size_t>(n)]; }
    int32_t GetWaveCount() const;
    // The four vertices of each piece of the quad, as Update writes them.
    std::vector<SBeachVertex> BuildQuadVertices(int32_t nQuad) const;

private:
    bool HasDevice() const;

    CGraphicsObject* m_pGraphics;
    int32_t m_nQuadWidth;
    int32_t m_nQuadHeight;
    int32_t m_nQuadsX;
    int32_t m_nQuadsY;
    std::vector<std::vector<SWavePiece>> m_Waves;
    std::vector<bool> m_CapLogged;
    std::array<SSlot, SLOT_COUNT> m_Slots{};
    std::array<std::unique_ptr<CPrimitivesContainer>, SLOT_COUNT> m_Buffers;
    std::unique_ptr<CPrimitivesContainer> m_pIndices;
    ID3DXEffect* m_pEffect = nullptr;
    int32_t m_nShore = -1;
    int32_t m_nShoreAlpha = -1;
};
