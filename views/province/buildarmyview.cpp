// CBuildArmyView: the regiment and mercenary rows, their banners, tooltips and the recruitment and hire commands.
#include "views/province/buildarmyview.h"

#include <iterator>
#include <algorithm>

#include "game/country/country.h"
#include "game/map/map.h"
#include "game/military/subunit.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "game/world/mercenarygenerator.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/province/provinceview.h"
#include "views/province/recruitrows.h"

namespace
{
// The combat value icons of a row: widget, key of its value text, and the value.
struct SValueIcon
{
    char const* pWidget;
    char const* pKey;
    int32_t (CSubUnitDefinition::*pValue)() const;
    char const* pDescription;      // the second text on a unit row
    char const* pMercDescription;  // the second text on a mercenary row
};
// Shared by FillRow, UpdateMercs and RowTip. Each widget's frame is its value plus one, and the
// shock icons take a different second text on mercenary rows.
constexpr SValueIcon VALUE_ICONS[] = {
    {"fire_offensive", "OFFENSEFIRE", &CSubUnitDefinition::GetOffensiveFire, "FIREDESCR", "FIREDESCR"},
    {"fire_defensive", "DEFENSEFIRE", &CSubUnitDefinition::GetDefensiveFire, "FIREDESCR", "FIREDESCR"},
    {"shock_offensive", "OFFENSESHOCK", &CSubUnitDefinition::GetOffensiveShock, "SHOCKDESCR", "OFFENSEDESCR"},
    {"shock_defensive", "DEFENSESHOCK", &CSubUnitDefinition::GetDefensiveShock, "SHOCKDESCR", "OFFENSEDESCR"},
    {"morale_offensive", "OFFENSEMORALE", &CSubUnitDefinition::GetOffensiveMorale, "MORALEDESCR", "MORALEDESCR"},
    {"morale_defensive", "DEFENSEMORALE", &CSubUnitDefinition::GetDefensiveMorale, "MORALEDESCR", "MORALEDESCR"},
};
// Label widgets of the page and the description key each one shows, handed to LabelOrRowTip.
constexpr char const* ARMY_PAGE_LABELS[][2] = {
    {"label_fire", "FIREDESCR"}, {"label_shock", "SHOCKDESCR"}, {"label_morale", "MORALEDESCR"}};
// Indexed by mercenary row (row 0 infantry, row 1 cavalry) in UpdateMercs and Update, so there can
// be no more mercenary rows than entries here.
constexpr SubUnitType MERCENARY_KINDS[] = {SUBUNIT_INFANTRY, SUBUNIT_CAVALRY};

CMercenaryGenerator const& Mercenaries()
{
    return CMercenaryGenerator::AccessInstance();
}

bool IsValidType(CSubUnitDefinition const* pType)
{
    return pType != nullptr && pType->IsValid();
}

// The current date as a day count; HireRow records it and IsHirePending compares against it.
int32_t Today()
{
    return CCurrentGameState::Today().GetTotalDays();
}
} // namespace

// The mercenary glue routes clicks on mercenary rows to RecruitMerc; its other handler slots stay
// null. Rows are built once, here.
CBuildArmyView::CBuildArmyView(CProviceView& panel, TWindow* pWindow)
    : CRecruitPage(panel, pWindow),
      m_MercenaryGlue(*this, &CBuildArmyView::RecruitMerc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr)
{
    MakeRows();
}

CBuildArmyView::~CBuildArmyView() = default;

// Needs the page window, the gui and the graphics set. Unit row i sits at start + i * step.
// Mercenary rows continue that sequence after the unit rows and add the extra offset. With start
// (10,20), step (0,30) and extra (0,12), mercenary row j sits at (10, 20 + (NUMBER_OF_ROWS + j) *
// 30 + 12).
void CBuildArmyView::MakeRows()
{
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    if (m_pWindow == nullptr || pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    CVector2<int> start;
    CVector2<int> step;
    CVector2<int> extra;
    bool const bStart = recruitrows::ReadPosition(*pGui, recruitrows::START_POSITION, start);
    bool const bStep = recruitrows::ReadPosition(*pGui, recruitrows::STEP_POSITION, step);
    bool const bExtra = recruitrows::ReadPosition(*pGui, MERCENARY_POSITION, extra);
    // The page needs all three positions: without one it makes no rows and the root has logged the name.
    if (!bStart || !bStep || !bExtra)
    {
        return;
    }
    for (int32_t i = 0; i < recruitrows::NUMBER_OF_ROWS; ++i)
    {
        CVector2<int> const at(start.x + i * step.x, start.y + i * step.y);
        // Unit rows share the page's recruitment glue; mercenary rows below get the mercenary glue
        // and row indices that continue after the unit rows.
        m_Rows.push_back(recruitrows::MakeRow(*pGui, *pSet, *m_pWindow, UNIT_ROW, i, at, m_RecruitGlue));
    }
    for (int32_t j = 0; j < NUMBER_OF_MERCENARY_ROWS; ++j)
    {
        CVector2<int> const at(start.x + (recruitrows::NUMBER_OF_ROWS + j) * step.x + extra.x,
                               start.y + (recruitrows::NUMBER_OF_ROWS + j) * step.y + extra.y);
        m_MercenaryRows.push_back(
            recruitrows::MakeRow(*pGui, *pSet, *m_pWindow, MERCENARY_ROW, recruitrows::NUMBER_OF_ROWS + j, at, m_MercenaryGlue));
    }
}

CCountry* CBuildArmyView::Player() const
{
    return recruitrows::PlayerOf(m_Panel);
}

// The province's owner, not the player; costs shown on the rows come from this country. No
// province gives null.
CCountry* CBuildArmyView::Owner() const
{
    return m_pProvince != nullptr ? gamelookups::CountryOf(m_pProvince->GetOwner()) : nullptr;
}

// m_ShownRows records which rows are meant to be visible, with no duplicates. Showing adds a row
// once and hiding removes it; a null row is ignored.
void CBuildArmyView::ShowRow(CFixedWindow* pRow, bool bShown)
{
    if (pRow == nullptr)
    {
        return;
    }
    auto const found = std::find(m_ShownRows.begin(), m_ShownRows.end(), pRow);
    if (bShown)
    {
        pRow->Show();
        if (found == m_ShownRows.end())
        {
            m_ShownRows.push_back(pRow);
        }
        return;
    }
    pRow->Hide();
    if (found != m_ShownRows.end())
    {
        m_ShownRows.erase(found);
    }
}

// The base Show runs first. Each row's recorded state is then applied again, and the mercenary
// offer is rebuilt when a province is set.
void CBuildArmyView::Show()
{
    CSubProvinceView::Show();
    // The page window shows every row attached to it: those not in use go again.
    for (CFixedWindow* pRow : m_Rows)
    {
        ShowRow(pRow, std::find(m_ShownRows.begin(), m_ShownRows.end(), pRow) != m_ShownRows.end());
    }
    for (CFixedWindow* pRow : m_MercenaryRows)
    {
        ShowRow(pRow, std::find(m_ShownRows.begin(), m_ShownRows.end(), pRow) != m_ShownRows.end());
    }
    if (m_pProvince != nullptr)
    {
        UpdateMercs();
    }
}

// Frames are values plus one, so frame 0 stays free for the "none available" row. An offensive
// fire of 3 shows frame 4, and type 0 shows type frame 1.
void CBuildArmyView::FillRow(CFixedWindow* pRow, CSubUnitDefinition const& type, CString const& cost,
                             CString const& time) const
{
    recruitrows::SetText(pRow, recruitrows::NAME_TEXT, type.GetName());
    recruitrows::SetFrame(pRow, recruitrows::TYPE_ICON, type.GetType() + 1);
    for (SValueIcon const& icon : VALUE_ICONS)
    {
        recruitrows::SetFrame(pRow, icon.pWidget, (type.*icon.pValue)() + 1);
    }
    recruitrows::SetText(pRow, recruitrows::COST_TEXT, cost);
    recruitrows::SetText(pRow, recruitrows::TIME_TEXT, time);
}

// Rebuilds the unit rows from the province's buildable types, in order. Only when the province has
// an owner, and at most NUMBER_OF_ROWS of them. m_ShownCosts and m_OfferedTypes grow together, so
// index r of both belongs to row r. Rows past the offered ones are hidden, and the mercenary rows
// are rebuilt last.
void CBuildArmyView::SetProvince(CProvince* pProvince)
{
    m_pProvince = pProvince;
    m_OfferedTypes.clear();
    m_ShownCosts.clear();
    CCountry const* const pOwner = Owner();
    if (m_pProvince != nullptr && pOwner != nullptr)
    {
        for (CSubUnitDefinition const* pType : m_pProvince->GetBuildableUnits())
        {
            if (pType == nullptr || m_OfferedTypes.size() >= static_cast<size_t>(recruitrows::NUMBER_OF_ROWS))
            {
                continue;
            }
            CFixedPoint const cost = pOwner->GetBuildCost(pType->GetType(), false);
            size_t const row = m_OfferedTypes.size();
            // A type is still recorded when no row window exists at that index; ShowRow ignores
            // the null row.
            CFixedWindow* const pRow = row < m_Rows.size() ? m_Rows[row] : nullptr;
            FillRow(pRow, *pType, recruitrows::CostText(cost), recruitrows::BuildTimeText(pOwner->GetBuildTime(pType->GetType(), m_pProvince)));
            ShowRow(pRow, true);
            // The owner's non-mercenary cost as shown; Update compares it with the current cost to
            // decide on a refill.
            m_ShownCosts.push_back(cost.Get());
            m_OfferedTypes.push_back(pType);
        }
    }
    for (size_t row = m_OfferedTypes.size(); row < m_Rows.size(); ++row)
    {
        ShowRow(m_Rows[row], false);
    }
    UpdateMercs();
}

// A posted hire counts as pending while its unit id resolves to no object, the offer count is
// unchanged and the day is the one recorded. Any of those changing ends it, and a null id is never
// pending.
bool CBuildArmyView::IsHirePending() const
{
    if (m_PendingUnit.IsNull())
    {
        return false;
    }
    // Seen through: the unit exists, the offer was taken, or a day went by (a refused hire).
    CCountry const* const pPlayer = Player();
    int32_t const offers = pPlayer != nullptr ? Mercenaries().GetNoAvailableSubunit(pPlayer->GetTechnologyGroup()) : 0;
    return CReferenceObject::GetObjectFromID(m_PendingUnit, CString()) == nullptr && offers == m_nPendingOffers &&
           Today() == m_nPendingDay;
}

// Packs the offer count, the offering province id and two flags (recruiting, then pending hire)
// into one number that changes when any of them does. Three offers from province 151 with a hire
// pending give (3 * 65536 + 151) * 4 + 1 = 787037. No player gives 0.
int64_t CBuildArmyView::OfferSignature() const
{
    CCountry const* const pPlayer = Player();
    if (pPlayer == nullptr)
    {
        return 0;
    }
    CMercenaryGenerator const& mercenaries = Mercenaries();
    CProvince const* const pSource = mercenaries.GetProvince(pPlayer->GetTechnologyGroup());
    int64_t signature = mercenaries.GetNoAvailableSubunit(pPlayer->GetTechnologyGroup());
    signature = signature * 65536 + (pSource != nullptr ? pSource->GetID() : 0);
    signature = signature * 4 + (mercenaries.IsRecruiting(pPlayer->GetCountryTag()) ? 2 : 0) +
                (IsHirePending() ? 1 : 0);
    return signature;
}

void CBuildArmyView::UpdateMercs()
{
    m_MercenaryTypes.clear();
    // Stored before the rows are rebuilt, so Update only calls back here when the offer changes
    // again.
    m_nOfferSignature = OfferSignature();
    CCountry const* const pPlayer = Player();
    CCountry const* const pOwner = Owner();
    CMercenaryGenerator const& mercenaries = Mercenaries();
    bool bOffered = false;
    for (size_t row = 0; row < m_MercenaryRows.size(); ++row)
    {
        CFixedWindow* const pRow = m_MercenaryRows[row];
        int32_t const k = static_cast<int32_t>(row) + 1;
        // Every mercenary row hides while there is no player or province, the player is recruiting
        // or a hire is pending.
        if (pPlayer == nullptr || m_pProvince == nullptr || mercenaries.IsRecruiting(pPlayer->GetCountryTag()) ||
            IsHirePending())
        {
            ShowRow(pRow, false);
            continue;
        }
        CTechnologyGroup const* const pGroup = pPlayer->GetTechnologyGroup();
        CMap const* const pMap = CMap::AccessInstance();
        // A capital id of 0 or less never counts as the same continent.
        bool const bSameContinent = pMap != nullptr && pPlayer->GetCapital() > 0 &&
                                    pMap->GetProvinceContinent(m_pProvince->GetID()) ==
                                        pMap->GetProvinceContinent(pPlayer->GetCapital());
        bool const bHomeArea = m_pProvince->GetOwnerArea() != nullptr &&
                               m_pProvince->GetOwnerArea() == pPlayer->GetHomeArea();
        // Row k needs at least k available sub-units: row 0 needs 1 and row 1 needs 2. The player
        // must control the province, the province must be a city, and it must share the capital's
        // continent or the player's home area.
        bool const bOffer = mercenaries.GetNoAvailableSubunit(pGroup) >= k &&
                            m_pProvince->GetController() == pPlayer->GetCountryTag() && m_pProvince->IsCity() &&
                            (bSameContinent || bHomeArea);
        if (!bOffer)
        {
            ShowRow(pRow, false);
            continue;
        }
        bOffered = true;
        CSubUnitDefinition const* pType = mercenaries.GetBuildableSubUnit(pGroup, MERCENARY_KINDS[row]);
        // A kind with no valid type falls back to infantry; a row with neither is hidden.
        if (!IsValidType(pType))
        {
            pType = mercenaries.GetBuildableSubUnit(pGroup, SUBUNIT_INFANTRY);
        }
        if (!IsValidType(pType))
        {
            ShowRow(pRow, false);
            continue;
        }
        // Priced at the owner's mercenary cost, or zero without an owner; the time column shows
        // NO_TIME.
        CFixedPoint const cost = pOwner != nullptr ? pOwner->GetBuildCost(pType->GetType(), true) : CFixedPoint();
        FillRow(pRow, *pType, recruitrows::CostText(cost), CString(recruitrows::NO_TIME));
        ShowRow(pRow, true);
        m_MercenaryTypes.push_back(pType);
    }
    // With nothing offered, including when every row was hidden above, the first row turns into a
    // "none available" row with all frames at 0. m_MercenaryTypes is then empty, which GetToolTip
    // relies on.
    if (!bOffered && !m_MercenaryRows.empty())
    {
        CFixedWindow* const pRow = m_MercenaryRows.front();
        recruitrows::SetText(pRow, recruitrows::NAME_TEXT, KeyString("NONE_AVAILABLE"));
        recruitrows::SetFrame(pRow, recruitrows::TYPE_ICON, 0);
        for (SValueIcon const& icon : VALUE_ICONS)
        {
            recruitrows::SetFrame(pRow, icon.pWidget, 0);
        }
        recruitrows::SetText(pRow, recruitrows::COST_TEXT, CString(recruitrows::NO_TIME));
        recruitrows::SetText(pRow, recruitrows::TIME_TEXT, CString(recruitrows::NO_TIME));
        ShowRow(pRow, true);
    }
}

// Enables each offered unit row's banner by CanBuild and flags a refill when the owner's cost
// differs from the one shown. Then sets the mercenary banners and rebuilds the mercenary rows when
// the offer signature moved. A refill last redoes all rows, mercenary ones included.
void CBuildArmyView::Update()
{
    if (m_pProvince == nullptr)
    {
        return;
    }
    CCountry const* const pPlayer = Player();
    CCountry const* const pOwner = Owner();
    bool bRefill = false;
    for (size_t row = 0; row < m_OfferedTypes.size(); ++row)
    {
        CSubUnitDefinition const* const pType = m_OfferedTypes[row];
        if (TButton* const pBanner = row < m_Rows.size() ? recruitrows::Banner(m_Rows[row]) : nullptr)
        {
            if (pPlayer != nullptr && pPlayer->CanBuild(m_pProvince, pType))
            {
                pBanner->Enable();
            }
            else
            {
                pBanner->Disable();
            }
        }
        if (pOwner != nullptr && m_ShownCosts[row] != pOwner->GetBuildCost(pType->GetType(), false).Get())
        {
            bRefill = true;
        }
    }
    CTechnologyGroup const* const pGroup = pPlayer != nullptr ? pPlayer->GetTechnologyGroup() : nullptr;
    for (size_t row = 0; row < m_MercenaryRows.size(); ++row)
    {
        CSubUnitDefinition const* const pType = Mercenaries().GetBuildableSubUnit(pGroup, MERCENARY_KINDS[row]);
        // A mercenary banner needs no combat or siege in the province, a type for its kind, and a
        // treasury not below the player's mercenary cost.
        bool bOk = pPlayer != nullptr && m_pProvince->GetCombat() == nullptr && !m_pProvince->HasSiege() &&
                   pType != nullptr && !(pPlayer->GetTreasury() < pPlayer->GetBuildCost(pType->GetType(), true));
        if (row == 1)
        {
            // The cavalry row also needs a valid preferred cavalry type; bOk is already false
            // without a player, so the short-circuit keeps pPlayer from being read when null.
            bOk = bOk && IsValidType(pPlayer->GetSubunitTypePreferred(SUBUNIT_CAVALRY));
        }
        if (TButton* const pBanner = recruitrows::Banner(m_MercenaryRows[row]))
        {
            if (bOk)
            {
                pBanner->Enable();
            }
            else
            {
                pBanner->Disable();
            }
        }
    }
    if (OfferSignature() != m_nOfferSignature)
    {
        UpdateMercs();
    }
    if (bRefill)
    {
        SetProvince(m_pProvince);
    }
}

// The mercenary glue's click handler; a negative hovered row means no row was under the click, so
// nothing is hired.
void CBuildArmyView::RecruitMerc()
{
    int32_t const row = recruitrows::HoveredRow(m_MercenaryRows);
    if (row >= 0)
    {
        HireRow(static_cast<size_t>(row));
    }
}

// Row indices past m_MercenaryTypes, a null type or a missing player post nothing.
void CBuildArmyView::HireRow(size_t row)
{
    CCountry const* const pPlayer = Player();
    if (row >= m_MercenaryTypes.size() || m_MercenaryTypes[row] == nullptr || pPlayer == nullptr)
    {
        return;
    }
    // Without an offering province at the click there is nothing to hire from: nothing is posted.
    CProvince const* const pSource = Mercenaries().GetProvince(pPlayer->GetTechnologyGroup());
    if (pSource == nullptr)
    {
        return;
    }
    // Read before posting, so a count that drops after the hire shows the offer was taken.
    int32_t const offers = Mercenaries().GetNoAvailableSubunit(pPlayer->GetTechnologyGroup());
    CID const unit = recruitrows::PostRecruitment(m_Panel, m_MercenaryTypes[row], m_pProvince, pSource->GetID());
    // A failed post leaves no pending state. On success the recorded id, count and day make
    // IsHirePending true, and SetProvince then hides the mercenary rows until it ends.
    if (unit.IsNull())
    {
        return;
    }
    // The country waits for its hire in this interface only: the shared generator is the game's.
    m_PendingUnit = unit;
    m_nPendingOffers = offers;
    m_nPendingDay = Today();
    SetProvince(m_pProvince);
}

// Tooltips

CToolTip CBuildArmyView::RowTip(CFixedWindow* pRow, CSubUnitDefinition const* pType, CGuiObject const* pObject,
                                bool bMercenary) const
{
    // Picks the text by which widget of the row is hovered. The banner gives the blocking reason
    // when disabled, or the recruit text with time and cost. A value icon gives its value and
    // description, the type icon the type name, and the name the reason on a disabled unit row or
    // else the description. Any other widget or a null type gives an empty tooltip.
    CToolTip tip;
    if (pType == nullptr)
    {
        return tip;
    }
    CCountry const* const pPlayer = Player();
    // Priced for the player, with the mercenary flag on mercenary rows; no player gives a zero
    // cost.
    CFixedPoint const cost = pPlayer != nullptr ? pPlayer->GetBuildCost(pType->GetType(), bMercenary) : CFixedPoint();
    bool const bDisabled = recruitrows::IsBannerDisabled(pRow);
    if (recruitrows::IsRowWidget(pRow, pObject, recruitrows::BANNER))
    {
        if (bDisabled)
        {
            tip.m_MainText = recruitrows::ArmyReason(*m_pProvince, pPlayer, cost, !bMercenary, !bMercenary);
        }
        else
        {
            tip.m_MainText = KeyString("RECRUIT_REGIMENT");
            if (pPlayer != nullptr)
            {
                tip.m_SecondText = pPlayer->GetBuildTimeCostString(pType, m_pProvince, bMercenary);
            }
        }
        return tip;
    }
    for (SValueIcon const& icon : VALUE_ICONS)
    {
        if (recruitrows::IsRowWidget(pRow, pObject, icon.pWidget))
        {
            tip.m_MainText = recruitrows::ValueText(icon.pKey, (pType->*icon.pValue)());
            tip.m_SecondText = KeyString(bMercenary ? icon.pMercDescription : icon.pDescription);
            return tip;
        }
    }
    if (recruitrows::IsRowWidget(pRow, pObject, recruitrows::TYPE_ICON))
    {
        tip.m_MainText = pType->GetTypeName();
        return tip;
    }
    if (recruitrows::IsRowWidget(pRow, pObject, recruitrows::NAME_TEXT))
    {
        tip.m_MainText = !bMercenary && bDisabled ? recruitrows::ArmyReason(*m_pProvince, pPlayer, cost, false, true)
                                                  : pType->GetDescription();
    }
    return tip;
}

CToolTip CBuildArmyView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    if (pObject == nullptr || m_pProvince == nullptr)
    {
        return tip;
    }
    // Page labels and unit rows are tried first; the mercenary rows only when they give nothing.
    tip = LabelOrRowTip(pObject, ARMY_PAGE_LABELS, std::size(ARMY_PAGE_LABELS),
                        [this, pObject](CFixedWindow* pRow, CSubUnitDefinition const* pType) {
                            return RowTip(pRow, pType, pObject, false);
                        });
    if (!tip.IsEmpty())
    {
        return tip;
    }
    // Without offered mercenaries, the none row's widgets are matched by name alone and all
    // explain that there are none.
    if (m_MercenaryTypes.empty())
    {
        static constexpr char const* NONE_ROW_WIDGETS[] = {
            recruitrows::BANNER, "fire_offensive", "fire_defensive", "shock_offensive", "shock_defensive", "morale_offensive",
            "morale_defensive", recruitrows::TYPE_ICON, recruitrows::NAME_TEXT};
        for (char const* pName : NONE_ROW_WIDGETS)
        {
            if (pObject->GetName() == CString(pName))
            {
                tip.m_MainText = KeyString("NO_MERCS_DESC");
                return tip;
            }
        }
        return tip;
    }
    // Bounded by both lists, and the first row with a non-empty tooltip wins.
    for (size_t row = 0; row < m_MercenaryRows.size() && row < m_MercenaryTypes.size(); ++row)
    {
        tip = RowTip(m_MercenaryRows[row], m_MercenaryTypes[row], pObject, true);
        if (!tip.IsEmpty())
        {
            return tip;
        }
    }
    return tip;
}
