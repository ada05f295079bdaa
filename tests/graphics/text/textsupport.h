// Shared pieces of the text tests: a recorded graphics object with a small bitmap font written on the spot, and ".fnt" text built from records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/render/rendersupport.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/text/drawingfont.h"

namespace texttest
{
struct SGlyphLine
{
    int nCode;
    int x;
    int y;
    int nWidth;
    int nHeight;
    int nXOffset;
    int nYOffset;
    int nXAdvance;
};

struct SKerningLine
{
    int nFirst;
    int nSecond;
    int nAmount;
};

// The two header lines of a description (one extra pair on the first line when asked), then the records.
inline std::string FntText(int nLineHeight, std::vector<SGlyphLine> const& Glyphs,
                           std::vector<SKerningLine> const& Kerning, bool bExtraPair = false)
{
    std::string Text = "info face=\"Test\" size=16 bold=0 italic=0 charset=0 unicode=0 stretchH=100 smooth=1 ";
    if (bExtraPair)
    {
        Text += "aa=1 ";
    }
    Text += "padding=0,0,0,0 spacing=1,1\n";
    Text += "common lineHeight=" + std::to_string(nLineHeight) + " base=16 scaleW=64 scaleH=64 pages=1\n";
    for (SGlyphLine const& G : Glyphs)
    {
        Text += "char id=" + std::to_string(G.nCode) + " x=" + std::to_string(G.x) + " y=" + std::to_string(G.y) +
                " width=" + std::to_string(G.nWidth) + " height=" + std::to_string(G.nHeight) +
                " xoffset=" + std::to_string(G.nXOffset) + " yoffset=" + std::to_string(G.nYOffset) +
                " xadvance=" + std::to_string(G.nXAdvance) + " page=0\n";
    }
    for (SKerningLine const& K : Kerning)
    {
        Text += "kerning first=" + std::to_string(K.nFirst) + " second=" + std::to_string(K.nSecond) +
                " amount=" + std::to_string(K.nAmount) + "\n";
    }
    return Text;
}

// Every letter and digit 10 pixels on, drawn 8 by 10 pixels from (1, 2);
// "B" 12 on; the blank 10 on and no picture; "A" before "V" 2 closer.
inline std::vector<SGlyphLine> StandardGlyphs()
{
    std::vector<SGlyphLine> Glyphs;
    Glyphs.push_back({' ', 0, 0, 0, 0, 0, 0, 10});
    int nSlot = 0;
    auto Add = [&](int c)
    {
        Glyphs.push_back({c, (nSlot % 6) * 10, (nSlot / 6) * 10, 8, 10, 1, 2, c == 'B' ? 12 : 10});
        ++nSlot;
    };
    for (int c = 'A'; c <= 'Z'; ++c)
    {
        Add(c);
    }
    for (int c = 'a'; c <= 'z'; ++c)
    {
        Add(c);
    }
    for (int c = '0'; c <= '9'; ++c)
    {
        Add(c);
    }
    Add('.');
    return Glyphs;
}

inline std::vector<SKerningLine> StandardKerning()
{
    return {{'A', 'V', -2}};
}

// The recorded graphics object with "gfx/fonts/test.fnt" (StandardGlyphs,
// line height 20) and its white 64 x 64 texture; the colour codes emptied.
class CTextGraphics : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        CBitmapFont::ClearColorCodes();
        CBitmapFont::AccessStatistics() = CBitmapFont::SStatistics();
        WriteFontFiles("test", FntText(20, StandardGlyphs(), StandardKerning()));
    }
    void TearDown() override
    {
        CBitmapFont::ClearColorCodes();
        CBitmapFont::AccessStatistics() = CBitmapFont::SStatistics();
        rendertest::CRecordedGraphics::TearDown();
    }
    void WriteFontFiles(std::string const& Name, std::string const& Description)
    {
        Write("gfx/fonts/" + Name + ".fnt", Description);
        Write("gfx/fonts/" + Name + ".tga", rendertest::TgaBytes(64, 64, 0xFFFFFFFFu));
    }
    bool ReadDefinitions(std::string const& Text)
    {
        Write("interface/text.gfx", Text);
        return m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/text.gfx"));
    }
    // The font "test" over the files "test", read from a definition.
    CBitmapFont* TestFont(std::string const& Extra = std::string())
    {
        ReadDefinitions("bitmapfonts = { bitmapfont = { name = \"test\" fontName = \"test\" " + Extra + " } }");
        return dynamic_cast<CBitmapFont*>(m_pGraphics->GetFont(CString("test")));
    }
};
} // namespace texttest
