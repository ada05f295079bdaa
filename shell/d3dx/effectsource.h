// Reading an effect's source for what the compiler does not report: which texture each sampler reads, which samplers each program uses, which parameters are shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Mvask
{
// A token: at most 127 characters and the terminating NUL.
constexpr size_t kEffectTokenSize = 128;

// The next token from the position, reading at most nLeft bytes; false at
// the end of the text. The position and the count move past what was read.
// A run of letters, digits and underscores longer than 127 characters is cut
// to its first 127; the rest of the run is passed over.
bool GetToken(char const*& pPosition, size_t& nLeft, char (&Token)[kEffectTokenSize]);
// Lower-cases the text in place.
void makeLower(char* pText);

using EffectSamplerMap = std::map<std::string, std::string>;
using EffectProgramSamplerMap = std::multimap<std::string, std::string>;

// Sampler name to texture name, from the samplers defined at the top level.
void AnalyzeEffectSamplers(char const* pSource, size_t nLength, EffectSamplerMap& Samplers);
// Calls Connect with the name of each "shared [uniform] type name;" at the
// top level; an unexpected token after a name ends the scan.
void FindAndConnectSharedVariables(char const* pSource, size_t nLength,
                                   std::function<void(std::string const&)> const& Connect);
// For each entry function defined at the top level, the samplers its own body
// names (in order, each pair once).
void AnalyzeSamplersUsedInPrograms(char const* pSource, size_t nLength, std::vector<std::string> const& Entries,
                                   EffectSamplerMap const& Samplers, EffectProgramSamplerMap& ProgramSamplers);
// One function definition from the position: false at the end of the text.
// Used by AnalyzeSamplersUsedInPrograms.
bool FindAndAnalyzeNextProgram(char const*& pPosition, size_t& nLeft, int32_t& nDepth,
                               std::vector<std::string> const& Entries, EffectSamplerMap const& Samplers,
                               EffectProgramSamplerMap& ProgramSamplers);

// The source with every "##" made two other characters (left to right, not overlapping).
std::string ReplaceDoubleHashes(char const* pSource, size_t nLength, char cWith);
} // namespace Mvask
