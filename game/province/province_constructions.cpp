// The constructions under way in a province: the list, their daily advance, their save blocks and what the
// colonist and missionary rules ask of it.
#include <memory>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"

// Keeps the constructions a province owns in the order they were added, advances them each day,
// finishes and deletes those that are due, and reads them back from save blocks. Every change to a
// list bumps one shared counter, so anything derived from any province's lists can tell when to
// rebuild. ReadConstruction builds an object of the keyword's kind, refuses damaged or
// unfinishable ones, and hands the rest to AddConstruction, which sets their location and takes
// ownership. The tag and military queries scan the list in order and stop at the first match.
uint64_t CProvince::_nConstructionListsVersion = 0;

// A null pointer is ignored. Otherwise the location is set even for a construction already listed,
// while the list and the counter change only on the first add, so no construction is listed twice.
void CProvince::AddConstruction(CConstruction* pConstruction)
{
    if (pConstruction == nullptr)
    {
        return;
    }
    pConstruction->SetLocation(this);
    if (!m_Constructions.Find(pConstruction).IsValid())
    {
        m_Constructions.Append(pConstruction);
        NoteConstructionListsChanged();
    }
}

// Ownership goes back to the caller without a delete, and the counter is bumped whether or not the
// construction was listed.
void CProvince::RemoveConstruction(CConstruction* pConstruction)
{
    m_Constructions.Remove(pConstruction);
    NoteConstructionListsChanged();
}

void CProvince::AdvanceConstructions(CRZ5Date const& today)
{
    // A finish may change the list (a colony changes the owner); each construction listed now is seen once,
    // while it is still listed.
    CList<CConstruction*> const current(m_Constructions);
    // Iterating a copy keeps the loop valid when a finish removes entries; a construction added
    // during the pass is not in the copy and waits for the next call.
    for (CConstruction* pConstruction : current)
    {
        if (!m_Constructions.Find(pConstruction).IsValid())
        {
            continue;
        }
        // Example: with a finished date of 10 May, a call on 9 May runs Update, and calls from 10
        // May on try OnFinish.
        if (today < pConstruction->GetFinishedDate())
        {
            pConstruction->Update(today);
            continue;
        }
        // When OnFinish returns false the construction stays listed and is tried again on every
        // later call.
        if (pConstruction->OnFinish())
        {
            m_Constructions.Remove(pConstruction);
            NoteConstructionListsChanged();
            delete pConstruction;
        }
    }
}

void CProvince::RecreateConstructions()
{
    for (CConstruction* pConstruction : m_Constructions)
    {
        pConstruction->OnCreation();
    }
}

void CProvince::DeleteConstructions()
{
    // The list is emptied and the change noted before anything is deleted, so no listed pointer
    // refers to a deleted construction while the destructors run.
    CList<CConstruction*> const all(m_Constructions);
    m_Constructions.RemoveAll();
    NoteConstructionListsChanged();
    for (CConstruction* pConstruction : all)
    {
        delete pConstruction;
    }
}

CCountryTag CProvince::GetCurrentColoniser() const
{
    // The first colony construction in list order decides; an empty list, or one with no colony
    // construction, gives the default tag.
    for (CConstruction const* pConstruction : m_Constructions)
    {
        if (pConstruction->GetToken() == KEYWORD_COLONY_CONSTRUCTION)
        {
            return pConstruction->GetCountry();
        }
    }
    return CCountryTag();
}

bool CProvince::HasMilitaryConstruction() const
{
    // Both this and HasNonMilitaryConstruction are false on an empty list, and both are true for a
    // list holding both kinds.
    for (CConstruction const* pConstruction : m_Constructions)
    {
        if (pConstruction->IsMilitary())
        {
            return true;
        }
    }
    return false;
}

bool CProvince::HasNonMilitaryConstruction() const
{
    for (CConstruction const* pConstruction : m_Constructions)
    {
        if (!pConstruction->IsMilitary())
        {
            return true;
        }
    }
    return false;
}

void CProvince::AssignConstructions(CCountryTag const& tag)
{
    for (CConstruction* pConstruction : m_Constructions)
    {
        pConstruction->SetCountry(tag);
    }
}

void CProvince::ReadConstruction(CReader& reader, int key)
{
    // The block must open with a brace; otherwise the reader reports the entry as malformed and
    // nothing is created.
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    std::unique_ptr<CConstruction> pConstruction = CConstruction::CreateOfKind(key);
    // An unknown kind skips the token and is dropped without a log line.
    if (pConstruction == nullptr)
    {
        reader.SkipToken();
        return;
    }
    // Errors are counted before and after the read, so only errors raised by this block, or
    // truncated input, refuse it; the unique pointer frees a refused object.
    size_t const errorsBefore = static_cast<size_t>(reader.GetErrorList().GetCount());
    pConstruction->Read(reader);
    if (static_cast<size_t>(reader.GetErrorList().GetCount()) != errorsBefore || reader.IsTruncated())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Province " << static_cast<int>(m_nID) << ": a damaged construction block was refused.";
        return;
    }
    // A reader that recorded an error earlier in the save completes no object by itself.
    if (!pConstruction->IsLoaded())
    {
        pConstruction->InitPostRead();
    }
    // A construction that is still unsound after reading is dropped too and freed by the unique
    // pointer.
    if (!pConstruction->IsSound())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Province " << static_cast<int>(m_nID) << ": a construction that cannot be finished was refused.";
        return;
    }
    // Releasing passes ownership to the province's list.
    AddConstruction(pConstruction.release());
}
