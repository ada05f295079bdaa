// CGameState's save form: the top level of a save game, as far as the parts it holds exist, and its files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/discfile.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/exception.h"
#include "engine/system/system.h"
#include "engine/core/random.h"
#include "game/country/countrydatabase.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "game/world/digest.h"
#include "game/world/historicalindices.h"
#include "game/world/mercenarygenerator.h"
#include "game/world/papacy.h"
#include "game/world/revoltmanager.h"
#include "port/platform/files.h"

namespace
{
// The statement of the mercenary offers.
char const MERCENARIES_KEY[] = "mercenaries";

// Every dynamic identity type: 4712 + machine id for machine ids 0 to 4710.
constexpr int NO_OF_IDENTITY_TYPES = 4711;

// Writes, per dynamic identity type, the highest id handed out, raised to any unit or sub-unit id
// that a military construction in progress has reserved.
void WriteIdentityCounters(CWriter& writer, CArray<CProvince*> const& provinces)
{
    // Indexed by type minus CID::LAST_STATIC_TYPE; GetMaxID fills in the highest id of each type.
    std::vector<CID> highest(NO_OF_IDENTITY_TYPES);
    CReferenceObject::GetMaxID(highest.data(), NO_OF_IDENTITY_TYPES);
    // The identities that recruits under way will take count as given out already.
    for (CProvince const* pProvince : provinces)
    {
        if (pProvince == nullptr)
        {
            continue;
        }
        for (CConstruction const* pConstruction : pProvince->GetConstructions())
        {
            auto const* const pRecruits = dynamic_cast<CMilitaryConstruction const*>(pConstruction);
            if (pRecruits == nullptr)
            {
                continue;
            }
            for (CID const& reserved : {pRecruits->GetUnitID(), pRecruits->GetSubUnitID()})
            {
                // The subtraction is unsigned, so a type below CID::LAST_STATIC_TYPE wraps to a
                // huge value and fails the bound check along with types past the table.
                uint32_t const k = reserved.GetType() - CID::LAST_STATIC_TYPE;
                if (reserved.IsDynamic() && k < static_cast<uint32_t>(NO_OF_IDENTITY_TYPES) &&
                    reserved.GetID() > highest[k].GetID())
                {
                    highest[k] = reserved;
                }
            }
        }
    }
    for (CID& identity : highest)
    {
        // Types whose id is 0 are left out of the file.
        if (identity.GetID() != 0)
        {
            writer.Write(KEYWORD_ID, identity);
        }
    }
}
} // namespace

// The statements go out in a fixed order; the inflation statistics must stay last, since
// ReadSaveBytes rejects a file whose final statement is anything else.
void CGameState::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_DATE, m_Date.GetRz5String());
    // The country played on this machine is this machine's own: every machine of a game has its own, so the digest
    // sees none.
    writer.Write(KEYWORD_PLAYER, IsWritingDigest() ? CCountryTag().GetTagString() : m_PlayerTag.GetTagString());
    // The running counters are saved so that a loaded game goes on counting from where this one
    // stopped; ReadMember rejects values below 1.
    writer.Write(KEYWORD_MONARCH, static_cast<int>(CMonarch::GetHistoricalMonarchIndex()));
    writer.Write(KEYWORD_CARDINAL, static_cast<int>(CCardinal::GetHistoricalCardinalIndex()));
    writer.Write(KEYWORD_LEADER, static_cast<int>(historicalindices::GetLeaderIndex()));
    writer.Write(KEYWORD_ADVISOR, static_cast<int>(historicalindices::GetAdvisorIndex()));
    writer.Write(KEYWORD_REBEL, static_cast<int>(CRevoltManager::AccessInstance().GetRebelIDIndex()));
    // The units made since the start (by events) count on from the start's.
    writer.Write(KEYWORD_UNIT, static_cast<int>(CCountry::_nStartUnitIndex));
    // The synchronised generator: a loaded game draws on where the saved one stopped.
    writer.Write(KEYWORD_SEED, static_cast<int>(CSystem::_nSeed));
    writer.Write(KEYWORD_COUNT, static_cast<int>(CSystem::_nRandomCount));
    // The identity counters are written for every machine's type, but each loading machine
    // restores only its own.
    WriteIdentityCounters(writer, m_Provinces);
    // The advisors in the pools and at court, before the countries that name them.
    for (CAdvisor const* pAdvisor : m_AdvisorManagement.CollectAdvisors(m_Countries))
    {
        writer.Write(KEYWORD_ADVISOR, *pAdvisor);
    }
    if (m_Empire.GetEmperor().IsValid())
    {
        writer.Write(KEYWORD_EMPEROR, m_Empire.GetEmperor().GetTagString());
    }
    // Each religion's defender of the faith under the religion's own keyword.
    if (CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance())
    {
        for (CReligion const* pReligion : pReligions->GetReligions())
        {
            if (pReligion != nullptr && pReligion->IsValid() && pReligion->HasDefender())
            {
                // Written under the religion's keyword and read back in ReadMember's default
                // branch, where ReadReligionDefender looks the key text up as a religion name.
                writer.Write(pReligion->GetKeywordId(), pReligion->GetDefender().GetTagString());
            }
        }
        // The religions of a later age that this game has opened.
        for (CReligion const* pReligion : pReligions->GetReligions())
        {
            if (pReligion != nullptr && pReligion->IsValid() && pReligion->IsHistoricallyRestricted() &&
                pReligion->IsEnabled())
            {
                // The religion's keyword goes out as the value, matching the KEYWORD_ENABLE case
                // of ReadMember.
                writer.WriteTokenValue(KEYWORD_ENABLE, pReligion->GetKeywordId());
            }
        }
    }
    writer.Write(KEYWORD_PAPACY, m_Papacy);
    writer.Write(KEYWORD_TRADE, m_Trade);
    for (CProvince const* pProvince : m_Provinces)
    {
        // Each province goes under its decimal id, the key form ReadProvinceNumber parses back; id
        // 0 is left out, and ReadMember rejects it too.
        if (pProvince->GetID() != 0)
        {
            writer.Write(CString(static_cast<int>(pProvince->GetID())), pProvince);
        }
    }
    // Slot 0 of m_Countries is skipped; ReadMember finds the others again by tag.
    for (size_t index = 1; index < m_Countries.size(); ++index)
    {
        CCountry const* const pCountry = m_Countries[index];
        writer.Write(pCountry->GetCountryTag().GetTagString(), pCountry);
    }
    writer.Write(KEYWORD_ACTIVE_ADVISORS, m_AdvisorManagement);
    // A plain string key rather than a keyword, so ReadMember's default branch matches it by name.
    writer.Write(CString(MERCENARIES_KEY), &CMercenaryGenerator::AccessInstance());
    writer.Write(KEYWORD_DIPLOMACY, m_Diplomacy);
    writer.Write(KEYWORD_COMBAT, m_CombatManager);
    for (CWar const* pWar : m_CurrentWars)
    {
        writer.Write(KEYWORD_ACTIVE_WAR, *pWar);
    }
    for (CWar const* pWar : m_PreviousWars)
    {
        writer.Write(KEYWORD_PREVIOUS_WAR, *pWar);
    }
    writer.Write(KEYWORD_INCOME_STATISTICS, m_IncomeStatistics);
    writer.Write(KEYWORD_NATION_SIZE_STATISTICS, m_NationSizeStatistics);
    // This must stay the final statement: ReadMember sets m_bLastStatementRead only for this key.
    writer.Write(KEYWORD_INFLATION_STATISTICS, m_InflationStatistics);
}

namespace
{
char const SESSION_NAME[] = "UNNAMED_SESSION";
char const TEXT_SAVE_START[] = "date";

// A save in the text form starts with its date statement; anything else is
// read as the binary form.
bool IsTextSave(std::string const& bytes)
{
    // A text shorter than the prefix, or empty, compares unequal and is read as binary.
    return bytes.compare(0, std::strlen(TEXT_SAVE_START), TEXT_SAVE_START) == 0;
}

// The number a key consists of, when it is nothing but decimal digits (at most nine).
bool ReadProvinceNumber(char const* text, int32_t& number)
{
    // At most nine digits keeps the value below one billion, inside int32_t; for example "0123"
    // gives 123, while "" and "12a" return false.
    size_t const length = std::strlen(text);
    if (length == 0 || length > 9)
    {
        return false;
    }
    number = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
        number = number * 10 + (text[i] - '0');
    }
    return true;
}

// A religion's defender of the faith: the key names a religion of the database, the value a valid tag. A
// religion with an unknown tag keeps no defender; false when the key is no religion.
bool ReadReligionDefender(CReader& reader, char const* name, bool isBlock)
{
    // Returning false hands the key on to CPersistent::ReadMember in the caller.
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    CReligion* const pReligion = pReligions != nullptr ? pReligions->GetReligion(CString(name)) : nullptr;
    if (pReligion == nullptr || !pReligion->IsValid())
    {
        return false;
    }
    // A block under a religion's name is reported, yet counts as handled, so it does not reach the
    // generic reader.
    if (isBlock)
    {
        reader.ReportMalformed();
        return true;
    }
    CString text;
    reader.Read(text);
    CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(text.GetCharPtr());
    // An unknown tag leaves the religion's earlier defender in place.
    if (tag.IsValid())
    {
        pReligion->SetDefender(tag);
    }
    else
    {
        reader.ReportMalformed();
    }
    return true;
}

std::string BytesOf(CBlob const& blob)
{
    // The copy takes GetSize() bytes, zero bytes included.
    return std::string(blob.GetData(), blob.GetSize());
}

// The first recorded error, for a one-line message.
CString FirstLine(CString const& errors)
{
    std::string const text = errors.GetCharPtr();
    // Without a newline, find gives npos and substr keeps the whole text.
    size_t const end = text.find('\n');
    return CString(text.substr(0, end).c_str());
}
} // namespace

// Called once for each top-level statement; keys with no keyword case reach the default branch,
// which tries provinces, countries, mercenaries and religion defenders in that order.
void CGameState::ReadMember(CReader& reader, int key)
{
    // Every save ends with the inflation statistics; a file whose last
    // statement is another was cut between two statements.
    m_bLastStatementRead = key == KEYWORD_INFLATION_STATISTICS;
    switch (key)
    {
    case KEYWORD_DATE:
    {
        CString text;
        reader.Read(text);
        CRZ5Date date(EndOfTime);
        date.SetFromString(text);
        // A date still equal to EndOfTime, or with a year outside 1 to 9999, is reported and
        // m_Date keeps its previous value.
        if (date == EndOfTime || date.GetYear() < 1 || date.GetYear() > 9999)
        {
            reader.ReportMalformed();
            break;
        }
        m_Date = date;
        break;
    }
    case KEYWORD_PLAYER:
    {
        // Who plays which country is the session's to decide, not the file's.
        CString ignored;
        // The value is read only so the reader moves past it.
        reader.Read(ignored);
        break;
    }
    case KEYWORD_MONARCH:
    case KEYWORD_CARDINAL:
    case KEYWORD_LEADER:
    case KEYWORD_ADVISOR:
    case KEYWORD_UNIT:
    {
        // KEYWORD_ADVISOR carries both the advisor counter and the advisor blocks that
        // WriteMembers writes under it; a block is an advisor, a number the counter.
        if (key == KEYWORD_ADVISOR && reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            CAdvisorManagement::ReadAdvisor(reader);
            break;
        }
        // A running number starts at 1; anything below, or a block, is damage.
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            break;
        }
        int index = 0;
        reader.Read(index);
        // Zero or a negative value is reported, and the counter keeps its current value.
        if (index < 1)
        {
            reader.ReportMalformed();
            break;
        }
        switch (key)
        {
        case KEYWORD_MONARCH: CMonarch::SetHistoricalMonarchIndex(index); break;
        case KEYWORD_CARDINAL: CCardinal::SetHistoricalCardinalIndex(index); break;
        case KEYWORD_LEADER: historicalindices::SetLeaderIndex(index); break;
        case KEYWORD_ADVISOR: historicalindices::SetAdvisorIndex(index); break;
        default:
            // KEYWORD_UNIT sets both the historical start index and CCountry::_nStartUnitIndex,
            // the value WriteMembers saves.
            historicalindices::SetStartUnitIndex(index);
            CCountry::_nStartUnitIndex = index;
            break;
        }
        break;
    }
    case KEYWORD_REBEL:
    {
        unsigned int index = 0;
        reader.Read(index);
        CRevoltManager::AccessInstance().SetRebelIDIndex(index);
        break;
    }
    case KEYWORD_SEED:
    {
        int seed = 0;
        reader.Read(seed);
        CSystem::_nSeed = seed;
        break;
    }
    case KEYWORD_COUNT:
    {
        int count = 0;
        reader.Read(count);
        if (count < 0)
        {
            reader.ReportMalformed();
            break;
        }
        CSystem::_nRandomCount = count;
        break;
    }
    case KEYWORD_ID:
    {
        CID identity;
        reader.Read(identity);
        // Only this machine's own dynamic type is restored: on machine 3 that is type
        // CID::LAST_STATIC_TYPE + 3; the other machines' counters are read and dropped.
        if (identity.GetType() == CID::LAST_STATIC_TYPE + CReferenceObject::GetLocalMachineID())
        {
            CReferenceObject::TotalInit(identity);
        }
        break;
    }
    case KEYWORD_EMPEROR:
    {
        CString text;
        reader.Read(text);
        CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(text.GetCharPtr());
        if (!tag.IsValid())
        {
            reader.ReportMalformed();
            break;
        }
        m_Empire.SetEmperor(tag, false);
        break;
    }
    case KEYWORD_ENABLE:
    {
        // A religion of a later age that the game had opened; anything else is damage.
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            break;
        }
        CString name;
        reader.Read(name);
        CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
        CReligion* const pReligion = pReligions != nullptr ? pReligions->GetReligion(name) : nullptr;
        if (pReligion == nullptr || !pReligion->IsValid())
        {
            reader.ReportMalformed();
            break;
        }
        pReligion->Enable();
        break;
    }
    case KEYWORD_PAPACY:
        reader.Read(m_Papacy);
        break;
    case KEYWORD_TRADE:
        reader.Read(m_Trade);
        break;
    case KEYWORD_ACTIVE_ADVISORS:
        reader.Read(m_AdvisorManagement);
        break;
    case KEYWORD_DIPLOMACY:
        reader.Read(m_Diplomacy);
        break;
    case KEYWORD_COMBAT:
        reader.Read(m_CombatManager);
        break;
    case KEYWORD_ACTIVE_WAR:
    case KEYWORD_PREVIOUS_WAR:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            break;
        }
        // The war goes into the current or the previous list according to the key it came under,
        // as WriteMembers wrote it.
        auto* const pWar = new CWar();
        reader.Read(*pWar);
        (key == KEYWORD_ACTIVE_WAR ? m_CurrentWars : m_PreviousWars).Append(pWar);
        break;
    }
    case KEYWORD_INCOME_STATISTICS:
        reader.Read(m_IncomeStatistics);
        break;
    case KEYWORD_NATION_SIZE_STATISTICS:
        reader.Read(m_NationSizeStatistics);
        break;
    case KEYWORD_INFLATION_STATISTICS:
        reader.Read(m_InflationStatistics);
        break;
    default:
    {
        char const* const text = reader.GetKey().GetText();
        bool const isBlock = reader.GetValue().Match(TOKEN_OPEN_BRACE);
        int32_t number = 0;
        if (ReadProvinceNumber(text, number))
        {
            // A number key must introduce a block and name an existing slot from 1 to
            // m_Provinces.size() - 1; anything else is reported as unexpected.
            if (!isBlock || number <= 0 || number >= static_cast<int32_t>(m_Provinces.size()) ||
                m_Provinces[static_cast<size_t>(number)] == nullptr)
            {
                reader.ReportUnexpected();
                break;
            }
            reader.Read(*m_Provinces[static_cast<size_t>(number)]);
            break;
        }
        CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(text);
        // The key must be exactly three characters, be the tag itself, and index a country present
        // in m_Countries.
        if (isBlock && std::strlen(text) == 3 && tag.IsValid() && tag.IsTag(text) && IsCountryIndex(tag.GetID()) &&
            m_Countries[static_cast<size_t>(tag.GetID())] != nullptr)
        {
            reader.Read(*m_Countries[static_cast<size_t>(tag.GetID())]);
            break;
        }
        if (isBlock && std::strcmp(text, MERCENARIES_KEY) == 0)
        {
            reader.Read(CMercenaryGenerator::AccessInstance());
            break;
        }
        if (ReadReligionDefender(reader, text, isBlock))
        {
            break;
        }
        // Keys that match nothing above go to CPersistent's generic handling.
        CPersistent::ReadMember(reader, key);
        break;
    }
    }
}

// The game is written to path + ".tmp" and renamed over the target only after the write succeeds,
// so a failed write leaves an existing save in place; problem says why.
bool CCurrentGameState::Save(CString const& path, bool binary, CString& problem) const
{
    std::string const target = path.GetCharPtr();
    std::string const temporary = target + ".tmp";
    try
    {
        {
            // The inner scope closes the writer before the rename.
            CWriter writer(CString(temporary.c_str()), false, binary, 0);
            writer.WriteTopLevelList(*this);
            // A full disc shows here, not when the file closes unheard.
            writer.Finish();
        }
    }
    catch (CException const& exception)
    {
        // The partial temporary file is removed, so a failed save leaves nothing behind.
        std::remove(temporary.c_str());
        problem = CString("Failed to write save file ") + path + CString(": ") + exception.GetInfo();
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        // errno is read at once, before std::remove can change it.
        std::string const reason = std::strerror(errno);
        std::remove(temporary.c_str());
        problem = CString("Failed to write save file ") + path + CString(": ") + CString(reason.c_str());
        return false;
    }
    return true;
}

std::string CCurrentGameState::SaveToBytes() const
{
    CBlob blob;
    {
        // The writer's scope ends before the blob is copied out.
        CWriter writer(new CMemoryFile(&blob, true, FILETYPE_BINARY));
        writer.WriteTopLevelList(*this);
    }
    return BytesOf(blob);
}

bool CCurrentGameState::Load(CString const& path, CString& problem)
{
    std::string bytes;
    std::string reason;
    if (!ReadFileBytes(path.GetCharPtr(), bytes, reason))
    {
        problem = CString("Failed to load save file ") + path + CString(": the file cannot be read (") +
                  CString(reason.c_str()) + CString(")");
        return false;
    }
    return LoadFromBytes(bytes, path, problem);
}

// ReadSaveBytes clears the game before parsing, so the current game is kept as a binary snapshot;
// on failure that snapshot is read back and the values saved below are put back.
bool CCurrentGameState::LoadFromBytes(std::string const& bytes, CString const& name, CString& problem)
{
    // The game as it is, in the binary form, to return to when the file fails.
    CBlob snapshot;
    {
        CWriter writer(new CMemoryFile(&snapshot, true, FILETYPE_BINARY));
        writer.WriteTopLevelList(*this);
    }
    int32_t const seed = CSystem::_nSeed;
    int32_t const count = CSystem::_nRandomCount;
    int32_t const speed = m_nGameSpeed;
    float const accumulator = m_fTickAccumulator;
    bool const loadedFromSave = m_bLoadedFromSave;
    bool const started = m_bGameStarted;
    // Whether opponents were running is noted so StartAI can start them again after a restore.
    bool const hadOpponents = !m_ComputerOpponents.empty();

    CString errors;
    if (ReadSaveBytes(bytes, errors))
    {
        m_bLoadedFromSave = true;
        // Called on both paths once CSystem::_nSeed and CSystem::_nRandomCount hold their final
        // values.
        CRandom::SynchronisedSeed();
        ClearSynchChecks();
        return true;
    }
    problem = CString("Failed to load save file ") + name + CString(": ") + FirstLine(errors);
    CString restoreErrors;
    // Errors from reading the snapshot back are not reported; problem names only the file's own
    // first error.
    ReadSaveBytes(BytesOf(snapshot), restoreErrors);
    CSystem::_nSeed = seed;
    CSystem::_nRandomCount = count;
    CRandom::SynchronisedSeed();
    m_nGameSpeed = speed;
    m_fTickAccumulator = accumulator;
    m_bLoadedFromSave = loadedFromSave;
    m_bGameStarted = started;
    if (hadOpponents)
    {
        StartAI();
    }
    return false;
}

bool CCurrentGameState::ReadSaveBytes(std::string const& bytes, CString& errors)
{
    // The idler is taken before Clear() and handed back after it.
    CRZ5Idler* const pIdler = m_pIdler;
    Clear();
    // EndOfTime marks "no date read yet" for the check after parsing.
    m_Date = CRZ5Date(EndOfTime);
    SetGraphicsOwner(pIdler);
    try
    {
        CBlob blob;
        // The bytes are copied into the blob that the memory file reads from.
        blob.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
        bool const text = IsTextSave(bytes);
        auto* const pFile = new CMemoryFile(&blob, false, text ? FILETYPE_TEXT : FILETYPE_BINARY);
        CLexer* const pLexer = text ? static_cast<CLexer*>(new CTextLexer(pFile)) : new CBinLexer(pFile);
        CReader reader(pLexer, CString(SESSION_NAME));
        // The program wrote the save: whatever it would not have written is damage.
        reader.SetStrict(true);
        // Reset so a flag left by an earlier read cannot pass a truncated file.
        m_bLastStatementRead = false;
        reader.Read(*this);
        if (!reader.IsOk())
        {
            errors = reader.GetErrors();
            return false;
        }
        if (reader.IsTruncated() || !m_bLastStatementRead)
        {
            errors = CString("the file ends early");
            return false;
        }
        // A stray closing brace can end the top-level list early; any bytes left after it fail the
        // load.
        if (!reader.IsAtFileEnd())
        {
            errors = CString("the file goes on after a closing brace near line ") +
                     CString(static_cast<int>(reader.GetLineNumber()));
            return false;
        }
        if (m_Date == CRZ5Date(EndOfTime))
        {
            errors = CString("the file names no date");
            return false;
        }
        // Derived state is rebuilt only after every check has passed.
        RebuildDerivedState();
        PrepareSavedGame();
    }
    catch (CException const& exception)
    {
        errors = CString("File exception: ") + exception.GetInfo();
        return false;
    }
    return true;
}
