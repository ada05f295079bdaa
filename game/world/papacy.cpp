// CCardinal and CPapacy.
#include "game/world/papacy.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"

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
    if (key != KEYWORD_CONTROLLER)
    {
        CPersistent::ReadMember(reader, key);
        return;
    }
    CString text;
    reader.Read(text);
    CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(text.GetCharPtr());
    if (!tag.IsTag(text.GetCharPtr()))
    {
        reader.ReportMalformed();
        return;
    }
    m_CuriaController = tag;
}
