// Projected map markers: their timing, their reading, the texture cast onto the terrain; and the terrain-following arrow.
#include "views/map/projection.h"

#include <algorithm>
#include <cmath>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/system.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/texturehandler.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/graphicalmap.h"
#include "views/map/provincecollision.h"

namespace projection
{
// The look is built in three steps: size, pulse level, then alpha. While the marker grows, its
// size rises in a straight line from 0.1 to fSize over fExpanding seconds. For example, with fSize
// 5, fExpanding 2 and e = 1, the size is 0.1 + 0.5 * 4.9 = 2.55. A zero fExpanding skips the
// growth, so the size starts at fSize.
SProjectionLook Evaluate(SProjectionTiming const& Timing, double fNow, double fStart, double& fPulseStart)
{
    SProjectionLook Look;
    float const e = static_cast<float>(fNow - fStart);
    Look.fSize = Timing.fSize;
    if (Timing.fExpanding > 0.0f && fNow < fStart + static_cast<double>(Timing.fExpanding))
    {
        Look.fSize = 0.1f + (e / Timing.fExpanding) * (Timing.fSize - 0.1f);
        fPulseStart = fNow;
    }
    // The pulse clock counts from the end of the growth, because fPulseStart was held at fNow
    // until then.
    float const fPulse = static_cast<float>(fNow - fPulseStart);
    // L swings between fPulseLowest and 1. The sine is mapped into 0..1 and then scaled into the
    // remaining band. With the defaults (lowest 0.4, speed 3), one full swing takes about 2 / 3 of
    // a second.
    float const L = (std::sin(fPulse * 3.14f * Timing.fPulseSpeed) + 1.0f) * 0.5f * (1.0f - Timing.fPulseLowest) +
                    Timing.fPulseLowest;
    float a = 255.0f;
    // A zero fDuration never expires, so only a positive duration can fade or finish the marker.
    if (Timing.fDuration > 0.0f && e > Timing.fDuration)
    {
        if (Timing.fFadeout > 0.0f && e < Timing.fDuration + Timing.fFadeout)
        {
            // The pulse goes on while fading, whatever "pulsating" says.
            a = ((e - Timing.fDuration) / Timing.fFadeout * (0.0f - L) + L) * 255.0f;
        }
        else
        {
            // Past duration plus fadeout, or past the duration when there is no fadeout, the
            // marker is finished. Alpha is 0 and the size stays as computed.
            Look.bFinished = true;
            Look.nAlpha = 0;
            return Look;
        }
    }
    else if (Look.fSize >= Timing.fSize && Timing.bPulsating)
    {
        a = L * 255.0f;
    }
    // A pulse of an absurd speed can reach no number at all: it reads as dark.
    Look.nAlpha = a > 0.0f ? static_cast<int32_t>(std::min(a, 255.0f)) : 0;
    return Look;
}
} // namespace projection

CProjectionType::~CProjectionType()
{
    // The destructor gives the texture slot back to the graphics object's texture handler.
    ReleaseTexture();
}

void CProjectionType::ReadMember(CReader& Reader, int nKey)
{
    // Each keyword is read into its own member. Any other key goes to the base type, so shared
    // object keywords still load.
    switch (nKey)
    {
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureFile);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Timing.fSize);
        break;
    case KEYWORD_DURATION:
        Reader.Read(m_Timing.fDuration);
        break;
    case KEYWORD_PULSATING:
        Reader.Read(m_Timing.bPulsating);
        break;
    case KEYWORD_ADDITATIVE:
        Reader.Read(m_bAdditative);
        break;
    case KEYWORD_EXPANDING:
        Reader.Read(m_Timing.fExpanding);
        break;
    case KEYWORD_PULSE_LOWEST:
        Reader.Read(m_Timing.fPulseLowest);
        break;
    case KEYWORD_PULSE_SPEED:
        Reader.Read(m_Timing.fPulseSpeed);
        break;
    case KEYWORD_SPIN:
        Reader.Read(m_fSpin);
        break;
    case KEYWORD_FADEOUT:
        Reader.Read(m_Timing.fFadeout);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

void CProjectionType::InitForDevice(CGraphicsObject& Graphics)
{
    // Any earlier slot is released first, so a second device init does not leave the old texture
    // registered.
    m_pGraphics = &Graphics;
    ReleaseTexture();
    m_nTextureSlot = Graphics.GetTextureHandler().AddTexture(m_TextureFile, true);
}

void CProjectionType::DeInitForDevice(CGraphicsObject&)
{
    ReleaseTexture();
}

void CProjectionType::ReleaseTexture()
{
    if (m_nTextureSlot >= 0 && m_pGraphics != nullptr)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_nTextureSlot);
    }
    // -1 marks "no texture", so a later release or destruction does not remove the same slot
    // twice.
    m_nTextureSlot = -1;
}

projection::SProjectionLook CProjectionType::Render(CProvinceCollisionObject* pSurface,
                                                    CMatrix4<float> const& CameraView, CVector3<float> Offset,
                                                    double fNow, double fStart, double& fPulseStart, bool bFinished)
{
    // A finished caller gets the finished look at once, without evaluating, so fPulseStart is left
    // untouched.
    if (bFinished)
    {
        projection::SProjectionLook Done;
        Done.bFinished = true;
        Done.nAlpha = 0;
        return Done;
    }
    projection::SProjectionLook const Look = projection::Evaluate(m_Timing, fNow, fStart, fPulseStart);
    // The elapsed time since the start drives the spin angle in Draw.
    if (!Look.bFinished && pSurface != nullptr)
    {
        Draw(pSurface, CameraView, Offset, Look.fSize, Look.nAlpha, static_cast<float>(fNow - fStart));
    }
    return Look;
}

void CProjectionType::Draw(CProvinceCollisionObject* pSurface, CMatrix4<float> const& CameraView,
                           CVector3<float> Offset, float fSize, int32_t nAlpha, float fElapsed)
{
    IDirect3DDevice9* const pDevice = m_pGraphics != nullptr ? m_pGraphics->GetDevice() : nullptr;
    // Without graphics or a device, nothing is drawn, but Render still returns the evaluated look.
    if (pDevice == nullptr)
    {
        return;
    }
    uint32_t const nByte = static_cast<uint32_t>(nAlpha);
    // The alpha byte is copied into all four channels, e.g. 127 becomes 0x7F7F7F7F. Colour and
    // alpha are then both scaled by the same grey level.
    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, nByte * 0x01010101u);
    pDevice->SetTexture(0, m_nTextureSlot >= 0 ? m_pGraphics->GetTextureHandler().GetTexture(m_nTextureSlot) : nullptr);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);

    // The texture is cast straight down from 50 units above the surface's centre.
    CMatrix4<float> const& Surface = pSurface->GetWorld();
    D3DXVECTOR3 const Centre(Surface(3, 0) + Offset.x, Surface(3, 1) + Offset.y, Surface(3, 2) + Offset.z);
    // The spin angle in radians is elapsed * 3.14 * spin. A spin of 1 gives about half a turn a
    // second.
    float const fTheta = fElapsed * 3.14f * m_fSpin;
    D3DXVECTOR3 const Eye(Centre.x, Centre.y + 50.0f, Centre.z);
    D3DXVECTOR3 const At(Centre.x, Centre.y + 49.0f, Centre.z);
    // Turning the up vector in the x-z plane turns the projected square about the vertical axis.
    D3DXVECTOR3 const Up(std::sin(fTheta), 0.0f, std::cos(fTheta));
    D3DXMATRIX View;
    D3DXMatrixLookAtLH(&View, &Eye, &At, &Up);
    D3DXMATRIX Ortho;
    // The square is fSize wide and deep. Depths from 1 to 70 below the eye cover heights from 49
    // below the centre to 20 above it.
    D3DXMatrixOrthoLH(&Ortho, fSize, fSize, 1.0f, 70.0f);
    D3DXMATRIX CameraRotation(CameraView.GetElements());
    // The translation is cleared, so the inverse undoes only the camera's rotation of the
    // camera-space positions.
    CameraRotation._41 = 0.0f;
    CameraRotation._42 = 0.0f;
    CameraRotation._43 = 0.0f;
    D3DXMATRIX Inverse;
    D3DXMatrixInverse(&Inverse, nullptr, &CameraRotation);
    // The 0.5 and -0.5 entries map the orthographic range -1..1 onto texture coordinates 0..1,
    // with v flipped.
    float const Bias[16] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 16777216.0f, 0.0f,
                            0.500244140625f, 0.500244140625f, -400000.0f, 1.0f};
    D3DXMATRIX const BiasMatrix(Bias);
    D3DXMATRIX Transform;
    // Row vectors apply left to right: undo the camera rotation, then the downward view, then the
    // orthographic square, then the bias.
    D3DXMatrixMultiply(&Transform, &Inverse, &View);
    D3DXMatrixMultiply(&Transform, &Transform, &Ortho);
    D3DXMatrixMultiply(&Transform, &Transform, &BiasMatrix);
    pDevice->SetTransform(D3DTS_TEXTURE0, &Transform);
    // Texture coordinates are taken from each vertex's camera-space position and divided by the
    // fourth component.
    pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    pDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);

    // The texture is multiplied by the factor grey, for both colour and alpha.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Additive blending only adds light. Otherwise the blend is ordinary source-alpha over the
    // frame.
    pDevice->SetRenderState(D3DRS_SRCBLEND, m_bAdditative ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, m_bAdditative ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    // Clamping keeps the texture from repeating outside the projected square.
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // The depth test is off, so the redrawn terrain shows over the copy that was already drawn at
    // the same depth.
    pDevice->SetRenderState(D3DRS_ZENABLE, 0);

    CRZ5GraphicalMap* const pMap = CRZ5GraphicalMap::_pRZ5GraphicalMap;
    if (pSurface->IsLand() && pMap != nullptr)
    {
        // The province's terrain once more, with its neighbours: the square may reach into them.
        pMap->RenderOneProvince(pSurface->GetProvinceID());
    }
    else
    {
        pSurface->RenderPlain();
    }

    // The following steps put back wrap addressing, the identity texture transform, depth testing
    // and writing, plain blending and a white factor. Later draws depend on these states.
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    D3DXMATRIX Identity;
    D3DXMatrixIdentity(&Identity);
    pDevice->SetTransform(D3DTS_TEXTURE0, &Identity);
    pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    pDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pDevice->SetTexture(0, nullptr);
    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
}

CProjectionObject::CProjectionObject(CProjectionType* pType, CProvinceCollisionObject* pSurface, ClockFn Clock)
    : C3dVisibleObject(pType), m_pProjectionType(pType), m_pSurface(pSurface), m_Clock(std::move(Clock))
{
    // The start and the pulse start come from one clock reading, so the first pulse begins at the
    // marker's creation.
    m_fStart = Now();
    m_fPulseStart = m_fStart;
}

double CProjectionObject::Now() const
{
    // An injected clock wins over the system time, so tests can drive the timing.
    return m_Clock ? m_Clock() : CSystem::AccessInstance()->GetTime();
}

projection::SProjectionLook CProjectionObject::Step()
{
    // A finished marker returns its cached look without reading the clock. The flag ensures
    // Deactivate runs only once.
    if (m_bFinished)
    {
        return m_LastLook;
    }
    m_LastLook = projection::Evaluate(m_pProjectionType->GetTiming(), Now(), m_fStart, m_fPulseStart);
    if (m_LastLook.bFinished)
    {
        m_bFinished = true;
        Deactivate();
    }
    return m_LastLook;
}

// The passed device and world are unused. The device comes from the type's graphics object, and
// the placement comes from this object's own world matrix.
void CProjectionObject::Render(CGraphicsObject* pGraphics, IDirect3DDevice9*, CMatrix4<float> const&, float,
                               unsigned short, IDirect3DTexture9*)
{
    if (m_bFinished || m_pProjectionType == nullptr)
    {
        return;
    }
    CMatrix4<float> CameraView;
    // Without a main display window the camera view stays default-constructed.
    if (pGraphics != nullptr && pGraphics->GetMainDisplayWindow() != nullptr)
    {
        CameraView = pGraphics->GetMainDisplayWindow()->GetCamera().GetViewMatrix();
    }
    CMatrix4<float> const& Own = GetWorld();
    CVector3<float> const Offset(Own(3, 0), Own(3, 1), Own(3, 2));
    // false is passed because finished markers already returned above.
    m_LastLook = m_pProjectionType->Render(m_pSurface, CameraView, Offset, Now(), m_fStart, m_fPulseStart, false);
    if (m_LastLook.bFinished)
    {
        m_bFinished = true;
        Deactivate();
    }
}

void CProjectionObject::RenderShadowPass(CGraphicsObject* pGraphics, bool)
{
    // The shadow pass draws and evaluates the marker just as the main pass does.
    Render(pGraphics, nullptr, GetWorld(), 0.0f, 0, nullptr);
}

CRZ5MultipartArrow::CRZ5MultipartArrow(CArrowType* pType, CGraphicsObject* pGraphics, CGraphicsSet* pSet,
                                       CList<CList<CVector3<float>>> const& Points, int32_t nLookBack,
                                       CRZ5GraphicalMap const& Map, CList<CVector3<float>> const& Origins,
                                       bool bNoLastPart)
    : CMultipartArrow(pType, pGraphics, pSet, Points, Origins, nLookBack, bNoLastPart), m_Map(Map)
{
    // Built here, not in the base: only now do the parts' splines reach the map's heights.
    Initialise();
}

float CRZ5MultipartArrow::GetHeight(float x, float z)
{
    // Heights come from the map's terrain at world x and z.
    return m_Map.GetTopology(x, z);
}
