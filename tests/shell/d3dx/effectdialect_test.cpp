// The effect file's outer syntax and the GLSL text each stage is given.
#include <gtest/gtest.h>

#include <string>

#include "shell/d3dx/effectdialect.h"

namespace Mvask
{
namespace
{
// Covers a macro, an annotated texture, a sampler, a shared uniform with a semantic, an array, a
// const, a varying, a struct and an unreachable function; PS reaches Shade and Scale, while VS
// reaches neither.
char const kSource[] = R"(#define SCALE 2.0
texture ColourTex < string Name = "a"; >;
sampler2D Colour = sampler_state { Texture = <ColourTex>; };
shared uniform mat4 ViewProj : VIEWPROJECTION;
float Weights[4];
const float Half = 0.5;
varying vec2 uv;
struct Light { vec3 direction; };

float Unused() { return 1.0; }
float Scale(float x) { return x * SCALE; }
vec4 Shade() { return texture2D(Colour, uv) * Scale(Half) * Weights[0]; }
vec4 VS() { uv = gl_MultiTexCoord0.xy; return gl_Vertex * ViewProj; }
void PS() { gl_FragColor = Shade(); }

technique Plain < int order = 1; >
{
    pass One < string note = "x"; >
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
        ZEnable = false;
        ColorWriteEnable = Red | Alpha;
    }
}
)";
} // namespace

TEST(EffectDialect, TheOuterSyntaxIsRead)
{
    SEffectSource Source;
    std::string Error;
    ASSERT_TRUE(ParseEffectSource(kSource, Source, Error)) << Error;
    // The four are ColourTex, Colour, ViewProj and Weights; the const and the varying are not
    // parameters.
    ASSERT_EQ(Source.m_Parameters.size(), 4u);
    EXPECT_TRUE(Source.m_Parameters[0].m_bTexture);
    SEffectParameter const* const pViewProj = Source.FindParameter("ViewProj");
    ASSERT_NE(pViewProj, nullptr);
    EXPECT_TRUE(pViewProj->m_bShared);
    EXPECT_EQ(pViewProj->m_Type, "mat4");
    EXPECT_EQ(pViewProj->m_Semantic, "VIEWPROJECTION");
    EXPECT_EQ(Source.FindParameter("Weights")->m_nElements, 4);
    EXPECT_EQ(Source.FindParameter("Half"), nullptr);
    ASSERT_EQ(Source.m_Techniques.size(), 1u);
    SEffectTechnique const& Technique = *Source.m_Techniques[0];
    EXPECT_EQ(Technique.m_Name, "Plain");
    // Annotations are counted for the technique, not kept.
    EXPECT_EQ(Technique.m_nAnnotations, 1);
    ASSERT_EQ(Technique.m_Passes.size(), 1u);
    SEffectPass const& Pass = Technique.m_Passes[0];
    EXPECT_EQ(Pass.m_Name, "One");
    EXPECT_EQ(Pass.m_VertexEntry, "VS");
    EXPECT_EQ(Pass.m_FragmentEntry, "PS");
    // The two shader lines fill the entry names, so only ZEnable and ColorWriteEnable remain as
    // states, with the value kept as written.
    ASSERT_EQ(Pass.m_States.size(), 2u);
    EXPECT_EQ(Pass.m_States[1].m_Name, "ColorWriteEnable");
    EXPECT_EQ(Pass.m_States[1].m_Value, "Red | Alpha");
}

TEST(EffectDialect, EachStageGetsTheDeclarationsAndTheFunctionsItReaches)
{
    SEffectSource Source;
    std::string Error;
    ASSERT_TRUE(ParseEffectSource(kSource, Source, Error)) << Error;
    // False selects the fragment stage.
    std::string const Fragment = BuildStageSource(Source, "PS", false);
    EXPECT_TRUE(Fragment.starts_with("#version 120\n#define FRAGMENT_PROGRAM 1\n")) << Fragment;
    // 12 is Shade's line in kSource; main calls the entry, so PS keeps its own name.
    for (char const* pHas : {"#define SCALE 2.0", "uniform sampler2D Colour;", "uniform mat4 ViewProj;",
                             "uniform float Weights[4];", "const float Half = 0.5;", "varying vec2 uv;",
                             "struct Light { vec3 direction; };", "float Scale(float x)", "vec4 Shade()",
                             "#line 12\n", "void main()\n{\n    PS();\n}\n"})
    {
        EXPECT_NE(Fragment.find(pHas), std::string::npos) << pHas << "\n" << Fragment;
    }
    // Unreached functions, the texture, effect keywords and semantics are all left out of the
    // GLSL.
    for (char const* pHasNot : {"Unused", "vec4 VS()", "texture ColourTex", "shared", "technique", "sampler_state",
                                "VIEWPROJECTION"})
    {
        EXPECT_EQ(Fragment.find(pHasNot), std::string::npos) << pHasNot << "\n" << Fragment;
    }
    std::string const Vertex = BuildStageSource(Source, "VS", true);
    EXPECT_NE(Vertex.find("#define VERTEX_PROGRAM 1\n"), std::string::npos);
    // The vertex main assigns the entry's result to gl_Position, and Shade, reached only from PS,
    // is absent.
    EXPECT_NE(Vertex.find("gl_Position = VS();"), std::string::npos) << Vertex;
    EXPECT_EQ(Vertex.find("Shade"), std::string::npos);
}

TEST(EffectDialect, BrokenOuterSyntaxIsReportedWithItsLine)
{
    struct SCase
    {
        char const* pText;
        char const* pError;
    } const Cases[] = {
        {"float x;\ntechnique T { pass P { ZEnable = true; }", "unexpected end of text"},
        {"technique T { }", "line 1: technique 'T' has no pass"},
        {"technique T { notapass P { } }", "'pass' expected"},
        {"\n\nfloat;", "line 3: a declaration expected"},
        {"float a[0];", "an array size from 1 to 4096 expected"},
        {"float a[x];", "an array needs a size"},
        {"float a b;", "'b' after a declaration"},
        {"float a; float a;", "'a' declared twice"},
        {"x = { 1 };", "'{' where no function begins"},
        {"/* open", "comment not closed"},
        {"float s = \"open;", "string not closed"},
        {"void f() { ", "unexpected end of text"},
    };
    for (SCase const& Case : Cases)
    {
        SEffectSource Source;
        std::string Error;
        EXPECT_FALSE(ParseEffectSource(Case.pText, Source, Error)) << Case.pText;
        EXPECT_NE(Error.find(Case.pError), std::string::npos) << Case.pText << " gave " << Error;
    }
}

TEST(EffectDialect, HostileTextNeverCrashes)
{
    // Deep braces, unclosed text, an embedded NUL and an oversized array size each must fail
    // without crashing.
    std::string const Cases[] = {std::string(10000, '{'), std::string(10000, '}'), std::string(3000, '<'),
                                 "technique", "technique T { pass", "float a[99999999999];",
                                 std::string("float\0x;", 8), "sampler2D s = sampler_state {", "#", "\"",
                                 "technique T { pass P { VertexProgram = compile; } }"};
    for (std::string const& Text : Cases)
    {
        SEffectSource Source;
        std::string Error;
        ParseEffectSource(Text, Source, Error);
        // The stage is built even after a failed parse, so a partly filled source must also be
        // handled.
        BuildStageSource(Source, "main", true);
    }
}
} // namespace Mvask
