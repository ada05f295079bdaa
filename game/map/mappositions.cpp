// The positions file: model and label positions, ports and naval indices read by the map, each province's block written by its template.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/exception.h"
#include "game/map/map.h"
#include "game/map/maptext.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"

namespace
{
// A block with x and y; keys missing keep 0.
CMapPoint ReadPoint(SMapStatement const& Statement)
{
    // A later x or y key overwrites an earlier one.
    CMapPoint Point;
    for (SMapStatement const& Child : Statement.m_Children)
    {
        if (Child.m_Key == "x")
        {
            Child.GetFloat(Point.x);
        }
        else if (Child.m_Key == "y")
        {
            Child.GetFloat(Point.y);
        }
    }
    return Point;
}

// A block with x and y read as integers (the text's integer part).
CPixel ReadPixel(SMapStatement const& Statement)
{
    CPixel Pixel;
    for (SMapStatement const& Child : Statement.m_Children)
    {
        if (Child.m_Key == "x")
        {
            Pixel.x = MapTextToInt(Child.m_Value);
        }
        else if (Child.m_Key == "y")
        {
            Pixel.y = MapTextToInt(Child.m_Value);
        }
    }
    return Pixel;
}

float RoundToTenth(float f)
{
    // Rounds half up toward positive infinity, computed in double. For example, 12.34 gives 12.3
    // and -1.25 gives -1.2.
    return static_cast<float>(std::floor(static_cast<double>(f) * 10.0 + 0.5) / 10.0);
}

std::string FormatFloat(float f)
{
    char Text[64];
    // The text always has three decimals, so 12.3 becomes "12.300".
    std::snprintf(Text, sizeof Text, "%.3f", static_cast<double>(f));
    return Text;
}
} // namespace

CPixel CMapPoint::ToPixel() const
{
    auto const Truncate = [](float f) -> int32_t {
        // The comparisons are negated so that NaN fails both tests and gives INT32_MIN.
        // 2147483648.0f is exactly 2^31, so every value reaching the cast fits in int32_t. For
        // example, -3.7 gives -3.
        if (!(f > -2147483648.0f))
        {
            return INT32_MIN;
        }
        if (!(f < 2147483648.0f))
        {
            return INT32_MAX;
        }
        return static_cast<int32_t>(f);
    };
    return {Truncate(x), Truncate(y)};
}

void CMap::ReadPositions()
{
    // Naval indices are handed out afresh each time: ports first in file order, then the remaining
    // sea zones.
    m_nNavalCount = 0;
    CMapText Text;
    if (!Text.ReadFile(m_PositionsPath))
    {
        // A positions file that cannot be read stops loading and passes on the reader's error
        // text.
        throw CMapException(__LINE__, __FILE__, CString("Positions: ") + Text.GetError());
    }
    ReadPositionStatements(Text.GetStatements());
    // Sea zones that are no lakes follow the ports, in id order.
    for (int32_t nID = 1; nID < m_nMaxProvinces; ++nID)
    {
        CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(nID)];
        // Only templates still without an index are numbered, so ports keep theirs; ID 0 is never
        // numbered.
        if (Template.GetNavalIndex() < 0 && !Template.IsLand() && !Template.IsLake())
        {
            Template.SetNavalIndex(m_nNavalCount++);
        }
    }
}

void CMap::ReadPositionStatements(std::vector<SMapStatement> const& Statements)
{
    for (SMapStatement const& Statement : Statements)
    {
        // The key must be a province ID from 1 to m_nMaxProvinces - 1.
        int32_t const nID = MapTextToInt(Statement.m_Key);
        if (nID <= 0 || nID >= m_nMaxProvinces)
        {
            // Not applied: the block's statements count as further top-level ones.
            ReadPositionStatements(Statement.m_Children);
            continue;
        }
        CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(nID)];
        for (SMapStatement const& Member : Statement.m_Children)
        {
            // Each member is applied on its own, and keys ApplyPosition does not know are ignored.
            ApplyPosition(Template, Member);
        }
    }
}

void CMap::ApplyPosition(CProvinceTemplate& Template, SMapStatement const& Statement)
{
    std::string const& Key = Statement.m_Key;
    float fValue = 0.0f;
    if (Key == "city")
    {
        Template.SetCity(ReadPoint(Statement));
    }
    else if (Key == "trade")
    {
        Template.SetTrade(ReadPoint(Statement));
    }
    else if (Key == "manufactory")
    {
        Template.SetManufactory(ReadPoint(Statement));
    }
    else if (Key == "text_position")
    {
        Template.SetTextPosition(ReadPoint(Statement));
        // A sea zone's units stand at its label, truncated to a pixel; land provinces take theirs
        // from the unit key.
        if (!Template.IsLand())
        {
            CPixel const Pixel = Template.GetTextPosition().ToPixel();
            Template.SetUnitPoint(Pixel);
            // The mismatch is only logged, and the position is kept even when its pixel belongs to
            // another province.
            if (GetProvinceTemplate(Pixel) != &Template)
            {
                Log(__FILE__, __LINE__, GameError.GetKey()) << "Unit position outside province for seazone #" << Template.GetID() << " "
                                                            << Template.GetName() << std::endl;
            }
        }
    }
    else if (Key == "unit")
    {
        CPixel const Pixel = ReadPixel(Statement);
        Template.SetUnitPoint(Pixel);
        if (GetProvinceTemplate(Pixel) != &Template)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Unit position outside province for #" << Template.GetID() << " "
                                                        << Template.GetName() << std::endl;
        }
    }
    else if (Key == "city_nudge" && Statement.GetFloat(fValue))
    {
        // Each nudge, rotation and scale key applies only when its value reads as a float.
        // Otherwise the statement falls through every branch and is ignored.
        Template.SetCityNudge(fValue);
    }
    else if (Key == "trade_nudge" && Statement.GetFloat(fValue))
    {
        Template.SetTradeNudge(fValue);
    }
    else if (Key == "manufactory_nudge" && Statement.GetFloat(fValue))
    {
        Template.SetManufactoryNudge(fValue);
    }
    else if (Key == "port_rotation" && Statement.GetFloat(fValue))
    {
        Template.SetPortRotation(fValue);
    }
    else if (Key == "text_rotation" && Statement.GetFloat(fValue))
    {
        Template.SetTextRotation(fValue);
    }
    else if (Key == "text_scale" && Statement.GetFloat(fValue))
    {
        Template.SetTextScale(fValue);
    }
    else if (Key == "port")
    {
        Template.SetPort(ReadPoint(Statement));
        CPixel const P = Template.GetPort().ToPixel();
        CProvinceTemplate const* const pAt = GetProvinceTemplate(P);
        CProvinceTemplate const* pSea = nullptr;
        if (pAt == nullptr)
        {
            // A port on no province's pixel: no port.
            Template.SetPortTerrain(GetTerrain(P));
        }
        else if (pAt->IsLand() && pAt->GetID() != 0)
        {
            // The four neighbours of the port pixel are tried in this order, with x wrapping, and
            // the first non-land province found gives the port terrain and the sea zone. If none
            // qualifies, this branch sets neither.
            int32_t const Steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            for (auto const& Step : Steps)
            {
                int32_t x = P.x + Step[0];
                x = x < 0 ? x + m_nWidth : (x >= m_nWidth ? x - m_nWidth : x);
                CPixel const Next(x, P.y + Step[1]);
                CProvinceTemplate const* const pNext = GetProvinceTemplate(Next);
                if (pNext != nullptr && !pNext->IsLand())
                {
                    Template.SetPortTerrain(GetTerrain(Next));
                    pSea = pNext;
                    break;
                }
            }
        }
        else if (!pAt->IsLand())
        {
            // A port placed on a sea pixel opens onto that sea zone directly.
            Template.SetPortTerrain(GetTerrain(P));
            pSea = pAt;
        }
        else
        {
            // A port on a pixel of the land province with ID 0 gets that pixel's terrain and no
            // sea zone.
            Template.SetPortTerrain(GetTerrain(P));
        }
        if (pSea != nullptr)
        {
            Template.SetSeaZoneForPort(pSea->GetID());
            // The province's port opens on the first sea zone settled for it.
            if (CProvince* const pProvince = GetProvince(Template.GetID()))
            {
                pProvince->SetPortFor(pSea->GetID());
            }
            // A second port key moves the port but keeps its row of the distance table.
            if (Template.GetNavalIndex() < 0)
            {
                // The naval index is given when the first port with a sea zone is read for this
                // province.
                Template.SetNavalIndex(m_nNavalCount++);
            }
        }
    }
}

namespace
{
// The tokens of the positions file's statements: "key = value" with blanks, numbers with three decimals.
class CPositionsBlock
{
public:
    explicit CPositionsBlock(CWriter& Writer)
        : m_Writer(Writer)
    {
    }
    // Writes an indent, the key, then an equals sign with a blank on each side.
    void Key(char const* pKey)
    {
        m_Writer.WriteTokenType(TOKEN_INDENT);
        Word(pKey);
        Equals();
    }
    void Value(char const* pKey, float f)
    {
        Key(pKey);
        Number(f);
        m_Writer.WriteTokenType(TOKEN_LINE_END);
    }
    // Writes the key followed by a braced x and y on one line. Both coordinates are rounded to a
    // tenth and printed with three decimals, so 12.34 is written as 12.300.
    void Point(char const* pKey, CMapPoint const& Position)
    {
        Key(pKey);
        m_Writer.WriteTokenType(TOKEN_OPEN_BRACE);
        m_Writer.WriteTokenType(TOKEN_BLANK);
        Word("x");
        Equals();
        Number(RoundToTenth(Position.x));
        m_Writer.WriteTokenType(TOKEN_BLANK);
        Word("y");
        Equals();
        Number(RoundToTenth(Position.y));
        m_Writer.WriteTokenType(TOKEN_BLANK);
        m_Writer.WriteTokenType(TOKEN_CLOSE_BRACE);
        m_Writer.WriteTokenType(TOKEN_LINE_END);
    }
    void Word(char const* pWord) { m_Writer.Write(CToken(TOKEN_STRING, pWord)); }
    void Equals()
    {
        m_Writer.WriteTokenType(TOKEN_BLANK);
        m_Writer.WriteTokenType(TOKEN_EQUALS);
        m_Writer.WriteTokenType(TOKEN_BLANK);
    }

private:
    void Number(float f) { m_Writer.Write(CToken(TOKEN_FLOAT, FormatFloat(f).c_str())); }

    CWriter& m_Writer;
};
} // namespace

CProvinceTemplate::SPositionsWritten CProvinceTemplate::GetPositionsWritten() const
{
    CPixel const& Anchor = m_Anchor;
    // A label two pixels above the anchor counts as the default and is not written.
    CMapPoint const DefaultText(static_cast<float>(Anchor.x), static_cast<float>(Anchor.y - 2));
    SPositionsWritten Written;
    Written.m_bText = !(m_TextPosition == DefaultText);
    Written.m_bTextRotation = m_fTextRotation != 0.0f;
    // Points are compared after truncation to a pixel, so a city at 10.6, 5.2 with anchor 10, 5
    // and no nudge is not written. City, unit, port, trade and manufactory are written only for
    // land, and the port only when the province is coastal.
    Written.m_bCity = m_bLand && (!(m_City.ToPixel() == Anchor) || m_fCityNudge != 0.0f);
    Written.m_bUnit = m_bLand && !(m_UnitPoint == Anchor);
    Written.m_bPort = m_bLand && IsCoastal() && !(m_Port.ToPixel() == Anchor);
    Written.m_bTrade = m_bLand && (!(m_Trade.ToPixel() == Anchor) || m_fTradeNudge != 0.0f);
    Written.m_bManufactory = m_bLand && (!(m_Manufactory.ToPixel() == Anchor) || m_fManufactoryNudge != 0.0f);
    return Written;
}

bool CProvinceTemplate::SPositionsWritten::Any() const
{
    // m_fTextScale is not among these flags, so a province that differs only in its text scale
    // writes no block.
    return m_bCity || m_bUnit || m_bPort || m_bTrade || m_bManufactory || m_bText || m_bTextRotation;
}

// Applies RoundToTenth to exactly the points Write emits, using the same GetPositionsWritten test.
// The unit point is already whole pixels, and rotations and nudges are left unrounded.
void CProvinceTemplate::RoundWrittenPositions()
{
    SPositionsWritten const Written = GetPositionsWritten();
    auto const Round = [](CMapPoint& Point) {
        Point.x = RoundToTenth(Point.x);
        Point.y = RoundToTenth(Point.y);
    };
    if (!Written.Any())
    {
        return;
    }
    if (Written.m_bCity)
    {
        Round(m_City);
    }
    if (Written.m_bPort)
    {
        Round(m_Port);
    }
    if (Written.m_bTrade)
    {
        Round(m_Trade);
    }
    if (Written.m_bManufactory)
    {
        Round(m_Manufactory);
    }
    if (Written.m_bText)
    {
        Round(m_TextPosition);
    }
}

void CProvinceTemplate::Write(CWriter& Writer) const
{
    SPositionsWritten const Written = GetPositionsWritten();
    // A province at its defaults writes nothing; a sea zone writes only its name's keys.
    if (!Written.Any())
    {
        return;
    }
    CPositionsBlock Block(Writer);
    // The block is a comment with the province's name, then the ID, an equals sign and an opening
    // brace on their own line, the entries, and the closing brace.
    Writer.WriteTokenType(TOKEN_COMMENT);
    Block.Word(m_Name.GetCharPtr());
    Writer.WriteTokenType(TOKEN_LINE_END);
    Writer.Write(CToken(static_cast<int>(m_nID)));
    Block.Equals();
    Writer.WriteTokenType(TOKEN_OPEN_BRACE);
    Writer.WriteTokenType(TOKEN_LINE_END);
    if (Written.m_bCity)
    {
        Block.Point("city", m_City);
        if (m_fCityNudge != 0.0f)
        {
            Block.Value("city_nudge", m_fCityNudge);
        }
    }
    if (Written.m_bUnit)
    {
        Block.Point("unit", CMapPoint(m_UnitPoint));
    }
    if (Written.m_bPort)
    {
        Block.Point("port", m_Port);
        // The port rotation is written with every port, even when it is zero.
        Block.Value("port_rotation", m_fPortRotation);
    }
    if (Written.m_bTrade)
    {
        Block.Point("trade", m_Trade);
        if (m_fTradeNudge != 0.0f)
        {
            Block.Value("trade_nudge", m_fTradeNudge);
        }
    }
    if (Written.m_bManufactory)
    {
        Block.Point("manufactory", m_Manufactory);
        if (m_fManufactoryNudge != 0.0f)
        {
            Block.Value("manufactory_nudge", m_fManufactoryNudge);
        }
    }
    if (Written.m_bText)
    {
        Block.Point("text_position", m_TextPosition);
    }
    if (Written.m_bTextRotation)
    {
        Block.Value("text_rotation", m_fTextRotation);
    }
    // The text scale is written whenever it is non-zero, though on its own it does not cause the
    // block to be written.
    if (m_fTextScale != 0.0f)
    {
        Block.Value("text_scale", m_fTextScale);
    }
    Writer.WriteTokenType(TOKEN_CLOSE_BRACE);
    Writer.WriteTokenType(TOKEN_LINE_END);
}

bool CMap::WritePositions(CString const& Path) const
{
    try
    {
        // An empty Path writes over the positions file the map was read from.
        CWriter Writer(Path.IsEmpty() ? m_PositionsPath : Path, false, false, 0);
        for (int32_t nID = 1; nID < m_nMaxProvinces; ++nID)
        {
            // Templates are reached through stored pointers, so this const method can still round
            // them.
            CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(nID)];
            // What is written is what stays in memory.
            Template.RoundWrittenPositions();
            Template.Write(Writer);
        }
    }
    catch (CFileException const&)
    {
        // Only CFileException is caught and turned into false; any other exception propagates to
        // the caller.
        return false;
    }
    return true;
}
