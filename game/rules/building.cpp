// The building database: reading buildings.txt, resolving the buildings' cross references and bonus goods, and
// their descriptions.
#include "game/rules/building.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/rules/tradegoods.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"

namespace
{
void AppendNames(CArray<CString>& target, CArray<CString> const& names)
{
    // Names are appended after those already read, so a key written twice in a block adds to its
    // list rather than replacing it.
    target.insert(target.end(), names.begin(), names.end());
}

// The buildings of the names in the database, in the order written, without
// unknown names and without the building itself.
void ResolveBuildings(CBuilding const* pSelf, CArray<CString>& names, CList<CBuilding const*>& resolved)
{
    CBuildingDataBase const* const pDataBase = CBuildingDataBase::GetInstance();
    for (CString const& name : names)
    {
        // Without a building database every name is dropped.
        CBuilding const* const pBuilding = pDataBase != nullptr ? pDataBase->GetBuilding(name) : nullptr;
        // Only unknown names and the building itself are left out; a name written twice is
        // resolved twice.
        if (pBuilding != nullptr && pBuilding != pSelf)
        {
            resolved.Append(pBuilding);
        }
    }
    // The names are emptied once used, so a second call resolves nothing and appends nothing.
    names.clear();
}

// The goods coloured, joined by commas, the last pair by the localised OR.
CString GoodsList(CList<CTradeGoods const*> const& goods)
{
    CString list;
    // remaining counts the goods after the current one: for A, B, C it is 2 after A (comma), 1
    // after B (OR), 0 after C (nothing), giving "A, B OR C"; a single good gets no separator.
    int32_t remaining = goods.GetCount();
    for (CTradeGoods const* pGoods : goods)
    {
        --remaining;
        list += CString(colourcode::YELLOW) + pGoods->GetName() + colourcode::WHITE;
        if (remaining > 1)
        {
            list += ", ";
        }
        else if (remaining == 1)
        {
            list += " " + rules::LocalisedText("OR") + " ";
        }
    }
    return list;
}
} // namespace

CBuilding::CBuilding(CString const& name, int32_t index)
    : m_Name(name)
    , m_DisplayName(rules::LocalisedText(name))
    , m_nIndex(index)
    , m_nKeywordId(CLexer::AddDynamicToken(name))
{
}

void CBuilding::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_PORT:
        // port, capital and onmap only ever turn on: once a yes is read, a later no leaves the
        // flag set.
        m_bOnlyInPort = m_bOnlyInPort || rules::IsYes(reader);
        return;
    case KEYWORD_CAPITAL:
        m_bOnlyInCapital = m_bOnlyInCapital || rules::IsYes(reader);
        return;
    case KEYWORD_ONMAP:
        m_bOnMap = m_bOnMap || rules::IsYes(reader);
        return;
    case KEYWORD_CONFIRM:
        // confirm, cost and time are overwritten at each read, so the last one in the block
        // counts.
        reader.Read(m_bConfirm);
        return;
    case KEYWORD_COST:
        reader.Read(m_Cost);
        return;
    case KEYWORD_TIME:
        reader.Read(m_nTime);
        return;
    case KEYWORD_PREREQUISITES:
        // The lists are kept as names here and turned into buildings by PostReadConvertLists only
        // after the whole file is read, so a building may name one written later.
        AppendNames(m_PreRequisiteNames, rules::ReadNameList(reader));
        return;
    case KEYWORD_NOT_IF_X_EXISTS:
        AppendNames(m_BlockerNames, rules::ReadNameList(reader));
        return;
    case KEYWORD_MANUFACTORY:
        AppendNames(m_BonusGoodsNames, rules::ReadNameList(reader));
        return;
    default:
        // Every other key is read as a modifier value.
        CModifier::ReadMember(reader, key);
        return;
    }
}

CString CBuilding::GetShortName() const
{
    return rules::LocalisedText(m_Name + "_short");
}

bool CBuilding::IsFort() const
{
    // The fixed-point value is compared in its underlying thousandths: fort_level 0.020 (20) is no
    // fort, 0.021 (21) is one.
    return GetValue(MODIFIER_FORT_LEVEL).GetUnderlyingValue() > FORT_THRESHOLD_THOUSANDTHS;
}

void CBuilding::CalculateAIQuality(CProvince const& capital)
{
    // The quality is computed once and stored; GetAIQuality returns it until this runs again or
    // SetAIQuality replaces it.
    m_fAIQuality = GetQualityFor(capital).Get();
}

bool CBuilding::IsBonus(CTradeGoods const* pGoods) const
{
    // A null good is never a bonus.
    return pGoods != nullptr && m_BonusGoods.Find(pGoods).IsValid();
}

CString CBuilding::GetFullDescription() const
{
    CString description;
    if (m_bOnMap)
    {
        CString const value(CDefines::AccessInstance()->GetValue(CDefines::BUILDING_DESCRIPTION_VALUE));
        bool const bonus = m_BonusGoods.GetCount() > 0;
        // The text with GOODS is chosen only when bonus goods have been resolved; before
        // DetermineBonusGoods has run, m_BonusGoods is empty and the plain income text is used.
        CText text = CCreateText(__FILE__, __LINE__)(bonus ? "MANU_INCOME_D" : "MANU_INCOME");
        text.Set("VALUE", value);
        if (bonus)
        {
            text.Set("GOODS", GoodsList(m_BonusGoods));
        }
        description = text.GetString() + "\n";
    }
    // The income line, when there is one, comes before the modifier's own lines.
    return description + CModifier::GetFullDescription();
}

void CBuilding::PostReadConvertLists()
{
    ResolveBuildings(this, m_PreRequisiteNames, m_PreRequisites);
    ResolveBuildings(this, m_BlockerNames, m_Blockers);
}

void CBuilding::DetermineBonusGoods()
{
    CTradeGoodsDataBase const* const pDataBase = CTradeGoodsDataBase::GetInstance();
    for (CString const& name : m_BonusGoodsNames)
    {
        CTradeGoods const* const pGoods = pDataBase != nullptr ? pDataBase->GetTradeGoods(name) : nullptr;
        if (pGoods != nullptr)
        {
            m_BonusGoods.Append(pGoods);
        }
    }
    m_BonusGoodsNames.clear();
}

CNullBuilding::CNullBuilding()
    : CBuilding("nobuilding", 0)
{
}

CBuilding* CNullBuilding::GetNullBuilding()
{
    static CNullBuilding _NullBuilding;
    return &_NullBuilding;
}

CBuildingDataBase::CBuildingDataBase() = default;

CBuildingDataBase::~CBuildingDataBase() = default;

void CBuildingDataBase::InitFromFile(CReader* pReader)
{
    m_Buildings.Clear();
    // The null building takes index 0, so the file's buildings start at 1, as nextIndex does.
    m_Buildings.AddNull(CNullBuilding::GetNullBuilding(), true);
    rules::ResetToCurrentKinds(*CNullBuilding::GetNullBuilding());
    int32_t nextIndex = 1;
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        if (!rules::ReadBlockStatement(reader, "building"))
        {
            continue;
        }
        m_Buildings.Adopt(std::make_unique<CBuilding>(reader.GetKey().GetString(), nextIndex++), reader)->Read(reader);
    }
    // Cross references are resolved only after every block is read, so each name can find a
    // building written anywhere in the file.
    for (CBuilding* pBuilding : m_Buildings.GetRecords())
    {
        pBuilding->PostReadConvertLists();
    }
    int32_t position = 0;
    for (CBuilding const* pBuilding : m_Buildings.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Building #" << position++ << " tag = " << pBuilding->GetKey() << " name = " << pBuilding->GetName();
    }
}
