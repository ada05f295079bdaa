// CColonyView: the colony face's figures, button, watch and tooltips.
#include "views/province/colonypage.h"

#include <string>

#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/modifierkinds.h"
#include "game/rules/nativetype.h"
#include "game/settings/gametext.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/province/panelwidgets.h"
#include "views/province/provinceview.h"

namespace
{
// Joins the parts in the order given; an empty list gives an empty string. Each part is added
// through its character pointer.
CString Glued(std::initializer_list<CString> parts)
{
    std::string text;
    for (CString const& part : parts)
    {
        text += part.GetCharPtr();
    }
    return CString(text.c_str());
}

// The describing line of a built-in kind named by its keyword; empty when the table has no such kind.
CString ColonyKindLine(CModifier const& modifier, char const* pKeyword)
{
    // Scans the built-in kinds from the start and stops at the first one whose keyword matches
    // exactly. The description is asked for at a fixed value of 1.
    SBuiltInModifierKind const* const pKinds = GetBuiltInModifierKinds();
    for (int32_t kind = 0; kind < NO_OF_BUILT_IN_MODIFIER_KINDS; ++kind)
    {
        if (std::string(pKinds[kind].m_pKeyword) == pKeyword)
        {
            return modifier.GetDescriptionFor(kind, CFixedPoint(1));
        }
    }
    return CString();
}
} // namespace

// Compares all six figures, so a change in any one of them makes Update redraw the face.
bool CColonyView::SFigures::operator==(SFigures const& other) const
{
    return m_nOwner == other.m_nOwner && m_nDays == other.m_nDays && m_nCitySize == other.m_nCitySize &&
           m_nChance == other.m_nChance && m_nNatives == other.m_nNatives && m_nCost == other.m_nCost;
}

// The glue makes a click on the colonize button call Colonize; the other handler slots are left
// empty.
CColonyView::CColonyView(CProviceView& panel, TWindow* pWindow)
    : m_ColonizeGlue(*this, &CColonyView::Colonize, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_Panel(panel),
      m_pWindow(pWindow)
{
    if (m_pWindow != nullptr)
    {
        // The window stays hidden until Refresh shows it.
        m_pWindow->Hide();
        if (TButton* const pButton = m_pWindow->GetButton(CString(COLONIZE_BUTTON)))
        {
            pButton->Attach(&m_ColonizeGlue);
        }
        m_pWindow->SetScope(CString(CProviceView::COLONY_SCOPE));
    }
}

CProvince* CColonyView::Province() const
{
    return m_Panel.GetProvince();
}

// Scales the fraction to percent and truncates toward zero, e.g. 0.456 gives 45.6, then 45.
int32_t CColonyView::ChancePercent(CFixedPoint chance)
{
    return static_cast<int32_t>(chance.Get() * 100.0f);
}

CString CColonyView::ChanceText(CFixedPoint chance)
{
    // A chance of 0.456 reads "45 %".
    return Glued({NumberText("%d", ChancePercent(chance)), CString(" %")});
}

CString CColonyView::CostText(CFixedPoint cost)
{
    // One decimal place, e.g. a cost of 12 reads "12.0".
    return NumberText("%.1f", static_cast<double>(cost.Get()));
}

CString CColonyView::NativesText(CFixedPoint natives)
{
    // The native size is shown ×100 with no decimals, e.g. 0.25 reads "25".
    return NumberText("%.0f", static_cast<double>(natives.Get() * 100.0f));
}

CString CColonyView::TemperText(int32_t value)
{
    // Whole values gain one decimal place, e.g. 3 reads "3.0".
    return NumberText("%.1f", static_cast<double>(value));
}

// Takes the figures that decide whether the face must be redrawn. Without a province, every figure
// keeps its default. Without a player country, the days, chance and cost keep theirs.
CColonyView::SFigures CColonyView::TakeFigures() const
{
    SFigures figures;
    CProvince const* const pProvince = Province();
    if (pProvince == nullptr)
    {
        return figures;
    }
    CCountry const* const pPlayer = gamelookups::CountryOf(m_Panel.GetOwner().GetPlayer());
    figures.m_nOwner = pProvince->GetOwner().GetID();
    figures.m_nCitySize = static_cast<int32_t>(pProvince->GetCitySize().Get());
    figures.m_nNatives = static_cast<int32_t>(pProvince->GetNativeSize().Get());
    if (pPlayer != nullptr)
    {
        figures.m_nDays = pPlayer->GetColonistTime(pProvince);
        figures.m_nChance = ChancePercent(pPlayer->GetColonistChance(pProvince));
        figures.m_nCost = static_cast<int32_t>(pPlayer->GetColonistCost(pProvince).Get());
    }
    return figures;
}

void CColonyView::Show()
{
    // Takes the figures before Refresh, because the days label is written from m_Shown.
    m_Shown = TakeFigures();
    Refresh();
}

void CColonyView::Hide()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
    // Only the flag is cleared here; Refresh sets it again.
    m_bShown = false;
}

void CColonyView::Update()
{
    CProvince const* const pProvince = Province();
    // Does nothing while the panel is hidden or has no province.
    if (pProvince == nullptr || !m_Panel.IsShown())
    {
        return;
    }
    CCountry const* const pPlayer = gamelookups::CountryOf(m_Panel.GetOwner().GetPlayer());
    // The button is set on every call, even when no figure has changed.
    SetButton(pPlayer != nullptr && pPlayer->CanPlaceColonist(pProvince));
    SFigures const figures = TakeFigures();
    if (figures == m_Shown)
    {
        return;
    }
    m_Shown = figures;
    // When a figure changes, the city scene is reset before the labels are rewritten.
    m_Panel.ResetCityView();
    Refresh();
}

void CColonyView::Refresh()
{
    CProvince* const pProvince = Province();
    if (pProvince == nullptr)
    {
        return;
    }
    // Counts only the refreshes that reach a province.
    ++m_nRefreshes;
    CCountry const* const pPlayer = gamelookups::CountryOf(m_Panel.GetOwner().GetPlayer());
    SetText("province_name", pProvince->GetName());
    // %g drops trailing zeros, e.g. a base tax of 4 reads "4".
    SetText("label_basetax_value", NumberText("%g", static_cast<double>(pProvince->GetBaseTax().Get())));
    // The days come from the figures taken last, e.g. 30 reads "30 " followed by the text for the
    // key DAYS. The chance and cost below are read from the player again.
    SetText("label_colony_time_value", Glued({NumberText("%d", m_Shown.m_nDays), CString(" "), KeyString("DAYS")}));
    SetText("label_colony_chance_value",
            pPlayer != nullptr ? ChanceText(pPlayer->GetColonistChance(pProvince)) : CString());
    SetText("label_colony_cost_value", pPlayer != nullptr ? CostText(pPlayer->GetColonistCost(pProvince)) : CString());
    SetText("label_natives_value", NativesText(pProvince->GetNativeSize()));
    SetText("label_natives_hostility_value", TemperText(pProvince->GetNativeHostileness()));
    SetText("label_natives_ferocity_value", TemperText(pProvince->GetNativeFerocity()));
    SetButton(pPlayer != nullptr && pPlayer->CanPlaceColonist(pProvince));
    CProvinceTemplate const* const pMap = pProvince->GetTemplate();
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
    if (CRZIcon* const pNatives = pWindow != nullptr ? pWindow->GetIcon(CString("natives")) : nullptr)
    {
        // The icon frame is the native type's index; frame 0 is used when there is no template or
        // no native type.
        pNatives->SetFrame(pMap != nullptr && pMap->GetNativeType() != nullptr ? pMap->GetNativeType()->GetIndex() : 0);
    }
    CString colony;
    // The colony line is filled only for a colony. Otherwise it is written empty, so no earlier
    // text is left behind.
    if (pProvince->IsColony())
    {
        CText text = KeyText("CVIEW_COLONY");
        text.Set(CString("SIZE"), NumberText("%d", static_cast<int32_t>(pProvince->GetCitySize().Get())));
        colony = TextString(text);
    }
    SetText("label_colony", colony);
    m_bShown = true;
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
        m_pWindow->SetScope(CString(CProviceView::COLONY_SCOPE));
    }
    if (CRZIcon* const pSea = pWindow != nullptr ? pWindow->GetIcon(CString("colony_sea")) : nullptr)
    {
        // The sea icon shows only when the template has a nonzero sea zone for a port.
        if (pMap != nullptr && pMap->GetSeaZoneForPort() != 0)
        {
            pSea->Show();
        }
        else
        {
            pSea->Hide();
        }
    }
    // A province that has become a city is the city scene's.
    if (!m_bHandingOver && pProvince->IsCity())
    {
        // The flag stops a Refresh that is reached again during the handover from handing over a
        // second time.
        m_bHandingOver = true;
        m_Panel.ChangeProvince(pProvince);
        m_Panel.Show();
        m_bHandingOver = false;
    }
}

void CColonyView::Colonize()
{
    CProvince const* const pProvince = Province();
    CRZ5Idler& idler = m_Panel.GetOwner();
    if (CSession* const pSession = idler.GetSession(); pSession != nullptr && pProvince != nullptr)
    {
        // The command carries the player and the province id and is posted to the session. Nothing
        // is sent without a session or a province.
        auto* const pCommand = new CSendColonistCommand();
        pCommand->Set(idler.GetPlayer(), pProvince->GetID());
        pSession->Post(pCommand, false);
    }
    // The button is disabled at once, whether or not a command was sent. A later Update enables it
    // again if a colonist can still be placed.
    SetButton(false);
}

CToolTip CColonyView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CProvince const* const pProvince = Province();
    CCountry const* const pPlayer = gamelookups::CountryOf(m_Panel.GetOwner().GetPlayer());
    // Returns an empty tip if the object, the province or the player is missing. Names not listed
    // below also get an empty tip.
    if (pObject == nullptr || pProvince == nullptr || pPlayer == nullptr)
    {
        return tip;
    }
    CString const name = pObject->GetName();
    // Builds a keyed text with one named field filled in.
    auto with = [](char const* pKey, char const* pName, CString const& value)
    {
        CText text = KeyText(pKey);
        text.Set(CString(pName), value);
        return TextString(text);
    };
    if (name == CString(COLONIZE_BUTTON))
    {
        // When no colonist can be placed, the tip gives the country's reason instead.
        tip.m_MainText = pPlayer->CanPlaceColonist(pProvince) ? KeyString("SENDCOLONIST")
                                                              : pPlayer->GetNoColonistReason(pProvince);
    }
    else if (name == CString("label_basetax_value"))
    {
        tip.m_MainText = KeyString("BASETAX");
    }
    else if (name == CString("label_colony_time_value"))
    {
        tip.m_MainText = with("COLONYTIME", "TIME", NumberText("%d", pPlayer->GetColonistTime(pProvince)));
    }
    else if (name == CString("label_colony_chance_value"))
    {
        tip.m_MainText =
            with("COLONYCHANCE", "CHANCE", NumberText("%d", ChancePercent(pPlayer->GetColonistChance(pProvince))));
        // The second line joins the country-wide and the local descriptions with no separator. A
        // kind missing from the table adds nothing.
        tip.m_SecondText = Glued({ColonyKindLine(pPlayer->GetGlobalModifier(), "colonist_placement_chance"),
                                  ColonyKindLine(pProvince->GetModifier(), "local_colonist_placement_chance")});
    }
    else if (name == CString("label_colony_cost_value"))
    {
        tip.m_MainText =
            with("COLONYCOST", "COST", NumberText("%g", static_cast<double>(pPlayer->GetColonistCost(pProvince).Get())));
        tip.m_SecondText = Glued({ColonyKindLine(pPlayer->GetGlobalModifier(), "colonist_cost"),
                                  ColonyKindLine(pProvince->GetModifier(), "local_colonist_cost")});
    }
    else if (name == CString("label_natives_value"))
    {
        // Uses %g, unlike the label's %.0f, so this tip can show decimals that the label rounds
        // away.
        tip.m_MainText = with("COLONYNATIVE", "NUMBER",
                              NumberText("%g", static_cast<double>(pProvince->GetNativeSize().Get() * 100.0f)));
    }
    else if (name == CString("label_natives_hostility_value"))
    {
        tip.m_MainText = KeyString("COLONYNATIVEHOST");
    }
    else if (name == CString("label_natives_ferocity_value"))
    {
        tip.m_MainText = KeyString("COLONYNATIVEFER");
    }
    return tip;
}

void CColonyView::SetButton(bool bEnabled)
{
    // The enabled state is recorded here even when the window or the button is absent.
    m_bButtonEnabled = bEnabled;
    // Every frame refreshes the button: enabling leaves a pressed button down, so that its release still clicks.
    panelwidgets::EnableButton(nullptr, m_pWindow, COLONIZE_BUTTON, bEnabled);
}

void CColonyView::SetText(char const* pBox, CString const& text)
{
    // The text is recorded before the box is looked up, so GetWrittenText returns it even without
    // a window or a matching box.
    m_Written.Set(pBox, text);
    if (CTextBox* const pFound = m_pWindow != nullptr ? m_pWindow->GetTextBox(CString(pBox)) : nullptr)
    {
        pFound->ChangeString(text);
    }
}

// Returns what was last written for the box name, not what the widget shows.
CString CColonyView::GetWrittenText(char const* pBox) const
{
    return m_Written.Get(pBox);
}
