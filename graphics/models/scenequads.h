// Flat objects of the 3D scene: the 3D progress bar (a bar and its frame drawn through an effect) and the camera-facing panel with its pick test.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"

class CTriangleListPrimitive;
class CTriangleStripPrimitive;

// A corner of the 3D progress bar's quads.
struct SProgress3dVertex
{
    float x, y, z;
    float u, v;
};

// The size, colours and effect of 3D progress bars, and their two quads.
class CProgressbar3DType : public C3dObjectType
{
public:
    explicit CProgressbar3DType(CGraphicsObject& Graphics);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject&) override {}
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    using CObjectType::Render;
    C3dVisibleObject* Instantiate() override;
    // The bar and then its frame in black; nothing without an effect.
    void Render(CGraphicsObject* pGraphics, CMatrix4<float> const& World, int32_t nValue);

    SProgress3dVertex const (&GetBarQuad() const)[4] { return m_Bar; }
    SProgress3dVertex const (&GetFrameQuad() const)[4] { return m_Frame; }
    ID3DXEffect* GetBarEffect() const { return m_pBarEffect; }

private:
    CGraphicsObject* m_pGraphics;
    CColor m_FirstColour;
    CColor m_SecondColour;
    CPoint<float> m_Size;
    CString m_EffectFile;
    ID3DXEffect* m_pBarEffect = nullptr;
    SProgress3dVertex m_Bar[4] = {};
    SProgress3dVertex m_Frame[4] = {};
};

// A value from 0 to 100 shown by its type in the scene.
class CProgressbar3D : public C3dVisibleObject
{
public:
    CProgressbar3D(CGraphicsObject& Graphics, CProgressbar3DType* pType);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    CArray<CRenderBlock*>* GetRenderBlocks() override { return nullptr; }
    // Above 100 is stored as 100.
    void SetState(unsigned short nState) override;
    void SetSuperState(short nState) override { SetState(static_cast<unsigned short>(nState)); }
    short GetSuperState() override { return static_cast<short>(GetState()); }
    unsigned short GetState() const override { return static_cast<unsigned short>(m_nValue); }

private:
    CGraphicsObject* m_pGraphics;
    CProgressbar3DType* m_pBarType;
    int32_t m_nValue = 0;
};

// A textured unit square in the scene that always faces the camera.
class CPanelType : public C3dObjectType
{
public:
    explicit CPanelType(CGraphicsObject& Graphics);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    C3dVisibleObject* Instantiate() override;

    CString const& GetTextureFile() const { return m_TextureFile; }

private:
    CString m_TextureFile;
    CGraphicsObject* m_pGraphics;
    int32_t m_nTextureSlot = -1;
};

// One panel: a backing quad and the textured quad, turned to the camera at each draw.
class CPanelObject : public C3dVisibleObject
{
public:
    static char const* const BACKING_TEXTURE;

    CPanelObject(CPanelType* pType, CGraphicsObject& Graphics, CString const& TextureFile, CTextureHandler* pTextures);
    ~CPanelObject() override;

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    CArray<CRenderBlock*>* GetRenderBlocks() override { return nullptr; }
    // The distance along the ray to the first of the two triangles it meets, or -1.
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    virtual void SetAbsoluteWorldMatrix(CMatrix4<float> const& Matrix);

    CMatrix4<float> const& GetBillboard() const { return m_Billboard; }
    // Which triangle the last pick met: 0, 1, or -1 for none.
    int32_t GetLastHitTriangle() const { return m_nLastHitTriangle; }

private:
    CGraphicsObject* m_pGraphics;
    CArray<CVector3<float>> m_Corners;
    CTextureHandler* m_pTextures;
    CTriangleListPrimitive* m_pQuad = nullptr;
    CTriangleStripPrimitive* m_pBacking = nullptr;
    CMatrix4<float> m_Billboard;
    int32_t m_nBackingSlot = -1;
    int32_t m_nLastHitTriangle = -1;
};
