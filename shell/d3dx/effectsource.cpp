// The effect source tokenizer and the three top-level scans: sampler definitions, shared declarations and the samplers each program body names.
#include "shell/d3dx/effectsource.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace Mvask
{
namespace
{
// Letters, digits and underscores build multi-character tokens; every other non-space character is
// a token by itself.
bool IsRunCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The brace depth every scan keeps; true when the token was a brace.
bool CountBrace(char const* pToken, int32_t& nDepth)
{
    if (std::strcmp(pToken, "{") == 0)
    {
        ++nDepth;
        return true;
    }
    if (std::strcmp(pToken, "}") == 0)
    {
        // The depth is left negative, so the caller's top-level checks fail until later openings
        // bring it back to zero.
        if (--nDepth < 0)
        {
            std::fputs("Problem analyzing shader effect!! Too many closing brackets!\n", stderr);
        }
        return true;
    }
    return false;
}

// Expects text already lower-cased, so "Sampler2D" matches only after makeLower.
bool IsSamplerType(char const* pLower)
{
    static char const* const kTypes[] = {"sampler",   "sampler1d",   "sampler2d",
                                         "sampler3d", "samplercube", "samplerrect"};
    for (char const* pType : kTypes)
    {
        if (std::strcmp(pLower, pType) == 0)
        {
            return true;
        }
    }
    return false;
}

// A cursor over the source that keeps the last token read. After the end of the text, the token is
// empty.
class CTokens
{
public:
    CTokens(char const* pSource, size_t nLength) : m_pPosition(pSource), m_nLeft(nLength) {}

    bool Next() { return GetToken(m_pPosition, m_nLeft, m_Token); }
    // The next token is exactly the text (false also at the end).
    bool Expect(char const* pText) { return Next() && std::strcmp(m_Token, pText) == 0; }
    bool Is(char const* pText) const { return std::strcmp(m_Token, pText) == 0; }
    // Compares a lower-cased copy; the stored token keeps its original case.
    bool IsLower(char const* pText) const
    {
        char Lower[kEffectTokenSize];
        std::memcpy(Lower, m_Token, sizeof Lower);
        makeLower(Lower);
        return std::strcmp(Lower, pText) == 0;
    }
    char const* Token() const { return m_Token; }

private:
    char const* m_pPosition;
    size_t m_nLeft;
    char m_Token[kEffectTokenSize] = {};
};

// Inside a sampler block after "{": true with the texture name when the
// block names one; nDepth is where the top-level scan goes on.
void ReadSamplerBlock(CTokens& Tokens, std::string const& Sampler, EffectSamplerMap& Samplers, int32_t& nDepth)
{
    while (Tokens.Next())
    {
        if (Tokens.IsLower("texture"))
        {
            // The only accepted form is "texture = < name > ;". On any other form, nDepth is set
            // to 1 because the block's "{" is still open; the top-level scan then waits for its
            // "}".
            if (!Tokens.Expect("=") || !Tokens.Expect("<") || !Tokens.Next())
            {
                nDepth = 1;
                return;
            }
            std::string const Texture = Tokens.Token();
            if (!Tokens.Expect(">") || !Tokens.Expect(";"))
            {
                nDepth = 1;
                return;
            }
            // Skips to the brace that closes the sampler block, counting nested braces. For
            // example, "Filter = Linear; }" takes nBlock from 1 to 0.
            int32_t nBlock = 1;
            while (nBlock > 0 && Tokens.Next())
            {
                if (Tokens.Is("{"))
                {
                    ++nBlock;
                }
                else if (Tokens.Is("}"))
                {
                    --nBlock;
                }
            }
            // A later definition with the same sampler name replaces the earlier texture.
            Samplers[Sampler] = Texture;
            nDepth = 0;
            return;
        }
        // A "}" before any texture line closes the block, so the scan is back at the top level.
        if (Tokens.Is("}"))
        {
            std::fprintf(stderr, "Sampler '%s' def has ended without saying what texture it is using!!!\n",
                         Sampler.c_str());
            nDepth = 0;
            return;
        }
        // Any other statement is passed over up to its ";".
        while (Tokens.Next() && !Tokens.Is(";"))
        {
        }
    }
}
} // namespace

// Skips whitespace and comments. For example, "a+b" yields "a", "+" and "b". Whitespace that ends
// a run is consumed, while a punctuation character that ends a run is left for the next call.
bool GetToken(char const*& pPosition, size_t& nLeft, char (&Token)[kEffectTokenSize])
{
    size_t nRun = 0;
    Token[0] = '\0';
    while (nLeft > 0)
    {
        char const c = *pPosition;
        if (IsSpace(c))
        {
            ++pPosition;
            --nLeft;
            if (nRun > 0)
            {
                return true;
            }
            continue;
        }
        if (c == '/')
        {
            // A lone '/' as the last byte is never returned as a token.
            if (nLeft == 1)
            {
                return nRun > 0;
            }
            char const cNext = pPosition[1];
            if (cNext == '/' || cNext == '*')
            {
                // A comment start ends a pending run; the comment is skipped on the next call.
                if (nRun > 0)
                {
                    return true;
                }
                pPosition += 2;
                nLeft -= 2;
                if (cNext == '/')
                {
                    while (nLeft > 0 && *pPosition != '\n' && *pPosition != '\r')
                    {
                        ++pPosition;
                        --nLeft;
                    }
                }
                else
                {
                    bool bClosed = false;
                    while (nLeft > 0 && !bClosed)
                    {
                        bClosed = nLeft >= 2 && pPosition[0] == '*' && pPosition[1] == '/';
                        size_t const nStep = bClosed ? 2 : 1;
                        pPosition += nStep;
                        nLeft -= nStep;
                    }
                    // An unclosed block comment runs to the end of the text and ends the tokens.
                    if (!bClosed)
                    {
                        return false;
                    }
                }
                continue;
            }
        }
        if (IsRunCharacter(c))
        {
            // Characters beyond the 127th are consumed but not stored.
            if (nRun < kEffectTokenSize - 1)
            {
                Token[nRun++] = c;
                Token[nRun] = '\0';
            }
            ++pPosition;
            --nLeft;
            continue;
        }
        if (nRun > 0)
        {
            return true;
        }
        Token[0] = c;
        Token[1] = '\0';
        ++pPosition;
        --nLeft;
        return true;
    }
    return nRun > 0;
}

void makeLower(char* pText)
{
    for (; *pText != '\0'; ++pText)
    {
        *pText = static_cast<char>(std::tolower(static_cast<unsigned char>(*pText)));
    }
}

// Only declarations at depth 0 are read. For example, "sampler2D S = sampler_state { Texture =
// <T>; };" records S as reading T.
void AnalyzeEffectSamplers(char const* pSource, size_t nLength, EffectSamplerMap& Samplers)
{
    CTokens Tokens(pSource, nLength);
    int32_t nDepth = 0;
    while (Tokens.Next())
    {
        // Braces are counted before the depth check, so a "{" or "}" token is never taken as a
        // type.
        if (CountBrace(Tokens.Token(), nDepth) || nDepth != 0)
        {
            continue;
        }
        char Lower[kEffectTokenSize];
        std::memcpy(Lower, Tokens.Token(), sizeof Lower);
        makeLower(Lower);
        if (!IsSamplerType(Lower))
        {
            continue;
        }
        if (!Tokens.Next())
        {
            return;
        }
        std::string const Sampler = Tokens.Token();
        // A mismatch drops the definition; the scan goes on after the token.
        if (!Tokens.Expect("=") || !Tokens.Next() || !Tokens.IsLower("sampler_state") || !Tokens.Expect("{"))
        {
            continue;
        }
        // The block reader consumes the block and sets nDepth for the scan to go on.
        ReadSamplerBlock(Tokens, Sampler, Samplers, nDepth);
    }
}

// For "shared float4x4 View;" the token after "shared" is the type, and View is passed to Connect.
// With "uniform", one more token is read first. Arrays or initializers after the name end the
// scan.
void FindAndConnectSharedVariables(char const* pSource, size_t nLength,
                                   std::function<void(std::string const&)> const& Connect)
{
    CTokens Tokens(pSource, nLength);
    int32_t nDepth = 0;
    while (Tokens.Next())
    {
        if (CountBrace(Tokens.Token(), nDepth) || nDepth != 0 || !Tokens.IsLower("shared"))
        {
            continue;
        }
        // The first token after "shared" is either "uniform" or the type.
        if (!Tokens.Next())
        {
            return;
        }
        if (Tokens.IsLower("uniform") && !Tokens.Next())
        {
            return;
        }
        if (!Tokens.Next())
        {
            return;
        }
        std::string const Name = Tokens.Token();
        if (!Tokens.Expect(";"))
        {
            return;
        }
        Connect(Name);
    }
}

// nDepth is carried across calls so braces outside function bodies are tracked. A body's own
// braces are counted in nBody, leaving nDepth as it was before the body.
bool FindAndAnalyzeNextProgram(char const*& pPosition, size_t& nLeft, int32_t& nDepth,
                               std::vector<std::string> const& Entries, EffectSamplerMap const& Samplers,
                               EffectProgramSamplerMap& ProgramSamplers)
{
    char Token[kEffectTokenSize];
    while (GetToken(pPosition, nLeft, Token))
    {
        if (CountBrace(Token, nDepth) || nDepth != 0)
        {
            continue;
        }
        std::string const* pEntry = nullptr;
        for (std::string const& Entry : Entries)
        {
            if (Entry == Token)
            {
                pEntry = &Entry;
                break;
            }
        }
        if (pEntry == nullptr)
        {
            continue;
        }
        // Parameters and semantics between the entry name and its "{" are skipped.
        do
        {
            if (!GetToken(pPosition, nLeft, Token))
            {
                return false;
            }
        } while (std::strcmp(Token, "{") != 0);
        std::vector<std::string> Recorded;
        int32_t nBody = 1;
        while (nBody > 0)
        {
            if (!GetToken(pPosition, nLeft, Token))
            {
                return false;
            }
            if (std::strcmp(Token, "{") == 0)
            {
                ++nBody;
                continue;
            }
            if (std::strcmp(Token, "}") == 0)
            {
                --nBody;
                continue;
            }
            if (Samplers.count(Token) == 0)
            {
                continue;
            }
            // The duplicate check covers every sampler already recorded for this entry name,
            // including those from an earlier body with the same name.
            bool bKnown = false;
            auto const Range = ProgramSamplers.equal_range(*pEntry);
            for (auto it = Range.first; it != Range.second && !bKnown; ++it)
            {
                bKnown = it->second == Token;
            }
            if (!bKnown)
            {
                ProgramSamplers.emplace(*pEntry, Token);
                Recorded.emplace_back(Token);
            }
        }
        // Each recorded sampler is a key of Samplers, so at() finds it. For example, S1 and S2
        // both reading T are reported once, when S2 is checked.
        for (size_t i = 1; i < Recorded.size(); ++i)
        {
            std::string const& Texture = Samplers.at(Recorded[i]);
            for (size_t j = 0; j < i; ++j)
            {
                if (Samplers.at(Recorded[j]) == Texture)
                {
                    std::fprintf(stderr, "Texture %s used in more than one sampler in program %s!!!\n",
                                 Texture.c_str(), pEntry->c_str());
                    break;
                }
            }
        }
        // Returns after one body, so the caller calls again for the next one.
        return true;
    }
    return false;
}

void AnalyzeSamplersUsedInPrograms(char const* pSource, size_t nLength, std::vector<std::string> const& Entries,
                                   EffectSamplerMap const& Samplers, EffectProgramSamplerMap& ProgramSamplers)
{
    char const* pPosition = pSource;
    size_t nLeft = nLength;
    int32_t nDepth = 0;
    // Position and depth carry over between calls until the text ends.
    while (FindAndAnalyzeNextProgram(pPosition, nLeft, nDepth, Entries, Samplers, ProgramSamplers))
    {
    }
}

// "a##b" with '_' gives "a__b". In "###" only the first two are replaced, because the index skips
// past each replaced pair.
std::string ReplaceDoubleHashes(char const* pSource, size_t nLength, char cWith)
{
    std::string Copy(pSource, nLength);
    for (size_t i = 0; i + 1 < Copy.size(); ++i)
    {
        if (Copy[i] == '#' && Copy[i + 1] == '#')
        {
            Copy[i] = cWith;
            Copy[i + 1] = cWith;
            ++i;
        }
    }
    return Copy;
}
} // namespace Mvask
