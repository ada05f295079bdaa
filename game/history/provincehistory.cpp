/*
 * Builds, writes and replays the time line of one province. CProvinceHistory::ReadMember splits
 * date-keyed blocks from plain statements, and CProvinceHistoryEntry::ReadMember turns each
 * statement into one change record, looking names up in the country, culture, religion, trade
 * goods, building and technology databases and logging those it cannot find. Most records save the
 * value they replace when run forwards and put it back when run backwards, so a backward run
 * restores correctly only after a forward run of the same record. Cores, empire status and centres
 * of trade keep no saved state and undo by applying the opposite change.
 */
#include "game/history/provincehistory.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/tradegoods.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// What a record statement names: the value token's text.
CString ProvinceHistoryValueText(CReader& reader)
{
    return CString(reader.GetValue().GetText());
}

CCountryTag LookUpTag(CString const& text)
{
    // Without a country database every text gives a default tag, exactly as an unknown one would.
    CCountryDataBase const* const pDataBase = CCountryDataBase::GetInstance();
    if (pDataBase == nullptr)
    {
        return CCountryTag();
    }
    return pDataBase->GetTag(text.GetCharPtr());
}

bool IsNoCountry(CString const& text)
{
    return text == "XXX";
}

// "XXX" means no country.
CCountryTag Applied(CCountryTag const& tag)
{
    // Any tag that is not valid becomes a default-constructed tag before it reaches the province
    // setters.
    return tag.IsValid() ? tag : CCountryTag();
}
} // namespace

// Blocks

int CProvinceHistoryEntry::GetToken() const
{
    return KEYWORD_PROVINCE;
}

CString CProvinceHistoryEntry::GetProvinceName() const
{
    // Only used for log lines, so a missing province still yields readable text.
    return m_pProvince != nullptr ? m_pProvince->GetName() : CString("(no province)");
}

void CProvinceHistoryEntry::Write(CWriter& writer) const
{
    if (HasChildren())
    {
        CPersistent::Write(writer);
    }
}

void CProvinceHistoryEntry::WriteMembers(CWriter& writer) const
{
    WriteChildren(writer);
}

void CProvinceHistory::Write(CWriter& writer) const
{
    // Unlike a block, the root is written even when it holds no records.
    CPersistent::Write(writer);
}

void CProvinceHistory::ReadMember(CReader& reader, int key)
{
    // The key's text is tested rather than the key id, because a date has no keyword. A date key
    // whose value is not a brace block falls through to record parsing and is logged there as
    // unknown.
    char const* const text = reader.GetKey().GetText();
    if (IsHistoryDateKey(text) && reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        CRZ5Date date;
        date.SetFromString(CString(text));
        auto* const pBlock = new CProvinceHistoryEntry(GetProvince());
        // The block's date reaches it through the root, so the root's own date ends up as the last
        // date key it read.
        SetJustOurDate(date);
        pBlock->Read(reader);
        // AddHistory copies the root's date to the block and, since a block is not top level, to
        // each record the block just read. A block with records keeps that date in
        // AddHistoryNoDateChanging, while an empty block becomes undated there.
        AddHistory(pBlock);
        return;
    }
    // Any other key is read as a record at the root, where AddHistory leaves it undated.
    CProvinceHistoryEntry::ReadMember(reader, key);
}

void CProvinceHistoryEntry::ReadMember(CReader& reader, int key)
{
    // pRecord stays null only on the default path, and that path returns before AddHistory.
    CHistoryEntry* pRecord = nullptr;
    switch (key)
    {
    // These four keys share one class, which stores the key so that Execute and Write can pick the
    // field.
    case KEYWORD_BASE_TAX:
    case KEYWORD_MANPOWER:
    case KEYWORD_REVOLT_RISK:
    case KEYWORD_CITYSIZE:
    {
        CFixedPoint value;
        reader.Read(value);
        auto* const pChange = new CProvinceNumberChange(m_pProvince, key);
        pChange->AssignMember(value);
        pRecord = pChange;
        break;
    }
    case KEYWORD_NATIVE_SIZE:
    {
        CFixedPoint value;
        reader.Read(value);
        auto* const pChange = new CProvinceNumberChange(m_pProvince, key);
        // Native size stores only the truncated whole part of the value read.
        pChange->AssignMember(CFixedPoint(value.GetTruncated()));
        pRecord = pChange;
        break;
    }
    case KEYWORD_NATIVE_FEROCITY:
    case KEYWORD_NATIVE_HOSTILENESS:
    {
        int value = 0;
        reader.Read(value);
        auto* const pChange = new CProvinceIntegerChange(m_pProvince, key);
        pChange->AssignMember(value);
        pRecord = pChange;
        break;
    }
    case KEYWORD_OWNER:
    case KEYWORD_CONTROLLER:
    case KEYWORD_ADD_CORE:
    case KEYWORD_REMOVE_CORE:
    {
        // The raw text is passed on; the tag lookup and the handling of "XXX" happen in
        // AssignMember.
        auto* const pChange = new CProvinceTagChange(m_pProvince, key);
        pChange->AssignMember(ProvinceHistoryValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_CULTURE:
    {
        auto* const pChange = new CProvinceCultureChange(m_pProvince);
        pChange->AssignMember(ProvinceHistoryValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_RELIGION:
    {
        auto* const pChange = new CProvinceReligionChange(m_pProvince);
        pChange->AssignMember(ProvinceHistoryValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_TRADE_GOODS:
    {
        auto* const pChange = new CTradeGoodsChange(m_pProvince);
        pChange->AssignMember(ProvinceHistoryValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_CAPITAL:
    {
        // The capital name is read through reader.Read, not from the value token's text.
        CString name;
        reader.Read(name);
        auto* const pChange = new CCapitalChange(m_pProvince);
        pChange->AssignMember(name);
        pRecord = pChange;
        break;
    }
    case KEYWORD_HRE:
    {
        auto* const pChange = new CEmpireStatusChange(m_pProvince);
        // Any text other than "yes" gives false, so "no" and a misspelling both mean out of the
        // empire.
        pChange->AssignMember(ProvinceHistoryValueText(reader) == "yes");
        pRecord = pChange;
        break;
    }
    case KEYWORD_COT:
    {
        auto* const pChange = new CCoTChange(m_pProvince);
        pChange->AssignMember(ProvinceHistoryValueText(reader) == "yes");
        pRecord = pChange;
        break;
    }
    case KEYWORD_DISCOVERED_BY:
    {
        auto* const pChange = new CDiscoverChange(m_pProvince);
        pChange->AssignMember(ProvinceHistoryValueText(reader));
        pRecord = pChange;
        break;
    }
    default:
    {
        // An unlisted key is a building's name. It needs a scalar value; a building key followed
        // by a brace block falls through to the unknown-command log.
        CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
        CBuilding const* const pBuilding =
            pBuildings != nullptr ? pBuildings->GetBuilding(CString(reader.GetKey().GetText())) : nullptr;
        if (pBuilding != nullptr && !reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            auto* const pChange = new CBuildingChange(m_pProvince, pBuilding);
            pChange->AssignMember(ProvinceHistoryValueText(reader) == "yes");
            pRecord = pChange;
            break;
        }
        // The statement is logged before PassOverUnknown decides whether to skip it or report
        // damage.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Unknown History Command ==>'" << reader.GetKey().GetText() << "'<==  for province: "
            << reader.GetFileName() << " line " << reader.GetLineNumber();
        PassOverUnknown(reader);
        return;
    }
    }
    // AddHistory stamps the record with this entry's date; a record inside a block is moved again
    // later when the block's date is set.
    AddHistory(pRecord);
}

// Numbers

void CProvinceNumberChange::Write(CWriter& writer) const
{
    // The stored key doubles as the statement label.
    writer.Write(m_nKey, m_Value);
}

void CProvinceNumberChange::Execute(bool bForwards)
{
    // With no province nothing happens, and m_Replaced keeps its earlier value.
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    CFixedPoint current;
    switch (m_nKey)
    {
    case KEYWORD_BASE_TAX: current = pProvince->GetBaseTax(); break;
    case KEYWORD_MANPOWER: current = pProvince->GetManpower(); break;
    case KEYWORD_REVOLT_RISK: current = pProvince->GetBaseRevoltRisk(); break;
    case KEYWORD_CITYSIZE: current = pProvince->GetCitySize(); break;
    // Only native size reaches the default branch from ReadMember.
    default: current = pProvince->GetNativeSize(); break;
    }
    // Forwards saves the current value and then sets m_Value; backwards sets the saved value. If
    // base tax is 4.5 and the record sets 6, the forward run saves 4, so undoing it gives 4, not
    // 4.5.
    CFixedPoint value = m_Value;
    if (bForwards)
    {
        // Only the whole part is kept.
        m_Replaced = CFixedPoint(current.GetTruncated());
    }
    else
    {
        value = m_Replaced;
    }
    switch (m_nKey)
    {
    case KEYWORD_BASE_TAX: pProvince->SetBaseTax(value, false); break;
    case KEYWORD_MANPOWER: pProvince->SetManpower(value, false); break;
    case KEYWORD_REVOLT_RISK: pProvince->SetBaseRevoltRisk(value, false); break;
    case KEYWORD_CITYSIZE: pProvince->SetCitySize(value, false); break;
    default: pProvince->SetNativeSize(value, false); break;
    }
}

void CProvinceIntegerChange::Write(CWriter& writer) const
{
    writer.Write(m_nKey, static_cast<int>(m_nValue));
}

void CProvinceIntegerChange::Execute(bool bForwards)
{
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    bool const bFerocity = m_nKey == KEYWORD_NATIVE_FEROCITY;
    int32_t value = m_nValue;
    if (bForwards)
    {
        // Any key other than ferocity is treated as hostileness, both when saving and when
        // setting.
        m_nReplaced = bFerocity ? pProvince->GetNativeFerocity() : pProvince->GetNativeHostileness();
    }
    else
    {
        value = m_nReplaced;
    }
    if (bFerocity)
    {
        pProvince->SetNativeFerocity(value, false);
    }
    else
    {
        pProvince->SetNativeHostileness(value, false);
    }
}

// Tags

void CProvinceTagChange::AssignMember(CString const& text)
{
    // The lookup runs first so that owner and controller keep its result, even an unknown one.
    m_Tag = LookUpTag(text);
    bool const bNoCountry = IsNoCountry(text);
    if (m_nKey == KEYWORD_OWNER || m_nKey == KEYWORD_CONTROLLER)
    {
        // For owner and controller, "XXX" silently means no country, while an unknown text is
        // logged but keeps the tag the lookup returned.
        if (bNoCountry)
        {
            m_Tag = CCountryTag();
        }
        else if (m_Tag.GetID() == 0)
        {
            if (m_nKey == KEYWORD_OWNER)
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << "Unknown countrytag for " << text << " owner-change in " << GetProvinceName();
            }
            else
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << "Unknown countrytag " << text << " for control-change in " << GetProvinceName();
            }
        }
        return;
    }
    // For cores both an unknown text and "XXX" are logged and stored as a default tag.
    if (m_Tag.GetID() == 0 || bNoCountry)
    {
        m_Tag = CCountryTag();
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Unknown countrytag " << text
            << (m_nKey == KEYWORD_ADD_CORE ? " for add-core in " : " for remove-core in ") << GetProvinceName();
    }
}

void CProvinceTagChange::Write(CWriter& writer) const
{
    writer.WriteLabel(m_nKey);
    writer.WriteString(m_Tag.GetTagString());
}

void CProvinceTagChange::Execute(bool bForwards)
{
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    // Province setters are given a default date rather than this record's date.
    CRZ5Date const undated;
    CCountryTag const tag = Applied(m_Tag);
    switch (m_nKey)
    {
    case KEYWORD_OWNER:
        if (bForwards)
        {
            // Both owner and controller are saved because the undo restores them separately
            // through SetOwner and SetController instead of reversing Conquer.
            m_ReplacedOwner = pProvince->GetOwner();
            m_ReplacedController = pProvince->GetController();
            pProvince->Conquer(tag, undated, false);
        }
        else
        {
            pProvince->SetOwner(m_ReplacedOwner, undated, false);
            pProvince->SetController(m_ReplacedController, undated, false);
        }
        break;
    case KEYWORD_CONTROLLER:
        if (bForwards)
        {
            // The warning is only logged; the controller is still set on the ownerless province.
            if (!pProvince->GetOwner().IsValid() && tag.IsValid())
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << pProvince->GetName() << "has no owner set when " << tag.GetTag()
                    << " is set as controller. ";
            }
            m_ReplacedController = pProvince->GetController();
            pProvince->SetController(tag, undated, false);
        }
        else
        {
            pProvince->SetController(m_ReplacedController, undated, false);
        }
        break;
    case KEYWORD_ADD_CORE:
        // Cores keep no saved state: undoing add_core removes the tag whether or not it was a core
        // before, and undoing remove_core adds it.
        if (bForwards)
        {
            pProvince->AddAsCore(tag, false);
        }
        else
        {
            pProvince->RemoveAsCore(tag, false);
        }
        break;
    // Only remove_core reaches the default branch from ReadMember.
    default:
        if (bForwards)
        {
            pProvince->RemoveAsCore(tag, false);
        }
        else
        {
            pProvince->AddAsCore(tag, false);
        }
        break;
    }
}

// Culture, religion, goods

CProvinceCultureChange::CProvinceCultureChange(CProvince* pProvince)
    : CProvinceHistoryEntry(pProvince)
    , m_pCulture(CNullCulture::GetNullCulture())
    , m_pReplaced(CNullCulture::GetNullCulture())
{
}

void CProvinceCultureChange::AssignMember(CString const& text)
{
    CCultureDataBase const* const pDataBase = CCultureDataBase::GetInstance();
    CCulture const* const pCulture = pDataBase != nullptr ? pDataBase->GetCulture(text) : nullptr;
    if (pCulture == nullptr)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Unknown Culture in ProvinceHistory ==>'" << text << "'<==  for " << GetProvinceName();
        // An unknown name stores the null culture, so Write and Execute still find an object to
        // use.
        m_pCulture = CNullCulture::GetNullCulture();
        return;
    }
    m_pCulture = pCulture;
}

int CProvinceCultureChange::GetToken() const
{
    return KEYWORD_CULTURE;
}

void CProvinceCultureChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_CULTURE, CString(m_pCulture->GetTag()));
}

void CProvinceCultureChange::Execute(bool bForwards)
{
    if (GetProvince() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // The current culture is saved before it is overwritten, so that backwards can put it
        // back.
        m_pReplaced = GetProvince()->GetCulture();
        GetProvince()->SetCulture(m_pCulture, false);
    }
    else
    {
        GetProvince()->SetCulture(m_pReplaced, false);
    }
}

CProvinceReligionChange::CProvinceReligionChange(CProvince* pProvince)
    : CProvinceHistoryEntry(pProvince)
    , m_pReligion(CNullReligion::GetNullReligion())
    , m_pReplaced(CNullReligion::GetNullReligion())
{
}

void CProvinceReligionChange::AssignMember(CString const& text)
{
    CReligionDataBase const* const pDataBase = CReligionDataBase::GetInstance();
    CReligion const* const pReligion = pDataBase != nullptr ? pDataBase->GetReligion(text) : nullptr;
    if (pReligion == nullptr)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Unknown Religion in ProvinceHistory ==>'" << text << "'<==  for " << GetProvinceName();
        m_pReligion = CNullReligion::GetNullReligion();
        return;
    }
    m_pReligion = pReligion;
}

int CProvinceReligionChange::GetToken() const
{
    return KEYWORD_RELIGION;
}

void CProvinceReligionChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_RELIGION, CString(m_pReligion->GetKey()));
}

void CProvinceReligionChange::Execute(bool bForwards)
{
    if (GetProvince() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        m_pReplaced = GetProvince()->GetReligion();
        GetProvince()->SetReligion(m_pReligion, false);
    }
    else
    {
        GetProvince()->SetReligion(m_pReplaced, false);
    }
}

CTradeGoodsChange::CTradeGoodsChange(CProvince* pProvince)
    : CProvinceHistoryEntry(pProvince)
    , m_pGoods(CNullTradeGoods::GetNullTradeGoods())
    , m_pReplaced(CNullTradeGoods::GetNullTradeGoods())
{
}

void CTradeGoodsChange::AssignMember(CString const& text)
{
    CTradeGoodsDataBase const* const pDataBase = CTradeGoodsDataBase::GetInstance();
    CTradeGoods const* const pGoods = pDataBase != nullptr ? pDataBase->GetTradeGoods(text) : nullptr;
    if (pGoods == nullptr)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Unknown TradeGoods in ProvinceHistory ==>'" << text << "'<==  for " << GetProvinceName();
        m_pGoods = CNullTradeGoods::GetNullTradeGoods();
        return;
    }
    m_pGoods = pGoods;
}

int CTradeGoodsChange::GetToken() const
{
    return KEYWORD_TRADE_GOODS;
}

void CTradeGoodsChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_TRADE_GOODS, CString(m_pGoods->GetKey()));
}

void CTradeGoodsChange::Execute(bool bForwards)
{
    if (GetProvince() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        m_pReplaced = GetProvince()->GetTradeGoods();
        GetProvince()->SetTradeGoods(m_pGoods, false);
    }
    else
    {
        GetProvince()->SetTradeGoods(m_pReplaced, false);
    }
}

// Capital name, empire, buildings

int CCapitalChange::GetToken() const
{
    return KEYWORD_CAPITAL;
}

void CCapitalChange::Write(CWriter& writer) const
{
    writer.WriteLabel(KEYWORD_CAPITAL);
    writer.WriteString(m_Name);
}

void CCapitalChange::Execute(bool bForwards)
{
    if (GetProvince() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // The current capital name is saved before it is overwritten.
        m_Replaced = GetProvince()->GetCapitalName();
        GetProvince()->SetCapitalName(m_Name, false);
    }
    else
    {
        GetProvince()->SetCapitalName(m_Replaced, false);
    }
}

int CEmpireStatusChange::GetToken() const
{
    return KEYWORD_HRE;
}

void CEmpireStatusChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_HRE, m_bInEmpire);
}

void CEmpireStatusChange::Execute(bool bForwards)
{
    if (GetProvince() == nullptr)
    {
        return;
    }
    // An in-empire record adds forwards and removes backwards; an out-of-empire record does the
    // opposite. Nothing is saved, so undoing always reverses the recorded status.
    if (m_bInEmpire == bForwards)
    {
        GetProvince()->AddToEmpire(false);
    }
    else
    {
        GetProvince()->RemoveFromEmpire(false);
    }
}

int CCoTChange::GetToken() const
{
    return KEYWORD_COT;
}

void CCoTChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_COT, m_bCentre);
}

void CCoTChange::Execute(bool bForwards)
{
    // Centres of trade live in the game state's trade, so without a game state nothing happens.
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || GetProvince() == nullptr)
    {
        return;
    }
    // The same pairing as empire status: a yes record adds forwards and removes backwards, and a
    // no record does the opposite.
    if (m_bCentre == bForwards)
    {
        pGameState->AccessTrade().AddCenter(GetProvince(), false);
    }
    else
    {
        pGameState->AccessTrade().RemoveCenter(GetProvince(), false);
    }
}

int CBuildingChange::GetToken() const
{
    return KEYWORD_BUILDING;
}

void CBuildingChange::Write(CWriter& writer) const
{
    if (m_pBuilding == nullptr)
    {
        return;
    }
    writer.Write(m_pBuilding->GetKey(), m_bAdds ? KEYWORD_YES : KEYWORD_NO);
}

void CBuildingChange::Execute(bool bForwards)
{
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr || m_pBuilding == nullptr)
    {
        return;
    }
    // Forwards applies m_bAdds after saving whether the building stood; backwards puts that saved
    // presence back.
    bool bAdd = m_bAdds;
    if (bForwards)
    {
        m_bHadIt = pProvince->HasBuilding(m_pBuilding);
    }
    else
    {
        bAdd = m_bHadIt;
    }
    if (bAdd)
    {
        pProvince->AddBuilding(m_pBuilding, false);
    }
    else
    {
        pProvince->RemoveBuilding(m_pBuilding, false);
    }
    // The check runs after both directions, since an undo can also leave a capital-only building
    // in place.
    CheckCapitalOnly();
}

void CBuildingChange::CheckCapitalOnly() const
{
    CProvince const* const pProvince = GetProvince();
    // Execute has already ruled out a null province and building. The check only applies while a
    // capital-only building stands in the province.
    if (!m_pBuilding->IsOnlyInCapital() || !pProvince->HasBuilding(m_pBuilding))
    {
        return;
    }
    CCountryTag const& owner = pProvince->GetOwner();
    if (!owner.IsValid())
    {
        return;
    }
    CCountry const* const pOwner = owner.GetCountry();
    // Only an owned province is checked, and a missing country object is passed over without a log
    // line.
    if (pOwner != nullptr && pOwner->GetCapital() != pProvince->GetID())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "A capital-only building '" << m_pBuilding->GetName() << "' has been added to "
            << pProvince->GetName();
    }
}

// Discovery

CDiscoverChange::CDiscoverChange(CProvince* pProvince)
    : CProvinceHistoryEntry(pProvince)
    , m_pGroup(CNullTechnologyGroup::GetNullTechnologyGroup())
{
}

void CDiscoverChange::AssignMember(CString const& text)
{
    CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
    CTechnologyGroup const* const pGroup = pTechnology->GetGroup(text);
    // A text that names a real group is taken as that group; otherwise it is looked up as a
    // country tag. A text that is neither leaves the null group and an invalid tag, so Execute
    // does nothing.
    if (pGroup != nullptr && pGroup != CNullTechnologyGroup::GetNullTechnologyGroup())
    {
        m_pGroup = pGroup;
        return;
    }
    m_Country = LookUpTag(text);
}

int CDiscoverChange::GetToken() const
{
    return KEYWORD_DISCOVERED_BY;
}

void CDiscoverChange::Write(CWriter& writer) const
{
    writer.WriteLabel(KEYWORD_DISCOVERED_BY);
    // Only one of the two is normally set, and the group is written when present.
    if (m_pGroup != CNullTechnologyGroup::GetNullTechnologyGroup())
    {
        writer.WriteString(m_pGroup->GetKey());
    }
    else
    {
        writer.WriteString(m_Country.GetTagString());
    }
}

void CDiscoverChange::Execute(bool bForwards)
{
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    if (m_Country.IsValid())
    {
        // One country: the province becomes known to it.
        if (bForwards)
        {
            // Undoing only removes the discovery if the country had not already discovered the
            // province before this record ran.
            m_bHadDiscovered = pProvince->IsDiscovered(m_Country);
            pProvince->Discover(m_Country);
        }
        else if (!m_bHadDiscovered)
        {
            pProvince->UnDiscover(m_Country);
        }
        return;
    }
    if (m_pGroup == CNullTechnologyGroup::GetNullTechnologyGroup())
    {
        return;
    }
    // A group: its discovery date only ever moves earlier; backwards puts back
    // exactly the date it replaced.
    int32_t const group = m_pGroup->GetIndex();
    if (bForwards)
    {
        m_Replaced = pProvince->GetDiscoveryDateByGroup(group);
        // With the group's date at 1500, a record at 1450 sets 1450 and a record at 1520 changes
        // nothing; both save 1500, and backwards restores 1500 either way.
        if (GetDate() < m_Replaced)
        {
            pProvince->SetDiscoveryDateByGroup(group, GetDate());
        }
    }
    else
    {
        pProvince->SetDiscoveryDateByGroup(group, m_Replaced);
    }
}
