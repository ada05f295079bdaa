// Pictures drawn at a size of their own: cornered tile frames, resizeable tiled sprites and two-colour progress bars.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/colour.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"
#include "graphics/sprites/sprite.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3dx/d3dx9.h"

// A nine-part frame: the texture's corners at their own size, the edges and
// the middle repeated in tiles until the size is filled. The local origin is
// the upper-left corner; rectangles are built downward from it.
class CCorneredTileSpriteType : public C2dObjectType
{
public:
    // Room for the vertices of one build.
    static constexpr int32_t MAX_VERTICES = 20000;

    // The member defaults leave the effect, its handles and the texture pointer null, the texture
    // index at -1, and both sizes at 0 by 0. GetTextureSize therefore reports 0 by 0 until a
    // texture size is set.
    explicit CCorneredTileSpriteType(CGraphicsObject& Graphics);
    ~CCorneredTileSpriteType() override;
    // Copying is deleted, so no two types can end up holding the same raw effect, handle and
    // texture pointers.
    CCorneredTileSpriteType(CCorneredTileSpriteType const&) = delete;
    CCorneredTileSpriteType& operator=(CCorneredTileSpriteType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    // Overriding one InitForDevice or DeInitForDevice hides the base class's other overloads. The
    // two using declarations below bring them back so callers can still reach every overload.
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    bool IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                     float fScale) const override;
    CVector2<int> GetTextureSize() override { return CVector2<int>(m_nTextureWidth, m_nTextureHeight); }
    // Every point counts as opaque, whatever the position or state, so transparency never lets a
    // click pass through this picture.
    bool TransparenteAt(CVector2<short> const&, unsigned short) const override { return false; }
    C2dObject* Instantiate(CVector2<unsigned short> ScreenSize) override;

    // Negative components become 0; a new size makes the next draw rebuild.
    void SetSize(CPoint<int> Size);
    CPoint<int> GetSize() const { return m_Size; }
    CPoint<int> GetBorderSize() const { return m_BorderSize; }
    void SetModulateColor(CColor const& Colour) { m_ModulateColor = Colour; }
    // Builds the rectangles for the state (stored as the built state).
    void InitSprite(int32_t nState);

    int32_t GetBuiltState() const { return m_nBuiltState; }
    // The count is the vector's size cast to 32 bits, which holds MAX_VERTICES with room to spare.
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_Vertices.size()); }
    // The pointer comes from the vector's storage, so it stays valid only until a later build
    // changes or reallocates m_Vertices. When there are no vertices it may be null.
    SSpriteVertex const* GetVertices() const { return m_Vertices.data(); }

    // Sets the texture size without loading (for building without a device).
    void SetTextureSizeForBuild(int32_t nWidth, int32_t nHeight);

private:
    void AddRectangle(float fXa, float fXb, float fYa, float fYb, float fU0, float fU1, float fV0, float fV1);

    CGraphicsObject* m_pGraphics;
    CColor m_ModulateColor;
    CString m_TextureFile;
    // A texture starts as a single frame.
    uint32_t m_nFrames = 1;
    // The index starts at -1, outside any valid index.
    int32_t m_nTextureIndex = -1;
    int32_t m_nTextureWidth = 0;
    int32_t m_nTextureHeight = 0;
    CPoint<int> m_Size{0, 0};
    CPoint<int> m_BorderSize{0, 0};
    std::vector<SSpriteVertex> m_Vertices;
    int32_t m_nBuiltState = 0;
    CString m_EffectFile;
    // The effect and the texture are held as raw pointers with no owning wrapper, and they start
    // null.
    ID3DXEffect* m_pTileEffect = nullptr;
    D3DXHANDLE m_hTexture = nullptr;
    D3DXHANDLE m_hWorldViewProjection = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
    // Scratch of the build in progress.
    std::vector<SSpriteVertex> m_Scratch;
};

class CCorneredTileSprite : public C2dVisibleObject
{
public:
    CCorneredTileSprite(CVector2<unsigned short> ScreenSize, CCorneredTileSpriteType* pType);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    // The state is stored as given in 16 bits, with no range check here.
    void SetState(unsigned short nState) override { m_nState = nState; }
    unsigned short GetState() const override { return m_nState; }
    void ConfigureType() override;
    // The local origin is the upper-left corner.
    void MoveTo(CPoint<int> const& Position) override;
    CVector2<float> GetScreenPosition() override;
    using C2dVisibleObject::GetScreenPosition;
    CVector2<short> GetSize() override { return m_Size; }
    // Both corner setters do nothing, so the instance's size changes only through SetSize.
    void SetLowerRightCorner(unsigned short, unsigned short) override {}
    void SetUpperLeftCorner(unsigned short, unsigned short) override {}
    // This size is the instance's own short vector, separate from the int size set on the type
    // through CCorneredTileSpriteType::SetSize.
    void SetSize(CVector2<short> Size) override { m_Size = Size; }
    // Every type query returns the CCorneredTileSpriteType given at construction, which all
    // instances of that type share.
    C2dObjectType* GetType() override { return m_pTileType; }

private:
    CCorneredTileSpriteType* m_pTileType;
    uint16_t m_nState = 0;
    CVector2<short> m_Size;
};

// The whole texture frame repeated as tiles over the size.
class CResizeableSpriteType : public C2dObjectType
{
public:
    // Room for the vertices of one draw.
    static constexpr int32_t MAX_VERTICES = 10000;

    explicit CResizeableSpriteType(CGraphicsObject& Graphics);
    ~CResizeableSpriteType() override;
    // Copying is deleted for the same reason as the cornered type: the raw texture pointer must
    // have a single holder.
    CResizeableSpriteType(CResizeableSpriteType const&) = delete;
    CResizeableSpriteType& operator=(CResizeableSpriteType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    // The using declarations below restore the base overloads that these two overrides would
    // otherwise hide.
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    bool IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                     float fScale) const override;
    // This reports 0 by 0 until the texture size is set, either by loading or through
    // SetTextureSizeForBuild.
    CVector2<int> GetTextureSize() override { return CVector2<int>(m_nTextureWidth, m_nTextureHeight); }
    bool TransparenteAt(CVector2<short> const&, unsigned short) const override { return false; }
    C2dObject* Instantiate(CVector2<unsigned short> ScreenSize) override;

    void SetSize(CPoint<int> Size);
    CPoint<int> GetSize() const { return m_Size; }
    // The frame a draw at the time and state shows.
    uint32_t FrameAt(float fTime, unsigned short nState) const;
    // The tiles of one draw (six vertices each); none without a texture.
    std::vector<SSpriteVertex> BuildTiles(uint32_t nFrame) const;
    void SetTextureSizeForBuild(int32_t nWidth, int32_t nHeight);

private:
    CGraphicsObject* m_pGraphics;
    CString m_TextureFile;
    // A texture starts as a single frame.
    uint32_t m_nFrames = 1;
    float m_fDefaultAnimationTime = 1.0f;
    int32_t m_nTextureWidth = 0;
    int32_t m_nTextureHeight = 0;
    CPoint<int> m_Size{0, 0};
    int32_t m_nTextureIndex = -1;
    IDirect3DTexture9* m_pTexture = nullptr;
};

class CResizeableSprite : public C2dVisibleObject
{
public:
    CResizeableSprite(CVector2<unsigned short> ScreenSize, CResizeableSpriteType* pType);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    // Time and state are stored per instance rather than in the shared type.
    void SetTime(float fTime) override { m_fTime = fTime; }
    float GetTime() const override { return m_fTime; }
    void SetState(unsigned short nState) override { m_nState = nState; }
    unsigned short GetState() const override { return m_nState; }
    void ConfigureType() override;
    CVector2<short> GetSize() override { return m_Size; }
    // Both corner setters do nothing, so only SetSize changes the instance's size.
    void SetLowerRightCorner(unsigned short, unsigned short) override {}
    void SetUpperLeftCorner(unsigned short, unsigned short) override {}
    void SetSize(CVector2<short> Size) override { m_Size = Size; }
    C2dObjectType* GetType() override { return m_pResizeableType; }

private:
    CResizeableSpriteType* m_pResizeableType;
    float m_fTime = 0.0f;
    uint16_t m_nState = 0;
    CVector2<short> m_Size;
};

// An untextured rectangle that its effect splits into two colours at the percentage.
class CProgressbarSpriteType : public C2dObjectType
{
public:
    explicit CProgressbarSpriteType(CGraphicsObject& Graphics);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    // Nothing is done on device loss, so the effect pointer and its handles keep their values.
    void DeInitForDevice(CGraphicsObject&) override {}
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    bool IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                     float fScale) const override;
    bool TransparenteAt(CVector2<short> const&, unsigned short) const override { return false; }
    C2dObject* Instantiate(CVector2<unsigned short> ScreenSize) override;
    using CObjectType::Render;
    // The using declaration above keeps the base Render overloads visible, because declaring this
    // three-argument Render would otherwise hide them.
    void Render(CGraphicsObject* pGraphics, CMatrix4<float> const& World, int32_t nPercent);

    CPoint<int> GetSize() const { return m_Size; }
    // The pointer refers to the fixed four-entry array, so it is never null and always covers
    // exactly four vertices.
    SSpriteVertex const* GetVertices() const { return m_Vertices; }

private:
    CGraphicsObject* m_pGraphics;
    CString m_EffectFile;
    CColor m_FirstColour;
    CColor m_SecondColour;
    CPoint<int> m_Size{0, 0};
    ID3DXEffect* m_pBarEffect = nullptr;
    D3DXHANDLE m_hWorldViewProjection = nullptr;
    D3DXHANDLE m_hCurrentState = nullptr;
    D3DXHANDLE m_hTechnique = nullptr;
    D3DXHANDLE m_hFirstColour = nullptr;
    D3DXHANDLE m_hSecondColour = nullptr;
    // A bar is horizontal unless its definition says otherwise.
    bool m_bHorizontal = true;
    // The four corners of the single quad start value-initialised.
    SSpriteVertex m_Vertices[4] = {};
};

class CProgressbarSprite : public C2dVisibleObject
{
public:
    // Unlike the other two instances, this one takes the graphics object rather than a screen
    // size.
    CProgressbarSprite(CGraphicsObject& Graphics, CProgressbarSpriteType* pType);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    // The picking of a 2D picture at scale 1.
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    // At most 100.
    void SetState(unsigned short nState) override;
    // A negative super state wraps in the cast, so -1 becomes 65535, which SetState then limits to
    // 100. GetSuperState casts back, so states 0 to 100 round-trip unchanged.
    void SetSuperState(short nState) override { SetState(static_cast<unsigned short>(nState)); }
    short GetSuperState() override { return static_cast<short>(GetState()); }
    unsigned short GetState() const override { return m_nState; }
    // The angle replaces any earlier one rather than adding to it.
    void Rotate(float fAngle) override { m_fRotation = fAngle; }
    using C2dVisibleObject::Rotate;
    CVector2<short> GetSize() override;
    // A bar has nothing to update from frame to frame.
    void Update() override {}
    C2dObjectType* GetType() override { return m_pBarType; }

private:
    uint16_t m_nState = 0;
    float m_fRotation = 0.0f;
    CProgressbarSpriteType* m_pBarType;
    CGraphicsObject* m_pGraphics;
};
