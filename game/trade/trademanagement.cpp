// Centres of trade and their management.
#include "game/trade/trademanagement.h"

#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "game/province/province.h"

void CCenterOfTrade::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_LOCATION, m_pLocation != nullptr ? static_cast<int>(m_pLocation->GetID()) : 0);
    writer.Write(KEYWORD_STAGNATION, m_Stagnation);
    writer.Write(KEYWORD_VALUE, m_TotalValue);
    writer.Write(KEYWORD_LEVEL, static_cast<int>(m_nTotalLevel));
}

CTradeManagement::~CTradeManagement()
{
    Clear();
}

void CTradeManagement::Clear()
{
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        delete pCenter;
    }
    m_Centers.RemoveAll();
    m_Stagnated.RemoveAll();
}

void CTradeManagement::DailyUpdate()
{
    // Merchants travel and compete once merchants are built.
}

void CTradeManagement::MonthlyUpdate()
{
    // Centres grow, stagnate and appear once the trade rules are built.
}

void CTradeManagement::ReadCoTColors()
{
    // The colours file is read with the centres' map colours.
}

void CTradeManagement::WriteMembers(CWriter& writer) const
{
    for (CCenterOfTrade const* pCenter : m_Centers)
    {
        writer.Write(KEYWORD_COT, *pCenter);
    }
    for (CProvince const* pProvince : m_Stagnated)
    {
        writer.Write(KEYWORD_STAGNATED, static_cast<int>(pProvince->GetID()));
    }
}
