// The device's texture stages, sampler states, bound textures and raster render states on OpenGL combiners.
#pragma once

#include <GL/gl.h>

#include <cstdint>

namespace Mvask
{
class dxDeviceLink;

// A stage's sampler state: what the texture applies to its GL texture.
struct DXGLTextureState
{
    uint32_t magFilter;
    uint32_t minFilter;
    uint32_t mipFilter;
    float mipLODBias;
    uint32_t addressU;
    uint32_t addressV;
};

// What the stages need of a bound texture; the texture base implements it.
class dxStageTexture
{
public:
    virtual GLenum GetGLTarget() const = 0;
    virtual GLuint GetGLName() const = 0;
    // Makes sure the GL texture exists in the current context.
    virtual void CheckContext() = 0;
    // Applies the filters, addressing and bias on the given unit.
    virtual void Update(DXGLTextureState const& State, uint32_t nUnit, bool bForce) = 0;
    // Null resets the texture matrix to the identity.
    virtual void UpdateGLTextureMatrix(float const* pMatrix) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~dxStageTexture() = default;
};

class dxTextureStages
{
public:
    static constexpr uint32_t kStageCount = 8;
    static constexpr uint32_t kRenderStateCount = 209;
    static constexpr uint32_t kSaveDepth = 4;

    // Direct3D texture-stage state numbers that carry the sampler states.
    static constexpr uint32_t kAddressU = 13;
    static constexpr uint32_t kAddressV = 14;
    static constexpr uint32_t kMagFilter = 16;
    static constexpr uint32_t kMinFilter = 17;
    static constexpr uint32_t kMipFilter = 18;
    static constexpr uint32_t kMipLODBias = 19;

    dxTextureStages();
    ~dxTextureStages();
    dxTextureStages(dxTextureStages const&) = delete;
    dxTextureStages& operator=(dxTextureStages const&) = delete;

    // The texture-stage state number of a sampler state, or 0 when it has none.
    static uint32_t StageStateOfSamplerState(uint32_t nSamplerState);

    // Render states: 1 for states not taken here, -2020 above 208, else 0.
    int32_t SetState(uint32_t nState, uint32_t nValue);
    int32_t GetState(uint32_t nState, uint32_t* pValue) const;
    // Texture-stage states.
    int32_t SetState(uint32_t nStage, uint32_t nType, uint32_t nValue);

    void SetTexture(uint32_t nStage, dxStageTexture* pTexture);
    dxStageTexture* GetTexture(uint32_t nStage) const;
    void SetTextureMatrixForStage(uint32_t nStage, float const* pMatrix);

    void Update(bool bForce);
    void UpdateStage(uint32_t nStage, bool bForce);
    void UpdateOthers(bool bForce);
    // True when every stage could be built with the card's combiners.
    bool Validate();

    // While an effect is in control only the raster states are applied.
    void SetEffectInControl(void* pEffect);
    void* GetEffectInControl() const { return m_pEffectInControl; }

    void SetBasicAlphaBlending();
    void SetNoBlending();
    void SetColorOnly();
    void SetOneTextureOnly();
    void SetOneTextureAndColor();

    void Push();
    void Pop();
    uint32_t GetSaveDepth() const { return m_nSaveDepth; }

    void SetContext();
    void ResetDevice(dxDeviceLink* pDevice);

    uint32_t GetUnitCount() const { return m_nUnits; }

private:
    struct SStage
    {
        GLenum target;
        dxStageTexture* texture;
        bool changed;
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        GLenum enabledTarget;
        bool cameraSpacePosition;
        bool matrixSet;
        float matrix[16];
        DXGLTextureState sampler;
    };

    // Everything a Push saves.
    struct SState
    {
        SStage stages[kStageCount];
        uint32_t renderStates[kRenderStateCount];
        float textureFactor[4];
        GLenum blendSource, blendDestination;
        GLenum alphaFunction;
        float alphaReference;
        bool alphaChanged, blendChanged, stencilOperationChanged, stencilFunctionChanged;
        GLenum stencilFail, stencilDepthFail, stencilPass;
        GLenum stencilFunction;
        GLint stencilReference;
        GLuint stencilMask;
    };

    GLenum SourceOf(uint32_t nArgument, uint32_t nStage);
    void SetEnvMode(uint32_t nUnit, GLint nMode);
    void AddRefBoundTextures();
    void ReleaseBoundTextures();
    void MarkAllChanged();

    void* m_pEffectInControl = nullptr;
    SState m_State;
    int32_t m_nHighestEnabledUnit = 0;
    SState m_Saved[kSaveDepth];
    uint32_t m_nSaveDepth = 0;
    bool m_bUnsupported = false;
    uint32_t m_nUnits = 2;
    // The texture environment mode each unit was given; 0 when not known.
    GLint m_EnvModes[kStageCount] = {};
    dxDeviceLink* m_pDevice = nullptr;
};

// The texture bound to stages that compute without one of their own.
dxStageTexture* GetFillInTexture();
// Makes the fill-in texture again on its next use (a new GL context, tests).
void ForgetFillInTexture();
} // namespace Mvask
