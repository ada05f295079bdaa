// Religions and religion groups (religion.txt): their map colours, conversions, papacy and annex rules, historical
// dates and the state a running game keeps in them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"
#include "game/world/date.h"

class CReader;
class CReligion;
struct SModifierCountryFacts;

// What the worth of a religion for a country needs beyond the country's modifier facts.
struct SReligionWorthFacts
{
    // The country's provinces that follow the religion, and all it owns.
    int32_t m_nFollowingProvinces = 0;
    int32_t m_nOwnedProvinces = 0;
    int32_t m_nControlledCardinals = 0;
    bool m_bCapitalFollows = false;
};

class CReligionGroup
{
public:
    CReligionGroup(CString const& name, int32_t index);
    virtual ~CReligionGroup();
    CReligionGroup(CReligionGroup const&) = delete;
    CReligionGroup& operator=(CReligionGroup const&) = delete;

    // The display name; empty for the null group.
    CString const& GetName() const { return m_DisplayName; }
    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    CList<CReligion*> const& GetReligions() const { return m_Religions; }
    void AddReligion(CReligion* pReligion) { m_Religions.Append(pReligion); }
    void RemoveReligion(CReligion const* pReligion);

protected:
    // The null group has no display name.
    CReligionGroup(CString const& name, int32_t index, bool bLocalised);

private:
    CList<CReligion*> m_Religions; // not owned
    CString m_Name;
    CString m_DisplayName;
    int32_t m_nIndex;
};

// "none", index -1: the group of the null religion.
class CNullReligionGroup : public CReligionGroup
{
public:
    static CReligionGroup* GetNullReligionGroup();

private:
    CNullReligionGroup();
};

class CReligion : public CPersistent
{
public:
    CReligion(CString const& name, CReligionGroup* pGroup, int32_t index);
    ~CReligion() override;

    virtual bool IsValid() const { return true; }
    void ReadMember(CReader& reader, int key) override;

    // The display name: the localised key.
    CString const& GetName() const { return m_DisplayName; }
    // The key as written in the file.
    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }
    CReligionGroup* GetGroup() const { return m_pGroup; }

    CModifier const& GetLocalModifier() const { return m_ProvinceModifier; }
    CModifier const& GetGlobalModifier() const { return m_CountryModifier; }
    CColor const& GetMapColor() const { return m_MapColor; }
    CList<CReligion*> const& GetConversionList() const { return m_ConversionList; }
    bool CanPlayWithPapacy() const { return m_bPapacy; }
    bool CanBeAnnexed() const { return m_bAnnex; }

    bool IsEnabled() const { return m_bEnabled; }
    void Enable() { m_bEnabled = true; }
    void Disable() { m_bEnabled = false; }
    CRZ5Date const& GetHistoricalDate() const { return m_HistoricalDate; }
    // True when the date's year is above 0, which the default 1.1.1 is too.
    bool IsHistoricallyRestricted() const { return m_HistoricalDate.GetYear() > 0; }

    CCountryTag const& GetDefender() const { return m_Defender; }
    void SetDefender(CCountryTag const& defender) { m_Defender = defender; }
    bool HasDefender() const { return m_Defender.IsValid(); }
    int32_t GetAmount() const { return m_nAmount; }
    void SetAmount(int32_t amount) { m_nAmount = amount; }

    // Turns the names read from allowed_conversion into religions of the
    // database: unknown names and the religion itself are dropped.
    void PostReadConvertList();
    // The computer opponents' worth of the religion for a country: the country
    // modifier's worth, scaled by 0.05 plus the share of the country's
    // provinces that follow it (no share for a country without provinces),
    // 10 more per controlled cardinal for a papal religion, doubled when the
    // capital follows it.
    CFixedPoint GetQualityFor(SModifierCountryFacts const& country, SReligionWorthFacts const& facts) const;
    // Both modifiers empty, over the current kind list.
    void ResetModifiers();

private:
    CList<CReligion*> m_ConversionList; // not owned
    CArray<CString> m_ConversionNames;
    int32_t m_nIndex;
    int32_t m_nAmount = 0;
    CString m_Name;
    CString m_DisplayName;
    int32_t m_nKeywordId;
    CReligionGroup* m_pGroup; // not owned
    CCountryTag m_Defender;
    CColor m_MapColor;
    CRZ5Date m_HistoricalDate;
    bool m_bEnabled = true;
    bool m_bPapacy = false;
    bool m_bAnnex = false;
    CModifier m_ProvinceModifier;
    CModifier m_CountryModifier;
};

// "noreligion", index 0, in the null group; not valid.
class CNullReligion : public CReligion
{
public:
    static CReligion* GetNullReligion();
    bool IsValid() const override { return false; }
    ~CNullReligion() override;

private:
    CNullReligion();
};

class CReligionDataBase : public CRuleDataBaseSingleton<CReligionDataBase>
{
public:
    CReligionDataBase();
    ~CReligionDataBase();
    CReligionDataBase(CReligionDataBase const&) = delete;
    CReligionDataBase& operator=(CReligionDataBase const&) = delete;

    // Groups of religions; religion indices count on across the groups.
    void InitFromFile(CReader* pReader);

    // The religion at the index; null outside the array.
    CReligion* GetReligion(int32_t index) const { return m_Religions.Get(index); }
    // The religion of that key, or null.
    CReligion* GetReligion(CString const& name) const { return m_Religions.Find(name); }
    // The first group of that key, or null.
    CReligionGroup* GetGroup(CString const& name) const;
    CArray<CReligion*> const& GetReligions() const { return m_Religions.GetRecords(); }
    CArray<CReligionGroup*> const& GetGroups() const { return m_Groups; }
    // The entries of the religion array, the null religion included.
    int32_t GetNumberOfReligions() const { return m_Religions.GetCount(); }

    // A game state cleared for a new game: no defenders, no provinces, every
    // religion with a historical date held back.
    void ResetGameState();
    // A new game at the date: every religion whose date has come is enabled.
    void EnableReligionsUpTo(CRZ5Date const& date);

private:
    void Clear();
    void LogReligions() const;

    CRuleTable<CReligion> m_Religions;
    CArray<CReligionGroup*> m_Groups;
    std::vector<std::unique_ptr<CReligionGroup>> m_OwnedGroups;
};
