// Modifiers: the modifier kinds (CModifierDefinition), one value per kind (CModifierEntry), and the
// vector of all kinds' values that rule objects carry and totals sum (CModifier, CProvinceModifier).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CCountryTag;
class CProvince;
struct SModifierCountryFacts;
struct SModifierProvinceFacts;

// The position of a kind in the kind list and in every modifier's entries.
using ModifierType = int32_t;

enum ModifierCategory : int32_t
{
    MODIFIER_ADDITIVE = 0,
    MODIFIER_MULTIPLICATIVE = 1,
};

// The built-in kinds whose index other code names.
enum EBuiltInModifier : ModifierType
{
    MODIFIER_BUILD_COST = 0,
    MODIFIER_MINIMUM_REVOLT_RISK = 1,
    MODIFIER_LOCAL_REVOLT_RISK = 2,
    MODIFIER_GLOBAL_REVOLT_RISK = 3,
    MODIFIER_TRADE_EFFICIENCY = 4,
    MODIFIER_PRODUCTION_EFFICIENCY = 5,
    MODIFIER_TAX_INCOME = 6,
    MODIFIER_LOCAL_TAX_MODIFIER = 7,
    MODIFIER_GLOBAL_TAX_MODIFIER = 8,
    MODIFIER_STABILITY_COST = 9,
    MODIFIER_STABILITY_COST_MODIFIER = 10,
    MODIFIER_STABILITY_INVESTMENT = 11,
    MODIFIER_INFLATION_REDUCTION = 12,
    MODIFIER_INFLATION_REDUCTION_LOCAL = 13,
    MODIFIER_COLONISTS = 15,
    MODIFIER_MISSIONARIES = 16,
    MODIFIER_SPIES = 17,
    MODIFIER_MERCHANTS = 18,
    MODIFIER_DIPLOMATS = 19,
    MODIFIER_MERCHANT_COMPETE_CHANCE = 22,
    MODIFIER_COLONIST_PLACEMENT_CHANCE = 25,
    MODIFIER_MISSIONARY_PLACEMENT_CHANCE = 29,
    MODIFIER_POPULATION_GROWTH = 32,
    MODIFIER_LAND_MORALE = 33,
    MODIFIER_NAVAL_MORALE = 34,
    MODIFIER_GLOBAL_MANPOWER = 36,
    MODIFIER_LOCAL_MANPOWER_MODIFIER = 37,
    MODIFIER_GLOBAL_MANPOWER_MODIFIER = 38,
    MODIFIER_LAND_FORCELIMIT = 39,
    MODIFIER_NAVAL_FORCELIMIT = 40,
    MODIFIER_LAND_FORCELIMIT_MODIFIER = 41,
    MODIFIER_NAVAL_FORCELIMIT_MODIFIER = 42,
    MODIFIER_OVERSEAS_INCOME = 55,
    MODIFIER_ARMY_TRADITION = 56,
    MODIFIER_NAVY_TRADITION = 57,
    MODIFIER_ARMY_TRADITION_DECAY = 58,
    MODIFIER_NAVY_TRADITION_DECAY = 59,
    MODIFIER_LEADER_FIRE = 60,
    MODIFIER_LEADER_SHOCK = 61,
    MODIFIER_LEADER_SIEGE = 62,
    MODIFIER_LEADER_NAVAL_MANUEVER = 63,
    MODIFIER_LOCAL_SPY_DEFENCE = 64,
    MODIFIER_SPY_EFFICIENCY = 66,
    MODIFIER_TRADE_INCOME = 67,
    MODIFIER_FORT_LEVEL = 68,
    MODIFIER_BLOCKADE_EFFICIENCY = 69,
    MODIFIER_TOLERANCE = 70,
    MODIFIER_BADBOY = 71,
    MODIFIER_BADBOY_LIMIT = 72,
    MODIFIER_SHIP_RECRUIT_SPEED = 73,
    MODIFIER_REGIMENT_RECRUIT_SPEED = 74,
    MODIFIER_PRESTIGE = 75,
    MODIFIER_PRESTIGE_FROM_LAND = 77,
    MODIFIER_PRESTIGE_FROM_NAVAL = 78,
    MODIFIER_GARRISON_GROWTH = 81,
    MODIFIER_TECHNOLOGY_COST = 85,
    NO_OF_BUILT_IN_MODIFIERS = 86,
};

// One modifier kind: how data files name it, how it is shown and how its values combine.
class CModifierDefinition
{
public:
    CModifierDefinition(CString const& key, CString const& keyword, int32_t keywordId, ModifierType index,
                        ModifierCategory category, bool percent, bool goodWhenPositive);
    virtual ~CModifierDefinition();
    CModifierDefinition(CModifierDefinition const&) = delete;
    CModifierDefinition& operator=(CModifierDefinition const&) = delete;

    virtual bool IsValid() const { return true; }

    // The localisation key of the kind's name, and that name in the current language.
    CString const& GetKey() const { return m_Key; }
    CString GetName() const;
    // The statement key by which data files name the kind, and its keyword id.
    CString const& GetKeyword() const { return m_Keyword; }
    int32_t GetKeywordID() const { return m_nKeywordId; }
    ModifierType GetIndex() const { return m_nIndex; }
    ModifierCategory GetCategory() const { return m_eCategory; }
    bool IsPercent() const { return m_bPercent; }
    bool IsGoodWhenPositive() const { return m_bGoodWhenPositive; }
    // 1 for a multiplicative kind, 0 for every other.
    CFixedPoint GetBaseValue() const;

private:
    CString const m_Key;
    CString const m_Keyword;
    int32_t const m_nKeywordId;
    ModifierType const m_nIndex;
    ModifierCategory const m_eCategory;
    bool const m_bPercent;
    bool const m_bGoodWhenPositive;
};

// The kind of an entry that has none: keyword "none", index 0, multiplicative, not valid.
class CNullModifier : public CModifierDefinition
{
public:
    static CModifierDefinition const* GetNullModifier();
    bool IsValid() const override { return false; }

private:
    CNullModifier();
};

// One value of a modifier together with its kind; the kind decides how values combine.
class CModifierEntry
{
public:
    CModifierEntry();
    CModifierEntry(CFixedPoint value, CModifierDefinition const* pDefinition);

    CFixedPoint GetValue() const { return m_Value; }
    void SetValue(CFixedPoint value) { m_Value = value; }
    CModifierDefinition const* GetDefinition() const { return m_pDefinition; }

    // Multiplicative kinds multiply on +=, divide on -= (a zero divisor leaves the
    // value) and scale their distance from 1 on *=; every other kind adds,
    // subtracts and scales.
    CModifierEntry& operator+=(CFixedPoint other);
    CModifierEntry& operator-=(CFixedPoint other);
    CModifierEntry& operator*=(CFixedPoint factor);

private:
    CFixedPoint m_Value;
    CModifierDefinition const* m_pDefinition; // not owned: the kind list owns the kinds
};

// A value for every modifier kind. Modifiers get one entry per kind that exists
// when they are made, so they are made only once the kind list is complete.
class CModifier : public CPersistent
{
public:
    // The kind list.
    // Creates the built-in kinds; does nothing when the list is not empty.
    static void InitDefinitions();
    // Appends a kind; its index must be the current number of kinds, or it is logged and dropped.
    static bool AddDefinition(std::unique_ptr<CModifierDefinition> pDefinition);
    static void DeinitDefinitions();
    static int32_t GetNumberOfEntries();
    // The kind at the index, or the null kind outside the list.
    static CModifierDefinition const* GetDefinition(ModifierType index);
    // The first kind, in index order, with the keyword id; null when none.
    static CModifierDefinition const* FindDefinition(int32_t keywordId);
    // The kind named by the statement key (any case); null when none.
    static CModifierDefinition const* FindDefinition(CString const& keyword);

    CModifier();
    CModifier(CModifier const& other);
    // Copies the entries only: the added list and the icon stay.
    CModifier& operator=(CModifier const& other);
    ~CModifier() override;

    int32_t GetEntryCount() const { return static_cast<int32_t>(m_Entries.size()); }
    // 0 for an index this modifier has no entry for.
    CFixedPoint GetValue(ModifierType index) const;
    // An index this modifier has no entry for is ignored.
    void SetValue(ModifierType index, CFixedPoint value);
    CModifierEntry const& GetEntry(ModifierType index) const;
    int32_t GetIcon() const { return m_nIcon; }
    CList<CModifier const*> const& GetAdded() const { return m_Added; }
    // True when every value equals its kind's base value.
    bool IsNeutral() const;

    // Every value back to its kind's base value and the added list emptied.
    void Clear();
    // One entry per kind of modifier there is now, each at its base value,
    // and nothing added: for a modifier that may have outlived the kinds it
    // was made with.
    void Renew();
    void EraseAdded();

    // Modifiers of unequal lengths combine over the entries both have.
    CModifier& operator+=(CModifier const& other);
    CModifier& operator-=(CModifier const& other);
    CModifier& operator*=(CModifier const& other);
    CModifier& operator*=(CFixedPoint factor);
    CModifier& operator+=(CModifierEntry const& entry);

    // `icon` and the kinds' keywords; an unknown key is logged and skipped.
    void ReadMember(CReader& reader, int key) override;

    virtual CString GetName() const;
    // One line per kind whose value differs from its base value, in index order.
    virtual CString GetFullDescription() const;
    // One line about one kind of this modifier, scaled by the factor.
    virtual CString GetActualDescription(ModifierType index, CFixedPoint factor) const;
    // Where the value of one kind comes from: the lines of the modifiers added into this one.
    virtual CString GetDescriptionFor(ModifierType index, CFixedPoint factor) const;
    virtual bool IsProvinceModifier() const { return false; }
    // What the modifier is worth to computer opponents (see modifierworth.h).
    virtual CFixedPoint GetQualityEven(CCountryTag const& tag) const;
    virtual CFixedPoint GetQualityFor(CCountryTag const& tag) const;
    CFixedPoint GetQualityFor(CProvince const& province) const;
    CFixedPoint GetQualityFor(SModifierProvinceFacts const& facts) const;
    CFixedPoint GetQualityFor(SModifierCountryFacts const& facts) const;
    CFixedPoint GetQualityEven(SModifierCountryFacts const& facts) const;

    // The text of one value: sign, number, percent sign and colour codes as the descriptions show it.
    static CString FormatValue(CModifierDefinition const& definition, CFixedPoint value, bool percentForMultiplicative);

protected:
    // The province a description line is headed with; null for every modifier but a province's total.
    virtual CProvince const* GetDescribedProvince() const { return nullptr; }

private:
    CList<CModifier const*> m_Added; // not owned
    CArray<CModifierEntry> m_Entries;
    int32_t m_nIcon = 0;
};

// A province's own total: descriptions head its lines with the province's name.
class CProvinceModifier : public CModifier
{
public:
    explicit CProvinceModifier(CProvince const* pProvince = nullptr);

    bool IsProvinceModifier() const override { return true; }
    CProvince const* GetProvince() const { return m_pProvince; }
    void SetProvince(CProvince const* pProvince) { m_pProvince = pProvince; }

protected:
    CProvince const* GetDescribedProvince() const override { return m_pProvince; }

private:
    CProvince const* m_pProvince; // not owned
};

// The colour codes of the game's texts: the byte 0xA7 followed by one capital letter.
namespace colourcode
{
inline constexpr char GREEN[] = "\xA7G";
inline constexpr char RED[] = "\xA7R";
inline constexpr char YELLOW[] = "\xA7Y";
inline constexpr char WHITE[] = "\xA7W";
} // namespace colourcode
