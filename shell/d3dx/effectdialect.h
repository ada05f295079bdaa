// The effect file's outer syntax: parameters, samplers, techniques and passes around GLSL functions, and the GLSL text of one stage of a pass.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Mvask
{
// A top-level parameter: a uniform, a sampler or a texture.
struct SEffectParameter
{
    std::string m_Name;
    std::string m_Type;      // as written: "float", "vec4", "mat4", "sampler2D", "texture"
    std::string m_Semantic;  // after a colon, or empty
    int32_t m_nElements = 0; // the array size, 0 for no array
    int32_t m_nAnnotations = 0;
    bool m_bShared = false;
    bool m_bTexture = false;
};

struct SEffectPassState
{
    std::string m_Name;
    std::string m_Value; // the value's tokens joined by single spaces
    int32_t m_nLine = 0;
};

struct SEffectPass
{
    std::string m_Name;
    int32_t m_nAnnotations = 0;
    std::string m_VertexEntry;   // empty without a vertex program
    std::string m_FragmentEntry; // empty without a fragment program
    std::vector<SEffectPassState> m_States;
};

struct SEffectTechnique
{
    std::string m_Name;
    int32_t m_nAnnotations = 0;
    std::vector<SEffectPass> m_Passes;
};

// What stands at the top level, in source order: declarations go to every
// stage, functions only to the stages that reach them.
struct SEffectItem
{
    bool m_bFunction = false;
    std::string m_Name;       // a function's name
    std::string m_ReturnType; // a function's result type
    std::string m_Text;       // the GLSL text
    int32_t m_nLine = 1;      // where the text begins
    std::set<std::string> m_Identifiers; // the names a function's body uses
};

struct SEffectSource
{
    std::vector<SEffectParameter> m_Parameters;
    std::vector<std::unique_ptr<SEffectTechnique>> m_Techniques;
    std::vector<SEffectItem> m_Items;

    SEffectParameter const* FindParameter(std::string const& Name) const;
};

// Reads the source (in which "##" already became "//"). False with a message
// ("line 12: ...") when the outer syntax is broken.
bool ParseEffectSource(std::string const& Source, SEffectSource& Out, std::string& Error);

// The GLSL text of one stage: the version, the stage macro, every declaration,
// the functions the entry reaches by name, and a main calling the entry.
std::string BuildStageSource(SEffectSource const& Source, std::string const& Entry, bool bVertex);
} // namespace Mvask
