// Helpers of the robustness tests: a seeded generator that gives the same bytes on every machine, and mutations of valid input.
#pragma once

#include <cstdint>
#include <string>

namespace fuzzfixture
{
// A small generator of our own (splitmix64): the standard distributions may
// differ between libraries, and every run must see the same inputs.
class CFuzzRandom
{
public:
    explicit CFuzzRandom(uint64_t nSeed)
        : m_nState(nSeed)
    {
    }

    uint64_t Next()
    {
        m_nState += 0x9E3779B97F4A7C15ull;
        uint64_t z = m_nState;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 to n - 1; 0 when n is 0.
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
    // nLow to nHigh, both included.
    int32_t Between(int32_t nLow, int32_t nHigh)
    {
        return nLow + static_cast<int32_t>(Below(static_cast<uint32_t>(nHigh - nLow) + 1));
    }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    char Byte() { return static_cast<char>(Next() & 0xFF); }
    char From(std::string const& Alphabet) { return Alphabet[Below(static_cast<uint32_t>(Alphabet.size()))]; }

    std::string Bytes(size_t nCount)
    {
        std::string Result(nCount, '\0');
        for (char& c : Result)
        {
            c = Byte();
        }
        return Result;
    }

    std::string Text(std::string const& Alphabet, size_t nCount)
    {
        std::string Result(nCount, '\0');
        for (char& c : Result)
        {
            c = From(Alphabet);
        }
        return Result;
    }

private:
    uint64_t m_nState;
};

// The characters that mean something to the text format, for mutations that
// hit its structure rather than only its words.
inline std::string const& StructuralCharacters()
{
    static std::string const s_Characters = "{}=\"#;!(),\n \t-.0123456789";
    return s_Characters;
}

// One to four edits of the input: a flipped bit, an inserted or structural
// byte, a deleted or duplicated stretch, or the end cut off.
inline std::string Mutate(std::string Input, CFuzzRandom& Random)
{
    int32_t const nEdits = Random.Between(1, 4);
    for (int32_t nEdit = 0; nEdit < nEdits; ++nEdit)
    {
        uint32_t const nSize = static_cast<uint32_t>(Input.size());
        uint32_t const nAt = Random.Below(nSize + 1);
        switch (Random.Below(7))
        {
        case 0:
            if (nAt < nSize)
            {
                Input[nAt] = static_cast<char>(Input[nAt] ^ (1 << Random.Below(8)));
            }
            break;
        case 1:
            Input.insert(nAt, 1, Random.Byte());
            break;
        case 2:
            Input.insert(nAt, 1, Random.From(StructuralCharacters()));
            break;
        case 3:
            if (nAt < nSize)
            {
                Input.erase(nAt, 1 + Random.Below(8));
            }
            break;
        case 4:
            if (nAt < nSize)
            {
                Input.insert(nAt, Input.substr(nAt, 1 + Random.Below(16)));
            }
            break;
        case 5:
            Input.resize(nAt);
            break;
        default:
            if (nAt < nSize)
            {
                Input[nAt] = Random.From(StructuralCharacters());
            }
            break;
        }
    }
    return Input;
}
} // namespace fuzzfixture
