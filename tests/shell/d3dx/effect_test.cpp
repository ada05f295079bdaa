// Effects over GLSL on a recorded device: creation, values sent once, shared parameters, samplers, passes and their render states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "d3dxsupport.h"
#include "shell/d3d9/texturestages.h"
#include "shell/d3dx/effect.h"
#include "support/scratchfolder.h"

namespace Mvask
{
namespace
{
char const kTwoSamplerEffect[] = R"(// Two textures mixed, blended over what is drawn.
texture BaseTex;
texture DetailTex;
sampler2D BaseSampler = sampler_state { Texture = <BaseTex>; MinFilter = Linear; };
sampler2D DetailSampler = sampler_state { Texture = <DetailTex>; };
shared mat4 ViewProj;
mat4 World;
vec4 Tint : COLOR < string UIName = "tint"; >;
float Strength = 0.5;
varying vec2 uv;

vec4 VS()
{
    uv = gl_MultiTexCoord0.xy;
    return gl_Vertex * World * ViewProj;
}

vec4 Mix(vec4 c)
{
    return c * Tint;
}

vec4 PS()
{
    return Mix(texture2D(BaseSampler, uv) * texture2D(DetailSampler, uv) * Strength);
}

technique Main
{
    pass P0
    {
        VertexProgram = compile vp40 VS();
        FragmentProgram = compile fp40 PS();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZWriteEnable = false;
    }
}

technique Second
{
    pass A
    {
        FragmentProgram = compile fp40 PS();
        CullMode = None;
        Bogus = 3;
    }
    pass B
    {
    }
}
)";

// A texture that the effect can bind: a GL name and a reference count.
class CBindableTexture final : public IDirect3DBaseTexture9, public dxStageTexture
{
public:
    // The COM methods are empty answers; only the reference count, the GL name and the context
    // checks matter to these tests.
    HRESULT QueryInterface(REFIID, void**) override { return 0; }
    // AddRef and Release only count and never free, so a test can read how many references the
    // effect holds on this stack object.
    ULONG AddRef() override { return ++m_nReferences; }
    ULONG Release() override { return --m_nReferences; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    HRESULT SetPrivateData(REFGUID, void const*, DWORD, DWORD) override { return 0; }
    HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return 0; }
    HRESULT FreePrivateData(REFGUID) override { return 0; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return 0; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
    void GenerateMipSubLevels() override {}

    GLenum GetGLTarget() const override { return GL_TEXTURE_2D; }
    // A fixed name, so the recorded glBindTexture line for this texture can be matched exactly.
    GLuint GetGLName() const override { return 77; }
    // Counted so the sampler test can expect exactly one check when BeginPass binds this texture.
    void CheckContext() override { ++m_nChecks; }
    void Update(DXGLTextureState const&, uint32_t, bool) override {}
    void UpdateGLTextureMatrix(float const*) override {}

    // Starts at 1 for the test's own reference; the sampler test expects 2 after SetTexture and 1
    // again after clearing it or releasing the effect.
    uint32_t m_nReferences = 1;
    int32_t m_nChecks = 0;
};

class Effects : public RecordedDevice
{
protected:
    // Creates from text with no defines, include handler, flags or pool unless given; a failure is
    // only reported through EXPECT, and the possibly null effect is still returned, so callers
    // ASSERT_NE before using it.
    ID3DXEffect* Make(char const* pSource, ID3DXEffectPool* pPool = nullptr)
    {
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        HRESULT const nResult =
            D3DXCreateEffect(m_pDevice, pSource, static_cast<UINT>(std::strlen(pSource)), nullptr, nullptr, 0, pPool,
                             &pEffect, &pErrors);
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(pErrors, nullptr);
        return pEffect;
    }
    // The downcast assumes every effect made on this device is an ID3DXEffectImp; it reaches the
    // inspection methods the interface lacks.
    static ID3DXEffectImp* Imp(ID3DXEffect* pEffect) { return static_cast<ID3DXEffectImp*>(pEffect); }
    // The location the card gave the uniform in the pass's program.
    GLint Location(ID3DXEffect* pEffect, D3DXHANDLE hPass, char const* pName)
    {
        // Looks the uniform up through the scripted card with the pass's program name, giving the
        // same number the recorded glUniform lines carry.
        return m_Card.GetUniformLocation(Imp(pEffect)->GetPassProgram(hPass), pName);
    }
};
} // namespace

TEST_F(Effects, CreationReadsTheOuterSyntaxAndCompilesEachPass)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    D3DXEFFECT_DESC Desc{};
    ASSERT_EQ(pEffect->GetDesc(&Desc), 0);
    EXPECT_STREQ(Desc.Creator, "ORNIX");
    EXPECT_EQ(Desc.Parameters, 8u);
    EXPECT_EQ(Desc.Techniques, 2u);
    // The source defines three GLSL functions, yet none counts as an effect function; eight
    // parameters are the declarations outside functions, with the varying not counted.
    EXPECT_EQ(Desc.Functions, 0u);
    // Two vertex and fragment texts (the fragment one shared by two passes), three programs... of which
    // pass B has none.
    EXPECT_EQ(m_Recording.Count("glCreateShader"), 2) << m_Recording.Text();
    // Main links VS with PS and Second's pass A links PS alone, so two links for two programs.
    EXPECT_EQ(m_Recording.Count("glLinkProgram"), 2);
    EXPECT_EQ(Imp(pEffect)->GetSamplers().size(), 2u);
    // PS is listed once for each sampler it reads, so the map holds repeated keys; VS reads no
    // sampler and has no entry.
    EXPECT_EQ(Imp(pEffect)->GetProgramSamplers().count("PS"), 2u);
    EXPECT_EQ(Imp(pEffect)->GetProgramSamplers().count("VS"), 0u);

    D3DXHANDLE const hMain = pEffect->GetTechnique(0);
    D3DXTECHNIQUE_DESC Technique{};
    ASSERT_EQ(pEffect->GetTechniqueDesc(hMain, &Technique), 0);
    EXPECT_STREQ(Technique.Name, "Main");
    EXPECT_EQ(Technique.Passes, 1u);
    // GetTechniqueDesc accepts a name in place of a handle; an unknown name gives
    // D3DERR_INVALIDCALL.
    ASSERT_EQ(pEffect->GetTechniqueDesc("Second", &Technique), 0);
    EXPECT_EQ(Technique.Passes, 2u);
    EXPECT_EQ(pEffect->GetTechniqueDesc("Third", &Technique), D3DERR_INVALIDCALL);
    EXPECT_EQ(pEffect->GetTechniqueByName("Second"), pEffect->GetTechnique(1));
    // Index 2 is past the two techniques and gives a null handle, not an error code.
    EXPECT_EQ(pEffect->GetTechnique(2), nullptr);
    D3DXHANDLE const hPass = pEffect->GetPass("Second", 1);
    D3DXPASS_DESC Pass{};
    ASSERT_EQ(pEffect->GetPassDesc(hPass, &Pass), 0);
    EXPECT_STREQ(Pass.Name, "B");
    // Main has one pass, so pass index 1 is null.
    EXPECT_EQ(pEffect->GetPass(hMain, 1), nullptr);
    D3DXHANDLE hNext = nullptr;
    pEffect->FindNextValidTechnique(hMain, &hNext);
    EXPECT_EQ(hNext, pEffect->GetTechnique(1));
    // An unknown technique name here returns -2020, not the D3DERR_INVALIDCALL that
    // GetTechniqueDesc gave.
    EXPECT_EQ(pEffect->SetTechnique("Nothing"), -2020);
    EXPECT_EQ(pEffect->SetTechnique("Second"), 0);
    pEffect->Release();
}

TEST_F(Effects, ParameterDescriptionsComeFromTheDeclarations)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    // Each row holds what the declaration in kTwoSamplerEffect should produce; samplers and
    // textures have zero rows and columns.
    struct SCase
    {
        char const* pName;
        D3DXPARAMETER_CLASS eClass;
        D3DXPARAMETER_TYPE eType;
        UINT nRows, nColumns, nAnnotations;
        char const* pSemantic;
    } const Cases[] = {
        {"World", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 0, ""},
        {"Tint", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1, "COLOR"},
        {"Strength", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 0, ""},
        {"BaseSampler", D3DXPC_STRUCT, D3DXPT_SAMPLER2D, 0, 0, 0, ""},
        {"BaseTex", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 0, ""},
    };
    for (SCase const& Case : Cases)
    {
        D3DXPARAMETER_DESC Desc{};
        ASSERT_EQ(pEffect->GetParameterDesc(Case.pName, &Desc), 0) << Case.pName;
        EXPECT_EQ(Desc.Name, Case.pName);
        EXPECT_STREQ(Desc.Semantic, Case.pSemantic);
        EXPECT_EQ(Desc.Class, Case.eClass) << Case.pName;
        EXPECT_EQ(Desc.Type, Case.eType) << Case.pName;
        EXPECT_EQ(Desc.Rows, Case.nRows) << Case.pName;
        EXPECT_EQ(Desc.Columns, Case.nColumns) << Case.pName;
        // Elements is rows times columns with zero read as one: World gives 16, Tint 4, and
        // Strength and both objects 1.
        EXPECT_EQ(Desc.Elements, std::max(Case.nRows, 1u) * std::max(Case.nColumns, 1u));
        EXPECT_EQ(Desc.Annotations, Case.nAnnotations);
        // All five are expected to carry D3DX_PARAMETER_SHARED, although none of them is declared
        // shared.
        EXPECT_EQ(Desc.Flags, D3DX_PARAMETER_SHARED);
    }
    D3DXPARAMETER_DESC Desc{};
    EXPECT_EQ(pEffect->GetParameterDesc("Missing", &Desc), D3DERR_INVALIDCALL);
    // With no parent, index 0 is the first declaration, BaseTex, and the handle compares as its
    // name; 8 is one past the eighth parameter.
    EXPECT_STREQ(pEffect->GetParameter(nullptr, 0), "BaseTex");
    EXPECT_EQ(pEffect->GetParameter(nullptr, 8), nullptr);
    // A top-level parameter such as World has no members, so even index 0 under it is null.
    EXPECT_EQ(pEffect->GetParameter("World", 0), nullptr);
    pEffect->Release();
}

TEST_F(Effects, NamesBeginningWithTexAnswerThemselves)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    char const Tex[] = "tex";
    char const TexAnything[] = "texNothingHere";
    char const Te[] = "te";
    char const World[] = "World";
    // For a name starting with tex, the caller's own pointer comes back, declared or not; te is
    // shorter than the prefix and gives null.
    EXPECT_EQ(pEffect->GetParameterByName(nullptr, Tex), Tex);
    EXPECT_EQ(pEffect->GetParameterByName(nullptr, TexAnything), TexAnything);
    EXPECT_EQ(pEffect->GetParameterByName(nullptr, Te), nullptr);
    // A declared name also comes back as the caller's pointer, while an unknown name without the
    // prefix gives null.
    EXPECT_EQ(pEffect->GetParameterByName(nullptr, World), World);
    EXPECT_EQ(pEffect->GetParameterByName(nullptr, "Missing"), nullptr);
    pEffect->Release();
}

TEST_F(Effects, AValueGoesToEachProgramOnceAtItsPassBegin)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    D3DXMATRIX Matrix;
    // Fills the sixteen floats from _11 in row order with 1 to 16, so the uploaded array shows the
    // order directly.
    for (int i = 0; i < 16; ++i)
    {
        (&Matrix._11)[i] = static_cast<float>(i + 1);
    }
    ASSERT_EQ(pEffect->SetMatrix("World", &Matrix), 0);
    // Setting the same value twice must still lead to a single upload at BeginPass.
    ASSERT_EQ(pEffect->SetMatrix("World", &Matrix), 0);
    UINT nPasses = 0;
    ASSERT_EQ(pEffect->Begin(&nPasses, 0), 0);
    EXPECT_EQ(nPasses, 1u);
    // Begin makes the effect the device's controlling effect until End clears it.
    EXPECT_EQ(m_pDevice->GetEffectInControl(), Imp(pEffect));
    // Cleared after Begin so only what BeginPass sends is counted.
    m_Recording.Clear();
    ASSERT_EQ(pEffect->BeginPass(0), 0);
    GLint const nWorld = Location(pEffect, pEffect->GetPass(pEffect->GetTechnique(0), 0), "World");
    // Rows stay rows: the matrix goes up transposed.
    std::string const Sent = "glUniformMatrix4fv(" + std::to_string(nWorld) +
                             ", 1, GL_TRUE, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16])";
    EXPECT_TRUE(m_Recording.Contains(Sent)) << m_Recording.Text();
    EXPECT_EQ(m_Recording.Count("glUniformMatrix4fv"), 1);
    ASSERT_EQ(pEffect->EndPass(), 0);
    // An equal value set between passes is not sent again, neither at the next BeginPass nor at
    // CommitChanges.
    pEffect->SetMatrix("World", &Matrix);
    m_Recording.Clear();
    ASSERT_EQ(pEffect->BeginPass(0), 0);
    ASSERT_EQ(pEffect->CommitChanges(), 0);
    EXPECT_EQ(m_Recording.Count("glUniformMatrix4fv"), 0) << m_Recording.Text();
    // Changing one element makes the value differ, so CommitChanges inside the open pass sends
    // exactly one matrix.
    Matrix._44 = 99.0f;
    pEffect->SetMatrix("World", &Matrix);
    ASSERT_EQ(pEffect->CommitChanges(), 0);
    EXPECT_EQ(m_Recording.Count("glUniformMatrix4fv"), 1);
    pEffect->EndPass();
    pEffect->End();
    EXPECT_EQ(m_pDevice->GetEffectInControl(), nullptr);
    pEffect->Release();
}

TEST_F(Effects, RawValuesKeepTheLargestSizeSet)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    float const Four[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    float const Two[2] = {5.0f, 6.0f};
    pEffect->SetValue("Tint", Four, 16);
    // The 8 bytes overwrite only the first two of the 16 bytes kept, so Tint goes up as [5, 6, 3,
    // 4].
    pEffect->SetValue("Tint", Two, 8);
    pEffect->Begin(nullptr, 0);
    m_Recording.Clear();
    pEffect->BeginPass(0);
    GLint const nTint = Location(pEffect, pEffect->GetPass(pEffect->GetTechnique(0), 0), "Tint");
    EXPECT_TRUE(m_Recording.Contains("glUniform4fv(" + std::to_string(nTint) + ", 1, [5, 6, 3, 4])"))
        << m_Recording.Text();
    pEffect->EndPass();
    pEffect->End();

    // A size that is not whole floats warns once, when the buffer grows.
    CErrorStream Errors;
    char const Bytes[6] = {};
    // 6 bytes exceeds Strength's 4, so only the first call grows the buffer and warns; the second
    // needs no growth, and exactly one line is expected.
    pEffect->SetValue("Strength", Bytes, 6);
    pEffect->SetValue("Strength", Bytes, 6);
    EXPECT_EQ(Errors.Take(), "Warning: size of buffer in SetValue in shader is not a multiply of sizeof(float)\n");
    pEffect->Release();
}

TEST_F(Effects, SharedParametersReachEveryEffectThatDeclaresThem)
{
    ID3DXEffectPool* pPool = nullptr;
    ASSERT_EQ(D3DXCreateEffectPool(&pPool), 0);
    // kOther declares ViewProj shared like kTwoSamplerEffect; kUnshared declares the same name
    // without shared.
    char const kOther[] = "shared mat4 ViewProj;\nvec4 VS() { return gl_Vertex * ViewProj; }\n"
                          "technique T { pass P { VertexProgram = compile vp VS(); } }\n";
    char const kUnshared[] = "mat4 ViewProj;\nvec4 VS() { return gl_Vertex * ViewProj; }\n"
                             "technique T { pass P { VertexProgram = compile vp VS(); } }\n";
    ID3DXEffect* const pFirst = Make(kTwoSamplerEffect, pPool);
    ID3DXEffect* const pSecond = Make(kOther, pPool);
    ID3DXEffect* const pThird = Make(kUnshared, pPool);
    ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr && pThird != nullptr);
    D3DXMATRIX Matrix;
    Matrix._11 = 7.0f;
    // Set through the effect that does not declare it shared: the pool's value.
    ASSERT_EQ(pThird->SetMatrix("ViewProj", &Matrix), 0);
    // Each effect runs one full pass: the two sharing effects upload the pooled matrix once each,
    // and the unshared one is expected to send none.
    for (ID3DXEffect* pEffect : {pFirst, pSecond, pThird})
    {
        m_Recording.Clear();
        pEffect->Begin(nullptr, 0);
        pEffect->BeginPass(0);
        pEffect->EndPass();
        pEffect->End();
        EXPECT_EQ(m_Recording.Count("glUniformMatrix4fv"), pEffect == pThird ? 0 : 1) << m_Recording.Text();
    }
    pFirst->Release();
    pSecond->Release();
    pThird->Release();
    // The pool is released only after every effect made with it.
    pPool->Release();
}

TEST_F(Effects, AChildWithoutAUniformIsNotSent)
{
    // OnlyHidden is a parameter of the effect, but VS never reads it, so the pass program has no
    // uniform for it.
    char const kHidden[] = "##shared vec4 OnlyHidden;\nvec4 VS() { return gl_Vertex; }\n"
                           "technique T { pass P { VertexProgram = compile vp VS(); } }\n";
    ID3DXEffect* const pEffect = Make(kHidden);
    ASSERT_NE(pEffect, nullptr);
    ASSERT_EQ(Imp(pEffect)->GetParameters().count("OnlyHidden"), 1u);
    D3DXVECTOR4 const Value(1.0f, 2.0f, 3.0f, 4.0f);
    pEffect->SetVector("OnlyHidden", &Value);
    m_Recording.Clear();
    pEffect->Begin(nullptr, 0);
    pEffect->BeginPass(0);
    // Not even a location lookup is made, so a value that no program reads is skipped before GL is
    // asked.
    EXPECT_EQ(m_Recording.Count("glGetUniformLocation"), 0) << m_Recording.Text();
    EXPECT_EQ(m_Recording.Count("glUniform4fv"), 0);
    pEffect->EndPass();
    pEffect->End();
    pEffect->Release();
}

TEST_F(Effects, SamplersTakeUnitsFromZeroInListOrder)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    CBindableTexture Texture;
    ASSERT_EQ(pEffect->SetTexture("BaseTex", &Texture), 0);
    // SetTexture takes one reference on the texture.
    EXPECT_EQ(Texture.m_nReferences, 2u);
    pEffect->Begin(nullptr, 0);
    m_Recording.Clear();
    pEffect->BeginPass(0);
    D3DXHANDLE const hPass = pEffect->GetPass(pEffect->GetTechnique(0), 0);
    // Units follow sampler order, BaseSampler 0 and DetailSampler 1; DetailTex was never set so
    // unit 1 binds name 0, and unit 0 is made active again afterwards.
    std::vector<std::string> const Expected = {
        "glActiveTexture(GL_TEXTURE0)",
        "glBindTexture(GL_TEXTURE_2D, 77)",
        "glUniform1iv(" + std::to_string(Location(pEffect, hPass, "BaseSampler")) + ", 1, [0])",
        "glActiveTexture(GL_TEXTURE1)",
        "glBindTexture(GL_TEXTURE_2D, 0)",
        "glUniform1iv(" + std::to_string(Location(pEffect, hPass, "DetailSampler")) + ", 1, [1])",
        "glActiveTexture(GL_TEXTURE0)",
    };
    std::vector<std::string> Bindings;
    // Other calls are interleaved in the recording, so only the binding lines are kept for
    // comparison.
    for (std::string const& Line : m_Recording.Lines())
    {
        if (Line.starts_with("glActiveTexture") || Line.starts_with("glBindTexture") ||
            Line.starts_with("glUniform1iv"))
        {
            Bindings.push_back(Line);
        }
    }
    EXPECT_EQ(Bindings, Expected) << m_Recording.Text();
    EXPECT_EQ(Texture.m_nChecks, 1);
    pEffect->EndPass();
    pEffect->End();
    // Clearing the texture with null gives back the effect's reference.
    pEffect->SetTexture("BaseTex", nullptr);
    EXPECT_EQ(Texture.m_nReferences, 1u);
    pEffect->SetTexture("BaseTex", &Texture);
    pEffect->Release();
    // Releasing the effect also gives back the reference it held on the texture set just before.
    EXPECT_EQ(Texture.m_nReferences, 1u);
}

TEST_F(Effects, PassStatesGoThroughTheDeviceAndComeBackAtTheEnd)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    // Known values set beforehand, so the test can check that EndPass puts them back.
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    auto State = [&](D3DRENDERSTATETYPE eState) {
        DWORD nValue = 0;
        m_pDevice->GetRenderState(eState, &nValue);
        return nValue;
    };
    pEffect->Begin(nullptr, 0);
    pEffect->BeginPass(0);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 0u);
    // Applying the pass again keeps what it first replaced.
    pEffect->CommitChanges();
    // EndPass restores what the device held before the first apply, not what the second apply saw.
    pEffect->EndPass();
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 1u);
    pEffect->End();

    // An unknown state is reported and passed over.
    pEffect->SetTechnique("Second");
    pEffect->Begin(nullptr, 0);
    // Opened just before BeginPass, so the message is known to come from applying pass A.
    CErrorStream Errors;
    pEffect->BeginPass(0);
    EXPECT_NE(Errors.Take().find("state Bogus = 3 is not applied"), std::string::npos);
    // CullMode = None is still applied after the unknown state, so one bad entry does not stop the
    // rest.
    EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    pEffect->EndPass();
    pEffect->End();
    pEffect->Release();
}

TEST_F(Effects, FixedFunctionDrawingPausesAndResumesThePass)
{
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    // The program name is read first so its glUseProgram line can be matched on resume.
    GLuint const nProgram = Imp(pEffect)->GetPassProgram(pEffect->GetPass(pEffect->GetTechnique(0), 0));
    pEffect->Begin(nullptr, 0);
    pEffect->BeginPass(0);
    m_Recording.Clear();
    // Pausing for fixed-function drawing unbinds the program, releases the effect's control and
    // puts the pass's render states back.
    m_pDevice->StartTemporaryNoVertexPrograms();
    EXPECT_TRUE(m_Recording.Contains("glUseProgram(0)")) << m_Recording.Text();
    EXPECT_EQ(m_pDevice->GetEffectInControl(), nullptr);
    // Preset to 9 so a read that wrote nothing would not pass as 0.
    DWORD nBlend = 9;
    m_pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &nBlend);
    EXPECT_EQ(nBlend, 0u);
    m_Recording.Clear();
    // Resuming binds the same program again, gives control back to the effect and reapplies the
    // pass's states.
    m_pDevice->CleanTemporaryNoVertexPrograms();
    EXPECT_TRUE(m_Recording.Contains("glUseProgram(" + std::to_string(nProgram) + ")")) << m_Recording.Text();
    EXPECT_EQ(m_pDevice->GetEffectInControl(), Imp(pEffect));
    m_pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &nBlend);
    EXPECT_EQ(nBlend, 1u);
    pEffect->EndPass();
    pEffect->End();
    pEffect->Release();
}

TEST_F(Effects, PassCallsWithoutATechniqueOrPastTheLastPassApplyNothing)
{
    char const kNoTechnique[] = "float Alone;\n";
    CErrorStream Errors;
    // A source with no technique still yields an effect; the message goes to the error stream.
    ID3DXEffect* const pEmpty = Make(kNoTechnique);
    EXPECT_NE(Errors.Take().find("Has no techniques!"), std::string::npos);
    ASSERT_NE(pEmpty, nullptr);
    m_Recording.Clear();
    // Preset to 5 to show that a failing Begin leaves the pass count untouched.
    UINT nPasses = 5;
    EXPECT_EQ(pEmpty->Begin(&nPasses, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(nPasses, 5u);
    EXPECT_EQ(pEmpty->BeginPass(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(pEmpty->CommitChanges(), D3DERR_INVALIDCALL);
    EXPECT_EQ(pEmpty->EndPass(), D3DERR_INVALIDCALL);
    // None of these failing calls reach GL.
    EXPECT_TRUE(m_Recording.Lines().empty()) << m_Recording.Text();
    EXPECT_EQ(m_pDevice->GetEffectInControl(), nullptr);
    pEmpty->Release();

    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    pEffect->Begin(nullptr, 0);
    m_Recording.Clear();
    // Main has one pass, so index 1 fails, and with no pass open CommitChanges and EndPass fail
    // too.
    EXPECT_EQ(pEffect->BeginPass(1), D3DERR_INVALIDCALL);
    EXPECT_EQ(pEffect->CommitChanges(), D3DERR_INVALIDCALL);
    EXPECT_EQ(pEffect->EndPass(), D3DERR_INVALIDCALL);
    EXPECT_TRUE(m_Recording.Lines().empty()) << m_Recording.Text();
    pEffect->End();
    pEffect->Release();
}

TEST_F(Effects, ASourceThatDoesNotCompileIsRefusedWithItsLog)
{
    struct SCase
    {
        char const* pSource;
        char const* pFailWith;
        char const* pLogHolds;
    } const Cases[] = {
        {"vec4 PS() { return vec4(1.0); }\ntechnique T { pass P { FragmentProgram = compile fp PS(); }\n", "",
         "unexpected end of text"},
        {"vec4 PS() { return undefinedThing; }\ntechnique T { pass P { FragmentProgram = compile fp PS(); } }\n",
         "undefinedThing", "error: undefinedThing"},
        {"technique T { pass P { FragmentProgram = compile fp Missing(); } }\n", "", "no function Missing"},
        {"float = 3;\n", "", "line 1"},
    };
    for (SCase const& Case : Cases)
    {
        m_Card.m_FailCompileWith = Case.pFailWith;
        // Starts non-null so the test can see that failed creation writes null.
        ID3DXEffect* pEffect = reinterpret_cast<ID3DXEffect*>(1);
        ID3DXBuffer* pErrors = nullptr;
        CErrorStream Errors;
        EXPECT_EQ(D3DXCreateEffect(m_pDevice, Case.pSource, static_cast<UINT>(std::strlen(Case.pSource)), nullptr,
                                   nullptr, 0, nullptr, &pEffect, &pErrors),
                  -2020)
            << Case.pSource;
        EXPECT_EQ(pEffect, nullptr);
        ASSERT_NE(pErrors, nullptr);
        std::string const Log(static_cast<char const*>(pErrors->GetBufferPointer()));
        // Every log carries the ': --- ' marker with the case's own text, and the same text
        // reaches the error stream.
        EXPECT_NE(Log.find(": --- "), std::string::npos) << Log;
        EXPECT_NE(Log.find(Case.pLogHolds), std::string::npos) << Log;
        EXPECT_NE(Errors.Take().find(Case.pLogHolds), std::string::npos);
        // The error buffer belongs to the caller and is released here.
        pErrors->Release();
    }
}

TEST_F(Effects, ATechniqueWhoseProgramDoesNotLinkStaysSelectable)
{
    // With linking made to fail, creation still succeeds and only reports that Main did not
    // validate.
    m_Card.m_FailLinkWith = "gl_FragColor";
    CErrorStream Errors;
    ID3DXEffect* const pEffect = Make(kTwoSamplerEffect);
    ASSERT_NE(pEffect, nullptr);
    std::string const Text = Errors.Take();
    EXPECT_NE(Text.find(": Technique Main did not validate\n"), std::string::npos) << Text;
    EXPECT_EQ(pEffect->SetTechnique("Main"), 0);
    EXPECT_EQ(pEffect->Begin(nullptr, 0), 0);
    m_Recording.Clear();
    EXPECT_EQ(pEffect->BeginPass(0), 0);
    // BeginPass returns 0, but with no linked program it binds none.
    EXPECT_EQ(m_Recording.Count("glUseProgram"), 0) << m_Recording.Text();
    pEffect->EndPass();
    pEffect->End();
    pEffect->Release();
}

TEST_F(Effects, FilesAreReadWholeAndTheirPathsBounded)
{
    std::filesystem::path const Folder = support::MakeScratchDataFolder();
    // Written under lower-case folders.
    support::WriteWholeFile(Folder / "gfx" / "fx" / "two.fx", kTwoSamplerEffect);
    ID3DXEffect* pEffect = nullptr;
    // Asked for with backslashes and FX in capitals; the file is still found, and the name kept
    // uses forward slashes with the caller's case.
    ASSERT_EQ(D3DXCreateEffectFromFileA(m_pDevice, "gfx\\FX\\two.fx", nullptr, nullptr, 0, nullptr, &pEffect, nullptr),
              0);
    ASSERT_NE(pEffect, nullptr);
    EXPECT_STREQ(Imp(pEffect)->GetName(), "gfx/FX/two.fx");
    EXPECT_EQ(gDebugEffectName, nullptr);
    pEffect->Release();

    // A missing file returns -2020 and sets the effect to null.
    EXPECT_EQ(D3DXCreateEffectFromFileA(m_pDevice, "gfx\\fx\\none.fx", nullptr, nullptr, 0, nullptr, &pEffect,
                                        nullptr),
              -2020);
    EXPECT_EQ(pEffect, nullptr);
    // A path of 1107 characters is refused with the same code.
    std::string const Long = "gfx/" + std::string(1100, 'a') + ".fx";
    EXPECT_EQ(D3DXCreateEffectFromFileA(m_pDevice, Long.c_str(), nullptr, nullptr, 0, nullptr, &pEffect, nullptr),
              -2020);
    // A technique name as long as any is compared within bounds.
    ID3DXEffect* const pTwo = Make(kTwoSamplerEffect);
    std::string const LongName(5000, 'x');
    // An unknown technique name fails, but SetFloat with the same unknown name returns 0.
    EXPECT_EQ(pTwo->SetTechnique(LongName.c_str()), -2020);
    EXPECT_EQ(pTwo->SetFloat(LongName.c_str(), 1.0f), 0);
    pTwo->Release();
}
} // namespace Mvask
