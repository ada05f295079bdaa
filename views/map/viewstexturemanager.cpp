// CViewsTextureManager: the 256 x 16 lookup textures from which the province shaders take each province's map-mode colours and winter.
#include "views/map/viewstexturemanager.h"

#include <algorithm>
#include <cstring>

#include "engine/system/log.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3d9.h"
#include "views/map/provinceinterface.h"

namespace
{
// Gives the province's winter level only while it is in winter; at any other time, or for an
// unknown province, it gives 0.
int32_t MapWinterLevel(int32_t nProvince)
{
    CProvince const* pProvince = CMap::AccessInstance()->GetProvince(nProvince);
    return pProvince != nullptr && pProvince->IsWinter() ? pProvince->GetWinterLevel() : 0;
}

// The drawn part of a record list: indices 1 up to 4095.
size_t DrawnEnd(std::vector<CProvinceInterface*> const& Records)
{
    // Records past TEXELS are never written, and a shorter list leaves the rest of the texels at
    // zero.
    return std::min(Records.size(), static_cast<size_t>(CViewsTextureManager::TEXELS));
}
} // namespace

CViewsTextureManager::CViewsTextureManager(CGraphicsObject* pGraphics, std::vector<CProvinceInterface*> const* pLiveRecords,
                                           WinterLevelFn WinterLevel)
    : m_pGraphics(pGraphics)
    , m_pLiveRecords(pLiveRecords)
    , m_WinterLevel(WinterLevel ? std::move(WinterLevel) : WinterLevelFn(MapWinterLevel))
{
    if (m_pGraphics != nullptr)
    {
        // The manager registers for device loss and reset before creating its textures, so every
        // texture it creates is covered by those callbacks.
        m_pGraphics->AddLostDeviceInterface(this);
    }
    CreateTextures();
}

CViewsTextureManager::~CViewsTextureManager()
{
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->RemoveLostDeviceInterface(this);
    }
    ReleaseTextures();
}

CViewsTextureManager::STexels CViewsTextureManager::ColourTexels(std::vector<CProvinceInterface*> const& Records, bool bSecond)
{
    STexels Texels{};
    for (size_t i = 1; i < DrawnEnd(Records); ++i)
    {
        if (CProvinceInterface const* pRecord = Records[i])
        {
            // Index 0 and null records keep the zero texel from the value-initialised array.
            Texels[i] = bSecond ? pRecord->GetColor2() : pRecord->GetColor();
        }
    }
    return Texels;
}

CViewsTextureManager::STexels CViewsTextureManager::WinterTexels(std::vector<CProvinceInterface*> const& Records,
                                                                 WinterLevelFn const& WinterLevel, bool bStarted)
{
    STexels Texels{};
    if (!bStarted)
    {
        // Before the game has started, every winter texel is zero.
        return Texels;
    }
    for (size_t i = 1; i < DrawnEnd(Records); ++i)
    {
        if (CProvinceInterface const* pRecord = Records[i])
        {
            // Levels are clamped to 0–3 and scaled by 85 to fill a byte, then repeated in all four
            // channels. For example, level 2 gives 170, which is 0xAAAAAAAA, and level 3 gives
            // 0xFFFFFFFF.
            int32_t const nLevel = std::clamp(WinterLevel(pRecord->GetProvinceID()), 0, 3);
            uint32_t const nByte = static_cast<uint32_t>(nLevel) * 85u;
            Texels[i] = nByte * 0x01010101u;
        }
    }
    return Texels;
}

void CViewsTextureManager::CreateTextures()
{
    IDirect3DDevice9* const pDevice = m_pGraphics != nullptr ? m_pGraphics->GetDevice() : nullptr;
    if (pDevice == nullptr)
    {
        return;
    }
    // Each texture is created on its own. A failure leaves only that pointer null and logs it, and
    // Upload then skips it.
    for (IDirect3DTexture9** ppTexture : {&m_pTexture1, &m_pTexture2, &m_pWinter})
    {
        *ppTexture = nullptr;
        // Default-pool dynamic textures are lost with the device, so they are released in
        // OnLostDevice and created again in OnResetDevice.
        if (pDevice->CreateTexture(TEXTURE_WIDTH, TEXTURE_HEIGHT, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, ppTexture,
                                   nullptr) != 0 ||
            *ppTexture == nullptr)
        {
            *ppTexture = nullptr;
            Log(__FILE__, __LINE__, LOG_KEY_ERROR)
                << "A map-mode lookup texture of " << TEXTURE_WIDTH << " x " << TEXTURE_HEIGHT
                << " could not be created; the map draws without it.";
        }
    }
}

void CViewsTextureManager::ReleaseTextures()
{
    for (IDirect3DTexture9** ppTexture : {&m_pTexture1, &m_pTexture2, &m_pWinter})
    {
        if (*ppTexture != nullptr)
        {
            (*ppTexture)->Release();
            *ppTexture = nullptr;
        }
    }
}

void CViewsTextureManager::Upload(IDirect3DTexture9* pTexture, STexels const& Texels) const
{
    if (pTexture == nullptr)
    {
        return;
    }
    D3DLOCKED_RECT Locked{};
    if (pTexture->LockRect(0, &Locked, nullptr, 0) != 0 || Locked.pBits == nullptr)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "A map-mode lookup texture could not be written.";
        return;
    }
    auto* pBytes = static_cast<uint8_t*>(Locked.pBits);
    // Rows are copied one at a time because the locked pitch may be wider than 256 texels. Row y
    // takes texels y×256 to y×256+255.
    for (int32_t y = 0; y < TEXTURE_HEIGHT; ++y)
    {
        std::memcpy(pBytes + static_cast<ptrdiff_t>(y) * Locked.Pitch, &Texels[static_cast<size_t>(y * TEXTURE_WIDTH)],
                    TEXTURE_WIDTH * sizeof(uint32_t));
    }
    pTexture->UnlockRect(0);
}

void CViewsTextureManager::Update(std::vector<CProvinceInterface*> const& Records)
{
    // The records are kept so that a delayed redraw after a device reset can rebuild the colours.
    m_Records = Records;
    UpdateTextures();
}

void CViewsTextureManager::UpdateTextures()
{
    m_Texels1 = ColourTexels(m_Records, false);
    m_Texels2 = ColourTexels(m_Records, true);
    Upload(m_pTexture1, m_Texels1);
    Upload(m_pTexture2, m_Texels2);
    ++m_nColourRedraws;
}

void CViewsTextureManager::UpdateWinter()
{
    static std::vector<CProvinceInterface*> const None;
    CCurrentGameState const* pState = CCurrentGameState::GetInstance();
    bool const bStarted = pState != nullptr && pState->HasGameStarted();
    // Winter is read from the live records, not from the copy kept by Update(Records).
    m_WinterTexels = WinterTexels(m_pLiveRecords != nullptr ? *m_pLiveRecords : None, m_WinterLevel, bStarted);
    Upload(m_pWinter, m_WinterTexels);
    ++m_nWinterRedraws;
}

// Does nothing unless a reset scheduled a redraw. Each call counts down once, and the colours and
// winter are rebuilt together when the count reaches zero.
void CViewsTextureManager::Update()
{
    if (!m_bRedrawPending)
    {
        return;
    }
    if (--m_nCountdown <= 0)
    {
        m_bRedrawPending = false;
        m_nCountdown = 0;
        std::vector<CProvinceInterface*> const Kept = m_Records;
        Update(Kept);
        UpdateWinter();
    }
}

void CViewsTextureManager::OnLostDevice()
{
    // Only releases the textures; new ones and their contents come with OnResetDevice.
    ReleaseTextures();
}

void CViewsTextureManager::OnResetDevice()
{
    ReleaseTextures();
    // The textures are recreated at once, but their contents are filled only after RESET_COUNTDOWN
    // calls to Update().
    CreateTextures();
    m_bRedrawPending = true;
    m_nCountdown = RESET_COUNTDOWN;
}
