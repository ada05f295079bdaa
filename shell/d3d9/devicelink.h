// What the device's drawing parts (transforms, lighting, texture stages, vertex handlers) ask of the device.
#pragma once

#include <cstdint>

struct D3DVERTEXELEMENT9;

namespace Mvask
{
class dxTransforms;
class dxLighting;
class dxTextureStages;

// The device gives its parts this view of itself, so that each part can be
// built and tested without a whole device.
class dxDeviceLink
{
public:
    virtual ~dxDeviceLink() = default;

    // Width and height of render target 0.
    virtual void GetRenderTargetSize(uint32_t& nWidth, uint32_t& nHeight) = 0;
    virtual dxTransforms& GetTransforms() = 0;
    virtual dxLighting& GetLighting() = 0;
    // Whether the render target's context may use the extension.
    virtual bool CheckExtension(char const* pName) = 0;
    // The elements of the vertex declaration being drawn, ended by the
    // marker; null without one.
    virtual D3DVERTEXELEMENT9 const* GetDeclarationElements() { return nullptr; }
};

// A vertex or index address: inside a bound buffer object the base is null
// and the result an offset, so the sum is made on integers.
inline uint8_t const* OffsetPointer(uint8_t const* pBase, uintptr_t nBytes)
{
    return reinterpret_cast<uint8_t const*>(reinterpret_cast<uintptr_t>(pBase) + nBytes);
}

// The kit's general failure code.
constexpr int32_t kKitFailure = -2020;
} // namespace Mvask
