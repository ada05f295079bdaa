// CGameState's save form: the top level of a save game, as far as the parts it holds exist.
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{
// Every dynamic identity type: 4712 + machine id for machine ids 0 to 4710.
constexpr int NO_OF_IDENTITY_TYPES = 4711;

void WriteIdentityCounters(CWriter& writer)
{
    std::vector<CID> highest(NO_OF_IDENTITY_TYPES);
    CReferenceObject::GetMaxID(highest.data(), NO_OF_IDENTITY_TYPES);
    for (CID& identity : highest)
    {
        if (identity.GetID() != 0)
        {
            writer.Write(KEYWORD_ID, identity);
        }
    }
}
} // namespace

void CGameState::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_DATE, m_Date.GetRz5String());
    writer.Write(KEYWORD_PLAYER, m_PlayerTag.GetTagString());
    writer.Write(KEYWORD_REBEL, static_cast<int>(CRevoltManager::AccessInstance().GetRebelIDIndex()));
    WriteIdentityCounters(writer);
    if (m_Empire.GetEmperor().IsValid())
    {
        writer.Write(KEYWORD_EMPEROR, m_Empire.GetEmperor().GetTagString());
    }
    writer.Write(KEYWORD_PAPACY, m_Papacy);
    writer.Write(KEYWORD_TRADE, m_Trade);
    for (CProvince const* pProvince : m_Provinces)
    {
        if (pProvince->GetID() != 0)
        {
            writer.Write(CString(static_cast<int>(pProvince->GetID())), pProvince);
        }
    }
    for (size_t index = 1; index < m_Countries.size(); ++index)
    {
        CCountry const* const pCountry = m_Countries[index];
        writer.Write(pCountry->GetCountryTag().GetTagString(), pCountry);
    }
    writer.Write(KEYWORD_ACTIVE_ADVISORS, m_AdvisorManagement);
    writer.Write(KEYWORD_DIPLOMACY, m_Diplomacy);
    writer.Write(KEYWORD_COMBAT, m_CombatManager);
    for (CWar const* pWar : m_CurrentWars)
    {
        writer.Write(KEYWORD_ACTIVE_WAR, *pWar);
    }
    for (CWar const* pWar : m_PreviousWars)
    {
        writer.Write(KEYWORD_PREVIOUS_WAR, *pWar);
    }
    writer.Write(KEYWORD_INCOME_STATISTICS, m_IncomeStatistics);
    writer.Write(KEYWORD_NATION_SIZE_STATISTICS, m_NationSizeStatistics);
    writer.Write(KEYWORD_INFLATION_STATISTICS, m_InflationStatistics);
}
