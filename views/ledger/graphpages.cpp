// CStatisticsLedger's picture pages: the yearly graphs of provinces, income and inflation, and the four pie charts of
// the player's country.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/tradegoods.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "game/world/graphstatistics.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/ledgergraph.h"
#include "graphics/gui/ledgerpie.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/ledger/ledgerfigures.h"
#include "views/ledger/statisticsledger.h"
#include "views/gameui/gamelookups.h"

namespace
{
// The curve data's extent; the drawn graph uses GRAPH_SHOWN_HEIGHT instead of this height.
constexpr int GRAPH_WIDTH = 640;
constexpr int GRAPH_HEIGHT = 400;
constexpr int GRAPH_SHOWN_HEIGHT = 380;
// The text box inside the graph background window that names the current graph setting.
constexpr char GRAPH_LABEL[] = "graph_label";
// The interface position types whose points give the pies' size and origin.
constexpr char PIE_UL[] = "pie_UL";
constexpr char PIE_LR[] = "pie_LR";
// The key for the slice that the production pie's smallest shares are folded into.
constexpr char OTHER[] = "LEDGER_OTHER";

// Null when there is no game state or the id falls outside 0 to the province count − 1.
CProvince const* ProvinceOfId(int32_t id)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr && id >= 0 && id < static_cast<int32_t>(pGame->GetProvinces().size())
               ? pGame->GetProvince(id)
               : nullptr;
}

// The tag is the key the statistics are looked up by; the tag's name is the curve's caption.
std::pair<CString, CString> CurveKey(CCountry const& country)
{
    return {CString(country.GetCountryTag().GetTag()), country.GetCountryTag().GetName()};
}
} // namespace

// The player's curve always comes first; the other curves follow according to the graph setting,
// and the list is capped at MAX_CURVES curves counting the player's.
std::vector<std::pair<CString, CString>> CStatisticsLedger::GetKeysForCurrentGraph() const
{
    std::vector<std::pair<CString, CString>> keys;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = gamelookups::PlayerCountry();
    if (pPlayer == nullptr)
    {
        return keys;
    }
    keys.push_back(CurveKey(*pPlayer));
    CCountryTag const player = pPlayer->GetCountryTag();
    std::vector<CCountry const*> others;
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        if (pCountry == nullptr)
        {
            continue;
        }
        CCountryTag const tag = pCountry->GetCountryTag();
        switch (m_nGraphSetting)
        {
        // Neighbours: every other country the player borders.
        case GRAPH_NEIGHBOURS:
            if (pCountry != pPlayer && pPlayer->IsNeighbour(tag))
            {
                others.push_back(pCountry);
            }
            break;
        // Largest: every other existing country whose capital the player has discovered.
        case GRAPH_LARGEST:
        {
            CProvince const* const pCapital = ProvinceOfId(pCountry->GetCapital());
            if (pCountry != pPlayer && pCountry->Exists() && pCapital != nullptr && pCapital->IsDiscovered(player))
            {
                others.push_back(pCountry);
            }
            break;
        }
        // Any setting other than these two chooses by relation: friendly agreements under
        // GRAPH_FRIENDS, wars under every other setting; countries that no longer exist are left
        // out.
        default:
        {
            CDiplomacyStatus const* const pStatus = pCountry->Exists() ? pPlayer->GetRelation(tag) : nullptr;
            bool const bTaken = pStatus != nullptr && (m_nGraphSetting == GRAPH_FRIENDS ? pStatus->HasFriendlyAgreement()
                                                                                        : pStatus->HasWar());
            if (bTaken)
            {
                others.push_back(pCountry);
            }
            break;
        }
        }
    }
    if (m_nGraphSetting == GRAPH_LARGEST)
    {
        // Largest first; of two as large, the later in the array first.
        std::reverse(others.begin(), others.end());
        // Stable sort by owned-province count, largest first, after the reversal. For example,
        // A(3), B(5), C(3) reverses to C, B, A and sorts to B, C, A.
        std::stable_sort(others.begin(), others.end(), [](CCountry const* a, CCountry const* b) {
            return a->GetOwnedProvinces().GetCount() > b->GetOwnedProvinces().GetCount();
        });
    }
    for (CCountry const* pCountry : others)
    {
        // The cap counts the player's key too, so at most MAX_CURVES − 1 other countries are
        // added.
        if (keys.size() >= MAX_CURVES)
        {
            break;
        }
        keys.push_back(CurveKey(*pCountry));
    }
    return keys;
}

// The label shows the current setting's name; m_nGraphSetting indexes GRAPH_SETTING_NAMES, so it
// must lie within that array. Without a fixed frame or the label, nothing changes.
void CStatisticsLedger::ShowGraphLabel()
{
    auto* const pFrame = dynamic_cast<CFixedWindow*>(GetSubWindow(GRAPH_BACKGROUND));
    if (CInstantTextBox* const pLabel = pFrame != nullptr ? pFrame->GetInstantTextBox(CString(GRAPH_LABEL)) : nullptr)
    {
        pLabel->ChangeString(KeyString(GRAPH_SETTING_NAMES[m_nGraphSetting]));
    }
}

// Each graph page hands one statistics series to SetupGraph; without a game state the page is left
// as it was.
void CStatisticsLedger::SetupGraphOverNationsSize()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr)
    {
        SetupGraph(pGame->GetNationSizeStatistics());
    }
}

// This page draws the income statistics.
void CStatisticsLedger::SetupGraphOverTest()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr)
    {
        SetupGraph(pGame->GetIncomeStatistics());
    }
}

void CStatisticsLedger::SetupGraphOverInflation()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr)
    {
        SetupGraph(pGame->GetInflationStatistics());
    }
}

// The steps run in order: label set, overlay hidden, background shown, and fresh curve data made,
// which replaces the previous data.
void CStatisticsLedger::SetupGraph(CGraphStatistics const& statistics)
{
    ShowGraphLabel();
    ShowInWindow(OVERLAY, false);
    ShowInWindow(GRAPH_BACKGROUND, true);
    m_pGraphData = std::make_unique<CGraphLedgerData>(GRAPH_WIDTH, GRAPH_HEIGHT);
    TWindow* const pFrame = GetSubWindow(GRAPH_BACKGROUND);
    // With no data the background is hidden again and the no-data window shown; the new empty data
    // object stays in place.
    if (!statistics.HasData())
    {
        ShowInWindow(GRAPH_BACKGROUND, false);
        ShowInWindow(NO_GRAPH_DATA, true);
        return;
    }
    std::vector<std::pair<CString, CString>> const keys = GetKeysForCurrentGraph();
    // Curve i takes palette colour i modulo the palette size, so colours repeat once the keys
    // outnumber the palette.
    for (size_t i = 0; i < keys.size(); ++i)
    {
        CArray<int> const& years = statistics.GetDateByKey(keys[i].first);
        CArray<int> const& values = statistics.GetValueByKey(keys[i].first);
        // A series read from a save may hold lists of two lengths: the points both give.
        size_t const count = std::min(years.size(), values.size());
        CGraphLedgerCurve::Points points;
        points.reserve(count);
        for (size_t j = 0; j < count; ++j)
        {
            points.emplace_back(years[j], values[j]);
        }
        m_pGraphData->AddCurve(CGraphLedgerCurve(std::move(points), m_Palette[i % m_Palette.size()], keys[i].second));
    }
    // The data is adjusted before the labels are made, because the year and value labels read its
    // left, right and top bounds.
    m_pGraphData->AdjustData();
    for (CString const& label : ledgerfigures::YearLabels(m_pGraphData->GetLeft(), m_pGraphData->GetRight()))
    {
        m_pGraphData->AddVerticalNames(label);
    }
    for (CString const& label : ledgerfigures::ValueLabels(m_pGraphData->GetTop()))
    {
        m_pGraphData->AddHorizontalNames(label);
    }
    // Without the interface, graphics or frame, the curve data is still prepared but no graph
    // object is made.
    if (m_pGui == nullptr || m_pGraphics == nullptr || pFrame == nullptr)
    {
        return;
    }
    CVector2<int> const upperLeft = guitype::PositionOf(m_pGui, TABLE_UL);
    CPoint<int> const screen = m_pGraphics->GetResolution();
    // For example, a screen of 1024 × 768, TABLE_UL at (320, 300) and a frame at y 40 give (192,
    // 384 − 300 + 20 + 40) = (192, 144).
    CVector2<int> const position(screen.x / 2 - upperLeft.x,
                                 screen.y / 2 - upperLeft.y + 20 + pFrame->GetPosition().y);
    // The graph is built from the curve data with the shown size of 640 × 380 and parented to the
    // background frame.
    m_pGraph = new CGraphLedgerGraphics(m_pGraphData.get(), *m_pGui, *m_pGraphics, {}, {}, *m_pSet,
                                        CVector2<int>(GRAPH_WIDTH, GRAPH_SHOWN_HEIGHT), position,
                                        dynamic_cast<CFixedWindow*>(pFrame), this);
}

// Both accessors return null for a pie outside 0 to NO_OF_PIES − 1.
CPieChartData* CStatisticsLedger::GetPieData(int32_t pie) const
{
    return pie >= 0 && pie < NO_OF_PIES ? m_PieData[static_cast<size_t>(pie)].get() : nullptr;
}

CPieChartLedgerGraphical* CStatisticsLedger::GetPie(int32_t pie) const
{
    return pie >= 0 && pie < NO_OF_PIES ? m_Pies[static_cast<size_t>(pie)] : nullptr;
}

// The pie is used as an index without a check, so callers pass 0 to NO_OF_PIES − 1; the data is
// stored even when no graphical is made.
void CStatisticsLedger::AddPie(int32_t pie, std::unique_ptr<CPieChartData> pData, CVector2<int> size,
                               CVector2<int> position, char const* pHeading)
{
    size_t const at = static_cast<size_t>(pie);
    m_PieData[at] = std::move(pData);
    if (m_pGui == nullptr || m_pGraphics == nullptr)
    {
        return;
    }
    // The same three spans serve as the pie's header and item rectangles.
    std::vector<CVector4<int>> const rects = {CVector4<int>(0, 0, 150, 30), CVector4<int>(150, 0, 300, 30),
                                              CVector4<int>(300, 0, 400, 30)};
    // The graphical reads the data stored in m_PieData, which must therefore stay in place while
    // the graphical is used.
    m_Pies[at] = new CPieChartLedgerGraphical(m_PieData[at].get(), *m_pGui, *m_pGraphics, rects, rects, *m_pSet, size,
                                              position, this);
    m_Pies[at]->SetHeaderName(KeyString(pHeading));
    m_Pies[at]->Show();
}

void CStatisticsLedger::SetupCountryPieChart()
{
    ShowInWindow(OVERLAY, false);
    CVector2<int> const upperLeft = guitype::PositionOf(m_pGui, PIE_UL);
    CVector2<int> const lowerRight = guitype::PositionOf(m_pGui, PIE_LR);
    CPoint<int> const screen = m_pGraphics != nullptr ? m_pGraphics->GetResolution() : CPoint<int>(0, 0);
    // The size is pie_UL minus pie_LR on each axis.
    CVector2<int> const size(upperLeft.x - lowerRight.x, upperLeft.y - lowerRight.y);
    CVector2<int> const origin(screen.x / 2 - upperLeft.x, screen.y / 2 - upperLeft.y);
    // Offsets from the origin; the four pies sit in a two-by-two grid 330 across and 230 down.
    auto const At = [&origin](int dx, int dy) { return CVector2<int>(origin.x + dx, origin.y + dy); };

    auto pReligions = std::make_unique<CPieChartData>(100);
    auto pGoods = std::make_unique<CPieChartData>(100);
    auto pCultures = std::make_unique<CPieChartData>(100);
    auto pCores = std::make_unique<CPieChartData>(100);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = gamelookups::PlayerCountry();
    std::vector<CProvince const*> owned;
    if (pPlayer != nullptr)
    {
        // Owned ids that resolve to no province are skipped and do not count toward the total.
        for (int32_t const id : pPlayer->GetOwnedProvinces())
        {
            if (CProvince const* const pProvince = ProvinceOfId(id))
            {
                owned.push_back(pProvince);
            }
        }
    }
    int32_t const total = static_cast<int32_t>(owned.size());
    // Without a province every share would divide by nothing: the pies stay empty.
    if (pPlayer != nullptr && total > 0)
    {
        if (CReligionDataBase const* const pReligions2 = CReligionDataBase::AccessInstance())
        {
            for (CReligion const* pReligion : pReligions2->GetReligions())
            {
                // Counts the owned provinces of each religion; only religions with at least one
                // province get a slice, sized by ReligionShare.
                int32_t const count = static_cast<int32_t>(std::count_if(
                    owned.begin(), owned.end(), [pReligion](CProvince const* p) { return p->GetReligion() == pReligion; }));
                if (pReligion != nullptr && count > 0)
                {
                    pReligions->m_Slices.emplace_back(pReligion->GetMapColor(), pReligion->GetName(),
                                                      ledgerfigures::ReligionShare(count, total));
                }
            }
        }
        // Each province adds 100 / total percent to its goods key, and provinces without goods
        // share the empty key. For example, with 4 provinces, 3 of grain make 75 and the one
        // without goods makes 25.
        std::map<CString, float> goods;
        std::map<CString, CString> goodsNames;
        for (CProvince const* pProvince : owned)
        {
            CTradeGoods const* const pTradeGoods = pProvince->GetTradeGoods();
            CString const key = pTradeGoods != nullptr ? pTradeGoods->GetKey() : CString();
            goods[key] += 100.0f / static_cast<float>(total);
            goodsNames[key] = pTradeGoods != nullptr ? pTradeGoods->GetName() : CString();
        }
        std::vector<std::pair<CString, float>> const slices = ledgerfigures::SmallestSlices(
            std::vector<std::pair<CString, float>>(goods.begin(), goods.end()), KeyString(OTHER));
        for (size_t k = 0; k < slices.size(); ++k)
        {
            auto const named = goodsNames.find(slices[k].first);
            // A key with no stored name, or with an empty one, is shown as the key itself.
            CString const name =
                named != goodsNames.end() && !named->second.IsEmpty() ? named->second : slices[k].first;
            // Shares are rounded half up, e.g. 33.3 gives 33 and 66.7 gives 67.
            pGoods->m_Slices.emplace_back(m_Palette[k % m_Palette.size()], name,
                                          static_cast<int>(slices[k].second + 0.5f));
        }
        int32_t cores = 0;
        // The break counts a province once even if the core list repeats its id.
        for (CProvince const* pProvince : owned)
        {
            for (int32_t const core : pPlayer->GetCoreProvinces())
            {
                if (core == pProvince->GetID())
                {
                    ++cores;
                    break;
                }
            }
        }
        // The not-core slice is the remainder, so the two core slices always sum to 100.
        int32_t const coreShare = ledgerfigures::CoreShare(cores, total);
        pCores->m_Slices.emplace_back(CColor(1, 0, 0, 1), KeyString("LEDGER_CORE"), coreShare);
        pCores->m_Slices.emplace_back(CColor(0, 0, 1, 1), KeyString("LEDGER_NOT_CORE"), 100 - coreShare);
    }
    // The culture pie needs only a player and a game state, so it fills even when the player owns
    // no province.
    if (pPlayer != nullptr && pGame != nullptr)
    {
        std::map<CString, float> cultures;
        std::map<CString, CString> cultureNames;
        if (CCultureDataBase const* const pCultureBase = CCultureDataBase::AccessInstance())
        {
            for (CCultureGroup const* pGroup : pCultureBase->GetGroups())
            {
                if (pGroup == nullptr)
                {
                    continue;
                }
                for (CCulture const* pCulture : pGroup->GetCultures())
                {
                    if (pCulture == nullptr)
                    {
                        continue;
                    }
                    // The fraction is truncated to a whole percent, e.g. 0.457 gives 45; cultures
                    // under 2 are dropped.
                    int32_t const p =
                        static_cast<int32_t>(pPlayer->GetNationCultureFraction(pCulture).Get() * 100.0f);
                    if (p >= 2)
                    {
                        cultures[pCulture->GetTag()] = static_cast<float>(p);
                        cultureNames[pCulture->GetTag()] = pCulture->GetName();
                    }
                }
            }
        }
        float sum = 0.0f;
        for (auto const& [name, value] : cultures)
        {
            sum += value;
        }
        CCulture const* const pPrimary = pPlayer->GetPrimaryCulture();
        // The primary culture takes whatever is left of 100, on top of its own share if it has
        // one: 45 + 30 leaves 25 for it.
        if (100.0f - sum > 0.0f && pPrimary != nullptr)
        {
            cultures[pPrimary->GetTag()] += 100.0f - sum;
            cultureNames[pPrimary->GetTag()] = pPrimary->GetName();
        }
        std::vector<std::pair<CString, float>> ordered(cultures.begin(), cultures.end());
        // Ascending by rounded share; the sort is stable, so ties keep the map's tag order.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](std::pair<CString, float> const& a, std::pair<CString, float> const& b) {
                             return static_cast<int>(a.second + 0.5f) < static_cast<int>(b.second + 0.5f);
                         });
        // At most MAX_SLICES − 1 slices are taken from the front of that ascending order, coloured
        // from palette index 1 onward, with each value truncated.
        for (size_t k = 0; k < ordered.size() && k < ledgerfigures::MAX_SLICES - 1; ++k)
        {
            CString const& name = cultureNames[ordered[k].first];
            pCultures->m_Slices.emplace_back(m_Palette[(k + 1) % m_Palette.size()],
                                             name.IsEmpty() ? ordered[k].first : name,
                                             static_cast<int>(ordered[k].second));
        }
    }
    // All four pies are added, empty ones included, so every slot is refreshed.
    AddPie(0, std::move(pReligions), size, At(0, 0), "LEDGER_PIE_RELIGON");
    AddPie(1, std::move(pGoods), size, At(330, 0), "LEDGER_PIE_PRODUCTION");
    AddPie(2, std::move(pCultures), size, At(0, 230), "LEDGER_PIE_CULTURES");
    AddPie(3, std::move(pCores), size, At(330, 230), "LEDGER_PIE_PROVINCES");
}
