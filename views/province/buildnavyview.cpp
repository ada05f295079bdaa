// CBuildNavyView: the ship rows, their banners, tooltips and the construction command.
#include "views/province/buildnavyview.h"

#include <iterator>
#include <string>

#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/province/provinceview.h"
#include "views/province/recruitrows.h"

namespace
{
// Widget names of the three value icons in each ship row; SetProvince sets their frames through
// HullFrame, CannonFrame and SpeedFrame, and RowTip matches the mouse-over widget against the same
// names.
constexpr char HULL_ICON[] = "size_value";
constexpr char CANNON_ICON[] = "cannons_value";
constexpr char SPEED_ICON[] = "speed_value";
// Each entry pairs a page label widget with the text key of its tooltip; the table goes to
// LabelOrRowTip together with its entry count.
constexpr char const* NAVY_PAGE_LABELS[][2] = {
    {"label_fire", "FIREDESCR"}, {"label_shock", "FIRESHOCK"}, {"label_morale", "FIREMORALE"}};
} // namespace

CBuildNavyView::CBuildNavyView(CProviceView& panel, TWindow* pWindow)
    : CRecruitPage(panel, pWindow)
{
    // The rows are built once, here; SetProvince only fills and shows or hides them, so a failed
    // build leaves m_Rows empty for the page's whole life.
    MakeRows();
}

CBuildNavyView::~CBuildNavyView() = default;

void CBuildNavyView::MakeRows()
{
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    // Without the window, the gui or the graphics set no row is made. SetProvince, Show and Update
    // check each row index against m_Rows.size(), so an empty page stays harmless.
    if (m_pWindow == nullptr || pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    CVector2<int> start;
    CVector2<int> step;
    bool const bStart = recruitrows::ReadPosition(*pGui, recruitrows::START_POSITION, start);
    bool const bStep = recruitrows::ReadPosition(*pGui, recruitrows::STEP_POSITION, step);
    // Both positions must read, or no row is made at all.
    if (!bStart || !bStep)
    {
        return;
    }
    for (int32_t i = 0; i < recruitrows::NUMBER_OF_ROWS; ++i)
    {
        // Row i lies at start plus i steps. For example, start (10, 40) and step (0, 60) put row 2
        // at (10, 160).
        CVector2<int> const at(start.x + i * step.x, start.y + i * step.y);
        m_Rows.push_back(recruitrows::MakeRow(*pGui, *pSet, *m_pWindow, SHIP_ROW, i, at, m_RecruitGlue));
    }
}

CCountry* CBuildNavyView::Player() const
{
    return recruitrows::PlayerOf(m_Panel);
}

CCountry* CBuildNavyView::Owner() const
{
    return m_pProvince != nullptr ? gamelookups::CountryOf(m_pProvince->GetOwner()) : nullptr;
}

void CBuildNavyView::Show()
{
    // The base Show runs first, so the rows past the offered ships are hidden after it has shown
    // the page.
    CSubProvinceView::Show();
    for (size_t row = m_OfferedTypes.size(); row < m_Rows.size(); ++row)
    {
        if (m_Rows[row] != nullptr)
        {
            m_Rows[row]->Hide();
        }
    }
}

void CBuildNavyView::SetProvince(CProvince* pProvince)
{
    m_pProvince = pProvince;
    // The offered types, their shown costs and the rows share one index: row n shows
    // m_OfferedTypes[n] at price m_ShownCosts[n]. Both lists are rebuilt together from empty.
    m_OfferedTypes.clear();
    m_ShownCosts.clear();
    CCountry const* const pOwner = Owner();
    if (m_pProvince != nullptr && pOwner != nullptr)
    {
        for (CSubUnitDefinition const* pType : m_pProvince->GetBuildableShips())
        {
            // Null types, and any type past the row count, are skipped with continue, so the list
            // never grows beyond NUMBER_OF_ROWS.
            if (pType == nullptr || m_OfferedTypes.size() >= static_cast<size_t>(recruitrows::NUMBER_OF_ROWS))
            {
                continue;
            }
            size_t const row = m_OfferedTypes.size();
            CFixedWindow* const pRow = row < m_Rows.size() ? m_Rows[row] : nullptr;
            // The cost is the owner's, not the player's. The same figure is written to the row and
            // remembered in m_ShownCosts.
            CFixedPoint const cost = pOwner->GetBuildCost(pType->GetType(), false);
            recruitrows::SetText(pRow, recruitrows::NAME_TEXT, pType->GetName());
            recruitrows::SetText(pRow, recruitrows::COST_TEXT, recruitrows::CostText(cost));
            recruitrows::SetText(pRow, recruitrows::TIME_TEXT, recruitrows::BuildTimeText(pOwner->GetBuildTime(pType->GetType(), m_pProvince)));
            // The type icon's frame is the unit type plus one.
            recruitrows::SetFrame(pRow, recruitrows::TYPE_ICON, pType->GetType() + 1);
            recruitrows::SetFrame(pRow, HULL_ICON, HullFrame(pType->GetHullSize()));
            recruitrows::SetFrame(pRow, CANNON_ICON, CannonFrame(pType->GetBaseCannons()));
            recruitrows::SetFrame(pRow, SPEED_ICON, SpeedFrame(pType->GetSailSpeed()));
            if (pRow != nullptr)
            {
                pRow->Show();
            }
            // The shown price is kept so that Update can tell when the owner's price has moved
            // away from what the row says.
            m_ShownCosts.push_back(cost.Get());
            m_OfferedTypes.push_back(pType);
        }
    }
    for (size_t row = m_OfferedTypes.size(); row < m_Rows.size(); ++row)
    {
        if (m_Rows[row] != nullptr)
        {
            m_Rows[row]->Hide();
        }
    }
}

void CBuildNavyView::Update()
{
    if (m_pProvince == nullptr)
    {
        return;
    }
    CCountry const* const pPlayer = Player();
    CCountry const* const pOwner = Owner();
    // Banners can be used only when the player controls the province and it has no military
    // construction under way; otherwise every banner is disabled.
    bool const bOpen = pPlayer != nullptr && m_pProvince->GetController() == pPlayer->GetCountryTag() &&
                       !m_pProvince->HasMilitaryConstruction();
    bool bRefill = false;
    for (size_t row = 0; row < m_OfferedTypes.size(); ++row)
    {
        CSubUnitDefinition const* const pType = m_OfferedTypes[row];
        // The cost is recomputed on every Update. Without an owner it stays a default CFixedPoint,
        // and the banner is disabled anyway.
        CFixedPoint const cost = pOwner != nullptr ? pOwner->GetBuildCost(pType->GetType(), false) : CFixedPoint();
        if (TButton* const pBanner = row < m_Rows.size() ? recruitrows::Banner(m_Rows[row]) : nullptr)
        {
            // Only a price strictly below the treasury builds.
            if (!bOpen || pOwner == nullptr || !(cost < pOwner->GetTreasury()))
            {
                pBanner->SetState(BUTTON_DISABLED);
            }
            else if (pBanner->GetState() == BUTTON_DISABLED)
            {
                // Only a banner that was disabled is put back up, so a banner in any other state
                // keeps it.
                pBanner->SetState(BUTTON_UP);
            }
        }
        // A single changed price is enough to refill the whole page: SetProvince rewrites every
        // row's texts and the remembered costs.
        if (pOwner != nullptr && m_ShownCosts[row] != cost.Get())
        {
            bRefill = true;
        }
    }
    if (bRefill)
    {
        SetProvince(m_pProvince);
    }
}

// Tooltips

CString CBuildNavyView::ShipReason(CSubUnitDefinition const& type) const
{
    CCountry const* const pPlayer = Player();
    // The reasons are tried in order: a construction under way, then the player controlling the
    // province (a cost reason), and otherwise the province is occupied.
    if (m_pProvince->HasMilitaryConstruction())
    {
        for (CConstruction const* pConstruction : m_pProvince->GetConstructions())
        {
            // The first military construction found decides the text. If its subunit exists and is
            // not a ship the text is INPROG_REGIMENT; with a ship or no subunit it falls through
            // to INPROG_SHIP.
            auto const* const pMilitary = dynamic_cast<CMilitaryConstruction const*>(pConstruction);
            if (pMilitary != nullptr && pMilitary->IsMilitary())
            {
                if (pMilitary->GetSubUnit() != nullptr && !pMilitary->GetSubUnit()->IsShip())
                {
                    return KeyString("INPROG_REGIMENT");
                }
                break;
            }
        }
        return KeyString("INPROG_SHIP");
    }
    if (pPlayer != nullptr && m_pProvince->GetController() == pPlayer->GetCountryTag())
    {
        // The player controls the province, yet the banner is disabled, so the reason is built
        // from the player's build cost for this type.
        return recruitrows::CostReason("AFFORD_SHIP_COST", pPlayer->GetBuildCost(type.GetType(), false));
    }
    return KeyString("PROVINCE_OCCUPIED");
}

CString CBuildNavyView::NameReason(CSubUnitDefinition const& type) const
{
    CCountry const* const pPlayer = Player();
    if (m_pProvince->HasMilitaryConstruction())
    {
        return KeyString("INPROG_SHIP");
    }
    if (pPlayer != nullptr && m_pProvince->GetController() == pPlayer->GetCountryTag())
    {
        return recruitrows::CostReason("AFFORD_REGIMENT", pPlayer->GetBuildCost(type.GetType(), false));
    }
    return KeyString("AFFORD_SHIP");
}

CToolTip CBuildNavyView::RowTip(CFixedWindow* pRow, CSubUnitDefinition const* pType, CGuiObject const* pObject) const
{
    CToolTip tip;
    if (pType == nullptr)
    {
        return tip;
    }
    // The disabled state is read back from the banner, which Update sets, so the tooltip follows
    // the last Update.
    bool const bDisabled = recruitrows::IsBannerDisabled(pRow);
    if (recruitrows::IsRowWidget(pRow, pObject, recruitrows::BANNER))
    {
        if (bDisabled)
        {
            tip.m_MainText = ShipReason(*pType);
        }
        else
        {
            tip.m_MainText = KeyString("RECRUIT_SHIP");
            if (CCountry const* const pPlayer = Player())
            {
                tip.m_SecondText = pPlayer->GetBuildTimeCostString(pType, m_pProvince, false);
            }
        }
        return tip;
    }
    struct SValue
    {
        char const* pWidget;
        char const* pKey;
        int32_t value;
        char const* pDescription;
    };
    // Each value icon is listed with its text key, the value shown and the key of its description;
    // the first icon under the mouse gives the tip.
    SValue const values[] = {{HULL_ICON, "HULL", pType->GetHullSize(), "HULLDESC"},
                             {CANNON_ICON, "CANNON", pType->GetBaseCannons(), "CANNONDESC"},
                             {SPEED_ICON, "SPEED", pType->GetSailSpeed(), "SPEEDDESC"}};
    for (SValue const& value : values)
    {
        if (recruitrows::IsRowWidget(pRow, pObject, value.pWidget))
        {
            tip.m_MainText = recruitrows::ValueText(value.pKey, value.value);
            tip.m_SecondText = KeyString(value.pDescription);
            return tip;
        }
    }
    if (recruitrows::IsRowWidget(pRow, pObject, recruitrows::TYPE_ICON) || recruitrows::IsRowWidget(pRow, pObject, recruitrows::NAME_TEXT))
    {
        if (bDisabled)
        {
            tip.m_MainText = NameReason(*pType);
        }
        else
        {
            // An open row's name tip reads "Name (TypeName)" followed by a line break and the
            // description.
            std::string full = pType->GetName().GetCharPtr();
            full += " (";
            full += pType->GetTypeName().GetCharPtr();
            full += ")\n";
            full += pType->GetDescription().GetCharPtr();
            tip.m_MainText = CString(full.c_str());
        }
    }
    return tip;
}

CToolTip CBuildNavyView::GetToolTip(CGuiObject const* pObject) const
{
    if (pObject == nullptr || m_pProvince == nullptr)
    {
        return CToolTip();
    }
    // Labels are matched from the table. For a row widget the callback receives the row and its
    // offered type, and RowTip picks the tip for the widget under the mouse.
    return LabelOrRowTip(pObject, NAVY_PAGE_LABELS, std::size(NAVY_PAGE_LABELS),
                         [this, pObject](CFixedWindow* pRow, CSubUnitDefinition const* pType) {
                             return RowTip(pRow, pType, pObject);
                         });
}
