// The map widget: its fit, its colours, the one upload into its texture and its quad on the screen.
#include "views/map/mapwidget.h"

#include <algorithm>
#include <cstring>

#include "engine/system/log.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/mapaxes.h"
#include "views/map/mapfiles.h"

namespace
{
// The screen quad: position and one pair of texture coordinates.
struct SMapWidgetPixel
{
    float x;
    float y;
    float z;
    float u;
    float v;
};
// Position and one texture coordinate pair, matching the five floats of SMapWidgetPixel.
constexpr uint32_t MAP_WIDGET_FVF = D3DFVF_XYZ | D3DFVF_TEX1;

// Adapts a map to ProvinceAtFn. The lambda holds a pointer to the map, so the map must outlive the
// widget. A pixel with no province template gives 0, which Texels paints in OFF_MAP_COLOUR.
CMapWidget::ProvinceAtFn ProvinceOnMap(CMap const& Map)
{
    return [pMap = &Map](int32_t x, int32_t y)
    {
        CProvinceTemplate const* const pTemplate = pMap->GetProvinceTemplate(CPixel(x, y));
        return pTemplate != nullptr ? pTemplate->GetID() : 0;
    };
}
} // namespace

CMapWidget::CMapWidget(CGraphicsObject& Graphics, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                       int32_t nOriginX, int32_t nOriginY, std::vector<uint32_t> const& Colours, CMap const& Map)
    : CMapWidget(Graphics, x, y, nWidth, nHeight, nOriginX, nOriginY, Colours, Map.GetWidth(), Map.GetHeight(),
                 ProvinceOnMap(Map))
{
}

// Width and height are raised to at least 1, so the texture and the texel vector are never empty.
// The screen y is flipped to count up from the bottom, matching the projection in Render. The
// calls in the body run in order: the texture must exist before UpdateTexture can write to it.
// Without a device, the effect and texture stay null and Render draws nothing.
CMapWidget::CMapWidget(CGraphicsObject& Graphics, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                       int32_t nOriginX, int32_t nOriginY, std::vector<uint32_t> const& Colours, int32_t nMapWidth,
                       int32_t nMapHeight, ProvinceAtFn ProvinceAt)
    : m_pGraphics(&Graphics),
      m_nWidth(std::max(nWidth, 1)),
      m_nHeight(std::max(nHeight, 1)),
      m_nScreenX(x),
      m_nScreenY(Graphics.GetResolution().y - y),
      m_nOriginX(nOriginX),
      m_nOriginY(nOriginY),
      m_Colours(Colours),
      m_nMapWidth(nMapWidth),
      m_nMapHeight(nMapHeight),
      m_ProvinceAt(std::move(ProvinceAt))
{
    m_pGraphics->AddLostDeviceInterface(this);
    LoadEffect();
    CreateTexture();
    UpdateTexture();
}

CMapWidget::~CMapWidget()
{
    // Unregisters first, so no device-loss callback reaches a widget that is half destroyed.
    m_pGraphics->RemoveLostDeviceInterface(this);
    ReleaseTexture();
}

CMapWidget::SFit CMapWidget::Fit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t nWidth, int32_t nHeight)
{
    // (x, y) is the area's north-west corner, its y counted up from the south
    // edge. An area smaller both ways gets half the spare rows above it less
    // one; a shorter area at least as wide as the widget gets the whole half.
    SFit Fit;
    // Only an area smaller both ways is magnified. Example: a 50 x 20 area in a 200 x 100 widget
    // gets its origin at x - 75 and y + 39, and zoom min(4, 5) - 0.05 = 3.95.
    if (w < nWidth && h < nHeight)
    {
        Fit.nOriginX = x - (nWidth - w) / 2;
        Fit.nOriginY = y + (nHeight - h) / 2 - 1;
        // A zero-sized area magnifies as far as the widget allows.
        float const fAcross = w > 0 ? static_cast<float>(nWidth) / static_cast<float>(w) : static_cast<float>(nWidth);
        float const fDown = h > 0 ? static_cast<float>(nHeight) / static_cast<float>(h) : static_cast<float>(nHeight);
        Fit.fZoom = std::min(fAcross, fDown) - 0.05f;
        // The zoom never drops below 1, even when the 0.05 margin would take an exact fit under
        // it.
        if (Fit.fZoom < 1.0f)
        {
            Fit.fZoom = 1.0f;
        }
        return Fit;
    }
    // An area too big in either direction is shown at zoom 1 from its corner, centred only along a
    // direction where it is smaller.
    Fit.nOriginX = w < nWidth ? x - (nWidth - w) / 2 : x;
    Fit.nOriginY = h < nHeight ? y + (nHeight - h) / 2 : y;
    Fit.fZoom = 1.0f;
    return Fit;
}

std::vector<uint32_t> CMapWidget::Texels(int32_t nWidth, int32_t nHeight, int32_t nOriginX, int32_t nOriginY,
                                         int32_t nMapWidth, int32_t nMapHeight, ProvinceAtFn const& ProvinceAt,
                                         std::vector<uint32_t> const& Colours)
{
    // Every texel starts as OFF_MAP_COLOUR. With no map size or no lookup, the whole widget comes
    // back blue.
    std::vector<uint32_t> Texels(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), OFF_MAP_COLOUR);
    if (nMapWidth <= 0 || nMapHeight <= 0 || !ProvinceAt)
    {
        return Texels;
    }
    for (int32_t r = 0; r < nHeight; ++r)
    {
        // Widget rows go down the screen, southwards: the origin's row counts up from the south edge.
        int32_t const nSouthRow = nOriginY - r;
        // Rows above the north edge or below the south edge stay blue. There is no north-south
        // wrap.
        if (nSouthRow < 0 || nSouthRow >= nMapHeight)
        {
            continue;
        }
        int32_t const py = mapaxes::RowOfSouthRow(nSouthRow, nMapHeight);
        for (int32_t c = 0; c < nWidth; ++c)
        {
            // East-west wrap, for origins any number of map widths away.
            int32_t const px = ((nOriginX + c) % nMapWidth + nMapWidth) % nMapWidth;
            int32_t const nProvince = ProvinceAt(px, py);
            // Ids of 0 or less, and ids past the end of the colour table, keep the off-map colour.
            // The OR forces alpha to 255, so the opaque blend in Render shows every province
            // fully.
            if (nProvince > 0 && static_cast<size_t>(nProvince) < Colours.size())
            {
                Texels[static_cast<size_t>(r) * static_cast<size_t>(nWidth) + static_cast<size_t>(c)] =
                    Colours[static_cast<size_t>(nProvince)] | 0xFF000000u;
            }
        }
    }
    return Texels;
}

void CMapWidget::SetCoord(int32_t x, int32_t y)
{
    // Skipping an unchanged origin avoids a needless texture upload; GetUploadCount shows whether
    // one happened.
    if (x == m_nOriginX && y == m_nOriginY)
    {
        return;
    }
    m_nOriginX = x;
    m_nOriginY = y;
    UpdateTexture();
}

void CMapWidget::SetCoord(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Unlike the two-argument SetCoord, this always uploads, because the zoom may change even when
    // the origin stays the same.
    SFit const Fitted = Fit(x, y, w, h, m_nWidth, m_nHeight);
    m_nOriginX = Fitted.nOriginX;
    m_nOriginY = Fitted.nOriginY;
    m_fZoom = Fitted.fZoom;
    UpdateTexture();
}

void CMapWidget::SetColors(std::vector<uint32_t> const& Colours)
{
    m_Colours = Colours;
    UpdateTexture();
}

void CMapWidget::LoadEffect()
{
    // Without a device, m_pEffect stays null and Render returns at once.
    if (!m_pGraphics->HasDevice())
    {
        return;
    }
    CEffectHandler& Effects = m_pGraphics->GetEffectHandler();
    m_pEffect = Effects.GetEffect(Effects.AddEffect(FindGraphicsFile(CString(EFFECT_FILE)), CString(EFFECT_NAME),
                                                    m_pGraphics->GetDevice()));
}

void CMapWidget::CreateTexture()
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    // Returning when a texture already exists keeps repeated reset calls from creating a second
    // texture and losing the first.
    if (pDevice == nullptr || m_pTexture != nullptr)
    {
        return;
    }
    // A dynamic texture in D3DPOOL_DEFAULT can be locked every time the view moves, but Direct3D 9
    // requires such resources to be released on device loss and created again after reset.
    if (pDevice->CreateTexture(static_cast<UINT>(m_nWidth), static_cast<UINT>(m_nHeight), 1, D3DUSAGE_DYNAMIC,
                               D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_pTexture, nullptr) != 0 ||
        m_pTexture == nullptr)
    {
        // After a failure the pointer is null again, so UpdateTexture and Render skip the widget
        // rather than touch a broken texture.
        m_pTexture = nullptr;
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The map widget's texture of " << m_nWidth << " x " << m_nHeight
                                               << " could not be created; the widget draws nothing.";
    }
}

void CMapWidget::ReleaseTexture()
{
    if (m_pTexture != nullptr)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

void CMapWidget::UpdateTexture()
{
    // Without a texture (no device, creation failed, or lost device) nothing is computed and the
    // upload count stays the same.
    if (m_pTexture == nullptr)
    {
        return;
    }
    std::vector<uint32_t> const Colours =
        Texels(m_nWidth, m_nHeight, m_nOriginX, m_nOriginY, m_nMapWidth, m_nMapHeight, m_ProvinceAt, m_Colours);
    D3DLOCKED_RECT Locked{};
    if (m_pTexture->LockRect(0, &Locked, nullptr, 0) != 0 || Locked.pBits == nullptr)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The map widget's texture could not be written.";
        return;
    }
    auto* const pBytes = static_cast<uint8_t*>(Locked.pBits);
    // Rows are copied one by one because the locked pitch can be wider than m_nWidth * 4 bytes.
    for (int32_t r = 0; r < m_nHeight; ++r)
    {
        std::memcpy(pBytes + static_cast<ptrdiff_t>(r) * Locked.Pitch, &Colours[static_cast<size_t>(r * m_nWidth)],
                    static_cast<size_t>(m_nWidth) * sizeof(uint32_t));
    }
    m_pTexture->UnlockRect(0);
    // Counts only uploads that actually happened; the failed lock above returns before this line.
    ++m_nUploads;
}

void CMapWidget::Render()
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    if (pDevice == nullptr || m_pTexture == nullptr || m_pEffect == nullptr)
    {
        return;
    }
    // The quad hangs down from (0, 0) to (W, -H): m_nScreenY counts up from the bottom, so the
    // widget's top-left corner is the origin and its rows extend downwards. v = 0 at the top
    // matches Texels writing the top row first.
    float const W = static_cast<float>(m_nWidth);
    float const H = static_cast<float>(m_nHeight);
    SMapWidgetPixel const Quad[6] = {{0.0f, 0.0f, 0.5f, 0.0f, 0.0f}, {0.0f, -H, 0.5f, 0.0f, 1.0f},
                                     {W, -H, 0.5f, 1.0f, 1.0f},     {W, -H, 0.5f, 1.0f, 1.0f},
                                     {W, 0.0f, 0.5f, 1.0f, 0.0f},   {0.0f, 0.0f, 0.5f, 0.0f, 0.0f}};
    CPoint<int> const Resolution = m_pGraphics->GetResolution();
    D3DXMATRIX World;
    D3DXMatrixTranslation(&World, static_cast<float>(m_nScreenX), static_cast<float>(m_nScreenY), 0.0f);
    D3DXMATRIX Projection;
    // An orthographic projection with (0, 0) at the bottom-left of the screen, in pixels. This is
    // why the constructor flips y.
    D3DXMatrixOrthoOffCenterLH(&Projection, 0.0f, static_cast<float>(Resolution.x), 0.0f,
                               static_cast<float>(Resolution.y), 0.0f, 1.0f);
    D3DXMATRIX WorldProjection;
    D3DXMatrixMultiply(&WorldProjection, &World, &Projection);

    DWORD nDepthTest = 1;
    DWORD nDepthWrite = 1;
    // The caller's depth settings are read here so they can be put back at the end.
    pDevice->GetRenderState(D3DRS_ZENABLE, &nDepthTest);
    pDevice->GetRenderState(D3DRS_ZWRITEENABLE, &nDepthWrite);
    pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZENABLE, 0);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // ONE/ZERO writes the texture colour over whatever is behind the widget, ignoring alpha.
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);

    m_pEffect->SetTechnique(TECHNIQUE);
    UINT nPasses = 0;
    m_pEffect->Begin(&nPasses, 0);
    m_pEffect->BeginPass(0);
    // Zoom is sent to the effect on every draw, so SetZoom takes effect without a new upload.
    m_pEffect->SetFloat("Zoom", m_fZoom);
    m_pEffect->SetTexture("tex0", m_pTexture);
    m_pEffect->SetMatrix("WorldViewProjectionMatrix", &WorldProjection);
    m_pEffect->CommitChanges();
    pDevice->SetFVF(MAP_WIDGET_FVF);
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, Quad, sizeof(SMapWidgetPixel));
    m_pEffect->EndPass();
    m_pEffect->End();

    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pGraphics->ResetStates();
    // These come after ResetStates, so the depth values read before drawing are the last ones set.
    pDevice->SetRenderState(D3DRS_ZENABLE, nDepthTest);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, nDepthWrite);
}

void CMapWidget::OnLostDevice()
{
    // A DEFAULT-pool texture must be freed before the device can reset.
    ReleaseTexture();
}

void CMapWidget::OnResetDevice()
{
    // A recreated DEFAULT-pool texture starts without content, so it is filled again at once.
    CreateTexture();
    UpdateTexture();
}
