// Lights: a Direct3D light record placed in the world, its shadow matrices, and the light types that make them.
#include "graphics/render/light.h"

#include <cmath>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"

namespace
{
D3DCOLORVALUE ColourOf(CVector4<float> const& Colour)
{
    // Vector x, y, z and w become red, green, blue and alpha.
    return D3DCOLORVALUE{Colour.x, Colour.y, Colour.z, Colour.w};
}

// The first component of the 2D vector made unit length (0 for the zero vector).
float FirstOfNormalised(float fX, float fY)
{
    // For example, (3, 4) becomes (0.6, 0.8), so the function returns 0.6.
    D3DXVECTOR2 Vector(fX, fY);
    D3DXVec2Normalize(&Vector, &Vector);
    return Vector.x;
}
} // namespace

CLight::CLight()
{
    m_Light.Type = D3DLIGHT_SPOT;
    // m_Light is zero-initialised, so the eye starts at the origin, looking one unit down the y
    // axis.
    D3DXVECTOR3 const Eye(m_Light.Position.x, m_Light.Position.y, m_Light.Position.z);
    D3DXVECTOR3 const Below(Eye.x, Eye.y - 1.0f, Eye.z);
    // The up vector is the x axis because the view runs along y, and the two must not be parallel.
    D3DXVECTOR3 const Up(1.0f, 0.0f, 0.0f);
    D3DXMatrixLookAtLH(&m_View, &Eye, &Below, &Up);
    // The starting shadow box spans -10 to 10 across and 1 to 50 in depth, taken from the members'
    // default values.
    D3DXMatrixOrthoOffCenterLH(&m_Projection, m_fLeft, m_fRight, m_fBottom, m_fTop, m_fNear, m_fFar);
}

void CLight::SetDiffuse(CVector4<float> Colour)
{
    m_Light.Diffuse = ColourOf(Colour);
}

void CLight::SetSpecular(CVector4<float> Colour)
{
    m_Light.Specular = ColourOf(Colour);
}

void CLight::SetAmbient(CVector4<float> Colour)
{
    m_Light.Ambient = ColourOf(Colour);
}

void CLight::SetPosition(CVector3<float> Position)
{
    m_Light.Position = D3DVECTOR{Position.x, Position.y, Position.z};
}

void CLight::SetDirection(CVector3<float> Direction)
{
    m_Light.Direction = D3DVECTOR{Direction.x, Direction.y, Direction.z};
}

void CLight::SetAttenuation(float fConstant, float fLinear, float fQuadratic)
{
    m_Light.Attenuation0 = fConstant;
    m_Light.Attenuation1 = fLinear;
    m_Light.Attenuation2 = fQuadratic;
}

CVector3<float> CLight::GetDirection() const
{
    return CVector3<float>(m_Light.Direction.x, m_Light.Direction.y, m_Light.Direction.z);
}

void CLight::UpdateMatrices(CCamera const*, CVector3<float> const& Centre, float fFactor)
{
    // The direction is used as stored and is not made unit length.
    D3DVECTOR const& D = m_Light.Direction;
    float const fA = FirstOfNormalised(D.x, D.y);
    float const fB = FirstOfNormalised(D.z, D.y);
    // With factor 0 the box is 42·cos(fB) by 50·cos(fA) with depth 10 to 80; with factor 1 it is
    // 200·cos(fB) by 250·cos(fA) with depth 50 to 200. For a direction of (0, -1, 0), both cosines
    // are 1.
    D3DXMatrixOrthoLH(&m_Projection, (158.0f * fFactor + 42.0f) * std::cos(fB), (200.0f * fFactor + 50.0f) * std::cos(fA),
                      40.0f * fFactor + 10.0f, 120.0f * fFactor + 80.0f);
    // The eye sits 60 lengths of the direction back from the centre; for a unit direction the
    // centre is 60 away, inside the factor-0 depth range of 10 to 80.
    D3DXVECTOR3 const Eye(Centre.x - 60.0f * D.x, Centre.y - 60.0f * D.y, Centre.z - 60.0f * D.z);
    // A target one direction ahead of the eye makes the view look along the light.
    D3DXVECTOR3 const Target(Eye.x + D.x, Eye.y + D.y, Eye.z + D.z);
    D3DXVECTOR3 const Up(1.0f, 0.0f, 0.0f);
    D3DXMatrixLookAtLH(&m_View, &Eye, &Target, &Up);
}

void CLightType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_DIFFUSE:
        Reader.Read(m_Diffuse);
        break;
    case KEYWORD_SPECULAR:
        Reader.Read(m_Specular);
        break;
    case KEYWORD_AMBIENT:
        Reader.Read(m_Ambient);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_DIRECTION:
        Reader.Read(m_Direction);
        break;
    case KEYWORD_RANGE:
        Reader.Read(m_fRange);
        break;
    case KEYWORD_FALLOFF:
        Reader.Read(m_fFalloff);
        break;
    case KEYWORD_ATTENUATION:
        Reader.Read(m_Attenuation);
        break;
    case KEYWORD_THETA:
        Reader.Read(m_fTheta);
        break;
    case KEYWORD_PHI:
        Reader.Read(m_fPhi);
        break;
    case KEYWORD_LIGHT:
        Reader.Read(m_Kind);
        break;
    default:
        // Keys not listed here are handled by the base type.
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

// A light type draws nothing.
void CLightType::Render(IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short, IDirect3DTexture9*) {}

CLight* CLightType::Instantiate() const
{
    auto* const pLight = new CLight();
    // Any other kind, the empty string included, keeps the spot type set by CLight's constructor.
    if (m_Kind == CString("DirectionalLight"))
    {
        pLight->SetType(D3DLIGHT_DIRECTIONAL);
    }
    else if (m_Kind == CString("PointLight"))
    {
        pLight->SetType(D3DLIGHT_POINT);
    }
    pLight->SetDiffuse(m_Diffuse);
    pLight->SetSpecular(m_Specular);
    pLight->SetAmbient(m_Ambient);
    pLight->SetPosition(m_Position);
    pLight->SetDirection(m_Direction);
    // Attenuation x, y and z become the constant, linear and quadratic terms.
    pLight->SetAttenuation(m_Attenuation.x, m_Attenuation.y, m_Attenuation.z);
    pLight->SetTheta(m_fTheta);
    pLight->SetPhi(m_fPhi);
    pLight->SetRange(m_fRange);
    pLight->SetFalloff(m_fFalloff);
    return pLight;
}
