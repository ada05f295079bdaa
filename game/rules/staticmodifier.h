// Named modifiers: the static modifiers the game binds to situations, the triggered modifiers countries
// carry while a condition holds, modifiers held until a date, and the two databases.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/hashtable.h"
#include "engine/core/text.h"
#include "game/rules/modifier.h"
#include "game/world/date.h"

class CAndTrigger;
class CCountryTag;

// A modifier defined by name in static_modifiers.txt; the name is also its localisation key.
class CStaticModifier : public CModifier
{
public:
    explicit CStaticModifier(CString const& name);
    CStaticModifier(CStaticModifier const& other);
    // Copies the entries and the name only.
    CStaticModifier& operator=(CStaticModifier const& other);
    ~CStaticModifier() override;

    CString GetName() const override;
    CString const& GetKey() const { return m_Name; }
    // The text of "desc_" followed by the name.
    virtual CString GetHistoricalExplanationText() const;

private:
    CString m_Name;
};

// A triggered modifier: a static modifier with the condition under which a country carries it.
class CTriggeredModifier : public CStaticModifier
{
public:
    explicit CTriggeredModifier(CString const& name);
    CTriggeredModifier(CTriggeredModifier const&) = delete;
    CTriggeredModifier& operator=(CTriggeredModifier const&) = delete;
    ~CTriggeredModifier() override;

    // `trigger` is read as a condition block; every other key as a modifier's.
    void ReadMember(CReader& reader, int key) override;

    // The condition of the `trigger` block (holds when empty).
    CAndTrigger const& GetTrigger() const { return *m_pTrigger; }
    // The condition evaluated in a default scope whose country is the tag (no
    // province, the default date of year 1).
    bool IsValid(CCountryTag const& tag) const;
    CString GetExplanation() const { return GetHistoricalExplanationText(); }

private:
    std::unique_ptr<CAndTrigger> m_pTrigger;
};

// A static modifier held by a country or province until its end date.
class CTimedModifier : public CPersistent
{
public:
    CTimedModifier() = default;
    CTimedModifier(CStaticModifier const* pModifier, CRZ5Date const& endDate);

    // `modifier` (looked up by name; null when unknown) and `date`.
    void ReadMember(CReader& reader, int key) override;
    void WriteMembers(CWriter& writer) const override;

    CStaticModifier const* GetModifier() const { return m_pModifier; }
    CRZ5Date const& GetEndDate() const { return m_EndDate; }

private:
    CRZ5Date m_EndDate;
    CStaticModifier const* m_pModifier = nullptr; // not owned: the static database owns it
};

// The names of static_modifiers.txt that the game binds to fixed situations, in binding order.
enum EFixedStaticModifier : int32_t
{
    STATIC_BANKRUPTCY,
    STATIC_WAR_TAXES,
    STATIC_LUCK,
    STATIC_WAR,
    STATIC_CITY,
    STATIC_PEACE,
    STATIC_EMPEROR,
    STATIC_DEFENDER_OF_FAITH,
    STATIC_CURIA_CONTROLLER,
    STATIC_CONTROLLED_CARDINALS,
    STATIC_TRADE_REFUSAL,
    STATIC_TRADE_AGREEMENT,
    STATIC_MONOPOLY,
    STATIC_WAR_EXHAUSTION,
    STATIC_BADBOY,
    STATIC_PRESTIGE,
    STATIC_STABILITY,
    STATIC_POSITIVE_STABILITY,
    STATIC_NEGATIVE_STABILITY,
    STATIC_INFLATION,
    STATIC_BANK_LOAN,
    STATIC_CANCELLED_LOAN,
    STATIC_TRADE_EFFICIENCY,
    STATIC_PRODUCTION_EFFICIENCY,
    STATIC_SAME_CULTURE_GROUP,
    STATIC_NON_ACCEPTED_CULTURE,
    STATIC_SAME_RELIGION_GROUP,
    STATIC_DIFFERENT_RELIGION,
    STATIC_OVERSEAS,
    STATIC_TROPICAL,
    STATIC_COASTAL,
    STATIC_NON_COASTAL,
    STATIC_COASTAL_SEA,
    STATIC_NO_ADJACENT_CONTROLLED,
    STATIC_LOOTED,
    STATIC_HAS_CENTER_OF_TRADE,
    STATIC_UNDER_SIEGE,
    STATIC_OCCUPIED,
    STATIC_MILD_WINTER,
    STATIC_NORMAL_WINTER,
    STATIC_SEVERE_WINTER,
    STATIC_OUT_OF_SUPPLY,
    STATIC_BLOCKADED,
    STATIC_LAND_PROVINCE,
    STATIC_SEA_ZONE,
    STATIC_TOLERANCE,
    STATIC_CORE,
    STATIC_MANPOWER,
    STATIC_NATIONALISM,
    STATIC_NON_CULTURE_COT,
    STATIC_REVOLT_RISK,
    STATIC_PROVINCIAL_TAX_INCOME,
    STATIC_COLONY_LEVEL,
    STATIC_CITY_POPULATION,
    STATIC_NATIVE_AGGRESSIVENESS,
    STATIC_LAND_MAINTENANCE,
    STATIC_NAVAL_MAINTENANCE,
    STATIC_BASE_VALUES,
    STATIC_VERY_EASY_PLAYER,
    STATIC_EASY_PLAYER,
    STATIC_HARD_PLAYER,
    STATIC_VERY_HARD_PLAYER,
    STATIC_VERY_EASY_AI,
    STATIC_EASY_AI,
    STATIC_HARD_AI,
    STATIC_VERY_HARD_AI,
    NO_OF_FIXED_STATIC_MODIFIERS,
};

class CStaticModifierDataBase
{
public:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    CStaticModifierDataBase();
    ~CStaticModifierDataBase();
    CStaticModifierDataBase(CStaticModifierDataBase const&) = delete;
    CStaticModifierDataBase& operator=(CStaticModifierDataBase const&) = delete;

    static CStaticModifierDataBase* AccessInstance();
    static void UninitialiseInstance();

    // Reads every named block of the file, logs them and binds the fixed names. The
    // fixed names that must exist (the base values and the difficulty levels) are
    // logged when missing.
    void InitFromFile(CReader* pReader);

    // The modifier of that exact name (the later of two), or null.
    CStaticModifier const* GetStaticModifier(CString const& name) const;
    // The modifier bound to a fixed name, or null when the file has no such block.
    CStaticModifier const* GetFixed(EFixedStaticModifier which) const;
    // The fixed modifier of a country's difficulty (0 to 4, 2 having none) for a human or computer player.
    CStaticModifier const* GetDifficultyModifier(int32_t difficulty, bool human) const;
    CArray<CStaticModifier*> const& GetModifiers() const { return m_Modifiers; }
    static char const* GetFixedName(EFixedStaticModifier which);

private:
    struct SKeyTraits
    {
        static CString const& GetKey(CStaticModifier const& modifier) { return modifier.GetKey(); }
        static uint32_t GetHashValue(CString const& key) { return static_cast<uint32_t>(key.GetHashValue()); }
        static bool IsEqual(CString const& a, CString const& b) { return a == b; }
    };

    void BindFixedNames();

    CHashTable<CString, CStaticModifier, SKeyTraits> m_Names;
    CArray<CStaticModifier*> m_Modifiers;
    std::vector<std::unique_ptr<CStaticModifier>> m_Owned;
    CStaticModifier const* m_Fixed[NO_OF_FIXED_STATIC_MODIFIERS] = {};

    static std::unique_ptr<CStaticModifierDataBase> _pInstance;
};

class CTriggeredModifierDataBase
{
public:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    CTriggeredModifierDataBase();
    ~CTriggeredModifierDataBase();
    CTriggeredModifierDataBase(CTriggeredModifierDataBase const&) = delete;
    CTriggeredModifierDataBase& operator=(CTriggeredModifierDataBase const&) = delete;

    static CTriggeredModifierDataBase* AccessInstance();
    static void UninitialiseInstance();

    void InitFromFile(CReader* pReader);
    CTriggeredModifier const* GetTriggeredModifier(CString const& name) const;
    CArray<CTriggeredModifier*> const& GetModifiers() const { return m_Modifiers; }

private:
    struct SKeyTraits
    {
        static CString const& GetKey(CTriggeredModifier const& modifier) { return modifier.GetKey(); }
        static uint32_t GetHashValue(CString const& key) { return static_cast<uint32_t>(key.GetHashValue()); }
        static bool IsEqual(CString const& a, CString const& b) { return a == b; }
    };

    CHashTable<CString, CTriggeredModifier, SKeyTraits> m_Names;
    CArray<CTriggeredModifier*> m_Modifiers;
    std::vector<std::unique_ptr<CTriggeredModifier>> m_Owned;

    static std::unique_ptr<CTriggeredModifierDataBase> _pInstance;
};
