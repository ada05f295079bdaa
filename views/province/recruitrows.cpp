// The recruitment pages' shared rows: layout, texts, the hovered banner, the reasons and the command; their base page.
#include "views/province/recruitrows.h"

#include <algorithm>
#include <string>

#include "engine/session/session.h"
#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/province/provinceview.h"

namespace recruitrows
{
namespace
{
// The sign is appended straight after every cost figure, with no blank in between.
constexpr char CURRENCY[] = "\xA4";
} // namespace

CString CostText(CFixedPoint cost)
{
    // The fixed-point value is widened to double and printed with one decimal, so a cost of 12.5
    // gives "12.5" before the sign is added.
    std::string text = NumberText("%.1f", static_cast<double>(cost.Get())).GetCharPtr();
    text += CURRENCY;
    return CString(text.c_str());
}

CString BuildTimeText(int32_t days)
{
    // A whole number of days, a blank, then the localised "DAYS" text: 30 gives "30 " followed by
    // that text.
    std::string text = NumberText("%d", days).GetCharPtr();
    text += " ";
    text += KeyString("DAYS").GetCharPtr();
    return CString(text.c_str());
}

CString ValueText(char const* pKey, int32_t value)
{
    CText text = KeyText(pKey);
    // The key's text gets its "VALUE" field filled with the number as a whole figure.
    text.Set(CString("VALUE"), NumberText("%d", value));
    return TextString(text);
}

CString CostReason(char const* pKey, CFixedPoint cost)
{
    CText text = KeyText(pKey);
    // GetTruncated drops the fraction rather than rounding, so a cost of 12.9 is shown as 12.
    text.Set(CString("COST"), NumberText("%d", cost.GetTruncated()));
    return TextString(text);
}

bool ReadPosition(CGui& gui, char const* pName, CVector2<int>& at)
{
    if (guitype::FindPosition(&gui, pName, at))
    {
        return true;
    }
    // Only a failed lookup reports the name to the root, so callers can simply skip the row on
    // false.
    gui.ReportMissingName(CString(pName));
    return false;
}

CFixedWindow* MakeRow(CGui& gui, CGraphicsSet& set, TWindow& page, char const* pType, int32_t number,
                      CVector2<int> const& at, CButtonObserver& banner)
{
    // Each call makes a new window of the type; when the interface lacks the type, the page is
    // left unchanged and null is returned.
    CFixedWindow* const pRow = gui.CreateFixedWindow(CString(pType), &set);
    if (pRow == nullptr)
    {
        return nullptr;
    }
    // The child's name joins the type and the number, so with type "t" rows 0 and 1 become "t0"
    // and "t1" and stay distinct on the page.
    page.AttachObject(CString((std::string(pType) + std::to_string(number)).c_str()), pRow);
    // A row without a banner is still attached and placed, but nothing is bound to it.
    if (TButton* const pBanner = pRow->GetButton(CString(BANNER)))
    {
        pBanner->Attach(&banner);
    }
    pRow->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
    // Rows start hidden; the pages show only the rows they fill.
    pRow->Hide();
    return pRow;
}

void SetText(CFixedWindow* pRow, char const* pName, CString const& text)
{
    CTextBox* const pBox = pRow != nullptr ? pRow->GetTextBox(CString(pName)) : nullptr;
    // Comparing first keeps an unchanged text from being rewritten on every refresh.
    if (pBox != nullptr && pBox->GetText() != text)
    {
        pBox->ChangeString(text);
    }
}

void SetFrame(CFixedWindow* pRow, char const* pName, int32_t frame)
{
    if (CRZIcon* const pIcon = pRow != nullptr ? pRow->GetIcon(CString(pName)) : nullptr)
    {
        pIcon->SetFrame(frame);
    }
}

TButton* Banner(CFixedWindow* pRow)
{
    return pRow != nullptr ? pRow->GetButton(CString(BANNER)) : nullptr;
}

bool IsBannerDisabled(CFixedWindow* pRow)
{
    TButton* const pBanner = Banner(pRow);
    // A row or banner that is missing counts as not disabled.
    return pBanner != nullptr && pBanner->GetState() == BUTTON_DISABLED;
}

bool IsRowWidget(TWindow* pWindow, CGuiObject const* pObject, char const* pName)
{
    auto* const pFixed = dynamic_cast<CFixedWindow*>(pWindow);
    // The name test rejects most objects cheaply. The identity test that follows accepts only the
    // button, icon or text box that this window finds by the name, so a widget with the same name
    // elsewhere does not match.
    if (pFixed == nullptr || pObject == nullptr || pObject->GetName() != CString(pName))
    {
        return false;
    }
    CString const name(pName);
    return pObject == pFixed->GetButton(name) || pObject == pFixed->GetIcon(name) ||
           pObject == pFixed->GetTextBox(name);
}

int32_t HoveredRow(std::vector<CFixedWindow*> const& rows)
{
    // The first hovered banner wins, and its index is its position in the vector.
    for (size_t row = 0; row < rows.size(); ++row)
    {
        TButton* const pBanner = Banner(rows[row]);
        if (pBanner != nullptr && pBanner->IsMouseOver())
        {
            return static_cast<int32_t>(row);
        }
    }
    return -1;
}

CString ArmyReason(CProvince const& province, CCountry const* pPlayer, CFixedPoint cost, bool bShipCheck,
                   bool bManpower)
{
    // A construction under way outranks occupation, manpower and price as the reason.
    if (province.HasMilitaryConstruction())
    {
        if (bShipCheck)
        {
            // Only the first military construction is looked at; the break ends the search after
            // it, whether or not it is a ship.
            for (CConstruction const* pConstruction : province.GetConstructions())
            {
                auto const* const pMilitary = dynamic_cast<CMilitaryConstruction const*>(pConstruction);
                if (pMilitary != nullptr && pMilitary->IsMilitary())
                {
                    if (pMilitary->GetSubUnit() != nullptr && pMilitary->GetSubUnit()->IsShip())
                    {
                        return KeyString("INPROG_SHIP");
                    }
                    break;
                }
            }
        }
        return KeyString("INPROG_REGIMENT");
    }
    // With no player the province counts as occupied. Otherwise the controller's ID is compared
    // with the ID of the player's tag.
    if (pPlayer == nullptr || province.GetController().GetID() != pPlayer->GetCountryTag().GetID())
    {
        return KeyString("PROVINCE_OCCUPIED");
    }
    // Anything under one whole unit of manpower counts as none.
    if (bManpower && pPlayer->GetManpower() < CFixedPoint(1))
    {
        return KeyString("NOMANPOWER");
    }
    return CostReason("AFFORD_REGIMENT", cost);
}

CID PostRecruitment(CProviceView& panel, CSubUnitDefinition const* pType, CProvince const* pProvince,
                    int32_t mercenarySource)
{
    CSession* const pSession = panel.GetOwner().GetSession();
    if (pType == nullptr || pProvince == nullptr || pSession == nullptr)
    {
        return CID();
    }
    // Two fresh identities are drawn for each posting; the unit's is returned so the caller can
    // follow it.
    CID const unit = CReferenceObject::GetUniqueID();
    CID const regiment = CReferenceObject::GetUniqueID();
    pSession->Post(new CConstructUnitCommand(panel.GetOwner().GetPlayer(), pType, unit, regiment, pProvince->GetID(),
                                             mercenarySource),
                   false);
    return unit;
}

CCountry* PlayerOf(CProviceView& panel)
{
    return gamelookups::CountryOf(panel.GetOwner().GetPlayer());
}
} // namespace recruitrows

CRecruitPage::CRecruitPage(CProviceView& panel, TWindow* pWindow)
    : CSubProvinceView(panel, pWindow),
      m_BackGlue(*this, &CRecruitPage::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_RecruitGlue(*this, &CRecruitPage::Recruit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // Without a window the page binds nothing, and Back can then only be reached by calling it
    // directly.
    if (m_pWindow != nullptr)
    {
        if (TButton* const pBack = m_pWindow->GetButton(CString(recruitrows::BACK_BUTTON)))
        {
            pBack->Attach(&m_BackGlue);
        }
    }
}

CRecruitPage::~CRecruitPage() = default;

void CRecruitPage::Back()
{
    m_Panel.Back();
}

void CRecruitPage::Recruit()
{
    // A click with no banner under the mouse recruits nothing.
    int32_t const row = recruitrows::HoveredRow(m_Rows);
    if (row >= 0)
    {
        RecruitRow(static_cast<size_t>(row));
    }
}

CToolTip CRecruitPage::LabelOrRowTip(CGuiObject const* pObject, char const* const (*pLabels)[2], size_t nLabels,
                                     CRowTip const& rowTip) const
{
    CToolTip tip;
    // Labels are checked before rows; the first label whose widget is the object gives the tooltip
    // its key's text.
    for (size_t i = 0; i < nLabels; ++i)
    {
        if (recruitrows::IsRowWidget(m_pWindow, pObject, pLabels[i][0]))
        {
            tip.m_MainText = KeyString(pLabels[i][1]);
            return tip;
        }
    }
    // pType carries over between rows. With 4 rows and 2 offered types, rows 2 and 3 get type 1;
    // with no offered types, every row gets null.
    CSubUnitDefinition const* pType = nullptr;
    for (size_t row = 0; row < m_Rows.size(); ++row)
    {
        if (row < m_OfferedTypes.size())
        {
            pType = m_OfferedTypes[row];
        }
        // The first row whose tip is not empty answers; otherwise the empty tip of the last row is
        // returned.
        tip = rowTip(m_Rows[row], pType);
        if (!tip.IsEmpty())
        {
            return tip;
        }
    }
    return tip;
}

void CRecruitPage::RecruitRow(size_t row)
{
    // The guard is needed because size() - 1 would wrap around on an empty offer.
    if (m_OfferedTypes.empty())
    {
        return;
    }
    // The clamp maps rows past the offer to the last type: row 3 with 2 types posts type 1, with
    // no mercenary source.
    recruitrows::PostRecruitment(m_Panel, m_OfferedTypes[std::min(row, m_OfferedTypes.size() - 1)], m_pProvince, 0);
}
