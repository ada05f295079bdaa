// The rippling map flag: the cloth mesh all flags share ("flagType") and each province's flag on its pole.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/country/countrytag.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"

struct IDirect3DIndexBuffer9;
struct IDirect3DVertexBuffer9;
class CDisplayWindow;
class CFlagTexturemap;
class CGraphicsSet;
class CPrimitivesContainer;
class CSimpleRandom;

// One vertex of the cloth: position, normal (left empty), a diffuse weight
// in the blue byte that grows from the pole to the free end, and the cell
// coordinate.
struct SFlagClothVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t nDiffuse;
    float u, v;
    // Position, normal, diffuse colour, one texture coordinate.
    static constexpr uint32_t fvf = 0x002 | 0x010 | 0x040 | 0x100;
};
static_assert(sizeof(SFlagClothVertex) == 36);

// The pole's vertices: position and colour.
struct SPoleVertex
{
    float x, y, z;
    uint32_t nColour;
    static constexpr uint32_t fvf = 0x002 | 0x040;
};
static_assert(sizeof(SPoleVertex) == 16);

// The cloth: two rows of 40 vertices (row 0 the lower edge), 78 triangles.
class CFlagType : public C3dObjectType
{
public:
    static constexpr int32_t COLUMNS = 40;
    static constexpr int32_t VERTICES = 2 * COLUMNS;
    static constexpr int32_t TRIANGLES = 2 * (COLUMNS - 1);

    explicit CFlagType(CGraphicsObject* pGraphics);
    ~CFlagType() override;

    // "size" = { x = width y = height }; everything else is the object type's.
    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    // Flags are made by CRZ5Graphics::CreateOnMapFlag only.
    C3dVisibleObject* Instantiate() override { return nullptr; }

    // Draws the cloth with whatever effect pass is active.
    void RenderCloth(IDirect3DDevice9* pDevice) const;

    // The cloth of a flag of that size: x over the width, the lower edge at
    // (q + b) * 0 ... with q = h / w, b = 1 - (1 - q) / 2, lifted by 2 - h.
    static std::vector<SFlagClothVertex> BuildCloth(float fWidth, float fHeight);
    // For every column i < 39 the triangles (i + 40, i, i + 1) and (i + 1, i + 41, i + 40).
    static std::vector<uint16_t> BuildClothIndices();

    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    int32_t GetVertexCount() const { return m_nVertices; }
    int32_t GetTriangleCount() const { return m_nTriangles; }

private:
    void ReleaseBuffers();

    CGraphicsObject* m_pGraphics;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    int32_t m_nVertices = 0;
    int32_t m_nTriangles = 0;
    float m_fWidth = 4.0f;
    float m_fHeight = 3.0f;
};

// One province's flag: the shared cloth in the country's atlas cell, waved by
// "Rippleflag.fx" from a clock that advances in gusts, on a black pole.
class CFlagObject : public C3dVisibleObject
{
public:
    static constexpr int32_t GUSTS = 50;
    static constexpr char const* EFFECT_NAME = "FlagEffect";
    static constexpr char const* EFFECT_FILE = "FX/Rippleflag.fx";

    // The gust periods come from the renderer's own generator (never the C
    // library's, the synchronised or the opponents').
    CFlagObject(CGraphicsObject& Graphics, CGraphicsSet* pSet, CDisplayWindow* pWindow, CCountryTag const& Tag,
                CFlagType* pType, CFlagTexturemap const& Atlas);
    CFlagObject(CGraphicsObject& Graphics, CGraphicsSet* pSet, CDisplayWindow* pWindow, CCountryTag const& Tag,
                CFlagType* pType, CFlagTexturemap const& Atlas, CSimpleRandom& Random);
    ~CFlagObject() override;

    // Moves the clock on by between 0 and 2 dt, by the sine of the next gust.
    void AdvanceTime(float fSeconds) override;
    // The degree of a step dt through a gust period, reduced into 0..359 (0
    // for a period that gives no finite degree).
    static int32_t GustDegree(float fSeconds, float fPeriod);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    // Flags cast no shadows.
    void RenderShadowPass(CGraphicsObject*, bool) override {}

    CCountryTag const& GetCountryTag() const { return m_Tag; }
    float GetAnimationClock() const { return m_fClock; }
    std::array<float, GUSTS> const& GetGustPeriods() const { return m_Gusts; }
    int32_t GetGustCursor() const { return m_nGust; }
    void SetGustPeriod(int32_t nIndex, float fPeriod);
    // Columns, rows, cell u, cell v.
    std::array<float, 4> const& GetFlagCoords() const { return m_FlagCoords; }
    static std::array<SPoleVertex, 4> PoleVertices();

private:
    void BuildPole();
    void DrawPole(IDirect3DDevice9* pDevice, CMatrix4<float> const& World) const;

    CFlagType* m_pFlagType;
    CGraphicsObject& m_Graphics;
    CGraphicsSet* m_pSet;
    CDisplayWindow* m_pWindow;
    CCountryTag m_Tag;
    std::unique_ptr<CPrimitivesContainer> m_pPole;
    ID3DXEffect* m_pEffect = nullptr;
    CFlagTexturemap const& m_Atlas;
    float m_fClock = 0.0f;
    std::array<float, GUSTS> m_Gusts{};
    int32_t m_nGust = 0;
    std::array<float, 4> m_FlagCoords{};
};
