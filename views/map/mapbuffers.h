// Filling the map's device buffers from the arrays its builders make.
#pragma once

#include <cstdint>
#include <vector>

class CPrimitivesContainer;
struct IDirect3DDevice9;

// Creates the container's vertex buffer of the count and stride and copies the bytes in;
// false (nothing made) without a device or vertices.
bool FillVertexBytes(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, void const* pVertices, int32_t nCount,
                     int32_t nStride, uint32_t nFormat, bool bDynamic);

// The same for an array of vertices.
template <typename TVertex>
bool FillVertices(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, std::vector<TVertex> const& Vertices,
                  uint32_t nFormat, bool bDynamic)
{
    return FillVertexBytes(Container, pDevice, Vertices.data(), static_cast<int32_t>(Vertices.size()),
                           static_cast<int32_t>(sizeof(TVertex)), nFormat, bDynamic);
}
bool FillIndices(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, std::vector<uint16_t> const& Indices);
bool FillIndices(CPrimitivesContainer& Container, IDirect3DDevice9* pDevice, std::vector<uint32_t> const& Indices);
