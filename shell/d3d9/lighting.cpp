// Direct3D lights, material and colour-material sources turned into OpenGL lighting calls.
#include "shell/d3d9/lighting.h"

#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/transforms.h"
#include "shell/desktop/kitlog.h"

#include <cmath>
#include <cstring>

namespace Mvask
{
namespace
{
// Only the material-source messages in UpdateMaterialSource write to this log, all at debug level.
Logging lightingLog("code", "lighting.cpp", 4);

constexpr uint32_t kSpecularEnable = 29;
constexpr uint32_t kLighting = 137;
constexpr uint32_t kAmbient = 139;
constexpr uint32_t kColorVertex = 141;
constexpr uint32_t kDiffuseSource = 145;
constexpr uint32_t kSpecularSource = 146;
constexpr uint32_t kAmbientSource = 147;
constexpr uint32_t kEmissiveSource = 148;

constexpr uint32_t kSourceColor1 = 1;
constexpr uint32_t kSourceColor2 = 2;

constexpr uint32_t kLightPoint = 1;
constexpr uint32_t kLightSpot = 2;
constexpr uint32_t kLightDirectional = 3;

// A D3DCOLOR as red, green, blue, alpha floats.
void ColourToFloats(uint32_t nColour, float (&Out)[4])
{
    Out[0] = ((nColour >> 16) & 0xFF) / 255.0f;
    Out[1] = ((nColour >> 8) & 0xFF) / 255.0f;
    Out[2] = (nColour & 0xFF) / 255.0f;
    Out[3] = ((nColour >> 24) & 0xFF) / 255.0f;
}

float NoNaN(float fValue)
{
    return std::isnan(fValue) ? 0.0f : fValue;
}
} // namespace

// The light array and every state start at zero. The colour-material states then take their
// defaults: diffuse from COLOR1, specular and ambient from COLOR2, emissive from none, with vertex
// colour on.
dxLighting::dxLighting()
{
    std::memset(m_Lights, 0, sizeof(m_Lights));
    std::memset(m_States, 0, sizeof(m_States));
    m_States[kColorVertex] = 1;
    m_States[kDiffuseSource] = kSourceColor1;
    m_States[kSpecularSource] = kSourceColor2;
    m_States[kAmbientSource] = kSourceColor2;
    m_States[kEmissiveSource] = 0;
}

// Any index below kStateCount is stored before the switch, so a state outside the list is still
// kept but answered 1. Index 149 and above is rejected with nothing stored.
int32_t dxLighting::SetState(uint32_t nState, uint32_t nValue)
{
    if (nState >= kStateCount)
    {
        return 1;
    }
    m_States[nState] = nValue;
    switch (nState)
    {
    // Only stored here; no OpenGL call depends on it.
    case kSpecularEnable:
        return 0;
    case kLighting:
        if (nValue != 0)
        {
            gGL.Enable(GL_LIGHTING);
        }
        else
        {
            gGL.Disable(GL_LIGHTING);
        }
        return 0;
    // The D3DCOLOR is split into floats, so 0xFF404040 gives about 0.251 for each of red, green
    // and blue, and 1 for alpha.
    case kAmbient:
    {
        float colour[4];
        ColourToFloats(nValue, colour);
        gGL.LightModelfv(GL_LIGHT_MODEL_AMBIENT, colour);
        return 0;
    }
    // These states make no OpenGL call at once. The flag defers the single UpdateMaterialSource
    // pass to the next Update, so several changes cost one pass.
    case kColorVertex:
    case kDiffuseSource:
    case kSpecularSource:
    case kAmbientSource:
    case kEmissiveSource:
        m_bMaterialSourcesChanged = true;
        return 0;
    default:
        return 1;
    }
}

// Only the eight lighting states are readable. Any other index answers 1 even if SetState stored
// it. A null pValue still answers 0.
int32_t dxLighting::GetState(uint32_t nState, uint32_t* pValue) const
{
    switch (nState)
    {
    case kSpecularEnable:
    case kLighting:
    case kAmbient:
    case kColorVertex:
    case kDiffuseSource:
    case kSpecularSource:
    case kAmbientSource:
    case kEmissiveSource:
        if (pValue != nullptr)
        {
            *pValue = m_States[nState];
        }
        return 0;
    default:
        return 1;
    }
}

// Enables or disables the OpenGL light directly. Nothing is kept here, so a reset does not restore
// which lights are on.
int32_t dxLighting::LightEnable(uint32_t nIndex, bool bEnable)
{
    if (nIndex >= kLightCount)
    {
        return kKitFailure;
    }
    if (bEnable)
    {
        gGL.Enable(GL_LIGHT0 + nIndex);
    }
    else
    {
        gGL.Disable(GL_LIGHT0 + nIndex);
    }
    return 0;
}

// A copy is kept in m_Lights and pushed to OpenGL at once. Indices of 8 or more, or a null light,
// fail with nothing stored.
int32_t dxLighting::SetLight(uint32_t nIndex, D3DLIGHT9 const* pLight)
{
    if (nIndex >= kLightCount || pLight == nullptr)
    {
        return kKitFailure;
    }
    m_Lights[nIndex] = *pLight;
    UpdateLight(nIndex);
    return 0;
}

void dxLighting::UpdateLight(uint32_t nIndex)
{
    D3DLIGHT9 const& light = m_Lights[nIndex];
    GLenum const glLight = GL_LIGHT0 + nIndex;
    // A NaN attenuation is sent as 0 rather than passed to OpenGL.
    float const attenuation0 = NoNaN(light.Attenuation0);
    float const attenuation1 = NoNaN(light.Attenuation1);
    float const attenuation2 = NoNaN(light.Attenuation2);

    // The r member is passed as the start of four consecutive floats r, g, b and a.
    gGL.Lightfv(glLight, GL_AMBIENT, &light.Ambient.r);
    gGL.Lightfv(glLight, GL_DIFFUSE, &light.Diffuse.r);
    gGL.Lightfv(glLight, GL_SPECULAR, &light.Specular.r);

    // A w of 1 makes the position a point that translation moves. A w of 0 makes the direction a
    // vector that only rotation and scale affect.
    D3DXVECTOR4 position(light.Position.x, light.Position.y, light.Position.z, 1.0f);
    D3DXVECTOR4 direction(light.Direction.x, light.Direction.y, light.Direction.z, 0.0f);
    dxTransforms* const pTransforms = m_pDevice != nullptr ? &m_pDevice->GetTransforms() : nullptr;
    if (pTransforms != nullptr)
    {
        pTransforms->TransformPoint_EffectivelyViewOnly(direction);
        // OpenGL transforms the light by model-view (world x view); with the
        // inverse world applied first only the view remains, as Direct3D's
        // world-space lights need.
        pTransforms->PrepareRenderMatrix(false);
    }

    switch (light.Type)
    {
    case kLightSpot:
    {
        // The cone is placed three quarters of the way from the inner angle Theta to the outer
        // angle Phi, then converted from radians to degrees. Theta 0.5 and Phi 1.0 give 0.875 rad,
        // about 50.1°.
        float const cutoff = (light.Theta + (light.Phi - light.Theta) * 3.0f * 0.25f) * 180.0f / 3.14159f;
        gGL.Lightf(glLight, GL_SPOT_CUTOFF, cutoff);
        gGL.Lightfv(glLight, GL_SPOT_DIRECTION, &direction.x);
        break;
    }
    case kLightPoint:
        // In OpenGL a cutoff of 180 means no cone, so the light shines in every direction.
        gGL.Lightf(glLight, GL_SPOT_CUTOFF, 180.0f);
        gGL.Lightfv(glLight, GL_SPOT_DIRECTION, &direction.x);
        break;
    case kLightDirectional:
        // OpenGL reads a position with w 0 as the direction toward the light. That direction is
        // the negation of Direct3D's direction of travel.
        position = D3DXVECTOR4(-light.Direction.x, -light.Direction.y, -light.Direction.z, 0.0f);
        break;
    default:
        break;
    }
    if (pTransforms != nullptr)
    {
        pTransforms->TransformPoint_EffectivelyViewOnly(position);
    }
    gGL.Lightfv(glLight, GL_POSITION, &position.x);
    gGL.Lightf(glLight, GL_CONSTANT_ATTENUATION, attenuation0);
    gGL.Lightf(glLight, GL_LINEAR_ATTENUATION, attenuation1);
    gGL.Lightf(glLight, GL_QUADRATIC_ATTENUATION, attenuation2);
    // Updates the GL call counter under the tag "SetLight".
    CountGLCall("SetLight");
}

int32_t dxLighting::SetMaterial(D3DMATERIAL9 const* pMaterial)
{
    if (pMaterial == nullptr)
    {
        return kKitFailure;
    }
    gGL.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &pMaterial->Diffuse.r);
    gGL.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &pMaterial->Ambient.r);
    gGL.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &pMaterial->Specular.r);
    gGL.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, &pMaterial->Emissive.r);
    // An exponent of 200 is sent as 128.
    float power = pMaterial->Power;
    // OpenGL accepts no specular exponent above 128.
    if (power > 128.0f)
    {
        power = 128.0f;
    }
    // The exponent is only resent when it differs from the last one sent. With m_fShininess
    // starting at 0, a first material of power 0 makes no shininess call.
    if (power != m_fShininess || std::isnan(power) || std::isnan(m_fShininess))
    {
        gGL.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, power);
        m_fShininess = power;
    }
    CountGLCall("SetMaterial");
    return 0;
}

// The flag is cleared whether or not a pass ran.
void dxLighting::Update(bool bForce)
{
    if (m_bMaterialSourcesChanged || bForce)
    {
        UpdateMaterialSource();
    }
    m_bMaterialSourcesChanged = false;
}

void dxLighting::StartTemporaryNoLighting()
{
    gGL.Disable(GL_LIGHTING);
}

void dxLighting::CleanTemporaryNoLighting()
{
    // Reapplies the stored lighting switch through SetState. Lighting comes back only if it was
    // on.
    SetState(kLighting, m_States[kLighting]);
}

// Binds the device that UpdateLight uses for transforms and sets the fixed OpenGL state. Every
// light's spot exponent is set to 0, so intensity is even across a spot cone. The material source
// is then applied directly, and the pending flag is cleared.
void dxLighting::ResetDevice(dxDeviceLink* pDevice)
{
    m_pDevice = pDevice;
    // Direct3D's front faces are clockwise.
    gGL.FrontFace(GL_CW);
    for (uint32_t index = 0; index < kLightCount; ++index)
    {
        gGL.Lightf(GL_LIGHT0 + index, GL_SPOT_EXPONENT, 0.0f);
    }
    UpdateMaterialSource();
    m_bMaterialSourcesChanged = false;
}

void dxLighting::UpdateMaterialSource()
{
    // OpenGL's colour material follows the primary vertex colour only, so a
    // COLOR2 (specular colour) source cannot be honoured.
    GLenum mode = 0;
    // A later source replaces an earlier one, with a debug line naming the mode it replaced. The
    // sources are checked in the order emissive, specular, ambient, diffuse.
    auto const choose = [&](GLenum eNew, char const* pOverrideFormat) {
        if (mode != 0)
        {
            lightingLog.debug(pOverrideFormat, static_cast<int>(mode));
        }
        mode = eNew;
    };

    uint32_t const emissive = m_States[kEmissiveSource];
    if (emissive == kSourceColor1)
    {
        mode = GL_EMISSION;
    }
    else if (emissive == kSourceColor2)
    {
        lightingLog.debug("Emissive source of Color2 unsupported");
    }

    uint32_t const specular = m_States[kSpecularSource];
    if (specular == kSourceColor1)
    {
        choose(GL_SPECULAR, "Specular overrides previous source of %d");
    }
    else if (specular == kSourceColor2)
    {
        lightingLog.debug("Specular source of Color2 unsupported");
    }

    uint32_t const ambient = m_States[kAmbientSource];
    if (ambient == kSourceColor1)
    {
        choose(GL_AMBIENT, "Ambient overrides previous source of %d");
    }
    else if (ambient == kSourceColor2)
    {
        lightingLog.debug("Ambient source of Color2 unsupported");
    }

    uint32_t const diffuse = m_States[kDiffuseSource];
    if (diffuse == kSourceColor1)
    {
        // An ambient and diffuse source both set to COLOR1 combine into one mode. If emissive and
        // diffuse are both COLOR1, diffuse wins and the replacement is logged.
        if (mode == GL_AMBIENT)
        {
            mode = GL_AMBIENT_AND_DIFFUSE;
        }
        else
        {
            choose(GL_DIFFUSE, "Diffuse overrides previous source of %d");
        }
    }
    else if (diffuse == kSourceColor2)
    {
        lightingLog.debug("Diffuse source of Color2 unsupported");
    }

    // With the constructor's defaults the mode is GL_DIFFUSE. The specular and ambient COLOR2
    // sources are each logged as unsupported.
    if (mode == 0)
    {
        gGL.Disable(GL_COLOR_MATERIAL);
    }
    else
    {
        gGL.ColorMaterial(GL_FRONT_AND_BACK, mode);
        // When vertex colour is off, the mode is still set but colour material stays disabled.
        if (m_States[kColorVertex] != 0)
        {
            gGL.Enable(GL_COLOR_MATERIAL);
        }
        else
        {
            gGL.Disable(GL_COLOR_MATERIAL);
        }
    }
    CountGLCall("UpdateMaterialSource");
}
} // namespace Mvask
