// CProvince: the province block of a save game and the keys of the province history files.
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "game/country/countrydatabase.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/province/provincehistoryhooks.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/tradegoods.h"

namespace
{
// The highest winter level.
constexpr int32_t MAX_WINTER_LEVEL = 3;

// True only for a non-null pointer that is not the shared null culture; the null object stands for
// "none", so it is never written and never accepted on reading. The other two overloads apply the
// same rule to religions and trade goods.
bool IsReal(CCulture const* p)
{
    return p != nullptr && p != CNullCulture::GetNullCulture();
}
bool IsReal(CReligion const* p)
{
    return p != nullptr && p != CNullReligion::GetNullReligion();
}
bool IsReal(CTradeGoods const* p)
{
    return p != nullptr && p != CNullTradeGoods::GetNullTradeGoods();
}

// The value text of a tag statement as a known country's tag: exactly three
// letters that the country database holds; "---" otherwise.
CCountryTag ResolveTag(CString const& text)
{
    CCountryDataBase* const pDatabase = CCountryDataBase::GetInstance();
    // Without a database, or when the text is not exactly TAG_LENGTH characters, the default tag
    // is returned and nothing is looked up.
    if (pDatabase == nullptr || text.GetSize() != CCountryTag::TAG_LENGTH)
    {
        return CCountryTag();
    }
    CCountryTag const tag = pDatabase->GetTag(text.GetString().c_str());
    // ID 0 and any ID at or past the database count are refused, so only IDs 1 to count-1 resolve
    // to a real tag.
    if (tag.GetID() <= 0 || tag.GetID() >= pDatabase->GetCount())
    {
        return CCountryTag();
    }
    return tag;
}

// A block where a single value belongs is recorded and passed over whole.
bool RefuseBlock(CReader& reader)
{
    // On an opening brace the block is reported as malformed and skipped. The caller must then
    // stop, because GetValue would not hold a single value.
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return true;
    }
    return false;
}

// Each date is turned into its save text in array order. Position i of the written list therefore
// matches index i of the array, which ReadDateList relies on when it reads the list back.
CArray<CString> DateTexts(CArray<CRZ5Date> const& dates)
{
    CArray<CString> texts;
    texts.reserve(dates.size());
    for (CRZ5Date const& date : dates)
    {
        texts.push_back(date.GetRz5String());
    }
    return texts;
}
} // namespace

void CProvince::WriteMembers(CWriter& writer) const
{
    // Flags come first. Owner and controller are written only when valid, and each core gets a
    // line of its own.
    writer.Write(KEYWORD_FLAGS, m_Flags);
    if (m_Owner.IsValid())
    {
        writer.Write(KEYWORD_OWNER, m_Owner.GetTagString());
    }
    if (m_Controller.IsValid())
    {
        writer.Write(KEYWORD_CONTROLLER, m_Controller.GetTagString());
    }
    for (CCountryTag const& core : m_Cores)
    {
        writer.Write(KEYWORD_CORE, core.GetTagString());
    }
    if (IsReal(m_pCulture))
    {
        writer.Write(KEYWORD_CULTURE, m_pCulture->GetTag());
    }
    if (IsReal(m_pReligion))
    {
        writer.Write(KEYWORD_RELIGION, m_pReligion->GetKey());
    }
    if (!m_CapitalName.IsEmpty())
    {
        writer.Write(KEYWORD_CAPITAL, m_CapitalName);
    }
    // Pairs each keyword with its fixed-point member so the five numeric fields are written in one
    // loop.
    struct SValue
    {
        int m_nKey;
        CFixedPoint m_Value;
    };
    SValue const values[] = {
        {KEYWORD_CITYSIZE, m_CitySize}, {KEYWORD_GARRISON, m_Garrison},          {KEYWORD_BASE_TAX, m_BaseTax},
        {KEYWORD_MANPOWER, m_Manpower}, {KEYWORD_REVOLT_RISK, m_BaseRevoltRisk},
    };
    for (SValue const& value : values)
    {
        // Only strictly positive values are saved; a zero or negative city size, garrison, tax,
        // manpower or revolt risk leaves no line.
        if (value.m_Value > CFixedPoint())
        {
            writer.Write(value.m_nKey, value.m_Value);
        }
    }
    if (m_bEmpireMember)
    {
        // Membership is written only as yes. ReadMember acts only on yes, so a non-member writes
        // nothing and reads back as nothing.
        writer.WriteTokenValue(KEYWORD_HRE, KEYWORD_YES);
    }
    if (IsReal(m_pTradeGoods))
    {
        writer.Write(KEYWORD_TRADE_GOODS, m_pTradeGoods->GetKey());
    }
    for (CBuilding const* pBuilding : m_Buildings)
    {
        // A building is saved under its own key with the value yes. ReadOtherKey turns such a key
        // back into a building through the building database.
        if (pBuilding != nullptr && pBuilding != CNullBuilding::GetNullBuilding())
        {
            writer.Write(pBuilding->GetKey(), KEYWORD_YES);
        }
    }
    SProvinceHistoryHooks const* const pHooks = GetHistoryHooks();
    // The history block is written only when the hooks and their emptiness test both exist and the
    // test reports content. If either is missing, no history is saved.
    if (m_pHistory != nullptr && pHooks != nullptr && pHooks->m_pIsEmpty != nullptr && !pHooks->m_pIsEmpty(*m_pHistory))
    {
        writer.Write(KEYWORD_HISTORY, *m_pHistory);
    }
    writer.WriteUniform(KEYWORD_DISCOVERY_DATES, DateTexts(m_DiscoveryDatesByGroup));
    writer.WriteUniform(KEYWORD_DISCOVERY_RELIGION_DATES, DateTexts(m_DiscoveryDatesByReligion));
    CArray<CString> discoverers;
    CCountryDataBase* const pDatabase = CCountryDataBase::GetInstance();
    // The loop runs only while the country database exists. Index i of m_DiscoveredBy is a country
    // ID, and each non-zero entry is written as that country's tag.
    for (size_t index = 0; pDatabase != nullptr && index < m_DiscoveredBy.size(); ++index)
    {
        if (m_DiscoveredBy[index] != 0)
        {
            discoverers.push_back(pDatabase->IDToTag(static_cast<int32_t>(index)).GetTagString());
        }
    }
    writer.WriteUniform(KEYWORD_DISCOVERED_BY, discoverers);
    // The three native fields are written together, either while natives remain or while the
    // battle m_Battle points to has not expired.
    if (m_NativeSize > CFixedPoint() || !m_Battle.expired())
    {
        writer.Write(KEYWORD_NATIVE_SIZE, m_NativeSize);
        writer.Write(KEYWORD_NATIVE_HOSTILENESS, static_cast<int>(m_nNativeHostileness));
        writer.Write(KEYWORD_NATIVE_FEROCITY, static_cast<int>(m_nNativeFerocity));
    }
    if (m_bLooted)
    {
        // Only the date is saved. m_bLooted is recomputed from it by UpdateLooted.
        writer.Write(KEYWORD_LOOTED, m_LootedDate.GetRz5String());
    }
    if (m_nWinterLevel > 0)
    {
        writer.Write(KEYWORD_WINTER, static_cast<int>(m_nWinterLevel));
    }
    for (CConstruction const* pConstruction : m_Constructions)
    {
        // Each construction goes under its own token, which must be one of the four construction
        // keywords that ReadMember hands to ReadConstruction.
        writer.Write(pConstruction->GetToken(), *pConstruction);
    }
}

void CProvince::ReadMember(CReader& reader, int key)
{
    // The first switch takes the keys whose value is a block or is parsed by a helper. Every key
    // that falls through needs a single value, so RefuseBlock rejects blocks before the value text
    // is taken.
    switch (key)
    {
    case KEYWORD_FLAGS:
        // Flags must be a block; any other value is reported and m_Flags stays as it was.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        m_Flags.Read(reader);
        return;
    case KEYWORD_HISTORY:
        // Unlike flags, a history that is not a block, or that has no object to read into, is
        // skipped without a report.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE) || m_pHistory == nullptr)
        {
            reader.SkipToken();
            return;
        }
        m_pHistory->Read(reader);
        return;
    case KEYWORD_DISCOVERY_DATES:
        ReadDateList(reader, m_DiscoveryDatesByGroup);
        return;
    case KEYWORD_DISCOVERY_RELIGION_DATES:
        ReadDateList(reader, m_DiscoveryDatesByReligion);
        return;
    case KEYWORD_DISCOVERED_BY:
        ReadDiscoverers(reader);
        return;
    case KEYWORD_COLONY_CONSTRUCTION:
    case KEYWORD_BUILDING_CONSTRUCTION:
    case KEYWORD_MILITARY_CONSTRUCTION:
    case KEYWORD_MISSIONARY_CONSTRUCTION:
        ReadConstruction(reader, key);
        return;
    default:
        break;
    }
    if (RefuseBlock(reader))
    {
        return;
    }
    // The value text is taken once. The tag and name lookups and the looted date read it, while
    // the numeric keys read through the reader instead.
    CString const text = reader.GetValue().GetString();
    switch (key)
    {
    case KEYWORD_OWNER:
    {
        // A tag that does not resolve is dropped silently. A valid one sets the owner with a
        // default date and both flags false.
        CCountryTag const tag = ResolveTag(text);
        if (tag.IsValid())
        {
            SetOwner(tag, CRZ5Date(), false, false);
        }
        return;
    }
    case KEYWORD_CONTROLLER:
    {
        CCountryTag const tag = ResolveTag(text);
        if (tag.IsValid())
        {
            SetController(tag, CRZ5Date(), false);
        }
        return;
    }
    case KEYWORD_CORE:
    {
        CCountryTag const tag = ResolveTag(text);
        // A tag that is already a core is skipped, so repeated core lines add it only once.
        if (tag.IsValid() && !IsCore(tag))
        {
            AddAsCore(tag, false);
        }
        return;
    }
    // A save names only the rules' own cultures, religions and goods: any other name is damage, never a province
    // left without one.
    case KEYWORD_CULTURE:
    {
        // A missing database and an unknown name both end in the null culture test and are
        // reported. The culture is left unchanged in both cases.
        CCultureDataBase const* const pDatabase = CCultureDataBase::GetInstance();
        CCulture const* const pCulture = pDatabase != nullptr ? pDatabase->GetCulture(text) : nullptr;
        if (!IsReal(pCulture))
        {
            reader.ReportMalformed();
            return;
        }
        SetCulture(pCulture, false);
        return;
    }
    case KEYWORD_RELIGION:
    {
        CReligionDataBase const* const pDatabase = CReligionDataBase::GetInstance();
        CReligion const* const pReligion = pDatabase != nullptr ? pDatabase->GetReligion(text) : nullptr;
        if (!IsReal(pReligion))
        {
            reader.ReportMalformed();
            return;
        }
        SetReligion(pReligion, false);
        return;
    }
    case KEYWORD_TRADE_GOODS:
    {
        CTradeGoodsDataBase const* const pDatabase = CTradeGoodsDataBase::GetInstance();
        CTradeGoods const* const pGoods = pDatabase != nullptr ? pDatabase->GetTradeGoods(text) : nullptr;
        if (!IsReal(pGoods))
        {
            reader.ReportMalformed();
            return;
        }
        SetTradeGoods(pGoods, false);
        return;
    }
    case KEYWORD_CAPITAL:
        reader.Read(m_CapitalName);
        return;
    case KEYWORD_CITYSIZE:
        reader.Read(m_CitySize);
        return;
    case KEYWORD_GARRISON:
        reader.Read(m_Garrison);
        return;
    case KEYWORD_BASE_TAX:
        reader.Read(m_BaseTax);
        return;
    case KEYWORD_MANPOWER:
        reader.Read(m_Manpower);
        return;
    case KEYWORD_REVOLT_RISK:
        reader.Read(m_BaseRevoltRisk);
        return;
    case KEYWORD_HRE:
        // Any value other than yes is ignored. yes adds the province only if it is not yet a
        // member, so leaving the empire is never read from a save.
        if (reader.GetValue().Match(KEYWORD_YES) && !m_bEmpireMember)
        {
            AddToEmpire(false);
        }
        return;
    case KEYWORD_NATIVE_SIZE:
    {
        // Written with its thousandths, read back with them.
        CFixedPoint value;
        reader.Read(value);
        SetNativeSize(value, false);
        return;
    }
    case KEYWORD_NATIVE_FEROCITY:
    // Both keys read an integer; the key then picks the setter.
    case KEYWORD_NATIVE_HOSTILENESS:
    {
        int value = 0;
        reader.Read(value);
        if (key == KEYWORD_NATIVE_FEROCITY)
        {
            SetNativeFerocity(value, false);
        }
        else
        {
            SetNativeHostileness(value, false);
        }
        return;
    }
    case KEYWORD_LOOTED:
        // Only the date is restored. Whether the province counts as looted follows from the daily
        // UpdateLooted.
        m_LootedDate.SetFromString(text);
        return;
    case KEYWORD_WINTER:
    {
        int value = 0;
        reader.Read(value);
        // Levels 0 to MAX_WINTER_LEVEL are accepted; for example, a 4 is reported and the current
        // level is kept.
        if (value < 0 || value > MAX_WINTER_LEVEL)
        {
            reader.ReportMalformed();
            return;
        }
        m_nWinterLevel = value;
        return;
    }
    // Read and discarded, so the key does not reach the unexpected-key report.
    case KEYWORD_LAST_CONTROL_CHANGE:
        return;
    default:
        // Building keys are handled here through ReadOtherKey; any other key is reported.
        if (!ReadOtherKey(reader))
        {
            // A key no province writes.
            reader.ReportUnexpected();
        }
        return;
    }
}

void CProvince::ReadDateList(CReader& reader, CArray<CRZ5Date>& dates)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    CArray<CString> texts;
    reader.Read(texts);
    // Only the shorter of the two lengths is copied, and the array never changes size. With 5
    // saved dates and 3 slots, the last two dates are dropped; with 2 dates and 3 slots, the third
    // slot keeps its current date.
    for (size_t index = 0; index < texts.size() && index < dates.size(); ++index)
    {
        dates[index].SetFromString(texts[index]);
    }
}

void CProvince::ReadDiscoverers(CReader& reader)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    CArray<CString> texts;
    reader.Read(texts);
    // Each listed tag is passed to Discover, even one that does not resolve.
    for (CString const& text : texts)
    {
        // A tag the database does not hold marks the bit of "---".
        Discover(ResolveTag(text));
    }
}

bool CProvince::ReadOtherKey(CReader& reader)
{
    // Returns false when there is no building database or the key names no building, which makes
    // ReadMember report the key.
    CBuildingDataBase const* const pDatabase = CBuildingDataBase::GetInstance();
    if (pDatabase == nullptr)
    {
        return false;
    }
    CBuilding const* const pBuilding = pDatabase->GetBuilding(reader.GetKey().GetString());
    if (pBuilding == nullptr)
    {
        return false;
    }
    // yes adds the building and any other value removes it; in both cases the key counts as
    // handled.
    if (reader.GetValue().Match(KEYWORD_YES))
    {
        AddBuilding(pBuilding, false);
    }
    else
    {
        RemoveBuilding(pBuilding, false);
    }
    return true;
}

CRZ5Date CProvince::GetDiscoveryDateByGroup(int32_t group) const
{
    // A group outside 0 to size-1, such as -1 or size itself, yields EndOfTime instead of an
    // out-of-range access.
    return group >= 0 && static_cast<size_t>(group) < m_DiscoveryDatesByGroup.size()
               ? m_DiscoveryDatesByGroup[static_cast<size_t>(group)]
               : EndOfTime;
}

CRZ5Date CProvince::GetDiscoveryDateByReligion(int32_t religion) const
{
    return religion >= 0 && static_cast<size_t>(religion) < m_DiscoveryDatesByReligion.size()
               ? m_DiscoveryDatesByReligion[static_cast<size_t>(religion)]
               : EndOfTime;
}

void CProvince::SetDiscoveryDateByGroup(int32_t group, CRZ5Date const& date)
{
    // An index out of range is ignored; the setters never grow the date arrays.
    if (group >= 0 && static_cast<size_t>(group) < m_DiscoveryDatesByGroup.size())
    {
        m_DiscoveryDatesByGroup[static_cast<size_t>(group)] = date;
    }
}

void CProvince::SetDiscoveryDateByReligion(int32_t religion, CRZ5Date const& date)
{
    if (religion >= 0 && static_cast<size_t>(religion) < m_DiscoveryDatesByReligion.size())
    {
        m_DiscoveryDatesByReligion[static_cast<size_t>(religion)] = date;
    }
}
