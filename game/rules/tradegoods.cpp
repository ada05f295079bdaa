// The trade goods database: reading tradegoods.txt, and the goods' prices, supply and demand.
#include "game/rules/tradegoods.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Prices and demands in thousandths, as the file and the formulas state them.
CFixedPoint const DEFAULT_MIN_DEMAND = CFixedPoint(fixed().SetUnderlyingValue(10));
// MIN_SUPPLY and MAX_SUPPLY clamp supply to 0.010 to 1.750, so the factor (2 − supply) in the
// price stays between 0.250 and 1.990.
CFixedPoint const MIN_SUPPLY = CFixedPoint(fixed().SetUnderlyingValue(10));
CFixedPoint const MAX_SUPPLY = CFixedPoint(fixed().SetUnderlyingValue(1750));
// Each unit produced adds 0.010 of supply or plantation demand. For example, 50 units produced
// give a supply of 0.500.
CFixedPoint const PRODUCTION_SHARE = CFixedPoint(fixed().SetUnderlyingValue(10));
} // namespace

// The name is registered as a dynamic token, and the localised name and description are looked up
// from the name and from name + "DESC". Base price, maximum demand, demand and supply start at 1,
// and minimum demand starts at 0.010 until the file sets them.
CTradeGoods::CTradeGoods(CString const& name, int32_t index)
    : m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_Name(name)
    , m_LocalisedName(rules::LocalisedText(name))
    , m_Description(rules::LocalisedText(name + "DESC"))
    , m_nIndex(index)
    , m_BasePrice(1)
    , m_MinDemand(DEFAULT_MIN_DEMAND)
    , m_MaxDemand(1)
    , m_Demand(1)
    , m_Supply(1)
{
}

CTradeGoods::~CTradeGoods() = default;

// Each known key reads its value and returns at once. Only unknown keys fall through to the
// building lookup below.
void CTradeGoods::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_BASE_PRICE:
        reader.Read(m_BasePrice);
        return;
    case KEYWORD_MIN_DEMAND:
        reader.Read(m_MinDemand);
        return;
    case KEYWORD_MAX_DEMAND:
        reader.Read(m_MaxDemand);
        return;
    case KEYWORD_WAR:
        reader.Read(m_WarDemand);
        return;
    case KEYWORD_GOLDTYPE:
        m_bGoldType = rules::IsYes(reader);
        return;
    case KEYWORD_PLANTATION:
        m_bPlantation = rules::IsYes(reader);
        return;
    case KEYWORD_PLANTATION_DEMAND:
        m_bPlantationDemand = rules::IsYes(reader);
        return;
    case KEYWORD_COLOR:
        m_Color.Read(reader);
        return;
    default:
        break;
    }
    // An unknown key is taken as a building name. If no building has that name, or its value opens
    // a block, the key is logged as a game error and one token is skipped.
    CString const name = reader.GetKey().GetString();
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    CBuilding const* const pBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(name) : nullptr;
    if (pBuilding == nullptr || reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "unknown trade-goods command '" << name << "' in file " << reader.GetFileName();
        reader.SkipToken();
        return;
    }
    CFixedPoint weight;
    reader.Read(weight);
    // Entries are appended without a duplicate check, so a building listed twice adds its weight
    // to demand twice.
    m_Buildings.push_back(std::make_unique<CWeightedBuilding>(pBuilding, weight));
}

CFixedPoint CTradeGoods::GetCurrentPrice() const
{
    // For example, a base price of 2, supply of 0.500 and demand of 1.200 give 2 × 1.5 × 1.2 =
    // 3.6.
    return m_BasePrice * (CFixedPoint(2) - m_Supply) * m_Demand;
}

void CTradeGoods::MonthlyUpdate()
{
    CCurrentGameState* const pState = CCurrentGameState::GetInstance();
    // Without a current game state, the update counts zero wars.
    CalculateSupplyAndDemand(pState != nullptr ? pState->GetCurrentWars().GetCount() : 0);
}

void CTradeGoods::CalculateSupplyAndDemand(int32_t numberOfWars)
{
    // Demand restarts from the minimum on every call, so nothing builds up from month to month.
    m_Demand = m_MinDemand;
    // For example, 200 units produced give 2.000 of supply, which is clamped to 1.750.
    m_Supply = m_TotalProduced * PRODUCTION_SHARE;
    m_Supply = m_Supply < MIN_SUPPLY ? MIN_SUPPLY : (m_Supply > MAX_SUPPLY ? MAX_SUPPLY : m_Supply);
    for (std::unique_ptr<CWeightedBuilding> const& pWeighted : m_Buildings)
    {
        // Each weighted building adds its weight times the number of that building in the world.
        m_Demand += pWeighted->GetValue() * CFixedPoint(pWeighted->GetBuilding()->GetTotalCountInWorld());
    }
    m_Demand += m_WarDemand * CFixedPoint(numberOfWars);
    CTradeGoodsDataBase const* const pDataBase = CTradeGoodsDataBase::GetInstance();
    if (m_bPlantationDemand && pDataBase != nullptr)
    {
        for (CTradeGoods const* pGoods : pDataBase->GetAllTradeGoods())
        {
            // Index 0 is the null goods and is skipped. If this goods is itself a plantation good,
            // its own production counts toward its own demand.
            if (pGoods->GetIndex() >= 1 && pGoods->IsPlantation())
            {
                m_Demand += PRODUCTION_SHARE * pGoods->GetTotalProduced();
            }
        }
    }
    // The upper clamp is applied first and the lower clamp last, so if the maximum is below the
    // minimum, the result is the minimum.
    if (m_Demand > m_MaxDemand)
    {
        m_Demand = m_MaxDemand;
    }
    if (m_Demand < m_MinDemand)
    {
        m_Demand = m_MinDemand;
    }
}

CNullTradeGoods::CNullTradeGoods()
    : CTradeGoods("nogoods", 0)
{
}

CTradeGoods* CNullTradeGoods::GetNullTradeGoods()
{
    // A function-local static gives one shared instance, built on the first call.
    static CNullTradeGoods _NullTradeGoods;
    return &_NullTradeGoods;
}

CTradeGoodsDataBase::CTradeGoodsDataBase() = default;

CTradeGoodsDataBase::~CTradeGoodsDataBase() = default;

void CTradeGoodsDataBase::InitFromFile(CReader* pReader)
{
    m_Goods.Clear();
    // The null goods always takes index 0, ahead of every goods read from the file.
    m_Goods.AddNull(CNullTradeGoods::GetNullTradeGoods(), true);
    // Only statements accepted by ReadBlockStatement use up an index, so refused statements leave
    // no gaps.
    int32_t nextIndex = 1;
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        if (!rules::ReadBlockStatement(reader, "trade goods"))
        {
            continue;
        }
        // The goods is adopted into the table first, and then its block is read member by member
        // through ReadMember.
        m_Goods.Adopt(std::make_unique<CTradeGoods>(reader.GetKey().GetString(), nextIndex++), reader)->Read(reader);
    }
    int32_t position = 0;
    for (CTradeGoods const* pGoods : m_Goods.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "TradeGoods #" << position++ << " tag = " << pGoods->GetKey() << " name = " << pGoods->GetName()
            << " base_price = " << CString(pGoods->GetBasePrice());
    }
    // Buildings determine their bonus goods only after every goods exists. This step is skipped
    // when there is no building database.
    if (CBuildingDataBase* const pBuildings = CBuildingDataBase::GetInstance())
    {
        for (CBuilding* pBuilding : pBuildings->GetBuildings())
        {
            pBuilding->DetermineBonusGoods();
        }
    }
}
