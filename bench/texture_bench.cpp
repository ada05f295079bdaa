// Texture throughput: full uploads, dynamic lock-write-draw cycles on the system's OpenGL, and DDS and run-length TGA reading.
#include "shell/d3d9/device.h"
#include "shell/d3d9/dynamictextures.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/texturefiles.h"
#include "shell/desktop/gamewindow.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace Mvask;

// The game window with a device on the system's OpenGL, made once.
IDirect3DDeviceImp* BenchDevice()
{
    // The lambda runs once, on the first call, as the static is initialised. A failure is kept as
    // null, and every later call returns that null without trying again.
    static IDirect3DDeviceImp* pDevice = [] {
        IDirect3DDeviceImp* pMade = nullptr;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return pMade;
        }
        // The window is static so that it outlives the lambda and stays open as long as the
        // device.
        static BasicHWNDImpOBJC Window(256, 256, "bench", 0);
        IDirect3D9* const pDirect3D = Direct3DCreate9(32);
        // The back buffer is a small 256 x 256 window; the textures measured below are far larger
        // than it.
        D3DPRESENT_PARAMETERS P{};
        P.BackBufferWidth = 256;
        P.BackBufferHeight = 256;
        P.BackBufferFormat = D3DFMT_X8R8G8B8;
        P.Windowed = 1;
        IDirect3DDevice9* pDevice9 = nullptr;
        // CreateDevice returns 0 on success. The device is then cast to the implementation type,
        // whose methods the benchmarks call.
        if (pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice9) == 0)
        {
            pMade = static_cast<IDirect3DDeviceImp*>(pDevice9);
        }
        return pMade;
    }();
    return pDevice;
}

void BM_FullUpload2048(benchmark::State& State)
{
    if (BenchDevice() == nullptr)
    {
        State.SkipWithError("no display for an OpenGL context");
        return;
    }
    auto* const pTexture = new ID3DXStandardTextureImp();
    pTexture->SetupFormat(D3DFMT_A8R8G8B8);
    pTexture->SetLevelDesc(D3DSURFACE_DESC{D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 0, D3DPOOL_MANAGED,
                                           D3DMULTISAMPLE_NONE, 0, 2048, 2048});
    pTexture->AllocRawData(4, 2048, 2048, false);
    // Every byte is 0x7F; only the amount of data matters here.
    std::memset(pTexture->GetRaw(), 0x7F, pTexture->GetRawSize());
    pTexture->Level(0, 0).hasData = true;
    for (auto _ : State)
    {
        // The texture is flagged modified before each Upload so that every iteration asks for a
        // fresh transfer. Finish keeps the driver's work inside the timed region.
        pTexture->flagModified();
        pTexture->Upload(GetCurrentContext());
        gGL.Finish();
    }
    // 2048 x 2048 x 4 is 16,777,216 bytes per iteration.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * 2048 * 2048 * 4);
    pTexture->Release();
}
BENCHMARK(BM_FullUpload2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout matches D3DFVF_XYZRHW | D3DFVF_TEX1: a pretransformed position with rhw, then one
// pair of texture coordinates.
struct SQuadVertex
{
    float x, y, z, rhw;
    float u, v;
};

void BM_DynamicLockWriteDraw1024(benchmark::State& State)
{
    IDirect3DDeviceImp* const pDevice = BenchDevice();
    if (pDevice == nullptr)
    {
        State.SkipWithError("no display for an OpenGL context");
        return;
    }
    IDirect3DTexture9* pTexture = nullptr;
    if (pDevice->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr) != 0)
    {
        State.SkipWithError("no texture");
        return;
    }
    // A 256 x 256 square in strip order (top-left, top-right, bottom-left, bottom-right) mapping
    // the whole texture. rhw is 1 because the positions are screen pixels.
    SQuadVertex const Quad[4] = {{0, 0, 0, 1, 0, 0}, {256, 0, 0, 1, 1, 0}, {0, 256, 0, 1, 0, 1}, {256, 256, 0, 1, 1, 1}};
    pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    uint32_t nValue = 0;
    for (auto _ : State)
    {
        D3DLOCKED_RECT Locked{};
        pTexture->LockRect(0, &Locked, nullptr, D3DLOCK_DISCARD);
        // A new value each iteration makes every frame's texels differ from the last.
        ++nValue;
        for (uint32_t y = 0; y < 1024; ++y)
        {
            // Rows are stepped by the pitch the lock returns, which may be wider than 1024 x 4
            // bytes.
            auto* const pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Locked.pBits) + y * Locked.Pitch);
            std::fill(pRow, pRow + 1024, nValue);
        }
        pTexture->UnlockRect(0);
        pDevice->SetTexture(0, pTexture);
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Quad, sizeof(SQuadVertex));
        gGL.Finish();
    }
    State.SetItemsProcessed(State.iterations());
    // The texture is unbound before it is released, so the device no longer refers to it.
    pDevice->SetTexture(0, nullptr);
    pTexture->Release();
}
BENCHMARK(BM_DynamicLockWriteDraw1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1024 x 1024 DXT1 file with every level down to 1 x 1.
std::vector<uint8_t> DXT1File()
{
    // The DDS magic is followed by 31 words of header, 124 bytes, as the first word gives.
    std::vector<uint8_t> File = {'D', 'D', 'S', ' '};
    auto Put32 = [&File](uint32_t n) {
        for (int32_t i = 0; i < 4; ++i)
        {
            // Each word is written little-endian, lowest byte first.
            File.push_back(static_cast<uint8_t>(n >> (8 * i)));
        }
    };
    uint32_t const Header[31] = {124, 0x21007, 1024, 1024, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 32, 0x4, MAKEFOURCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0, 0x401008, 0, 0, 0, 0};
    for (uint32_t n : Header)
    {
        Put32(n);
    }
    uint32_t nSeed = 12345;
    for (uint32_t nSide = 1024;; nSide /= 2)
    {
        // DXT1 keeps 8 bytes per 4 x 4 block, with sides rounded up. Side 1024 gives 256 x 256
        // blocks, or 512 KiB, and sides 2 and 1 take one block each. The loop writes 11 levels,
        // from 1024 down to 1.
        uint32_t const nBlocks = ((nSide + 3) / 4) * ((nSide + 3) / 4);
        for (uint32_t i = 0; i < nBlocks * 8; ++i)
        {
            // A linear congruential generator with a fixed seed writes the same bytes on every
            // run.
            nSeed = nSeed * 1103515245u + 12345u;
            File.push_back(static_cast<uint8_t>(nSeed >> 16));
        }
        if (nSide == 1)
        {
            break;
        }
    }
    return File;
}

void BM_DDSDXT1Read(benchmark::State& State)
{
    std::vector<uint8_t> const File = DXT1File();
    // Argument 1 measures ReadTextureFromDDSCompressed, and argument 0 measures ReadTextureFromDDS
    // on the same file.
    bool const bCompressed = State.range(0) != 0;
    ID3DXTextureImp::SetupData const Data;
    for (auto _ : State)
    {
        auto* const pTexture = new ID3DXStandardTextureImp();
        bool const bTaken = bCompressed ? pTexture->ReadTextureFromDDSCompressed(File.data(), File.size(), Data)
                                        : pTexture->ReadTextureFromDDS(File.data(), File.size(), Data);
        benchmark::DoNotOptimize(bTaken);
        pTexture->Release();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(File.size()));
}
BENCHMARK(BM_DDSDXT1Read)->Arg(1)->Arg(0)->ArgName("compressed")->Unit(benchmark::kMillisecond);

// A 1024 x 1024 32-bit run-length TGA: runs of 1 to 16 pixels alternating with literals.
std::vector<uint8_t> RunLengthTGA()
{
    // The 18-byte TGA header: image type 10, run-length true colour. Width and height are 1024,
    // written low byte first as 0 then 4, with 32 bits per pixel.
    std::vector<uint8_t> File = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 32, 0x20};
    uint32_t nLeft = 1024 * 1024;
    uint32_t nSeed = 7;
    while (nLeft > 0)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        // Each packet covers 1 to 16 pixels, cut to what is left, so nLeft ends at exactly 0.
        uint32_t const nCount = std::min(nLeft, 1 + ((nSeed >> 16) & 15));
        bool const bRun = ((nSeed >> 24) & 1) != 0;
        // The packet byte has the high bit set for a run, with the count minus 1 below it. A run
        // of 5 is 127 + 5 = 132, and a literal of 5 is 4.
        File.push_back(static_cast<uint8_t>(bRun ? 127 + nCount : nCount - 1));
        // A run stores its one pixel once; a literal stores all nCount pixels.
        for (uint32_t i = 0; i < (bRun ? 1 : nCount); ++i)
        {
            for (int32_t b = 0; b < 4; ++b)
            {
                File.push_back(static_cast<uint8_t>(nSeed >> (8 * b)));
            }
        }
        nLeft -= nCount;
    }
    return File;
}

void BM_RunLengthTGARead(benchmark::State& State)
{
    std::vector<uint8_t> const File = RunLengthTGA();
    ID3DXTextureImp::SetupData const Data;
    for (auto _ : State)
    {
        auto* const pTexture = new ID3DXStandardTextureImp();
        benchmark::DoNotOptimize(pTexture->ReadTextureFromTGA(File.data(), File.size(), Data));
        pTexture->Release();
    }
    // Counted in decoded pixel bytes.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_RunLengthTGARead)->Unit(benchmark::kMillisecond);
} // namespace
