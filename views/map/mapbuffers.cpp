// Filling the map's device buffers.
#include "views/map/mapbuffers.h"

#include <cstring>

#include "graphics/render/primitives.h"

// Creates the vertex buffer through the container, then copies nCount × nStride bytes; 4 vertices
// of stride 24, for example, copy 96 bytes. A zero or negative count, a missing device or a failed
// creation returns false before any copy.
bool FillVertexBytes(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, void const* pVertices, int32_t nCount,
                     int32_t nStride, uint32_t nFormat, bool bDynamic)
{
    if (pDevice == nullptr || nCount <= 0 || Container.CreateVertices(pDevice, nCount, nStride, nFormat, bDynamic, false) != 0)
    {
        return false;
    }
    void* const pData = Container.LockVertices();
    if (pData == nullptr)
    {
        return false;
    }
    std::memcpy(pData, pVertices, static_cast<size_t>(nCount) * static_cast<size_t>(nStride));
    Container.UnlockVertices();
    return true;
}

namespace
{
// Shared body of both index overloads: the element size picks the index width, so 2-byte elements
// ask for 16-bit indices and 4-byte ones for 32-bit, and the bytes copied match the buffer that
// was created.
template <typename TIndex>
bool FillIndexArray(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, std::vector<TIndex> const& Indices)
{
    bool const b16 = sizeof(TIndex) == 2;
    if (pDevice == nullptr || Indices.empty() ||
        Container.CreateIndices(pDevice, static_cast<int>(Indices.size()), b16) != 0)
    {
        return false;
    }
    void* const pData = Container.LockIndices();
    if (pData == nullptr)
    {
        return false;
    }
    std::memcpy(pData, Indices.data(), Indices.size() * sizeof(TIndex));
    Container.UnlockIndices();
    return true;
}
} // namespace

bool FillIndices(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, std::vector<uint16_t> const& Indices)
{
    return FillIndexArray(Container, pDevice, Indices);
}

bool FillIndices(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, std::vector<uint32_t> const& Indices)
{
    return FillIndexArray(Container, pDevice, Indices);
}
