// CBitmapFont: reading the definition and the ".fnt" description, colour codes, measuring, wrapping and shortening text.
#include "graphics/text/bitmapfont.h"

#include <algorithm>
#include <limits>
#include <cstdlib>
#include <cstring>

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"

// The colour-code table is static, so every font shares it. AddColorCode appends entries in order,
// and only the first _nNumColorCodes entries are valid.
std::array<SColorCode, CBitmapFont::MAX_COLOR_CODES> CBitmapFont::_ColorCodes;
int32_t CBitmapFont::_nNumColorCodes = 0;
CBitmapFont::SStatistics CBitmapFont::_Statistics;

namespace
{
// Texture and description paths are built as folder, font name and extension. For example, a font
// named "Main" loads "gfx/fonts/Main.tga" and "gfx/fonts/Main.fnt".
char const* const FONT_FOLDER = "gfx/fonts/";
char const* const TEXTURE_EXTENSION = ".tga";
char const* const DESCRIPTION_EXTENSION = ".fnt";
char const* const CHARACTER_TAG = "char";
char const* const KERNING_TAG = "kerning";
// Each "char" tag is followed by nine key=value statements. The first eight fill the id, the
// texture position, the size, the two offsets and the advance.
constexpr int32_t RECORD_VALUES = 9;
constexpr int32_t KERNING_VALUES = 3;
// The leading space plus the three dots make four characters, matching ELLIPSIS_LENGTH, which the
// cut in GetRequiredSize relies on when it overwrites the tail.
char const* const ELLIPSIS = " ...";
constexpr int32_t ELLIPSIS_LENGTH = 4;

// Each call opens a new log stream under the error key, so each message is logged separately.
CLogStream FontErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// The ".fnt" file as the engine's lexer cuts it, taken by position.
class CFontDescriptionReader
{
public:
    explicit CFontDescriptionReader(CString const& Path) : m_Lexer(Path) {}

    // This turns true only after a Token call has met the end of the file, not before the last
    // token is read.
    bool IsAtEnd() const { return m_bEnded; }
    // One token; empty at the end of the file.
    std::string Token()
    {
        // Once the lexer has reported the end, later calls return an empty token without asking it
        // again.
        if (m_bEnded || m_Lexer.GetTok() == 0)
        {
            m_bEnded = true;
            return std::string();
        }
        return m_Lexer.Tok()->GetText();
    }
    // A key and one more token; the value follows only when that token is "=".
    int32_t Statement()
    {
        // The key token is read and thrown away. If the next token is not "=", that token is
        // consumed as well and 0 is returned. For "lineHeight", "=", "32" the result is 32, and
        // atoi also gives 0 for a value that is not a number.
        Token();
        if (Token() != "=")
        {
            return 0;
        }
        return static_cast<int32_t>(std::atoi(Token().c_str()));
    }
    void Tokens(int32_t nCount)
    {
        for (int32_t i = 0; i < nCount; ++i)
        {
            Token();
        }
    }
    void Statements(int32_t nCount)
    {
        for (int32_t i = 0; i < nCount; ++i)
        {
            Statement();
        }
    }

private:
    CTextLexer m_Lexer;
    bool m_bEnded = false;
};
} // namespace

CColor UnpackColour(uint32_t nPacked)
{
    return CColor(static_cast<float>((nPacked >> 16) & 0xFF) / 255.0f, static_cast<float>((nPacked >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(nPacked & 0xFF) / 255.0f, static_cast<float>((nPacked >> 24) & 0xFF) / 255.0f);
}

CBitmapFont::CBitmapFont(CGraphicsObject& Graphics)
    : m_pGraphics(&Graphics), m_ScreenSize(Graphics.GetResolution().x, Graphics.GetResolution().y)
{
    // The font registers for lost-device callbacks here. The screen size above is taken once, at
    // construction.
    Graphics.AddLostDeviceInterface(this);
}

CBitmapFont::~CBitmapFont()
{
    // A texture slot exists only if InitPostRead ran, so the slot is released only when it is 0 or
    // above.
    if (m_nTextureSlot >= 0)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_nTextureSlot);
    }
    m_pGraphics->RemoveLostDeviceInterface(this);
    // After unregistering, the font no longer receives that callback, so it calls OnLostDevice
    // itself as the last step.
    OnLostDevice();
}

void CBitmapFont::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_FONT_NAME:
        Reader.Read(m_FontFileName);
        break;
    case KEYWORD_COLOR:
    {
        // C "%i": decimal, or hexadecimal with 0x, or octal with a leading 0.
        CString Text;
        Reader.Read(Text);
        // strtoul with base 0 turns "0xFF00FF00" into 4278255360. The packed value and the
        // unpacked float colour are updated together so the two stay in step.
        m_nColour = static_cast<uint32_t>(std::strtoul(Text.GetCharPtr(), nullptr, 0));
        m_Colour = UnpackColour(m_nColour);
        break;
    }
    case KEYWORD_COLORCODES:
        ReadColorCodes(Reader);
        break;
    default:
        CDrawingFont::ReadMember(Reader, nKey);
        break;
    }
}

void CBitmapFont::ReadColorCodes(CReader& Reader)
{
    // The block must open with a brace. Otherwise it is reported, and nothing is consumed beyond
    // what the reader has already seen.
    if (Reader.GetValue().GetType() != TOKEN_OPEN_BRACE)
    {
        Reader.ReportMalformed();
        return;
    }
    while (!Reader.IsAtListEnd())
    {
        Reader.ReadSimpleStatement();
        // An entry without "=" is reported, and one token is skipped so the loop moves forward
        // instead of stopping on the same entry.
        if (Reader.GetOperator().GetType() != TOKEN_EQUALS)
        {
            Reader.ReportMalformed();
            Reader.SkipToken();
            continue;
        }
        char const cCode = Reader.GetKey().GetText()[0];
        CColor Colour;
        // The colour is read before the code is checked, so an entry whose key starts with a zero
        // byte still consumes its colour and the reader stays aligned.
        Colour.Read(Reader);
        if (cCode != 0)
        {
            AddColorCode(cCode, Colour);
        }
    }
    // The closing brace of the block.
    Reader.ReadToken();
}

bool CBitmapFont::AddColorCode(char cCode, CColor const& Colour)
{
    // When the table is full the code is logged and dropped, and false tells the caller it was not
    // added.
    if (_nNumColorCodes >= MAX_COLOR_CODES)
    {
        FontErrorLog() << "Colour code " << CString(cCode) << " skipped: the table holds " << static_cast<int>(MAX_COLOR_CODES) << " codes.";
        return false;
    }
    // Codes are appended without a duplicate check. Because FindColorCode returns the first match,
    // a second entry for the same character is never found.
    _ColorCodes[static_cast<size_t>(_nNumColorCodes)] = SColorCode{cCode, Colour};
    ++_nNumColorCodes;
    return true;
}

bool CBitmapFont::FindColorCode(char cCode, CColor& Colour)
{
    // This is a linear search in insertion order over the entries added so far. On no match,
    // Colour is left untouched and false is returned.
    for (int32_t i = 0; i < _nNumColorCodes; ++i)
    {
        if (_ColorCodes[static_cast<size_t>(i)].code == cCode)
        {
            Colour = _ColorCodes[static_cast<size_t>(i)].colour;
            return true;
        }
    }
    return false;
}

void CBitmapFont::InitPostRead()
{
    // ReadMember must already have set m_FontFileName. The texture is loaded first so its size is
    // known before the description is parsed.
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    CString const TextureName = CString(FONT_FOLDER) + m_FontFileName + CString(TEXTURE_EXTENSION);
    m_nTextureSlot = Textures.AddTexture(TextureName, true);
    CVector2<int> const Size = Textures.GetSize(m_nTextureSlot);
    m_nTextureWidth = Size.x;
    m_nTextureHeight = Size.y;
    ParseFontFile();
}

void CBitmapFont::ParseFontFile()
{
    ParseFontFile(CString(FONT_FOLDER) + m_FontFileName + CString(DESCRIPTION_EXTENSION));
}

bool CBitmapFont::ParseFontFile(CString const& Path)
{
    try
    {
        CFontDescriptionReader File(Path);
        // The header has a fixed layout, skipped by position: one tag, nine statements, six
        // tokens, one statement, three tokens, the line-height statement, and four more
        // statements. Any change in the file's header breaks this count.
        File.Token();
        File.Statements(9);
        File.Tokens(6);
        File.Statement();
        File.Tokens(3);
        m_nLineHeight = File.Statement();
        File.Statements(4);
        std::string Tag = File.Token();
        // Character records are read until a tag other than "char" appears. Kerning records must
        // follow them directly, and any other tag ends the parse early.
        while (Tag == CHARACTER_TAG && !File.IsAtEnd())
        {
            std::array<int32_t, RECORD_VALUES> Values{};
            for (int32_t& nValue : Values)
            {
                nValue = File.Statement();
            }
            if (Values[0] < 0 || Values[0] >= MAX_CHARACTERS)
            {
                FontErrorLog() << "Font " << m_Name << ": character " << Values[0] << " out of range, skipped.";
            }
            else
            {
                auto pCharacter = std::make_unique<SCharacter>();
                pCharacter->x = Values[1];
                pCharacter->y = Values[2];
                pCharacter->nWidth = Values[3];
                pCharacter->nHeight = Values[4];
                pCharacter->nXOffset = Values[5];
                pCharacter->nYOffset = Values[6];
                pCharacter->nXAdvance = Values[7];
                // A repeated character id replaces the earlier record, and the unique_ptr frees
                // the old one.
                m_Characters[static_cast<size_t>(Values[0])] = std::move(pCharacter);
            }
            Tag = File.Token();
        }
        while (Tag == KERNING_TAG && !File.IsAtEnd())
        {
            std::array<int32_t, KERNING_VALUES> Values{};
            for (int32_t& nValue : Values)
            {
                nValue = File.Statement();
            }
            // A kerning pair attaches to its first character. Without that character's record, the
            // pair has nowhere to go and is skipped.
            SCharacter* const pFirst =
                Values[0] >= 0 && Values[0] < MAX_CHARACTERS ? m_Characters[static_cast<size_t>(Values[0])].get() : nullptr;
            if (pFirst == nullptr)
            {
                FontErrorLog() << "Font " << m_Name << ": kerning for character " << Values[0]
                               << " without a record, skipped.";
            }
            else if (static_cast<int32_t>(pFirst->Kerning.size()) >= MAX_KERNING_PAIRS)
            {
                FontErrorLog() << "Font " << m_Name << ": more than " << static_cast<int>(MAX_KERNING_PAIRS)
                               << " kerning pairs for character " << Values[0] << ", skipped.";
            }
            else
            {
                pFirst->Kerning.push_back(SKerningPair{Values[1], Values[2]});
            }
            Tag = File.Token();
        }
        return true;
    }
    catch (CFileException const& Exception)
    {
        // Records read before the failure stay in m_Characters, so a font can be left with only
        // some glyphs.
        FontErrorLog() << "Font " << m_Name << " has no glyphs: " << Exception.GetInfo();
        return false;
    }
}

int32_t CBitmapFont::Kerning(SCharacter const& Character, std::string_view Text, size_t nIndex) const
{
    // The last character of the text has no successor, so its kerning is 0.
    if (nIndex + 1 >= Text.size())
    {
        return 0;
    }
    // The next byte is widened as unsigned, so bytes 128–255 match pair values 128–255 rather than
    // negative numbers. The first pair for that successor wins.
    auto const nNext = static_cast<int32_t>(static_cast<unsigned char>(Text[nIndex + 1]));
    for (SKerningPair const& Pair : Character.Kerning)
    {
        if (Pair.nSecond == nNext)
        {
            return Pair.nAmount;
        }
    }
    return 0;
}

void CBitmapFont::SetColor(CColor const& Colour)
{
    // Only one level is saved. After SetColor(A) then SetColor(B), ResetColor brings back A, not
    // the colour that was in use before A.
    m_nSavedColour = m_nColour;
    m_SavedColour = m_Colour;
    m_nColour = Colour.GetD3dColor();
    m_Colour = Colour;
}

void CBitmapFont::ResetColor()
{
    m_nColour = m_nSavedColour;
    m_Colour = m_SavedColour;
}

int32_t CBitmapFont::GetWidthOfString(CString const& Text) const
{
    std::string_view const View(Text.GetCharPtr(), static_cast<size_t>(Text.GetSize()));
    int32_t nWidth = 0;
    int32_t nWidest = 0;
    for (size_t i = 0; i < View.size(); ++i)
    {
        auto const c = static_cast<unsigned char>(View[i]);
        // A colour escape skips itself and the code byte after it. A flag escape takes FLAG_WIDTH
        // and skips its three following bytes. An icon escape takes ICON_WIDTH with no extra
        // bytes.
        if (c == COLOUR_ESCAPE)
        {
            ++i;
            continue;
        }
        if (c == FLAG_ESCAPE)
        {
            nWidth += FLAG_WIDTH;
            i += 3;
            continue;
        }
        if (c == ICON_ESCAPE)
        {
            nWidth += ICON_WIDTH;
            continue;
        }
        if (SCharacter const* const pCharacter = m_Characters[c].get())
        {
            nWidth += pCharacter->nXAdvance + Kerning(*pCharacter, View, i);
            // Zero-height glyphs, such as a space, mark points where the running width is recorded
            // as a candidate for the widest line.
            if (pCharacter->nHeight == 0)
            {
                nWidest = std::max(nWidest, nWidth);
            }
            continue;
        }
        // A newline ends a line only when it has no glyph record, because the glyph check runs
        // first. With advances a=5, b=6, c=7 and d=4, "ab\ncd" gives lines of 11 and 11, so the
        // result is 11.
        if (c == '\n')
        {
            nWidest = std::max(nWidest, nWidth);
            nWidth = 0;
        }
    }
    return std::max(nWidest, nWidth);
}

void CBitmapFont::GetActualRequiredSize(CString const& Text, int nMaxWidth, int /*nMaxHeight*/,
                                        CVector2<unsigned int> const& Border, CVector2<short>& Size)
{
    std::string_view const View(Text.GetCharPtr(), static_cast<size_t>(Text.GetSize()));
    // A width of 0 means DEFAULT_WRAP_WIDTH. Break glyphs compare against the full limit, while
    // forced breaks of long words compare against the width left inside both borders.
    int32_t const nLimit = nMaxWidth != 0 ? nMaxWidth : DEFAULT_WRAP_WIDTH;
    int32_t const nAvailable = nLimit - 2 * static_cast<int32_t>(Border.x);
    int32_t nLine = 0;
    int32_t nWord = 0;
    int32_t nWidest = 0;
    int32_t nLines = 0;
    for (size_t i = 0; i < View.size(); ++i)
    {
        auto const c = static_cast<unsigned char>(View[i]);
        if (c == COLOUR_ESCAPE)
        {
            ++i;
            continue;
        }
        if (SCharacter const* const pCharacter = m_Characters[c].get())
        {
            int32_t const nStep = pCharacter->nXAdvance + Kerning(*pCharacter, View, i);
            nLine += nStep;
            nWord += nStep;
            if (pCharacter->nHeight == 0)
            {
                // When a break glyph pushes the line past the limit, a new line starts holding the
                // word just finished, including the break glyph itself.
                if (nLine > nLimit)
                {
                    ++nLines;
                    nLine = nWord;
                }
                nWidest = std::max(nWidest, nLine);
                nWord = 0;
            }
            else if (nLine >= nAvailable && nWord > LONG_WORD)
            {
                ++nLines;
                nWidest = nAvailable;
                nLine = 0;
                nWord = 0;
            }
            continue;
        }
        if (IsTextLineEnd(c))
        {
            nWidest = std::max(nWidest, nLine);
            ++nLines;
            nLine = 0;
            nWord = 0;
        }
    }
    nWidest = std::max(nWidest, nLine);
    // A text of many thousand lines needs more than 16 bits tell: it gets the most they can.
    int64_t const nWidth = int64_t{nWidest} + 2 * int64_t{Border.x};
    // The line count is one more than the breaks counted. For example, two breaks with a line
    // height of 20 and a vertical border of 4 give 3 × 20 + 8 = 68.
    int64_t const nHeight = (int64_t{nLines} + 1) * m_nLineHeight + 2 * int64_t{Border.y};
    Size.x = static_cast<short>(std::min<int64_t>(nWidth, std::numeric_limits<short>::max()));
    Size.y = static_cast<short>(std::min<int64_t>(nHeight, std::numeric_limits<short>::max()));
}

void CBitmapFont::GetRequiredSize(CString const& Text, CString& Fitted, int nMaxWidth, int nMaxHeight,
                                  CVector2<unsigned int> const& Border)
{
    // The whole text is kept unless the height runs out. The measured width is not passed back to
    // the caller.
    Fitted = Text;
    std::string_view const View(Text.GetCharPtr(), static_cast<size_t>(Text.GetSize()));
    int32_t const nAvailableWidth =
        (nMaxWidth != 0 ? nMaxWidth : DEFAULT_WRAP_WIDTH) - 2 * static_cast<int32_t>(Border.x);
    // With a maximum height of 0 the available height is negative, so the first wrap or line end
    // cuts the text.
    int32_t const nAvailableHeight = nMaxHeight - 2 * static_cast<int32_t>(Border.y);
    int32_t nUsedHeight = m_nLineHeight;
    int32_t nLine = 0;
    int32_t nSegment = 0;
    int32_t nWidest = 0;
    // The cut keeps the bytes before nPosition and overwrites the last four of them with " ...".
    // Cutting at position 10 keeps six original characters followed by the ellipsis.
    auto Cut = [&](size_t nPosition)
    {
        // A cut before the fourth character keeps the ellipsis whole.
        std::string Shortened(View.substr(0, std::max<size_t>(nPosition, ELLIPSIS_LENGTH)));
        Shortened.resize(std::max<size_t>(Shortened.size(), ELLIPSIS_LENGTH), ' ');
        Shortened.replace(Shortened.size() - ELLIPSIS_LENGTH, ELLIPSIS_LENGTH, ELLIPSIS);
        Fitted = CString(Shortened.c_str());
    };
    for (size_t i = 0; i < View.size(); ++i)
    {
        auto const c = static_cast<unsigned char>(View[i]);
        if (c == COLOUR_ESCAPE)
        {
            ++i;
            continue;
        }
        if (SCharacter const* const pCharacter = m_Characters[c].get())
        {
            int32_t const nStep = pCharacter->nXAdvance + Kerning(*pCharacter, View, i);
            nLine += nStep;
            nSegment += nStep;
            if (nLine > nAvailableWidth)
            {
                nUsedHeight += m_nLineHeight;
                if (nUsedHeight > nAvailableHeight)
                {
                    Cut(i);
                    return;
                }
                nWidest = std::max(nWidest, nSegment);
                nLine = nSegment;
                nSegment = 0;
            }
            continue;
        }
        if (IsTextLineEnd(c))
        {
            nWidest = std::max(nWidest, nLine);
            nUsedHeight += m_nLineHeight;
            if (nUsedHeight > nAvailableHeight)
            {
                Cut(i);
                return;
            }
            nLine = 0;
            nSegment = 0;
        }
    }
}

// RenderFlag and RenderIcon draw nothing here, although GetWidthOfString still reserves FLAG_WIDTH
// and ICON_WIDTH for them.
void CBitmapFont::RenderFlag(char const* /*pTag*/, int /*x*/, int /*y*/) {}

void CBitmapFont::RenderIcon(int /*nIcon*/, int /*x*/, int /*y*/) {}
