// Technology: the levels of a table (CTechnology), the tables, the technology groups and their database.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/hashtable.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/rules/modifier.h"

class CCountryTag;
class CSubUnitDefinition;
class CTechnologyStatus;

// What a technology level needs of the databases of the buildings and governments it may
// allow: their counts (which size its flags) and the index of a name. The loader hands the
// technology database one that answers from the loaded databases.
class TTechnologyPermissionNames
{
public:
    virtual ~TTechnologyPermissionNames();
    virtual int32_t GetNumberOfBuildings() const = 0;
    virtual int32_t GetNumberOfGovernments() const = 0;
    // The index of the record of that name, or -1.
    virtual int32_t FindBuilding(CString const& name) const = 0;
    virtual int32_t FindGovernment(CString const& name) const = 0;
    // The localised name of the record at the index.
    virtual CString GetBuildingName(int32_t index) const = 0;
    virtual CString GetGovernmentName(int32_t index) const = 0;
};

// A technology group: the divisor of its countries' research costs.
class CTechnologyGroup
{
public:
    CTechnologyGroup(CString const& name, int32_t index, CFixedPoint modifier);
    virtual ~CTechnologyGroup();
    CTechnologyGroup(CTechnologyGroup const&) = delete;
    CTechnologyGroup& operator=(CTechnologyGroup const&) = delete;

    // The localised name; the key is the name as written.
    virtual CString GetName() const;
    virtual bool IsValid() const { return true; }
    CString const& GetKey() const { return m_Name; }
    int32_t GetKeywordID() const { return m_nKeywordId; }
    int32_t GetIndex() const { return m_nIndex; }
    CFixedPoint GetModifier() const { return m_Modifier; }

private:
    CString const m_Name;
    int32_t const m_nKeywordId;
    int32_t const m_nIndex;
    CFixedPoint const m_Modifier;
};

// The group of countries without one: "notechgroup", index 0, modifier 0.01, not valid.
class CNullTechnologyGroup : public CTechnologyGroup
{
public:
    static CTechnologyGroup const* GetNullTechnologyGroup();
    bool IsValid() const override { return false; }

private:
    CNullTechnologyGroup();
};

// One level of a technology table and what it grants.
class CTechnology : public CPersistent
{
public:
    // The flags are sized to the buildings and governments the names know now.
    explicit CTechnology(int32_t index, TTechnologyPermissionNames const* pNames = nullptr);
    ~CTechnology() override;

    void ReadMember(CReader& reader, int key) override;

    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetAverageYear() const { return m_nAverageYear; }
    int32_t GetAllowedIdeas() const { return m_nAllowedIdeas; }
    CFixedPoint GetTradeEfficiency() const { return m_TradeEfficiency; }
    CFixedPoint GetProductionEfficiency() const { return m_ProductionEfficiency; }
    CFixedPoint GetLandMorale() const { return m_LandMorale; }
    CFixedPoint GetNavalMorale() const { return m_NavalMorale; }
    bool MayHaveMonopoly() const { return m_bMonopoly; }
    bool MayPlaceMerchants() const { return m_bMerchants; }
    bool MayBlockade() const { return m_bBlockade; }
    bool HasReducedNavalAttrition() const { return m_bReducedNavalAttrition; }
    int32_t GetSpriteLevel() const { return m_nSpriteLevel; }
    CFixedPoint GetInfantryFire() const { return m_Fire[0]; }
    CFixedPoint GetCavalryFire() const { return m_Fire[1]; }
    CFixedPoint GetArtilleryFire() const { return m_Fire[2]; }
    CFixedPoint GetBigshipFire() const { return m_Fire[3]; }
    CFixedPoint GetLightshipFire() const { return m_Fire[4]; }
    CFixedPoint GetGalleyFire() const { return m_Fire[5]; }
    CFixedPoint GetTransportFire() const { return m_Fire[6]; }
    CFixedPoint GetInfantryShock() const { return m_Shock[0]; }
    CFixedPoint GetCavalryShock() const { return m_Shock[1]; }
    CFixedPoint GetArtilleryShock() const { return m_Shock[2]; }
    CFixedPoint GetBigshipShock() const { return m_Shock[3]; }
    CFixedPoint GetLightshipShock() const { return m_Shock[4]; }
    CFixedPoint GetGalleyShock() const { return m_Shock[5]; }
    CFixedPoint GetTransportShock() const { return m_Shock[6]; }
    // Fire or shock of a category 0 to 6; 0 outside.
    CFixedPoint GetFire(int32_t category) const;
    CFixedPoint GetShock(int32_t category) const;
    CList<CSubUnitDefinition const*> const& GetAvailableSubUnits() const { return m_AvailableSubUnits; }
    // False for an index outside the flags.
    bool IsBuildingAvailable(int32_t buildingIndex) const;
    bool IsGovernmentAvailable(int32_t governmentIndex) const;
    int32_t GetNumberOfBuildingFlags() const { return static_cast<int32_t>(m_AllowedBuildings.size()); }
    int32_t GetNumberOfGovernmentFlags() const { return static_cast<int32_t>(m_AllowedGovernments.size()); }

    // What this level brings to the country with the status: the localised lines, concatenated.
    CString GetEffectDesc(CTechnologyStatus const& status) const;
    CString GetEffectDesc(CCountryTag const& tag) const;

protected:
    friend class CTechnologyStatus;
    static constexpr int32_t NO_OF_CATEGORIES = 7;

    // Reads an `enable` line: makes the unit type and reads its unit file.
    void EnableSubUnit(CReader& reader);
    void ReadPermission(CReader& reader, int key);

    int32_t m_nIndex;
    int32_t m_nAverageYear = 1;
    int32_t m_nAllowedIdeas = 0;
    CFixedPoint m_TradeEfficiency;
    CFixedPoint m_ProductionEfficiency;
    CFixedPoint m_LandMorale;
    CFixedPoint m_NavalMorale;
    bool m_bMonopoly = false;
    bool m_bMerchants = false;
    int32_t m_nSpriteLevel = 1;
    bool m_bBlockade = false;
    bool m_bReducedNavalAttrition = false;
    CFixedPoint m_Fire[NO_OF_CATEGORIES];
    CFixedPoint m_Shock[NO_OF_CATEGORIES];
    CList<CSubUnitDefinition const*> m_AvailableSubUnits; // not owned: the unit-type database owns them
    CArray<uint8_t> m_AllowedBuildings;
    CArray<uint8_t> m_AllowedGovernments;
    TTechnologyPermissionNames const* m_pNames; // not owned
};

// A ladder of technology levels; reading it reads its table file.
class CTechnologyTable : public CPersistent
{
public:
    CTechnologyTable(CString const& name, int32_t index);
    ~CTechnologyTable() override;

    void ReadMember(CReader& reader, int key) override;

    // The localised name and short name ("_short").
    virtual CString GetName() const;
    CString GetShortName() const;
    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordID() const { return m_nKeywordId; }
    ModifierType GetSpeedModifier() const { return m_nSpeedModifier; }
    ModifierType GetCostModifier() const { return m_nCostModifier; }
    void SetModifierKinds(ModifierType speed, ModifierType cost);

    int32_t GetNumberOfLevels() const { return static_cast<int32_t>(m_Levels.size()); }
    // The level, or null outside the table.
    CTechnology const* GetTech(int32_t level) const;

private:
    CString const m_Name;
    int32_t const m_nIndex;
    int32_t const m_nKeywordId;
    ModifierType m_nSpeedModifier = -1;
    ModifierType m_nCostModifier = -1;
    std::vector<std::unique_ptr<CTechnology>> m_Levels;
};

class CTechnologyDataBase
{
public:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    CTechnologyDataBase();
    ~CTechnologyDataBase();
    CTechnologyDataBase(CTechnologyDataBase const&) = delete;
    CTechnologyDataBase& operator=(CTechnologyDataBase const&) = delete;

    static CTechnologyDataBase* AccessInstance();
    static void UninitialiseInstance();

    // The first phase: technology.txt's tables (each adding its two modifier kinds) and groups.
    void InitFromFile(CReader* pReader);
    // The second phase: every table's levels from its file, once buildings and governments are known.
    void ReadTables();

    // The buildings and governments the levels may allow; not owned; null allows none.
    void SetPermissionNames(TTechnologyPermissionNames const* pNames) { m_pPermissionNames = pNames; }
    TTechnologyPermissionNames const* GetPermissionNames() const { return m_pPermissionNames; }

    CArray<CTechnologyTable*> const& GetTables() const { return m_Tables; }
    int32_t GetNumberOfTechnologies() const { return static_cast<int32_t>(m_Tables.size()); }
    // Null outside the tables.
    CTechnologyTable const* GetTable(int32_t index) const;
    CTechnologyTable const* GetTable(CString const& name) const;
    int32_t GetNumberOfGroups() const { return static_cast<int32_t>(m_Groups.size()); }
    // The null group outside the groups.
    CTechnologyGroup const* GetGroup(int32_t index) const;
    CTechnologyGroup const* GetGroup(CString const& name) const;
    CArray<CString> const& GetTableFiles() const { return m_TableFiles; }

private:
    template<class T>
    struct SKeyTraits
    {
        static CString const& GetKey(T const& value) { return value.GetKey(); }
        static uint32_t GetHashValue(CString const& key) { return static_cast<uint32_t>(key.GetHashValue()); }
        static bool IsEqual(CString const& a, CString const& b) { return a == b; }
    };

    void Clear();
    void ReadTableList(CReader& reader);
    void ReadGroupList(CReader& reader);
    void AddTableModifierKinds(CTechnologyTable& table);
    void LogContents() const;

    CArray<CString> m_TableFiles;
    CArray<CTechnologyTable*> m_Tables;
    std::vector<std::unique_ptr<CTechnologyTable>> m_OwnedTables;
    CHashTable<CString, CTechnologyTable, SKeyTraits<CTechnologyTable>> m_TableNames;
    CArray<CTechnologyGroup const*> m_Groups;
    std::vector<std::unique_ptr<CTechnologyGroup>> m_OwnedGroups;
    CHashTable<CString, CTechnologyGroup const, SKeyTraits<CTechnologyGroup>> m_GroupNames;
    TTechnologyPermissionNames const* m_pPermissionNames = nullptr;

    static std::unique_ptr<CTechnologyDataBase> _pInstance;
};
