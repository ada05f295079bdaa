// Vertex buffers built from positions, normals, coordinates and colours given in code, wrapped as primitives.
#include <cstring>
#include <vector>

#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/d3d9.h"

namespace
{
// The primitives count vertices in 16 bits.
constexpr size_t MAX_VERTICES = 65535;

// A D3DCOLOR per vertex; the coloured layouts are the ones chosen when no first texture is named.
constexpr DWORD COLOURED = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
constexpr DWORD COLOURED_TEXTURED = COLOURED | D3DFVF_TEX1;
// One coordinate set per vertex.
constexpr DWORD TEXTURED = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// Two coordinate sets per vertex, read from sets 0 and 1 of each vertex.
constexpr DWORD DOUBLY_TEXTURED = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;

// Vertices are written field by field as 32-bit words.
class CVertexWriter
{
public:
    // The float's bit pattern is copied as it is, so the buffer holds the exact IEEE bytes.
    void Float(float fValue)
    {
        uint32_t nBits = 0;
        std::memcpy(&nBits, &fValue, sizeof(nBits));
        m_Words.push_back(nBits);
    }
    // The int's bits are written unchanged as the vertex's diffuse word.
    void Colour(int nColour) { m_Words.push_back(static_cast<uint32_t>(nColour)); }
    void Vector(CVector3<float> const& Vector)
    {
        Float(Vector.x);
        Float(Vector.y);
        Float(Vector.z);
    }
    void Pair(CVector2<float> const& Pair)
    {
        Float(Pair.x);
        Float(Pair.y);
    }
    std::vector<uint32_t> const& Words() const { return m_Words; }

private:
    std::vector<uint32_t> m_Words;
};

CVector2<float> CoordinateSet(CArray<CArray<CVector2<float>>> const* pSets, size_t nVertex, size_t nSet)
{
    // Returns (0, 0) when there is no array, no entry for the vertex or no such set, so short
    // coordinate arrays never index past their end.
    if (pSets == nullptr || nVertex >= pSets->size() || nSet >= (*pSets)[nVertex].size())
    {
        return CVector2<float>(0, 0);
    }
    return (*pSets)[nVertex][nSet];
}

template <class T>
T const& Nth(CArray<T> const& Values, size_t n)
{
    // Indices past the end get a shared value-initialised T: a zero normal, colour 0 or
    // coordinates (0, 0).
    static T const Missing{};
    return n < Values.size() ? Values[n] : Missing;
}

// A managed write-only buffer holding the words; null when it cannot be made or filled.
IDirect3DVertexBuffer9* MakeBuffer(IDirect3DDevice9* pDevice, std::vector<uint32_t> const& Words, DWORD nFormat)
{
    if (pDevice == nullptr)
    {
        return nullptr;
    }
    // The size in bytes comes from the word count. Three COLOURED vertices, for example, are 3 * 7
    // words * 4 = 84 bytes.
    UINT const nBytes = static_cast<UINT>(Words.size() * sizeof(uint32_t));
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    if (pDevice->CreateVertexBuffer(nBytes, D3DUSAGE_WRITEONLY, nFormat, D3DPOOL_MANAGED, &pBuffer, nullptr) != 0 ||
        pBuffer == nullptr)
    {
        return nullptr;
    }
    void* pData = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    if (pBuffer->Lock(0, 0, &pData, D3DLOCK_NOSYSLOCK) != 0 || pData == nullptr)
    {
        // A buffer that cannot be locked is released rather than returned unfilled.
        pBuffer->Release();
        return nullptr;
    }
    if (nBytes != 0)
    {
        std::memcpy(pData, Words.data(), nBytes);
    }
    pBuffer->Unlock();
    return pBuffer;
}

// Returns true, after logging, only above 65535 vertices.
bool TooMany(size_t nVertices)
{
    if (nVertices <= MAX_VERTICES)
    {
        return false;
    }
    Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
        << "A primitive of " << nVertices << " vertices is refused: at most " << MAX_VERTICES << " fit.";
    return true;
}
} // namespace

CTriangleListPrimitive* CGraphicsObject::AddTriangleList(CArray<CVector3<float>>& Positions,
                                                         CArray<CVector3<float>>& Normals, CMatrix4<float> Matrix,
                                                         int nColour, CString FirstTexture, CString SecondTexture,
                                                         CArray<CArray<CVector2<float>>>* pCoordinates)
{
    size_t const nVertices = Positions.size();
    if (TooMany(nVertices))
    {
        return nullptr;
    }
    bool const bNoFirst = FirstTexture == CString("");
    bool const bNoSecond = SecondTexture == CString("");
    bool const bAnySet = pCoordinates != nullptr && !pCoordinates->empty() && !(*pCoordinates)[0].empty();
    // The first matching layout decides, whatever the vertices hold.
    DWORD const nFormat = bNoFirst ? ((!bNoSecond && nColour != 0 && bAnySet) ? COLOURED_TEXTURED : COLOURED)
                                   : (bNoSecond ? TEXTURED : DOUBLY_TEXTURED);
    // The stride adds 12 bytes of position, 12 of normal, 4 of colour and 8 per coordinate set: 28
    // for COLOURED, 36 for COLOURED_TEXTURED, 32 for TEXTURED and 40 for DOUBLY_TEXTURED.
    uint16_t const nStride = nFormat == COLOURED_TEXTURED ? 36 : nFormat == COLOURED ? 28 : nFormat == TEXTURED ? 32 : 40;
    CVertexWriter Writer;
    for (size_t i = 0; i < nVertices; ++i)
    {
        Writer.Vector(Positions[i]);
        if (nFormat == COLOURED || nFormat == COLOURED_TEXTURED)
        {
            // The coloured layouts get the fixed normal (0, 1, 0), and the Normals array is not
            // read for them.
            Writer.Vector(CVector3<float>(0, 1, 0));
            Writer.Colour(nColour);
            if (nFormat == COLOURED_TEXTURED)
            {
                Writer.Pair(CoordinateSet(pCoordinates, i, 0));
            }
            continue;
        }
        // If Normals is shorter than Positions, the extra vertices get a zero normal.
        Writer.Vector(Nth(Normals, i));
        Writer.Pair(CoordinateSet(pCoordinates, i, 0));
        if (nFormat == DOUBLY_TEXTURED)
        {
            Writer.Pair(CoordinateSet(pCoordinates, i, 1));
        }
    }
    // In every layout the word count equals nVertices * nStride / 4, matching the stride passed to
    // the primitive.
    IDirect3DVertexBuffer9* const pBuffer = MakeBuffer(m_pDevice, Writer.Words(), nFormat);
    if (pBuffer == nullptr)
    {
        return nullptr;
    }
    // The buffer goes to the new primitive. A null result above means no primitive was made.
    return new CTriangleListPrimitive(m_pDevice, m_TextureHandler, pBuffer, nStride,
                                      static_cast<uint16_t>(nVertices), nFormat, Matrix, FirstTexture, SecondTexture);
}

CTriangleStripPrimitive* CGraphicsObject::AddTriangleStrip(CArray<CVector3<float>>& Positions,
                                                           CArray<CVector2<float>>& Coordinates,
                                                           CMatrix4<float> Matrix, CArray<int> Colours)
{
    size_t const nVertices = Positions.size();
    if (TooMany(nVertices))
    {
        return nullptr;
    }
    bool const bCoordinates = !Coordinates.empty();
    bool const bColours = !Colours.empty();
    // Without colours the layout is TEXTURED even when Coordinates is empty, and every coordinate
    // is then (0, 0).
    DWORD const nFormat = bColours ? (bCoordinates ? COLOURED_TEXTURED : COLOURED) : TEXTURED;
    uint16_t const nStride = bColours ? (bCoordinates ? 36 : 28) : 32;
    CVertexWriter Writer;
    for (size_t j = 0; j < nVertices; ++j)
    {
        Writer.Vector(Positions[j]);
        // Every strip vertex gets the same normal (1, 1, 1).
        Writer.Vector(CVector3<float>(1, 1, 1));
        if (bColours)
        {
            Writer.Colour(Nth(Colours, j));
        }
        // Coordinates are written for TEXTURED and COLOURED_TEXTURED but not for COLOURED,
        // matching the strides 32, 36 and 28.
        if (!bColours || bCoordinates)
        {
            Writer.Pair(Nth(Coordinates, j));
        }
    }
    IDirect3DVertexBuffer9* const pBuffer = MakeBuffer(m_pDevice, Writer.Words(), nFormat);
    if (pBuffer == nullptr)
    {
        return nullptr;
    }
    return new CTriangleStripPrimitive(m_pDevice, pBuffer, nStride, static_cast<uint16_t>(nVertices), nFormat,
                                       Matrix);
}
