// The root of everything drawn or placed in a scene, its 2D and 3D bases and the null object.
#include "graphics/render/graphicalobject.h"

#include "graphics/render/objecttype.h"

namespace
{
// Shared empty text and default matrix, handed out by the getters that return references, so those
// references outlive each call.
CString const EmptyText;
CMatrix4<float> const DefaultMatrix;

// A float truncated to 16 bits the way the hit tests take positions.
int16_t Short(float fValue)
{
    // The negated comparisons also catch NaN, which lands on -32768. For example, 40000.0 gives
    // 32767, and -5.7 truncates toward zero to -5.
    if (!(fValue > -32768.0f))
    {
        return -32768;
    }
    if (!(fValue < 32767.0f))
    {
        return 32767;
    }
    return static_cast<int16_t>(static_cast<int32_t>(fValue));
}

CMatrix4<float> Translation(float fX, float fY, float fZ)
{
    // Used wherever a move is composed by multiplication; the translation sits in row 3, the row
    // C3dObject saves around its rotations.
    CMatrix4<float> Matrix;
    Matrix.SetTranslation(CVector3<float>(fX, fY, fZ));
    return Matrix;
}
} // namespace

// The single shared null object, constructed with the other statics.
CNullGraphicalObject CNullGraphicalObject::s_NullGraphicalObject;

CGraphicalObject::~CGraphicalObject()
{
    // Unlinks this node from its parent or previous sibling first. The child then loses its back
    // link, so it no longer points at a destroyed node, though its own siblings stay chained.
    CGraphicalObject::Detach();
    if (m_pChild != nullptr)
    {
        m_pChild->m_pPrevious = nullptr;
    }
}

CString const& CGraphicalObject::GetDefaultClickSound() const
{
    return EmptyText;
}

void CGraphicalObject::SetAlpha(float) {}
void CGraphicalObject::TransparanceCheck(bool) {}

CPoint<int> CGraphicalObject::GetRelativeScreenPostion()
{
    return CPoint<int>(0, 0);
}

void CGraphicalObject::SetScreenPosition(CPoint<int> const&) {}
void CGraphicalObject::ConfigureShader() {}

CString const& CGraphicalObject::GetTec()
{
    return EmptyText;
}

bool CGraphicalObject::HasTec()
{
    return false;
}

void CGraphicalObject::UpdateTechnique() {}

void CGraphicalObject::Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                              IDirect3DTexture9*)
{
}

void CGraphicalObject::RenderShadowPass(CGraphicsObject*, bool) {}

CArray<CRenderBlock*>* CGraphicalObject::GetRenderBlocks()
{
    return nullptr;
}

void CGraphicalObject::Activate()
{
    m_bActive = true;
}

void CGraphicalObject::Deactivate()
{
    m_bActive = false;
}

bool CGraphicalObject::IsActive() const
{
    return m_bActive;
}

void CGraphicalObject::SetGraphicsSet(CGraphicsSet* pSet)
{
    m_pGraphicsSet = pSet;
}

CGraphicsSet* CGraphicalObject::GetGraphicsSet()
{
    return m_pGraphicsSet;
}

void CGraphicalObject::SetRenderMask(unsigned int nMask)
{
    m_nRenderMask = nMask;
}

unsigned int CGraphicalObject::GetRenderMask() const
{
    return m_nRenderMask;
}

float CGraphicalObject::IntersectDistance(CVector2<float>, CMatrix4<float> const&, CVector3<float>,
                                          CVector3<float>&, bool)
{
    // The base object is never hit: -1 marks no distance.
    return -1.0f;
}

void CGraphicalObject::SetTime(float) {}

float CGraphicalObject::GetTime() const
{
    return 0.0f;
}

void CGraphicalObject::SetState(unsigned short) {}

void CGraphicalObject::SetSuperState(short nState)
{
    m_nSuperState = nState;
}

short CGraphicalObject::GetSuperState()
{
    return m_nSuperState;
}

unsigned short CGraphicalObject::GetState() const
{
    return 0;
}

void CGraphicalObject::ConfigureType() {}
void CGraphicalObject::SetProperties(CValueAssociativeArray<CString, CProperty> const&) {}

void CGraphicalObject::AttachTo(CGraphicalObject* pParent)
{
    // A null parent leaves all links unchanged.
    if (pParent == nullptr)
    {
        return;
    }
    // The first child hangs off the parent's m_pChild and points back at the parent through
    // m_pPrevious.
    if (pParent->m_pChild == nullptr)
    {
        m_pPrevious = pParent;
        pParent->m_pChild = this;
        return;
    }
    CGraphicalObject* pLast = pParent->m_pChild;
    // Otherwise walks to the last sibling, also stopping at a node that is its own sibling, and
    // appends there. m_pPrevious then holds the previous sibling, not the parent.
    while (pLast->m_pSibling != nullptr && pLast->m_pSibling != pLast)
    {
        pLast = pLast->m_pSibling;
    }
    pLast->m_pSibling = this;
    m_pPrevious = pLast;
}

bool CGraphicalObject::Detach()
{
    if (m_pPrevious != nullptr)
    {
        // m_pPrevious is either the previous sibling or, for a first child, the parent; whether
        // its sibling link points here tells which. A first child is replaced in the parent's
        // m_pChild by the next sibling.
        if (m_pPrevious->m_pSibling == this)
        {
            m_pPrevious->m_pSibling = m_pSibling;
        }
        else
        {
            m_pPrevious->m_pChild = m_pSibling;
        }
    }
    if (m_pSibling != nullptr)
    {
        // The next sibling's back link skips this node, keeping the chain walkable in both
        // directions.
        m_pSibling->m_pPrevious = m_pPrevious;
    }
    // Only the sibling links are cut; m_pChild is kept, so the whole subtree moves with the node.
    m_pPrevious = nullptr;
    m_pSibling = nullptr;
    return true;
}

CGraphicalObject* CGraphicalObject::GetChild()
{
    return m_pChild;
}

CGraphicalObject* CGraphicalObject::GetSiblings()
{
    return m_pSibling;
}

CGraphicalObject* CGraphicalObject::GetPrevious()
{
    return m_pPrevious;
}

void CGraphicalObject::SetPrevious(CGraphicalObject* pPrevious)
{
    m_pPrevious = pPrevious;
}

void CGraphicalObject::SetChild(CGraphicalObject* pChild)
{
    m_pChild = pChild;
}

void CGraphicalObject::SetSiblings(CGraphicalObject* pSibling)
{
    m_pSibling = pSibling;
}

void CGraphicalObject::SetNullSiblings()
{
    m_pSibling = nullptr;
}

void CGraphicalObject::Move(CVector3<float> const&) {}
void CGraphicalObject::Rotate(float, float, float) {}
void CGraphicalObject::SetXRotate(float) {}
void CGraphicalObject::SetYRotate(float) {}
void CGraphicalObject::SetZRotate(float) {}
void CGraphicalObject::SetScale(float) {}

float CGraphicalObject::GetScale() const
{
    return 1.0f;
}

void CGraphicalObject::SetWorldMatrix(float, float, float, CVector3<float> const&) {}
void CGraphicalObject::SetWorldMatrix(CMatrix4<float> const&) {}
void CGraphicalObject::MultiplyWorldMatrix(CMatrix4<float> const&) {}

CGraphicalObject* CGraphicalObject::FindParent()
{
    // The parent is the first node, walking back along m_pPrevious, whose m_pChild is the node
    // just left. For a third child, the walk passes the second and first child before reaching the
    // parent.
    CGraphicalObject* pFrom = this;
    // A sibling chain that loops back is cut after as many steps as it could hold.
    for (int32_t nSteps = 0; pFrom->m_pPrevious != nullptr && nSteps < 1000000; ++nSteps)
    {
        CGraphicalObject* const pNode = pFrom->m_pPrevious;
        if (pNode->m_pChild == pFrom)
        {
            return pNode;
        }
        pFrom = pNode;
    }
    // A root, or a chain cut at the step limit, has no parent.
    return nullptr;
}

void CGraphicalObject::UpdateSubtree(CGraphicalObject* pFirst, CMatrix4<float> const& ParentAbsolute)
{
    for (CGraphicalObject* pNode = pFirst; pNode != nullptr; pNode = pNode->m_pSibling)
    {
        // The world matrix is multiplied on the left, so each node's own transform applies before
        // its parent's absolute one.
        pNode->m_Absolute = pNode->m_World * ParentAbsolute;
        if (pNode->m_pChild != nullptr)
        {
            // Children are updated depth-first from the node's fresh absolute matrix.
            UpdateSubtree(pNode->m_pChild, pNode->m_Absolute);
        }
        // A node that is its own sibling ends the loop instead of spinning.
        if (pNode->m_pSibling == pNode)
        {
            break;
        }
    }
}

void CGraphicalObject::UpdateAbsoluteMatrix()
{
    CGraphicalObject* const pParent = FindParent();
    // Without a parent, the absolute matrix is left untouched and the children are not updated
    // either.
    if (pParent == nullptr)
    {
        return;
    }
    // Rebuilds this node from the parent's stored absolute matrix, taking that matrix as up to
    // date, then pushes the result down to the descendants.
    m_Absolute = m_World * pParent->m_Absolute;
    if (m_pChild != nullptr)
    {
        UpdateSubtree(m_pChild, m_Absolute);
    }
}

void CGraphicalObject::SetP(float) {}

float CGraphicalObject::GetP() const
{
    return 0.0f;
}

void CGraphicalObject::AdvanceTime(float) {}

int CGraphicalObject::GetHighLightColor()
{
    return 0;
}

bool CGraphicalObject::SetTexture(CString const&)
{
    return false;
}

CString const& CGraphicalObject::GetTexture() const
{
    return EmptyText;
}

void CGraphicalObject::MoveTo(CPoint<int> const&) {}
void CGraphicalObject::MoveRelative(CPoint<int> const&) {}

CVector2<float> CGraphicalObject::GetScreenPosition()
{
    return CVector2<float>(0, 0);
}

void CGraphicalObject::Rotate(float) {}

CVector2<short> CGraphicalObject::GetSize()
{
    return CVector2<short>(0, 0);
}

void CGraphicalObject::SetLowerRightCorner(unsigned short, unsigned short) {}
void CGraphicalObject::SetUpperLeftCorner(unsigned short, unsigned short) {}
void CGraphicalObject::SetText(CGraphicsObject*, CString const&, CString const&, CString const&, unsigned short,
                               unsigned short, CVector2<unsigned int>, FontFormatting, bool)
{
}
void CGraphicalObject::SetTextData(CString const&, CString const&, CString const&, unsigned int, unsigned int,
                                   CVector2<unsigned int>, FontFormatting, bool)
{
}
void CGraphicalObject::SetText(CGraphicsObject&, CString const&, CFont*, FontFormatting) {}
void CGraphicalObject::SetText(CGraphicsObject&, CList<CTextBlock*>) {}
void CGraphicalObject::UpdateTextSprite() {}
void CGraphicalObject::Update() {}
void CGraphicalObject::SetSize(CVector2<short>) {}
void CGraphicalObject::PlayOnce(unsigned int) {}

bool CGraphicalObject::PlayOnce(CString const&)
{
    return false;
}

void CGraphicalObject::SetHighLightColor(int nColour)
{
    m_nHighLightColor = nColour;
}

void CGraphicalObject::SetModulateColor(CColor const& Colour, bool bModulate)
{
    m_bModulate = bModulate;
    m_ModulateColor = Colour;
    // Any alpha below 1 marks the object transparent through the virtual SetTransparent, which
    // does nothing in this base class.
    SetTransparent(Colour.GetAlpha() < 1.0f);
}

CColor const& CGraphicalObject::GetModulateColor() const
{
    return m_ModulateColor;
}

bool CGraphicalObject::IsModulate() const
{
    return m_bModulate;
}

CVector4<float> CGraphicalObject::GetBoundingMaxBox()
{
    return CVector4<float>(0, 0, 0, 0);
}

CVector4<float> CGraphicalObject::GetBoundingMinBox()
{
    return CVector4<float>(0, 0, 0, 0);
}

bool CGraphicalObject::SetAnimation(CString const&, bool)
{
    return false;
}

bool CGraphicalObject::IsTransparent() const
{
    return false;
}

void CGraphicalObject::SetTransparent(bool) {}
void CGraphicalObject::SetAllwaysTransparent() {}

bool CGraphicalObject::IsRenderedWithoutZBuffer() const
{
    return false;
}

void CGraphicalObject::IsRenderedWithoutZBuffer(bool) {}

bool CGraphicalObject::IsInFrustum(CDisplayWindow*)
{
    // The base test is just the stored flag; C3dVisibleObject adds a bounds test.
    return m_bInFrustum;
}

bool CGraphicalObject::GetInFrustum() const
{
    // Unlike IsInFrustum, this never counts an inactive object as in the frustum.
    return m_bActive && m_bInFrustum;
}

void CGraphicalObject::SetInFrustum(bool bIn)
{
    m_bInFrustum = bIn;
}

CMatrix4<float> CGraphicalObject::ApplyRotation(CMatrix4<float> const&)
{
    return CMatrix4<float>();
}

void CGraphicalObject::SetCustomValue(int) {}

int CGraphicalObject::GetCustomValue()
{
    return -1;
}

ID3DXEffect* CGraphicalObject::GetEffect() const
{
    // An effect set on the object overrides the one of its type; with neither, the result is null.
    if (m_pOwnEffect != nullptr)
    {
        return m_pOwnEffect;
    }
    return m_pType != nullptr ? m_pType->GetEffect() : nullptr;
}

CString CGraphicalObject::GetTechnique() const
{
    // The technique follows the same rule: the object's own when not empty, else the type's, else
    // empty.
    if (!m_OwnTechnique.IsEmpty())
    {
        return m_OwnTechnique;
    }
    return m_pType != nullptr ? m_pType->GetTechnique() : CString();
}

// C2dObject

C2dObject::C2dObject(CVector2<unsigned short> ScreenSize) : m_ReferenceSize(ScreenSize) {}

CMatrix4<float> C2dObject::PlacedAt(CPoint<int> const& Position)
{
    // Maps a top-left, y-down screen position to centred, y-up coordinates that place the object's
    // lower-left corner. For example, reference 800x600, position (100, 50) and height 32 give x =
    // -300 and y = 300 - 32 - 50 = 218, at z = -1.
    float const fHalfWidth = static_cast<float>(m_ReferenceSize.x) / 2.0f;
    float const fHalfHeight = static_cast<float>(m_ReferenceSize.y) / 2.0f;
    float const fHeight = static_cast<float>(GetSize().y);
    return Translation(static_cast<float>(Position.x) - fHalfWidth,
                       fHalfHeight - fHeight - static_cast<float>(Position.y), -1.0f);
}

void C2dObject::MoveTo(CPoint<int> const& Position)
{
    // MoveTo changes the object's own world matrix, which is later combined with its parent's.
    m_fScreenX = static_cast<float>(Position.x);
    m_fScreenY = static_cast<float>(Position.y);
    m_World = PlacedAt(Position);
}

void C2dObject::SetScreenPosition(CPoint<int> const& Position)
{
    m_fScreenX = static_cast<float>(Position.x);
    m_fScreenY = static_cast<float>(Position.y);
    // This writes the absolute matrix directly, bypassing the parent chain; an
    // UpdateAbsoluteMatrix on an ancestor rewrites it.
    m_Absolute = PlacedAt(Position);
}

void C2dObject::MoveRelative(CPoint<int> const& Offset)
{
    // The offset is composed after the current world matrix, in its centred, y-up units rather
    // than in screen pixels.
    m_World = m_World * Translation(static_cast<float>(Offset.x), static_cast<float>(Offset.y), 0.0f);
}

CPoint<int> C2dObject::GetRelativeScreenPostion()
{
    float const fHalfWidth = static_cast<float>(m_ReferenceSize.x) / 2.0f;
    float const fHalfHeight = static_cast<float>(m_ReferenceSize.y) / 2.0f;
    float const fHeight = static_cast<float>(GetSize().y);
    // Inverts PlacedAt on the world matrix: with the example above, x = -300 + 400 = 100 and y =
    // -(218 - 300 + 32) = 50.
    return CPoint<int>(static_cast<int>(m_World(3, 0) + fHalfWidth),
                       static_cast<int>(-(m_World(3, 1) - fHalfHeight + fHeight)));
}

CVector2<float> C2dObject::GetScreenPosition(CVector2<short> Size)
{
    float const fHalfWidth = static_cast<float>(m_ReferenceSize.x) / 2.0f;
    float const fHalfHeight = static_cast<float>(m_ReferenceSize.y) / 2.0f;
    // The same inversion applied to the absolute matrix, with the height taken from Size.
    return CVector2<float>(m_Absolute(3, 0) + fHalfWidth,
                           -(m_Absolute(3, 1) - fHalfHeight + static_cast<float>(Size.y)));
}

CVector2<float> C2dObject::GetScreenPosition()
{
    CVector2<short> Size = GetSize();
    // An object whose type reports no size falls back to m_OwnSize.
    if (Size == CVector2<short>(0, 0))
    {
        Size = m_OwnSize;
    }
    return GetScreenPosition(Size);
}

float C2dObject::IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const&, CVector3<float>,
                                   CVector3<float>&, bool)
{
    // The box starts at the absolute translation, with y negated, and extends by m_OwnSize; its
    // edges count as inside. A hit returns 1 and a miss 0, not a distance.
    int16_t const nLeft = Short(m_Absolute(3, 0));
    int16_t const nTop = Short(-m_Absolute(3, 1));
    bool const bHit = nLeft <= Mouse.x && Mouse.x <= nLeft + m_OwnSize.x && nTop <= Mouse.y &&
                      Mouse.y <= nTop + m_OwnSize.y;
    return bHit ? 1.0f : 0.0f;
}

bool C2dObject::SetTexture(CString const& Name)
{
    m_TextureName = Name;
    return true;
}

// C2dVisibleObject

CVector2<short> C2dVisibleObject::GetSize()
{
    // The size is that of the type's texture, narrowed to short; with no type it is 0 by 0.
    C2dObjectType* const pType = GetType();
    if (pType == nullptr)
    {
        return CVector2<short>(0, 0);
    }
    CVector2<int> const Size = pType->GetTextureSize();
    return CVector2<short>(static_cast<short>(Size.x), static_cast<short>(Size.y));
}

float C2dVisibleObject::IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const&, CVector3<float>,
                                          CVector3<float>&, bool)
{
    C2dObjectType* const pType = GetType();
    if (pType == nullptr)
    {
        return 0.0f;
    }
    CVector2<float> const Position = GetScreenPosition();
    CVector2<unsigned short> const MousePoint(static_cast<unsigned short>(Short(Mouse.x)),
                                              static_cast<unsigned short>(Short(Mouse.y)));
    // The type's own test against the screen position and scale comes first; only after it passes
    // is the per-pixel test made.
    if (!pType->IntersectAt(MousePoint, CVector2<short>(Short(Position.x), Short(Position.y)), m_fScale))
    {
        return 0.0f;
    }
    // The picture is looked up where the mouse falls on it unscaled.
    float const fScale = m_fScale > 0.0f ? m_fScale : 1.0f;
    CVector2<short> const Inside(Short((Mouse.x - Position.x) / fScale), Short((Mouse.y - Position.y) / fScale));
    // A transparent pixel at that point is a miss (0); any other is a hit (1).
    return pType->TransparenteAt(Inside, GetState()) ? 0.0f : 1.0f;
}

// C3dObject

void C3dObject::Move(CVector3<float> const& Offset)
{
    // The translation multiplies on the right, so it moves the object in world space after any
    // rotation and scale already in m_World.
    m_World = m_World * Translation(Offset.x, Offset.y, Offset.z);
}

void C3dObject::SetTranslation(CVector3<float> const& Translation)
{
    // Only the translation row is replaced; rotation and scale stay.
    m_World(3, 0) = Translation.x;
    m_World(3, 1) = Translation.y;
    m_World(3, 2) = Translation.z;
}

void C3dObject::MultiplyWorldMatrix(CMatrix4<float> const& Matrix)
{
    m_World = m_World * Matrix;
}

void C3dObject::SetWorldMatrix(CMatrix4<float> const& Matrix)
{
    m_World = Matrix;
}

void C3dObject::SetWorldMatrix(float fX, float fY, float fZ, CVector3<float> const& Position)
{
    // Starting from identity, Rotate leaves a zero translation, and Move then sets it to Position.
    m_World.SetIdentity();
    Rotate(fX, fY, fZ);
    Move(Position);
}

void C3dObject::Rotate(float fX, float fY, float fZ)
{
    // Row 3 holds the translation. It is zeroed for the rotations so the object turns about its
    // own origin, then restored unchanged.
    CVector4<float> const Translation = m_World.GetRow(3);
    m_World.SetRow(3, CVector4<float>(0, 0, 0, 1));
    m_World.RotateWorldX(fX);
    m_World.RotateWorldY(fY);
    m_World.RotateWorldZ(fZ);
    m_World.SetRow(3, Translation);
}

void C3dObject::SetXRotate(float fAngle)
{
    CVector4<float> const Translation = m_World.GetRow(3);
    // Row 3 is saved and restored around SetRotationX so the position survives the rotation.
    m_World.SetRotationX(fAngle);
    m_World.SetRow(3, Translation);
}

void C3dObject::SetZRotate(float fAngle)
{
    CVector4<float> const Translation = m_World.GetRow(3);
    // As in SetXRotate, the position in row 3 is kept across SetRotationZ.
    m_World.SetRotationZ(fAngle);
    m_World.SetRow(3, Translation);
}

void C3dObject::SetYRotate(float fAngle)
{
    CVector4<float> const Translation = m_World.GetRow(3);
    CMatrix4<float> Rotation;
    Rotation.SetRotationY(fAngle);
    // The world matrix is rebuilt from the Y rotation alone, scaled by m_fScale, so earlier X and
    // Z rotations are dropped. The saved x, y and z translation is then written back.
    m_World = Rotation * m_fScale;
    m_World(3, 0) = Translation.x;
    m_World(3, 1) = Translation.y;
    m_World(3, 2) = Translation.z;
}

void C3dObject::SetScale(float fScale)
{
    m_fScale = fScale;
    CMatrix4<float> Scaling;
    Scaling.Scale(fScale, fScale, fScale);
    // The scaling multiplies on the left, so it applies in object space and leaves the translation
    // unscaled.
    m_World = Scaling * m_World;
}

// C3dVisibleObject

C3dVisibleObject::C3dVisibleObject(C3dObjectType* pType) : m_p3dType(pType)
{
    // m_pType is set too, so the base GetEffect and GetTechnique fall back to this type.
    m_pType = pType;
}

void C3dVisibleObject::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                              float fTime, unsigned short nState, IDirect3DTexture9* pTexture)
{
    // ConfigureType runs before every draw, and the World given by the caller, not m_Absolute, is
    // passed on.
    ConfigureType();
    if (m_p3dType != nullptr)
    {
        m_p3dType->Render(pGraphics, pDevice, World, fTime, nState, pTexture);
    }
}

void C3dVisibleObject::RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated)
{
    if (m_p3dType != nullptr)
    {
        m_p3dType->RenderShadowPass(pGraphics, bAnimated);
    }
}

CArray<CRenderBlock*>* C3dVisibleObject::GetRenderBlocks()
{
    return m_p3dType != nullptr ? m_p3dType->GetRenderBlocks() : nullptr;
}

float C3dVisibleObject::IntersectDistance(CVector2<float>, CMatrix4<float> const& View, CVector3<float> Ray,
                                          CVector3<float>& Hit, bool bOrthogonal)
{
    if (m_p3dType == nullptr)
    {
        return 0.0f;
    }
    // The inverse of absolute times view maps view space into the object's own space, where the
    // type tests its geometry.
    CMatrix4<float> Inverse = m_Absolute * View;
    Inverse.Invert();
    CVector3<float> Origin;
    CVector3<float> Direction;
    if (bOrthogonal)
    {
        // Orthogonal case: the ray's point is carried into object space. The direction is (0, -1,
        // 0) or (0, 0, 1), depending on the sign of the dot product of the view's row 1 with its
        // row 3.
        Origin = Ray;
        Origin *= Inverse;
        float const fH = View(1, 0) * View(3, 0) + View(1, 1) * View(3, 1) + View(1, 2) * View(3, 2);
        Direction = fH < -0.01f ? CVector3<float>(0, -1, 0) : CVector3<float>(0, 0, 1);
    }
    else
    {
        // Perspective case: the direction goes through the upper 3x3 only, so no translation
        // touches it. The origin is the inverse's translation, which is the view-space origin seen
        // from the object.
        Direction = CVector3<float>(Ray.x * Inverse(0, 0) + Ray.y * Inverse(1, 0) + Ray.z * Inverse(2, 0),
                                    Ray.x * Inverse(0, 1) + Ray.y * Inverse(1, 1) + Ray.z * Inverse(2, 1),
                                    Ray.x * Inverse(0, 2) + Ray.y * Inverse(1, 2) + Ray.z * Inverse(2, 2));
        Origin = CVector3<float>(Inverse(3, 0), Inverse(3, 1), Inverse(3, 2));
    }
    return m_p3dType->LineIntersect(Origin, Direction, Hit, bOrthogonal);
}

bool C3dVisibleObject::SetTexture(CString const& Name)
{
    m_TextureName = Name;
    return true;
}

CVector4<float> C3dVisibleObject::GetBoundingMaxBox()
{
    return m_p3dType != nullptr ? m_p3dType->GetBoundingMaxBox() : CVector4<float>(0, 0, 0, 0);
}

CVector4<float> C3dVisibleObject::GetBoundingMinBox()
{
    return m_p3dType != nullptr ? m_p3dType->GetBoundingMinBox() : CVector4<float>(0, 0, 0, 0);
}

bool C3dVisibleObject::IsInFrustum(CDisplayWindow* pWindow)
{
    if (!m_bInFrustum)
    {
        return false;
    }
    // A cleared flag always wins; with the flag set, an object without a type counts as inside.
    return m_p3dType == nullptr || m_p3dType->IsInFrustum(m_Absolute, pWindow);
}

// CNullGraphicalObject

CMatrix4<float> const& CNullGraphicalObject::GetWorldMatrix() const
{
    // Every null object reports the same default matrix as both its world and its absolute matrix.
    return DefaultMatrix;
}

CMatrix4<float> const& CNullGraphicalObject::GetAbsoluteWorldMatrix() const
{
    return DefaultMatrix;
}
