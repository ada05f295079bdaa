// Cameras: an eye, a point looked at and an up direction, with the view and projection they give.
#pragma once

#include "graphics/render/graphicalobject.h"
#include "port/d3d/d3dxmath.h"

// The camera of a display window. Moves are taken from the base points
// (SetPosition, LookAt), so repeated moves do not add up.
class CCamera : public C3dObject
{
public:
    // Perspective: field of view, aspect, near, far. Orthogonal: width, height, near, far.
    CCamera(bool bOrthogonal, float fFirst, float fSecond, float fNear, float fFar);
    CCamera(CCamera const& Other);
    CCamera& operator=(CCamera const& Other);

    // From the base points along world axes; not cumulative.
    void Move(CVector3<float> const& Offset) override;
    virtual CMatrix4<float> const& GetViewMatrix() const { return m_View; }
    virtual CMatrix4<float> const& GetProjectionMatrix() const { return m_Projection; }
    // Orthogonal: width by height, near 40, far -40; else the stored perspective.
    virtual void SetOrthogonal(bool bOrthogonal, float fWidth, float fHeight);
    virtual void SetPosition(CVector3<float> const& Eye);
    virtual void LookAt(CVector3<float> const& Target);
    virtual void SetOrientation(CVector3<float> const& Up);
    // Takes effect at the next SetOrthogonal with false.
    virtual void SetAspect(float fAspect);
    // 1 puts the eye at the base eye, 0 at the target.
    virtual void Zoom(float fFactor);
    // x yaw, y pitch (radians) of the base view direction.
    virtual void Rotate(CPoint<float> const& Angles);
    using C3dObject::Rotate;

    void CalculateViewMatrix();
    CVector3<float> GetEye() const { return m_Eye; }
    CVector3<float> GetTarget() const { return m_Target; }
    CVector3<float> GetUp() const { return m_Up; }

protected:
    CVector3<float> m_Eye{5, 0, 5};
    CVector3<float> m_Target{0, 0, 0};
    CVector3<float> m_Up{0, 1, 0};
    CVector3<float> m_BaseEye{5, 0, 5};
    CVector3<float> m_BaseTarget{0, 0, 0};
    float m_fValues[4];
    bool m_bOrthogonal;
    CMatrix4<float> m_Projection;
    CMatrix4<float> m_View;
};

// A free camera that moves in its own axes, cumulatively.
class CD3dCamera : public CCamera
{
public:
    CD3dCamera(bool bOrthogonal, float fFirst, float fSecond, float fNear, float fFar);

    void Move(CVector3<float> const& Offset) override;
    void Zoom(float fFactor) override;
    void Rotate(CPoint<float> const& Angles) override;
    using CCamera::Rotate;

    D3DXMATRIX const& GetOwnViewMatrix() const { return m_OwnView; }
    D3DXVECTOR3 GetOwnEye() const { return m_OwnEye; }
    D3DXVECTOR3 GetOwnTarget() const { return m_OwnTarget; }

private:
    void Look();

    D3DXVECTOR3 m_OwnEye;
    D3DXVECTOR3 m_OwnTarget;
    D3DXVECTOR3 m_OwnUp;
    D3DXMATRIX m_OwnView;
};
