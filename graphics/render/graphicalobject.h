// The root of everything drawn or placed in a scene, its 2D and 3D bases and the null object.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/associativearray.h"
#include "engine/core/colour.h"
#include "engine/core/functors.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"

struct IDirect3DDevice9;
struct IDirect3DTexture9;
struct ID3DXEffect;
class C2dObjectType;
class C3dObjectType;
class CDisplayWindow;
class CFont;
class CGraphicsObject;
class CGraphicsSet;
class CObjectType;
class CRenderBlock;
class CTextBlock;

// Horizontal alignment of a text.
enum FontFormatting : int32_t
{
    FONT_LEFT = 0,
    FONT_RIGHT = 1,
    FONT_CENTRE = 2,
};

// One interface for every drawable: placement, tree links, matrices, state,
// texture, text, animation, picking and drawing. The base does nothing or
// answers a neutral value, so any object can be driven without knowing its
// class. Tree links never own: first child, next sibling, and a previous
// link that points at the parent from the first child and at the sibling
// before from every later child.
class CGraphicalObject
{
public:
    CGraphicalObject() = default;
    CGraphicalObject(CGraphicalObject const&) = delete;
    CGraphicalObject& operator=(CGraphicalObject const&) = delete;

    virtual CString const& GetDefaultClickSound() const;
    virtual void SetAlpha(float fAlpha);
    virtual void TransparanceCheck(bool bCheck);
    virtual CPoint<int> GetRelativeScreenPostion();
    virtual void SetScreenPosition(CPoint<int> const& Position);
    virtual void ConfigureShader();
    virtual CString const& GetTec();
    virtual bool HasTec();
    virtual void UpdateTechnique();
    // Unlinks the object; its children stay linked to each other, their parent link cut.
    virtual ~CGraphicalObject();
    virtual void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                        float fTime, unsigned short nState, IDirect3DTexture9* pTexture);
    virtual void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated);
    virtual CArray<CRenderBlock*>* GetRenderBlocks();
    virtual void Activate();
    virtual void Deactivate();
    virtual bool IsActive() const;
    virtual void SetGraphicsSet(CGraphicsSet* pSet);
    virtual CGraphicsSet* GetGraphicsSet();
    virtual void SetRenderMask(unsigned int nMask);
    virtual unsigned int GetRenderMask() const;
    // 1.0 or more for a hit; -1.0 here (no hit).
    virtual float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                                    CVector3<float>& Hit, bool bOrthogonal);
    virtual void SetTime(float fTime);
    virtual float GetTime() const;
    virtual void SetState(unsigned short nState);
    virtual void SetSuperState(short nState);
    virtual short GetSuperState();
    virtual unsigned short GetState() const;
    virtual void ConfigureType();
    virtual void SetProperties(CValueAssociativeArray<CString, CProperty> const& Properties);
    // Appends the object as the parent's last child; callers detach first.
    virtual void AttachTo(CGraphicalObject* pParent);
    // Unlinks the object from parent and siblings; its subtree stays with it.
    virtual bool Detach();
    virtual CGraphicalObject* GetChild();
    virtual CGraphicalObject* GetSiblings();
    virtual CGraphicalObject* GetPrevious();
    virtual void SetPrevious(CGraphicalObject* pPrevious);
    virtual void SetChild(CGraphicalObject* pChild);
    virtual void SetSiblings(CGraphicalObject* pSibling);
    virtual void SetNullSiblings();
    virtual void Move(CVector3<float> const& Offset);
    virtual void Rotate(float fX, float fY, float fZ);
    virtual void SetXRotate(float fAngle);
    virtual void SetYRotate(float fAngle);
    virtual void SetZRotate(float fAngle);
    virtual void SetScale(float fScale);
    virtual float GetScale() const;
    virtual void SetWorldMatrix(float fX, float fY, float fZ, CVector3<float> const& Position);
    virtual void SetWorldMatrix(CMatrix4<float> const& Matrix);
    virtual void MultiplyWorldMatrix(CMatrix4<float> const& Matrix);
    // The absolute matrices of the object and its subtree from its parent's.
    virtual void UpdateAbsoluteMatrix();
    virtual void SetP(float fP);
    virtual float GetP() const;
    virtual void AdvanceTime(float fSeconds);
    virtual int GetHighLightColor();
    virtual bool SetTexture(CString const& Name);
    virtual CString const& GetTexture() const;
    virtual void MoveTo(CPoint<int> const& Position);
    virtual void MoveRelative(CPoint<int> const& Offset);
    virtual CVector2<float> GetScreenPosition();
    virtual void Rotate(float fAngle);
    virtual CVector2<short> GetSize();
    virtual void SetLowerRightCorner(unsigned short nX, unsigned short nY);
    virtual void SetUpperLeftCorner(unsigned short nX, unsigned short nY);
    virtual void SetText(CGraphicsObject* pGraphics, CString const& Text, CString const& Font, CString const& Colour,
                         unsigned short nX, unsigned short nY, CVector2<unsigned int> Size, FontFormatting eFormat,
                         bool bWrap);
    virtual void SetTextData(CString const& Text, CString const& Font, CString const& Colour, unsigned int nX,
                             unsigned int nY, CVector2<unsigned int> Size, FontFormatting eFormat, bool bWrap);
    virtual void SetText(CGraphicsObject& Graphics, CString const& Text, CFont* pFont, FontFormatting eFormat);
    virtual void SetText(CGraphicsObject& Graphics, CList<CTextBlock*> Blocks);
    virtual void UpdateTextSprite();
    virtual void Update();
    virtual void SetSize(CVector2<short> Size);
    virtual void PlayOnce(unsigned int nTimes);
    virtual bool PlayOnce(CString const& Animation);
    virtual void SetHighLightColor(int nColour);
    // Stores both, then marks the object transparent when the alpha is below 1.
    virtual void SetModulateColor(CColor const& Colour, bool bModulate);
    virtual CColor const& GetModulateColor() const;
    virtual bool IsModulate() const;
    virtual CVector4<float> GetBoundingMaxBox();
    virtual CVector4<float> GetBoundingMinBox();
    virtual bool SetAnimation(CString const& Name, bool bLoop);
    virtual bool IsTransparent() const;
    virtual void SetTransparent(bool bTransparent);
    virtual void SetAllwaysTransparent();
    virtual bool IsRenderedWithoutZBuffer() const;
    virtual void IsRenderedWithoutZBuffer(bool bWithout);
    virtual bool IsInFrustum(CDisplayWindow* pWindow);
    // Active and in the frustum.
    virtual bool GetInFrustum() const;
    virtual void SetInFrustum(bool bIn);
    virtual CMatrix4<float> ApplyRotation(CMatrix4<float> const& Matrix);
    virtual void SetCustomValue(int nValue);
    virtual int GetCustomValue();

    // The own effect, else the type's, else null.
    ID3DXEffect* GetEffect() const;
    // The own technique when not empty, else the type's, else empty.
    CString GetTechnique() const;
    bool DetachFromAll() { return Detach(); }

    void SetOwnEffect(ID3DXEffect* pEffect) { m_pOwnEffect = pEffect; }
    void SetOwnTechnique(CString const& Technique) { m_OwnTechnique = Technique; }
    CObjectType* GetObjectType() const { return m_pType; }
    bool IsExclusive() const { return m_bExclusive; }
    void SetExclusiveFlag(bool bExclusive) { m_bExclusive = bExclusive; }
    bool IsFinished() const { return m_bFinished; }
    CMatrix4<float> const& GetWorld() const { return m_World; }
    CMatrix4<float> const& GetAbsolute() const { return m_Absolute; }
    void SetAbsolute(CMatrix4<float> const& Absolute) { m_Absolute = Absolute; }

protected:
    // The first node on the way back whose first child is the node the walk came from.
    CGraphicalObject* FindParent();
    static void UpdateSubtree(CGraphicalObject* pFirst, CMatrix4<float> const& ParentAbsolute);

    ID3DXEffect* m_pOwnEffect = nullptr;
    CString m_OwnTechnique;
    CObjectType* m_pType = nullptr;
    bool m_bExclusive = false;
    bool m_bActive = false;
    int32_t m_nHighLightColor = 0;
    CColor m_ModulateColor;
    bool m_bModulate = true;
    bool m_bInFrustum = true;
    int16_t m_nSuperState = -1;
    bool m_bFinished = false;
    CMatrix4<float> m_World;
    CMatrix4<float> m_Absolute;
    CGraphicalObject* m_pPrevious = nullptr;
    CGraphicalObject* m_pChild = nullptr;
    CGraphicalObject* m_pSibling = nullptr;
    CGraphicsSet* m_pGraphicsSet = nullptr;
    uint32_t m_nRenderMask = 0xFFFFFFFFu;
};

// A flat object placed in screen pixels. Its space is centred on the screen
// with y upward and z = -1; the reference size converts pixels to it.
class C2dObject : public CGraphicalObject
{
public:
    explicit C2dObject(CVector2<unsigned short> ScreenSize);

    CPoint<int> GetRelativeScreenPostion() override;
    void SetScreenPosition(CPoint<int> const& Position) override;
    // 1.0 when the mouse is on the own-size rectangle (edges included), else 0.0.
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    void SetScale(float fScale) override { m_fScale = fScale; }
    float GetScale() const override { return m_fScale; }
    bool SetTexture(CString const& Name) override;
    CString const& GetTexture() const override { return m_TextureName; }
    void MoveTo(CPoint<int> const& Position) override;
    void MoveRelative(CPoint<int> const& Offset) override;
    CVector2<float> GetScreenPosition() override;
    void Rotate(float fAngle) override { m_fRotation = fAngle; }
    // The top-left pixel position for a picture of the given size.
    virtual CVector2<float> GetScreenPosition(CVector2<short> Size);
    using CGraphicalObject::Rotate;

    void SetOwnSize(CVector2<short> Size) { m_OwnSize = Size; }
    CVector2<short> GetOwnSize() const { return m_OwnSize; }
    CVector2<unsigned short> GetReferenceSize() const { return m_ReferenceSize; }

protected:
    // The translation a picture at the pixel position gets.
    CMatrix4<float> PlacedAt(CPoint<int> const& Position);

    float m_fRotation = 0.0f;
    float m_fScale = 1.0f;
    float m_fScreenX = 0.0f;
    float m_fScreenY = 0.0f;
    CVector2<unsigned short> m_ReferenceSize;
    CString m_TextureName;
    CVector2<short> m_OwnSize;
};

// A flat object drawn from a 2D object type.
class C2dVisibleObject : public C2dObject
{
public:
    explicit C2dVisibleObject(CVector2<unsigned short> ScreenSize) : C2dObject(ScreenSize) {}

    // The type's hit test, then its transparency at the point.
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    void SetP(float fP) override { m_fP = fP; }
    float GetP() const override { return m_fP; }
    // The type's texture size.
    CVector2<short> GetSize() override;
    virtual C2dObjectType* GetType() = 0;

protected:
    float m_fP = 0.0f;
};

// An object placed in the world by a matrix with a uniform scale.
class C3dObject : public CGraphicalObject
{
public:
    C3dObject() = default;

    void Move(CVector3<float> const& Offset) override;
    void Rotate(float fX, float fY, float fZ) override;
    // Rotation about X alone: position kept, scale and other turns lost.
    void SetXRotate(float fAngle) override;
    // Rotation about Y with the stored scale: position kept.
    void SetYRotate(float fAngle) override;
    void SetZRotate(float fAngle) override;
    // Compounds in the matrix; the stored scale is the last value.
    void SetScale(float fScale) override;
    float GetScale() const override { return m_fScale; }
    void SetWorldMatrix(float fX, float fY, float fZ, CVector3<float> const& Position) override;
    void SetWorldMatrix(CMatrix4<float> const& Matrix) override;
    void MultiplyWorldMatrix(CMatrix4<float> const& Matrix) override;
    int GetHighLightColor() override { return m_nHighLightColor; }
    void SetHighLightColor(int nColour) override { m_nHighLightColor = nColour; }
    virtual void SetTranslation(CVector3<float> const& Translation);

    // The rotate-only rotations, translation kept.
    using CGraphicalObject::Rotate;

protected:
    float m_fScale = 1.0f;
};

// An object drawn by a 3D object type; the type is not owned and outlives it.
class C3dVisibleObject : public C3dObject
{
public:
    explicit C3dVisibleObject(C3dObjectType* pType);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated) override;
    CArray<CRenderBlock*>* GetRenderBlocks() override;
    // The ray through the mouse tested against the type in object space.
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    bool SetTexture(CString const& Name) override;
    CString const& GetTexture() const override { return m_TextureName; }
    CVector4<float> GetBoundingMaxBox() override;
    CVector4<float> GetBoundingMinBox() override;
    bool IsTransparent() const override { return m_bTransparent; }
    void SetTransparent(bool bTransparent) override { m_bTransparent = bTransparent; }
    bool IsRenderedWithoutZBuffer() const override { return m_bWithoutZBuffer; }
    void IsRenderedWithoutZBuffer(bool bWithout) override { m_bWithoutZBuffer = bWithout; }
    bool IsInFrustum(CDisplayWindow* pWindow) override;
    virtual int GetEffectStartTime() const { return 0; }
    virtual void RestartEffect() {}

    C3dObjectType* GetType() const { return m_p3dType; }

protected:
    C3dObjectType* m_p3dType;
    CString m_TextureName;
    bool m_bTransparent = false;
    bool m_bWithoutZBuffer = false;
};

// Does nothing and answers neutral values; stands where an object is required.
class CNullGraphicalObject : public CGraphicalObject
{
public:
    bool Detach() override { return true; }
    void AttachTo(CGraphicalObject*) override {}
    void UpdateAbsoluteMatrix() override {}
    void Activate() override {}
    void SetSuperState(short) override {}
    void SetGraphicsSet(CGraphicsSet*) override {}
    void SetRenderMask(unsigned int) override {}
    void SetPrevious(CGraphicalObject*) override {}
    void SetChild(CGraphicalObject*) override {}
    void SetSiblings(CGraphicalObject*) override {}
    void SetHighLightColor(int) override {}
    void SetModulateColor(CColor const&, bool) override {}
    void SetInFrustum(bool) override {}
    short GetSuperState() override { return -1; }
    unsigned int GetRenderMask() const override { return 0; }
    bool GetInFrustum() const override { return true; }
    bool IsInFrustum(CDisplayWindow*) override { return false; }
    CMatrix4<float> const& GetWorldMatrix() const;
    CMatrix4<float> const& GetAbsoluteWorldMatrix() const;
    void SetAbsoluteWorldMatrix(CMatrix4<float> const&) {}
    void SetBlendColor(int, bool, bool) {}

    static CNullGraphicalObject s_NullGraphicalObject;
};

// A 2D rectangle that draws by calling a member function of another object.
template <class T>
class C2dCallBackObject : public C2dObject
{
public:
    using RenderFunction = void (T::*)(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float,
                                       unsigned short, IDirect3DTexture9*);

    explicit C2dCallBackObject(CVector2<unsigned short> ScreenSize) : C2dObject(ScreenSize) {}

    void SetCallBack(T* pTarget, RenderFunction pFunction)
    {
        m_pTarget = pTarget;
        m_pFunction = pFunction;
    }
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override
    {
        if (m_pTarget != nullptr && m_pFunction != nullptr)
        {
            (m_pTarget->*m_pFunction)(pGraphics, pDevice, World, fTime, nState, pTexture);
        }
    }
    // The rectangle test with the top taken from the absolute y as it is.
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const&, CVector3<float>, CVector3<float>&,
                            bool) override
    {
        auto const nLeft = static_cast<int16_t>(m_Absolute(3, 0));
        auto const nTop = static_cast<int16_t>(m_Absolute(3, 1));
        bool const bHit = nLeft <= Mouse.x && Mouse.x <= nLeft + m_OwnSize.x && nTop <= Mouse.y &&
                          Mouse.y <= nTop + m_OwnSize.y;
        return bHit ? 1.0f : 0.0f;
    }

private:
    RenderFunction m_pFunction = nullptr;
    T* m_pTarget = nullptr;
};
