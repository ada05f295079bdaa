// CAlertManager: the alerts' conditions, their icons in a row and their tooltips.
#include "views/messages/alertmanager.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

#include "engine/system/log.h"
#include "engine/system/system.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrytypes.h"
#include "game/country/ledger.h"
#include "game/country/loan.h"
#include "game/diplomacy/annexationaction.h"
#include "game/diplomacy/relation.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/settings/settings.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"

namespace
{
// Colour puts this byte in front of a letter to make a two-character colour code in tooltip text.
// The lists below switch back with the letter 'W' after each coloured span.
char const SECTION_SIGN = '\xA7';
// The smallest deficit that counts: a balance of exactly -0.05 shows nothing.
CFixedPoint const DEFICIT_THRESHOLD(-0.05);
// Army or navy tradition must be strictly above this for the two missing-leader alerts, so a
// tradition of exactly 0.9 shows nothing.
CFixedPoint const HIGH_TRADITION(0.9);
// Revolt risks fall into bands. Below 1 is 'g'; from 1 up to but not including 4 is 'Y'; 4 and
// above is 'R'. For example, a risk of 2.5 is coloured 'Y'.
CFixedPoint const GREEN_BELOW(1);
CFixedPoint const YELLOW_BELOW(4);
// A loan whose expiry is on or before today plus this many months counts as due soon.
constexpr int32_t DUE_SOON_MONTHS = 3;
// The annexation alert needs an AI acceptance strictly greater than this.
constexpr int32_t ANNEX_ACCEPTANCE = 50;
// Together with the months below, this sets the limit for the truce alert. A truce counts only
// when its last war is earlier than today minus 4 years and 9 months.
constexpr int32_t TRUCE_YEARS = 4;
constexpr int32_t TRUCE_MONTHS = 9;

// Every alert string is resolved with the text condition held by the settings.
STextFormatCondition AlertCondition()
{
    return CSettings::AccessInstance().GetTextCondition();
}

// Resolves one localisation key to its plain string under the current condition.
CString AlertText(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString(AlertCondition());
}

CString Colour(char letter)
{
    // The null at the end makes this a two-character C string.
    char const code[3] = {SECTION_SIGN, letter, '\0'};
    return CString(code);
}

// Formats through double with one decimal, so 2.46 becomes "2.5" and 0.04 becomes "0.0".
CString OneDecimal(CFixedPoint value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value.Get()));
    return CString(buffer);
}

bool IsSet(CCountryTag const& tag)
{
    // A tag counts only when its id is nonzero and its string is not "XXX". Diplomacy targets and
    // province owners that fail this are skipped everywhere below.
    return tag.GetID() != 0 && !(tag.GetTagString() == "XXX");
}

CProvince* AlertProvince(CGameState const& game, int32_t id)
{
    // Checks the id against the province vector, so an id outside it gives null instead of an
    // out-of-range index.
    return id >= 0 && id < static_cast<int32_t>(game.GetProvinces().size()) ? game.GetProvince(id) : nullptr;
}

CCountry* AlertCountry(CCountryTag const& tag)
{
    // An unset tag gives null without looking in the current game.
    return IsSet(tag) ? CountryOfCurrentGame(tag) : nullptr;
}
} // namespace

// Only the x of the offset type is used, so icons line up horizontally from the start position. If
// either type is missing, its name is logged once. m_Next then stays (0,0) or the offset stays 0.
// With an offset of 0, every icon lands on the same spot.
CAlertManager::CAlertManager(CRZ5Gui* pGui, CGraphicsSet& set, CClickAction onClick)
    : m_pGui(pGui),
      m_Set(set),
      m_OnClick(std::move(onClick)),
      m_ClickGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CAlertManager::Click, nullptr)
{
    if (m_pGui != nullptr)
    {
        auto const* const pStart = dynamic_cast<CPositionType const*>(m_pGui->GetGuiType(CString(START_POSITION)));
        auto const* const pOffset = dynamic_cast<CPositionType const*>(m_pGui->GetGuiType(CString(OFFSET_POSITION)));
        if (pStart != nullptr)
        {
            // The start position is narrowed to short, the type that every stored icon position
            // uses.
            m_Next = CVector2<short>(static_cast<short>(pStart->GetPosition().x),
                                     static_cast<short>(pStart->GetPosition().y));
        }
        else
        {
            ReportMissing(START_POSITION);
        }
        if (pOffset != nullptr)
        {
            m_nOffset = pOffset->GetPosition().x;
        }
        else
        {
            ReportMissing(OFFSET_POSITION);
        }
    }
    // Both tooltip texts are filled for every kind up front. For the list and deficit kinds, the
    // second text is replaced later as their data change.
    for (size_t kind = 0; kind < NAMES.size(); ++kind)
    {
        m_Alerts[kind].m_ToolTip.m_MainText = AlertText(CString(NAMES[kind]) + "_instant");
        m_Alerts[kind].m_ToolTip.m_SecondText = AlertText(CString(NAMES[kind]) + "_delayed");
    }
}

// Each icon is detached from the glue before its window is killed. Once the manager is gone, no
// icon still refers to it.
CAlertManager::~CAlertManager()
{
    for (SAlert& alert : m_Alerts)
    {
        if (alert.m_pWindow != nullptr)
        {
            if (CRZIcon* const pIcon = alert.m_pWindow->GetIcon(CString(ICON)))
            {
                pIcon->Detach(&m_ClickGlue);
            }
            alert.m_pWindow->Hide();
            alert.m_pWindow->KillWindow();
            alert.m_pWindow = nullptr;
        }
    }
}

void CAlertManager::ReportMissing(char const* pName)
{
    // The comparison is by pointer. This works because every caller passes one of the class's own
    // name constants.
    if (std::find(m_Reported.begin(), m_Reported.end(), pName) != m_Reported.end())
    {
        return;
    }
    m_Reported.push_back(pName);
    Log(__FILE__, __LINE__, GameError.GetKey())
        << "The interface defines no \"" << pName << "\": the alert bar leaves it out." << std::endl;
}

bool CAlertManager::IsShown(int32_t kind) const
{
    // Any kind out of range reads as not shown.
    return kind >= 0 && kind < NO_OF_ALERTS && m_Alerts[static_cast<size_t>(kind)].m_pWindow != nullptr;
}

CFixedWindow* CAlertManager::GetWindow(int32_t kind) const
{
    // Any kind out of range gives null.
    return kind >= 0 && kind < NO_OF_ALERTS ? m_Alerts[static_cast<size_t>(kind)].m_pWindow : nullptr;
}

CVector2<short> CAlertManager::GetAlertPosition(int32_t kind) const
{
    // Any kind out of range gives (0,0).
    return kind >= 0 && kind < NO_OF_ALERTS ? m_Alerts[static_cast<size_t>(kind)].m_Position : CVector2<short>(0, 0);
}

void CAlertManager::AddAlert(int32_t kind)
{
    // Nothing happens for an invalid kind, for an alert that is already shown, or without a root.
    // Apply relies on this to add each icon only once.
    if (kind < 0 || kind >= NO_OF_ALERTS || IsShown(kind) || m_pGui == nullptr)
    {
        return;
    }
    // The type is checked before a window is created from it. A missing type is logged once
    // instead of failing at each recompute.
    if (m_pGui->GetGuiType(CString(WINDOW_TYPE)) == nullptr)
    {
        ReportMissing(WINDOW_TYPE);
        return;
    }
    CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString(WINDOW_TYPE), &m_Set);
    if (pWindow == nullptr)
    {
        ReportMissing(WINDOW_TYPE);
        return;
    }
    SAlert& alert = m_Alerts[static_cast<size_t>(kind)];
    alert.m_pWindow = pWindow;
    pWindow->Show();
    m_pGui->MoveToBack(pWindow);
    pWindow->SetScope(CString(SCOPE));
    if (CRZIcon* const pIcon = pWindow->GetIcon(CString(ICON)))
    {
        // The icon frame is the kind plus one, so ALERT_LOAN_DUE (5) shows frame 6.
        pIcon->SetFrame(kind + 1);
        pIcon->Attach(&m_ClickGlue);
    }
    else
    {
        ReportMissing(ICON);
    }
    if (CRZIcon* const pBanner = pWindow->GetIcon(CString(BANNER)))
    {
        pBanner->SetFrame(0);
    }
    // The icon is placed at m_Next, which then moves on by the offset. With a start x of 100 and
    // an offset of 40, the first three icons go to 100, 140 and 180, and m_Next becomes 220.
    pWindow->MoveTo(m_Next);
    alert.m_Position = m_Next;
    m_Next.x = static_cast<short>(m_Next.x + m_nOffset);
    // Kinds with lists build their second text when the icon appears. They use the lists or text
    // that ShouldShow left just before Apply called this method.
    switch (kind)
    {
    case ALERT_COUNTRY_AT_WAR:
    case ALERT_TRUCE_WILL_EXPIRE: UpdateTooltipCountryList(kind); break;
    case ALERT_BUILD_PROVINCE_IMPROVEMENT: UpdateTooltipList(kind, m_BuildingText); break;
    case ALERT_TROOPS_IN_FOREIGN_TERRITORY:
    case ALERT_REVOLTRISK_IN_PROVINCES: UpdateTooltipList(kind, m_ListText); break;
    default: break;
    }
}

void CAlertManager::RemoveAlert(int32_t kind)
{
    if (!IsShown(kind))
    {
        return;
    }
    // The removed slot's position is still read below, after its window is gone.
    SAlert& removed = m_Alerts[static_cast<size_t>(kind)];
    if (CRZIcon* const pIcon = removed.m_pWindow->GetIcon(CString(ICON)))
    {
        pIcon->Detach(&m_ClickGlue);
    }
    removed.m_pWindow->Hide();
    removed.m_pWindow->KillWindow();
    removed.m_pWindow = nullptr;
    // Every shown icon to the right of the removed one moves left by one offset, which closes the
    // gap. In the example above, removing the icon at 140 moves the one at 180 to 140 and m_Next
    // back to 180.
    for (SAlert& other : m_Alerts)
    {
        if (other.m_pWindow != nullptr && other.m_Position.x > removed.m_Position.x)
        {
            other.m_Position.x = static_cast<short>(other.m_Position.x - m_nOffset);
            other.m_pWindow->MoveTo(other.m_Position);
        }
    }
    m_Next.x = static_cast<short>(m_Next.x - m_nOffset);
}

// The key is rebuilt with its LIST placeholder filled in. Only the second text changes; the main
// text stays as the constructor set it.
void CAlertManager::UpdateTooltipList(int32_t kind, CString const& list)
{
    CText text = CCreateText(__FILE__, __LINE__)(CString(NAMES[static_cast<size_t>(kind)]) + "_delayed");
    text.Set(CString("LIST"), list);
    m_Alerts[static_cast<size_t>(kind)].m_ToolTip.m_SecondText = text.GetString(AlertCondition());
}

void CAlertManager::UpdateTooltipCountryList(int32_t kind)
{
    // This reads the stored list for the kind, so ReplaceCountryList must run first.
    UpdateTooltipList(kind, CCountry::GetCountryWithFlagsList(m_CountryLists[static_cast<size_t>(kind)]));
}

bool CAlertManager::ReplaceCountryList(int32_t kind, CList<CCountryTag> const& list)
{
    CList<CCountryTag>& kept = m_CountryLists[static_cast<size_t>(kind)];
    // Only the counts are compared. Replacing [A, B] with [A, C] returns false even though the
    // list is replaced.
    bool const changed = kept.GetCount() != list.GetCount();
    kept = list;
    return changed;
}

CToolTip CAlertManager::GetToolTip(CGuiObject const* pObject) const
{
    if (pObject == nullptr)
    {
        return CToolTip();
    }
    // Both the icon and the banner of a shown alert give its tooltip. A null or unmatched object
    // gets an empty one.
    for (size_t kind = 0; kind < m_Alerts.size(); ++kind)
    {
        SAlert const& alert = m_Alerts[kind];
        if (alert.m_pWindow == nullptr)
        {
            continue;
        }
        CGuiObject const* const pIcon = alert.m_pWindow->GetIcon(CString(ICON));
        CGuiObject const* const pBanner = alert.m_pWindow->GetIcon(CString(BANNER));
        if (pObject == pIcon || pObject == pBanner)
        {
            return alert.m_ToolTip;
        }
    }
    return CToolTip();
}

void CAlertManager::Click(CGuiObject* pObject)
{
    // The loop does not stop at the first match. The action hears every kind whose icon or banner
    // is the object.
    for (int32_t kind = 0; kind < NO_OF_ALERTS; ++kind)
    {
        SAlert const& alert = m_Alerts[static_cast<size_t>(kind)];
        if (alert.m_pWindow != nullptr && pObject != nullptr &&
            (pObject == alert.m_pWindow->GetIcon(CString(ICON)) || pObject == alert.m_pWindow->GetIcon(CString(BANNER))))
        {
            if (m_OnClick)
            {
                m_OnClick(kind);
            }
        }
    }
}

CFixedPoint CAlertManager::MonthlyBalance(CCountry const& country)
{
    // For example, last month's income sums to 10 and expenses to 8. The estimated income is 12,
    // with 0.75 going to the treasury, so 3 is invested. With no subsidies, the balance is 10 - 8
    // - 3 = -1.
    CLedger const& ledger = country.GetLedger();
    CFixedPoint income;
    for (IncomeType type : {INCOME_TAX, INCOME_VASSAL, INCOME_HARBOR_FEES, INCOME_EXPORT_DUTIES, INCOME_MANUFACTORY,
                            INCOME_GOLD, INCOME_PRODUCTION, INCOME_TRADE})
    {
        income = income + ledger.GetLastMonthsIncome(type);
    }
    CFixedPoint expenses;
    for (ExpenseType type : {EXPENSE_COURT, EXPENSE_ARMY_MAINTENANCE, EXPENSE_FLEET_MAINTENANCE, EXPENSE_INTEREST})
    {
        expenses = expenses + ledger.GetLastMonthsExpense(type);
    }
    CFixedPoint const investment =
        country.GetEstimatedMonthlyIncome() * (CFixedPoint(1) - country.GetDistributionForTreasury());
    CFixedPoint const subsidies =
        ledger.GetLastMonthsIncome(INCOME_SUBSIDIES) - ledger.GetLastMonthsExpense(EXPENSE_SUBSIDIES);
    return subsidies + income - expenses - investment;
}

// If the balance is not below the threshold, this returns false at once and leaves when untouched.
// Otherwise when is always set, even if the result is false.
bool CAlertManager::IsDeficitShown(CFixedPoint balance, CFixedPoint treasury, CRZ5Date const& today, CRZ5Date& when)
{
    if (!(balance < DEFICIT_THRESHOLD))
    {
        return false;
    }
    CFixedPoint const deficit = -balance;
    // Only whether the money runs out within this year matters: a small deficit against a large treasury would
    // otherwise look beyond the calendar.
    int32_t months = 0;
    // A treasury of zero or less means zero months, so when is today and the alert always shows.
    if (treasury > CFixedPoint())
    {
        CFixedPoint const cap(MAX_DEFICIT_MONTHS);
        // If the treasury covers 12 months or more, the cap applies. Adding 12 months always lands
        // in a later year, so the result is false. Otherwise the month count is truncated. For
        // example, a treasury of 10 against a deficit of 2 gives 5 months: from August this
        // reaches January and shows nothing, but from March it reaches August and shows.
        months = treasury >= deficit * cap ? MAX_DEFICIT_MONTHS : (treasury / deficit).GetTruncated();
    }
    when = today;
    when.AddMonths(months);
    return when.GetYear() == today.GetYear();
}

bool CAlertManager::IsLoanDueSoon(CCountry const& country, CRZ5Date const& today)
{
    CRZ5Date limit = today;
    limit.AddMonths(DUE_SOON_MONTHS);
    for (CLoan const* pLoan : country.GetLoans())
    {
        // "Not after the limit" includes loans that have already expired. The first loan found is
        // enough.
        if (!(pLoan->GetExpiryDate() > limit))
        {
            return true;
        }
    }
    return false;
}

bool CAlertManager::IsForeignForTroops(CCountry const& country, CCountryTag const& owner)
{
    // An unset owner, the country itself, or an enemy never counts as abroad.
    if (!IsSet(owner) || owner == country.GetCountryTag() || country.IsEnemy(owner))
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = country.FindRelation(owner);
    if (pStatus == nullptr)
    {
        // When no relation with the owner is recorded, the province counts as foreign.
        return true;
    }
    return !(pStatus->HasAlliance() || pStatus->HasMilitaryAccess() || pStatus->IsLeadingUnion() ||
             pStatus->IsLesserInUnion() || pStatus->IsLeadingVassal() || pStatus->IsLesserInVassal());
}

CString CAlertManager::RevoltList(std::vector<std::pair<CString, CFixedPoint>> const& provinces)
{
    std::vector<std::pair<CString, CFixedPoint>> sorted = provinces;
    // The sort works on a copy, and a stable sort keeps equal risks in their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto const& a, auto const& b) { return a.second > b.second; });
    CString text;
    int32_t listed = 0;
    for (auto const& [name, risk] : sorted)
    {
        // The counter stops the list after MAX_REVOLT_PROVINCES lines.
        if (listed++ >= MAX_REVOLT_PROVINCES)
        {
            break;
        }
        char const colour = risk < GREEN_BELOW ? 'g' : (risk < YELLOW_BELOW ? 'Y' : 'R');
        // Each line holds the name, then ": +", then the coloured risk with one decimal and "%". A
        // 'W' colour code and a newline follow, so the text ends with a newline.
        text = text + name + ": +" + Colour(colour) + OneDecimal(risk) + "%" + Colour('W') + "\n";
    }
    return text;
}

CString CAlertManager::BuildingLine(CString const& building, std::vector<CString> const& provinces)
{
    CString line = Colour('Y') + building + Colour('W') + " " + AlertText(CString("IN")) + " ";
    // With more than three provinces, the localised MORE_THAN_THREE_PROV text replaces the names.
    if (static_cast<int32_t>(provinces.size()) > MAX_LISTED_BUILDING_PROVINCES)
    {
        return line + AlertText(CString("MORE_THAN_THREE_PROV"));
    }
    for (size_t index = 0; index < provinces.size(); ++index)
    {
        // Names are joined with commas, and the localised AND goes before the last one. [A, B, C]
        // gives "A, B AND C.", while [A] gives "A.".
        if (index > 0 && index + 1 == provinces.size())
        {
            line = line + " " + AlertText(CString("AND")) + " ";
        }
        else if (index > 0)
        {
            line = line + ", ";
        }
        line = line + provinces[index];
    }
    return line + ".";
}

CString CAlertManager::BuildingList(CCountry const& country) const
{
    CString text;
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pBuildings == nullptr || pGame == nullptr)
    {
        return text;
    }
    for (int32_t index = 0; index < pBuildings->GetNumberOfBuildings(); ++index)
    {
        CBuilding const* const pBuilding = pBuildings->GetBuilding(index);
        // A building counts only when its cost is strictly below the treasury. A cost equal to the
        // treasury skips it.
        if (pBuilding == nullptr || !(country.GetBuildCost(pBuilding) < country.GetTreasury()))
        {
            continue;
        }
        std::vector<CString> names;
        for (int32_t id : country.GetOwnedProvinces())
        {
            CProvince const* const pProvince = AlertProvince(*pGame, id);
            // Only owned provinces that lack the building and where the country may build it are
            // named.
            if (pProvince != nullptr && !pProvince->HasBuilding(pBuilding) &&
                country.IsBuildingAllowed(pBuilding, pProvince))
            {
                names.push_back(pProvince->GetName());
            }
        }
        if (!names.empty())
        {
            // Lines are joined with newlines, with no newline at the end.
            if (!text.IsEmpty())
            {
                text = text + "\n";
            }
            text = text + BuildingLine(pBuilding->GetName(), names);
        }
    }
    return text;
}

void CAlertManager::Update()
{
    CSystem const* const pSystem = CSystem::AccessInstance();
    float const now = pSystem != nullptr ? static_cast<float>(pSystem->GetTime()) : 0.0f;
    // m_fNextUpdateTime starts at 0, so the first call recomputes at once. Without a system
    // instance, the time reads 0.
    if (m_fNextUpdateTime > now)
    {
        return;
    }
    m_fNextUpdateTime = now + UPDATE_INTERVAL_SECONDS;
    Recompute();
}

void CAlertManager::Apply(int32_t kind, bool show)
{
    // The window is changed only when its state flips. A shown alert keeps its window and position
    // from one pass to the next.
    if (show && !IsShown(kind))
    {
        AddAlert(kind);
    }
    else if (!show && IsShown(kind))
    {
        RemoveAlert(kind);
    }
}

void CAlertManager::Recompute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        // Without a game or a player country, nothing is recomputed and every shown icon stays as
        // it is.
        return;
    }
    CCountry* const pCountry = AlertCountry(pGame->GetPlayer());
    if (pCountry == nullptr)
    {
        return;
    }
    CRZ5Date const today = pGame->GetDate();
    // Slot order decides icon order. ALERT_CAN_CHANGE_SLIDER (2) comes before
    // ALERT_LOW_MAINTENANCE (1), so when both appear in the same pass, the slider icon sits to the
    // left.
    for (int32_t kind : {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
    {
        Apply(kind, ShouldShow(kind, *pCountry, today));
    }
}

// Besides deciding visibility, several cases refresh the stored lists, text and second tooltip
// texts that AddAlert reads.
bool CAlertManager::ShouldShow(int32_t kind, CCountry& country, CRZ5Date const& today)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    switch (kind)
    {
    case ALERT_DEFICITS:
    {
        CFixedPoint const balance = MonthlyBalance(country);
        CRZ5Date when;
        bool const shown = IsDeficitShown(balance, country.GetTreasury(), today, when);
        // The deficit text is rewritten at every pass while the balance is below the threshold,
        // even when the alert stays hidden. The run-out date is added only when the alert shows.
        if (balance < DEFICIT_THRESHOLD)
        {
            CText text = CCreateText(__FILE__, __LINE__)(CString(NAMES[0]) + "_delayed");
            text.Set(CString("BALANCE"), OneDecimal(-balance));
            CString second = text.GetString(AlertCondition());
            if (shown)
            {
                CText whenText = CCreateText(__FILE__, __LINE__)(CString("DEFICIT_WHEN"));
                whenText.Set(CString("WHEN"), when.GetLongRZ5String());
                second = second + " " + whenText.GetString(AlertCondition());
            }
            m_Alerts[0].m_ToolTip.m_SecondText = second;
        }
        return shown;
    }
    case ALERT_CAN_CHANGE_SLIDER: return country.CanChangePolicy();
    case ALERT_LOW_MAINTENANCE:
    {
        bool const land = country.GetLandMaintenanceSlider() < CFixedPoint(1);
        bool const naval = country.GetNavalMaintenanceSlider() < CFixedPoint(1);
        bool const shown = country.IsAtWar() && (land || naval);
        // The force-limit descriptions are written only when the alert is about to appear. While
        // it stays shown, they keep the sliders as they were then.
        if (shown && !IsShown(kind))
        {
            CString second = land ? country.GetLandForceLimitDescr() : CString();
            if (naval)
            {
                second = second + "\n" + country.GetNavalForceLimitDescr();
            }
            m_Alerts[static_cast<size_t>(kind)].m_ToolTip.m_SecondText = second;
        }
        return shown;
    }
    case ALERT_IDEA_SLOT: return country.GetFreeIdeasSlots() != 0;
    case ALERT_ADVISOR_SLOT:
    {
        if (!country.CanAddAdvisor())
        {
            return false;
        }
        // A country without a pool of available advisors gets no alert, even if it has a free
        // slot.
        CAdvisorPool const* const pPool = pGame->AccessAdvisorManagement().GetAvailable(country.GetCountryTag());
        if (pPool == nullptr)
        {
            return false;
        }
        for (CAdvisor const* pAdvisor : *pPool)
        {
            if (pAdvisor != nullptr && pAdvisor->Availiable(country.GetCountryTag()))
            {
                return true;
            }
        }
        return false;
    }
    case ALERT_LOAN_DUE: return IsLoanDueSoon(country, today);
    case ALERT_COUNTRY_AT_WAR:
    {
        CList<CCountryTag> list;
        for (CDiplomacyStatus const* pStatus : country.GetDiplomacy())
        {
            if (pStatus != nullptr && pStatus->HasWar() && IsSet(pStatus->GetTarget()))
            {
                list.Append(pStatus->GetTarget());
            }
        }
        // On first showing, AddAlert builds the tooltip. Here it is refreshed only when a list
        // that was already non-empty changes length. Visibility follows IsAtWar, not the list.
        bool const hadList = !GetCountryList(kind).IsEmpty();
        if (ReplaceCountryList(kind, list) && hadList)
        {
            UpdateTooltipCountryList(kind);
        }
        return country.IsAtWar();
    }
    case ALERT_CASUS_BELLI_WILL_EXPIRE:
    case ALERT_TRUCE_WILL_EXPIRE:
    case ALERT_DIPLO_ANNEXING:
    {
        // Annexing needs stability above zero. Otherwise the list is cleared so that a later
        // return to positive stability starts afresh.
        if (kind == ALERT_DIPLO_ANNEXING && !(country.GetStability() > CFixedPoint()))
        {
            m_CountryLists[static_cast<size_t>(kind)].RemoveAll();
            return false;
        }
        // For example, a today of 1 June 1500 gives a limit of 1 September 1495.
        CRZ5Date truceLimit = today;
        truceLimit.AddYears(-TRUCE_YEARS);
        truceLimit.AddMonths(-TRUCE_MONTHS);
        CList<CCountryTag> list;
        for (CDiplomacyStatus const* pStatus : country.GetDiplomacy())
        {
            // Duplicate targets are skipped through Find, so each country is listed once.
            if (pStatus == nullptr || !IsSet(pStatus->GetTarget()) || list.Find(pStatus->GetTarget()).IsValid())
            {
                continue;
            }
            CCountry const* const pTarget = AlertCountry(pStatus->GetTarget());
            if (pTarget == nullptr || !pTarget->Exists())
            {
                continue;
            }
            bool counts = false;
            if (kind == ALERT_CASUS_BELLI_WILL_EXPIRE)
            {
                counts = !pStatus->GetCasusBellis().IsEmpty();
            }
            else if (kind == ALERT_TRUCE_WILL_EXPIRE)
            {
                counts = pStatus->HasTruce(today) && pStatus->GetLastWar() < truceLimit;
            }
            else if (pStatus->IsLeadingVassal() || pStatus->IsLesserInVassal())
            {
                CDemandAnnexationAction const demand(country.GetCountryTag(), pStatus->GetTarget(), today);
                counts = demand.GetAIAcceptance() > ANNEX_ACCEPTANCE;
            }
            if (counts)
            {
                list.Append(pStatus->GetTarget());
            }
        }
        // The tooltip is refreshed only when the length changed and the list is not empty. When
        // the alert first appears, AddAlert builds it anyway.
        if (ReplaceCountryList(kind, list) && !list.IsEmpty())
        {
            UpdateTooltipCountryList(kind);
        }
        return !list.IsEmpty();
    }
    case ALERT_ARMY_TRADITION_NO_GENERAL:
        return country.GetNumOfLeaders(LEADER_GENERAL) == 0 && country.GetArmyTradition() > HIGH_TRADITION;
    case ALERT_NAVY_TRADITION_NO_ADMIRAL:
        return country.GetNumOfLeaders(LEADER_ADMIRAL) == 0 && country.GetNavyTradition() > HIGH_TRADITION;
    case ALERT_BUILD_PROVINCE_IMPROVEMENT:
    {
        CString const text = BuildingList(country);
        // A change counts only when an earlier text existed and the size differs. The first text
        // reaches the tooltip through AddAlert.
        bool const changed = m_BuildingText.GetSize() != 0 && m_BuildingText.GetSize() != text.GetSize();
        m_BuildingText = text;
        if (changed)
        {
            UpdateTooltipList(kind, m_BuildingText);
        }
        return !m_BuildingText.IsEmpty();
    }
    case ALERT_TROOPS_IN_FOREIGN_TERRITORY:
    {
        CList<CProvince*> provinces;
        for (CUnit const* pUnit : country.GetUnits())
        {
            // Only land units count; a navy is given no location here.
            CProvince* const pLocation = pUnit != nullptr && !pUnit->IsNavy() ? pUnit->GetLocation() : nullptr;
            if (pLocation != nullptr && !provinces.Find(pLocation).IsValid() &&
                IsForeignForTroops(country, pLocation->GetOwner()))
            {
                provinces.Append(pLocation);
            }
        }
        bool changed = provinces.GetCount() != m_TroopProvinces.GetCount();
        // Lists of equal length are compared pairwise, so [P, Q] against [Q, P] counts as changed.
        for (auto mine = provinces.begin(), kept = m_TroopProvinces.begin();
             !changed && mine != provinces.end() && kept != m_TroopProvinces.end(); ++mine, ++kept)
        {
            changed = *mine != *kept;
        }
        m_TroopProvinces = provinces;
        m_ListText = CCountry::GetProvinceList(provinces);
        bool const shown = !provinces.IsEmpty();
        if (shown && IsShown(kind) && changed)
        {
            UpdateTooltipList(kind, m_ListText);
        }
        // The text is kept only when the alert is about to be added, so that AddAlert can use it.
        // In every other case it is cleared.
        m_ListText = shown && !IsShown(kind) ? m_ListText : CString();
        return shown;
    }
    case ALERT_REVOLTRISK_IN_PROVINCES:
    {
        std::vector<std::pair<CString, CFixedPoint>> risky;
        for (int32_t id : country.GetControlledProvinces())
        {
            CProvince const* const pProvince = AlertProvince(*pGame, id);
            // Only risks strictly above zero are listed.
            if (pProvince != nullptr && pProvince->GetRevoltRisk() > CFixedPoint())
            {
                risky.emplace_back(pProvince->GetName(), pProvince->GetRevoltRisk());
            }
        }
        m_ListText = RevoltList(risky);
        bool const shown = !risky.empty();
        // The tooltip is rebuilt at every pass while the alert is shown. On first showing,
        // AddAlert takes m_ListText instead.
        if (shown && IsShown(kind))
        {
            UpdateTooltipList(kind, m_ListText);
        }
        return shown;
    }
    // Any kind outside the enum is never shown.
    default: return false;
    }
}
