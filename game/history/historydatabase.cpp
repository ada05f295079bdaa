/*
 * Loads every province's, country's, diplomacy and war time line from the history folders into a
 * single database, executes it between dates and hands the entries up to a start date to the
 * running game. LoadDatabase first makes one root per map province and one per database country,
 * so each root's index equals its id even where no file exists, and then reads the files into
 * those roots. Execute runs every root in turn; MoveIntoGameState lends the entries to the game's
 * own roots and moves running and finished wars out of the database. The hook tables let provinces
 * and countries make their own roots and record changes made during play by rebuilding each one as
 * a dated text statement that the normal reader parses.
 */
#include "game/history/historydatabase.h"


#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/tokens.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryhistoryhooks.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomacy.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/province/provincehistoryhooks.h"
#include "game/rules/building.h"
#include "game/rules/datafilereader.h"
#include "game/rules/idea.h"
#include "game/war/war.h"
#include "game/war/warhistory.h"
#include "game/world/gamestate.h"
#include "engine/data/keywordids.h"
#include "engine/system/directorysettings.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"

namespace
{
// The source name given to the reader of every statement recorded during play.
char const SESSION_NAME[] = "UNNAMED_SESSION";

// The leading integer of a file name: blanks skipped, an optional sign, the
// digits; no digits give 0, and a number too long for a province is -1.
int32_t LeadingNumber(char const* text)
{
    while (*text == ' ' || *text == '\t')
    {
        ++text;
    }
    bool bNegative = false;
    if (*text == '-' || *text == '+')
    {
        bNegative = *text == '-';
        ++text;
    }
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10 + (*text - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however many digits
        // follow.
        if (value > CMap::MAX_PROVINCE_IDS)
        {
            return -1;
        }
    }
    // A negative result is turned away by LoadProvinces, which accepts only numbers from 1 up.
    return bNegative ? static_cast<int32_t>(-value) : static_cast<int32_t>(value);
}

// The root parses the whole file through its own Read, so the file's blocks are added to that
// root.
void ReadInto(CPersistent& root, CString const& path)
{
    CDataFileReader reader(path);
    root.Read(reader);
}

// The text of a keyword id.
char const* KeywordText(int key)
{
    if (key == 11)
    {
        return tokDescriptor[0].GetText();
    }
    int const index = key - 20;
    if (index <= 0 || index >= NO_OF_KEYWORDS)
    {
        return nullptr;
    }
    return tokDescriptor[index].GetText();
}

// One change recorded during play, made by reading its statement.
void ReadRecordedChange(CPersistent& root, CString const& keyText, CString const& value, CRZ5Date const& date)
{
    // An unknown key gives empty text from KeyText, and nothing is recorded for it.
    if (keyText.IsEmpty())
    {
        return;
    }
    // The statement has the same shape as a history file block: with key "owner" and value "SWE"
    // it reads <date string> = { owner = "SWE" }.
    std::string text = date.GetRz5String().GetCharPtr();
    text += " = { ";
    text += keyText.GetCharPtr();
    text += " = \"";
    text += value.GetCharPtr();
    text += "\" }\n";
    CBlob blob;
    // The statement's bytes without a closing zero, which would read as one more statement.
    blob.Append(text.data(), static_cast<uint32_t>(text.size()));
    CReader reader(new CTextLexer(new CMemoryFile(&blob, false, FILETYPE_TEXT)), CString(SESSION_NAME));
    // Parsed by the root's own Read, so a change recorded during play goes through the same path
    // as one loaded from a file.
    root.Read(reader);
}

std::unique_ptr<CPersistent> CreateProvinceHistory(CProvince& province)
{
    return std::make_unique<CProvinceHistory>(&province);
}

std::unique_ptr<CPersistent> CreateCountryHistory(CCountry& country)
{
    return std::make_unique<CCountryHistory>(&country);
}

// The root's own date goes back to a default date as well as its children, so it is left as a
// fresh root.
void ClearHistory(CPersistent& history)
{
    // The one function serves both tables, as it uses only the CHistoryEntry base that both kinds
    // of root share.
    auto& root = static_cast<CHistoryEntry&>(history);
    root.DestroyChildren();
    root.SetJustOurDate(CRZ5Date());
}

bool IsHistoryEmpty(CPersistent const& history)
{
    return !static_cast<CHistoryEntry const&>(history).HasChildren();
}

// The text of a change's key: a keyword, else the building, idea or policy of that keyword id.
CString KeyText(int key)
{
    if (CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance())
    {
        for (CBuilding const* pBuilding : pBuildings->GetBuildings())
        {
            if (pBuilding != nullptr && pBuilding->GetKeywordId() == key)
            {
                return pBuilding->GetKey();
            }
        }
    }
    if (CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance())
    {
        for (CIdeaGroup const* pGroup : pIdeas->GetGroups())
        {
            for (CIdea const* pIdea : pGroup->GetIdeas())
            {
                if (pIdea != nullptr && pIdea->GetKeywordId() == key)
                {
                    return pIdea->GetKey();
                }
            }
        }
    }
    if (key == KEYWORD_ACCEPTED_CULTURE)
    {
        // Gaining an accepted culture is written as its own history key.
        key = KEYWORD_ADD_ACCEPTED_CULTURE;
    }
    // A key that has no text gives an empty string, and ReadRecordedChange then records nothing.
    char const* const text = KeywordText(key);
    return CString(text != nullptr ? text : "");
}

void RecordProvince(CProvince& province, int key, CString const& value, CRZ5Date const& date)
{
    // A province that has no history root records nothing.
    if (province.GetHistory() == nullptr)
    {
        return;
    }
    ReadRecordedChange(*province.GetHistory(), KeyText(key), value, date);
}

void RecordCountry(CCountry& country, int key, CString const& value, CRZ5Date const& date)
{
    // The cast holds because CreateCountryHistory, the creation hook installed for countries,
    // makes every root a CCountryHistory.
    auto* const pRoot = static_cast<CCountryHistory*>(country.GetHistory());
    if (pRoot == nullptr)
    {
        return;
    }
    if (key == KEYWORD_MONARCH)
    {
        // The new ruler himself: a record that cannot be told as text.
        auto* const pBlock = new CCountryHistoryEntry(&country);
        auto* const pChange = new CMonarchChange(&country);
        pChange->AssignMember(country.GetCurrentMonarch());
        pBlock->AddHistory(pChange);
        // The block carries no date of its own; the root's date is set to the date of the change
        // before the block is added.
        pRoot->SetJustOurDate(date);
        pRoot->AddHistory(pBlock);
        return;
    }
    // An idea's or a policy's change may come with its name in the value: "name=value".
    if (key == 0)
    {
        std::string const text(value.GetCharPtr());
        size_t const equals = text.find('=');
        if (equals == std::string::npos)
        {
            return;
        }
        ReadRecordedChange(*pRoot, CString(text.substr(0, equals).c_str()), CString(text.substr(equals + 1).c_str()), date);
        return;
    }
    ReadRecordedChange(*pRoot, KeyText(key), value, date);
}

// The hook tables live for the whole program, so the pointers InstallHooks hands out never dangle.
SProvinceHistoryHooks const ProvinceHooks = {CreateProvinceHistory, ClearHistory, IsHistoryEmpty, RecordProvince};
SCountryHistoryHooks const CountryHooks = {CreateCountryHistory, ClearHistory, IsHistoryEmpty, RecordCountry};
} // namespace

// Null until AccessInstance first creates it, and again after UninitialiseInstance.
std::unique_ptr<CHistoryDataBase> CHistoryDataBase::_pInstance;

// A diplomacy history exists from the start, so GetDiplomaticHistory has an object to dereference
// before any load; DestroyDatabase keeps that true.
CHistoryDataBase::CHistoryDataBase() : m_pDiplomacy(std::make_unique<CDiplomaticHistory>())
{
}

CHistoryDataBase::~CHistoryDataBase()
{
    DestroyDatabase();
}

CHistoryDataBase* CHistoryDataBase::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CHistoryDataBase>();
    }
    return _pInstance.get();
}

// Unlike AccessInstance it never creates the database, so it can return null.
CHistoryDataBase* CHistoryDataBase::GetInstance()
{
    return _pInstance.get();
}

void CHistoryDataBase::UninitialiseInstance()
{
    _pInstance.reset();
}

// Negative or too large indexes give null, and so does every index before LoadDatabase has filled
// the vector.
CProvinceHistory* CHistoryDataBase::GetProvinceHistory(int32_t province) const
{
    if (province < 0 || static_cast<size_t>(province) >= m_Provinces.size())
    {
        return nullptr;
    }
    return m_Provinces[static_cast<size_t>(province)].get();
}

CCountryHistory* CHistoryDataBase::GetCountryHistory(int32_t country) const
{
    if (country < 0 || static_cast<size_t>(country) >= m_Countries.size())
    {
        return nullptr;
    }
    return m_Countries[static_cast<size_t>(country)].get();
}

std::vector<CString> CHistoryDataBase::ListFiles(CString const& subfolder)
{
    std::vector<CString> paths;
    for (CDirectorySettings::SCollectedFile const& file :
         CDirectorySettings::Current().CollectFiles(CDirectorySettings::HISTORY, CString(".txt"), subfolder))
    {
        paths.push_back(file.m_Path);
    }
    return paths;
}

void CHistoryDataBase::LoadDatabase()
{
    // Each loader clears or replaces its own part first, so calling LoadDatabase again rebuilds
    // the database rather than adding to it.
    CMonarch::SetHistoricalMonarchIndex(1);
    LoadProvinces();
    LoadCountries();
    LoadAdvisors();
    LoadDiplomacy();
    LoadWars();
}

void CHistoryDataBase::LoadProvinces()
{
    CMap const* const pMap = CMap::AccessInstance();
    int32_t const count = pMap->GetMaxNumberOfProvinces();
    m_Provinces.clear();
    // Every id gets a root, even 0 and ids whose province is missing, so an id can be used
    // directly as an index.
    for (int32_t id = 0; id < count; ++id)
    {
        m_Provinces.push_back(std::make_unique<CProvinceHistory>(pMap->GetProvince(id)));
    }
    for (CString const& path : ListFiles(CString("/Provinces/")))
    {
        std::string const full(path.GetCharPtr());
        std::string const name = full.substr(full.find_last_of('/') + 1);
        int32_t const number = LeadingNumber(name.c_str());
        // Number 0, negative numbers, the -1 given for over-long numbers, ids beyond the map and
        // ids without a province are skipped without any log line.
        if (number < 1 || number >= count || pMap->GetProvince(number) == nullptr)
        {
            continue;
        }
        CProvinceHistory& root = *m_Provinces[static_cast<size_t>(number)];
        // A second file with the same number is read into the same root after the first.
        ReadInto(root, path);
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "History loaded for #" << number << " filename = " << path
                                                    << " entires = " << root.GetNumberOfChildren();
    }
}

void CHistoryDataBase::LoadCountries()
{
    CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
    int32_t const count = pCountries->GetCount();
    m_Countries.clear();
    for (int32_t id = 0; id < count; ++id)
    {
        // An id past the end of the country list gets a default tag.
        CCountryTag const tag = id < static_cast<int32_t>(pCountries->GetCountries().size())
                                    ? pCountries->GetCountries()[static_cast<size_t>(id)]->GetCountryTag()
                                    : CCountryTag();
        m_Countries.push_back(std::make_unique<CCountryHistory>(pCountries->GetCountry(tag)));
    }
    for (CString const& path : ListFiles(CString("/Countries/")))
    {
        std::string const full(path.GetCharPtr());
        std::string name = full.substr(full.find_last_of('/') + 1);
        for (char& c : name)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // The file name is upper-cased and its first three characters are taken as the tag: "swe -
        // sweden.txt" gives "SWE"; a shorter name is taken whole.
        CCountryTag const tag = pCountries->GetTag(name.substr(0, 3).c_str());
        // Id 0, ids out of range and the tag "XXX" are reported as unknown and skipped.
        if (tag.GetID() <= 0 || tag.GetID() >= count || tag.IsTag("XXX"))
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown history file in country database - " << path;
            continue;
        }
        CCountryHistory& root = *m_Countries[static_cast<size_t>(tag.GetID())];
        ReadInto(root, path);
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "History loaded for #" << tag.GetTag()
                                                    << " filename = " << path
                                                    << " entires = " << root.GetNumberOfChildren();
    }
    // Starts at 1 to match the files, which are never read into id 0; a root still without blocks
    // after all files is reported.
    for (int32_t id = 1; id < count; ++id)
    {
        if (!m_Countries[static_cast<size_t>(id)]->HasChildren())
        {
            CCountry const* const pCountry = m_Countries[static_cast<size_t>(id)]->GetCountry();
            CCountryTag const tag = pCountry != nullptr ? pCountry->GetCountryTag() : CCountryTag();
            Log(__FILE__, __LINE__, GameError.GetKey())
                << tag.GetTag() << " - " << tag.GetName() << " is missing a history file.";
        }
    }
}

void CHistoryDataBase::LoadAdvisors()
{
    // Advisors are read with their own objects; until those exist the files are
    // listed and their statements checked, so that a damaged file is reported.
    for (CString const& path : ListFiles(CString("/Advisors/")))
    {
        CDataFileReader reader(path);
        int32_t count = 0;
        // Each pass reads one statement and skips its value, counting only "advisor" statements
        // and logging any other key.
        while (!reader.IsAtFileEnd())
        {
            reader.ReadSimpleStatement();
            if (CString(reader.GetKey().GetText()) != "advisor")
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << "Corrupt Advisor Table Entry - " << reader.GetKey().GetText() << " in " << path;
            }
            else
            {
                ++count;
            }
            reader.SkipToken();
        }
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "History loaded " << count << " advisors from '" << path << "' #" << count;
    }
}

void CHistoryDataBase::LoadDiplomacy()
{
    // Every file in the folder is read into this one fresh history.
    m_pDiplomacy = std::make_unique<CDiplomaticHistory>();
    for (CString const& path : ListFiles(CString("/Diplomacy/")))
    {
        CDataFileReader reader(path);
        m_pDiplomacy->InitFromFile(reader);
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "History loaded diplomacy from '" << path << "' entries = " << m_pDiplomacy->GetNumberOfChildren();
    }
}

void CHistoryDataBase::LoadWars()
{
    m_Wars.clear();
    for (CString const& path : ListFiles(CString("/Wars/")))
    {
        // Each file becomes one war of its own.
        auto pWar = std::make_unique<CWar>();
        CDataFileReader reader(path);
        pWar->ReadHistoryFile(reader);
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "History loaded for war filename = " << path
                                                    << " entires = " << pWar->GetHistory().GetNumberOfChildren();
        m_Wars.push_back(std::move(pWar));
    }
}

void CHistoryDataBase::Execute(CRZ5Date const& from, CRZ5Date const& to)
{
    // Equal dates return early, before m_bExecuted is set, so HasExecuted stays false.
    if (from == to)
    {
        return;
    }
    m_bExecuted = true;
    Log(__FILE__, __LINE__, GameRelease.GetKey())
        << "Executing History from " << from.GetRz5String() << " to  " << to.GetRz5String();
    for (auto const& pRoot : m_Provinces)
    {
        pRoot->Execute(from, to);
    }
    for (auto const& pRoot : m_Countries)
    {
        pRoot->Execute(from, to);
    }
    if (m_pDiplomacy != nullptr)
    {
        m_pDiplomacy->Execute(from, to);
    }
    for (auto const& pWar : m_Wars)
    {
        pWar->GetHistory().Execute(from, to);
    }
}

void CHistoryDataBase::ExecuteToStart(CRZ5Date const& date)
{
    // If the date is StartOfTime itself, the second call returns at once.
    Execute(InitTime, StartOfTime);
    Execute(StartOfTime, date);
}

void CHistoryDataBase::MoveIntoGameState(CRZ5Date const& date)
{
    for (auto const& pRoot : m_Provinces)
    {
        CProvince* const pProvince = pRoot->GetProvince();
        auto* const pTarget = pProvince != nullptr ? static_cast<CHistoryEntry*>(pProvince->GetHistory()) : nullptr;
        if (pTarget == nullptr)
        {
            continue;
        }
        for (CHistoryEntry* pChild : pRoot->GetChildren())
        {
            // Later entries stay only in this database; each target's date is set to the entry's
            // date before the entry is added, so it ends on the date of the last entry lent to it.
            if (pChild->GetDate() <= date)
            {
                pTarget->SetJustOurDate(pChild->GetDate());
                pTarget->AddBorrowedHistory(pChild);
            }
        }
    }
    for (auto const& pRoot : m_Countries)
    {
        CCountry* const pCountry = pRoot->GetCountry();
        auto* const pTarget = pCountry != nullptr ? static_cast<CHistoryEntry*>(pCountry->GetHistory()) : nullptr;
        if (pTarget == nullptr)
        {
            continue;
        }
        for (CHistoryEntry* pChild : pRoot->GetChildren())
        {
            if (pChild->GetDate() <= date)
            {
                pTarget->SetDate(pChild->GetDate());
                pTarget->AddBorrowedHistory(pChild);
            }
        }
    }
    MoveDiplomacyIntoGameState(date);
    MoveWarsIntoGameState(date);
}

void CHistoryDataBase::MoveDiplomacyIntoGameState(CRZ5Date const& date)
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || m_pDiplomacy == nullptr)
    {
        return;
    }
    CDiplomacy& diplomacy = pGameState->AccessDiplomacy();
    for (CHistoryEntry* pChild : m_pDiplomacy->GetChildren())
    {
        if (pChild->GetDate() <= date)
        {
            diplomacy.GetHistory().SetJustOurDate(pChild->GetDate());
            diplomacy.GetHistory().AddBorrowedHistory(pChild);
        }
    }
    // The game keeps its relations when this database is emptied.
    diplomacy.AdoptActive();
}

void CHistoryDataBase::MoveWarsIntoGameState(CRZ5Date const& date)
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return;
    }
    std::vector<std::unique_ptr<CWar>> kept;
    for (std::unique_ptr<CWar>& pWar : m_Wars)
    {
        bool const bActive = pWar->IsActive();
        CRZ5Date const start = pWar->GetStartDate();
        // An inactive war with a start year of 1 or less, or one starting after the date, stays in
        // the database; every other war leaves it.
        if (!bActive && (start.GetYear() <= 1 || start > date))
        {
            kept.push_back(std::move(pWar));
            continue;
        }
        pWar->PurgeFuture();
        if (bActive)
        {
            // A new game's wars have just seen action: without it each would
            // end in a white peace on the first day.
            pWar->SetLastAction(date);
            // The game state's lists take ownership; the emptied pointer left behind is dropped by
            // the swap below.
            pGameState->GetCurrentWars().Append(pWar.release());
        }
        else
        {
            pGameState->GetPreviousWars().Append(pWar.release());
        }
    }
    // Afterwards only the kept wars remain here.
    m_Wars.swap(kept);
}

void CHistoryDataBase::DestroyDatabase()
{
    m_Provinces.clear();
    m_Countries.clear();
    // Recreated rather than reset, so the diplomacy history is never null.
    m_pDiplomacy = std::make_unique<CDiplomaticHistory>();
    m_Wars.clear();
}

namespace history
{
void LoadHistory()
{
    CHistoryDataBase::AccessInstance()->LoadDatabase();
    Log(__FILE__, __LINE__, GameSetup.GetKey()) << "History Initialized" << std::endl;
}

void InstallHooks()
{
    // Sets the static hooks for all provinces and countries; RecordProvince and RecordCountry only
    // take effect once they are installed.
    CProvince::SetHistoryHooks(&ProvinceHooks);
    CCountry::SetHistoryHooks(&CountryHooks);
}
} // namespace history
