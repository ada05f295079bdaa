// CCardinal and CPapacy.
#include "game/world/papacy.h"

#include <memory>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/province/province.h"

int32_t CCardinal::_nHistoricalCardinalIndex = 1;

namespace
{
// A country of the database named exactly, or "---"; false for anything else.
bool ReadControllerTag(CReader& reader, CCountryTag& tag)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    CString text;
    reader.Read(text);
    if (text == CString("---"))
    {
        tag = CCountryTag();
        return true;
    }
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    CCountryTag const found = pCountries->GetTag(text.GetCharPtr());
    if (!found.IsTag(text.GetCharPtr()) || found.GetID() <= 0 || found.GetID() >= pCountries->GetCount())
    {
        reader.ReportMalformed();
        return false;
    }
    tag = found;
    return true;
}
} // namespace

void CCardinal::SetHistoricalID()
{
    Create(CID(IDENTITY_TYPE, static_cast<uint32_t>(_nHistoricalCardinalIndex)), CString());
    ++_nHistoricalCardinalIndex;
}

void CCardinal::ReadMember(CReader& reader, int key)
{
    int value = 0;
    switch (key)
    {
    case KEYWORD_NAME:
        reader.Read(m_Name);
        return;
    case KEYWORD_CONTROLLER:
        ReadControllerTag(reader, m_Controller);
        return;
    case KEYWORD_LOCATION:
    {
        reader.Read(value);
        CMap const* const pMap = CMap::AccessInstance();
        if (value <= 0 || value >= pMap->GetMaxNumberOfProvinces() ||
            pMap->GetProvinces()[static_cast<size_t>(value)] == nullptr)
        {
            reader.ReportMalformed();
            return;
        }
        m_pHome = pMap->GetProvinces()[static_cast<size_t>(value)];
        return;
    }
    case KEYWORD_BADBOY:
        reader.Read(value);
        if (value < 0)
        {
            reader.ReportMalformed();
            return;
        }
        m_nChanges = value;
        return;
    default:
        CReferenceObject::ReadMember(reader, key);
        if (key != KEYWORD_ID || GetID().IsNull())
        {
            return;
        }
        // Only a cardinal's identity is registered: another type would take
        // the place of an object of another kind.
        if (GetID().GetType() != IDENTITY_TYPE || GetID().GetID() == 0)
        {
            reader.ReportMalformed();
            return;
        }
        Create(GetID(), CString());
        return;
    }
}

void CCardinal::SetNewController(CCountryTag const& tag)
{
    if (m_Controller.IsValid())
    {
        ++m_nChanges;
    }
    m_Controller = tag;
}

void CCardinal::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_Name);
    writer.Write(KEYWORD_LOCATION, m_pHome != nullptr ? static_cast<int>(m_pHome->GetID()) : 0);
    if (m_nChanges != 0)
    {
        writer.Write(KEYWORD_BADBOY, static_cast<int>(m_nChanges));
    }
    writer.Write(KEYWORD_CONTROLLER, m_Controller.GetTagString());
    CReferenceObject::WriteMembers(writer);
}

CPapacy::~CPapacy() = default;

void CPapacy::AddCardinal(CCardinal* pCardinal)
{
    if (pCardinal != nullptr)
    {
        m_Cardinals.Append(pCardinal);
    }
}

void CPapacy::Clear()
{
    for (CCardinal* pCardinal : m_Cardinals)
    {
        delete pCardinal;
    }
    m_Cardinals.RemoveAll();
    m_CuriaController = CCountryTag();
}

void CPapacy::DailyUpdate()
{
    // The college of cardinals is seated and renewed once cardinals are built.
}

void CPapacy::DetermineController()
{
    CCountryTag best = m_CuriaController;
    int32_t bestCount = 0;
    for (CCardinal const* pCandidate : m_Cardinals)
    {
        int32_t count = 0;
        for (CCardinal const* pCardinal : m_Cardinals)
        {
            count += pCardinal->GetController() == pCandidate->GetController() ? 1 : 0;
        }
        if (pCandidate->GetController().IsValid() && count > bestCount)
        {
            best = pCandidate->GetController();
            bestCount = count;
        }
    }
    m_CuriaController = best;
}

void CPapacy::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_CONTROLLER, m_CuriaController.GetTagString());
    for (CCardinal const* pCardinal : m_Cardinals)
    {
        writer.Write(KEYWORD_CARDINAL, *pCardinal);
    }
}

void CPapacy::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_CONTROLLER:
        ReadControllerTag(reader, m_CuriaController);
        return;
    case KEYWORD_CARDINAL:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        auto pCardinal = std::make_unique<CCardinal>();
        reader.Read(*pCardinal);
        m_Cardinals.Append(pCardinal.release());
        return;
    }
    default:
        CPersistent::ReadMember(reader, key);
        return;
    }
}
