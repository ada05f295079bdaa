// CWar: the sides of a war and the statuses they bind, its history and battles, its save form, and its place in the game state's war lists.
#include "game/war/war.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/war/warhistory.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The owner's status towards the target; null when either is no country of the game.
CDiplomacyStatus* StatusOf(CCountryTag const& owner, CCountryTag const& target)
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || owner.GetID() <= 0 ||
        static_cast<size_t>(owner.GetID()) >= pGameState->GetCountries().size())
    {
        return nullptr;
    }
    CCountry* const pCountry = pGameState->GetCountry(owner);
    return pCountry != nullptr ? pCountry->GetRelation(target) : nullptr;
}

// Today becomes the last war between the country and everyone it is at war with.
void UpdateWarStatus(CCountryTag const& tag)
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || tag.GetID() <= 0 ||
        static_cast<size_t>(tag.GetID()) >= pGameState->GetCountries().size())
    {
        return;
    }
    CCountry* const pCountry = pGameState->GetCountry(tag);
    if (pCountry == nullptr)
    {
        return;
    }
    for (CDiplomacyStatus* pStatus : pCountry->GetDiplomacy())
    {
        if (pStatus != nullptr && pStatus->HasWar())
        {
            pStatus->SetLastWar(pGameState->GetDate());
        }
    }
}

bool IsComputerRun(CCountryTag const& tag)
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    return pGameState == nullptr || pGameState->IsControllerAI(tag);
}

// The fighting-together flags between the tag and every country of the list.
void SetTogether(CList<CCountryTag> const& side, CCountryTag const& tag, bool bTogether)
{
    for (CCountryTag const& member : side)
    {
        for (CDiplomacyStatus* pStatus : {StatusOf(member, tag), StatusOf(tag, member)})
        {
            if (pStatus != nullptr)
            {
                pStatus->SetFightingWarTogether(bTogether);
            }
        }
    }
}
} // namespace

CWar::CWar() : m_pHistory(std::make_unique<CWarHistory>(this))
{
}

CWar::~CWar()
{
    // A war may be deleted from anywhere (clearing, the history database); it
    // must not stay behind in the lists or the statuses as a dangling pointer.
    if (CCurrentGameState* const pGameState = CCurrentGameState::GetInstance())
    {
        pGameState->GetCurrentWars().Remove(this);
        pGameState->GetPreviousWars().Remove(this);
        for (CCountryTag const& attacker : m_Attackers)
        {
            for (CCountryTag const& defender : m_Defenders)
            {
                for (CDiplomacyStatus* pStatus : {StatusOf(attacker, defender), StatusOf(defender, attacker)})
                {
                    if (pStatus != nullptr && pStatus->GetWar() == this)
                    {
                        pStatus->SetWar(nullptr);
                    }
                }
            }
        }
    }
    // The history's battle changes take their results out of the list as they go.
    m_pHistory.reset();
}

bool CWar::Join(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, bool mayTakeLead,
                char const* illegal)
{
    if (side.Find(tag).IsValid())
    {
        return false;
    }
    if (enemies.Find(tag).IsValid())
    {
        // A country on both sides would be at war with itself.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << illegal << tag.GetTag() << " is already on the other side of " << m_Name;
        return false;
    }
    if (IsSuccessionWar())
    {
        mayTakeLead = false;
    }
    // The lead messages come with the message handler.
    if (mayTakeLead && (side.IsEmpty() || IsComputerRun(*side.GetHead())))
    {
        side.Insert(tag);
    }
    else
    {
        side.Append(tag);
    }
    SetTogether(side, tag, true);
    for (CCountryTag const& enemy : enemies)
    {
        CDiplomacyStatus* const pOwn = StatusOf(tag, enemy);
        CDiplomacyStatus* const pTheirs = StatusOf(enemy, tag);
        CWar const* const pOther = pOwn != nullptr && pOwn->HasWar()         ? pOwn->GetWar()
                                   : pTheirs != nullptr && pTheirs->HasWar() ? pTheirs->GetWar()
                                                                             : nullptr;
        if (pOther != nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << illegal << tag.GetTag() << " is already at war with " << enemy.GetTag() << " in "
                << pOther->GetName() << " when attempted to be added to " << m_Name;
        }
        if (pOwn != nullptr)
        {
            pOwn->SetWar(this);
        }
        if (pTheirs != nullptr)
        {
            pTheirs->SetWar(this);
        }
        if (!m_bLoading)
        {
            UpdateWarStatus(tag);
            UpdateWarStatus(enemy);
        }
    }
    return true;
}

void CWar::Leave(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, char const* illegal)
{
    side.Remove(tag);
    SetTogether(side, tag, false);
    for (CCountryTag const& enemy : enemies)
    {
        CDiplomacyStatus* const pOwn = StatusOf(tag, enemy);
        CDiplomacyStatus* const pTheirs = StatusOf(enemy, tag);
        if ((pOwn != nullptr && pOwn->GetWar() != this) || (pTheirs != nullptr && pTheirs->GetWar() != this))
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << illegal << tag.GetTag() << " is not at war with " << enemy.GetTag() << " in " << m_Name;
        }
        // Only this war's own binding is undone: a status another war holds stays.
        if (pOwn != nullptr && pOwn->GetWar() == this)
        {
            pOwn->SetWar(nullptr);
        }
        if (pTheirs != nullptr && pTheirs->GetWar() == this)
        {
            pTheirs->SetWar(nullptr);
        }
        UpdateWarStatus(tag);
        UpdateWarStatus(enemy);
    }
}

void CWar::AddAttacker(CCountryTag const& tag, bool recordHistory, bool mayTakeLead)
{
    if (Join(m_Attackers, m_Defenders, tag, mayTakeLead, "Illegal AddAttacker:  ") && recordHistory)
    {
        auto* const pChange = new CSideChange(this, KEYWORD_ADD_ATTACKER);
        pChange->AssignMember(tag);
        AddHistory(pChange, CCurrentGameState::Today());
    }
}

void CWar::AddDefender(CCountryTag const& tag, bool recordHistory, bool mayTakeLead)
{
    if (Join(m_Defenders, m_Attackers, tag, mayTakeLead, "Illegal AddDefender:  ") && recordHistory)
    {
        auto* const pChange = new CSideChange(this, KEYWORD_ADD_DEFENDER);
        pChange->AssignMember(tag);
        AddHistory(pChange, CCurrentGameState::Today());
    }
}

void CWar::RemoveAttacker(CCountryTag const& tag, bool recordHistory)
{
    Leave(m_Attackers, m_Defenders, tag, "Illegal RemoveAttacker:  ");
    if (recordHistory)
    {
        if (m_SuccessionTarget == tag)
        {
            m_SuccessionTarget = CCountryTag();
        }
        auto* const pChange = new CSideChange(this, KEYWORD_REM_ATTACKER);
        pChange->AssignMember(tag);
        AddHistory(pChange, CCurrentGameState::Today());
    }
}

void CWar::RemoveDefender(CCountryTag const& tag, bool recordHistory)
{
    Leave(m_Defenders, m_Attackers, tag, "Illegal RemoveDefender:  ");
    if (recordHistory)
    {
        if (m_SuccessionTarget == tag)
        {
            m_SuccessionTarget = CCountryTag();
        }
        auto* const pChange = new CSideChange(this, KEYWORD_REM_DEFENDER);
        pChange->AssignMember(tag);
        AddHistory(pChange, CCurrentGameState::Today());
    }
}

void CWar::AddHistory(CWarHistoryEntry* pEntry, CRZ5Date const& date)
{
    auto* const pDated = new CWarHistoryEntry(this);
    pDated->SetDate(date);
    m_pHistory->SetJustOurDate(date);
    pDated->AddHistory(pEntry);
    m_pHistory->AddHistory(pDated);
    pDated->SetDate(date);
}

void CWar::AddBattleResult(CBattleResult* pResult, bool recordHistory)
{
    if (!recordHistory || pResult == nullptr)
    {
        return;
    }
    m_Battles.push_back(pResult);
    auto* const pChange = new CBattleResultChange(this);
    pChange->AssignMember(std::unique_ptr<CBattleResult>(pResult));
    AddHistory(pChange, CCurrentGameState::Today());
}

void CWar::RemoveBattleResult(CBattleResult* pResult)
{
    auto const found = std::find(m_Battles.begin(), m_Battles.end(), pResult);
    if (found != m_Battles.end())
    {
        m_Battles.erase(found);
    }
}

void CWar::ListBattlesUpTo(CRZ5Date const& date)
{
    m_Battles.clear();
    auto const list = [this](CHistoryEntry const* pEntry)
    {
        if (pEntry->GetToken() == KEYWORD_BATTLE)
        {
            if (CBattleResult* const pResult = static_cast<CBattleResultChange const*>(pEntry)->GetBattleResult())
            {
                m_Battles.push_back(pResult);
            }
        }
    };
    for (CHistoryEntry const* pEntry : m_pHistory->GetChildren())
    {
        if (pEntry->GetDate() > date)
        {
            continue;
        }
        list(pEntry);
        for (CHistoryEntry const* pChange : pEntry->GetChildren())
        {
            list(pChange);
        }
    }
}

void CWar::PurgeFuture()
{
    CRZ5Date const today = CCurrentGameState::Today();
    m_pHistory->DestroyChildrenAfter(today);
    ListBattlesUpTo(today);
}

CRZ5Date CWar::GetStartDate() const
{
    for (CHistoryEntry const* pEntry : m_pHistory->GetChildren())
    {
        if (pEntry->GetDate().GetYear() > 1)
        {
            return pEntry->GetDate();
        }
    }
    return CRZ5Date();
}

CRZ5Date CWar::GetEndDate() const
{
    std::vector<CHistoryEntry*> const& children = m_pHistory->GetChildren();
    for (auto entry = children.rbegin(); entry != children.rend(); ++entry)
    {
        if ((*entry)->GetDate().GetYear() > 1)
        {
            return (*entry)->GetDate();
        }
    }
    return CRZ5Date();
}

void CWar::ReadHistoryFile(CReader& reader)
{
    m_bReadingHistoryFile = true;
    m_pHistory->Read(reader);
    m_bReadingHistoryFile = false;
}

void CWar::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_Name);
    writer.Write(KEYWORD_HISTORY, *m_pHistory);
    for (CCountryTag const& tag : m_Attackers)
    {
        writer.Write(KEYWORD_ATTACKER, tag.GetTagString());
    }
    for (CCountryTag const& tag : m_Defenders)
    {
        writer.Write(KEYWORD_DEFENDER, tag.GetTagString());
    }
    if (IsSuccessionWar())
    {
        writer.Write(KEYWORD_SUCCESSION, m_SuccessionTarget.GetTagString());
    }
    writer.Write(KEYWORD_ACTION, m_LastAction);
}

namespace
{
// The tag of the value, when it names a country of the database; records the
// value as malformed otherwise.
bool ReadCountryTag(CReader& reader, CCountryTag& tag)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    CString text;
    reader.Read(text);
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    CCountryTag const found = pCountries->GetTag(text.GetCharPtr());
    if (text.GetSize() != 3 || !found.IsValid() || !found.IsTag(text.GetCharPtr()) ||
        found.GetID() >= pCountries->GetCount())
    {
        reader.ReportMalformed();
        return false;
    }
    tag = found;
    return true;
}
} // namespace

void CWar::ReadMember(CReader& reader, int key)
{
    CCountryTag tag;
    switch (key)
    {
    case KEYWORD_NAME:
        reader.Read(m_Name);
        break;
    case KEYWORD_HISTORY:
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            break;
        }
        m_pHistory->Read(reader);
        break;
    case KEYWORD_ATTACKER:
        if (ReadCountryTag(reader, tag))
        {
            // The saved last-war dates stand: a load is no new day of war.
            m_bLoading = true;
            AddAttacker(tag, false, false);
            m_bLoading = false;
        }
        break;
    case KEYWORD_DEFENDER:
        if (ReadCountryTag(reader, tag))
        {
            if (m_Attackers.Find(tag).IsValid())
            {
                // One country on both sides would be at war with itself.
                reader.ReportMalformed();
                break;
            }
            m_bLoading = true;
            AddDefender(tag, false, false);
            m_bLoading = false;
        }
        break;
    case KEYWORD_SUCCESSION:
        if (ReadCountryTag(reader, tag))
        {
            m_SuccessionTarget = tag;
        }
        break;
    case KEYWORD_ACTION:
        reader.Read(m_LastAction);
        break;
    default:
        CPersistent::ReadMember(reader, key);
        break;
    }
}

void CWar::InitPostRead()
{
    ListBattlesUpTo(EndOfTime);
}
