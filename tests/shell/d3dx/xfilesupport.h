// Test support for the .x reader: a writer of binary .x token streams and helpers to open data from memory.
#pragma once

#include "shell/d3dx/xfile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xtest
{
// Builds a binary .x file token by token.
class CBinaryX
{
public:
    // The header is 16 bytes: "xof ", the version, "bin " and the float size, for example "xof
    // 0303bin 0032". Only the float size "0064" switches the float lists to 8-byte values.
    explicit CBinaryX(char const* pFloatSize = "0032", char const* pVersion = "0303")
    {
        m_Bytes = std::string("xof ") + pVersion + "bin " + pFloatSize;
        m_b64 = std::strcmp(pFloatSize, "0064") == 0;
    }
    CBinaryX& Code(uint16_t nCode)
    {
        Put16(nCode);
        return *this;
    }
    // A name token is the code, a 32-bit length and the raw characters, with no terminator.
    CBinaryX& Name(std::string const& Text)
    {
        Put16(Mvask::TOKEN_NAME);
        Put32(static_cast<uint32_t>(Text.size()));
        m_Bytes += Text;
        return *this;
    }
    // A string token is followed by a terminator token, which is a semicolon unless one is given.
    CBinaryX& String(std::string const& Text, uint16_t nTerminator = Mvask::TOKEN_SEMICOLON)
    {
        Put16(Mvask::TOKEN_STRING);
        Put32(static_cast<uint32_t>(Text.size()));
        m_Bytes += Text;
        Put16(nTerminator);
        return *this;
    }
    CBinaryX& Integer(uint32_t nValue)
    {
        Put16(Mvask::TOKEN_INTEGER);
        Put32(nValue);
        return *this;
    }
    CBinaryX& Guid(GUID const& Id)
    {
        Put16(Mvask::TOKEN_GUID);
        // The GUID goes in as its 16 bytes in memory order.
        m_Bytes.append(reinterpret_cast<char const*>(&Id), sizeof(GUID));
        return *this;
    }
    CBinaryX& Integers(std::vector<uint32_t> const& Values)
    {
        Put16(Mvask::TOKEN_INTEGER_LIST);
        Put32(static_cast<uint32_t>(Values.size()));
        for (uint32_t nValue : Values)
        {
            Put32(nValue);
        }
        return *this;
    }
    CBinaryX& Floats(std::vector<double> const& Values)
    {
        Put16(Mvask::TOKEN_FLOAT_LIST);
        Put32(static_cast<uint32_t>(Values.size()));
        for (double dValue : Values)
        {
            if (m_b64)
            {
                m_Bytes.append(reinterpret_cast<char const*>(&dValue), 8);
            }
            else
            {
                // In 32-bit files each value is narrowed to float, so a value such as 0.1 is
                // stored rounded.
                float const fValue = static_cast<float>(dValue);
                m_Bytes.append(reinterpret_cast<char const*>(&fValue), 4);
            }
        }
        return *this;
    }
    CBinaryX& Open() { return Code(Mvask::TOKEN_OBRACE); }
    CBinaryX& Close() { return Code(Mvask::TOKEN_CBRACE); }
    // Raw bytes (counts that lie, cut tokens).
    CBinaryX& Raw(std::string const& Bytes)
    {
        m_Bytes += Bytes;
        return *this;
    }
    // Little endian: 0x0102 is written as 02 01.
    CBinaryX& Put16(uint16_t nValue)
    {
        m_Bytes.push_back(static_cast<char>(nValue & 0xFF));
        m_Bytes.push_back(static_cast<char>(nValue >> 8));
        return *this;
    }
    CBinaryX& Put32(uint32_t nValue)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            // Low byte first: 0x12345678 is written as 78 56 34 12.
            m_Bytes.push_back(static_cast<char>((nValue >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    std::string const& Bytes() const { return m_Bytes; }

private:
    std::string m_Bytes;
    bool m_b64 = false;
};

// A file object with the standard templates.
inline IDirectXFile* NewFileWithTemplates()
{
    IDirectXFile* pFile = nullptr;
    DirectXFileCreate(&pFile);
    static_cast<Mvask::IDirectXFileImp*>(pFile)->RegisterDefaultTemplates();
    return pFile;
}

// Opens bytes as an enumeration object; the result of CreateEnumObject.
inline HRESULT OpenMemory(IDirectXFile* pFile, std::string const& Bytes, IDirectXFileEnumObject** ppEnum)
{
    // The struct points at the string's own storage; the const_cast only fits the field's type.
    // The callers here keep the string alive until the enumeration is released.
    DXFILELOADMEMORY Memory{const_cast<char*>(Bytes.data()), static_cast<DWORD>(Bytes.size())};
    return pFile->CreateEnumObject(&Memory, DXFILELOAD_FROMMEMORY, ppEnum);
}

// Writes bytes to a file in the test's output folder and returns its path.
inline std::string WriteTestFile(std::string const& Name, std::string const& Bytes)
{
    std::filesystem::path const Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / "xfiles";
    // The folder is made on each call, and create_directories succeeds when it already exists.
    std::filesystem::create_directories(Folder);
    std::filesystem::path const Path = Folder / Name;
    // Binary mode writes the bytes unchanged, with no newline translation.
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path.string();
}

// The model fixtures in the source tree.
inline std::string ModelPath(char const* pName)
{
    return std::string(RZ5_SOURCE_DIR) + "/tests/shell/d3dx/models/" + pName;
}

inline uint32_t ReadU32(void const* p)
{
    uint32_t nValue = 0;
    // memcpy reads from any alignment and gives native byte order.
    std::memcpy(&nValue, p, 4);
    return nValue;
}

inline float ReadF32(void const* p)
{
    float fValue = 0;
    std::memcpy(&fValue, p, 4);
    return fValue;
}
} // namespace xtest
