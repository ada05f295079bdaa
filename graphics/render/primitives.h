// Primitive containers, finished primitives, the primitive type and object, 2D lines and pie charts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/colour.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/lostdeviceinterface.h"
#include "graphics/render/objecttype.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9types.h"

struct IDirect3DIndexBuffer9;
struct IDirect3DVertexBuffer9;
struct ID3DXLine;
class CTextureHandler;

// A vertex buffer, an optional index buffer and what draws them. Both
// buffers are owned.
class CPrimitivesContainer
{
public:
    // 0 a triangle list, any other value a triangle strip.
    enum PRIMITIVE_TYPE : int32_t
    {
        TRIANGLE_LIST = 0,
        TRIANGLE_STRIP = 1,
    };

    CPrimitivesContainer(bool bManaged, PRIMITIVE_TYPE eType);
    ~CPrimitivesContainer();
    CPrimitivesContainer(CPrimitivesContainer const&) = delete;
    CPrimitivesContainer& operator=(CPrimitivesContainer const&) = delete;

    HRESULT CreateVertices(IDirect3DDevice9* pDevice, int nCount, int nStride, unsigned int nFormat, bool bDynamic,
                           bool bKeepContents);
    HRESULT CreateIndices(IDirect3DDevice9* pDevice, int nCount, bool b16Bit);
    // The whole buffer, or null (logged) when it cannot be locked: the caller skips its write.
    void* LockVertices();
    void UnlockVertices();
    void* LockIndices();
    void UnlockIndices();

    void Render(IDirect3DDevice9* pDevice);
    // Quads of four vertices from the base vertex, sharing the other container's indices.
    void Render(IDirect3DDevice9* pDevice, int nBaseVertex, int nCount, CPrimitivesContainer const& Indices);
    void Render(IDirect3DDevice9* pDevice, CPrimitivesContainer const& Indices);

    void Release();
    void SetManaged(bool bManaged) { m_bManaged = bManaged; }
    void SetPrimitiveType(PRIMITIVE_TYPE eType) { m_eType = eType; }
    bool IsEmpty() const { return m_nVertices == 0 && m_nFaces == 0; }
    int32_t GetVertexCount() const { return m_nVertices; }
    int32_t GetFaceCount() const { return m_nFaces; }

private:
    IDirect3DVertexBuffer9* m_pVertices = nullptr;
    IDirect3DIndexBuffer9* m_pIndices = nullptr;
    int32_t m_nVertices = 0;
    int32_t m_nFaces = 0;
    bool m_bManaged;
    bool m_bDynamic = false;
    bool m_bKeepContents = false;
    bool m_b16BitIndices = false;
    int32_t m_nStride = 0;
    uint32_t m_nFormat = 0;
    PRIMITIVE_TYPE m_eType;
};

// A finished triangle list with up to two textures of the cache; owns its buffer.
class CTriangleListPrimitive
{
public:
    CTriangleListPrimitive(IDirect3DDevice9* pDevice, CTextureHandler& Textures, IDirect3DVertexBuffer9* pBuffer,
                           uint16_t nStride, uint16_t nVertices, uint32_t nFormat, CMatrix4<float> const& Matrix,
                           CString const& FirstTexture, CString const& SecondTexture);
    ~CTriangleListPrimitive();
    CTriangleListPrimitive(CTriangleListPrimitive const&) = delete;
    CTriangleListPrimitive& operator=(CTriangleListPrimitive const&) = delete;

    void Render(CTextureHandler& Textures);

    uint16_t GetStride() const { return m_nStride; }
    uint16_t GetVertexCount() const { return m_nVertices; }
    uint32_t GetFormat() const { return m_nFormat; }
    int32_t GetTextureIndex() const { return m_nTexture; }
    CMatrix4<float> const& GetMatrix() const { return m_Matrix; }
    int32_t GetSecondTextureIndex() const { return m_nSecondTexture; }
    IDirect3DVertexBuffer9* GetBuffer() const { return m_pBuffer; }

private:
    IDirect3DDevice9* m_pDevice;
    IDirect3DVertexBuffer9* m_pBuffer;
    uint16_t m_nStride;
    uint16_t m_nVertices;
    uint32_t m_nFormat;
    CMatrix4<float> m_Matrix;
    int32_t m_nTexture = -1;
    int32_t m_nSecondTexture = -1;
};

// A finished triangle strip; owns its buffer.
class CTriangleStripPrimitive
{
public:
    CTriangleStripPrimitive(IDirect3DDevice9* pDevice, IDirect3DVertexBuffer9* pBuffer, uint16_t nStride,
                            uint16_t nVertices, uint32_t nFormat, CMatrix4<float> const& Matrix);
    ~CTriangleStripPrimitive();
    CTriangleStripPrimitive(CTriangleStripPrimitive const&) = delete;
    CTriangleStripPrimitive& operator=(CTriangleStripPrimitive const&) = delete;

    void Render();

    uint16_t GetStride() const { return m_nStride; }
    uint16_t GetVertexCount() const { return m_nVertices; }
    uint32_t GetFormat() const { return m_nFormat; }
    IDirect3DVertexBuffer9* GetBuffer() const { return m_pBuffer; }
    CMatrix4<float> const& GetMatrix() const { return m_Matrix; }

private:
    IDirect3DDevice9* m_pDevice;
    IDirect3DVertexBuffer9* m_pBuffer;
    uint16_t m_nStride;
    uint16_t m_nVertices;
    uint32_t m_nFormat;
    CMatrix4<float> m_Matrix;
};

// A strip drawn the same way; the buffer is the caller's.
class CLinePrimitive
{
public:
    CLinePrimitive(IDirect3DDevice9* pDevice, IDirect3DVertexBuffer9* pBuffer, uint16_t nStride, uint16_t nVertices,
                   uint32_t nFormat)
        : m_pDevice(pDevice), m_pBuffer(pBuffer), m_nStride(nStride), m_nVertices(nVertices), m_nFormat(nFormat)
    {
    }
    void Render();

private:
    IDirect3DDevice9* m_pDevice;
    IDirect3DVertexBuffer9* m_pBuffer;
    uint16_t m_nStride;
    uint16_t m_nVertices;
    uint32_t m_nFormat;
};

// The type of the one-triangle test primitive with a water effect.
class CPrimitiveType : public C3dObjectType
{
public:
    explicit CPrimitiveType(CGraphicsObject* pGraphics = nullptr) : m_pGraphics(pGraphics) {}

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }
    C3dVisibleObject* Instantiate() override;
    CArray<CRenderBlock*>* GetRenderBlocks() override { return nullptr; }
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    float LineIntersect(CVector3<float>, CVector3<float>, CVector3<float>&, bool) override { return -1.0f; }
    float GetClosest(CVector2<float>) override { return -1.0f; }

    CString const& GetTextureFile() const { return m_TextureFile; }

private:
    CString m_TextureFile;
    CArray<float> m_Size;
    CArray<float> m_Position;
    CGraphicsObject* m_pGraphics;
};

// One textured triangle with the water effect. It owns its triangle list,
// its effect and its reference to the bump texture, and gives them back.
class CPrimitiveObject : public C3dVisibleObject
{
public:
    CPrimitiveObject(CPrimitiveType* pType, CGraphicsObject& Graphics, CString const& TextureFile, float fWidth,
                     float fHeight, float fX, float fY, float fZ);
    ~CPrimitiveObject() override;

    float IntersectDistance(CVector2<float>, CMatrix4<float> const&, CVector3<float>, CVector3<float>&,
                            bool) override
    {
        return -1.0f;
    }
    void SetTime(float) override {}
    float GetTime() const override { return 0.0f; }
    void ConfigureType() override {}
    CString const& GetTexture() const override { return m_TextureName; }

    CTriangleListPrimitive* GetTriangles() const { return m_pTriangles; }
    ID3DXEffect* GetOwnEffect() const { return m_pEffect; }
    CGraphicsObject* GetGraphics() const { return m_pGraphics; }
    CVector2<float> GetExtent() const { return CVector2<float>(m_fSize[0], m_fSize[1]); }
    CVector3<float> GetPlace() const { return CVector3<float>(m_fPosition[0], m_fPosition[1], m_fPosition[2]); }

private:
    CGraphicsObject* m_pGraphics;
    CTextureHandler* m_pTextures;
    float m_fSize[2];
    float m_fPosition[3];
    CTriangleListPrimitive* m_pTriangles = nullptr;
    ID3DXEffect* m_pEffect = nullptr;
    int32_t m_nBumpTexture = -1;
};

// A screen polyline of up to 500 points drawn with the line drawer.
class C2dLineObject : public C2dVisibleObject, public CLostDeviceInterface
{
public:
    static constexpr int32_t MAX_POINTS = 500;

    C2dLineObject(CVector2<unsigned short> ScreenSize, CGraphicsObject* pGraphics);
    ~C2dLineObject() override;

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void SetState(unsigned short) override {}
    unsigned short GetState() const override { return 0; }
    void ConfigureType() override {}
    void MoveTo(CPoint<int> const&) override {}
    CVector2<short> GetSize() override { return m_Size; }
    void SetLowerRightCorner(unsigned short, unsigned short) override {}
    void SetUpperLeftCorner(unsigned short, unsigned short) override {}
    void SetSize(CVector2<short>) override {}
    C2dObjectType* GetType() override { return nullptr; }
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The new count; a point past the last one is refused (logged once) and
    // the count stays.
    int AddPoint(int nX, int nY);
    void RemovePoints() { m_nPoints = 0; }
    void SetWidth(float fWidth);
    void SetColor(CColor const& Colour) { m_Colour = Colour; }
    int32_t GetPointCount() const { return m_nPoints; }
    // The point of the index in screen pixels; (0, 0) past the count.
    CPoint<int> GetPoint(int32_t nIndex) const;
    float GetWidth() const { return m_fWidth; }
    CColor const& GetColor() const { return m_Colour; }

private:
    ID3DXLine* m_pLine = nullptr;
    CGraphicsObject* m_pGraphics;
    D3DXVECTOR2 m_Points[MAX_POINTS];
    int32_t m_nPoints = 0;
    CColor m_Colour;
    float m_fWidth = 3.0f;
    CVector2<short> m_Size;
    bool m_bFullLogged = false;
};

// A pie chart of coloured slices filling an ellipse of the size's radii.
class C2dPieChart : public C2dVisibleObject, public CLostDeviceInterface
{
public:
    // Size in percent, colour; in drawing order.
    using Slice = std::pair<int, CColor>;

    C2dPieChart(CVector2<unsigned short> ScreenSize, CGraphicsObject* pGraphics);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void SetState(unsigned short) override {}
    unsigned short GetState() const override { return 0; }
    void ConfigureType() override {}
    // Places the pie's centre at the screen pixel.
    void MoveTo(CPoint<int> const& Centre) override;
    CVector2<short> GetSize() override { return m_Size; }
    void SetLowerRightCorner(unsigned short, unsigned short) override {}
    void SetUpperLeftCorner(unsigned short, unsigned short) override {}
    // The radii across and down.
    void SetSize(CVector2<short> Size) override { m_Size = Size; }
    C2dObjectType* GetType() override { return nullptr; }

    void SetSliceSize(std::vector<Slice> const& Slices) { m_Slices = Slices; }
    std::vector<Slice> const& GetSlices() const { return m_Slices; }
    CGraphicsObject* GetGraphics() const { return m_pGraphics; }

private:
    CVector2<short> m_Size;
    std::vector<Slice> m_Slices;
    CGraphicsObject* m_pGraphics;
};
