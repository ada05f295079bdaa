// CColor: the white flag, the device packing and the text form.
#include "engine/core/colour.h"

#include <cmath>

#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"

namespace
{
float const WHITE_THRESHOLD = 0.999f;

// The text form speaks of integers; the text lexer gives every number the
// same type, so the text itself decides: an optional minus sign and digits.
bool IsIntegerToken(CToken const& token)
{
    if (!token.Match(TOKEN_NUMBER) && !token.Match(TOKEN_UNSIGNED))
    {
        return false;
    }
    char const* text = token.GetText();
    if (*text == '-')
    {
        ++text;
    }
    if (*text == '\0')
    {
        return false;
    }
    for (; *text != '\0'; ++text)
    {
        if (*text < '0' || *text > '9')
        {
            return false;
        }
    }
    return true;
}

// Fetches the next token; false when the block ends there, at its closing
// brace or at the end of input.
bool ReadNextInBlock(CReader& reader)
{
    return reader.ReadToken() != 0 && !reader.GetLast().Match(TOKEN_CLOSE_BRACE);
}

// One component from the current token: reported when it is not an integer,
// used all the same when its text reads as a number; above 1 it is on the
// 0-to-255 scale. A negative one is reported and taken as 0: kept, it would
// be written scaled and read back unscaled, growing with every save.
void ReadComponent(CReader& reader, float& component)
{
    CToken const token = reader.GetLast();
    bool const integer = IsIntegerToken(token);
    if (!integer)
    {
        reader.ReportMalformed();
    }
    float value = component;
    if (!token.ReadValue(value))
    {
        return;
    }
    if (value < 0.0f)
    {
        if (integer)
        {
            reader.ReportMalformed();
        }
        value = 0.0f;
    }
    component = value > 1.0f ? value / 255.0f : value;
}

// Passes over the numbers that stand beyond the fourth component, so that the
// block's own closing brace is consumed here and not taken by the enclosing
// object as the end of its block.
void SkipSurplusNumbers(CReader& reader)
{
    while (reader.GetLast().Match(TOKEN_NUMBER) && reader.ReadToken() != 0)
    {
    }
}

// trunc(component * 255) in single precision. Below 0 (and not a number) it
// is 0, since the text form reads a negative integer unscaled, as another
// colour; values beyond the int range are held at its end.
int ToWrittenInteger(float component)
{
    float const product = component * 255.0f;
    if (!(product > 0.0f))
    {
        return 0;
    }
    if (product >= 2147483648.0f)
    {
        return INT32_MAX;
    }
    return static_cast<int>(product);
}

uint32_t ToDeviceByte(float component)
{
    float const product = component * 255.0f;
    if (!(product >= 0.0f))
    {
        return 0; // negative or not a number
    }
    if (product >= 4294967296.0f)
    {
        return 0xFFu;
    }
    return static_cast<uint32_t>(product) & 0xFFu;
}
} // namespace

CColor::CColor()
    : m_fRed(1.0f)
    , m_fGreen(1.0f)
    , m_fBlue(1.0f)
    , m_fAlpha(1.0f)
    , m_bWhite(true)
{
}

CColor::CColor(float red, float green, float blue, float alpha)
    : m_fRed(red)
    , m_fGreen(green)
    , m_fBlue(blue)
    , m_fAlpha(alpha)
    , m_bWhite(false)
{
    UpdateWhite();
}

void CColor::UpdateWhite()
{
    m_bWhite = m_fRed > WHITE_THRESHOLD && m_fGreen > WHITE_THRESHOLD && m_fBlue > WHITE_THRESHOLD &&
               m_fAlpha > WHITE_THRESHOLD;
}

CVector4<float> CColor::Get() const
{
    return CVector4<float>(m_fRed, m_fGreen, m_fBlue, m_fAlpha);
}

CColor& CColor::SetAlpha(float alpha)
{
    m_fAlpha = alpha;
    UpdateWhite();
    return *this;
}

uint32_t CColor::GetD3dColor() const
{
    return (ToDeviceByte(m_fAlpha) << 24) | (ToDeviceByte(m_fRed) << 16) | (ToDeviceByte(m_fGreen) << 8) |
           ToDeviceByte(m_fBlue);
}

void CColor::Read(CReader& reader)
{
    // A value that is not a block is one token, already read; going on would
    // take the statements after it for components.
    if (!reader.GetLast().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }

    float* const components[3] = {&m_fRed, &m_fGreen, &m_fBlue};
    for (float* component : components)
    {
        if (!ReadNextInBlock(reader))
        {
            // A short block ends here, its closing brace consumed, rather than
            // reading on into the statements that follow it.
            reader.ReportMalformed();
            UpdateWhite();
            return;
        }
        ReadComponent(reader, *component);
    }

    m_fAlpha = 1.0f;
    bool const closed = !ReadNextInBlock(reader);
    if (!closed)
    {
        ReadComponent(reader, m_fAlpha);
        reader.ReadToken();
    }
    UpdateWhite();

    if (!reader.GetLast().Match(TOKEN_CLOSE_BRACE))
    {
        reader.ReportMalformed();
        SkipSurplusNumbers(reader);
    }
}

void CColor::Write(CWriter& writer) const
{
    writer.Write(CToken(CString(" { ")));
    float const components[3] = {m_fRed, m_fGreen, m_fBlue};
    for (float component : components)
    {
        writer.Write(CToken(ToWrittenInteger(component)));
        writer.Write(CToken(CString(" ")));
    }
    if (m_fAlpha != 1.0f)
    {
        writer.Write(CToken(ToWrittenInteger(m_fAlpha)));
        writer.Write(CToken(CString(" ")));
    }
    writer.Write(CToken(CString(" }\n")));
}
