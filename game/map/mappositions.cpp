// CMap: the positions file — model and label positions, ports and naval indices — read and written.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "game/map/map.h"
#include "game/map/maptext.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"

namespace
{
// A block with x and y; keys missing keep 0.
CMapPoint ReadPoint(SMapStatement const& Statement)
{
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
    return static_cast<float>(std::floor(static_cast<double>(f) * 10.0 + 0.5) / 10.0);
}

std::string FormatFloat(float f)
{
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.3f", static_cast<double>(f));
    return Text;
}
} // namespace

CPixel CMapPoint::ToPixel() const
{
    auto const Truncate = [](float f) -> int32_t {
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
    m_nNavalCount = 0;
    CMapText Text;
    if (!Text.ReadFile(m_PositionsPath))
    {
        throw CMapException(__LINE__, __FILE__, CString("Positions: ") + Text.GetError());
    }
    ReadPositionStatements(Text.GetStatements());
    // Sea zones that are no lakes follow the ports, in id order.
    for (int32_t nID = 1; nID < m_nMaxProvinces; ++nID)
    {
        CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(nID)];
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
        if (!Template.IsLand())
        {
            CPixel const Pixel = Template.GetTextPosition().ToPixel();
            Template.SetUnitPoint(Pixel);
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
            Template.SetPortTerrain(GetTerrain(P));
            pSea = pAt;
        }
        else
        {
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
                Template.SetNavalIndex(m_nNavalCount++);
            }
        }
    }
}

bool CMap::WritePositions(CString const& Path) const
{
    std::string Text;
    for (int32_t nID = 1; nID < m_nMaxProvinces; ++nID)
    {
        CProvinceTemplate& T = *m_Templates[static_cast<size_t>(nID)];
        CPixel const Anchor = T.GetAnchor();
        CMapPoint const DefaultText(static_cast<float>(Anchor.x), static_cast<float>(Anchor.y - 2));
        bool const bText = !(T.GetTextPosition() == DefaultText);
        bool const bTextRotation = T.GetTextRotation() != 0.0f;
        bool const bCity = T.IsLand() && (!(T.GetCity().ToPixel() == Anchor) || T.GetCityNudge() != 0.0f);
        bool const bUnit = T.IsLand() && !(T.GetUnitPoint() == Anchor);
        bool const bPort = T.IsLand() && T.IsCoastal() && !(T.GetPort().ToPixel() == Anchor);
        bool const bTrade = T.IsLand() && (!(T.GetTrade().ToPixel() == Anchor) || T.GetTradeNudge() != 0.0f);
        bool const bManufactory = T.IsLand() && (!(T.GetManufactory().ToPixel() == Anchor) || T.GetManufactoryNudge() != 0.0f);
        if (!bCity && !bUnit && !bPort && !bTrade && !bManufactory && !bText && !bTextRotation)
        {
            continue;
        }
        auto const Point = [&Text](char const* pKey, CMapPoint Value) -> CMapPoint {
            Value.x = RoundToTenth(Value.x);
            Value.y = RoundToTenth(Value.y);
            Text += std::string("\t") + pKey + " = { x = " + FormatFloat(Value.x) + " y = " + FormatFloat(Value.y) + " }\n";
            return Value;
        };
        auto const Value = [&Text](char const* pKey, float f) { Text += std::string("\t") + pKey + " = " + FormatFloat(f) + "\n"; };
        Text += std::string("#") + T.GetName().GetCharPtr() + "\n" + std::to_string(nID) + " = {\n";
        if (bCity)
        {
            T.SetCity(Point("city", T.GetCity()));
            if (T.GetCityNudge() != 0.0f)
            {
                Value("city_nudge", T.GetCityNudge());
            }
        }
        if (bUnit)
        {
            Point("unit", CMapPoint(T.GetUnitPoint()));
        }
        if (bPort)
        {
            T.SetPort(Point("port", T.GetPort()));
            Value("port_rotation", T.GetPortRotation());
        }
        if (bTrade)
        {
            T.SetTrade(Point("trade", T.GetTrade()));
            if (T.GetTradeNudge() != 0.0f)
            {
                Value("trade_nudge", T.GetTradeNudge());
            }
        }
        if (bManufactory)
        {
            T.SetManufactory(Point("manufactory", T.GetManufactory()));
            if (T.GetManufactoryNudge() != 0.0f)
            {
                Value("manufactory_nudge", T.GetManufactoryNudge());
            }
        }
        if (bText)
        {
            T.SetTextPosition(Point("text_position", T.GetTextPosition()));
        }
        if (bTextRotation)
        {
            Value("text_rotation", T.GetTextRotation());
        }
        if (T.GetTextScale() != 0.0f)
        {
            Value("text_scale", T.GetTextScale());
        }
        Text += "}\n";
    }
    FILE* const pFile = fopen_fixed((Path.IsEmpty() ? m_PositionsPath : Path).GetCharPtr(), "wb");
    if (pFile == nullptr)
    {
        return false;
    }
    bool const bWritten = std::fwrite(Text.data(), 1, Text.size(), pFile) == Text.size();
    return std::fclose(pFile) == 0 && bWritten;
}
