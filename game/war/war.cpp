// CWar: the sides of a war and the statuses they bind, its history and battles, its save form, and its place in the game state's war lists.
#include "game/war/war.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/war/warhistory.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The owner's status towards the target; null when either is no country of the game.
CDiplomacyStatus* StatusOf(CCountryTag const& owner, CCountryTag const& target)
{
    CCountry* const pCountry = CountryOfCurrentGame(owner);
    return pCountry != nullptr ? pCountry->GetRelation(target) : nullptr;
}

// The country's war flags follow its statuses, and today becomes the last war
// between it and everyone it is at war with.
void UpdateWarStatus(CCountryTag const& tag)
{
    if (CCountry* const pCountry = CountryOfCurrentGame(tag))
    {
        pCountry->UpdateWarStatus();
    }
}

// Without a game state every country counts as computer-run, so in Join any newcomer allowed to
// take the lead does so.
bool IsComputerRun(CCountryTag const& tag)
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    return pGameState == nullptr || pGameState->IsControllerAI(tag);
}

// A tag the game state holds a country for (with no game state, any real tag).
bool IsCountryOfGame(CCountryTag const& tag)
{
    if (!tag.IsValid())
    {
        return false;
    }
    return CCurrentGameState::GetInstance() == nullptr || CountryOfCurrentGame(tag) != nullptr;
}

// Marks both directions between the tag and each member of the side. Join calls it after the tag
// has joined, so the tag's status towards itself is visited too; Leave calls it after the tag has
// gone.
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

// The names of the countries of the side joined by ", ".
CString NamesOf(CList<CCountryTag> const& side)
{
    // Countries named A, B and C give "A, B, C"; an empty side gives an empty string.
    CString names;
    for (CCountryTag const& tag : side)
    {
        if (!names.IsEmpty())
        {
            names += CString(", ");
        }
        names += tag.GetName();
    }
    return names;
}
} // namespace

// The history is created with a pointer back to this war, and the war owns it through m_pHistory.
CWar::CWar() : m_pHistory(std::make_unique<CWarHistory>(this))
{
}

CWar::~CWar()
{
    // A war may be deleted from anywhere (clearing, the history database); it
    // must not stay behind in the lists or the statuses as a dangling pointer.
    if (CCurrentGameState* const pGameState = CCurrentGameState::GetInstance())
    {
        // The war is taken out of both the current and the previous lists, whichever holds it.
        pGameState->GetCurrentWars().Remove(this);
        pGameState->GetPreviousWars().Remove(this);
        for (CCountryTag const& attacker : m_Attackers)
        {
            for (CCountryTag const& defender : m_Defenders)
            {
                // Both directions of every attacker and defender pair are checked, and only a
                // status still pointing to this war is cleared.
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

bool CWar::IsAttacker(CCountryTag const& tag) const
{
    return m_Attackers.Find(tag).IsValid();
}

bool CWar::IsDefender(CCountryTag const& tag) const
{
    return m_Defenders.Find(tag).IsValid();
}

void CWar::AddReference(CList<CCountryTag> const& side, CCountryTag const& tag)
{
    SetTogether(side, tag, true);
}

void CWar::RemoveReference(CList<CCountryTag> const& side, CCountryTag const& tag)
{
    SetTogether(side, tag, false);
}

void CWar::PostTakeOver(CList<CCountryTag> const& side, CList<CCountryTag> const& enemies, CCountryTag const& tag) const
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return;
    }
    CCountryTag const& player = pGameState->GetPlayer();
    char const* type = nullptr;
    // The side's head is read before the newcomer is placed: the player is told when the player
    // leads the side that gets a new leader (ALLYTAKEOVER) or is the one taking over
    // (ALLYTAKEOVERWE); otherwise nothing is posted.
    if (!side.IsEmpty() && player.IsValid() && *side.GetHead() == player)
    {
        type = "ALLYTAKEOVER";
    }
    else if (player.IsValid() && tag == player)
    {
        type = "ALLYTAKEOVERWE";
    }
    if (type != nullptr)
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
        values.Append(CMessageValue(CString("TARGETLIST"), NamesOf(enemies)));
        values.Append(CMessageValue(CString("ACTOR"), tag.GetName()));
        // The message is about the newcomer and goes to the player, with the enemies' names
        // filling TARGETLIST.
        handler.DoMessage(handler.MakeMessage(type, values, tag, nullptr, player));
    }
}

bool CWar::Join(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, bool mayTakeLead,
                char const* illegal)
{
    // A country already on the side succeeds with nothing changed.
    if (side.Find(tag).IsValid())
    {
        return true;
    }
    if (!IsCountryOfGame(tag))
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << illegal << tag.GetTag() << " is no country of the game and stays out of " << m_Name;
        return false;
    }
    if (enemies.Find(tag).IsValid())
    {
        // A country on both sides would be at war with itself.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << illegal << tag.GetTag() << " is already on the other side of " << m_Name;
        return false;
    }
    // A country already at war with one of the enemies in another war stays
    // out: one status can point to one war only, and binding it to this war
    // would leave the other war with sides that are no longer at war.
    for (CCountryTag const& enemy : enemies)
    {
        CDiplomacyStatus const* const pOwn = StatusOf(tag, enemy);
        CDiplomacyStatus const* const pTheirs = StatusOf(enemy, tag);
        CWar const* const pOther = pOwn != nullptr && pOwn->HasWar()         ? pOwn->GetWar()
                                   : pTheirs != nullptr && pTheirs->HasWar() ? pTheirs->GetWar()
                                                                             : nullptr;
        if (pOther != nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << illegal << tag.GetTag() << " is already at war with " << enemy.GetTag() << " in "
                << pOther->GetName() << " when attempted to be added to " << m_Name;
            return false;
        }
    }
    if (IsSuccessionWar())
    {
        // In a succession war nobody takes the lead, so a newcomer is always appended.
        mayTakeLead = false;
    }
    // Taking the lead needs an empty side or a computer-run leader; a side led by a human keeps
    // its leader and the newcomer is appended.
    if (mayTakeLead && (side.IsEmpty() || IsComputerRun(*side.GetHead())))
    {
        if (!m_bLoading)
        {
            // No message is posted while loading, when the sides are being rebuilt from a save.
            PostTakeOver(side, enemies, tag);
        }
        side.Insert(tag);
    }
    else
    {
        side.Append(tag);
    }
    // Called once the tag is on the side, so every member is marked as fighting together with it.
    AddReference(side, tag);
    // Both statuses between the newcomer and each enemy are bound to this war; the earlier loop
    // has made sure neither held another war.
    for (CCountryTag const& enemy : enemies)
    {
        CDiplomacyStatus* const pOwn = StatusOf(tag, enemy);
        CDiplomacyStatus* const pTheirs = StatusOf(enemy, tag);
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
    // While loading, neither the war flags nor the computer players are updated.
    if (!m_bLoading)
    {
        NotifyOpponents(AI_NOTIFY_WAR, &CAISubscriber::NotifyWar, tag, enemies);
    }
    return true;
}

void CWar::NotifyOpponents(CAINotificationType type, CAIRouter::CCountriesMember member, CCountryTag const& tag,
                           CList<CCountryTag> const& enemies)
{
    CCountry* const pCountry = CountryOfCurrentGame(tag);
    if (pCountry == nullptr)
    {
        return;
    }
    // The loop runs over a copy of enemies, so a notification that changes the list passed in
    // cannot disturb it.
    for (CCountryTag const& enemy : CList<CCountryTag>(enemies))
    {
        if (CCountry* const pEnemy = CountryOfCurrentGame(enemy))
        {
            CAIRouter::Notify(type, member, *pCountry, *pEnemy);
        }
    }
}

bool CWar::Leave(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, char const* illegal)
{
    if (!side.Find(tag).IsValid())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << illegal << tag.GetTag() << " is not on its side of " << m_Name;
        return false;
    }
    // The tag leaves the side before RemoveReference, so the remaining members lose their
    // fighting-together marks with it.
    side.Remove(tag);
    RemoveReference(side, tag);
    for (CCountryTag const& enemy : enemies)
    {
        CDiplomacyStatus* const pOwn = StatusOf(tag, enemy);
        CDiplomacyStatus* const pTheirs = StatusOf(enemy, tag);
        // A pair not bound to this war is logged, but the leave goes on; unlike Join, Leave
        // updates the war flags without looking at m_bLoading.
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
    // The computer players of every enemy are told of peace, whether or not each pair's statuses
    // were bound to this war.
    NotifyOpponents(AI_NOTIFY_PEACE, &CAISubscriber::NotifyPeace, tag, enemies);
    return true;
}

bool CWar::AddAttacker(CCountryTag const& tag, bool recordHistory, bool mayTakeLead)
{
    // Checked here as well as in Join, so adding a member twice records no second history entry.
    if (m_Attackers.Find(tag).IsValid())
    {
        return true;
    }
    if (!Join(m_Attackers, m_Defenders, tag, mayTakeLead, "Illegal AddAttacker:  "))
    {
        return false;
    }
    // Only recorded changes get a side-change entry dated today; loading passes false.
    if (recordHistory)
    {
        auto* const pChange = new CSideChange(this, KEYWORD_ADD_ATTACKER);
        pChange->AssignMember(tag);
        AddHistory(pChange, CCurrentGameState::Today());
    }
    return true;
}

bool CWar::AddDefender(CCountryTag const& tag, bool recordHistory, bool mayTakeLead)
{
    if (m_Defenders.Find(tag).IsValid())
    {
        return true;
    }
    if (!Join(m_Defenders, m_Attackers, tag, mayTakeLead, "Illegal AddDefender:  "))
    {
        return false;
    }
    if (recordHistory)
    {
        auto* const pChange = new CSideChange(this, KEYWORD_ADD_DEFENDER);
        pChange->AssignMember(tag);
        AddHistory(pChange, CCurrentGameState::Today());
    }
    return true;
}

bool CWar::RemoveAttacker(CCountryTag const& tag, bool recordHistory)
{
    if (!Leave(m_Attackers, m_Defenders, tag, "Illegal RemoveAttacker:  "))
    {
        return false;
    }
    if (recordHistory)
    {
        // Only recorded removals clear the succession target; a removal with recordHistory false
        // leaves it set even when the target leaves.
        if (m_SuccessionTarget == tag)
        {
            m_SuccessionTarget = CCountryTag();
        }
        auto* const pChange = new CSideChange(this, KEYWORD_REM_ATTACKER);
        pChange->AssignMember(tag);
        AddHistory(pChange, CCurrentGameState::Today());
    }
    return true;
}

bool CWar::RemoveDefender(CCountryTag const& tag, bool recordHistory)
{
    if (!Leave(m_Defenders, m_Attackers, tag, "Illegal RemoveDefender:  "))
    {
        return false;
    }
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
    return true;
}

// Each change is wrapped in a new dated entry, and the history holds the wrapper at its top level;
// ListBattlesUpTo looks one level down to find the change.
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
    // Unrecorded or null results are not listed at all.
    if (!recordHistory || pResult == nullptr)
    {
        return;
    }
    // m_Battles keeps the raw pointer while the change owns the result through the unique_ptr, so
    // the list never deletes a result.
    m_Battles.push_back(pResult);
    auto* const pChange = new CBattleResultChange(this);
    pChange->AssignMember(std::unique_ptr<CBattleResult>(pResult));
    AddHistory(pChange, CCurrentGameState::Today());
}

void CWar::RemoveBattleResult(CBattleResult* pResult)
{
    // Only the first match is taken out; a result that is not listed is ignored.
    auto const found = std::find(m_Battles.begin(), m_Battles.end(), pResult);
    if (found != m_Battles.end())
    {
        m_Battles.erase(found);
    }
}

void CWar::ListBattlesUpTo(CRZ5Date const& date)
{
    // The list is rebuilt from the history: top-level entries dated up to the given date and their
    // direct children are examined, and deeper entries are not.
    m_Battles.clear();
    auto const list = [this](CHistoryEntry const* pEntry)
    {
        if (pEntry->GetToken() == KEYWORD_BATTLE)
        {
            // The static_cast rests on the token: only entries with KEYWORD_BATTLE are treated as
            // battle changes, and one without a result adds nothing.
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
            // Every entry is checked rather than stopping at the first late one, so the result
            // does not depend on the order of the children.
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
    // The battle list is rebuilt after the future is destroyed, so it keeps no pointer into a
    // destroyed change.
    m_pHistory->DestroyChildrenAfter(today);
    ListBattlesUpTo(today);
}

CRZ5Date CWar::GetStartDate() const
{
    for (CHistoryEntry const* pEntry : m_pHistory->GetChildren())
    {
        // Dates of year 1 or earlier count as undated: the first entry past year 1 gives the
        // start, and with none the default date comes back.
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
        // The same rule from the back: the last entry past year 1 gives the end.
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
    // Written in this order: name, history, each attacker and each defender as its tag string in
    // side order, the succession target only in a succession war, then the last action. Reading
    // appends the sides in the saved order.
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
    // A block where a tag belongs is reported as malformed and skipped.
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
    // The text must be three characters long, name a valid tag exactly and have an id inside the
    // database; "AB" fails on length alone, and every failure is reported as malformed.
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
            // No history and no lead, so attackers are appended in the saved order.
            AddAttacker(tag, false, false);
            m_bLoading = false;
        }
        break;
    case KEYWORD_DEFENDER:
        if (ReadCountryTag(reader, tag))
        {
            // Rejected before Join, which would also refuse it but only log it as a game error
            // instead of reporting the save as malformed.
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
            // The target is set only when the value names a country of the database; otherwise the
            // earlier value stays.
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
    // EndOfTime lets every battle change the history holds at its first two levels into the list,
    // whatever its date.
    ListBattlesUpTo(EndOfTime);
}

namespace
{
// Beyond this many wars of one name the names stop counting: a name text
// without its ordinal would otherwise be searched for ever.
constexpr int32_t MAX_NAME_ORDINAL = 10000;

CText WarLocalised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key));
}

// The localised adjective of a country; nothing for a tag that names none.
CString AdjectiveOf(CCountryTag const& tag)
{
    return tag.IsValid() ? tag.GetAdjective() : CString();
}

char const* OrdinalSuffix(int32_t ordinal)
{
    // Only 11, 12 and 13 themselves are taken out before the last digit decides: 21 gives ST, 22
    // ND, 12 TH and 4 TH.
    if (ordinal == 11 || ordinal == 12 || ordinal == 13)
    {
        return "TH";
    }
    switch (ordinal % 10)
    {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
    }
}
} // namespace

void CWar::GenerateName(bool succession, bool hasCasusBelli)
{
    char const* key = "NORMAL_WAR_NAME";
    // The adjectives come from the heads of the two sides; an empty side gives an empty adjective.
    CCountryTag const first = m_Attackers.IsEmpty() ? CCountryTag() : *m_Attackers.GetHead();
    CCountryTag const second = m_Defenders.IsEmpty() ? CCountryTag() : *m_Defenders.GetHead();
    CCountryTag target;
    if (succession)
    {
        key = "SUCCESSION_WAR_NAME";
        // In a succession war the target is the second attacker; with fewer than two attackers the
        // TARGET placeholder stays empty.
        auto position = m_Attackers.begin();
        if (position != m_Attackers.end() && ++position != m_Attackers.end())
        {
            target = *position;
        }
    }
    else if (!hasCasusBelli)
    {
        key = "AGRESSION_WAR_NAME";
    }
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    // The war's own name is no other war's: renaming a war never counts itself.
    m_Name = CString();
    CString name;
    // Ordinal 1 adds nothing to the name, while 2 adds "2", the localised ND key and a space. The
    // first name DoesWarNameExist does not report is kept; if every name up to MAX_NAME_ORDINAL
    // exists, the last one tried is used.
    for (int32_t ordinal = 1; ordinal <= MAX_NAME_ORDINAL; ++ordinal)
    {
        CText text = WarLocalised(key);
        text.Set(CString("FIRST"), AdjectiveOf(first));
        text.Set(CString("SECOND"), AdjectiveOf(second));
        text.Set(CString("TARGET"), AdjectiveOf(target));
        CString order;
        if (ordinal > 1)
        {
            order = CString(ordinal) + WarLocalised(OrdinalSuffix(ordinal)).GetString() + CString(" ");
        }
        text.Set(CString("ORDER"), order);
        name = text.GetString();
        // Without a game state the first name is taken at once.
        if (pGameState == nullptr || !pGameState->DoesWarNameExist(name))
        {
            break;
        }
    }
    m_Name = name;
}
