// CD3dFont: a font drawn by the platform's font engine through the D3DX font, measured and drawn to the screen and into textures.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/text/drawingfont.h"
#include "port/platform/win32types.h"

class CGraphicsObject;
struct IDirect3DDevice9;
struct ID3DXFont;
struct ID3DXSprite;

class CD3dFont : public CDrawingFont
{
public:
    // The character set every font is made with.
    static constexpr uint8_t CHARACTER_SET = 204;
    static constexpr int32_t MAX_MEASURED_TEXT = 4095;

    explicit CD3dFont(CGraphicsObject& Graphics);
    ~CD3dFont() override;

    void ReadMember(CReader& Reader, int nKey) override;
    // Creates the font engine's font; a face it cannot make is logged and the font measures 0 and draws nothing.
    void InitPostRead() override;

    int32_t GetWidthOfString(CString const& Text) const override;
    int32_t GetHeight() const override { return static_cast<int32_t>(m_nHeight); }
    int32_t GetHeightOfString(CString const& Text) const override;
    void GetRequiredSize(CString const& Text, CString& Fitted, int nMaxWidth, int nMaxHeight,
                         CVector2<unsigned int> const& Border) override;
    void GetActualRequiredSize(CString const& Text, int nMaxWidth, int nMaxHeight,
                               CVector2<unsigned int> const& Border, CVector2<short>& Size) override;
    void SetColor(CColor const& Colour) override;
    CColor GetColor() const override { return UnpackColour(m_nColour); }
    void ResetColor() override;
    CVector2<int> RenderToScreen(CString const& Text, FontFormatting eFormat, EGuiOrientation eOrientation,
                                 CRect<int> Box, CVector2<int> Border, CVector2<int>& ParentSize) override;
    IDirect3DTexture9* RenderToTexture(IDirect3DTexture9* pTexture, CVector2<int>& TextureSize, CVector2<int>& Size,
                                       CString const& Text, IDirect3DTexture9* pBackground, unsigned int nMaxWidth,
                                       unsigned int nMaxHeight, CVector2<unsigned int> const& Border,
                                       FontFormatting eFormat, bool bFixedSize, unsigned int nFrames,
                                       bool bTiled) override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    bool HasFontObject() const { return m_pFont != nullptr; }
    CString const& GetFaceName() const { return m_FaceName; }
    CString const& GetCharSet() const { return m_CharSet; }
    uint32_t GetPackedColor() const { return m_nColour; }
    // How many texts the font engine drew since the process started, for tests.
    static int32_t GetDrawnTexts() { return _nDrawnTexts; }
    static ID3DXSprite* GetGlobalSprite() { return _pGlobalSprite; }

private:
    // The font engine's rectangle of the text: calculated only, nothing drawn.
    RECT Measure(CString const& Text, RECT Rectangle, uint32_t nFlags) const;
    int32_t Draw(CString const& Text, RECT& Rectangle, uint32_t nFlags, uint32_t nColour);
    // A text with colour codes, laid out here line by line and drawn a run of one colour at a time.
    void DrawColoured(std::string_view Text, RECT const& Rectangle, uint32_t nFlags, uint32_t nColour);
    int32_t LineSpacing() const;
    void ReportMissingFont();
    void DrawBackground(IDirect3DTexture9* pBackground, CVector2<int> const& TextureSize, CVector2<int> const& Box,
                        CVector2<unsigned int> const& Border, bool bTiled);

    IDirect3DDevice9* m_pDevice;
    CGraphicsObject* m_pGraphics;
    ID3DXFont* m_pFont = nullptr;
    CString m_FaceName;
    uint32_t m_nHeight = 0;
    CString m_CharSet;
    uint32_t m_nColour = 0xFFFFFFFFu;
    CColor m_Colour;
    uint32_t m_nSavedColour = 0xFFFFFFFFu;
    CColor m_SavedColour;
    mutable int32_t m_nWidthOfD = -1;
    // Held only by the font that created the shared sprite.
    ID3DXSprite* m_pSprite = nullptr;
    bool m_bReportedMissing = false;

    static ID3DXSprite* _pGlobalSprite;
    static int32_t _nDrawnTexts;
};
