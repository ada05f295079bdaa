// The effect source scans: tokens, sampler definitions, shared declarations and the samplers each program body names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/d3dx/effectsource.h"

namespace Mvask
{
namespace
{
// Runs GetToken over the whole text and collects every token as a string, so a case can compare
// the full split in one check.
std::vector<std::string> Tokens(std::string const& Text)
{
    std::vector<std::string> Result;
    char const* pAt = Text.data();
    size_t nLeft = Text.size();
    // GetToken writes a NUL-terminated token here; the long-name test expects at most 127
    // characters back, however long the run in the text is.
    char Token[kEffectTokenSize];
    // Each call moves pAt and nLeft past what it read, comments included, and the first false
    // return ends the loop, so the text's end or an unclosed block comment stops the scan.
    while (GetToken(pAt, nLeft, Token))
    {
        Result.emplace_back(Token);
    }
    return Result;
}

// A fresh map per call, so each case sees only the definitions in its own text.
EffectSamplerMap Samplers(std::string const& Text)
{
    EffectSamplerMap Map;
    AnalyzeEffectSamplers(Text.data(), Text.size(), Map);
    return Map;
}

std::vector<std::string> Shared(std::string const& Text)
{
    std::vector<std::string> Names;
    // The callback runs once per shared name, in the order the names appear in the text, and the
    // vector keeps that order for the comparisons.
    FindAndConnectSharedVariables(Text.data(), Text.size(), [&](std::string const& Name) { Names.push_back(Name); });
    return Names;
}

// stderr while it lives.
class CErrorText
{
public:
    // Capture starts at construction and the class has no destructor, so every instance must have
    // Take called exactly once; that also lets the next instance start its own capture.
    CErrorText() { testing::internal::CaptureStderr(); }
    std::string Take() { return testing::internal::GetCapturedStderr(); }
};
} // namespace

TEST(EffectTokens, SplitAsTheScansNeed)
{
    // Numbers split at the dot, line and block comments vanish, an unclosed block comment or a
    // lone trailing slash gives nothing more, '#' is a token of its own, and underscores and
    // digits stay inside a name.
    struct SCase
    {
        char const* pText;
        std::vector<std::string> Expected;
    } const Cases[] = {
        {"1.0", {"1", ".", "0"}},
        {"name// note\nsecond", {"name", "second"}},
        {"a/* x */b", {"a", "b"}},
        {"Texture=<Base>;", {"Texture", "=", "<", "Base", ">", ";"}},
        {"  {x}  ", {"{", "x", "}"}},
        {"last /* never closed", {"last"}},
        {"word/", {"word"}},
        {"under_score9 #", {"under_score9", "#"}},
    };
    for (SCase const& Case : Cases)
    {
        // Streaming the text into the failure message names the case that broke.
        EXPECT_EQ(Tokens(Case.pText), Case.Expected) << Case.pText;
    }
}

TEST(EffectTokens, LongNamesAreCutNotOverrun)
{
    std::string const Long(300, 'q');
    // The 300 q's give one cut token; the other 173 are dropped rather than read as a second
    // token, because "next" comes straight after.
    std::vector<std::string> const Result = Tokens(Long + " next");
    ASSERT_EQ(Result.size(), 2u);
    EXPECT_EQ(Result[0], std::string(127, 'q'));
    EXPECT_EQ(Result[1], "next");
}

TEST(EffectTokens, MakeLowerLowersInPlace)
{
    // An array rather than a pointer to a literal, so makeLower may write into it.
    char Text[] = "Sampler2D";
    makeLower(Text);
    EXPECT_STREQ(Text, "sampler2d");
}

TEST(EffectSamplers, DefinitionsAtTheTopLevelAreRead)
{
    // The map goes from sampler name to the texture name inside the angle brackets; the keywords
    // match in any case, as SAMPLER_STATE and texture show below.
    EXPECT_EQ(Samplers("Sampler2D Base = sampler_state { TEXTURE = <BaseTex>; MinFilter = Linear; };"),
              (EffectSamplerMap{{"Base", "BaseTex"}}));
    // Any sampler type, states before the texture skipped.
    EXPECT_EQ(Samplers("samplerCUBE Sky = SAMPLER_STATE { MagFilter = Linear; texture = <SkyTex>; };\n"
                       "sampler Plain = sampler_state { Texture = <P>; };"),
              (EffectSamplerMap{{"Plain", "P"}, {"Sky", "SkyTex"}}));
    // Inside braces (a technique, a function) nothing is seen.
    EXPECT_TRUE(Samplers("technique T { sampler2D Hidden = sampler_state { Texture = <H>; }; }").empty());
    // A later definition of the name replaces the first.
    EXPECT_EQ(Samplers("sampler2D S = sampler_state { Texture = <A>; };\n"
                       "sampler2D S = sampler_state { Texture = <B>; };"),
              (EffectSamplerMap{{"S", "B"}}));
}

TEST(EffectSamplers, BrokenDefinitionsAreDroppedAndTheScanGoesOn)
{
    // No angle brackets: dropped, and the next definition is still read.
    EXPECT_EQ(Samplers("sampler2D Bad = sampler_state { Texture = BadTex; Other = 1; };\n"
                       "sampler2D Good = sampler_state { Texture = <GoodTex>; };"),
              (EffectSamplerMap{{"Good", "GoodTex"}}));
    // Made just before the scan, so only this scan's output is caught; a definition whose braces
    // close with no texture line prints exactly this line.
    CErrorText Errors;
    EXPECT_TRUE(Samplers("sampler2D None = sampler_state { MinFilter = Linear; };").empty());
    EXPECT_EQ(Errors.Take(), "Sampler 'None' def has ended without saying what texture it is using!!!\n");
}

TEST(EffectSamplers, TooManyClosingBracesAreReported)
{
    CErrorText Errors;
    // The depth stays below 0, so the definition after it is not at the top level.
    EXPECT_TRUE(Samplers("} sampler2D S = sampler_state { Texture = <T>; };").empty());
    // Only the start of the message is fixed; more may follow it.
    EXPECT_TRUE(Errors.Take().starts_with("Problem analyzing shader effect!! Too many closing brackets!\n"));
}

TEST(EffectShared, DeclarationsAtTheTopLevelConnect)
{
    // "uniform" between shared and the type is accepted, and the declaration inside the function
    // body is below the top level and skipped.
    EXPECT_EQ(Shared("shared mat4 ViewProj;\nshared uniform vec4 Light;\nvoid f() { shared float x; }"),
              (std::vector<std::string>{"ViewProj", "Light"}));
    // A semantic after the name ends the scan.
    EXPECT_EQ(Shared("shared float Time : TIME;\nshared float Later;"), std::vector<std::string>{});
    // Names before the semantic are kept; the scan stops at the semantic, so Later is never
    // reached.
    EXPECT_EQ(Shared("shared float First;\nshared float Time : TIME;\nshared float Later;"),
              std::vector<std::string>{"First"});
}

TEST(EffectShared, ALineHiddenByTwoHashesIsStillRead)
{
    std::string const Source = "##shared mat4 Hidden;\nmat4 Hidden;\n";
    // Each "##" pair becomes two copies of the given character, so with a space the hidden line
    // reads as an ordinary shared declaration.
    std::string const Analysis = ReplaceDoubleHashes(Source.data(), Source.size(), ' ');
    EXPECT_EQ(Shared(Analysis), std::vector<std::string>{"Hidden"});
    EXPECT_EQ(ReplaceDoubleHashes(Source.data(), Source.size(), '/').substr(0, 2), "//");
    std::string const Three = "###", Four = "####";
    // Pairs are taken from the left: "###" replaces one pair and keeps the last hash, while "####"
    // holds two pairs.
    EXPECT_EQ(ReplaceDoubleHashes(Three.data(), 3, '/'), "//#");
    EXPECT_EQ(ReplaceDoubleHashes(Four.data(), 4, '/'), "////");
}

TEST(EffectProgramSamplers, OnlyTheEntryBodyCounts)
{
    std::string const Source = "sampler2D A = sampler_state { Texture = <TA>; };\n"
                               "sampler2D B = sampler_state { Texture = <TB>; };\n"
                               "vec4 Helper() { return texture2D(B, vec2(0.0)); }\n"
                               "vec4 PS() { vec4 c = texture2D(A, gl_TexCoord[0].xy); return c * texture2D(A, vec2(1.0)) + Helper(); }\n"
                               "technique T { pass P { FragmentProgram = compile fp PS(); } }\n";
    EffectSamplerMap const Map = Samplers(Source);
    EffectProgramSamplerMap Programs;
    // Only the bodies of the listed programs are scanned and the Helper call is not followed, so
    // B, named only in Helper, is not recorded for PS.
    AnalyzeSamplersUsedInPrograms(Source.data(), Source.size(), {"PS"}, Map, Programs);
    // A is named twice in PS but gives a single entry.
    ASSERT_EQ(Programs.size(), 1u);
    EXPECT_EQ(Programs.begin()->first, "PS");
    EXPECT_EQ(Programs.begin()->second, "A");
}

TEST(EffectProgramSamplers, OneTextureInTwoSamplersIsReported)
{
    std::string const Source = "sampler2D A = sampler_state { Texture = <T>; };\n"
                               "sampler2D B = sampler_state { Texture = <T>; };\n"
                               "vec4 PS() { return texture2D(A, vec2(0.0)) + texture2D(B, vec2(0.0)); }\n";
    EffectSamplerMap const Map = Samplers(Source);
    EffectProgramSamplerMap Programs;
    CErrorText Errors;
    // A and B both map to texture T; the message is printed, yet both samplers are still recorded,
    // giving two entries under PS.
    AnalyzeSamplersUsedInPrograms(Source.data(), Source.size(), {"PS"}, Map, Programs);
    EXPECT_EQ(Errors.Take(), "Texture T used in more than one sampler in program PS!!!\n");
    EXPECT_EQ(Programs.size(), 2u);
}

TEST(EffectProgramSamplers, HostileTextEndsQuietly)
{
    // Empty text, a name alone, an unclosed parenthesis or brace, closers before the name, 5000
    // nested openers, and a NUL inside the explicit length.
    std::string const Cases[] = {"", "PS", "PS (", "PS { A", "}}}} PS { {", std::string(5000, '{'),
                                 std::string("PS\0{A}", 6)};
    EffectSamplerMap const Map{{"A", "T"}};
    // No result is checked; the test passes if every scan returns.
    for (std::string const& Text : Cases)
    {
        EffectProgramSamplerMap Programs;
        CErrorText Errors;
        AnalyzeSamplersUsedInPrograms(Text.data(), Text.size(), {"PS"}, Map, Programs);
        EffectSamplerMap Found;
        AnalyzeEffectSamplers(Text.data(), Text.size(), Found);
        Shared(Text);
        // Ends this iteration's capture before the next CErrorText starts one.
        Errors.Take();
    }
}
} // namespace Mvask
