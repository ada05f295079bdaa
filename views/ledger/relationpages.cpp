// CStatisticsLedger's relations pages: the advisors of every pool and court, the player's friends and foes, and the
// wars being fought.
#include <memory>
#include <set>
#include <vector>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/rules/technology.h"
#include "game/settings/gametext.h"
#include "game/war/war.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "views/ledger/ledgercells.h"
#include "views/ledger/statisticsledger.h"

namespace lc = ledgercells;

namespace
{
// Scope names for the four relation pages' table models, in the order of the setup methods below.
constexpr char ADVISORS_SCOPE[] = "advisors";
constexpr char FRIENDS_SCOPE[] = "friendly_relations";
constexpr char FOES_SCOPE[] = "Hostile_relation";
constexpr char WARS_SCOPE[] = "Current_wars";
constexpr char WAR_COLUMN[] = "War";
// Picture names placed in mark cells; an empty name leaves a cell without a mark, which
// SetupFriendlyRelation tests for.
constexpr char FRIENDLY_MARK[] = "ledger_friendly_relations";
constexpr char LESSER_MARK[] = "ledger_friendly_relations_lesser";
constexpr char HOSTILE_MARK[] = "ledger_hostile_marker";

// Builds six cells in the order of SetupAdvisors' columns; employer is a country array index, or
// -1 for an advisor still in a pool, and a missing home province, group or type gives an empty
// text.
CTableLedgerData::Row AdvisorRow(CAdvisor const& advisor, int32_t employer, CTechnologyGroup const* pGroup)
{
    CProvince const* const pHome = lc::ProvinceOf(advisor.GetLocation());
    return {lc::Text(advisor.GetName()),
            lc::Flag(CString(), employer),
            lc::Text(pHome != nullptr ? pHome->GetName() : CString()),
            lc::Text(pGroup != nullptr ? pGroup->GetName() : CString()),
            lc::Text(CString(static_cast<int>(advisor.GetSkill()))),
            lc::Text(advisor.GetType() != nullptr ? advisor.GetType()->GetName() : CString())};
}

// The mark of the first test that holds: the leading, else the lesser, else none.
CTableLedgerItem FriendlyMark(bool bLeading, bool bLesser = false)
{
    return lc::Mark(CString(bLeading ? FRIENDLY_MARK : (bLesser ? LESSER_MARK : "")));
}

// Hostile pages mark a column with one picture or none; unlike FriendlyMark there is no lesser
// mark.
CTableLedgerItem HostileMark(bool bSet)
{
    return lc::Mark(CString(bSet ? HOSTILE_MARK : ""));
}

// Converts a list of country tags to their integer IDs in list order, the form the war table takes
// for attacker and defender cells.
std::vector<int> Indexes(CList<CCountryTag> const& tags)
{
    std::vector<int> indexes;
    for (CCountryTag const& tag : tags)
    {
        indexes.push_back(static_cast<int>(tag.GetID()));
    }
    return indexes;
}

// The same test KnownCountries applies on the nation pages, but without asking whether the player
// has discovered the capital.
bool Named(CCountry const* pCountry)
{
    return pCountry != nullptr && pCountry->Exists() && !pCountry->GetName().IsEmpty();
}
} // namespace

void CStatisticsLedger::SetupAdvisors()
{
    std::vector<CString> const columns = lc::Headers(
        {"LEDGER_NAME", "LEDGER_EMPLOYER", "LEDGER_HOME", "LEDGER_TECH_GROUP", "LEDGER_SKILL", "LEDGER_TYPE"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(ADVISORS_SCOPE));
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance();
    if (pGame != nullptr && pTechnologies != nullptr)
    {
        CAdvisorManagement& pools = pGame->AccessAdvisorManagement();
        // Pools are looked up by technology group index, so pool advisors take their group from
        // that index rather than from a country.
        for (int32_t group = 0; group < pTechnologies->GetNumberOfGroups(); ++group)
        {
            CAdvisorPool const* const pPool = pools.GetAvailable(group);
            if (pPool == nullptr)
            {
                continue;
            }
            // Pool advisors have no employer, passed as -1.
            for (CAdvisor const* pAdvisor : *pPool)
            {
                if (pAdvisor != nullptr)
                {
                    // Rows are keyed by advisor name, so two advisors of one name share a single
                    // key.
                    pData->AddDataByKey(pAdvisor->GetName(),
                                        AdvisorRow(*pAdvisor, -1, pTechnologies->GetGroup(group)), true);
                }
            }
        }
        CArray<CCountry*> const& countries = pGame->GetCountries();
        // The index i, not the tag, is passed as employer, so the flag column refers to the
        // country's position in the game's array.
        for (size_t i = 0; i < countries.size(); ++i)
        {
            if (countries[i] == nullptr || !countries[i]->Exists())
            {
                continue;
            }
            for (CAdvisor const* pAdvisor : countries[i]->GetCourt())
            {
                if (pAdvisor != nullptr)
                {
                    pData->AddDataByKey(
                        pAdvisor->GetName(),
                        AdvisorRow(*pAdvisor, static_cast<int32_t>(i), countries[i]->GetTechnologyGroup()), true);
                }
            }
        }
    }
    pData->SortByColumns(columns.front(), true);
    // Six adjoining spans: name 200 pixels, employer, home and group 100 each, skill 50 and type
    // 100, ending at 650.
    lc::SColumns const rects = lc::Columns({{0, 200}, {200, 300}, {300, 400}, {400, 500}, {500, 550}, {550, 650}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupFriendlyRelation()
{
    std::vector<CString> const columns =
        lc::Headers({"LEDGER_COUNTRY", "LEDGER_ALLIANCE", "LEDGER_RM", "LEDGER_VASSAL", "LEDGER_UNION",
                 "LEDGER_TRADE_AGREEMENT", "LEDGER_GUARANTEE"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(FRIENDS_SCOPE));
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = lc::Player();
    // Only the player's own relations are listed, read from the player's side; without a player
    // the table stays empty.
    if (pGame != nullptr && pPlayer != nullptr)
    {
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            // Unnamed or vanished countries get no status and so fall through to the continue
            // below.
            CDiplomacyStatus const* const pStatus =
                Named(pCountry) ? pPlayer->GetRelation(pCountry->GetCountryTag()) : nullptr;
            if (pStatus == nullptr || !pStatus->HasFriendlyAgreement())
            {
                continue;
            }
            // In the vassal, union and guarantee columns the second test picks the lesser mark, so
            // both roles of each of those ties share one column.
            CTableLedgerData::Row const row = {
                lc::Flag(pCountry->GetName(), pCountry->GetCountryTag().GetID()),
                FriendlyMark(pStatus->HasAlliance()),
                FriendlyMark(pStatus->HasRoyalMarriage()),
                FriendlyMark(pStatus->IsLeadingVassal(), pStatus->IsLesserInVassal()),
                FriendlyMark(pStatus->IsLeadingUnion(), pStatus->IsLesserInUnion()),
                FriendlyMark(pStatus->HasTradeAgreement()),
                FriendlyMark(pStatus->IsGuaranting(), pStatus->IsGuaranteed())};
            // A friendly agreement alone is not enough: the row is added only if at least one of
            // columns 1 to 6 carries a mark, so an agreement that none of these columns covers
            // adds nothing.
            bool bMarked = false;
            for (size_t i = 1; i < row.size(); ++i)
            {
                bMarked = bMarked || !row[i].GetPicture().IsEmpty();
            }
            if (bMarked)
            {
                pData->AddDataByKey(pCountry->GetName(), row, true);
            }
        }
    }
    pData->SortByColumns(columns.front(), true);
    lc::SColumns const rects =
        lc::Columns({{0, 150}, {150, 225}, {225, 275}, {275, 345}, {345, 415}, {415, 535}, {535, 620}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupHostileRelation()
{
    // Column 0's header comes from a text key; the other five pass their names as given, each
    // paired with true.
    std::vector<std::pair<CString, bool>> const columns = {
        {KeyString("LEDGER_COUNTRY"), false}, {CString("ledger_CB_left"), true},
        {CString("ledger_CB_right"), true},   {CString("ledger_Embargo_left"), true},
        {CString("ledger_Embargo_right"), true}, {CString("ledger_truce"), true}};
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(FOES_SCOPE));
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = lc::Player();
    if (pGame != nullptr && pPlayer != nullptr)
    {
        CCountryTag const player = pPlayer->GetCountryTag();
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            if (!Named(pCountry))
            {
                continue;
            }
            // Each relation is read both ways: pOurs is the player's relation to the country and
            // pTheirs the country's relation to the player, feeding the left and right columns.
            CDiplomacyStatus const* const pOurs = pPlayer->GetRelation(pCountry->GetCountryTag());
            CDiplomacyStatus const* const pTheirs = pCountry->GetRelation(player);
            // The truce is read from the country's side only, against the current game date.
            bool const bTruce = pTheirs != nullptr && pTheirs->HasTruce(pGame->GetDate());
            CTableLedgerItem const country = lc::Flag(pCountry->GetName(), pCountry->GetCountryTag().GetID());
            // A hostile agreement on either side gives a full row; otherwise a truce alone still
            // lists the country with only the last column marked.
            if ((pOurs != nullptr && pOurs->HasHostileAgreement()) ||
                (pTheirs != nullptr && pTheirs->HasHostileAgreement()))
            {
                pData->AddDataByKey(pCountry->GetName(),
                                    {country, HostileMark(pOurs != nullptr && pOurs->HasCasusBelli()),
                                     HostileMark(pTheirs != nullptr && pTheirs->HasCasusBelli()),
                                     HostileMark(pOurs != nullptr && pOurs->IsEmbargoing()),
                                     HostileMark(pTheirs != nullptr && pTheirs->IsEmbargoing()), HostileMark(bTruce)},
                                    true);
            }
            else if (bTruce)
            {
                pData->AddDataByKey(pCountry->GetName(),
                                    {country, HostileMark(false), HostileMark(false), HostileMark(false),
                                     HostileMark(false), HostileMark(true)},
                                    true);
            }
        }
    }
    pData->SortByColumns(columns.front().first, true);
    // Six spans from 0 to 500; the truce column is 25 pixels wide.
    lc::SColumns const rects = lc::Columns({{0, 150}, {150, 250}, {250, 325}, {325, 400}, {400, 475}, {475, 500}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupWar()
{
    std::vector<CString> const columns =
        lc::Headers({"LEDGER_WAR", "LEDGER_ATTACKER", "LEDGER_DEFENDER", "LEDGER_SCORE"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(WARS_SCOPE));
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr)
    {
        // War names already filed: a war is met once for every ordered pair of countries whose
        // relation holds it, and insert's second value is false on every meeting after the first.
        std::set<CString> filed;
        CArray<CCountry*> const& countries = pGame->GetCountries();
        for (CCountry const* pFirst : countries)
        {
            if (pFirst == nullptr || !pFirst->Exists())
            {
                continue;
            }
            // Every ordered pair of existing countries is visited, a country paired with itself
            // included, so the work grows with the square of the country array.
            for (CCountry const* pSecond : countries)
            {
                if (pSecond == nullptr || !pSecond->Exists())
                {
                    continue;
                }
                CDiplomacyStatus const* const pStatus = pFirst->GetRelation(pSecond->GetCountryTag());
                CWar const* const pWar = pStatus != nullptr ? pStatus->GetWar() : nullptr;
                if (pWar == nullptr || !filed.insert(pWar->GetName()).second)
                {
                    continue;
                }
                // The attacker and defender cells take lists of country IDs, and the score column
                // shows the war's battle score as a number.
                pData->AddDataByKey(pWar->GetName(),
                                    {lc::Text(pWar->GetName()), CTableLedgerItem(Indexes(pWar->GetAttackers())),
                                     CTableLedgerItem(Indexes(pWar->GetDefenders())),
                                     lc::Number(pWar->GetBattleScore())},
                                    true);
            }
        }
    }
    pData->SortByColumns(CString(WAR_COLUMN), true);
    // Four spans from 0 to 640: war name, attackers and defenders 200 pixels each, score 40.
    lc::SColumns const rects = lc::Columns({{0, 200}, {200, 400}, {400, 600}, {600, 640}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}
