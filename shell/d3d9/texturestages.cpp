// Texture stages, samplers and raster render states: combiners, enables and blending in OpenGL.
#include "shell/d3d9/texturestages.h"

#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/kitlog.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstring>

namespace Mvask
{
namespace
{
Logging textureStagesLog("code", "texturestages.cpp", Logging::LEVEL_ERROR);

// Zero-terminated so that loops can walk it without a count; a forced update disables each of
// these targets on every unit.
GLenum const gAllTexTypes[] = {GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, 0};
// The enabled target of a unit whose state is not known.
constexpr GLenum kUnknownTarget = 0xFFFFFFFFu;

// Render states.
constexpr uint32_t kTextureStagesZEnable = 7;
constexpr uint32_t kFillMode = 8;
constexpr uint32_t kShadeMode = 9;
constexpr uint32_t kTextureStagesZWriteEnable = 14;
constexpr uint32_t kAlphaTestEnable = 15;
constexpr uint32_t kSrcBlend = 19;
constexpr uint32_t kDestBlend = 20;
constexpr uint32_t kCullMode = 22;
constexpr uint32_t kZFunc = 23;
constexpr uint32_t kAlphaRef = 24;
constexpr uint32_t kAlphaFunc = 25;
constexpr uint32_t kAlphaBlendEnable = 27;
constexpr uint32_t kFogEnable = 28;
constexpr uint32_t kFogColor = 34;
constexpr uint32_t kFogStart = 36;
constexpr uint32_t kFogEnd = 37;
constexpr uint32_t kStencilEnable = 52;
constexpr uint32_t kStencilFail = 53;
constexpr uint32_t kStencilZFail = 54;
constexpr uint32_t kStencilPass = 55;
constexpr uint32_t kStencilFunc = 56;
constexpr uint32_t kStencilRef = 57;
constexpr uint32_t kStencilMask = 58;
constexpr uint32_t kStencilWriteMask = 59;
constexpr uint32_t kTextureFactor = 60;
constexpr uint32_t kFogVertexMode = 140;
constexpr uint32_t kNormalizeNormals = 143;
constexpr uint32_t kPointSize = 154;
constexpr uint32_t kTextureStagesColorWriteEnable = 168;
constexpr uint32_t kScissorTestEnable = 174;

// Texture-stage states and values.
constexpr uint32_t kColorOp = 1;
constexpr uint32_t kColorArg1 = 2;
constexpr uint32_t kColorArg2 = 3;
constexpr uint32_t kAlphaOp = 4;
constexpr uint32_t kAlphaArg1 = 5;
constexpr uint32_t kAlphaArg2 = 6;
constexpr uint32_t kTexCoordIndex = 11;
constexpr uint32_t kTextureTransformFlags = 24;

constexpr uint32_t kOpDisable = 1;
constexpr uint32_t kOpSelectArg1 = 2;
constexpr uint32_t kOpSelectArg2 = 3;
constexpr uint32_t kOpModulate = 4;
constexpr uint32_t kOpModulate2X = 5;
constexpr uint32_t kOpAdd = 7;
constexpr uint32_t kOpAddSigned = 8;
constexpr uint32_t kOpBlendTextureAlpha = 13;
constexpr uint32_t kOpDotProduct3 = 24;

constexpr uint32_t kArgDiffuse = 0;
constexpr uint32_t kArgTexture = 2;
constexpr uint32_t kArgTFactor = 3;
// All bits set matches none of the cases in SourceOf, so the argument reads the previous stage's
// result, or the primary colour on stage 0.
constexpr uint32_t kArgCurrentOnly = 0xFFFFFFFFu;

// A texture-coordinate index equal to this makes UpdateStage generate coordinates from
// camera-space positions.
constexpr uint32_t kCameraSpacePosition = 0x20000;

// Float render states are kept as their bit patterns in the uint32_t table; this function and
// BitsAsFloat convert between the two forms through memcpy.
uint32_t FloatBits(float fValue)
{
    uint32_t bits;
    std::memcpy(&bits, &fValue, sizeof(bits));
    return bits;
}

float BitsAsFloat(uint32_t nBits)
{
    float value;
    std::memcpy(&value, &nBits, sizeof(value));
    return value;
}

// D3DCOLOR holds ARGB in one word; the floats come out in OpenGL's RGBA order, so 0x80FF0000 gives
// 1, 0, 0 and about 0.502.
void TextureStagesColourToFloats(uint32_t nColour, float* pOut)
{
    pOut[0] = ((nColour >> 16) & 0xFF) / 255.0f;
    pOut[1] = ((nColour >> 8) & 0xFF) / 255.0f;
    pOut[2] = (nColour & 0xFF) / 255.0f;
    pOut[3] = ((nColour >> 24) & 0xFF) / 255.0f;
}

void Switch(GLenum eCap, bool bOn)
{
    if (bOn)
    {
        gGL.Enable(eCap);
    }
    else
    {
        gGL.Disable(eCap);
    }
}

// D3DCMPFUNC 1 to 8; 0 for other values.
GLenum ComparisonOf(uint32_t nValue)
{
    static GLenum const table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // D3DCMP values start at 1, so 4 picks table[3], GL_LEQUAL.
    return (nValue >= 1 && nValue <= 8) ? table[nValue - 1] : 0;
}

// Marks a D3DBLEND value OpenGL is not given (GL_ZERO is itself 0).
constexpr GLenum kNoBlendFactor = 0xFFFFFFFFu;

// D3DBLEND; kNoBlendFactor for the factors OpenGL is not given.
GLenum BlendFactorOf(uint32_t nValue)
{
    switch (nValue)
    {
    case 1:
        return GL_ZERO;
    case 2:
        return GL_ONE;
    case 3:
        return GL_SRC_COLOR;
    case 4:
        return GL_ONE_MINUS_SRC_COLOR;
    case 5:
        return GL_SRC_ALPHA;
    case 6:
        return GL_ONE_MINUS_SRC_ALPHA;
    case 9:
        return GL_DST_COLOR;
    default:
        return kNoBlendFactor;
    }
}

// D3DSTENCILOP; 0 for unknown values.
GLenum StencilOperationOf(uint32_t nValue)
{
    // Both increment values, 4 and 7, map to GL_INCR, and both decrement values, 5 and 8, map to
    // GL_DECR.
    switch (nValue)
    {
    case 1:
        return GL_KEEP;
    case 2:
        return GL_ZERO;
    case 3:
        return GL_REPLACE;
    case 4:
    case 7:
        return GL_INCR;
    case 5:
    case 8:
        return GL_DECR;
    case 6:
        return GL_INVERT;
    default:
        return 0;
    }
}

// The fill-in texture: one opaque white texel, made on first use.
class CFillInTexture final : public dxStageTexture
{
public:
    GLenum GetGLTarget() const override { return GL_TEXTURE_2D; }
    GLuint GetGLName() const override { return m_nName; }
    // Creates the texture only while no name is held; it is left bound to GL_TEXTURE_2D on the
    // active unit.
    void CheckContext() override
    {
        if (m_nName != 0)
        {
            return;
        }
        static uint8_t const white[4] = {255, 255, 255, 255};
        gGL.GenTextures(1, &m_nName);
        gGL.BindTexture(GL_TEXTURE_2D, m_nName);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    // Sampler and matrix updates are ignored: the single texel reads the same whatever the filter,
    // wrap mode or transform.
    void Update(DXGLTextureState const&, uint32_t, bool) override {}
    void UpdateGLTextureMatrix(float const*) override {}
    // Drops the name without deleting it, so the next CheckContext generates a new one.
    void Forget() { m_nName = 0; }
    // Never released: it lives as long as the process.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

private:
    GLuint m_nName = 0;
};

// One instance shared by every dxTextureStages in the process.
CFillInTexture gFillInTex;
} // namespace

dxStageTexture* GetFillInTexture()
{
    return &gFillInTex;
}

void ForgetFillInTexture()
{
    gFillInTex.Forget();
}

// Zeroes the whole state, then gives stage 0 a texture-select colour op and disables the colour op
// of every other stage; each stage starts marked changed so that the first Update programs it.
dxTextureStages::dxTextureStages()
{
    std::memset(&m_State, 0, sizeof(m_State));
    for (uint32_t stage = 0; stage < kStageCount; ++stage)
    {
        SStage& s = m_State.stages[stage];
        s.target = GL_TEXTURE_2D;
        s.texture = nullptr;
        s.changed = true;
        s.colorOp = stage == 0 ? kOpSelectArg1 : kOpDisable;
        s.colorArg1 = stage == 0 ? kArgTexture : kArgCurrentOnly;
        s.colorArg2 = 0;
        s.alphaOp = kOpSelectArg1;
        s.alphaArg1 = kArgCurrentOnly;
        s.alphaArg2 = 0;
        s.enabledTarget = 0;
        // POINT, POINT, NONE, no bias, WRAP, WRAP.
        s.sampler = DXGLTextureState{1, 1, 0, 0.0f, 1, 1};
    }
    uint32_t* const states = m_State.renderStates;
    // Only the table is filled here; no GL call is made until SetContext or a forced Update
    // replays it through SetState.
    states[kTextureStagesZEnable] = 1;
    states[kFillMode] = 3;
    states[kShadeMode] = 2;
    states[kTextureStagesZWriteEnable] = 1;
    states[kSrcBlend] = 2;
    states[kDestBlend] = 1;
    states[kCullMode] = 3;
    states[kZFunc] = 4;
    states[kAlphaFunc] = 8;
    states[kFogStart] = FloatBits(0.0f);
    states[kFogEnd] = FloatBits(1.0f);
    states[kStencilFail] = 1;
    states[kStencilZFail] = 1;
    states[kStencilPass] = 1;
    states[kStencilFunc] = 8;
    states[kStencilMask] = 0xFFFFFFFFu;
    states[kStencilWriteMask] = 0xFFFFFFFFu;
    states[kTextureFactor] = 0xFFFFFFFFu;
    states[kPointSize] = FloatBits(1.0f);
    states[kTextureStagesColorWriteEnable] = 0xF;
    for (float& component : m_State.textureFactor)
    {
        component = 1.0f;
    }
    // Cached GL values that agree with the table: source blend 2 and destination blend 1 map
    // through BlendFactorOf to GL_ONE and GL_ZERO, and alpha function 8 maps to GL_ALWAYS.
    m_State.blendSource = GL_ONE;
    m_State.blendDestination = GL_ZERO;
    m_State.alphaFunction = GL_ALWAYS;
    m_State.alphaReference = 0.0f;
    m_State.stencilFail = GL_KEEP;
    m_State.stencilDepthFail = GL_KEEP;
    m_State.stencilPass = GL_KEEP;
    m_State.stencilFunction = GL_ALWAYS;
    m_State.stencilReference = 0;
    m_State.stencilMask = 0xFFFFFFFFu;
}

// Releases the references of the live state and then those of every saved copy, since Push gave
// each saved texture a reference of its own.
dxTextureStages::~dxTextureStages()
{
    ReleaseBoundTextures();
    while (m_nSaveDepth > 0)
    {
        --m_nSaveDepth;
        for (SStage& stage : m_Saved[m_nSaveDepth].stages)
        {
            if (stage.texture != nullptr)
            {
                stage.texture->Release();
            }
        }
    }
}

// Maps a sampler-state number to the stage-state code SetState takes for the same setting; other
// numbers give 0, which SetState ignores.
uint32_t dxTextureStages::StageStateOfSamplerState(uint32_t nSamplerState)
{
    switch (nSamplerState)
    {
    case 1:
        return kAddressU;
    case 2:
        return kAddressV;
    case 5:
        return kMagFilter;
    case 6:
        return kMinFilter;
    case 7:
        return kMipFilter;
    case 8:
        return kMipLODBias;
    default:
        return 0;
    }
}

// The value is stored before anything else, so GetState and the replays in Update and SetContext
// see it even when it has no GL effect. Blend, stencil function, stencil operation and alpha test
// are only cached and flagged here, and UpdateOthers sends them.
int32_t dxTextureStages::SetState(uint32_t nState, uint32_t nValue)
{
    if (nState >= kRenderStateCount)
    {
        return kKitFailure;
    }
    m_State.renderStates[nState] = nValue;
    CountGLCall("SetRenderState");
    switch (nState)
    {
    case kTextureStagesZEnable:
        Switch(GL_DEPTH_TEST, nValue != 0);
        return 0;
    case kFillMode:
        // Only 2 draws lines; every other value fills.
        gGL.PolygonMode(GL_FRONT_AND_BACK, nValue == 2 ? GL_LINE : GL_FILL);
        return 0;
    case kShadeMode:
        // 1 gives flat shading; any other value gives smooth shading.
        gGL.ShadeModel(nValue == 1 ? GL_FLAT : GL_SMOOTH);
        return 0;
    case kTextureStagesZWriteEnable:
        gGL.DepthMask(nValue != 0 ? GL_TRUE : GL_FALSE);
        return 0;
    case kAlphaTestEnable:
        Switch(GL_ALPHA_TEST, nValue != 0);
        return 0;
    case kSrcBlend:
    case kDestBlend:
    {
        GLenum const factor = BlendFactorOf(nValue);
        // An unmapped factor keeps the previous one, yet the flag is still set and UpdateOthers
        // resends the pair.
        if (factor != kNoBlendFactor)
        {
            (nState == kSrcBlend ? m_State.blendSource : m_State.blendDestination) = factor;
        }
        m_State.blendChanged = true;
        return 0;
    }
    case kCullMode:
        // 2 culls front faces and 3 culls back faces; any other value turns culling off.
        if (nValue == 2 || nValue == 3)
        {
            gGL.Enable(GL_CULL_FACE);
            gGL.CullFace(nValue == 2 ? GL_FRONT : GL_BACK);
        }
        else
        {
            gGL.Disable(GL_CULL_FACE);
        }
        return 0;
    case kZFunc:
        if (GLenum const function = ComparisonOf(nValue); function != 0)
        {
            gGL.DepthFunc(function);
        }
        return 0;
    case kAlphaRef:
        // A reference of 0 to 255 becomes 0 to 1; 128 gives about 0.502.
        m_State.alphaReference = nValue / 255.0f;
        m_State.alphaChanged = true;
        return 0;
    case kAlphaFunc:
    {
        GLenum function = ComparisonOf(nValue);
        if (function == 0)
        {
            // An unknown function is printed and replaced by GL_ALWAYS, so the test passes every
            // fragment.
            std::printf("unknown alphafunc");
            function = GL_ALWAYS;
        }
        m_State.alphaFunction = function;
        m_State.alphaChanged = true;
        return 0;
    }
    case kAlphaBlendEnable:
        Switch(GL_BLEND, nValue != 0);
        return 0;
    case kFogEnable:
        Switch(GL_FOG, nValue != 0);
        return 0;
    case kFogColor:
    {
        float colour[4];
        TextureStagesColourToFloats(nValue, colour);
        gGL.Fogfv(GL_FOG_COLOR, colour);
        return 0;
    }
    // Start and end arrive as float bit patterns; the defaults are 0.0 and 1.0.
    case kFogStart:
        gGL.Fogf(GL_FOG_START, BitsAsFloat(nValue));
        return 0;
    case kFogEnd:
        gGL.Fogf(GL_FOG_END, BitsAsFloat(nValue));
        return 0;
    case kStencilEnable:
        Switch(GL_STENCIL_TEST, nValue != 0);
        return 0;
    case kStencilFail:
    case kStencilZFail:
    case kStencilPass:
    {
        GLenum const operation = StencilOperationOf(nValue);
        if (operation != 0)
        {
            // An unknown operation leaves the cached one as it was, but the flag is still set.
            GLenum& target = nState == kStencilFail    ? m_State.stencilFail
                             : nState == kStencilZFail ? m_State.stencilDepthFail
                                                       : m_State.stencilPass;
            target = operation;
        }
        m_State.stencilOperationChanged = true;
        return 0;
    }
    case kStencilFunc:
        if (GLenum const function = ComparisonOf(nValue); function != 0)
        {
            m_State.stencilFunction = function;
        }
        m_State.stencilFunctionChanged = true;
        return 0;
    case kStencilRef:
        // Reference, mask and function reach OpenGL together through StencilFunc in UpdateOthers.
        m_State.stencilReference = static_cast<GLint>(nValue);
        m_State.stencilFunctionChanged = true;
        return 0;
    case kStencilMask:
        m_State.stencilMask = nValue;
        m_State.stencilFunctionChanged = true;
        return 0;
    case kStencilWriteMask:
        // The write mask, unlike the read mask, is applied at once.
        gGL.StencilMask(nValue);
        return 0;
    case kTextureFactor:
        // Stages that read the factor are marked changed because SourceOf uploads it into a unit's
        // environment colour only when UpdateStage rebuilds that stage.
        TextureStagesColourToFloats(nValue, m_State.textureFactor);
        for (SStage& stage : m_State.stages)
        {
            if (stage.colorArg1 == kArgTFactor || stage.colorArg2 == kArgTFactor || stage.alphaArg1 == kArgTFactor ||
                stage.alphaArg2 == kArgTFactor)
            {
                stage.changed = true;
            }
        }
        return 0;
    case kFogVertexMode:
        // Only 3 switches fog to linear; other values leave the mode as it was.
        if (nValue == 3)
        {
            gGL.Fogi(GL_FOG_MODE, GL_LINEAR);
        }
        return 0;
    case kNormalizeNormals:
        Switch(GL_NORMALIZE, nValue != 0);
        return 0;
    case kPointSize:
        gGL.PointSize(BitsAsFloat(nValue));
        return 0;
    case kTextureStagesColorWriteEnable:
        // Bits 0 to 3 enable red, green, blue and alpha; 0x7 turns off only alpha writes.
        gGL.ColorMask((nValue & 1) ? GL_TRUE : GL_FALSE, (nValue & 2) ? GL_TRUE : GL_FALSE,
                      (nValue & 4) ? GL_TRUE : GL_FALSE, (nValue & 8) ? GL_TRUE : GL_FALSE);
        return 0;
    case kScissorTestEnable:
        Switch(GL_SCISSOR_TEST, nValue != 0);
        return 0;
    default:
        // 1 reports a state with no case here; the value has still been stored in the table.
        return 1;
    }
}

// Only states that SetState acts on can be read back; any other number returns 1 and leaves pValue
// untouched.
int32_t dxTextureStages::GetState(uint32_t nState, uint32_t* pValue) const
{
    switch (nState)
    {
    case kTextureStagesZEnable:
    case kFillMode:
    case kShadeMode:
    case kTextureStagesZWriteEnable:
    case kAlphaTestEnable:
    case kSrcBlend:
    case kDestBlend:
    case kCullMode:
    case kZFunc:
    case kAlphaRef:
    case kAlphaFunc:
    case kAlphaBlendEnable:
    case kFogColor:
    case kFogStart:
    case kFogEnd:
    case kStencilEnable:
    case kStencilFail:
    case kStencilZFail:
    case kStencilPass:
    case kStencilFunc:
    case kStencilRef:
    case kStencilMask:
    case kStencilWriteMask:
    case kTextureFactor:
    case kFogVertexMode:
    case kNormalizeNormals:
    case kPointSize:
    case kTextureStagesColorWriteEnable:
    case kScissorTestEnable:
        // A null pValue still reports success.
        if (pValue != nullptr)
        {
            *pValue = m_State.renderStates[nState];
        }
        return 0;
    default:
        return 1;
    }
}

// Out-of-range stages fail with a warning, except that disabling the colour or alpha op there
// succeeds silently. Op and argument changes break out to mark the stage changed; sampler,
// texture-coordinate and transform settings return early without doing so.
int32_t dxTextureStages::SetState(uint32_t nStage, uint32_t nType, uint32_t nValue)
{
    if (nStage >= m_nUnits || nStage >= kStageCount)
    {
        if ((nType == kColorOp || nType == kAlphaOp) && nValue == kOpDisable)
        {
            return 0;
        }
        textureStagesLog.warn("Set state on too high of texture stage! %d\n", static_cast<int>(nStage));
        return kKitFailure;
    }
    SStage& stage = m_State.stages[nStage];
    switch (nType)
    {
    case kColorOp:
        stage.colorOp = nValue;
        break;
    case kColorArg1:
        stage.colorArg1 = nValue;
        break;
    case kColorArg2:
        stage.colorArg2 = nValue;
        break;
    case kAlphaOp:
        stage.alphaOp = nValue;
        break;
    case kAlphaArg1:
        stage.alphaArg1 = nValue;
        break;
    case kAlphaArg2:
        stage.alphaArg2 = nValue;
        break;
    case kTexCoordIndex:
        // Only the camera-space value changes behaviour; 0x30000, 0x40000 and indices other than
        // the stage number are reported on stderr and otherwise ignored.
        stage.cameraSpacePosition = nValue == kCameraSpacePosition;
        if (nValue == 0x30000 || nValue == 0x40000)
        {
            std::fputs("The game wants DirectX to perform automatic tex coord generation. Handle it.\n", stderr);
        }
        else if (nValue != kCameraSpacePosition && nValue != nStage)
        {
            std::fputs("Setting texcoord index to something different than stage number! Not handled in OpenGL, "
                       "look at it.\n",
                       stderr);
        }
        return 0;
    case kAddressU:
        stage.sampler.addressU = nValue;
        return 0;
    case kAddressV:
        stage.sampler.addressV = nValue;
        return 0;
    case kMagFilter:
        stage.sampler.magFilter = nValue;
        return 0;
    case kMinFilter:
        stage.sampler.minFilter = nValue;
        return 0;
    case kMipFilter:
        stage.sampler.mipFilter = nValue;
        return 0;
    case kMipLODBias:
        stage.sampler.mipLODBias = BitsAsFloat(nValue);
        return 0;
    case kTextureTransformFlags:
    {
        // The 0x100 bit is masked off before the count is checked; 0 or counts 1 to 4 succeed, and
        // nothing is stored either way.
        uint32_t const count = nValue & ~0x100u;
        if (nValue == 0 || (count >= 1 && count <= 4))
        {
            return 0;
        }
        std::fputs("Bad parameters when setting D3DTSS_TEXTURETRANSFORMFLAGS\n", stderr);
        return kKitFailure;
    }
    default:
        // Unknown stage states succeed without being stored.
        return 0;
    }
    // Reached only by the op and argument cases, through their breaks.
    stage.changed = true;
    return 0;
}

// Checks only the array bound, not the unit count.
dxStageTexture* dxTextureStages::GetTexture(uint32_t nStage) const
{
    return nStage < kStageCount ? m_State.stages[nStage].texture : nullptr;
}

// The stage holds one reference to its texture: the new one is AddRef'd before the old one is
// released. The target is left enabled only while the colour op is not disabled, and unit 0 is
// made active again at the end.
void dxTextureStages::SetTexture(uint32_t nStage, dxStageTexture* pTexture)
{
    if (nStage >= m_nUnits || nStage >= kStageCount)
    {
        textureStagesLog.warn("Set texture on too high stage! %d\n", static_cast<int>(nStage));
        return;
    }
    CountGLCall("pre-SetTexture");
    SStage& stage = m_State.stages[nStage];
    gGL.ActiveTexture(GL_TEXTURE0 + nStage);
    if (pTexture != stage.texture)
    {
        if (pTexture != nullptr)
        {
            pTexture->AddRef();
        }
        if (stage.texture != nullptr)
        {
            stage.texture->Release();
        }
        stage.texture = pTexture;
    }
    if (pTexture == nullptr)
    {
        gGL.BindTexture(stage.target, 0);
        gGL.Disable(stage.target);
        stage.enabledTarget = 0;
    }
    else
    {
        GLenum const target = pTexture->GetGLTarget();
        // Changing the kind of target disables and unbinds the old one, so a unit never keeps,
        // say, a cube map enabled alongside a 2D texture.
        if (stage.target != target)
        {
            gGL.Disable(stage.target);
            gGL.BindTexture(stage.target, 0);
        }
        // CheckContext runs before the name is read, so a texture created on first use, such as
        // the fill-in texture, has a name by then.
        pTexture->CheckContext();
        gGL.Enable(target);
        gGL.BindTexture(target, pTexture->GetGLName());
        stage.target = target;
        // A disabled stage keeps its binding with the target switched off; UpdateStage enables it
        // again once the op is no longer disabled.
        if (stage.colorOp == kOpDisable)
        {
            gGL.Disable(target);
            stage.enabledTarget = 0;
        }
        else
        {
            stage.enabledTarget = target;
        }
        pTexture->UpdateGLTextureMatrix(stage.matrixSet ? stage.matrix : nullptr);
    }
    gGL.ActiveTexture(GL_TEXTURE0);
    stage.changed = true;
    CountGLCall("SetTexture");
}

// Identity is found by exact byte comparison; an identity matrix clears matrixSet, leaves the
// stored matrix as it was and sends null to the texture.
void dxTextureStages::SetTextureMatrixForStage(uint32_t nStage, float const* pMatrix)
{
    if (nStage >= kStageCount || pMatrix == nullptr)
    {
        return;
    }
    static float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SStage& stage = m_State.stages[nStage];
    bool const isIdentity = std::memcmp(pMatrix, identity, sizeof(identity)) == 0;
    stage.matrixSet = !isIdentity;
    if (!isIdentity)
    {
        std::memcpy(stage.matrix, pMatrix, sizeof(stage.matrix));
    }
    if (stage.texture != nullptr)
    {
        gGL.ActiveTexture(GL_TEXTURE0 + nStage);
        stage.texture->UpdateGLTextureMatrix(isIdentity ? nullptr : stage.matrix);
        gGL.ActiveTexture(GL_TEXTURE0);
    }
}

// A forced update replays every render state, disables every target on each unit and rebinds each
// stage's texture, with kUnknownTarget making UpdateStage enable the target again. While an effect
// is in control, only render states and the deferred blend, stencil and alpha settings are sent;
// stage combiners and sampler updates are skipped.
void dxTextureStages::Update(bool bForce)
{
    CountGLCall("pre-UpdateGLWithTextureState");
    if (bForce)
    {
        for (uint32_t state = 0; state < kRenderStateCount; ++state)
        {
            SetState(state, m_State.renderStates[state]);
        }
        for (uint32_t unit = 0; unit < m_nUnits; ++unit)
        {
            gGL.ActiveTexture(GL_TEXTURE0 + unit);
            for (GLenum const* pTarget = gAllTexTypes; *pTarget != 0; ++pTarget)
            {
                gGL.Disable(*pTarget);
            }
            SStage& stage = m_State.stages[unit];
            stage.target = GL_TEXTURE_2D;
            stage.enabledTarget = kUnknownTarget;
            SetTexture(unit, stage.texture);
        }
    }
    UpdateOthers(bForce);
    if (m_pEffectInControl != nullptr)
    {
        return;
    }
    for (uint32_t unit = 0; unit < m_nUnits; ++unit)
    {
        if (bForce || m_State.stages[unit].changed)
        {
            UpdateStage(unit, bForce);
        }
    }
    for (uint32_t unit = 0; unit < m_nUnits; ++unit)
    {
        SStage const& stage = m_State.stages[unit];
        if (stage.texture != nullptr)
        {
            // Sampler settings are handed to every bound texture on each such Update, whether they
            // changed or not.
            stage.texture->Update(stage.sampler, unit, bForce);
        }
    }
    CountGLCall("UpdateGLWithTextureState");
}

// Each deferred group goes to OpenGL as a single call, and only when it is flagged or the update
// is forced.
void dxTextureStages::UpdateOthers(bool bForce)
{
    if (bForce || m_State.blendChanged)
    {
        gGL.BlendFunc(m_State.blendSource, m_State.blendDestination);
        m_State.blendChanged = false;
    }
    if (bForce || m_State.stencilOperationChanged)
    {
        gGL.StencilOp(m_State.stencilFail, m_State.stencilDepthFail, m_State.stencilPass);
        m_State.stencilOperationChanged = false;
    }
    if (bForce || m_State.stencilFunctionChanged)
    {
        gGL.StencilFunc(m_State.stencilFunction, m_State.stencilReference, m_State.stencilMask);
        m_State.stencilFunctionChanged = false;
    }
    if (bForce || m_State.alphaChanged)
    {
        gGL.AlphaFunc(m_State.alphaFunction, m_State.alphaReference);
        m_State.alphaChanged = false;
    }
}

// Called with the stage's unit active: the texture factor is uploaded as that unit's environment
// colour as a side effect.
GLenum dxTextureStages::SourceOf(uint32_t nArgument, uint32_t nStage)
{
    // Modifier bits are not recognised: such a value is the current result.
    switch (nArgument)
    {
    case kArgDiffuse:
        return GL_PRIMARY_COLOR;
    case kArgTexture:
        return GL_TEXTURE;
    case kArgTFactor:
        gGL.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_State.textureFactor);
        return GL_CONSTANT;
    default:
        // Stage 0 has no previous result, so an unrecognised argument there reads the primary
        // colour.
        return nStage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;
    }
}

// Caches the mode per unit to skip repeated calls and applies it to the active unit; SetContext
// resets the cache to 0 so that the next call always sends.
void dxTextureStages::SetEnvMode(uint32_t nUnit, GLint nMode)
{
    if (m_EnvModes[nUnit] != nMode)
    {
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, nMode);
        m_EnvModes[nUnit] = nMode;
    }
}

// Rebuilds one unit's combiner from its stage state.
void dxTextureStages::UpdateStage(uint32_t nStage, bool bForce)
{
    // Any disabled earlier stage makes it return at once with changed still set, so the stage is
    // rebuilt on a later Update once the stages before it are enabled.
    for (uint32_t earlier = 0; earlier < nStage && earlier < kStageCount; ++earlier)
    {
        if (m_State.stages[earlier].colorOp == kOpDisable)
        {
            return;
        }
    }
    if (nStage >= m_nUnits || nStage >= kStageCount)
    {
        textureStagesLog.warn("Update state on too high texture stage! %d\n", static_cast<int>(nStage));
        return;
    }
    SStage& stage = m_State.stages[nStage];
    gGL.ActiveTexture(GL_TEXTURE0 + nStage);
    if (bForce)
    {
        for (GLenum const* pTarget = gAllTexTypes; *pTarget != 0; ++pTarget)
        {
            gGL.Disable(*pTarget);
        }
    }

    if (stage.colorOp == kOpDisable)
    {
        // Disabling a stage switches off this unit and every later one up to the highest enabled;
        // with stage 1 disabled and units up to 3 enabled, units 1 to 3 go off and the highest
        // becomes 0.
        for (int32_t unit = static_cast<int32_t>(nStage); unit <= m_nHighestEnabledUnit; ++unit)
        {
            SStage& later = m_State.stages[unit];
            gGL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            gGL.Disable(later.target);
            later.enabledTarget = 0;
        }
        m_nHighestEnabledUnit = static_cast<int32_t>(nStage) - 1;
        gGL.ActiveTexture(GL_TEXTURE0);
        stage.changed = false;
        return;
    }

    // After a forced update enabledTarget is kUnknownTarget, which matches no target in
    // gAllTexTypes, so the target is enabled here.
    if (stage.enabledTarget != stage.target)
    {
        gGL.Enable(stage.target);
        stage.enabledTarget = stage.target;
    }
    if (static_cast<int32_t>(nStage) > m_nHighestEnabledUnit)
    {
        m_nHighestEnabledUnit = static_cast<int32_t>(nStage);
    }

    GLint colourCombine = GL_MODULATE;
    float colourScale = 1.0f;
    // Ops without a case, such as kOpModulate, keep GL_MODULATE; kOpModulate2X also doubles the
    // result through GL_RGB_SCALE.
    switch (stage.colorOp)
    {
    case kOpSelectArg1:
    case kOpSelectArg2:
        colourCombine = GL_REPLACE;
        break;
    case kOpModulate2X:
        colourScale = 2.0f;
        break;
    case kOpAdd:
    case kOpAddSigned:
        // Without the extension the op falls back to GL_REPLACE and m_bUnsupported is set for
        // Validate to report.
        if (m_pDevice != nullptr && m_pDevice->CheckExtension("GL_EXT_texture_env_add"))
        {
            // ADD sums its arguments; only ADDSIGNED takes 0.5 off.
            colourCombine = stage.colorOp == kOpAdd ? GL_ADD : GL_ADD_SIGNED;
        }
        else
        {
            colourCombine = GL_REPLACE;
            m_bUnsupported = true;
        }
        break;
    case kOpBlendTextureAlpha:
        // Interpolates between sources 0 and 1 by the texture's alpha, which is given as source 2.
        colourCombine = GL_INTERPOLATE;
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_TEXTURE);
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        break;
    case kOpDotProduct3:
        if (m_pDevice != nullptr && m_pDevice->CheckExtension("GL_ARB_texture_env_dot3"))
        {
            colourCombine = GL_DOT3_RGB;
        }
        else
        {
            colourCombine = GL_REPLACE;
            m_bUnsupported = true;
        }
        break;
    default:
        break;
    }

    GLint alphaCombine = GL_MODULATE;
    float alphaScale = 1.0f;
    // Alpha ops other than disable, the two selects and 2X are all treated as GL_MODULATE.
    if (stage.alphaOp == kOpDisable || stage.alphaOp == kOpSelectArg1 || stage.alphaOp == kOpSelectArg2)
    {
        alphaCombine = GL_REPLACE;
    }
    else if (stage.alphaOp == kOpModulate2X)
    {
        alphaScale = 2.0f;
    }

    // For kOpSelectArg2, argument 2 becomes source 0, since GL_REPLACE reads only source 0.
    GLenum colourSource0 = SourceOf(stage.colorOp == kOpSelectArg2 ? stage.colorArg2 : stage.colorArg1, nStage);
    GLenum colourSource1 = SourceOf(stage.colorArg2, nStage);
    GLenum alphaSource0 = SourceOf(stage.alphaOp == kOpSelectArg2 ? stage.alphaArg2 : stage.alphaArg1, nStage);
    GLenum alphaSource1 = SourceOf(stage.alphaArg2, nStage);

    if (nStage == 0 && stage.texture == nullptr)
    {
        gGL.Disable(stage.target);
        stage.enabledTarget = 0;
    }
    // With the alpha op disabled or a DOT3 colour op, alpha passes on the previous result, or the
    // primary colour on stage 0.
    if (stage.alphaOp == kOpDisable || colourCombine == GL_DOT3_RGB)
    {
        alphaCombine = GL_REPLACE;
        alphaSource0 = nStage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;
    }
    // OpenGL applies a unit's combiner only while a texture target is enabled on it, so a stage
    // that reads no texture gets the white fill-in texture; SetTexture leaves unit 0 active, hence
    // the next call.
    if (colourSource0 != GL_TEXTURE && colourSource1 != GL_TEXTURE && stage.texture == nullptr)
    {
        SetTexture(nStage, GetFillInTexture());
        gGL.ActiveTexture(GL_TEXTURE0 + nStage);
    }
    // The texture goes second in a product.
    if (colourCombine == GL_MODULATE && colourSource0 == GL_TEXTURE)
    {
        colourSource0 = colourSource1;
        colourSource1 = GL_TEXTURE;
    }
    if (alphaCombine == GL_MODULATE && alphaSource0 == GL_TEXTURE)
    {
        alphaSource0 = alphaSource1;
        alphaSource1 = GL_TEXTURE;
    }

    // A stage that takes both colour and alpha straight from the texture uses plain GL_REPLACE;
    // the scales, sources and coordinate generation are then left as they were.
    if (colourCombine == GL_REPLACE && alphaCombine == GL_REPLACE && colourSource0 == GL_TEXTURE &&
        alphaSource0 == GL_TEXTURE)
    {
        SetEnvMode(nStage, GL_REPLACE);
    }
    else
    {
        SetEnvMode(nStage, GL_COMBINE);
        gGL.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, colourScale);
        gGL.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, alphaScale);
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, colourCombine);
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, static_cast<GLint>(colourSource0));
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, static_cast<GLint>(colourSource1));
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alphaCombine);
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, static_cast<GLint>(alphaSource0));
        gGL.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, static_cast<GLint>(alphaSource1));
        GLenum const generated[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
        // With the identity loaded, the eye planes stay the unit axes, so the generated
        // coordinates are the eye-space position; PushMatrix and PopMatrix keep the caller's
        // modelview.
        if (stage.cameraSpacePosition)
        {
            static float const planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
            GLenum const coordinates[] = {GL_S, GL_T, GL_R, GL_Q};
            gGL.MatrixMode(GL_MODELVIEW);
            gGL.PushMatrix();
            gGL.LoadIdentity();
            for (int index = 0; index < 4; ++index)
            {
                gGL.TexGeni(coordinates[index], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
                gGL.TexGenfv(coordinates[index], GL_EYE_PLANE, planes[index]);
            }
            for (GLenum const cap : generated)
            {
                gGL.Enable(cap);
            }
            gGL.PopMatrix();
        }
        else
        {
            for (GLenum const cap : generated)
            {
                gGL.Disable(cap);
            }
        }
    }
    stage.changed = false;
    gGL.ActiveTexture(GL_TEXTURE0);
}

// Clears the flag, forces a full update and reports whether any stage needed a missing extension.
bool dxTextureStages::Validate()
{
    m_bUnsupported = false;
    Update(true);
    return !m_bUnsupported;
}

void dxTextureStages::MarkAllChanged()
{
    for (SStage& stage : m_State.stages)
    {
        stage.changed = true;
    }
}

// Gaining an effect flushes pending changes first; losing it marks every stage and deferred group
// changed, so the next Update rebuilds them all. Passing non-null over non-null, or null over
// null, only stores the pointer.
void dxTextureStages::SetEffectInControl(void* pEffect)
{
    if (pEffect != nullptr && m_pEffectInControl == nullptr)
    {
        Update(false);
    }
    else if (pEffect == nullptr && m_pEffectInControl != nullptr)
    {
        MarkAllChanged();
        m_State.alphaChanged = true;
        m_State.blendChanged = true;
        m_State.stencilOperationChanged = true;
        m_State.stencilFunctionChanged = true;
    }
    m_pEffectInControl = pEffect;
}

void dxTextureStages::SetBasicAlphaBlending()
{
    SetState(kAlphaTestEnable, 0);
    SetState(kAlphaBlendEnable, 1);
    // 5 and 6 map to GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA; these factors reach OpenGL at the
    // next Update, while the enables apply at once.
    SetState(kSrcBlend, 5);
    SetState(kDestBlend, 6);
}

void dxTextureStages::SetNoBlending()
{
    SetState(kAlphaTestEnable, 0);
    SetState(kAlphaBlendEnable, 0);
}

void dxTextureStages::SetColorOnly()
{
    // Each of these presets disables stage 1, so the next Update switches off stage 1 and every
    // later unit.
    SetState(0, kColorOp, kOpSelectArg1);
    SetState(0, kColorArg1, kArgDiffuse);
    SetState(0, kAlphaOp, kOpSelectArg1);
    SetState(0, kAlphaArg1, kArgDiffuse);
    SetState(1, kColorOp, kOpDisable);
}

void dxTextureStages::SetOneTextureOnly()
{
    SetState(0, kColorOp, kOpSelectArg1);
    SetState(0, kColorArg1, kArgTexture);
    SetState(0, kAlphaOp, kOpSelectArg1);
    SetState(0, kAlphaArg1, kArgTexture);
    SetState(1, kColorOp, kOpDisable);
}

void dxTextureStages::SetOneTextureAndColor()
{
    SetState(0, kColorOp, kOpModulate);
    SetState(0, kColorArg1, kArgTexture);
    SetState(0, kColorArg2, kArgDiffuse);
    SetState(0, kAlphaOp, kOpModulate);
    SetState(0, kAlphaArg1, kArgTexture);
    SetState(0, kAlphaArg2, kArgDiffuse);
    SetState(1, kColorOp, kOpDisable);
}

void dxTextureStages::AddRefBoundTextures()
{
    for (SStage& stage : m_State.stages)
    {
        if (stage.texture != nullptr)
        {
            stage.texture->AddRef();
        }
    }
}

void dxTextureStages::ReleaseBoundTextures()
{
    for (SStage& stage : m_State.stages)
    {
        if (stage.texture != nullptr)
        {
            stage.texture->Release();
        }
    }
}

// At most kSaveDepth copies are kept; a full stack logs an error and pushes nothing, not even the
// GL attributes.
void dxTextureStages::Push()
{
    if (m_nSaveDepth >= kSaveDepth)
    {
        textureStagesLog.error("push() called when stack full");
        return;
    }
    gGL.PushAttrib(0xC67A8);
    CountGLCall("glPushAttrib()");
    // The saved copy holds its own references.
    AddRefBoundTextures();
    m_Saved[m_nSaveDepth] = m_State;
    ++m_nSaveDepth;
}

void dxTextureStages::Pop()
{
    if (m_nSaveDepth == 0)
    {
        textureStagesLog.error("pop() called on empty stack");
        return;
    }
    // The live references are dropped and the saved copy's references pass back to m_State; OpenGL
    // state comes back through PopAttrib, not by replaying the stages.
    ReleaseBoundTextures();
    --m_nSaveDepth;
    m_State = m_Saved[m_nSaveDepth];
    gGL.PopAttrib();
    CountGLCall("glPopAttrib()");
}

// Reads the unit count, resets the environment-mode cache, marks every stage changed and replays
// each render state into the new context.
void dxTextureStages::SetContext()
{
    GLint units = 0;
    gGL.GetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Only eight stages are kept, whatever the card offers.
    m_nUnits = units < 0 ? 0u : (units > static_cast<GLint>(kStageCount) ? kStageCount : static_cast<uint32_t>(units));
    for (GLint& mode : m_EnvModes)
    {
        mode = 0;
    }
    MarkAllChanged();
    for (uint32_t state = 0; state < kRenderStateCount; ++state)
    {
        SetState(state, m_State.renderStates[state]);
    }
    // Operands are set once here, for the active unit only: colour operands read colour and alpha
    // operands read alpha; UpdateStage changes only OPERAND2_RGB.
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
}

void dxTextureStages::ResetDevice(dxDeviceLink* pDevice)
{
    m_pDevice = pDevice;
    SetContext();
    // Creates the fill-in texture in the new context after the state replay; it does nothing if a
    // name is still held.
    gFillInTex.CheckContext();
}
} // namespace Mvask
