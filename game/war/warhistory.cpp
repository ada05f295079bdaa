// The war history's entries, their reading, writing and execution, and the battle records they hold.
#include "game/war/warhistory.h"

#include <algorithm>
#include <limits>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"

namespace
{
// A tag that reading refuses as a side change and that executing a side change skips, so no side
// ever gains or loses it through the history.
char const UNKNOWN_TAG[] = "XXX";

// The key of each unit kind, in index order.
int const UNIT_KIND_KEYS[CBattleSide::NO_OF_UNIT_KINDS] = {
    KEYWORD_INFANTRY, KEYWORD_CAVALRY, KEYWORD_ARTILLERY, KEYWORD_BIG_SHIP,
    KEYWORD_LIGHT_SHIP, KEYWORD_GALLEY, KEYWORD_TRANSPORT,
};

// The order in which a side writes its counts.
CBattleSide::EUnitKind const WRITE_ORDER[CBattleSide::NO_OF_UNIT_KINDS] = {
    CBattleSide::CAVALRY,   CBattleSide::GALLEY,   CBattleSide::LIGHT_SHIP, CBattleSide::BIG_SHIP,
    CBattleSide::ARTILLERY, CBattleSide::INFANTRY, CBattleSide::TRANSPORT,
};

// Saturates a 64-bit intermediate to the int32 range instead of wrapping; for example
// 3,000,000,000 becomes 2,147,483,647 and -3,000,000,000 becomes -2,147,483,648.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Where a plain value is expected but a block opens, the statement is reported as malformed and
// its value skipped, and true tells the caller to stop; on false nothing has been consumed and the
// caller reads the value itself.
bool SkipBlockValue(CReader& reader)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return true;
    }
    return false;
}

// Only the four side keywords reach this; any token other than the first three falls to the
// rem_defender text.
char const* SideKeyText(int token)
{
    switch (token)
    {
    case KEYWORD_ADD_ATTACKER: return " add_attacker in ";
    case KEYWORD_REM_ATTACKER: return " rem_attacker in ";
    case KEYWORD_ADD_DEFENDER: return " add_defender in ";
    default: return " rem_defender in ";
    }
}
} // namespace

// CBattleSide

int32_t CBattleSide::GetCount(int32_t kind) const
{
    // A kind outside 0 to NO_OF_UNIT_KINDS-1 reads as zero instead of indexing past the counts.
    return kind >= 0 && kind < NO_OF_UNIT_KINDS ? m_Counts[kind] : 0;
}

void CBattleSide::SetCount(int32_t kind, int32_t count)
{
    // A kind out of range is silently ignored.
    if (kind >= 0 && kind < NO_OF_UNIT_KINDS)
    {
        m_Counts[kind] = count;
    }
}

CFixedPoint CBattleSide::GetLossRatio() const
{
    // The sum is 64-bit, so even every count at the int32 maximum cannot overflow it.
    int64_t sum = 0;
    for (int32_t count : m_Counts)
    {
        sum += count;
    }
    // An empty or non-positive strength gives a default-constructed ratio rather than dividing by
    // zero.
    if (sum <= 0)
    {
        return CFixedPoint();
    }
    // In thousandths, without passing through a fixed-point quotient that
    // would overflow for large armies.
    CFixedPoint ratio;
    // Losses times the resolution over the strength: 400 infantry and 100 cavalry with 250 losses
    // give 250*R/500, an underlying value of R/2, a ratio of one half.
    ratio.SetUnderlyingValue(ClampToInt32(static_cast<int64_t>(m_nLosses) * CFixedPoint::GetResolution() / sum));
    return ratio;
}

void CBattleSide::WriteMembers(CWriter& writer) const
{
    // Writes follow WRITE_ORDER, not index order; only positive counts appear, while losses are
    // written even when zero.
    for (EUnitKind const kind : WRITE_ORDER)
    {
        if (m_Counts[kind] > 0)
        {
            writer.Write(UNIT_KIND_KEYS[kind], static_cast<int>(m_Counts[kind]));
        }
    }
    writer.Write(KEYWORD_LOSSES, static_cast<int>(m_nLosses));
}

void CBattleSide::ReadMember(CReader& reader, int key)
{
    if (key == KEYWORD_LOSSES)
    {
        if (SkipBlockValue(reader))
        {
            return;
        }
        // Absolute losses are the normal case; percentages are switched on only while a battle is
        // read from a history file.
        if (!m_bLossesArePercent)
        {
            int losses = 0;
            reader.Read(losses);
            m_nLosses = losses;
            return;
        }
        // A percentage of the strength read so far, truncated.
        CFixedPoint percent;
        reader.Read(percent);
        int64_t sum = 0;
        for (int32_t count : m_Counts)
        {
            sum += count;
        }
        // With counts totalling 1000 and 12.5 percent, this is 1000*12.5R/(100R), so 125 losses.
        // Only counts read before the losses line count, so a count that follows it leaves the
        // losses unchanged.
        m_nLosses = ClampToInt32(sum * percent.GetUnderlyingValue() / (100 * int64_t{CFixedPoint::GetResolution()}));
        return;
    }
    // The kind is the index whose key matches, found by a linear scan of UNIT_KIND_KEYS.
    for (int32_t kind = 0; kind < NO_OF_UNIT_KINDS; ++kind)
    {
        if (UNIT_KIND_KEYS[kind] == key)
        {
            if (SkipBlockValue(reader))
            {
                return;
            }
            int count = 0;
            reader.Read(count);
            m_Counts[kind] = count;
            return;
        }
    }
    // An unknown statement is logged and its value skipped, so the rest of the block is still
    // read.
    Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown statement " << reader.GetKey().GetText()
                                                << " in battleresult.";
    reader.SkipToken();
}

// CBattleResult

void CBattleResult::Invert()
{
    // Views the battle from the other side; inverting twice restores the original.
    std::swap(m_Attacker, m_Defender);
    m_bWin = !m_bWin;
}

void CBattleResult::SetLossesArePercent(bool bPercent)
{
    m_Attacker.SetLossesArePercent(bPercent);
    m_Defender.SetLossesArePercent(bPercent);
}

void CBattleResult::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_Name);
    // The location is written only when known, so on reading a battle without one keeps whatever
    // location it had.
    if (m_pLocation != nullptr)
    {
        writer.Write(KEYWORD_LOCATION, static_cast<int>(m_pLocation->GetID()));
    }
    // Written as yes or no; reading also accepts win as a victory.
    writer.WriteTokenValue(KEYWORD_RESULT, m_bWin ? KEYWORD_YES : KEYWORD_NO);
    writer.Write(KEYWORD_ATTACKER, m_Attacker);
    writer.Write(KEYWORD_DEFENDER, m_Defender);
}

void CBattleResult::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_NAME:
        if (!SkipBlockValue(reader))
        {
            reader.Read(m_Name);
        }
        break;
    case KEYWORD_LOCATION:
    {
        if (SkipBlockValue(reader))
        {
            break;
        }
        int id = 0;
        reader.Read(id);
        CMap const* const pMap = CMap::AccessInstance();
        // The id must lie from 1 to below the map's maximum and name an existing province;
        // otherwise the statement is malformed and the previous location stays.
        if (pMap == nullptr || id <= 0 || id >= pMap->GetMaxNumberOfProvinces() ||
            pMap->GetProvinces()[static_cast<size_t>(id)] == nullptr)
        {
            reader.ReportMalformed();
            break;
        }
        m_pLocation = pMap->GetProvinces()[static_cast<size_t>(id)];
        break;
    }
    case KEYWORD_RESULT:
        // Any other value, or a block, leaves m_bWin as it was.
        if (!SkipBlockValue(reader) && (reader.GetValue().Match(KEYWORD_YES) || reader.GetValue().Match(KEYWORD_WIN)))
        {
            m_bWin = true;
        }
        break;
    case KEYWORD_ATTACKER:
    case KEYWORD_DEFENDER:
        // Each side must be a block; it is read into the existing side, so a repeated side
        // statement overwrites only the counts it names.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            break;
        }
        reader.Read(key == KEYWORD_ATTACKER ? m_Attacker : m_Defender);
        break;
    default:
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown statement " << reader.GetKey().GetText()
                                                    << " in battleresult.";
        reader.SkipToken();
        break;
    }
}

// CWarHistoryEntry

int CWarHistoryEntry::GetToken() const
{
    return KEYWORD_ACTIVE_WAR;
}

void CWarHistoryEntry::Write(CWriter& writer) const
{
    // An entry without changes writes nothing, so empty dated entries vanish from a save.
    if (HasChildren())
    {
        CPersistent::Write(writer);
    }
}

void CWarHistoryEntry::WriteMembers(CWriter& writer) const
{
    WriteChildren(writer);
}

void CWarHistoryEntry::ReadMember(CReader& reader, int key)
{
    // Every accepted case sets pChange and breaks; every refused case returns, so AddHistory never
    // receives null.
    CHistoryEntry* pChange = nullptr;
    switch (key)
    {
    case KEYWORD_NAME:
    {
        if (SkipBlockValue(reader))
        {
            return;
        }
        CString name;
        reader.Read(name);
        auto* const pRename = new CNameChange(m_pWar);
        pRename->AssignMember(name);
        pChange = pRename;
        break;
    }
    case KEYWORD_ADD_ATTACKER:
    case KEYWORD_REM_ATTACKER:
    case KEYWORD_ADD_DEFENDER:
    case KEYWORD_REM_DEFENDER:
    {
        if (SkipBlockValue(reader))
        {
            return;
        }
        CString text;
        reader.Read(text);
        CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
        CCountryTag tag = pCountries != nullptr ? pCountries->GetTag(text.GetCharPtr()) : CCountryTag();
        // Besides lying in the database's range and not being the unknown tag, the text must be
        // exactly TAG_LENGTH characters and spell the tag found, so a lookup that yields some
        // other country is refused.
        bool const bReal = tag.GetID() > 0 && pCountries != nullptr && tag.GetID() < pCountries->GetCount() &&
                           !tag.IsTag(UNKNOWN_TAG) && text.GetSize() == CCountryTag::TAG_LENGTH &&
                           tag.IsTag(text.GetCharPtr());
        if (!bReal)
        {
            if (m_pWar == nullptr || !m_pWar->IsReadingHistoryFile())
            {
                // A save names only countries of the game.
                reader.ReportMalformed();
                return;
            }
            // Such a change would do nothing; kept, it would make every
            // save of the war unreadable.
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown countrytag for " << text << SideKeyText(key)
                                                        << m_pWar->GetName();
            return;
        }
        auto* const pSide = new CSideChange(m_pWar, key);
        pSide->AssignMember(tag);
        pChange = pSide;
        break;
    }
    case KEYWORD_BATTLE:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        auto pResult = std::make_unique<CBattleResult>();
        // Percent mode lasts only for this one read and is switched off afterwards, so the stored
        // result holds absolute losses that are written back as such.
        pResult->SetLossesArePercent(m_pWar != nullptr && m_pWar->IsReadingHistoryFile());
        reader.Read(*pResult);
        pResult->SetLossesArePercent(false);
        if (pResult->GetLocation() == nullptr)
        {
            // A battle without a location is logged but still kept.
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Battleresult missing location for " << pResult->GetName();
        }
        auto* const pBattle = new CBattleResultChange(m_pWar);
        pBattle->AssignMember(std::move(pResult));
        pChange = pBattle;
        break;
    }
    default:
        // Unknown statements are skipped here without the log line the battle reader writes.
        reader.SkipToken();
        return;
    }
    // The single change becomes part of this entry.
    AddHistory(pChange);
}

// CWarHistory

void CWarHistory::Write(CWriter& writer) const
{
    // Unlike a dated entry, the history itself is written even when it holds no changes.
    CPersistent::Write(writer);
}

void CWarHistory::ReadMember(CReader& reader, int key)
{
    char const* const text = reader.GetKey().GetText();
    // A date key with a block becomes a new dated entry; its date is set after the block is read,
    // and any other statement is read as a change of the history's own entry.
    if (IsHistoryDateKey(text) && reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        CRZ5Date date;
        date.SetFromString(CString(text));
        auto* const pDated = new CWarHistoryEntry(GetWar());
        pDated->Read(reader);
        SetJustOurDate(date);
        AddHistory(pDated);
        return;
    }
    CWarHistoryEntry::ReadMember(reader, key);
}

// The changes

int CNameChange::GetToken() const
{
    return KEYWORD_NAME;
}

void CNameChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_NewName);
}

void CNameChange::Execute(bool bForwards)
{
    CWar* const pWar = GetWar();
    if (pWar == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // The old name is captured only when going forwards, so undoing restores the name from
        // before the matching forward run; forward must come first.
        m_OldName = pWar->GetName();
        pWar->SetName(m_NewName);
    }
    else
    {
        pWar->SetName(m_OldName);
    }
}

void CSideChange::Write(CWriter& writer) const
{
    writer.Write(m_nToken, m_Country.GetTagString());
}

void CSideChange::Execute(bool bForwards)
{
    CWar* const pWar = GetWar();
    if (pWar == nullptr || m_Country.GetID() == 0 || m_Country.IsTag(UNKNOWN_TAG))
    {
        return;
    }
    // Undoing swaps add and remove: add_attacker forwards joins, add_attacker backwards leaves,
    // and rem_defender backwards rejoins the defenders.
    bool const bJoin = (m_nToken == KEYWORD_ADD_ATTACKER || m_nToken == KEYWORD_ADD_DEFENDER) == bForwards;
    bool const bAttackers = m_nToken == KEYWORD_ADD_ATTACKER || m_nToken == KEYWORD_REM_ATTACKER;
    if (bJoin)
    {
        // Replay records no history and never lets the country take the lead.
        bAttackers ? pWar->AddAttacker(m_Country, false, false) : pWar->AddDefender(m_Country, false, false);
    }
    else
    {
        bAttackers ? pWar->RemoveAttacker(m_Country, false) : pWar->RemoveDefender(m_Country, false);
    }
}

CBattleResultChange::~CBattleResultChange()
{
    // The war's battle list only refers to the result.
    if (GetWar() != nullptr && m_pResult != nullptr)
    {
        GetWar()->RemoveBattleResult(m_pResult.get());
    }
}

void CBattleResultChange::AssignMember(std::unique_ptr<CBattleResult> pResult)
{
    m_pResult = std::move(pResult);
}

int CBattleResultChange::GetToken() const
{
    return KEYWORD_BATTLE;
}

void CBattleResultChange::Write(CWriter& writer) const
{
    if (m_pResult != nullptr)
    {
        writer.Write(KEYWORD_BATTLE, *m_pResult);
    }
}

void CBattleResultChange::Execute(bool bForwards)
{
    CWar* const pWar = GetWar();
    if (pWar == nullptr || m_pResult == nullptr)
    {
        return;
    }
    // Forwards and backwards add and drop the same pointer, so history replayed either way keeps
    // the war's battle list matching; this change keeps owning the result.
    if (bForwards)
    {
        pWar->AddBattleResult(m_pResult.get(), false);
    }
    else
    {
        pWar->RemoveBattleResult(m_pResult.get());
    }
}
