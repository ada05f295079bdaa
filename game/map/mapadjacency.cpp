// CMap: adjacencies from the bitmap and the adjacency file, coasts, continents and climate.
#include <ostream>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/maptext.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/world/gamelog.h"

void CMap::CalculateAdjacencies()
{
    // Each step goes one pixel right, left, down or up, so only pixels that share an edge make
    // provinces neighbours.
    int32_t const Steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // One mark per province id. It is cleared through SeenList for each new template, so the cost
    // per template follows the number of neighbours found, not the number of provinces.
    std::vector<uint8_t> Seen(static_cast<size_t>(m_nMaxProvinces), 0);
    std::vector<int32_t> SeenList;
    // Province 0 holds the pixels of unknown colours and borders nobody.
    for (int32_t i = 1; i < m_nMaxProvinces; ++i)
    {
        // Only ids 1 up to m_nMaxProvinces - 1 are visited, so every such id needs a template.
        CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(i)];
        for (int32_t f : SeenList)
        {
            Seen[static_cast<size_t>(f)] = 0;
        }
        SeenList.clear();
        for (CPixel const& Pixel : Template.GetPixels())
        {
            for (auto const& Step : Steps)
            {
                int32_t x = Pixel.x + Step[0];
                int32_t const y = Pixel.y + Step[1];
                // The map wraps east to west: from x = W - 1 a step right lands on x = 0, and from
                // x = 0 a step left lands on x = W - 1.
                x = x < 0 ? x + m_nWidth : (x >= m_nWidth ? x - m_nWidth : x);
                // It does not wrap north to south; a step off the top or bottom row finds no
                // neighbour.
                if (y < 0 || y >= m_nHeight)
                {
                    continue;
                }
                int32_t const f = m_PixelOwner[PixelIndex(x, y)];
                // Values of 0 or less (province 0 and unowned -1 pixels), the province itself and
                // neighbours already met from another pixel are passed over.
                if (f <= 0 || f == i || Seen[static_cast<size_t>(f)] != 0)
                {
                    continue;
                }
                CProvinceTemplate& Neighbour = *m_Templates[static_cast<size_t>(f)];
                // Both sides are added at once. When f's own turn comes, i is already in its list,
                // so no pair is ever added twice.
                if (!Neighbour.IsAdjacent(i))
                {
                    Neighbour.AddAdjacency({ADJACENCY_PLAIN, i, 0});
                    Template.AddAdjacency({ADJACENCY_PLAIN, f, 0});
                }
                Seen[static_cast<size_t>(f)] = 1;
                SeenList.push_back(f);
            }
        }
    }
    // Writes one log line per template, province 0 included, listing its neighbour ids or NONE.
    for (auto const& pTemplate : m_Templates)
    {
        CLogStream Line = Log(__FILE__, __LINE__, GameSetup.GetKey());
        Line << "Adjacencies for " << pTemplate->GetID() << " ==> ";
        if (pTemplate->GetNumberOfAdjacencies() == 0)
        {
            Line << "NONE";
        }
        for (SAdjacency const& Adjacency : pTemplate->GetAdjacencies())
        {
            Line << Adjacency.m_nTo << " ";
        }
        Line << std::endl;
    }
}

void CMap::InitStraits()
{
    std::string Bytes;
    // A missing or unreadable adjacency file ends the load with a CMapException.
    if (!ReadMapFileBytes(m_AdjacenciesPath, Bytes))
    {
        throw CMapException(__LINE__, __FILE__, CString("Could not open file: ") + m_AdjacenciesPath);
    }
    // Rows of fields; a line end ends a field as a semicolon does.
    std::vector<std::vector<std::string>> Rows;
    size_t nAt = 0;
    while (nAt < Bytes.size())
    {
        size_t nEnd = Bytes.find('\n', nAt);
        nEnd = nEnd == std::string::npos ? Bytes.size() : nEnd;
        std::string Line = Bytes.substr(nAt, nEnd - nAt);
        // Trailing carriage returns are dropped, so files with CRLF line ends give the same
        // fields.
        if (!Line.empty() && Line.back() == '\r')
        {
            Line.pop_back();
        }
        std::vector<std::string> Fields;
        size_t nStart = 0;
        for (;;)
        {
            size_t const nStop = Line.find(';', nStart);
            // A line without any semicolon yields a single field; "a;b;" yields three: "a", "b"
            // and "".
            Fields.push_back(Line.substr(nStart, nStop == std::string::npos ? std::string::npos : nStop - nStart));
            if (nStop == std::string::npos)
            {
                break;
            }
            nStart = nStop + 1;
        }
        Rows.push_back(std::move(Fields));
        nAt = nEnd + 1;
    }
    // Reading starts at row 1, which skips the header row.
    size_t nRow = 1; // the header
    size_t nField = 0;
    // Hands out the fields of all rows in order, stepping past rows with no fields left. It
    // returns false once every row is used.
    auto const NextField = [&](std::string& Field) -> bool {
        while (nRow < Rows.size() && nField >= Rows[nRow].size())
        {
            ++nRow;
            nField = 0;
        }
        if (nRow >= Rows.size())
        {
            return false;
        }
        Field = Rows[nRow][nField++];
        return true;
    };
    std::string Field;
    while (NextField(Field))
    {
        int32_t const nFrom = MapTextToInt(Field);
        // A negative from-id stops the reading; any rows after it are ignored.
        if (nFrom < 0)
        {
            break;
        }
        // A from-field of 0 is passed over by itself, and the next field is read as a new from-id.
        if (nFrom == 0)
        {
            continue;
        }
        std::string To;
        std::string Type;
        std::string Through;
        NextField(To);
        NextField(Type);
        NextField(Through);
        size_t const nRowRead = nRow;
        // The rest of the row is skipped.
        if (nField > 0 && nRow == nRowRead)
        {
            ++nRow;
            nField = 0;
        }
        int32_t const nTo = MapTextToInt(To);
        int32_t const nThrough = MapTextToInt(Through);
        // Any type other than river, sea or impassable, including an empty field, counts as plain.
        int32_t const eType = Type == "river" ? ADJACENCY_RIVER
                              : Type == "sea" ? ADJACENCY_SEA
                              : Type == "impassable" ? ADJACENCY_IMPASSABLE
                                                    : ADJACENCY_PLAIN;
        // From has already been checked to be positive. The target must be another valid province,
        // and the through-id may be 0 for none.
        if (nFrom >= m_nMaxProvinces || nTo <= 0 || nTo >= m_nMaxProvinces || nTo == nFrom || nThrough < 0 ||
            nThrough >= m_nMaxProvinces)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Adjacency " << nFrom << " to " << nTo << " through " << nThrough
                                                        << " names a province outside the map; the row is skipped" << std::endl;
            continue;
        }
        CProvinceTemplate& From = *m_Templates[static_cast<size_t>(nFrom)];
        CProvinceTemplate& ToTemplate = *m_Templates[static_cast<size_t>(nTo)];
        // A pair the bitmap already joined keeps one entry each way, and both entries are
        // rewritten with the file's type and through-province.
        if (From.IsAdjacent(nTo))
        {
            for (int32_t i = 0; i < From.GetNumberOfAdjacencies(); ++i)
            {
                if (From.GetAdjacency(i).m_nTo == nTo)
                {
                    From.SetAdjacency(i, eType, nThrough);
                }
            }
            for (int32_t i = 0; i < ToTemplate.GetNumberOfAdjacencies(); ++i)
            {
                if (ToTemplate.GetAdjacency(i).m_nTo == nFrom)
                {
                    ToTemplate.SetAdjacency(i, eType, nThrough);
                }
            }
        }
        else
        {
            From.AddAdjacency({eType, nTo, nThrough});
            ToTemplate.AddAdjacency({eType, nFrom, nThrough});
        }
        // The province a crossing passes through, such as the sea of a strait, is marked as on a
        // strait.
        if (nThrough != 0)
        {
            m_Templates[static_cast<size_t>(nThrough)]->SetOnStrait(true);
        }
    }
}

void CMap::CalculateCoastal()
{
    // A land province on a sea zone's border, or a sea zone on land's border,
    // is coastal: taken from the map itself so that every machine agrees.
    for (auto const& pTemplate : m_Templates)
    {
        // Province 0 is never coastal.
        if (pTemplate->GetID() == 0)
        {
            continue;
        }
        for (SAdjacency const& Adjacency : pTemplate->GetAdjacencies())
        {
            // Every adjacency target is a valid id, since CalculateAdjacencies and InitStraits
            // only add ids below m_nMaxProvinces.
            CProvinceTemplate const& Neighbour = *m_Templates[static_cast<size_t>(Adjacency.m_nTo)];
            // Sea adjacencies from the adjacency file do not make a province coastal; only a
            // plain, river or impassable border between land and sea does.
            if (Adjacency.m_eType != ADJACENCY_SEA && Neighbour.IsLand() != pTemplate->IsLand())
            {
                pTemplate->SetCoastal();
                break;
            }
        }
    }
}

void CMap::ApplyContinents()
{
    for (auto const& pContinent : m_Continents)
    {
        for (int32_t nID : pContinent->GetProvinces())
        {
            // Ids outside the map are dropped without a log line.
            if (nID < 0 || nID >= m_nMaxProvinces)
            {
                continue;
            }
            // The first continent to list a province keeps it; each later claim is logged and
            // ignored.
            if (m_ProvinceContinents[static_cast<size_t>(nID)] != nullptr)
            {
                Log(__FILE__, __LINE__, GameError.GetKey()) << "Province #" << nID << " assigned to multiple continents." << std::endl;
                continue;
            }
            m_ProvinceContinents[static_cast<size_t>(nID)] = pContinent.get();
        }
    }
}

void CMap::ReadClimate()
{
    CMapText Text;
    // A climate file that cannot be read ends the load with a CMapException carrying the reader's
    // error.
    if (!Text.ReadFile(m_ClimatePath))
    {
        throw CMapException(__LINE__, __FILE__, CString("Climate: ") + Text.GetError());
    }
    for (SMapStatement const& Statement : Text.GetStatements())
    {
        // Keys other than the three winters and tropical are skipped, so their children are never
        // read.
        int32_t nWinter = -1;
        bool const bTropical = Statement.m_Key == "tropical";
        if (Statement.m_Key == "mild_winter")
        {
            nWinter = 1;
        }
        else if (Statement.m_Key == "normal_winter")
        {
            nWinter = 2;
        }
        else if (Statement.m_Key == "severe_winter")
        {
            nWinter = 3;
        }
        else if (!bTropical)
        {
            continue;
        }
        for (SMapStatement const& Entry : Statement.m_Children)
        {
            int32_t nID = 0;
            // Child keys that are not integers or lie outside the map are passed over.
            if (!MapTextIsInt(Entry.m_Key, nID) || nID < 0 || nID >= m_nMaxProvinces)
            {
                continue;
            }
            CProvinceTemplate& Template = *m_Templates[static_cast<size_t>(nID)];
            // Tropical only sets a flag and leaves the winter level as it was, so a province may
            // be both tropical and have a winter.
            if (bTropical)
            {
                Template.SetTropical(true);
            }
            else
            {
                Template.SetWinter(nWinter);
            }
        }
    }
}
