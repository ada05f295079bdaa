// The technology database: technology.txt's tables and groups, the table files' levels and the unit types they enable.
#include "game/rules/technology.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/commonfolder.h"
#include "game/rules/ruledatabase.h"
#include "game/world/gamelog.h"

std::unique_ptr<CTechnologyDataBase> CTechnologyDataBase::_pInstance;

namespace
{
// This is the key of the fallback group that stands in when the file gives no groups or an index
// is out of range.
char const TECHNOLOGY_NULL_GROUP_NAME[] = "notechgroup";
char const INVESTMENT_SUFFIX[] = "_investment";
char const COST_MODIFIER_SUFFIX[] = "_cost_modifier";
char const SHORT_NAME_SUFFIX[] = "_short";
// A unit type's file is this folder, then the unit name, then ".txt".
char const UNITS_FOLDER[] = "units\\";
char const UNIT_FILE_EXTENSION[] = ".txt";
// A group whose modifier is 0 would make every cost a division by zero.
int32_t const DEFAULT_GROUP_MODIFIER = 1;

CString TechnologyLocalisedText(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// Only the `yes` keyword counts as true; any other value, including a number, is false.
bool TechnologyIsYes(CReader const& reader)
{
    return reader.GetValue().GetType() == KEYWORD_YES;
}

bool TechnologyIsBlock(CReader const& reader)
{
    return reader.GetValue().Match(TOKEN_OPEN_BRACE);
}

// A unit name becomes a file name: it may not name a folder of its own.
bool IsPlainUnitName(CString const& name)
{
    // Slashes of either kind are rejected on top of the common-folder check, so the name cannot
    // reach into a subfolder of units.
    return IsNameInsideCommonFolder(name) && name.Find('/') < 0 && name.Find('\\') < 0;
}
// Sets the flag of a record's index; an index the flags were not sized for is logged and skipped.
void AllowIndex(CArray<uint8_t>& flags, int32_t index, CString const& name, CReader const& reader)
{
    // Callers pass only indices found by name lookup (0 or more). The flags are sized from the
    // permission counts when the level is made, so a larger index is logged and ignored.
    if (index >= static_cast<int32_t>(flags.size()))
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "'" << name.GetCharPtr() << "' has the index " << index
                                                    << " beyond the " << flags.size() << " known in file "
                                                    << reader.GetFileName().GetCharPtr() << std::endl;
        return;
    }
    flags[static_cast<size_t>(index)] = 1;
}
} // namespace

TTechnologyPermissionNames::~TTechnologyPermissionNames() = default;

// CTechnologyGroup

CTechnologyGroup::CTechnologyGroup(CString const& name, int32_t index, CFixedPoint modifier)
    : m_Name(name)
    , m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_nIndex(index)
    , m_Modifier(modifier)
{
}

CTechnologyGroup::~CTechnologyGroup() = default;

CString CTechnologyGroup::GetName() const
{
    return TechnologyLocalisedText(m_Name);
}

// The fallback group has index 0 and a modifier of 0.01, which is non-zero.
CNullTechnologyGroup::CNullTechnologyGroup()
    : CTechnologyGroup(CString(TECHNOLOGY_NULL_GROUP_NAME), 0, CFixedPoint(0.01))
{
}

CTechnologyGroup const* CNullTechnologyGroup::GetNullTechnologyGroup()
{
    // Shared by every database and unit type for the whole run.
    static CNullTechnologyGroup const* const pNullGroup = new CNullTechnologyGroup();
    return pNullGroup;
}

// CTechnology

CTechnology::CTechnology(int32_t index, TTechnologyPermissionNames const* pNames)
    : m_nIndex(index)
    , m_pNames(pNames)
{
    // Without permission names the flag arrays stay empty. Every building and government then
    // reads as unavailable, and every permission key is logged as unknown.
    if (pNames != nullptr)
    {
        int32_t const buildings = pNames->GetNumberOfBuildings();
        int32_t const governments = pNames->GetNumberOfGovernments();
        // A negative count is treated as 0, so assign never gets a size wrapped from a negative
        // value.
        m_AllowedBuildings.assign(static_cast<size_t>(buildings > 0 ? buildings : 0), 0);
        m_AllowedGovernments.assign(static_cast<size_t>(governments > 0 ? governments : 0), 0);
    }
}

CTechnology::~CTechnology() = default;

CFixedPoint CTechnology::GetFire(int32_t category) const
{
    // A category outside the arrays yields a default CFixedPoint instead of an out-of-bounds read.
    return category >= 0 && category < NO_OF_CATEGORIES ? m_Fire[category] : CFixedPoint();
}

CFixedPoint CTechnology::GetShock(int32_t category) const
{
    return category >= 0 && category < NO_OF_CATEGORIES ? m_Shock[category] : CFixedPoint();
}

bool CTechnology::IsBuildingAvailable(int32_t buildingIndex) const
{
    // Index checks come first so that the flag is read only inside the array.
    return buildingIndex >= 0 && buildingIndex < GetNumberOfBuildingFlags() &&
           m_AllowedBuildings[static_cast<size_t>(buildingIndex)] != 0;
}

bool CTechnology::IsGovernmentAvailable(int32_t governmentIndex) const
{
    return governmentIndex >= 0 && governmentIndex < GetNumberOfGovernmentFlags() &&
           m_AllowedGovernments[static_cast<size_t>(governmentIndex)] != 0;
}

void CTechnology::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_ID:
    {
        int id = 0;
        reader.Read(id);
        // The level's index comes from its position in the table, not from `id`. A differing id is
        // only logged and does not renumber the level.
        if (id != m_nIndex)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Mismatch in technology id's " << std::endl;
        }
        return;
    }
    case KEYWORD_AVERAGE_YEAR: reader.Read(m_nAverageYear); return;
    case KEYWORD_ALLOWED_IDEAS: reader.Read(m_nAllowedIdeas); return;
    case KEYWORD_TRADE_EFFICIENCY: reader.Read(m_TradeEfficiency); return;
    case KEYWORD_PRODUCTION_EFFICIENCY: reader.Read(m_ProductionEfficiency); return;
    case KEYWORD_LAND_MORALE: reader.Read(m_LandMorale); return;
    case KEYWORD_NAVAL_MORALE: reader.Read(m_NavalMorale); return;
    case KEYWORD_MONOPOLY: m_bMonopoly = TechnologyIsYes(reader); return;
    case KEYWORD_MERCHANTS: m_bMerchants = TechnologyIsYes(reader); return;
    case KEYWORD_SPRITE_LEVEL: reader.Read(m_nSpriteLevel); return;
    case KEYWORD_BLOCKADE: m_bBlockade = TechnologyIsYes(reader); return;
    case KEYWORD_REDUCED_NAVAL_ATTRITION: m_bReducedNavalAttrition = TechnologyIsYes(reader); return;
    // Each fire and shock key writes the slot of its sub-unit category. A category given no key
    // keeps its default value.
    case KEYWORD_INFANTRY_FIRE: reader.Read(m_Fire[SUBUNIT_INFANTRY]); return;
    case KEYWORD_CAVALRY_FIRE: reader.Read(m_Fire[SUBUNIT_CAVALRY]); return;
    case KEYWORD_ARTILLERY_FIRE: reader.Read(m_Fire[SUBUNIT_ARTILLERY]); return;
    case KEYWORD_BIGSHIP_FIRE: reader.Read(m_Fire[SUBUNIT_BIG_SHIP]); return;
    case KEYWORD_LIGHTSHIP_FIRE: reader.Read(m_Fire[SUBUNIT_LIGHT_SHIP]); return;
    case KEYWORD_GALLEY_FIRE: reader.Read(m_Fire[SUBUNIT_GALLEY]); return;
    case KEYWORD_TRANSPORT_FIRE: reader.Read(m_Fire[SUBUNIT_TRANSPORT]); return;
    case KEYWORD_INFANTRY_SHOCK: reader.Read(m_Shock[SUBUNIT_INFANTRY]); return;
    case KEYWORD_CAVALRY_SHOCK: reader.Read(m_Shock[SUBUNIT_CAVALRY]); return;
    case KEYWORD_ARTILLERY_SHOCK: reader.Read(m_Shock[SUBUNIT_ARTILLERY]); return;
    case KEYWORD_BIGSHIP_SHOCK: reader.Read(m_Shock[SUBUNIT_BIG_SHIP]); return;
    case KEYWORD_LIGHTSHIP_SHOCK: reader.Read(m_Shock[SUBUNIT_LIGHT_SHIP]); return;
    case KEYWORD_GALLEY_SHOCK: reader.Read(m_Shock[SUBUNIT_GALLEY]); return;
    case KEYWORD_TRANSPORT_SHOCK: reader.Read(m_Shock[SUBUNIT_TRANSPORT]); return;
    case KEYWORD_ENABLE: EnableSubUnit(reader); return;
    // Any key not listed above is tried as a building or government name.
    default: ReadPermission(reader, key); return;
    }
}

void CTechnology::EnableSubUnit(CReader& reader)
{
    CString const name(reader.GetValue().GetText());
    // A block or an unsafe name is logged and its value token skipped before any file is opened.
    if (TechnologyIsBlock(reader) || !IsPlainUnitName(name))
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "unknown unit type '" << name.GetCharPtr() << "' in file "
                                                    << reader.GetFileName().GetCharPtr() << std::endl;
        reader.SkipToken();
        return;
    }
    std::unique_ptr<CReader> pUnitReader;
    try
    {
        // Opening the unit file may throw CFileException. A missing file is caught and logged, and
        // the statement is otherwise ignored.
        pUnitReader = OpenCommonFile(CString(UNITS_FOLDER) + name + UNIT_FILE_EXTENSION);
    }
    catch (CFileException const&)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "unknown unit type '" << name.GetCharPtr() << "' in file "
                                                    << reader.GetFileName().GetCharPtr() << std::endl;
        return;
    }
    CSubUnitDataBase* const pUnits = CSubUnitDataBase::AccessInstance();
    // The sub-unit index is taken before the definition is read. The new definition is read from
    // its own file, not from the technology file.
    auto pDefinition = std::make_unique<CSubUnitDefinition>(name, pUnits->TakeNextIndex());
    pDefinition->Read(*pUnitReader);
    // The sub-unit database owns the definition. The level keeps the pointer AddSubUnit returns in
    // its list of enabled units.
    m_AvailableSubUnits.Append(pUnits->AddSubUnit(std::move(pDefinition)));
}

void CTechnology::ReadPermission(CReader& reader, int /*key*/)
{
    CString const name(reader.GetKey().GetText());
    if (m_pNames != nullptr && !TechnologyIsBlock(reader))
    {
        // The key is tried as a building first, so a name that is both a building and a government
        // only counts as the building.
        int32_t const building = m_pNames->FindBuilding(name);
        if (building >= 0)
        {
            // A value other than `yes` leaves the flag unset without any message.
            if (TechnologyIsYes(reader))
            {
                AllowIndex(m_AllowedBuildings, building, name, reader);
            }
            return;
        }
        int32_t const government = m_pNames->FindGovernment(name);
        if (government >= 0)
        {
            if (TechnologyIsYes(reader))
            {
                AllowIndex(m_AllowedGovernments, government, name, reader);
            }
            return;
        }
    }
    // This is reached when there are no permission names, when the value is a block, or when the
    // key names neither a building nor a government.
    Log(__FILE__, __LINE__, GameError.GetKey()) << "unknown technology command '" << name.GetCharPtr()
                                                << "' in file " << reader.GetFileName().GetCharPtr() << std::endl;
    reader.SkipToken();
}

// CTechnologyTable

CTechnologyTable::CTechnologyTable(CString const& name, int32_t index)
    : m_Name(name)
    , m_nIndex(index)
    , m_nKeywordId(CLexer::AddDynamicToken(name))
{
}

CTechnologyTable::~CTechnologyTable() = default;

CString CTechnologyTable::GetName() const
{
    return TechnologyLocalisedText(m_Name);
}

CString CTechnologyTable::GetShortName() const
{
    return TechnologyLocalisedText(m_Name + SHORT_NAME_SUFFIX);
}

void CTechnologyTable::SetModifierKinds(ModifierType speed, ModifierType cost)
{
    // Either kind may be -1 when its modifier definition could not be added.
    m_nSpeedModifier = speed;
    m_nCostModifier = cost;
}

CTechnology const* CTechnologyTable::GetTech(int32_t level) const
{
    // A level outside the read levels gives null.
    if (level < 0 || level >= GetNumberOfLevels())
    {
        return nullptr;
    }
    return m_Levels[static_cast<size_t>(level)].get();
}

void CTechnologyTable::ReadMember(CReader& reader, int key)
{
    // Only `technology` blocks make levels. Any other key, or a plain value, is skipped.
    if (key != KEYWORD_TECHNOLOGY || !TechnologyIsBlock(reader))
    {
        reader.SkipToken();
        return;
    }
    // Each level's index is the number of levels before it, so index and position agree. The
    // permission names come from the database singleton and must be set before any level is read.
    auto pLevel = std::make_unique<CTechnology>(GetNumberOfLevels(),
                                                CTechnologyDataBase::AccessInstance()->GetPermissionNames());
    pLevel->Read(reader);
    m_Levels.push_back(std::move(pLevel));
}

// CTechnologyDataBase

CTechnologyDataBase::CTechnologyDataBase()
    : m_TableNames(NO_OF_BUCKETS)
    , m_GroupNames(NO_OF_BUCKETS)
{
}

CTechnologyDataBase::~CTechnologyDataBase() = default;

CTechnologyDataBase* CTechnologyDataBase::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CTechnologyDataBase>();
    }
    return _pInstance.get();
}

void CTechnologyDataBase::UninitialiseInstance()
{
    _pInstance.reset();
}

// Name tables and the non-owning arrays are cleared before the owning vectors release the tables
// and groups.
void CTechnologyDataBase::Clear()
{
    m_TableNames.RemoveAll();
    m_GroupNames.RemoveAll();
    m_Tables.clear();
    m_OwnedTables.clear();
    m_TableFiles.clear();
    m_Groups.clear();
    m_OwnedGroups.clear();
}

void CTechnologyDataBase::InitFromFile(CReader* pReader)
{
    Clear();
    // A null reader leaves the database empty; not even the fallback group is added.
    if (pReader == nullptr)
    {
        return;
    }
    CReader& reader = *pReader;
    while (!reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        switch (reader.GetKey().GetType())
        {
        case KEYWORD_TABLES: ReadTableList(reader); break;
        case KEYWORD_GROUPS: ReadGroupList(reader); break;
        default:
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Unknown top object <" << reader.GetKey().GetText() << "> in technology database." << std::endl;
            reader.SkipToken();
            break;
        }
    }
    // A file with no groups still gets the fallback group at index 0, so the group list is never
    // empty after a load.
    if (m_Groups.empty())
    {
        m_Groups.push_back(CNullTechnologyGroup::GetNullTechnologyGroup());
        m_GroupNames.Add(CNullTechnologyGroup::GetNullTechnologyGroup());
    }
    LogContents();
}

void CTechnologyDataBase::ReadTableList(CReader& reader)
{
    // A plain value where the list should be is reported, and no table is made.
    if (!TechnologyIsBlock(reader))
    {
        reader.ReportMalformed();
        return;
    }
    while (!reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        CString const name(reader.GetKey().GetText());
        // A duplicate is logged but still added under a new index. The name table then holds both
        // records.
        if (m_TableNames.Find(name) != nullptr)
        {
            rules::LogDuplicateName(reader, name);
        }
        // The table's index is its position in m_Tables. m_TableFiles is kept parallel to it by
        // index.
        auto pTable = std::make_unique<CTechnologyTable>(name, static_cast<int32_t>(m_Tables.size()));
        CTechnologyTable* const pAdded = pTable.get();
        m_OwnedTables.push_back(std::move(pTable));
        m_Tables.push_back(pAdded);
        m_TableNames.Add(pAdded);
        // The files go by table: an inline table reads no file in the second phase.
        if (TechnologyIsBlock(reader))
        {
            // An inline table is read now and given empty file text. ReadTables skips such a table
            // later.
            pAdded->Read(reader);
            m_TableFiles.push_back(CString());
        }
        else
        {
            // Otherwise the value names the table's file, which is read later by ReadTables.
            m_TableFiles.push_back(CString(reader.GetValue().GetText()));
        }
        AddTableModifierKinds(*pAdded);
    }
    reader.ReadToken();
}

void CTechnologyDataBase::AddTableModifierKinds(CTechnologyTable& table)
{
    // The two new kinds take the next free entry numbers. For example, a table keyed "land" with
    // 40 existing entries adds "land_investment" as entry 40 and "land_cost_modifier" as entry 41.
    ModifierType const speed = CModifier::GetNumberOfEntries();
    CString const speedName = table.GetKey() + INVESTMENT_SUFFIX;
    CString const costName = table.GetKey() + COST_MODIFIER_SUFFIX;
    bool const speedAdded = CModifier::AddDefinition(std::make_unique<CModifierDefinition>(
        speedName, speedName, CLexer::AddDynamicToken(speedName), speed, MODIFIER_ADDITIVE, false, true));
    bool const costAdded = CModifier::AddDefinition(std::make_unique<CModifierDefinition>(
        costName, costName, CLexer::AddDynamicToken(costName), speed + 1, MODIFIER_ADDITIVE, true, false));
    // A definition that could not be added is recorded as -1 rather than as its number.
    table.SetModifierKinds(speedAdded ? speed : -1, costAdded ? speed + 1 : -1);
}

void CTechnologyDataBase::ReadGroupList(CReader& reader)
{
    if (!TechnologyIsBlock(reader))
    {
        reader.ReportMalformed();
        return;
    }
    // The fallback group is inserted first, so the groups of the file take indices from 1.
    if (m_Groups.empty())
    {
        m_Groups.push_back(CNullTechnologyGroup::GetNullTechnologyGroup());
        m_GroupNames.Add(CNullTechnologyGroup::GetNullTechnologyGroup());
    }
    while (!reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        CString const name(reader.GetKey().GetText());
        if (m_GroupNames.Find(name) != nullptr)
        {
            rules::LogDuplicateName(reader, name);
        }
        CFixedPoint modifier;
        // A block in place of a group's modifier is reported and skipped, and no group is made for
        // it.
        if (TechnologyIsBlock(reader))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            continue;
        }
        reader.Read(modifier);
        // For example, `western = 0` is logged and stored with the modifier 1, so no group can
        // divide a cost by zero.
        if (modifier == CFixedPoint())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "technology group '" << name.GetCharPtr()
                                                        << "' has the modifier 0; " << DEFAULT_GROUP_MODIFIER
                                                        << " is used" << std::endl;
            modifier = CFixedPoint(DEFAULT_GROUP_MODIFIER);
        }
        auto pGroup =
            std::make_unique<CTechnologyGroup>(name, static_cast<int32_t>(m_Groups.size()), modifier);
        // m_Groups and the name table hold raw pointers. Ownership moves to m_OwnedGroups last,
        // after the pointers are taken.
        m_Groups.push_back(pGroup.get());
        m_GroupNames.Add(pGroup.get());
        m_OwnedGroups.push_back(std::move(pGroup));
    }
    reader.ReadToken();
}

void CTechnologyDataBase::LogContents() const
{
    for (CTechnologyTable const* pTable : m_Tables)
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Technology Table #" << pTable->GetIndex() << " tag = " << pTable->GetKey().GetCharPtr()
            << " name = " << pTable->GetName().GetCharPtr() << std::endl;
    }
    for (CTechnologyGroup const* pGroup : m_Groups)
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Technology Group #" << pGroup->GetIndex() << " tag = " << pGroup->GetKey().GetCharPtr()
            << " name = " << pGroup->GetName().GetCharPtr()
            << " modifier = " << CString(pGroup->GetModifier()).GetCharPtr() << std::endl;
    }
    // This also lists the sub-unit types that EnableSubUnit adds while tables are read.
    for (CSubUnitDefinition const* pUnit : CSubUnitDataBase::AccessInstance()->GetSubUnits())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Unit Template >  tag = " << pUnit->GetKey().GetCharPtr() << " name = " << pUnit->GetName().GetCharPtr()
            << " type = " << pUnit->GetTypeName().GetCharPtr() << std::endl;
    }
}

// This is the second phase: it needs the file list built by InitFromFile. Opening a table file is
// not guarded here, so a file exception leaves this method, and the tables after it stay unread.
void CTechnologyDataBase::ReadTables()
{
    for (size_t index = 0; index < m_Tables.size(); ++index)
    {
        CString const& file = m_TableFiles[index];
        if (file.IsEmpty())
        {
            continue;
        }
        std::unique_ptr<CReader> pReader = OpenCommonFile(file);
        // The levels in the file are appended to the table, each numbered by its position.
        m_Tables[index]->Read(*pReader);
    }
}

CTechnologyTable const* CTechnologyDataBase::GetTable(int32_t index) const
{
    // An index outside the tables gives null.
    if (index < 0 || index >= GetNumberOfTechnologies())
    {
        return nullptr;
    }
    return m_Tables[static_cast<size_t>(index)];
}

CTechnologyTable const* CTechnologyDataBase::GetTable(CString const& name) const
{
    return m_TableNames.Find(name);
}

CTechnologyGroup const* CTechnologyDataBase::GetGroup(int32_t index) const
{
    if (index < 0 || index >= GetNumberOfGroups())
    {
        // Unlike the table lookup, a bad index gives the fallback group, never null. Lookup by
        // name, in contrast, gives null for an unknown name.
        return CNullTechnologyGroup::GetNullTechnologyGroup();
    }
    return m_Groups[static_cast<size_t>(index)];
}

CTechnologyGroup const* CTechnologyDataBase::GetGroup(CString const& name) const
{
    return m_GroupNames.Find(name);
}
