// The loading order of the rule databases: each row reads its file and logs its set-up line.
#include "game/rules/ruledatabases.h"

#include <chrono>
#include <functional>
#include <memory>

#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/advisortype.h"
#include "game/rules/building.h"
#include "game/rules/commonfolder.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/graphicalculturetype.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/rules/nativetype.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/spyaction.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/tradegoods.h"
#include "game/world/bookmark.h"
#include "game/world/gamelog.h"

namespace
{
char const TECHNOLOGY_FILE[] = "technology.txt";
char const STATIC_MODIFIERS_FILE[] = "static_modifiers.txt";
char const COUNTRIES_FILE[] = "countries.txt";
char const COUNTRY_COLOURS_FILE[] = "country_colors.txt";
char const TRIGGERED_MODIFIERS_FILE[] = "triggered_modifiers.txt";
char const POLICIES_FILE[] = "policies.txt";
char const CULTURES_FILE[] = "cultures.txt";
char const RELIGIONS_FILE[] = "religion.txt";
char const BUILDINGS_FILE[] = "buildings.txt";
char const TRADE_GOODS_FILE[] = "tradegoods.txt";
char const GOVERNMENTS_FILE[] = "governments.txt";
char const IDEAS_FILE[] = "ideas.txt";
char const ADVISOR_TYPES_FILE[] = "advisortypes.txt";
char const SPY_ACTIONS_FILE[] = "spies.txt";
char const BOOKMARKS_FILE[] = "bookmarks.txt";
char const NATIVE_TYPES_FILE[] = "natives.txt";

// The buildings and governments a technology level may allow, as loaded.
class CLoadedPermissionNames : public TTechnologyPermissionNames
{
public:
    // Each lookup fetches the database through GetInstance at the moment of the call, so a
    // technology level sees the building and government tables as they stand then. Without that
    // database, counts are 0, searches give -1 and names are empty.
    int32_t GetNumberOfBuildings() const override
    {
        CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
        return pBuildings != nullptr ? pBuildings->GetNumberOfBuildings() : 0;
    }
    int32_t GetNumberOfGovernments() const override
    {
        CGovernmentDataBase const* const pGovernments = CGovernmentDataBase::GetInstance();
        return pGovernments != nullptr ? pGovernments->GetNumberOfGovernments() : 0;
    }
    // -1 stands both for a name the building table lacks and for a building database that does not
    // exist yet.
    int32_t FindBuilding(CString const& name) const override
    {
        CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
        CBuilding const* const pBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(name) : nullptr;
        return pBuilding != nullptr ? pBuilding->GetIndex() : -1;
    }
    int32_t FindGovernment(CString const& name) const override
    {
        CGovernmentDataBase const* const pGovernments = CGovernmentDataBase::GetInstance();
        CGovernment const* const pGovernment = pGovernments != nullptr ? pGovernments->GetGovernment(name) : nullptr;
        return pGovernment != nullptr ? pGovernment->GetIndex() : -1;
    }
    CString GetBuildingName(int32_t index) const override
    {
        CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
        CBuilding const* const pBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(index) : nullptr;
        return pBuilding != nullptr ? pBuilding->GetName() : CString();
    }
    CString GetGovernmentName(int32_t index) const override
    {
        CGovernmentDataBase const* const pGovernments = CGovernmentDataBase::GetInstance();
        CGovernment const* const pGovernment = pGovernments != nullptr ? pGovernments->GetGovernment(index) : nullptr;
        return pGovernment != nullptr ? pGovernment->GetName() : CString();
    }
};

// This object has static storage duration. LoadTechnologyLevels hands its address to the
// technology database, and that address stays valid for as long as the program runs, across
// UnloadDatabases and any later load.
CLoadedPermissionNames const LOADED_PERMISSION_NAMES;

// Every row logs its set-up line through here under the GameSetup key, apart from the errors that
// the same functions log under GameError.
void LogSetup(char const* line)
{
    Log(__FILE__, __LINE__, GameSetup.GetKey()) << line << std::endl;
}

// Row 1: the technology tables (each adding its two modifier kinds) and groups.
void LoadTechnologyTables()
{
    // The reader is owned here and destroyed when the function returns, after InitFromFile is
    // done. The database only gets the raw pointer.
    std::unique_ptr<CReader> pReader = OpenCommonFile(CString(TECHNOLOGY_FILE));
    CTechnologyDataBase::AccessInstance()->InitFromFile(pReader.get());
    LogSetup("TechnologyDatabase Phase #1 Initialized");
}

// Row 2
void LoadStaticModifiers()
{
    std::unique_ptr<CReader> pReader = OpenCommonFile(CString(STATIC_MODIFIERS_FILE));
    CStaticModifierDataBase::AccessInstance()->InitFromFile(pReader.get());
    LogSetup("Static Modifiers Initialized");
}

// Rows 3 to 9, 14 and 16: one rule file into its database, then the row's set-up line.
template<class TDataBase>
void LoadRuleFile(char const* file, char const* line)
{
    // TDataBase needs a static AccessInstance and an InitFromFile that takes a reader pointer. The
    // reader closes when this row returns, before the next row opens its own file.
    std::unique_ptr<CReader> pReader = OpenCommonFile(CString(file));
    TDataBase::AccessInstance()->InitFromFile(pReader.get());
    LogSetup(line);
}

// Row 10: the levels, once the buildings and governments they allow are known.
void LoadTechnologyLevels()
{
    // The permission names must be set before ReadTables. LoadRuleRows calls this row only after
    // the building and government files, so the two lookups already find their records.
    CTechnologyDataBase::AccessInstance()->SetPermissionNames(&LOADED_PERMISSION_NAMES);
    CTechnologyDataBase::AccessInstance()->ReadTables();
    LogSetup("TechnologyDatabase Phase #2 Initialized");
}

// Row 11
void LoadCountries()
{
    CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
    {
        // The inner braces destroy the countries reader before the colours file is opened, so only
        // one of the two readers exists at a time. The colours go into the same database that the
        // first file filled.
        std::unique_ptr<CReader> pReader = OpenCommonFile(CString(COUNTRIES_FILE));
        pCountries->InitFromFile(pReader.get(), nullptr);
    }
    {
        std::unique_ptr<CReader> pReader = OpenCommonFile(CString(COUNTRY_COLOURS_FILE));
        pCountries->ReadColors(pReader.get());
    }
    LogSetup("CountryDatabase Initialized");
}

// Row 12
void LoadTriggeredModifiers()
{
    std::unique_ptr<CReader> pReader = OpenCommonFile(CString(TRIGGERED_MODIFIERS_FILE));
    CTriggeredModifierDataBase::AccessInstance()->InitFromFile(pReader.get());
    LogSetup("Triggered Modifiers Initialized");
}

// Rows 1 to 14 but 13, which the caller's hook reads.
void LoadRuleRows(std::function<void()> const& messageTypes)
{
    // The modifier kinds are defined before any rule file is read, because the technology tables
    // add kinds of their own to this list.
    CModifier::InitDefinitions();
    // Countries look their graphical culture up while they are read.
    rules::LoadGraphicalCultureTypes();
    LogSetup("GraphicalCultureTypeDatabase Initialized");
    LoadTechnologyTables();
    LoadStaticModifiers();
    LoadRuleFile<CPolicyDataBase>(POLICIES_FILE, "PolicyDatabase Initialized");
    LoadRuleFile<CCultureDataBase>(CULTURES_FILE, "CultureDatabase Initialized");
    LoadRuleFile<CReligionDataBase>(RELIGIONS_FILE, "ReligionDatabase Initialized");
    LoadRuleFile<CBuildingDataBase>(BUILDINGS_FILE, "BuildingDatabase Initialized");
    // The buildings learn their bonus goods from the trade goods.
    LoadRuleFile<CTradeGoodsDataBase>(TRADE_GOODS_FILE, "TradeGoodsDatabase Initialized");
    // Governments name the policies that limit them.
    LoadRuleFile<CGovernmentDataBase>(GOVERNMENTS_FILE, "GovernmentDatabase Initialized");
    LoadRuleFile<CIdeaDataBase>(IDEAS_FILE, "IdeaDatabase Initialized");
    LoadTechnologyLevels();
    LoadCountries();
    LoadTriggeredModifiers();
    // An empty std::function is skipped. LoadInOrder passes {} and so reads no message types,
    // while LoadRuleFiles runs the caller's hook between the triggered modifiers and the advisor
    // types.
    if (messageTypes)
    {
        messageTypes();
    }
    LoadRuleFile<CAdvisorTypeDataBase>(ADVISOR_TYPES_FILE, "AdvisorTypeDatabase Initialized");
}

// The exception handling and timing belong to LoadDatabases. An exception from any row leaves the
// rows before it loaded and the rows after it unread.
void LoadInOrder()
{
    LoadRuleRows({});
    // Row 15, the map, belongs to the program; the spy actions follow it.
    rules::LoadSpyActions();
    rules::LoadBookmarks();
    // The history comes last: it reads every province of the map and every
    // country. Without the map's provinces yet, the program loads it after the map.
    if (CMap::AccessInstance()->GetMaxNumberOfProvinces() > 0)
    {
        history::LoadHistory();
    }
}
} // namespace

namespace rules
{
void LoadDatabases()
{
    // The timing line is logged only when every row has loaded, because both handlers below raise
    // the exception again.
    auto const start = std::chrono::steady_clock::now();
    try
    {
        LoadInOrder();
    }
    catch (CFileException const& exception)
    {
        // The bare throw raises the same exception object again, so the caller still catches it as
        // a CFileException after this line is logged.
        Log(__FILE__, __LINE__, GameError.GetKey()) << "File exception:\n" << exception.GetInfo().GetCharPtr();
        throw;
    }
    catch (...)
    {
        // Every exception that is not a CFileException ends up here. It is logged without any
        // detail and passed on unchanged.
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown error while loading files!\n";
        throw;
    }
    std::chrono::duration<double> const seconds = std::chrono::steady_clock::now() - start;
    Log(__FILE__, __LINE__, GameTiming.GetKey()) << "Loading Databases <" << seconds.count() << ">" << std::endl;
}

void LoadNativeTypes()
{
    // A world without natives has no such file: its provinces keep the null native type.
    std::unique_ptr<CReader> pReader;
    try
    {
        pReader = OpenCommonFile(CString(NATIVE_TYPES_FILE));
    }
    catch (CFileException const& exception)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "No native types: " << exception.GetInfo().GetCharPtr();
    }
    // When opening failed, the exception has been logged and not raised again, so pReader is still
    // null here and InitFromFile gets a null reader. The set-up line is logged either way.
    CNativeTypeDataBase::AccessInstance()->InitFromFile(pReader.get());
    LogSetup("NativeTypeDatabase Initialized");
}

void UnloadDatabases()
{
    CGraphicalCultureTypeDataBase::UninitialiseInstance();
    CNativeTypeDataBase::UninitialiseInstance();
    CTechnologyDataBase::UninitialiseInstance();
    CCultureDataBase::UninitialiseInstance();
    CReligionDataBase::UninitialiseInstance();
    CBuildingDataBase::UninitialiseInstance();
    CTradeGoodsDataBase::UninitialiseInstance();
    CGovernmentDataBase::UninitialiseInstance();
    CIdeaDataBase::UninitialiseInstance();
    CCountryDataBase::UninitialiseInstance();
    CPolicyDataBase::UninitialiseInstance();
    CStaticModifierDataBase::UninitialiseInstance();
    CTriggeredModifierDataBase::UninitialiseInstance();
    CAdvisorTypeDataBase::UninitialiseInstance();
    CSpyActionDataBase::UninitialiseInstance();
    CSubUnitDataBase::UninitialiseInstance();
    CBookmarkDatabase::UninitialiseInstance();
    // The kinds are freed last because modifier entries point to their kind definitions. Every
    // record holding a modifier is destroyed while those definitions still exist.
    CModifier::DeinitDefinitions();
}
} // namespace rules

// Bookmarks only suggest start dates: a data folder without them has none.
void rules::LoadBookmarks()
{
    std::unique_ptr<CReader> pReader;
    try
    {
        pReader = OpenCommonFile(CString(BOOKMARKS_FILE));
    }
    catch (CFileException const& exception)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "No bookmarks: " << exception.GetInfo().GetCharPtr();
    }
    // Like LoadNativeTypes, a missing file leaves the reader null and is not raised. Unlike it, no
    // set-up line is logged.
    CBookmarkDatabase::AccessInstance()->InitFromFile(pReader.get());
}

void rules::LoadRuleFiles(std::function<void()> const& messageTypes)
{
    // These are the same rows as LoadInOrder's first call, but with the caller's hook and without
    // the timing and exception logging of LoadDatabases.
    LoadRuleRows(messageTypes);
}

void rules::LoadSpyActions()
{
    // This is a single LoadRuleFile row, callable on its own after the program has built the map.
    // LoadInOrder calls it as well.
    LoadRuleFile<CSpyActionDataBase>(SPY_ACTIONS_FILE, "SpyActionDatabase Initialized");
}

