// Frame-animated models: reading the text form, the binary mesh cache (read with every count checked against the bytes left, written only within its 16-bit limits) and the cache place.
#include "graphics/models/vqxareader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "engine/data/discfile.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/exception.h"
#include "port/platform/files.h"

namespace
{
// Cache header: these four bytes, then three 16-bit words that must match exactly, or ReadBinFile
// rejects the file.
char const CACHE_MAGIC[4] = {'V', 'Q', 'X', 'A'};
constexpr uint16_t CACHE_VERSION_WORDS[3] = {66, 1, 4};
// 24 bytes: the 4-byte magic, the three version words (6), the frame, index and triangle counts
// (6), the speed float (4), and the effect start frame and texture length (4). This is everything
// before the texture text.
constexpr size_t CACHE_FIXED_HEADER = 24;
// The largest value a cache word holds. WriteBinFile refuses counts above it, and text indices
// above it mark a frame damaged.
constexpr size_t SIXTEEN_BIT_LIMIT = 65535;
char const* const MODEL_SESSION = "UNNAMED_SESSION";

// Reads little-endian fields from a byte buffer; every read checks the bytes left.
class CCacheCursor
{
public:
    // Keeps only a reference, so the byte vector must outlive the cursor.
    explicit CCacheCursor(std::vector<unsigned char> const& Bytes) : m_Bytes(Bytes) {}

    // Compares the count with the bytes left rather than adding it to the position, so a huge
    // count cannot wrap around. The position never passes the end, so the subtraction cannot
    // underflow.
    bool Has(size_t nCount) const { return nCount <= m_Bytes.size() - m_nPosition; }
    bool Word(uint16_t& nValue)
    {
        if (!Has(2))
        {
            return false;
        }
        // Low byte first: bytes 0x34 then 0x12 give 0x1234.
        nValue = static_cast<uint16_t>(m_Bytes[m_nPosition] | (m_Bytes[m_nPosition + 1] << 8));
        m_nPosition += 2;
        return true;
    }
    bool Float(float& fValue)
    {
        if (!Has(4))
        {
            return false;
        }
        uint32_t const nBits = static_cast<uint32_t>(m_Bytes[m_nPosition]) |
                               (static_cast<uint32_t>(m_Bytes[m_nPosition + 1]) << 8) |
                               (static_cast<uint32_t>(m_Bytes[m_nPosition + 2]) << 16) |
                               (static_cast<uint32_t>(m_Bytes[m_nPosition + 3]) << 24);
        // memcpy turns the assembled bits into a float without reading through a cast pointer.
        std::memcpy(&fValue, &nBits, 4);
        m_nPosition += 4;
        return true;
    }
    // n bytes of text and the byte after them, which stands for the terminating zero.
    bool Text(size_t nLength, std::string& Value)
    {
        // The byte after the text is consumed but not checked to be zero.
        if (!Has(nLength + 1))
        {
            return false;
        }
        Value.assign(reinterpret_cast<char const*>(&m_Bytes[m_nPosition]), nLength);
        m_nPosition += nLength + 1;
        return true;
    }
    bool Skip(size_t nCount)
    {
        if (!Has(nCount))
        {
            return false;
        }
        m_nPosition += nCount;
        return true;
    }

private:
    std::vector<unsigned char> const& m_Bytes;
    size_t m_nPosition = 0;
};

void PutWord(std::string& Bytes, size_t nValue)
{
    // Writes only the low 16 bits. Callers must have checked that the value fits, as WriteBinFile
    // does before writing anything.
    Bytes += static_cast<char>(nValue & 0xFF);
    Bytes += static_cast<char>((nValue >> 8) & 0xFF);
}

void PutFloat(std::string& Bytes, float fValue)
{
    uint32_t nBits = 0;
    std::memcpy(&nBits, &fValue, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Bytes += static_cast<char>((nBits >> (8 * i)) & 0xFF);
    }
}

void PutText(std::string& Bytes, std::string const& Text)
{
    // A length word, the bytes, then a zero byte: the layout that CCacheCursor::Text reads back.
    PutWord(Bytes, Text.size());
    Bytes += Text;
    Bytes += '\0';
}

bool ReadWholeFile(CString const& Path, std::vector<unsigned char>& Bytes)
{
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    // Reads in 64 KiB chunks until fread returns zero. ferror then tells a read error from the end
    // of the file, and the file is closed either way.
    unsigned char Buffer[65536];
    size_t nRead = 0;
    while ((nRead = std::fread(Buffer, 1, sizeof Buffer, pFile)) > 0)
    {
        Bytes.insert(Bytes.end(), Buffer, Buffer + nRead);
    }
    bool const bOk = std::ferror(pFile) == 0;
    std::fclose(pFile);
    return bOk;
}

bool HasCacheHeader(CCacheCursor& Cursor, std::vector<unsigned char> const& Bytes)
{
    // Assumes the cursor is at the start, since the magic is compared at Bytes.data(). The 24-byte
    // check up front means the skip and the three word reads cannot run short.
    if (!Cursor.Has(CACHE_FIXED_HEADER) || std::memcmp(Bytes.data(), CACHE_MAGIC, 4) != 0)
    {
        return false;
    }
    Cursor.Skip(4);
    for (uint16_t const nExpected : CACHE_VERSION_WORDS)
    {
        uint16_t nWord = 0;
        if (!Cursor.Word(nWord) || nWord != nExpected)
        {
            return false;
        }
    }
    return true;
}

std::string CacheBaseFolder()
{
    // Order of choice: RZ5_CACHE_DIR if set and non-empty, taken as is; then XDG_CACHE_HOME plus
    // /rz5, then HOME plus /.cache/rz5, each only when it begins with '/'; otherwise the system
    // temporary folder plus /rz5.
    if (char const* pOverride = std::getenv("RZ5_CACHE_DIR"); pOverride != nullptr && *pOverride != '\0')
    {
        return pOverride;
    }
    if (char const* pXdg = std::getenv("XDG_CACHE_HOME"); pXdg != nullptr && *pXdg == '/')
    {
        return std::string(pXdg) + "/rz5";
    }
    if (char const* pHome = std::getenv("HOME"); pHome != nullptr && *pHome == '/')
    {
        return std::string(pHome) + "/.cache/rz5";
    }
    return std::filesystem::temp_directory_path().string() + "/rz5";
}
} // namespace

bool CVqxaFrame::HasLocator(CString const& Name) const
{
    // Unlike GetLocator, asking here adds no entry.
    return m_Locators.count(Name.GetCharPtr()) != 0;
}

CMatrix4<float>& CVqxaFrame::GetLocator(CString const& Name)
{
    // An unknown name adds a default-constructed matrix under it and returns that matrix.
    return m_Locators[Name.GetCharPtr()];
}

void CVqxaFrame::SetContents(CArray<unsigned short> const& Indices, int32_t nTriangles, CArray<float> Vertices,
                             CLocators Locators)
{
    // Indices and the triangle count are copied, because ReadBinFile hands the same first-frame
    // indices to every frame. Vertices and locators are moved in.
    m_Indices = Indices;
    m_nTriangles = nTriangles;
    m_Vertices = std::move(Vertices);
    m_Locators = std::move(Locators);
}

void CVqxaFrame::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NO_OF_TRIANGLES:
        Reader.Read(m_nTriangles);
        break;
    case KEYWORD_NO_OF_VERTICES:
        Reader.Read(m_nDeclaredVertices);
        break;
    case KEYWORD_STANCE:
        Reader.Read(m_nStance);
        break;
    case KEYWORD_INDICES:
    {
        // Read wide so that an index beyond 16 bits is seen, not wrapped.
        CArray<int> Wide;
        Reader.Read(Wide);
        for (int const nIndex : Wide)
        {
            // Index lists append when repeated, and the flag stays set once raised. -1 and 70000
            // both set it; 70000 is stored wrapped, as 4464.
            m_bDamagedLists = m_bDamagedLists || nIndex < 0 || nIndex > static_cast<int>(SIXTEEN_BIT_LIMIT);
            m_Indices.push_back(static_cast<unsigned short>(nIndex));
        }
        break;
    }
    case KEYWORD_VERTICES:
        Reader.Read(m_Vertices);
        break;
    case KEYWORD_LOCATORNAME:
        Reader.Read(m_CurrentLocatorName);
        break;
    case KEYWORD_LOCATORMATRIX:
    {
        CArray<float> Values;
        Reader.Read(Values);
        // Too few numbers mark the frame damaged and add no entry. Numbers beyond the matrix are
        // ignored.
        if (Values.size() < static_cast<size_t>(LOCATOR_FLOATS))
        {
            m_bDamagedLists = true;
            break;
        }
        // The numbers are the matrix's rows in order, as the cache keeps them.
        CMatrix4<float>& Matrix = m_Locators[m_CurrentLocatorName.GetCharPtr()];
        // Filed under the locator name read last, so a name must come before its matrix.
        std::memcpy(Matrix.GetElements(), Values.data(), sizeof(float) * LOCATOR_FLOATS);
        break;
    }
    case KEYWORD_VQXA:
        // A nested list is read into this same frame.
        Reader.Read(static_cast<CPersistent&>(*this));
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

void CVqxaFrame::Write(CWriter& Writer) const
{
    Writer.WriteStartList();
    Writer.Write(KEYWORD_NO_OF_TRIANGLES, static_cast<int>(m_nTriangles));
    Writer.Write(KEYWORD_NO_OF_VERTICES, static_cast<int>(m_nDeclaredVertices));
    Writer.Write(KEYWORD_STANCE, static_cast<int>(m_nStance));
    Writer.WriteUniformWithSpace(KEYWORD_INDICES, m_Indices);
    Writer.WriteUniformWithSpace(KEYWORD_VERTICES, m_Vertices);
    Writer.WriteEndList();
}

CVqxaReader::~CVqxaReader() = default;

void CVqxaReader::Clear()
{
    // Only the frames and the effect start frame are reset. Because ReadBinFile appends frames, a
    // reader that is used again needs Clear first.
    m_Frames.clear();
    m_nEffectStartFrame = 0;
}

void CVqxaReader::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_VERSION:
        Reader.Read(m_fVersion);
        break;
    case KEYWORD_VERSION_NAME:
        Reader.Read(m_VersionName);
        break;
    case KEYWORD_FRAMES:
        Reader.Read(m_nDeclaredFrames);
        break;
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureName);
        break;
    case KEYWORD_SPEED:
        Reader.Read(m_fSpeed);
        break;
    case KEYWORD_STANCE:
        Reader.Read(m_Stance);
        break;
    case KEYWORD_EFFECT_START_FRAME:
        Reader.Read(m_nEffectStartFrame);
        break;
    case KEYWORD_FRAME:
    {
        // Each frame is read whole and appended in file order. Frame 0 is the one IsDrawable and
        // the cache take the indices from.
        auto pFrame = std::make_unique<CVqxaFrame>();
        Reader.Read(*pFrame);
        m_Frames.push_back(std::move(pFrame));
        break;
    }
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

void CVqxaReader::Write(CWriter& Writer) const
{
    Writer.WriteStartList();
    Writer.Write(KEYWORD_VERSION, m_fVersion);
    Writer.Write(KEYWORD_VERSION_NAME, m_VersionName);
    // The frame count written is the one declared when the text was read, not the number of frames
    // held.
    Writer.Write(KEYWORD_FRAMES, static_cast<int>(m_nDeclaredFrames));
    Writer.Write(KEYWORD_TEXTURE_FILE, m_TextureName);
    for (auto const& pFrame : m_Frames)
    {
        Writer.Write(KEYWORD_FRAME, *pFrame);
    }
    Writer.WriteEndList();
}

bool CVqxaReader::ReadTextFile(CString const& Path)
{
    try
    {
        // The unique_ptr owns the lexer until the reader takes it. Only file errors are caught and
        // answer false; anything else thrown passes to the caller. One simple statement is read on
        // its own before the model.
        auto pLexer = std::make_unique<CTextLexer>(new CBufferedInputDiscFile(Path, false));
        CReader Reader(pLexer.release(), CString(MODEL_SESSION));
        Reader.ReadSimpleStatement();
        Read(Reader);
        return true;
    }
    catch (CFileException const&)
    {
        return false;
    }
}

bool CVqxaReader::IsDrawable(CString& Reason) const
{
    // The first frame sets the rules: 2 triangles need at least 6 indices, each index must lie
    // below that frame's vertex count, and every frame needs at least that many vertices and no
    // damaged lists. Reason names the first check that fails.
    if (m_Frames.empty())
    {
        Reason = "it has no frames";
        return false;
    }
    CVqxaFrame const& First = *m_Frames[0];
    int32_t const nVertices = First.GetNoOfVertices();
    if (First.GetIndices().size() < static_cast<size_t>(First.GetNoOfTriangles()) * 3 || First.GetNoOfTriangles() < 0)
    {
        Reason = "its triangle count exceeds its indices";
        return false;
    }
    for (unsigned short const nIndex : First.GetIndices())
    {
        if (nIndex >= nVertices)
        {
            Reason = "an index lies past the vertices";
            return false;
        }
    }
    for (auto const& pFrame : m_Frames)
    {
        if (pFrame->HasDamagedLists())
        {
            Reason = "an index exceeds 16 bits or a locator has fewer than 16 numbers";
            return false;
        }
        if (pFrame->GetNoOfVertices() < nVertices)
        {
            Reason = "a frame has fewer vertices than the first";
            return false;
        }
    }
    return true;
}

bool CVqxaReader::ReadBinFile(CString const& Path)
{
    std::vector<unsigned char> Bytes;
    if (!ReadWholeFile(Path, Bytes))
    {
        return false;
    }
    // After the header: the texture text, the shared indices, a table of locator names, then for
    // each frame its locator matrices and its vertex floats.
    CCacheCursor Cursor(Bytes);
    if (!HasCacheHeader(Cursor, Bytes))
    {
        return false;
    }
    uint16_t nFrames = 0;
    uint16_t nIndices = 0;
    uint16_t nTriangles = 0;
    uint16_t nEffectStart = 0;
    uint16_t nTextureLength = 0;
    float fSpeed = 0.0f;
    std::string Texture;
    // Any short read fails the whole load, and the model is left untouched.
    if (!Cursor.Word(nFrames) || !Cursor.Word(nIndices) || !Cursor.Word(nTriangles) || !Cursor.Float(fSpeed) ||
        !Cursor.Word(nEffectStart) || !Cursor.Word(nTextureLength) || !Cursor.Text(nTextureLength, Texture))
    {
        return false;
    }
    // Up to 65535 indices, read once and shared by every frame.
    CArray<unsigned short> Indices(nIndices);
    for (unsigned short& nIndex : Indices)
    {
        uint16_t nValue = 0;
        if (!Cursor.Word(nValue))
        {
            return false;
        }
        nIndex = nValue;
    }
    uint16_t nNames = 0;
    if (!Cursor.Word(nNames))
    {
        return false;
    }
    // Names written from the first frame's locators. Each frame pairs its j-th matrix with
    // Names[j].
    std::vector<std::string> Names(nNames);
    for (std::string& Name : Names)
    {
        uint16_t nLength = 0;
        if (!Cursor.Word(nLength) || !Cursor.Text(nLength, Name))
        {
            return false;
        }
    }
    std::vector<std::unique_ptr<CVqxaFrame>> Frames;
    for (uint16_t f = 0; f < nFrames; ++f)
    {
        uint16_t nLocators = 0;
        // A frame may hold fewer locators than there are names, but not more, which keeps Names[j]
        // in range.
        if (!Cursor.Word(nLocators) || nLocators > Names.size())
        {
            return false;
        }
        CVqxaFrame::CLocators Locators;
        for (uint16_t j = 0; j < nLocators; ++j)
        {
            CMatrix4<float>& Matrix = Locators[Names[j]];
            for (int32_t k = 0; k < CVqxaFrame::LOCATOR_FLOATS; ++k)
            {
                if (!Cursor.Float(Matrix.GetElements()[k]))
                {
                    return false;
                }
            }
        }
        uint16_t nFloats = 0;
        // Checked before allocating, so a count beyond the bytes left fails with nothing
        // allocated. After this check the float reads below cannot run short, which is why their
        // results are not tested.
        if (!Cursor.Word(nFloats) || !Cursor.Has(static_cast<size_t>(nFloats) * 4))
        {
            return false;
        }
        CArray<float> Vertices(nFloats);
        for (float& fValue : Vertices)
        {
            Cursor.Float(fValue);
        }
        auto pFrame = std::make_unique<CVqxaFrame>();
        pFrame->SetContents(Indices, nTriangles, std::move(Vertices), std::move(Locators));
        Frames.push_back(std::move(pFrame));
    }
    // Only a cache read to its end changes the model.
    m_fSpeed = fSpeed;
    m_nEffectStartFrame = nEffectStart;
    m_TextureName = CString(Texture.c_str());
    for (auto& pFrame : Frames)
    {
        // Appended to any frames already held rather than replacing them.
        m_Frames.push_back(std::move(pFrame));
    }
    return true;
}

bool CVqxaReader::WriteBinFile(CString const& Path, CString& Reason) const
{
    // Before a single byte is written, refuses anything that would not fit a 16-bit word: the
    // frame count, first-frame indices and triangles, texture length, locator counts, name lengths
    // and each frame's vertex floats.
    if (m_Frames.empty())
    {
        Reason = "the model has no frames";
        return false;
    }
    CVqxaFrame const& First = *m_Frames[0];
    std::string const Texture = m_TextureName.GetCharPtr();
    bool bFits = m_Frames.size() <= SIXTEEN_BIT_LIMIT && First.GetIndices().size() <= SIXTEEN_BIT_LIMIT &&
                 First.GetNoOfTriangles() >= 0 && static_cast<size_t>(First.GetNoOfTriangles()) <= SIXTEEN_BIT_LIMIT &&
                 Texture.size() <= SIXTEEN_BIT_LIMIT && First.GetLocators().size() <= SIXTEEN_BIT_LIMIT;
    for (auto const& [Name, Matrix] : First.GetLocators())
    {
        bFits = bFits && Name.size() <= SIXTEEN_BIT_LIMIT;
    }
    for (auto const& pFrame : m_Frames)
    {
        bFits = bFits && pFrame->GetVertices().size() <= SIXTEEN_BIT_LIMIT &&
                pFrame->GetLocators().size() <= SIXTEEN_BIT_LIMIT;
    }
    if (!bFits)
    {
        Reason = "a count exceeds the cache's 16-bit fields";
        return false;
    }
    // Fields follow the order ReadBinFile reads them in.
    std::string Bytes(CACHE_MAGIC, 4);
    for (uint16_t const nWord : CACHE_VERSION_WORDS)
    {
        PutWord(Bytes, nWord);
    }
    PutWord(Bytes, m_Frames.size());
    PutWord(Bytes, First.GetIndices().size());
    PutWord(Bytes, static_cast<size_t>(First.GetNoOfTriangles()));
    PutFloat(Bytes, m_fSpeed);
    PutWord(Bytes, m_nEffectStartFrame);
    PutText(Bytes, Texture);
    for (unsigned short const nIndex : First.GetIndices())
    {
        PutWord(Bytes, nIndex);
    }
    // The name table comes from the first frame only. Each frame then writes its matrices in its
    // own locator order, and ReadBinFile pairs them with these names by position.
    PutWord(Bytes, First.GetLocators().size());
    for (auto const& [Name, Matrix] : First.GetLocators())
    {
        PutText(Bytes, Name);
    }
    for (auto const& pFrame : m_Frames)
    {
        PutWord(Bytes, pFrame->GetLocators().size());
        for (auto const& [Name, Matrix] : pFrame->GetLocators())
        {
            for (int32_t k = 0; k < CVqxaFrame::LOCATOR_FLOATS; ++k)
            {
                PutFloat(Bytes, Matrix.GetElements()[k]);
            }
        }
        PutWord(Bytes, pFrame->GetVertices().size());
        for (float const fValue : pFrame->GetVertices())
        {
            PutFloat(Bytes, fValue);
        }
    }
    // Written beside and renamed into place, so that a reader never meets half a cache.
    std::filesystem::path const Target(PrepareFixedPath(Path.GetCharPtr()));
    std::error_code Error;
    // Errors are ignored here; a folder that cannot be made shows up as a failed write below.
    std::filesystem::create_directories(Target.parent_path(), Error);
    std::string Why;
    if (!WriteFileReplacing(Target.c_str(), {Bytes}, Why))
    {
        Reason = CString(("the cache cannot be written: " + Why).c_str());
        return false;
    }
    return true;
}

CString VqxaCachePath(CString const& TextPath)
{
    std::string const Prepared = PrepareFixedPath(TextPath.GetCharPtr());
    std::error_code Error;
    // Made absolute and resolved as far as the path exists, so different spellings of one file
    // share a cache entry. The error-code overloads keep this from throwing.
    std::filesystem::path const Absolute =
        std::filesystem::weakly_canonical(std::filesystem::absolute(Prepared, Error), Error);
    std::string const Key = Absolute.string();
    uint64_t nHash = 14695981039346656037ULL;
    for (unsigned char const c : Key)
    {
        // Each byte is xored in, then the hash is multiplied, wrapping at 64 bits.
        nHash = (nHash ^ c) * 1099511628211ULL;
    }
    char Text[17];
    // Sixteen zero-padded hex digits plus the terminator fill the 17 characters.
    std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(nHash));
    // Example: a model at /m/walk.vqxa is cached as the base folder, then /models/, the sixteen
    // hex digits, a dash and walk.vqxab.
    return CString((CacheBaseFolder() + "/models/" + Text + "-" + Absolute.filename().string() + "b").c_str());
}
