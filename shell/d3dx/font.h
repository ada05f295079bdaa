// The D3DX font: the images of the character codes 32 to 255 rendered once by FreeType into one texture, text laid out in lines and drawn as one quad a character.
#pragma once

#include <cstdint>
#include <string>

#include "shell/d3d9/iunknownimp.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/d3dx/fontlayout.h"

namespace Mvask
{
class IDirect3DDeviceImp;

// The largest glyph texture made, in each direction.
constexpr int32_t kLargestGlyphTexture = 2048;

// Which file and style a face name asks for, and the size in points.
struct SFontChoice
{
    std::string m_Path;      // the font file
    bool m_bBold = false;    // asked for by the name
    bool m_bSynthesiseBold = false;
    bool m_bSynthesiseItalic = false;
    double m_fPoints = 0.0;
};
// False when the name names no font: "arial" is DejaVu Sans, "garamond"
// DejaVu Serif, any other name "<name>.ttf" of the data folder's "fonts" folder.
bool ChooseFont(char const* pFaceName, int32_t nHeight, bool bItalic, SFontChoice& Choice);

class ID3DXFontImp final : public ID3DXFont, public IUnknownImp
{
public:
    // Renders the glyphs; throws std::runtime_error with the reason when it cannot.
    ID3DXFontImp(IDirect3DDeviceImp* pDevice, SFontChoice const& Choice);
    ~ID3DXFontImp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    HRESULT GetDescA(D3DXFONT_DESCA*) override { return 0; }
    HRESULT GetDescW(D3DXFONT_DESCW*) override { return 0; }
    BOOL GetTextMetricsA(TEXTMETRICA*) override { return 0; }
    BOOL GetTextMetricsW(TEXTMETRICW*) override { return 0; }
    HDC GetDC() override { return nullptr; }
    HRESULT GetGlyphData(UINT, IDirect3DTexture9**, RECT*, POINT*) override { return 0; }
    HRESULT PreloadCharacters(UINT, UINT) override { return 0; }
    HRESULT PreloadGlyphs(UINT, UINT) override { return 0; }
    HRESULT PreloadTextA(LPCSTR, INT) override { return 0; }
    HRESULT PreloadTextW(LPCWSTR, INT) override { return 0; }
    INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format,
                  D3DCOLOR Color) override;
    INT DrawTextW(ID3DXSprite*, LPCWSTR, INT, RECT*, DWORD, D3DCOLOR) override { return 0; }
    HRESULT OnLostDevice() override { return 0; }
    HRESULT OnResetDevice() override { return 0; }

    FontGlyphs const& GetGlyphs() const { return m_Glyphs; }
    int32_t GetLineMetric() const { return m_nLineMetric; }
    IDirect3DTexture9* GetTexture() const { return m_pTexture; }
    int32_t GetTextureWidth() const { return m_nTextureWidth; }
    int32_t GetTextureHeight() const { return m_nTextureHeight; }

private:
    IDirect3DDeviceImp* m_pDevice;
    IDirect3DTexture9* m_pTexture = nullptr;
    FontGlyphs m_Glyphs{};
    int32_t m_nLineMetric = 0;
    int32_t m_nTextureWidth = 0;
    int32_t m_nTextureHeight = 0;
};
} // namespace Mvask
