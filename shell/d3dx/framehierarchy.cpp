// The frame hierarchy loader: its own header check and a bounded scan of binary token data for frames.
#include "shell/d3dx/framehierarchy.h"

#include "shell/d3d9/devicelink.h"
#include "shell/d3dx/animation.h"
#include "shell/desktop/sstream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace Mvask
{
// These are the names matched by interpretStringToCodes. The empty string ends the list, and index
// 0 is also the answer when nothing matches.
char const* const gFrameObjectTypes[] = {"invalid", "FrameTransformMatrix", "Mesh", ""};

namespace
{
// The float size of float lists while scanning.
uint32_t gCurrentXMeshFloatSize = 4;
// How deep frames may nest within frames.
constexpr int32_t kMaxFrameDepth = 64;

// Compared with the first and the third little-endian 32-bit words of the header.
constexpr uint32_t kReversedMagic = 0x786F6620u;
constexpr uint32_t kReversedBinary = 0x62696E20u;

// Thrown to unwind the recursive frame parsing; the loader catches it as std::exception and
// reports failure.
class CFrameFailure : public std::exception
{
};

// Builds the value from single bytes, so host byte order and alignment do not matter.
uint32_t Little32(uint8_t const* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Folds ASCII letters only; strings of different length never match.
bool SameIgnoringCase(std::string const& Left, char const* pRight)
{
    size_t const nLength = std::strlen(pRight);
    if (Left.size() != nLength)
    {
        return false;
    }
    for (size_t i = 0; i < nLength; ++i)
    {
        char a = Left[i];
        char b = pRight[i];
        a = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        b = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
        if (a != b)
        {
            return false;
        }
    }
    return true;
}

// Passes one token, keeping the depth; the name of a name token and the
// values of a float list are handed back when asked for. False at the end.
bool NextToken(ParseChunk& Chunk, int32_t& nDepth, uint16_t& nCode, std::string* pName,
               std::vector<float>* pFloats)
{
    // Codes are 16-bit little-endian. Only a failed read of the code, a count or a string ends the
    // scan, and every true return has consumed at least the two code bytes, so a scan always
    // advances or stops.
    if (!Chunk.wordval(nCode))
    {
        return false;
    }
    uint32_t nValue = 0;
    switch (nCode)
    {
    // Codes 1 and 2 carry a 32-bit length and that many bytes of text, which replaces *pName when
    // a name is asked for.
    case 1:
    case 2:
    {
        std::string Text;
        if (!Chunk.strval(Text))
        {
            return false;
        }
        if (pName != nullptr)
        {
            *pName = std::move(Text);
        }
        return true;
    }
    case 3:
        Chunk.skip(4);
        return true;
    case 5:
        Chunk.skip(16);
        return true;
    // A 32-bit count is followed by count four-byte values, which are passed over. The 64-bit
    // product keeps a large count from wrapping, and skip stops at the end of the data.
    case 6:
        if (!Chunk.longval(nValue))
        {
            return false;
        }
        Chunk.skip(static_cast<uint64_t>(nValue) * 4);
        return true;
    case 7:
        if (!Chunk.longval(nValue))
        {
            return false;
        }
        if (pFloats != nullptr)
        {
            pFloats->clear();
            // Values are read only while a whole float is left, so a count larger than the data
            // stops early; 8-byte values are narrowed to float.
            for (uint32_t i = 0; i < nValue && Chunk.left() >= gCurrentXMeshFloatSize; ++i)
            {
                if (gCurrentXMeshFloatSize == 8)
                {
                    uint64_t nBits = 0;
                    Chunk.longlongval(nBits);
                    double dValue = 0.0;
                    std::memcpy(&dValue, &nBits, 8);
                    pFloats->push_back(static_cast<float>(dValue));
                }
                else
                {
                    uint32_t nBits = 0;
                    Chunk.longval(nBits);
                    float fValue = 0.0f;
                    std::memcpy(&fValue, &nBits, 4);
                    pFloats->push_back(fValue);
                }
            }
        }
        else
        {
            Chunk.skip(static_cast<uint64_t>(nValue) * gCurrentXMeshFloatSize);
        }
        return true;
    case 10:
    case 12:
    case 14:
    case 16:
        // Opening codes raise the depth and closing codes lower it. The depth is relative to where
        // the scan began and can go negative.
        ++nDepth;
        return true;
    case 11:
    case 13:
    case 15:
    case 17:
        --nDepth;
        return true;
    default:
        // The listed codes read nothing more; any other code is printed and likewise reads nothing
        // more.
        if ((nCode >= 18 && nCode <= 20) || nCode == 31 || (nCode >= 40 && nCode <= 52))
        {
            return true;
        }
        std::printf("unknown tag in binary mesh: %d\n", static_cast<int>(nCode));
        return true;
    }
}

// Scans a copy, so Chunk is left untouched. Matches a code-1 name at depth 0 or below, skipping
// names inside groups opened during the scan, and sets After just past the name.
bool SearchForNameBin(char const* pName, ParseChunk const& Chunk, ParseChunk& After)
{
    ParseChunk Cursor = Chunk;
    int32_t nDepth = 0;
    uint16_t nCode = 0;
    std::string Name;
    while (NextToken(Cursor, nDepth, nCode, &Name, nullptr))
    {
        if (nCode == 1 && nDepth <= 0 && SameIgnoringCase(Name, pName))
        {
            After = Cursor;
            return true;
        }
    }
    return false;
}

// Works like SearchForNameBin but takes any code-1 name. Code-2 text also lands in Name during the
// scan, so on false Name may hold such text.
bool GetNextNameStartingAtBin(ParseChunk const& Start, std::string& Name, ParseChunk& After)
{
    ParseChunk Cursor = Start;
    int32_t nDepth = 0;
    uint16_t nCode = 0;
    while (NextToken(Cursor, nDepth, nCode, &Name, nullptr))
    {
        if (nCode == 1 && nDepth <= 0)
        {
            After = Cursor;
            return true;
        }
    }
    return false;
}

// The bytes between the next "{" and its matching "}" (or the end), and the cursor after that brace.
void GetNextGroupStartingAtBin(ParseChunk const& Start, ParseChunk& Group, ParseChunk& After)
{
    ParseChunk Cursor = Start;
    int32_t nDepth = 0;
    uint16_t nCode = 0;
    // Passes everything up to and including the first code 10, the opening brace.
    while (NextToken(Cursor, nDepth, nCode, nullptr, nullptr) && nCode != 10)
    {
    }
    uint8_t const* const pGroup = Cursor.position();
    size_t const nAvailable = Cursor.left();
    // Depth starts at 1 for the brace already passed. Before marks the start of each token, so
    // when the depth reaches 0 it points at the closing token, which the group leaves out.
    nDepth = 1;
    ParseChunk Before = Cursor;
    while (nDepth > 0)
    {
        Before = Cursor;
        if (!NextToken(Cursor, nDepth, nCode, nullptr, nullptr))
        {
            // Without a closing token the group runs to the end and After is empty at the end;
            // with no opening brace at all, both are empty.
            Group = ParseChunk(pGroup, nAvailable);
            After = ParseChunk(pGroup + nAvailable, 0);
            return;
        }
    }
    Group = ParseChunk(pGroup, static_cast<size_t>(Before.position() - pGroup));
    After = Cursor;
}

// Consumes tokens until the given depth returns to 0 or the data ends.
void ParseUntilIndentDone(int32_t nDepth, ParseChunk& Chunk)
{
    uint16_t nCode = 0;
    while (nDepth > 0 && NextToken(Chunk, nDepth, nCode, nullptr, nullptr))
    {
    }
}

// Finds the next float list from Chunk and copies up to nCount of its values; when the list is
// shorter, the rest of pValues keeps its old values. It then passes the close of every group
// opened on the way, advancing Chunk.
bool GetNextRealValues(size_t nCount, ParseChunk& Chunk, float* pValues)
{
    int32_t nDepth = 0;
    uint16_t nCode = 0;
    std::vector<float> Values;
    while (NextToken(Chunk, nDepth, nCode, nullptr, &Values))
    {
        if (nCode == 7)
        {
            for (size_t i = 0; i < nCount && i < Values.size(); ++i)
            {
                pValues[i] = Values[i];
            }
            ParseUntilIndentDone(nDepth, Chunk);
            return true;
        }
    }
    return false;
}

// Passes over a mesh: its name, if there is one, and its group. Chunk ends after the group, and
// the group's contents are not read.
void ParseMeshFromX_Binary(ParseChunk& Chunk)
{
    std::string Name;
    ParseChunk AfterName;
    if (!GetNextNameStartingAtBin(Chunk, Name, AfterName))
    {
        AfterName = Chunk;
    }
    ParseChunk Group;
    GetNextGroupStartingAtBin(AfterName, Group, Chunk);
}

// Each "Frame" name at the region's top level is followed by the frame's own name and its group.
// The frame is made by the allocator, linked to its parent and given its matrix. Its group is then
// searched again for child frames one level deeper. At the top level only the first frame is read;
// below it, every following sibling is read as well.
void ParseFrameHierarchyFromX_Binary(ParseChunk const& Chunk, ID3DXAllocateHierarchy* pAlloc, D3DXFRAME* pParent,
                                     D3DXFRAME** ppFirst, int32_t nDepth)
{
    // Past 64 nested levels the parse fails, which bounds the recursion.
    if (nDepth > kMaxFrameDepth)
    {
        throw CFrameFailure();
    }
    *ppFirst = nullptr;
    ParseChunk Region = Chunk;
    while (true)
    {
        ParseChunk AfterFrame;
        if (!SearchForNameBin("Frame", Region, AfterFrame))
        {
            return;
        }
        std::string Name;
        ParseChunk AfterName;
        GetNextNameStartingAtBin(AfterFrame, Name, AfterName);
        D3DXFRAME* pFrame = nullptr;
        if (pAlloc->CreateFrame(Name.c_str(), &pFrame) != 0 || pFrame == nullptr)
        {
            throw CFrameFailure();
        }
        // Zeroing leaves the child and sibling links null, which the chain walk below relies on,
        // and leaves the matrix zero until a FrameTransformMatrix fills it.
        std::memset(static_cast<void*>(pFrame), 0, sizeof(D3DXFRAME));
        if (*ppFirst == nullptr)
        {
            *ppFirst = pFrame;
        }
        if (pParent != nullptr)
        {
            if (pParent->pFrameFirstChild == nullptr)
            {
                pParent->pFrameFirstChild = pFrame;
            }
            else
            {
                // New frames go at the end of the parent's child chain, which keeps them in file
                // order.
                D3DXFRAME* pLast = pParent->pFrameFirstChild;
                while (pLast->pFrameSibling != nullptr)
                {
                    pLast = pLast->pFrameSibling;
                }
                pLast->pFrameSibling = pFrame;
            }
        }
        ParseChunk Group;
        ParseChunk AfterGroup;
        GetNextGroupStartingAtBin(AfterFrame, Group, AfterGroup);
        ParseChunk Cursor = Group;
        ParseChunk After;
        // Names at the group's top level are handled by kind. Others, such as the names of nested
        // frames, fall to the default case here and are picked up by the recursive call.
        while (GetNextNameStartingAtBin(Cursor, Name, After))
        {
            Cursor = After;
            switch (interpretStringToCodes(Name.c_str(), gFrameObjectTypes))
            {
            case 1:
                // Sixteen values fill the matrix from _11 onward, in member order.
                GetNextRealValues(16, Cursor, &pFrame->TransformationMatrix._11);
                break;
            case 2:
                ParseMeshFromX_Binary(Cursor);
                break;
            default:
                break;
            }
        }
        D3DXFRAME* pFirstChild = nullptr;
        ParseFrameHierarchyFromX_Binary(Group, pAlloc, pFrame, &pFirstChild, nDepth + 1);
        if (pParent == nullptr)
        {
            return;
        }
        Region = AfterGroup;
    }
}
} // namespace

// On too few bytes every read method consumes what is left, so later reads fail as well instead of
// reading past the end.
bool ParseChunk::wordval(uint16_t& nValue)
{
    if (m_nLeft < 2)
    {
        m_pData += m_nLeft;
        m_nLeft = 0;
        return false;
    }
    nValue = static_cast<uint16_t>(m_pData[0] | (m_pData[1] << 8));
    m_pData += 2;
    m_nLeft -= 2;
    return true;
}

bool ParseChunk::longval(uint32_t& nValue)
{
    if (m_nLeft < 4)
    {
        skip(m_nLeft);
        return false;
    }
    nValue = Little32(m_pData);
    skip(4);
    return true;
}

bool ParseChunk::longlongval(uint64_t& nValue)
{
    if (m_nLeft < 8)
    {
        skip(m_nLeft);
        return false;
    }
    // The low 32-bit word comes first.
    nValue = Little32(m_pData) | (static_cast<uint64_t>(Little32(m_pData + 4)) << 32);
    skip(8);
    return true;
}

bool ParseChunk::strval(std::string& Text)
{
    uint32_t nLength = 0;
    if (!longval(nLength))
    {
        return false;
    }
    // A length greater than what is left consumes the rest and fails.
    if (nLength > m_nLeft)
    {
        skip(m_nLeft);
        return false;
    }
    Text.assign(reinterpret_cast<char const*>(m_pData), nLength);
    skip(nLength);
    return true;
}

void ParseChunk::skip(uint64_t nBytes)
{
    // The step is clamped to what is left, so skip never moves past the end.
    size_t const nStep = nBytes < m_nLeft ? static_cast<size_t>(nBytes) : m_nLeft;
    m_pData += nStep;
    m_nLeft -= nStep;
}

// Returns the index of the first entry equal to pText, ignoring case, scanning up to the empty
// entry; "mesh" gives 2 and an unknown name gives 0.
int32_t interpretStringToCodes(char const* pText, char const* const* pList)
{
    for (int32_t i = 0; pList[i][0] != '\0'; ++i)
    {
        if (SameIgnoringCase(pText, pList[i]))
        {
            return i;
        }
    }
    return 0;
}
} // namespace Mvask

HRESULT D3DXLoadMeshHierarchyFromXInMemory(void const* Memory, DWORD SizeOfMemory, DWORD, IDirect3DDevice9*,
                                           ID3DXAllocateHierarchy* pAlloc, ID3DXLoadUserData*,
                                           D3DXFRAME** ppFrameHierarchy, ID3DXAnimationController** ppAnimController)
{
    using namespace Mvask;
    uint8_t const* const pBytes = static_cast<uint8_t const*>(Memory);
    // At least 16 header bytes are needed, the first word must match, and both output pointers
    // must be given.
    if (pBytes == nullptr || SizeOfMemory < 16 || Little32(pBytes) != kReversedMagic || ppFrameHierarchy == nullptr ||
        ppAnimController == nullptr)
    {
        return kKitFailure;
    }
    // Only the form with the matching word at offset 8 and "0032" at offset 12 is parsed, with the
    // token data starting at byte 16.
    if (Little32(pBytes + 8) == kReversedBinary && std::memcmp(pBytes + 12, "0032", 4) == 0)
    {
        if (pAlloc == nullptr)
        {
            return kKitFailure;
        }
        // The float size is global, so each parse resets it to 4 before reading.
        gCurrentXMeshFloatSize = 4;
        D3DXFRAME* pRoot = nullptr;
        try
        {
            ParseFrameHierarchyFromX_Binary(ParseChunk(pBytes + 16, SizeOfMemory - 16), pAlloc, nullptr, &pRoot, 0);
        }
        catch (std::exception const&)
        {
            return kKitFailure;
        }
        // Data with no Frame at all is a failure.
        if (pRoot == nullptr)
        {
            return kKitFailure;
        }
        *ppFrameHierarchy = pRoot;
        *ppAnimController = new ID3DXAnimationControllerImp();
        return 0;
    }
    // Any other form that passed the first check gets a single zeroed frame and a new controller,
    // and the call succeeds.
    auto* const pFrame = new D3DXFRAME;
    std::memset(static_cast<void*>(pFrame), 0, sizeof(D3DXFRAME));
    *ppFrameHierarchy = pFrame;
    *ppAnimController = new ID3DXAnimationControllerImp();
    return 0;
}

HRESULT D3DXLoadMeshHierarchyFromXA(char const* Filename, DWORD MeshOptions, IDirect3DDevice9* pDevice,
                                    ID3DXAllocateHierarchy* pAlloc, ID3DXLoadUserData* pUserDataLoader,
                                    D3DXFRAME** ppFrameHierarchy, ID3DXAnimationController** ppAnimController)
{
    using namespace Mvask;
    std::unique_ptr<SStream> pStream;
    void* pMemory = nullptr;
    int32_t nSize = 0;
    try
    {
        // Open and read failures are caught as std::exception, and any memory read so far is
        // freed.
        pStream.reset(SOpen(Filename, 'r', true));
        pStream->readToMemory(&pMemory, &nSize, 0);
    }
    catch (std::exception const&)
    {
        std::free(pMemory);
        return kKitFailure;
    }
    HRESULT const nResult =
        D3DXLoadMeshHierarchyFromXInMemory(pMemory, static_cast<DWORD>(nSize), MeshOptions, pDevice, pAlloc,
                                           pUserDataLoader, ppFrameHierarchy, ppAnimController);
    // The message appears only for data starting with "xof ". The static set allows one report per
    // file name for the life of the process.
    if (nResult != 0 && nSize >= 4 && std::memcmp(pMemory, "xof ", 4) == 0)
    {
        // The engine goes on without a hierarchy; say so once for each file.
        static std::set<std::string> s_Told;
        if (s_Told.insert(Filename).second)
        {
            std::fprintf(stderr, "Frame hierarchies are not read from .x files: '%s'\n", Filename);
        }
    }
    // The buffer is released after the parse, whatever its result.
    std::free(pMemory);
    return nResult;
}

HRESULT D3DXFrameDestroy(D3DXFRAME*, ID3DXAllocateHierarchy*)
{
    return 0;
}

D3DXFRAME* D3DXFrameFind(D3DXFRAME const*, char const*)
{
    return nullptr;
}

HRESULT D3DXFrameCalculateBoundingSphere(D3DXFRAME const*, D3DXVECTOR3*, float*)
{
    return 0;
}
