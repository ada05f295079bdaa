// Lights: a Direct3D light record placed in the world, its shadow matrices, and the light types that make them.
#pragma once

#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9types.h"

class CCamera;

// A light in the world; spot by default, every other member 0.
class CLight : public C3dObject
{
public:
    CLight();

    void SetType(D3DLIGHTTYPE eType) { m_Light.Type = eType; }
    void SetDiffuse(CVector4<float> Colour);
    void SetSpecular(CVector4<float> Colour);
    void SetAmbient(CVector4<float> Colour);
    void SetPosition(CVector3<float> Position);
    void SetDirection(CVector3<float> Direction);
    void SetAttenuation(float fConstant, float fLinear, float fQuadratic);
    void SetTheta(float fTheta) { m_Light.Theta = fTheta; }
    void SetPhi(float fPhi) { m_Light.Phi = fPhi; }
    void SetRange(float fRange) { m_Light.Range = fRange; }
    void SetFalloff(float fFalloff) { m_Light.Falloff = fFalloff; }
    CVector3<float> GetDirection() const;
    D3DLIGHT9 GetLight() const { return m_Light; }
    D3DXMATRIX* GetViewMatrix() { return &m_View; }
    D3DXMATRIX* GetProjectionMatrix() { return &m_Projection; }
    // The shadow pass's matrices around the centre, the box growing with the
    // factor; the camera is not used.
    void UpdateMatrices(CCamera const* pCamera, CVector3<float> const& Centre, float fFactor);

private:
    D3DLIGHT9 m_Light{};
    D3DXMATRIX m_View;
    D3DXMATRIX m_Projection;
    float m_fLeft = -10.0f;
    float m_fRight = 10.0f;
    float m_fBottom = -10.0f;
    float m_fTop = 10.0f;
    float m_fNear = 1.0f;
    float m_fFar = 50.0f;
};

// A light read from the "lightTypes" block.
class CLightType : public CObjectType
{
public:
    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    using CObjectType::InitForDevice;
    using CObjectType::DeInitForDevice;
    virtual void Render(IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime, unsigned short nState,
                        IDirect3DTexture9* pTexture);
    using CObjectType::Render;
    virtual CArray<CRenderBlock*>* GetRenderBlocks() { return nullptr; }

    // A new light of the kind and values of the type; the caller owns it.
    CLight* Instantiate() const;

private:
    CVector4<float> m_Diffuse;
    CVector4<float> m_Specular;
    CVector4<float> m_Ambient;
    CVector3<float> m_Position;
    CVector3<float> m_Direction;
    CVector3<float> m_Attenuation;
    float m_fFalloff = 0.0f;
    float m_fRange = 0.0f;
    float m_fTheta = 0.0f;
    float m_fPhi = 0.0f;
    CString m_Kind;
};
