// Test support: readers over text or bytes held in memory, and writers into memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "support/text.h"

namespace support
{
// Input held in memory: the blob lives as long as the lexer or reader made over it.
class CInput
{
public:
    explicit CInput(std::string const& Bytes)
        : m_pBlob(std::make_unique<CBlob>())
    {
        m_pBlob->Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
    }

    std::unique_ptr<CLexer> MakeLexer(bool bBinary) const
    {
        if (bBinary)
        {
            return std::make_unique<CBinLexer>(new CMemoryFile(m_pBlob.get(), false, FILETYPE_BINARY));
        }
        return std::make_unique<CTextLexer>(new CMemoryFile(m_pBlob.get(), false, FILETYPE_TEXT));
    }

    std::unique_ptr<CReader> MakeReader(bool bBinary) const
    {
        return std::make_unique<CReader>(MakeLexer(bBinary).release(), CString("UNNAMED_SESSION"));
    }

private:
    std::unique_ptr<CBlob> m_pBlob;
};

// A reader over text or bytes, with the blob it reads.
class CMemoryReader
{
public:
    explicit CMemoryReader(std::string const& Bytes, bool bBinary = false)
        : m_Input(Bytes)
        , m_pReader(m_Input.MakeReader(bBinary))
    {
    }

    CReader& operator*() { return *m_pReader; }
    CReader* operator->() { return m_pReader.get(); }
    CReader* get() { return m_pReader.get(); }

private:
    CInput m_Input;
    std::unique_ptr<CReader> m_pReader;
};

// A writer into memory and the bytes it wrote.
class COutput
{
public:
    explicit COutput(bool bBinary)
        : m_pBlob(std::make_unique<CBlob>())
        , m_pWriter(std::make_unique<CWriter>(
              new CMemoryFile(m_pBlob.get(), true, bBinary ? FILETYPE_BINARY : FILETYPE_TEXT)))
    {
    }

    CWriter& operator*() { return *m_pWriter; }
    CWriter* operator->() { return m_pWriter.get(); }
    std::string Bytes() const { return BytesOf(*m_pBlob); }

private:
    std::unique_ptr<CBlob> m_pBlob;
    std::unique_ptr<CWriter> m_pWriter;
};

// The members an object writes, as text or in the binary form.
template<class T>
std::string SavedMembers(T const& Object, bool bBinary = false)
{
    COutput Output(bBinary);
    Object.WriteMembers(*Output);
    return Output.Bytes();
}
} // namespace support
