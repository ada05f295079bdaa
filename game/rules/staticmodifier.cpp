// The static and triggered modifier databases, their named modifiers and timed modifiers.
#include "game/rules/staticmodifier.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/rules/ruledatabase.h"
#include "game/script/eventscope.h"
#include "game/script/trigger.h"
#include "game/world/gamelog.h"

// Each database is a lazily created singleton. UninitialiseInstance destroys it, which leaves
// pointers handed out earlier dangling.
std::unique_ptr<CStaticModifierDataBase> CStaticModifierDataBase::_pInstance;
std::unique_ptr<CTriggeredModifierDataBase> CTriggeredModifierDataBase::_pInstance;

namespace
{
char const EXPLANATION_PREFIX[] = "desc_";

// This table is indexed by EFixedStaticModifier, so its order must follow the enum exactly; an
// entry out of step binds the wrong block.
char const* const FIXED_NAMES[NO_OF_FIXED_STATIC_MODIFIERS] = {
    "bankruptcy", "war_taxes", "luck", "war", "city", "peace", "emperor", "defender_of_faith", "curia_controller",
    "controlled_cardinals", "trade_refusal", "trade_agreement", "monopoly", "war_exhaustion", "badboy", "prestige",
    "stability", "positive_stability", "negative_stability", "inflation", "bank_loan", "cancelled_loan",
    "trade_efficiency", "production_efficiency", "same_culture_group", "non_accepted_culture",
    "same_religion_group", "different_religion", "overseas", "tropical", "coastal", "non_coastal", "coastal_sea",
    "no_adjacent_controlled", "looted", "has_center_of_trade", "under_siege", "occupied", "mild_winter",
    "normal_winter", "severe_winter", "out_of_supply", "blockaded", "land_province", "sea_zone", "tolerance", "core",
    "manpower", "nationalism", "non_culture_cot", "revolt_risk", "provincial_tax_income", "colony_level",
    "city_population", "native_aggressiveness", "land_maintenance", "naval_maintenance", "base_values",
    "very_easy_player", "easy_player", "hard_player", "very_hard_player", "very_easy_ai", "easy_ai", "hard_ai",
    "very_hard_ai",
};

// Every country total adds these: their absence is reported, and the users skip them.
EFixedStaticModifier const REQUIRED_FIXED[] = {
    STATIC_BASE_VALUES,      STATIC_VERY_EASY_PLAYER, STATIC_EASY_PLAYER, STATIC_HARD_PLAYER,
    STATIC_VERY_HARD_PLAYER, STATIC_VERY_EASY_AI,     STATIC_EASY_AI,     STATIC_HARD_AI,
    STATIC_VERY_HARD_AI,
};

// Difficulty 0, 1, 3 and 4; the normal difficulty 2 has none.
EFixedStaticModifier const PLAYER_DIFFICULTY[] = { STATIC_VERY_EASY_PLAYER, STATIC_EASY_PLAYER,
                                                   NO_OF_FIXED_STATIC_MODIFIERS, STATIC_HARD_PLAYER,
                                                   STATIC_VERY_HARD_PLAYER };
// Index 2 holds NO_OF_FIXED_STATIC_MODIFIERS, which GetFixed treats as out of range. That way
// normal difficulty yields null without a special case.
EFixedStaticModifier const AI_DIFFICULTY[] = { STATIC_VERY_EASY_AI, STATIC_EASY_AI, NO_OF_FIXED_STATIC_MODIFIERS,
                                               STATIC_HARD_AI, STATIC_VERY_HARD_AI };

CString StaticModifierLocalisedText(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

bool IsBlock(CReader const& reader)
{
    return reader.GetValue().Match(TOKEN_OPEN_BRACE);
}

// The named blocks of a modifier file, each made by the factory, filed and read.
template<class T, class TNames, class TOwned, class TArray>
void ReadNamedModifiers(CReader& reader, TNames& names, TOwned& owned, TArray& modifiers)
{
    // Each statement must be a named block. A plain value is reported, skipped and not filed.
    while (!reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        if (!IsBlock(reader))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            continue;
        }
        CString const name(reader.GetKey().GetText());
        // A duplicate is only logged. Both records are kept in the array, and the name table
        // answers with the later one.
        if (names.Find(name) != nullptr)
        {
            rules::LogDuplicateName(reader, name);
        }
        auto pModifier = std::make_unique<T>(name);
        T* const pAdded = pModifier.get();
        // m_Owned holds ownership, while the name table and the array keep raw pointers into it.
        // The record is filed before it is read, so its block is parsed in place.
        owned.push_back(std::move(pModifier));
        names.Add(pAdded);
        modifiers.push_back(pAdded);
        pAdded->Read(reader);
    }
}

template<class TArray>
void LogModifiers(TArray const& modifiers, char const* label)
{
    for (size_t position = 0; position < modifiers.size(); ++position)
    {
        // The position logged is the record's index in the database's modifier array.
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << label << position << " tag = " << modifiers[position]->GetKey().GetCharPtr()
            << " name = " << modifiers[position]->GetName().GetCharPtr() << std::endl;
    }
}
} // namespace

// CStaticModifier

CStaticModifier::CStaticModifier(CString const& name)
    : m_Name(name)
{
}

CStaticModifier::CStaticModifier(CStaticModifier const& other) = default;

// Assigns the CModifier base (its entries) and then the name. No other member is copied.
CStaticModifier& CStaticModifier::operator=(CStaticModifier const& other)
{
    CModifier::operator=(other);
    m_Name = other.m_Name;
    return *this;
}

CStaticModifier::~CStaticModifier() = default;

CString CStaticModifier::GetName() const
{
    return StaticModifierLocalisedText(m_Name);
}

CString CStaticModifier::GetHistoricalExplanationText() const
{
    // The explanation's localisation key is "desc_" followed by the modifier's own key.
    return StaticModifierLocalisedText(CString(EXPLANATION_PREFIX) + m_Name);
}

// CTriggeredModifier

CTriggeredModifier::CTriggeredModifier(CString const& name)
    : CStaticModifier(name)
    , m_pTrigger(std::make_unique<CAndTrigger>())
{
}

CTriggeredModifier::~CTriggeredModifier() = default;

void CTriggeredModifier::ReadMember(CReader& reader, int key)
{
    // Every key other than `trigger` goes to the static modifier's reading, so a triggered
    // modifier accepts the same entries.
    if (key != KEYWORD_TRIGGER)
    {
        CStaticModifier::ReadMember(reader, key);
        return;
    }
    // A plain value in place of the condition is reported and skipped, which leaves the trigger
    // empty.
    if (!IsBlock(reader))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    m_pTrigger->Read(reader);
}

bool CTriggeredModifier::IsValid(CCountryTag const& tag) const
{
    // The scope is fresh for each call. The only thing set is the country, so conditions on a
    // province see none.
    CEventScope scope;
    scope.SetCountry(tag);
    return m_pTrigger->Evaluate(scope);
}

// CTimedModifier

CTimedModifier::CTimedModifier(CStaticModifier const* pModifier, CRZ5Date const& endDate)
    : m_EndDate(endDate)
    , m_pModifier(pModifier)
{
}

void CTimedModifier::ReadMember(CReader& reader, int key)
{
    // Both members are single values: a block in their place is passed over whole.
    if ((key == KEYWORD_MODIFIER || key == KEYWORD_DATE) && reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    switch (key)
    {
    case KEYWORD_MODIFIER:
    {
        // The lookup goes through the static database singleton, so the modifiers must be loaded
        // before timed modifiers are read. An unknown name stores null.
        CStaticModifierDataBase const* const pDatabase = CStaticModifierDataBase::AccessInstance();
        m_pModifier = pDatabase->GetStaticModifier(CString(reader.GetValue().GetText()));
        return;
    }
    case KEYWORD_DATE: m_EndDate.SetFromString(CString(reader.GetValue().GetText())); return;
    default: CPersistent::ReadMember(reader, key); return;
    }
}

void CTimedModifier::WriteMembers(CWriter& writer) const
{
    // A null modifier is written with empty text in place of a key.
    writer.Write(KEYWORD_MODIFIER, m_pModifier != nullptr ? m_pModifier->GetKey() : CString());
    writer.Write(KEYWORD_DATE, m_EndDate.GetRz5String());
}

// CStaticModifierDataBase

CStaticModifierDataBase::CStaticModifierDataBase()
    : m_Names(NO_OF_BUCKETS)
{
}

CStaticModifierDataBase::~CStaticModifierDataBase() = default;

// Creates the database empty on the first call. Its contents come only from InitFromFile.
CStaticModifierDataBase* CStaticModifierDataBase::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CStaticModifierDataBase>();
    }
    return _pInstance.get();
}

void CStaticModifierDataBase::UninitialiseInstance()
{
    _pInstance.reset();
}

char const* CStaticModifierDataBase::GetFixedName(EFixedStaticModifier which)
{
    // An out-of-range value yields empty text instead of reading past the table.
    return which >= 0 && which < NO_OF_FIXED_STATIC_MODIFIERS ? FIXED_NAMES[which] : "";
}

void CStaticModifierDataBase::InitFromFile(CReader* pReader)
{
    // The non-owning name table and array are cleared before m_Owned frees the records they point
    // into.
    m_Names.RemoveAll();
    m_Modifiers.clear();
    m_Owned.clear();
    if (pReader != nullptr)
    {
        ReadNamedModifiers<CStaticModifier>(*pReader, m_Names, m_Owned, m_Modifiers);
    }
    LogModifiers(m_Modifiers, "StaticModifier #");
    // Binding must follow every reload: the old m_Fixed pointers refer to records that m_Owned has
    // just freed.
    BindFixedNames();
}

void CStaticModifierDataBase::BindFixedNames()
{
    for (int32_t which = 0; which < NO_OF_FIXED_STATIC_MODIFIERS; ++which)
    {
        // A fixed name with no block in the file binds null, and GetFixed then returns null for
        // it.
        m_Fixed[which] = GetStaticModifier(CString(FIXED_NAMES[which]));
    }
    for (EFixedStaticModifier which : REQUIRED_FIXED)
    {
        // Only the required names are reported. Other fixed names may be missing without a
        // message.
        if (m_Fixed[which] == nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "static modifier '" << FIXED_NAMES[which] << "' is missing; no country adds it" << std::endl;
        }
    }
}

CStaticModifier const* CStaticModifierDataBase::GetStaticModifier(CString const& name) const
{
    return m_Names.Find(name);
}

CStaticModifier const* CStaticModifierDataBase::GetFixed(EFixedStaticModifier which) const
{
    return which >= 0 && which < NO_OF_FIXED_STATIC_MODIFIERS ? m_Fixed[which] : nullptr;
}

CStaticModifier const* CStaticModifierDataBase::GetDifficultyModifier(int32_t difficulty, bool human) const
{
    // Values outside 0 to 4 are rejected before they can index the 5-entry tables.
    if (difficulty < 0 || difficulty > 4)
    {
        return nullptr;
    }
    return GetFixed(human ? PLAYER_DIFFICULTY[difficulty] : AI_DIFFICULTY[difficulty]);
}

// CTriggeredModifierDataBase

CTriggeredModifierDataBase::CTriggeredModifierDataBase()
    : m_Names(NO_OF_BUCKETS)
{
}

CTriggeredModifierDataBase::~CTriggeredModifierDataBase() = default;

CTriggeredModifierDataBase* CTriggeredModifierDataBase::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CTriggeredModifierDataBase>();
    }
    return _pInstance.get();
}

void CTriggeredModifierDataBase::UninitialiseInstance()
{
    _pInstance.reset();
}

void CTriggeredModifierDataBase::InitFromFile(CReader* pReader)
{
    // This follows the same clearing order as the static database. No fixed names exist here, so
    // nothing is bound afterwards.
    m_Names.RemoveAll();
    m_Modifiers.clear();
    m_Owned.clear();
    if (pReader != nullptr)
    {
        ReadNamedModifiers<CTriggeredModifier>(*pReader, m_Names, m_Owned, m_Modifiers);
    }
    LogModifiers(m_Modifiers, "TriggeredModifier #");
}

CTriggeredModifier const* CTriggeredModifierDataBase::GetTriggeredModifier(CString const& name) const
{
    return m_Names.Find(name);
}
