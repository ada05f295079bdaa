// CDiplomacy: the active relations, their save block, and the diplomatic history read from files and saves.
#include "game/diplomacy/diplomacy.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The five kinds a diplomatic history holds.
bool IsHistoryRelationKind(int key)
{
    switch (key)
    {
    case KEYWORD_ALLIANCE:
    case KEYWORD_ROYAL_MARRIAGE:
    case KEYWORD_UNION:
    case KEYWORD_VASSAL:
    case KEYWORD_CASUS_BELLI:
        return true;
    default:
        return false;
    }
}

CDiplomacy* GameDiplomacy()
{
    // Null when no game state exists, so callers such as the change destructor do nothing outside
    // a game.
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    return pGameState != nullptr ? &pGameState->AccessDiplomacy() : nullptr;
}

// A relation block read on its own reader position; null (and logged) when
// it binds no two countries of the database.
std::unique_ptr<CRelation> ReadHistoryRelation(CReader& reader, int key)
{
    std::unique_ptr<CRelation> pRelation = CRelation::Create(key);
    // A relation must be a braced block; any other value is reported and skipped.
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return nullptr;
    }
    pRelation->Read(reader);
    // Read has already consumed the block, so dropping an invalid relation here leaves the reader
    // at the next statement.
    if (!pRelation->HasValidCountries())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Illegal relation " << reader.GetKey().GetText() << " between " << pRelation->GetFirst().GetTag()
            << " and " << pRelation->GetSecond().GetTag() << " in " << reader.GetFileName();
        return nullptr;
    }
    return pRelation;
}
} // namespace

// CDiplomaticHistoryEntry

int CDiplomaticHistoryEntry::GetToken() const
{
    return KEYWORD_DIPLOMACY;
}

void CDiplomaticHistoryEntry::Write(CWriter& writer) const
{
    // A group with no children writes nothing, so empty date groups never reach the save.
    if (HasChildren())
    {
        CPersistent::Write(writer);
    }
}

void CDiplomaticHistoryEntry::WriteMembers(CWriter& writer) const
{
    WriteChildren(writer);
}

void CDiplomaticHistoryEntry::ReadMember(CReader& reader, int key)
{
    // Unknown keys are logged with the file name and their value is skipped.
    if (!IsHistoryRelationKind(key))
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown History Command ==>'" << reader.GetKey().GetText()
                                                    << "'<==  for diplomacy: " << reader.GetFileName();
        reader.SkipToken();
        return;
    }
    std::unique_ptr<CRelation> pRelation = ReadHistoryRelation(reader, key);
    if (pRelation == nullptr)
    {
        reader.ReportMalformed();
        return;
    }
    // The cancel flag read from the block moves onto the change entry and is cleared on the
    // relation, which the change then holds through shared ownership.
    bool const bCancel = pRelation->IsCancelMarker();
    pRelation->SetCancelMarker(false);
    AddHistory(new CDiplomaticChange(std::shared_ptr<CRelation>(std::move(pRelation)), bCancel));
}

// CDiplomaticChange

CDiplomaticChange::CDiplomaticChange(std::shared_ptr<CRelation> pRelation, bool bCancel)
    : CDiplomaticHistoryEntry(bCancel)
    , m_pRelation(std::move(pRelation))
{
}

// The change disables and unlists its relation only when it holds the last reference and the game
// still lists it; CDiplomacy's destructor empties the list first, so nothing happens there.
CDiplomaticChange::~CDiplomaticChange()
{
    // A relation the game still lists must not outlive its listing.
    if (CDiplomacy* const pDiplomacy = GameDiplomacy(); pDiplomacy != nullptr && m_pRelation.use_count() == 1 &&
                                                        pDiplomacy->GetActiveRelations().Find(m_pRelation.get()).IsValid())
    {
        m_pRelation->OnDisable();
        pDiplomacy->RemActive(m_pRelation.get());
    }
}

int CDiplomaticChange::GetToken() const
{
    return m_pRelation->GetToken();
}

void CDiplomaticChange::Write(CWriter& writer) const
{
    bool const bMarker = m_pRelation->IsCancelMarker();
    // The relation's own marker is replaced by this change's flag only while writing and then
    // restored, because a start change and its end change can share one relation and need
    // different flags.
    m_pRelation->SetCancelMarker(IsCancel());
    writer.Write(m_pRelation->GetToken(), *m_pRelation);
    m_pRelation->SetCancelMarker(bMarker);
}

void CDiplomaticChange::Execute(bool bForwards)
{
    CDiplomacy* const pDiplomacy = GameDiplomacy();
    if (pDiplomacy == nullptr)
    {
        return;
    }
    // Forwards on a plain change or backwards on a cancel change adds the relation, and the other
    // two cases remove it; for example replaying an end entry backwards re-enables the relation.
    if (bForwards != IsCancel())
    {
        // AddActive ignores a relation already listed, so replaying an add twice still lists it
        // once.
        pDiplomacy->AddActive(m_pRelation.get());
        m_pRelation->OnEnable();
    }
    else
    {
        pDiplomacy->RemActive(m_pRelation.get());
        m_pRelation->OnDisable();
    }
}

// CDiplomaticHistory

void CDiplomaticHistory::Write(CWriter& writer) const
{
    CPersistent::Write(writer);
}

void CDiplomaticHistory::InitFromFile(CReader& reader)
{
    while (!reader.IsAtFileEnd() && !reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        int const key = reader.GetKey().GetType();
        if (!IsHistoryRelationKind(key))
        {
            // Only the key and its value are passed over.
            if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
            {
                reader.SkipToken();
            }
            continue;
        }
        std::unique_ptr<CRelation> pRelation = ReadHistoryRelation(reader, key);
        if (pRelation == nullptr)
        {
            continue;
        }
        // One relation block becomes a start change at its start date and, when its end year is
        // above 1, a cancel change at its end date; both share the relation.
        CRZ5Date const start = pRelation->GetStartDate();
        CRZ5Date const end = pRelation->GetEndDate();
        pRelation->SetCancelMarker(false);
        std::shared_ptr<CRelation> const pShared(std::move(pRelation));
        auto* const pBegin = new CDiplomaticChange(pShared, false);
        // The history's own date is set to each entry's date before the entry is added without
        // further date changes.
        SetJustOurDate(start);
        pBegin->SetJustOurDate(start);
        AddHistoryNoDateChanging(pBegin);
        if (end.GetYear() > 1)
        {
            auto* const pEnd = new CDiplomaticChange(pShared, true);
            SetJustOurDate(end);
            pEnd->SetJustOurDate(end);
            AddHistoryNoDateChanging(pEnd);
        }
    }
}

void CDiplomaticHistory::ReadMember(CReader& reader, int key)
{
    char const* const text = reader.GetKey().GetText();
    // A date key with a braced value becomes a group entry whose children are read as relations;
    // any other key is read as a relation at the top level.
    if (IsHistoryDateKey(text) && reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        CRZ5Date date;
        date.SetFromString(CString(text));
        auto* const pGroup = new CDiplomaticHistoryEntry(false);
        pGroup->Read(reader);
        SetJustOurDate(date);
        AddHistory(pGroup);
        return;
    }
    CDiplomaticHistoryEntry::ReadMember(reader, key);
}

// CDiplomacy

CDiplomacy::CDiplomacy() : m_pHistory(std::make_unique<CDiplomaticHistory>())
{
}

CDiplomacy::~CDiplomacy()
{
    // The list is emptied before the history is freed, so each change's destructor finds its
    // relation unlisted and leaves it alone.
    m_ActiveRelations.RemoveAll();
    // The history's changes look for themselves in the list: it is empty now.
    m_pHistory.reset();
}

void CDiplomacy::AddActive(CRelation* pRelation)
{
    // Null and already listed relations are ignored.
    if (pRelation != nullptr && !m_ActiveRelations.Find(pRelation).IsValid())
    {
        m_ActiveRelations.Append(pRelation);
    }
}

void CDiplomacy::RemActive(CRelation* pRelation)
{
    m_ActiveRelations.Remove(pRelation);
}

// Diplomacy takes ownership, lists the relation and enables it, and returns the pointer it keeps.
CRelation* CDiplomacy::AddOwnedActive(std::unique_ptr<CRelation> pRelation)
{
    CRelation* const pRaw = pRelation.get();
    m_Owned.push_back(std::move(pRelation));
    AddActive(pRaw);
    pRaw->OnEnable();
    return pRaw;
}

bool CDiplomacy::IsOwned(CRelation const* pRelation) const
{
    return std::any_of(m_Owned.begin(), m_Owned.end(),
                       [pRelation](std::unique_ptr<CRelation> const& pOwned) { return pOwned.get() == pRelation; });
}

// Every relation is unlisted; only an owned one is also disabled and freed, while a borrowed one,
// held by history changes, stays alive.
void CDiplomacy::DestroyRelation(CRelation* pRelation)
{
    RemActive(pRelation);
    auto const owned = std::find_if(m_Owned.begin(), m_Owned.end(), [pRelation](std::unique_ptr<CRelation> const& p)
                                    { return p.get() == pRelation; });
    if (owned != m_Owned.end())
    {
        pRelation->OnDisable();
        m_Owned.erase(owned);
    }
}

// Each borrowed relation is disabled and replaced at the same place in the list by an enabled copy
// that diplomacy owns; the history's original stays alive but is no longer listed.
void CDiplomacy::AdoptActive()
{
    CList<CRelation*> adopted;
    for (CRelation* pRelation : m_ActiveRelations)
    {
        if (IsOwned(pRelation))
        {
            adopted.Append(pRelation);
            continue;
        }
        pRelation->OnDisable();
        std::unique_ptr<CRelation> pCopy = pRelation->Clone();
        pCopy->OnEnable();
        adopted.Append(pCopy.get());
        m_Owned.push_back(std::move(pCopy));
    }
    m_ActiveRelations.Swap(adopted);
}

// Borrowed relations are disabled and unlisted, while owned ones stay listed and enabled.
void CDiplomacy::DropBorrowed()
{
    CList<CRelation*> kept;
    for (CRelation* pRelation : m_ActiveRelations)
    {
        if (IsOwned(pRelation))
        {
            kept.Append(pRelation);
        }
        else
        {
            pRelation->OnDisable();
        }
    }
    m_ActiveRelations.Swap(kept);
}

void CDiplomacy::AddHistory(CHistoryEntry* pEntry)
{
    m_pHistory->AddHistory(pEntry);
}

void CDiplomacy::Clear()
{
    // Every listed relation is disabled before the list is emptied and owned ones freed; the
    // history is replaced last, once its changes can no longer find themselves listed.
    for (CRelation* pRelation : m_ActiveRelations)
    {
        pRelation->OnDisable();
    }
    m_ActiveRelations.RemoveAll();
    m_Owned.clear();
    m_pHistory = std::make_unique<CDiplomaticHistory>();
}

void CDiplomacy::WriteMembers(CWriter& writer) const
{
    for (CRelation const* pRelation : m_ActiveRelations)
    {
        // Relations carrying a cancel marker are not written.
        if (!pRelation->IsCancelMarker())
        {
            writer.Write(pRelation->GetToken(), *pRelation);
        }
    }
}

void CDiplomacy::ReadMember(CReader& reader, int key)
{
    if (key == KEYWORD_HISTORY)
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        m_pHistory->Read(reader);
        return;
    }
    std::unique_ptr<CRelation> pRelation = CRelation::Create(key);
    if (pRelation == nullptr)
    {
        // An unknown key is logged and its value skipped.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Unknown tag in diplomacy field in savegame <" << reader.GetKey().GetText() << ">";
        reader.SkipToken();
        return;
    }
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    pRelation->Read(reader);
    // A relation from a save must bind two valid countries and carry no cancel marker; otherwise
    // it is reported and dropped.
    if (!pRelation->HasValidCountries() || pRelation->IsCancelMarker())
    {
        // Half a relation would bind one country only.
        reader.ReportMalformed();
        return;
    }
    // Relations read from a save are owned by diplomacy and enabled as soon as they are read.
    AddOwnedActive(std::move(pRelation));
}
