// CMapWidget: a small flat map in the interface, every map pixel painted in its province's colour, uploaded as one texture.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/render/lostdeviceinterface.h"

class CGraphicsObject;
class CMap;
struct ID3DXEffect;
struct IDirect3DTexture9;

class CMapWidget : public CLostDeviceInterface
{
public:
    static constexpr char const* EFFECT_FILE = "FX/mapwidget.fx";
    static constexpr char const* EFFECT_NAME = "MapWidget";
    static constexpr char const* TECHNIQUE = "MapWidget";
    // Opaque blue: map pixels above or below the map and pixels of no province.
    static constexpr uint32_t OFF_MAP_COLOUR = 0xFF0000FFu;

    // The province id of a map pixel (x to the right, y the map's row), 0 or
    // less for none; only asked for pixels on the map.
    using ProvinceAtFn = std::function<int32_t(int32_t x, int32_t y)>;

    struct SFit
    {
        int32_t nOriginX = 0;
        int32_t nOriginY = 0;
        float fZoom = 1.0f;
    };

    // The widget's corner at (x, y) on the screen, W x H pixels, the map
    // pixel (nOriginX, nOriginY) in its upper-left corner, with nOriginY
    // counted up from the map's south edge (as world z is), so that the
    // widget's rows go south as they go down; the colours are
    // copied, one per province id. Registers for device loss and draws its
    // texture at once.
    CMapWidget(CGraphicsObject& Graphics, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nOriginX,
               int32_t nOriginY, std::vector<uint32_t> const& Colours, CMap const& Map);
    CMapWidget(CGraphicsObject& Graphics, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nOriginX,
               int32_t nOriginY, std::vector<uint32_t> const& Colours, int32_t nMapWidth, int32_t nMapHeight,
               ProvinceAtFn ProvinceAt);
    // Unregisters and releases the texture.
    ~CMapWidget() override;
    CMapWidget(CMapWidget const&) = delete;
    CMapWidget& operator=(CMapWidget const&) = delete;

    // The origin and zoom that fit a w x h map area with its north-west corner
    // at (x, y), y counted up from the south edge, into a W x H widget; halves
    // truncate towards zero.
    static SFit Fit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t nWidth, int32_t nHeight);
    // The widget's W x H colours, top row first: the map wraps east-west,
    // rows off the map and pixels of no province (or of an id without a
    // colour) are blue, every province colour opaque.
    static std::vector<uint32_t> Texels(int32_t nWidth, int32_t nHeight, int32_t nOriginX, int32_t nOriginY,
                                        int32_t nMapWidth, int32_t nMapHeight, ProvinceAtFn const& ProvinceAt,
                                        std::vector<uint32_t> const& Colours);

    void SetZoom(float fZoom) { m_fZoom = fZoom; }
    float GetZoom() const { return m_fZoom; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetOriginX() const { return m_nOriginX; }
    int32_t GetOriginY() const { return m_nOriginY; }
    // Redraws only when the origin changes.
    void SetCoord(int32_t x, int32_t y);
    // Fits the area (see Fit) and redraws.
    void SetCoord(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetColors(std::vector<uint32_t> const& Colours);
    // Computes the colours and uploads them into the texture in one write.
    void UpdateTexture();
    // One textured quad at the widget's place.
    void Render();

    void OnLostDevice() override;
    void OnResetDevice() override;

    IDirect3DTexture9* GetTexture() const { return m_pTexture; }
    // How many times the texture was written, for the redraw rules.
    int32_t GetUploadCount() const { return m_nUploads; }

private:
    void CreateTexture();
    void ReleaseTexture();
    void LoadEffect();

    CGraphicsObject* m_pGraphics;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nScreenX;
    // Upward: the resolution's height less the interface y.
    int32_t m_nScreenY;
    int32_t m_nOriginX;
    int32_t m_nOriginY;
    float m_fZoom = 2.0f;
    IDirect3DTexture9* m_pTexture = nullptr;
    std::vector<uint32_t> m_Colours;
    int32_t m_nMapWidth;
    int32_t m_nMapHeight;
    ProvinceAtFn m_ProvinceAt;
    ID3DXEffect* m_pEffect = nullptr;
    int32_t m_nUploads = 0;
};
