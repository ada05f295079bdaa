// Cameras: an eye, a point looked at and an up direction, with the view and projection they give.
#include "graphics/render/camera.h"

namespace
{
D3DXVECTOR3 ToD3dx(CVector3<float> const& Vector)
{
    return D3DXVECTOR3(Vector.x, Vector.y, Vector.z);
}

CMatrix4<float> FromD3dx(D3DXMATRIX const& Matrix)
{
    CMatrix4<float> Result;
    std::copy(&Matrix._11, &Matrix._11 + 16, Result.GetElements());
    return Result;
}

D3DXMATRIX ToD3dx(CMatrix4<float> const& Matrix)
{
    return D3DXMATRIX(Matrix.GetElements());
}

CMatrix4<float> Projection(bool bOrthogonal, float const (&fValues)[4])
{
    D3DXMATRIX Matrix;
    if (bOrthogonal)
    {
        D3DXMatrixOrthoRH(&Matrix, fValues[0], fValues[1], fValues[2], fValues[3]);
    }
    else
    {
        D3DXMatrixPerspectiveFovLH(&Matrix, fValues[0], fValues[1], fValues[2], fValues[3]);
    }
    return FromD3dx(Matrix);
}

CVector3<float> Transformed(CVector3<float> const& Point, CMatrix4<float> const& Matrix)
{
    D3DXVECTOR3 const In = ToD3dx(Point);
    D3DXMATRIX const M = ToD3dx(Matrix);
    D3DXVECTOR4 Out;
    D3DXVec3Transform(&Out, &In, &M);
    return CVector3<float>(Out.x, Out.y, Out.z);
}

CVector3<float> Plus(CVector3<float> const& A, CVector3<float> const& B)
{
    return CVector3<float>(A.x + B.x, A.y + B.y, A.z + B.z);
}

CVector3<float> Minus(CVector3<float> const& A, CVector3<float> const& B)
{
    return CVector3<float>(A.x - B.x, A.y - B.y, A.z - B.z);
}

CVector3<float> Times(CVector3<float> const& A, float f)
{
    return CVector3<float>(A.x * f, A.y * f, A.z * f);
}
} // namespace

// Moving by a zero offset copies the base eye and target into the current ones and builds the
// first view matrix, so a new camera is usable before any other call.
CCamera::CCamera(bool bOrthogonal, float fFirst, float fSecond, float fNear, float fFar)
    : m_fValues{fFirst, fSecond, fNear, fFar}, m_bOrthogonal(bOrthogonal)
{
    m_Projection = Projection(m_bOrthogonal, m_fValues);
    CCamera::Move(CVector3<float>(0, 0, 0));
}

// The direction flag is set here, and the assignment below copies every other member.
CCamera::CCamera(CCamera const& Other) : C3dObject(), m_bOrthogonal(Other.m_bOrthogonal)
{
    *this = Other;
}

CCamera& CCamera::operator=(CCamera const& Other)
{
    if (this == &Other)
    {
        return *this;
    }
    m_Eye = Other.m_Eye;
    m_Target = Other.m_Target;
    m_Up = Other.m_Up;
    m_BaseEye = Other.m_BaseEye;
    m_BaseTarget = Other.m_BaseTarget;
    std::copy(std::begin(Other.m_fValues), std::end(Other.m_fValues), std::begin(m_fValues));
    m_bOrthogonal = Other.m_bOrthogonal;
    m_Projection = Other.m_Projection;
    m_View = Other.m_View;
    SetWorldMatrix(Other.m_World);
    m_Absolute = Other.m_Absolute;
    // The view is rebuilt from the copied points and absolute placement rather than trusted from
    // the copied matrix, so it always matches them.
    CalculateViewMatrix();
    return *this;
}

void CCamera::CalculateViewMatrix()
{
    // Eye and target go through the absolute placement of the camera; the up direction does not.
    D3DXVECTOR3 const Eye = ToD3dx(Transformed(m_Eye, m_Absolute));
    D3DXVECTOR3 const Target = ToD3dx(Transformed(m_Target, m_Absolute));
    D3DXVECTOR3 const Up = ToD3dx(m_Up);
    D3DXMATRIX View;
    D3DXMatrixLookAtLH(&View, &Eye, &Target, &Up);
    m_View = FromD3dx(View);
}

void CCamera::Move(CVector3<float> const& Offset)
{
    // Offsets apply to the base points, not the current ones. With the default base eye (5,0,5)
    // and an offset of (1,0,0), the eye becomes (6,0,5) and the target (1,0,0), no matter how
    // often this is called.
    m_Eye = Plus(m_BaseEye, Offset);
    m_Target = Plus(m_BaseTarget, Offset);
    CalculateViewMatrix();
}

void CCamera::SetOrthogonal(bool bOrthogonal, float fWidth, float fHeight)
{
    m_bOrthogonal = bOrthogonal;
    if (bOrthogonal)
    {
        D3DXMATRIX Matrix;
        D3DXMatrixOrthoRH(&Matrix, fWidth, fHeight, 40.0f, -40.0f);
        m_Projection = FromD3dx(Matrix);
    }
    else
    {
        // The perspective is rebuilt from the stored values, so an aspect set earlier through
        // SetAspect takes effect here.
        m_Projection = Projection(false, m_fValues);
    }
}

void CCamera::SetPosition(CVector3<float> const& Eye)
{
    m_BaseEye = Eye;
    m_Eye = Eye;
    CalculateViewMatrix();
}

void CCamera::LookAt(CVector3<float> const& Target)
{
    m_BaseTarget = Target;
    m_Target = Target;
    CalculateViewMatrix();
}

void CCamera::SetOrientation(CVector3<float> const& Up)
{
    m_Up = Up;
    CalculateViewMatrix();
}

void CCamera::SetAspect(float fAspect)
{
    // Only the stored value changes; the projection matrix stays as it is until it is rebuilt.
    m_fValues[1] = fAspect;
}

void CCamera::Zoom(float fFactor)
{
    // The eye slides along the base line from target to eye. With base target (0,0,0), base eye
    // (5,0,5) and a factor of 0.5, the eye becomes (2.5,0,2.5), and the target stays put.
    m_Eye = Minus(m_BaseTarget, Times(Minus(m_BaseTarget, m_BaseEye), fFactor));
    CalculateViewMatrix();
}

void CCamera::Rotate(CPoint<float> const& Angles)
{
    D3DXMATRIX Rotation;
    D3DXMatrixRotationYawPitchRoll(&Rotation, Angles.x, Angles.y, 0.0f);
    // The base direction is rotated, so angles are absolute, not added up. The target is then
    // placed from the current eye, which keeps any earlier Move or Zoom.
    CVector3<float> const Direction = Transformed(Minus(m_BaseTarget, m_BaseEye), FromD3dx(Rotation));
    m_Target = Plus(m_Eye, Direction);
    CalculateViewMatrix();
}

// The base constructor has already set eye, target and up, so the own copies start from those
// points.
CD3dCamera::CD3dCamera(bool bOrthogonal, float fFirst, float fSecond, float fNear, float fFar)
    : CCamera(bOrthogonal, fFirst, fSecond, fNear, fFar),
      m_OwnEye(ToD3dx(m_Eye)),
      m_OwnTarget(ToD3dx(m_Target)),
      m_OwnUp(ToD3dx(m_Up))
{
    Look();
}

void CD3dCamera::Look()
{
    D3DXMatrixLookAtLH(&m_OwnView, &m_OwnEye, &m_OwnTarget, &m_OwnUp);
}

void CD3dCamera::Move(CVector3<float> const& Offset)
{
    // Offset x runs along the normalized view direction, y along the side axis (direction crossed
    // with up), and z along up, which is not normalized. Eye and target shift by the same step, so
    // the view direction is kept.
    D3DXVECTOR3 Direction = m_OwnTarget - m_OwnEye;
    D3DXVec3Normalize(&Direction, &Direction);
    D3DXVECTOR3 Side;
    D3DXVec3Cross(&Side, &Direction, &m_OwnUp);
    D3DXVECTOR3 const Step = Direction * Offset.x + Side * Offset.y + m_OwnUp * Offset.z;
    m_OwnEye = m_OwnEye + Step;
    m_OwnTarget = m_OwnTarget + Step;
    Look();
}

void CD3dCamera::Zoom(float fFactor)
{
    // The factor applies to the current distance, so two calls with 0.5 leave a quarter of it.
    m_OwnEye = m_OwnTarget - (m_OwnTarget - m_OwnEye) * fFactor;
    Look();
}

void CD3dCamera::Rotate(CPoint<float> const& Angles)
{
    D3DXMATRIX Rotation;
    D3DXMatrixRotationYawPitchRoll(&Rotation, Angles.x, Angles.y, 0.0f);
    D3DXVECTOR3 const Direction = m_OwnTarget - m_OwnEye;
    D3DXVECTOR4 Turned;
    // The current direction is turned, so repeated rotations add up.
    D3DXVec3Transform(&Turned, &Direction, &Rotation);
    m_OwnTarget = m_OwnEye + D3DXVECTOR3(Turned.x, Turned.y, Turned.z);
    Look();
}
