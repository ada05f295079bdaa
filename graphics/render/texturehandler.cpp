// The texture cache: up to 1000 textures in fixed slots, shared by name and counted by reference.
#include "graphics/render/texturehandler.h"

#include <cstdio>
#include <sstream>

#include "engine/system/log.h"
#include "graphics/render/releaseinterface.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/texturefiles.h"

namespace
{
// Images are taken at their own size, without filtering.
constexpr DWORD D3DX_FILTER_NONE = 1;
} // namespace

// This cursor is shared by every cache and marks the slot where the next FindFreeSpot search
// starts.
int32_t CTextureHandler::nLastSpot = 0;

namespace
{
// Tests whether the file exists by opening it for reading, then closes the handle at once.
bool FileIsThere(CString const& Path)
{
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

// The ".dds" twin of a ".tga" name when that file exists, else the name.
CString PathToLoad(CString const& Name)
{
    // Replace works on a copy, so Name is never changed. The twin is returned only when ".tga" was
    // found and the ".dds" file exists; for example "rock.tga" becomes "rock.dds" if that file is
    // present.
    CString Twin = Name;
    if (Twin.Replace(CString(".tga"), CString(".dds")) && FileIsThere(Twin))
    {
        return Twin;
    }
    return Name;
}
} // namespace

CTextureHandler::~CTextureHandler()
{
    ClearAll();
}

// A round-robin search that starts at nLastSpot, wraps at SLOT_COUNT and makes at most SLOT_COUNT
// tries. For example, with nLastSpot at 998, slot 998 busy and 999 free, it returns 999 and leaves
// nLastSpot at 1000, which the next call resets to 0.
int CTextureHandler::FindFreeSpot()
{
    // The cursor is static and public, so it is brought back into range before it is used as an
    // index.
    if (nLastSpot >= SLOT_COUNT || nLastSpot < 0)
    {
        nLastSpot = 0;
    }
    for (int32_t nTried = 0; nTried < SLOT_COUNT; ++nTried)
    {
        int32_t const nSlot = nLastSpot;
        nLastSpot = nLastSpot + 1 == SLOT_COUNT ? 0 : nLastSpot + 1;
        if (m_Slots[nSlot].nReferences == 0)
        {
            nLastSpot = nSlot + 1;
            return nSlot;
        }
    }
    return -1;
}

int CTextureHandler::AddTexture(CString const& Name, bool bReport)
{
    // Keys are the exact name string, so the same file written differently (case, slash style)
    // gets a second slot.
    auto const Found = m_Index.find(Name.GetCharPtr());
    if (Found != m_Index.end())
    {
        // A repeated add only raises the count: the file is not looked at again and bReport is not
        // used.
        ++m_Slots[Found->second].nReferences;
        return Found->second;
    }
    // The slot comes first, so that a full cache loads nothing it cannot keep.
    int const nSlot = FindFreeSpot();
    if (nSlot < 0)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
            << "No free texture slot for: " << Name << " (" << SLOT_COUNT << " in use)";
        return -1;
    }
    // The loaded path may be the ".dds" twin, but the slot's FileName and the index key stay as
    // the name that was asked for.
    CString const Path = PathToLoad(Name);
    IDirect3DBaseTexture9* pTexture = nullptr;
    D3DXIMAGE_INFO Info{};
    if (FileIsThere(Path))
    {
        HRESULT Result = 0;
        // A "-VOLUME" anywhere in the name selects the volume loader.
        if (Name.Find(CString("-VOLUME")) >= 0)
        {
            IDirect3DVolumeTexture9* pVolume = nullptr;
            Result = D3DXCreateVolumeTextureFromFileExA(m_pDevice, Path.GetCharPtr(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                        D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                        D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &Info,
                                                        nullptr, &pVolume);
            pTexture = reinterpret_cast<IDirect3DBaseTexture9*>(pVolume);
        }
        else
        {
            IDirect3DTexture9* pPlain = nullptr;
            // With D3DX_DEFAULT sizes the image is loaded at its file size with a full mip chain,
            // in the managed pool.
            Result = D3DXCreateTextureFromFileExA(m_pDevice, Path.GetCharPtr(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_DEFAULT, 0, &Info, nullptr, &pPlain);
            pTexture = pPlain;
        }
        // On failure the slot is still filled below, with no texture and zero size.
        if (Result != 0 || pTexture == nullptr)
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "D3DXCreateTextureFromFileEx failed for file: "
                                                               << Path << " with error: "
                                                               << DXGetErrorDescription9A(Result);
            Log(__FILE__, __LINE__, ApplicationDebug.GetKey()) << "Failed to load texture: " << Path;
            pTexture = nullptr;
            Info = D3DXIMAGE_INFO{};
        }
    }
    else if (bReport)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Couldn't find texture file: " << Path << ".";
        Log(__FILE__, __LINE__, ApplicationDebug.GetKey()) << "Couldn't find texture: " << Path;
    }
    // This is reached whether the file loaded, failed to load or was missing. The name is indexed
    // either way, so a later add only raises the count and never retries the file.
    STextureData& Slot = m_Slots[nSlot];
    Slot.pTexture = pTexture;
    Slot.nWidth = pTexture != nullptr ? static_cast<int32_t>(Info.Width) : 0;
    Slot.nHeight = pTexture != nullptr ? static_cast<int32_t>(Info.Height) : 0;
    Slot.FileName = Name;
    Slot.nReferences = 1;
    ++m_nTextures;
    // The estimate counts four bytes per top-level pixel: a 256x128 texture adds 131072, and a
    // slot with no texture adds 0.
    m_nMemory += static_cast<int64_t>(Slot.nWidth) * Slot.nHeight * 4;
    m_Index[Name.GetCharPtr()] = nSlot;
    return nSlot;
}

IDirect3DTexture9* CTextureHandler::GetTexture(int nSlot) const
{
    if (!IsSlot(nSlot))
    {
        return nullptr;
    }
    return static_cast<IDirect3DTexture9*>(m_Slots[nSlot].pTexture);
}

IDirect3DTexture9* CTextureHandler::GetTexture(CString const& Name) const
{
    auto const Found = m_Index.find(Name.GetCharPtr());
    return Found != m_Index.end() ? GetTexture(Found->second) : nullptr;
}

int CTextureHandler::GetTextureNumber(CString const& Name) const
{
    auto const Found = m_Index.find(Name.GetCharPtr());
    return Found != m_Index.end() ? Found->second : -1;
}

CVector2<int> CTextureHandler::GetSize(int nSlot) const
{
    if (!IsSlot(nSlot))
    {
        return CVector2<int>(0, 0);
    }
    return CVector2<int>(m_Slots[nSlot].nWidth, m_Slots[nSlot].nHeight);
}

int32_t CTextureHandler::GetReferences(int nSlot) const
{
    return IsSlot(nSlot) ? m_Slots[nSlot].nReferences : 0;
}

void CTextureHandler::RemoveTexture(int nSlot)
{
    // Checking the count keeps a free slot from being decremented below zero.
    if (!IsSlot(nSlot) || m_Slots[nSlot].nReferences <= 0)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "RemoveTexture: slot " << nSlot << " holds no texture.";
        return;
    }
    STextureData& Slot = m_Slots[nSlot];
    // Only the last reference frees the slot. Memory and the texture count are taken back, the
    // texture is released, and the name leaves the index, so FindFreeSpot can reuse the slot.
    if (--Slot.nReferences > 0)
    {
        return;
    }
    m_nMemory -= static_cast<int64_t>(Slot.nWidth) * Slot.nHeight * 4;
    --m_nTextures;
    ReleaseInterface(Slot.pTexture);
    // The index entry is erased by the slot's stored name, so this must happen before the name is
    // cleared.
    m_Index.erase(Slot.FileName.GetCharPtr());
    Slot.FileName = CString();
}

void CTextureHandler::RemoveTexture(CString const& Name)
{
    auto const Found = m_Index.find(Name.GetCharPtr());
    if (Found == m_Index.end())
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "RemoveTexture: no texture named " << Name << ".";
        return;
    }
    RemoveTexture(Found->second);
}

void CTextureHandler::OutputTextureInfo() const
{
    std::ostringstream Report;
    Report << "Texture manager info:\n--------------------\n\nNumber of textures: " << m_nTextures
           << "\n\nTextures:\n";
    for (STextureData const& Slot : m_Slots)
    {
        // Only slots in use are listed. A slot in use with no texture is flagged as not loaded.
        if (Slot.nReferences == 0)
        {
            continue;
        }
        if (Slot.pTexture != nullptr)
        {
            Report << Slot.FileName.GetCharPtr() << " (" << Slot.nReferences << ")  [" << Slot.nWidth << "x"
                   << Slot.nHeight << "]\n";
        }
        else
        {
            Report << " *** ERROR *** " << Slot.FileName.GetCharPtr() << " (" << Slot.nReferences
                   << ")  This texture wasn't loaded!\n";
        }
    }
    Report << "\nMemory (not very accurate): " << m_nMemory << "\n";
    Log(__FILE__, __LINE__, ApplicationDebug.GetKey()) << Report.str();
}

// Only the texture interfaces are released. The reference counts, names, index and memory figure
// stay, so these slots still count as in use.
void CTextureHandler::ClearAll()
{
    for (STextureData& Slot : m_Slots)
    {
        ReleaseInterface(Slot.pTexture);
    }
    m_nTextures = 0;
}

void CTextureHandler::AddReference(int nSlot)
{
    // A free slot is never brought back to life here; only AddTexture fills a slot.
    if (IsSlot(nSlot) && m_Slots[nSlot].nReferences > 0)
    {
        ++m_Slots[nSlot].nReferences;
    }
}
