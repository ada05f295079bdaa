// CBitmapFont: a font of glyph pictures in one texture, described by a ".fnt" file; colour codes, layout and drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/render/lostdeviceinterface.h"
#include "graphics/text/drawingfont.h"

class CGraphicsObject;
struct IDirect3DVertexBuffer9;

// A vertex of screen text: position, packed colour, texture coordinates.
struct SVertexColor
{
    float x;
    float y;
    float z;
    uint32_t colour;
    float u;
    float v;
    static constexpr uint32_t fvf = 0x142;
};

// A vertex of texture and map text: position and texture coordinates.
struct SVertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
    static constexpr uint32_t fvf = 0x102;
};

// One entry of the colour codes all bitmap fonts share.
struct SColorCode
{
    char code = 0;
    CColor colour;
};

class CBitmapFont : public CDrawingFont
{
public:
    static constexpr int32_t MAX_CHARACTERS = 256;
    static constexpr int32_t MAX_KERNING_PAIRS = 256;
    static constexpr int32_t MAX_COLOR_CODES = 256;
    static constexpr int32_t CACHE_ENTRIES = 40;
    static constexpr int32_t MAX_SCREEN_TEXT = 1024;
    static constexpr int32_t MAX_WORD = 255;
    static constexpr int32_t MAX_LINES = 55;
    static constexpr int32_t MAX_VERTICES = 1200;
    // Assembled screen text is drawn once it holds more than this many vertices.
    static constexpr int32_t FLUSH_VERTICES = 1164;
    static constexpr int32_t MAX_3D_CHARACTERS = 99;
    static constexpr int32_t MAX_3D_VERTICES = 600;
    static constexpr int32_t DEFAULT_WRAP_WIDTH = 320;
    static constexpr int32_t FLAG_WIDTH = 24;
    static constexpr int32_t ICON_WIDTH = 16;
    // A word wider than this is broken where a line ends.
    static constexpr int32_t LONG_WORD = 50;

    static constexpr unsigned char COLOUR_ESCAPE = 0xA7;
    static constexpr unsigned char FLAG_ESCAPE = 0x40;
    static constexpr unsigned char ICON_ESCAPE = 0xA4;

    struct SKerningPair
    {
        int32_t nSecond;
        int32_t nAmount;
    };
    struct SCharacter
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        int32_t nXOffset = 0;
        int32_t nYOffset = 0;
        int32_t nXAdvance = 0;
        std::vector<SKerningPair> Kerning;
    };

    // What the screen drawing did since the last reset, for tests and benchmarks.
    struct SStatistics
    {
        int32_t nCacheHits = 0;
        int32_t nCacheStores = 0;
        int32_t nDrawCalls = 0;
        // When set, every screen and 3D vertex drawn is appended to DrawnVertices.
        bool bKeepVertices = false;
        std::vector<SVertexColor> DrawnVertices;
    };

    explicit CBitmapFont(CGraphicsObject& Graphics);
    ~CBitmapFont() override;

    void ReadMember(CReader& Reader, int nKey) override;
    // The texture "gfx/fonts/<fontName>.tga", then the description file.
    void InitPostRead() override;
    // Reads "gfx/fonts/<fontName>.fnt"; a missing file is logged and leaves the font without glyphs.
    void ParseFontFile();
    // The description from any file; false (logged) when it cannot be opened.
    bool ParseFontFile(CString const& Path);

    int32_t GetFontTexture() const { return m_nTextureSlot; }
    SCharacter const* GetCharacter(unsigned char c) const { return m_Characters[c].get(); }
    int32_t GetLineHeight() const { return m_nLineHeight; }
    CString const& GetFontFileName() const { return m_FontFileName; }
    uint32_t GetPackedColor() const { return m_nColour; }

    int32_t GetWidthOfString(CString const& Text) const override;
    int32_t GetHeight() const override { return 0; }
    int32_t GetHeightOfString(CString const&) const override { return 0; }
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
    void Render3d(CString const& Text, FontFormatting eFormat, int nMaxWidth, CVector3<float> const& Position,
                  CVector3<float> const& Up, CVector3<float> const& Right, float fScale, float fAlpha) override;
    // Writes at most nCapacity vertices (SVertex) of the text, centred on the
    // position, and answers how many.
    int32_t FillVertexBuffer(void* pVertices, int32_t nCapacity, CString const& Text,
                             CVector3<float> const& Position, CVector3<float> const& Up,
                             CVector3<float> const& Right, float fScale);

    // Releases the screen-text cache; it refills as texts are drawn again.
    void OnLostDevice() override;
    void OnResetDevice() override {}

    // The game's fonts draw a country's flag and the money icon here; the engine's draw nothing.
    virtual void RenderFlag(char const* pTag, int x, int y);
    virtual void RenderIcon(int nIcon, int x, int y);

    static SStatistics& AccessStatistics() { return _Statistics; }
    // The shared colour codes; they only grow.
    static int32_t GetNumColorCodes() { return _nNumColorCodes; }
    static SColorCode const& GetColorCode(int32_t nIndex) { return _ColorCodes[static_cast<size_t>(nIndex)]; }
    // The colour of the first entry with the code; false when none has it.
    static bool FindColorCode(char cCode, CColor& Colour);
    // Appends a code; false (logged) once the table is full.
    static bool AddColorCode(char cCode, CColor const& Colour);
    // Empties the table: for tests that need a known start.
    static void ClearColorCodes() { _nNumColorCodes = 0; }

private:
    struct SCacheEntry
    {
        bool bUsed = false;
        uint32_t nKey = 0;
        std::string Text;
        int32_t nFormat = 0;
        int32_t nOrientation = 0;
        CRect<int> Box;
        CVector2<int> Border;
        uint32_t nColour = 0;
        IDirect3DVertexBuffer9* pBuffer = nullptr;
        int32_t nTriangles = 0;
    };
    // A text broken into lines at its line feeds, with each line's width.
    struct SWrapped
    {
        std::string Text;
        std::vector<int32_t> LineWidths;
        int32_t nWidest = 0;
        int32_t nLines = 0;
    };

    void ReadColorCodes(CReader& Reader);
    int32_t Kerning(SCharacter const& Character, std::string_view Text, size_t nIndex) const;
    SWrapped WrapForScreen(std::string_view Text, int32_t nLimit, int32_t nMargin) const;
    SWrapped WrapForTexture(std::string_view Text, int32_t nLimit, int32_t nMargin) const;
    int32_t FindCacheEntry(uint32_t nKey, std::string_view Text, int32_t nFormat, int32_t nOrientation,
                           CRect<int> const& Box, CVector2<int> const& Border) const;
    void DrawCacheEntry(SCacheEntry const& Entry);
    void StoreInCache(uint32_t nKey, std::string_view Text, int32_t nFormat, int32_t nOrientation,
                      CRect<int> const& Box, CVector2<int> const& Border, SVertexColor const* pVertices,
                      int32_t nVertices);
    void DrawAssembled(SVertexColor const* pVertices, int32_t nVertices);
    void BeginScreenText();
    void EndScreenText();
    void DrawTiles(IDirect3DTexture9* pBackground, int32_t nTextureHeight, CVector2<int> const& BoxSize,
                   CVector2<unsigned int> const& Border);

    CGraphicsObject* m_pGraphics;
    CVector2<int> m_ScreenSize;
    uint32_t m_nColour = 0xFFFFFFFFu;
    uint32_t m_nSavedColour = 0xFFFFFFFFu;
    CColor m_Colour;
    CColor m_SavedColour;
    CString m_FontFileName;
    std::array<std::unique_ptr<SCharacter>, MAX_CHARACTERS> m_Characters;
    int32_t m_nLineHeight = 0;
    int32_t m_nTextureSlot = -1;
    int32_t m_nTextureWidth = 0;
    int32_t m_nTextureHeight = 0;
    std::array<SCacheEntry, CACHE_ENTRIES> m_Cache;

    static std::array<SColorCode, MAX_COLOR_CODES> _ColorCodes;
    static int32_t _nNumColorCodes;
    static SStatistics _Statistics;
};
