// The table of vertex formats the device can draw: per format, an immediate-mode drawer and/or a client-array set-up.
#pragma once

#include <GL/gl.h>

#include <cstdint>

namespace Mvask
{
class dxDeviceLink;

// Immediate drawer: (GL mode, index count, indices, 32-bit indices, first
// vertex, stride (0: the row's own), device).
using DrawIndexedFunction = void (*)(GLenum eMode, uint32_t nCount, void const* pIndices, bool b32BitIndices,
                                     uint8_t const* pData, uint32_t nStride, dxDeviceLink& Device);
// Client-array set-up: (first vertex, stride (0: the row's own), device).
using PrepareListsFunction = void (*)(uint8_t const* pData, uint32_t nStride, dxDeviceLink& Device);
// Called by the device after an array draw.
using CleanupFunction = void (*)(dxDeviceLink& Device);

struct VertexHandlerEntry
{
    // 0xFFFFFFFE, 0xFFFFFFFF, then zeros for a flexible-format row; a first
    // word of 0 ends the table.
    uint32_t signature[21];
    uint32_t fvf;
    DrawIndexedFunction drawIndexed;
    PrepareListsFunction prepareLists;
    CleanupFunction cleanup;
    // The stride a stream stride of 0 stands for.
    uint32_t defaultStride;
};

namespace dxVertexHandler
{
// The 18 rows and the all-zero end row.
extern VertexHandlerEntry const gHandlers[19];
// Every format without a row: green line strips.
extern VertexHandlerEntry const gWireframe;

// The first row drawing exactly this format, else the wireframe; never null.
VertexHandlerEntry const* getEntryForFVF(uint32_t nFVF);
void setupFromDevice(dxDeviceLink& Device);
// Starts the wireframe's green cycle again (the first draw is at 0.5).
void ResetWireframePhase();
// The stride the entry's chosen path steps by for a stream stride, and the
// bytes it reads of each vertex (the stride itself for declarations).
uint32_t StrideUsed(VertexHandlerEntry const* pEntry, uint32_t nStride);
uint32_t VertexBytesRead(VertexHandlerEntry const* pEntry, uint32_t nStride);
} // namespace dxVertexHandler
} // namespace Mvask
