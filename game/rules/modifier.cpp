// The modifier kinds, entry arithmetic, reading modifier blocks and the tooltip descriptions.
#include "game/rules/modifier.h"

#include <algorithm>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/province/province.h"
#include "game/rules/modifierkinds.h"
#include "game/world/gamelog.h"

namespace
{
// Key and keyword of the null kind; its name is looked up through LocalisedText like any other
// kind's key.
char const NULL_MODIFIER_KEY[] = "NONE";
char const NULL_MODIFIER_KEYWORD[] = "none";

// Owns the kinds; index i holds the kind of index i.
std::vector<std::unique_ptr<CModifierDefinition>>& AccessDefinitions()
{
    // Created on first use. Kinds sit in index order because InitDefinitions pushes indices 0
    // upward and AddDefinition accepts only the next free index, so definitions[i]->GetIndex() ==
    // i.
    static std::vector<std::unique_ptr<CModifierDefinition>> definitions;
    return definitions;
}

CString LocalisedText(CString const& key)
{
    // Looks the key up through CCreateText, tagging the request with this source position, and
    // returns the resulting string.
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

char const* ColourCodeOf(CModifierDefinition const& definition, CFixedPoint value)
{
    // Compares with 0 whatever the category. So a multiplicative value of 1, its base, still shows
    // as positive rather than yellow.
    if (value == CFixedPoint())
    {
        return colourcode::YELLOW;
    }
    bool const positive = value > CFixedPoint();
    // Green when the sign matches the kind's preference. A kind with goodWhenPositive false and
    // value +2 gives true != false, so it shows red; at -2 it shows green.
    return positive == definition.IsGoodWhenPositive() ? colourcode::GREEN : colourcode::RED;
}

// ASCII-only case folding: only 'A'..'Z' are lowered and every other byte is compared as is.
// Strings of different sizes never match.
bool SameIgnoringCase(CString const& a, CString const& b)
{
    if (a.GetSize() != b.GetSize())
    {
        return false;
    }
    for (int i = 0; i < a.GetSize(); ++i)
    {
        char ca = a[static_cast<unsigned int>(i)];
        char cb = b[static_cast<unsigned int>(i)];
        ca = (ca >= 'A' && ca <= 'Z') ? static_cast<char>(ca - 'A' + 'a') : ca;
        cb = (cb >= 'A' && cb <= 'Z') ? static_cast<char>(cb - 'A' + 'a') : cb;
        if (ca != cb)
        {
            return false;
        }
    }
    return true;
}
} // namespace

// CModifierDefinition

CModifierDefinition::CModifierDefinition(CString const& key, CString const& keyword, int32_t keywordId,
                                         ModifierType index, ModifierCategory category, bool percent,
                                         bool goodWhenPositive)
    : m_Key(key)
    , m_Keyword(keyword)
    , m_nKeywordId(keywordId)
    , m_nIndex(index)
    , m_eCategory(category)
    , m_bPercent(percent)
    , m_bGoodWhenPositive(goodWhenPositive)
{
}

CModifierDefinition::~CModifierDefinition() = default;

CString CModifierDefinition::GetName() const
{
    return LocalisedText(m_Key);
}

CFixedPoint CModifierDefinition::GetBaseValue() const
{
    // The identity of the category's combination: 1 leaves a product unchanged and 0 leaves a sum
    // unchanged. Clear, IsNeutral and the descriptions treat this value as "no effect".
    return m_eCategory == MODIFIER_MULTIPLICATIVE ? CFixedPoint(1) : CFixedPoint();
}

// Index 0 is the same as the first built-in kind's, so code must check IsValid rather than the
// index to recognise the null kind; CModifier::operator+= with an entry does so.
CNullModifier::CNullModifier()
    : CModifierDefinition(CString(NULL_MODIFIER_KEY), CString(NULL_MODIFIER_KEYWORD), KEYWORD_NONE, 0,
                          MODIFIER_MULTIPLICATIVE, false, false)
{
}

CModifierDefinition const* CNullModifier::GetNullModifier()
{
    // Kept for the whole run: default entries point at it.
    static CNullModifier const* const pNullModifier = new CNullModifier();
    return pNullModifier;
}

// CModifierEntry

CModifierEntry::CModifierEntry()
    : m_pDefinition(CNullModifier::GetNullModifier())
{
}

CModifierEntry::CModifierEntry(CFixedPoint value, CModifierDefinition const* pDefinition)
    : m_Value(value)
    , m_pDefinition(pDefinition != nullptr ? pDefinition : CNullModifier::GetNullModifier())
{
}

CModifierEntry& CModifierEntry::operator+=(CFixedPoint other)
{
    // Multiplicative: 1.2 += 1.5 gives 1.8. Additive: 0.1 += 0.05 gives 0.15.
    if (m_pDefinition->GetCategory() == MODIFIER_MULTIPLICATIVE)
    {
        m_Value *= other;
    }
    else
    {
        m_Value += other;
    }
    return *this;
}

CModifierEntry& CModifierEntry::operator-=(CFixedPoint other)
{
    // Undoes += for nonzero values: 1.8 -= 1.5 gives back 1.2.
    if (m_pDefinition->GetCategory() == MODIFIER_MULTIPLICATIVE)
    {
        if (other != CFixedPoint())
        {
            m_Value /= other;
        }
    }
    else
    {
        m_Value -= other;
    }
    return *this;
}

CModifierEntry& CModifierEntry::operator*=(CFixedPoint factor)
{
    if (m_pDefinition->GetCategory() == MODIFIER_MULTIPLICATIVE)
    {
        // Scales the distance from the base value 1. Value 1.2 with factor 0.5 gives 0.2 * 0.5 + 1
        // = 1.1, and the base value 1 stays 1 for any factor.
        m_Value = (m_Value - CFixedPoint(1)) * factor + CFixedPoint(1);
    }
    else
    {
        m_Value *= factor;
    }
    return *this;
}

// The kind list

void CModifier::InitDefinitions()
{
    auto& definitions = AccessDefinitions();
    // Makes repeated calls harmless. Adding the built-ins twice would shift their indices away
    // from their list positions.
    if (!definitions.empty())
    {
        return;
    }
    SBuiltInModifierKind const* const pKinds = GetBuiltInModifierKinds();
    for (int32_t index = 0; index < NO_OF_BUILT_IN_MODIFIER_KINDS; ++index)
    {
        SBuiltInModifierKind const& kind = pKinds[index];
        CString const keyword(kind.m_pKeyword);
        // AddDynamicToken registers the keyword with the lexer and returns the id that ReadMember
        // and FindDefinition(int32_t) match on. Every built-in kind is made additive here.
        definitions.push_back(std::make_unique<CModifierDefinition>(
            CString(kind.m_pKey), keyword, CLexer::AddDynamicToken(keyword), index, MODIFIER_ADDITIVE,
            kind.m_bPercent, kind.m_bGoodWhenPositive));
    }
}

bool CModifier::AddDefinition(std::unique_ptr<CModifierDefinition> pDefinition)
{
    auto& definitions = AccessDefinitions();
    // With 86 kinds loaded, the next kind must carry index 86. This keeps each kind's index equal
    // to its list position, which GetDefinition and entry lookups rely on.
    if (pDefinition == nullptr || pDefinition->GetIndex() != static_cast<ModifierType>(definitions.size()))
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "modifier kind '" << (pDefinition != nullptr ? pDefinition->GetKeyword().GetCharPtr() : "")
            << "' does not have the next free index " << definitions.size() << std::endl;
        return false;
    }
    definitions.push_back(std::move(pDefinition));
    return true;
}

void CModifier::DeinitDefinitions()
{
    // Modifiers made earlier still hold pointers to these kinds; Renew rebuilds a modifier's
    // entries against whatever list exists when it is called.
    AccessDefinitions().clear();
}

int32_t CModifier::GetNumberOfEntries()
{
    return static_cast<int32_t>(AccessDefinitions().size());
}

CModifierDefinition const* CModifier::GetDefinition(ModifierType index)
{
    auto const& definitions = AccessDefinitions();
    if (index < 0 || index >= static_cast<ModifierType>(definitions.size()))
    {
        // Out of range yields the null kind, never nullptr, unlike FindDefinition.
        return CNullModifier::GetNullModifier();
    }
    return definitions[static_cast<size_t>(index)].get();
}

CModifierDefinition const* CModifier::FindDefinition(int32_t keywordId)
{
    // Linear search in index order; the first kind with the id wins.
    for (auto const& pDefinition : AccessDefinitions())
    {
        if (pDefinition->GetKeywordID() == keywordId)
        {
            return pDefinition.get();
        }
    }
    return nullptr;
}

CModifierDefinition const* CModifier::FindDefinition(CString const& keyword)
{
    for (auto const& pDefinition : AccessDefinitions())
    {
        if (SameIgnoringCase(pDefinition->GetKeyword(), keyword))
        {
            return pDefinition.get();
        }
    }
    return nullptr;
}

// CModifier

CModifier::CModifier()
{
    Renew();
}

void CModifier::Renew()
{
    auto const& definitions = AccessDefinitions();
    m_Entries.clear();
    // Entries start at 0 and only Clear sets the base values, so a multiplicative entry holds 1
    // once Renew returns.
    m_Entries.reserve(definitions.size());
    for (auto const& pDefinition : definitions)
    {
        m_Entries.push_back(CModifierEntry(CFixedPoint(), pDefinition.get()));
    }
    Clear();
}

CModifier::CModifier(CModifier const& other) = default;

CModifier& CModifier::operator=(CModifier const& other)
{
    if (this != &other)
    {
        // Unlike the defaulted copy constructor, which copies every member, assignment replaces
        // only the entries.
        m_Entries = other.m_Entries;
    }
    return *this;
}

CModifier::~CModifier() = default;

CFixedPoint CModifier::GetValue(ModifierType index) const
{
    if (index < 0 || index >= GetEntryCount())
    {
        return CFixedPoint();
    }
    return m_Entries[static_cast<size_t>(index)].GetValue();
}

void CModifier::SetValue(ModifierType index, CFixedPoint value)
{
    if (index >= 0 && index < GetEntryCount())
    {
        m_Entries[static_cast<size_t>(index)].SetValue(value);
    }
}

CModifierEntry const& CModifier::GetEntry(ModifierType index) const
{
    // A default entry: value 0 and the null kind. It is returned for any index this modifier has
    // no entry for.
    static CModifierEntry const nullEntry;
    if (index < 0 || index >= GetEntryCount())
    {
        return nullEntry;
    }
    return m_Entries[static_cast<size_t>(index)];
}

bool CModifier::IsNeutral() const
{
    // all_of on an empty range is true, so a modifier with no entries counts as neutral.
    return std::all_of(m_Entries.begin(), m_Entries.end(), [](CModifierEntry const& entry) {
        return entry.GetValue() == entry.GetDefinition()->GetBaseValue();
    });
}

void CModifier::Clear()
{
    for (CModifierEntry& entry : m_Entries)
    {
        entry.SetValue(entry.GetDefinition()->GetBaseValue());
    }
    // Forgets contributors so that descriptions no longer list them; it does not undo their
    // values.
    m_Added.RemoveAll();
}

void CModifier::EraseAdded()
{
    m_Added.RemoveAll();
}

CModifier& CModifier::operator+=(CModifier const& other)
{
    // Entries combine index by index, each by its own kind's rule.
    size_t const count = std::min(m_Entries.size(), other.m_Entries.size());
    for (size_t i = 0; i < count; ++i)
    {
        m_Entries[i] += other.m_Entries[i].GetValue();
    }
    // The pointer is recorded so that GetDescriptionFor can list this contributor; the list does
    // not own it.
    m_Added.Append(&other);
    return *this;
}

CModifier& CModifier::operator-=(CModifier const& other)
{
    size_t const count = std::min(m_Entries.size(), other.m_Entries.size());
    for (size_t i = 0; i < count; ++i)
    {
        m_Entries[i] -= other.m_Entries[i].GetValue();
    }
    // Pairs with +=: the values are undone and the contributor leaves the added list.
    m_Added.Remove(&other);
    return *this;
}

CModifier& CModifier::operator*=(CModifier const& other)
{
    size_t const count = std::min(m_Entries.size(), other.m_Entries.size());
    for (size_t i = 0; i < count; ++i)
    {
        // Uses the other modifier's values as factors. An additive entry of 0.3 times the other's
        // 0 becomes 0; a multiplicative entry times the other's 1 stays unchanged.
        m_Entries[i] *= other.m_Entries[i].GetValue();
    }
    m_Added.Append(&other);
    return *this;
}

CModifier& CModifier::operator*=(CFixedPoint factor)
{
    // Scales values only; the added list is untouched.
    for (CModifierEntry& entry : m_Entries)
    {
        entry *= factor;
    }
    return *this;
}

CModifier& CModifier::operator+=(CModifierEntry const& entry)
{
    ModifierType const index = entry.GetDefinition()->GetIndex();
    // Default entries carry the null kind, whose index 0 is in range, so the IsValid test keeps
    // them from changing entry 0.
    if (entry.GetDefinition()->IsValid() && index >= 0 && index < GetEntryCount())
    {
        m_Entries[static_cast<size_t>(index)] += entry.GetValue();
    }
    return *this;
}

void CModifier::ReadMember(CReader& reader, int key)
{
    // `icon` is the one key that is not a kind keyword.
    if (key == KEYWORD_ICON)
    {
        reader.Read(m_nIcon);
        return;
    }
    for (CModifierEntry& entry : m_Entries)
    {
        // The value read replaces the entry rather than combining with it, so when a key repeats
        // in a block, the last one wins.
        if (entry.GetDefinition()->GetKeywordID() == key)
        {
            CFixedPoint value;
            reader.Read(value);
            entry.SetValue(value);
            return;
        }
    }
    Log(__FILE__, __LINE__, GameError.GetKey()) << "unknown modifier '" << reader.GetKey().GetText()
                                                << "' in file " << reader.GetFileName().GetCharPtr() << std::endl;
    // Skips the value so that reading resumes at the next key.
    reader.SkipToken();
}

CString CModifier::GetName() const
{
    // Empty in the base class, so its GetActualDescription lines begin with ": ".
    return CString();
}

CString CModifier::FormatValue(CModifierDefinition const& definition, CFixedPoint value,
                               bool percentForMultiplicative)
{
    CString text(ColourCodeOf(definition, value));
    // Only positive values get a '+'; zero gets none.
    if (value > CFixedPoint())
    {
        text += "+";
    }
    if (definition.IsPercent())
    {
        // Percent kinds show the value times 100, so 0.15 shows as 15 with one decimal and a '%'.
        text += CString(value * CFixedPoint(100), 1);
        text += "%";
    }
    else
    {
        text += CString(value, 2);
        // The full description passes true here, so a multiplicative value such as 1.1 shows with
        // two decimals and a '%' after the raw number.
        if (percentForMultiplicative && definition.GetCategory() == MODIFIER_MULTIPLICATIVE)
        {
            text += "%";
        }
    }
    // Each value resets the colour to white, so the text that follows is not tinted.
    text += colourcode::WHITE;
    return text;
}

CString CModifier::GetFullDescription() const
{
    CString text;
    bool first = true;
    for (CModifierEntry const& entry : m_Entries)
    {
        CModifierDefinition const& definition = *entry.GetDefinition();
        if (entry.GetValue() == definition.GetBaseValue())
        {
            continue;
        }
        // Newlines go only between lines, never after the last.
        if (!first)
        {
            text += "\n";
        }
        first = false;
        text += definition.GetName();
        text += ": ";
        text += FormatValue(definition, entry.GetValue(), true);
    }
    return text;
}

CString CModifier::GetActualDescription(ModifierType index, CFixedPoint factor) const
{
    CModifierDefinition const& definition = *GetEntry(index).GetDefinition();
    CString text = GetName();
    text += ": ";
    // false: a multiplicative value shows as a plain number here.
    text += FormatValue(definition, GetValue(index) * factor, false);
    return text;
}

CString CModifier::GetDescriptionFor(ModifierType index, CFixedPoint factor) const
{
    CString text;
    CModifierEntry const& entry = GetEntry(index);
    // The modifier's own line appears only when nothing was added to it, that is, when it is a
    // source rather than a total, and its value differs from the base.
    if (m_Added.IsEmpty() && entry.GetValue() != entry.GetDefinition()->GetBaseValue())
    {
        text = GetActualDescription(index, factor);
    }
    int lengthAtCheck = 0;
    for (CModifier const* pAdded : m_Added)
    {
        // Adds a newline only if the previous contributor appended text. With contributors giving
        // "x", "" and "y", the text is "x\ny" with no blank line.
        if (text.GetSize() > lengthAtCheck)
        {
            text += "\n";
        }
        lengthAtCheck = text.GetSize();
        CString const part = pAdded->GetDescriptionFor(index, factor);
        CProvince const* const pProvince = pAdded->GetDescribedProvince();
        // The province name heads a part only for province totals that have a province and
        // something to say.
        if (pAdded->IsProvinceModifier() && pProvince != nullptr && !part.IsEmpty())
        {
            text += pProvince->GetName();
            text += ": ";
        }
        text += part.Trim();
    }
    return text;
}

// CProvinceModifier

CProvinceModifier::CProvinceModifier(CProvince const* pProvince)
    : m_pProvince(pProvince)
{
}
