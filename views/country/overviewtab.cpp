// COverviewView: the overview tab's texts, lists, shields and modifier icons, its tooltips, and the release of vassals.
#include "engine/session/session.h"
#include "views/country/overviewtab.h"

#include <cstring>
#include <string>

#include "engine/text/textbuffer.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guitype.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/country/nationlist.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/hreview.h"
#include "views/outliner/interfacetooltips.h"

namespace
{
char const VASSAL_WINDOW[] = "domesticpanel_vassal_select";
char const VASSAL_LIST[] = "domesticpanel_vassal_select_list";
char const VASSAL_BUTTON[] = "vassalls_button";
char const SUMMARY_LIST[] = "domestictext_textlist";
char const SUMMARY_ROW[] = "domestic_entry";
char const RELATION_LIST[] = "domestictext_relationlist";
char const PRESTIGE_TEXT[] = "domestictext_victorypoints";
char const RANK_TEXT[] = "domestictext_ranking";
char const REPUTATION_TEXT[] = "domestictext_reputation";
char const MODIFIER_ICON[] = "modifier_icon";
char const VASSAL_ROW[] = "domesticpanel_vassal_selection_entry";
char const VASSAL_ROW_BUTTON[] = "vassal_selection_button";
constexpr short SUMMARY_ROW_WIDTH = 180;
// The height a summary is wrapped into: no summary reaches it.
constexpr int SUMMARY_WRAP_HEIGHT = 2000;
constexpr int32_t MAX_LISTED_PROVINCES = 3;
// Yearly prestige and its decay: the kinds of the global modifier the prestige tooltip explains.
constexpr int32_t YEARLY_PRESTIGE = 75;
constexpr int32_t PRESTIGE_DECAY = 76;

CCurrentGameState* OverviewGame()
{
    return CCurrentGameState::GetInstance();
}

// Returns null for a negative id or one past the end of the game's country list, so callers may
// pass any tag unchecked; only an id in range reaches GetCountry.
CCountry* OverviewCountry(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = OverviewGame();
    if (pGame == nullptr || tag.GetID() < 0 || static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

// Same range check as for countries. A capital of -1, for example, yields null instead of reaching
// GetProvince.
CProvince* OverviewProvince(int32_t nID)
{
    CCurrentGameState const* const pGame = OverviewGame();
    if (pGame == nullptr || nID < 0 || static_cast<size_t>(nID) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(nID);
}

// False both for a tag with no country and for a country that does not exist. FollowVassalButton
// and the confirmation dialog use this to see whether a released vassal has appeared.
bool CountryExists(CCountryTag const& tag)
{
    CCountry const* const pCountry = OverviewCountry(tag);
    return pCountry != nullptr && pCountry->Exists();
}

// An empty name for a null object, so the name checks in GetToolTip fall through to an empty tip.
CString WidgetName(CGuiObject const* pObject)
{
    return pObject != nullptr ? pObject->GetName() : CString();
}
} // namespace

// --- The tab ---------------------------------------------------------------------------------------------------------

COverviewView::COverviewView(CInGameIdler& idler)
    : CCountryView("domesticpanel_overview", idler),
      m_HREGlue(*this, &COverviewView::ToggleHRE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_NationGlue(*this, &COverviewView::SortByNation, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_RelationGlue(*this, &COverviewView::SortByRelation, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr),
      m_VassalGlue(*this, &COverviewView::ShowCreateVassal, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr),
      m_BackGlue(*this, &COverviewView::BackFromVassal, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_PendingVassal("---", 0)
{
    // Without the page nothing is bound, and the glues stay detached from every button.
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    Bind(pWindow, GetWindowName().c_str(), "sortby_nation_button", m_NationGlue);
    Bind(pWindow, GetWindowName().c_str(), "sortby_relation_button", m_RelationGlue);
    Bind(pWindow, GetWindowName().c_str(), VASSAL_BUTTON, m_VassalGlue);
    // The page stays hidden until Show is called.
    pWindow->Hide();
    if (CFixedWindow* const pVassals = VassalWindow())
    {
        Bind(pVassals, VASSAL_WINDOW, "back_button", m_BackGlue);
    }
    else
    {
        // The missing vassal window is reported under the page's path; its back button stays
        // unbound.
        Idler().ReportMissingName(GetWindowName() + "/" + VASSAL_WINDOW);
    }
    pWindow->SetScope(CString(SCOPE));
}

COverviewView::~COverviewView()
{
    KillModifierIcons();
}

// The glue is attached only when the button is found; otherwise the window/button path is reported
// and the button does nothing.
void COverviewView::Bind(CFixedWindow* pWindow, char const* pWindowName, char const* pButton,
                         CButtonObserverGlue<COverviewView>& glue)
{
    if (TButton* const pFound = pWindow->GetButton(CString(pButton)))
    {
        pFound->Attach(&glue);
    }
    else
    {
        Idler().ReportMissingName(std::string(pWindowName) + "/" + pButton);
    }
}

CFixedWindow* COverviewView::Window() const
{
    // Null when the page is not a fixed window; most methods return early on that.
    return dynamic_cast<CFixedWindow*>(Page());
}

CFixedWindow* COverviewView::VassalWindow() const
{
    CFixedWindow* const pWindow = Window();
    // Null when either the page or its vassal sub-window is not a fixed window.
    return pWindow != nullptr ? dynamic_cast<CFixedWindow*>(pWindow->GetSubWindow(CString(VASSAL_WINDOW))) : nullptr;
}

CCountry* COverviewView::Player() const
{
    CCurrentGameState const* const pGame = OverviewGame();
    // The player's country through the range-checked lookup; null without a game state or for an
    // out-of-range player tag.
    return pGame != nullptr ? OverviewCountry(pGame->GetPlayer()) : nullptr;
}

void COverviewView::Show()
{
    // Each Show restores the descending relation order, so the first relation-sort click
    // afterwards gives ascending. The name order is not reset and keeps its last state.
    m_bRelationDescending = true;
    CFixedWindow* const pWindow = Window();
    CCountry* const pCountry = Player();
    // Without the page or the player's country, only the base view is shown and no text is
    // written.
    if (pWindow == nullptr || pCountry == nullptr)
    {
        CCountryView::Show();
        return;
    }
    // The page is a part of the panel's window, which the panel brings to the front: moving the page itself to the
    // front would take it out of the panel.
    CCountryView::Show();
    // The COUNTRY and GOVT placeholders are filled; a country without a government gets an empty
    // GOVT.
    CText government = KeyText("CV_GOVTTYPE");
    government.Set(CString("COUNTRY"), pCountry->GetName());
    government.Set(CString("GOVT"), pCountry->GetGovernment() != nullptr ? pCountry->GetGovernment()->GetName()
                                                                          : CString());
    countryview::SetBoxText(pWindow, "domestictext_typeofgov", TextString(government));
    CText ruler = KeyText("CV_RULEDBY");
    ruler.Set(CString("NAME"),
              pCountry->GetCurrentMonarch() != nullptr ? pCountry->GetCurrentMonarch()->GetName() : CString());
    countryview::SetBoxText(pWindow, "domestictext_ruler", TextString(ruler));
    countryview::SetBoxText(pWindow, "domestictext_culture",
            pCountry->GetPrimaryCulture() != nullptr ? pCountry->GetPrimaryCulture()->GetName() : CString());
    FillSummary(*pCountry);
    if (CRZIcon* const pReligion = pWindow->GetIcon(CString("overview_religion_icon")))
    {
        // The religion icon's frame is the religion's index, or frame 0 without a religion.
        pReligion->SetFrame(pCountry->GetReligion() != nullptr ? pCountry->GetReligion()->GetIndex() : 0);
    }
    // Also records the shown prestige, rank and reputation, which Update compares against.
    WriteValues(*pCountry);
    FillRelations(CRelationCompare(m_bRelationDescending, false));
    if (CFixedWindow* const pVassals = VassalWindow())
    {
        // Hiding the vassal window here is what lets BackFromVassal and CVassalEntry::Select
        // return to the overview by calling Show.
        pVassals->Hide();
    }
    CCountryTag const emperor = OverviewGame()->AccessEmpire().GetEmperor();
    CCountryTag const curia = OverviewGame()->AccessPapacy().GetCuriaController();
    int32_t const nPlayer = pCountry->GetCountryTag().GetID();
    // Each shield is shown only when the player's id equals the emperor's or the curia
    // controller's id, and hidden otherwise.
    for (auto const& [pShield, bShown] : {std::pair<char const*, bool>{"shield_hre", emperor.GetID() == nPlayer},
                                          std::pair<char const*, bool>{"shield_vatican", curia.GetID() == nPlayer}})
    {
        if (CRZIcon* const pIcon = pWindow->GetIcon(CString(pShield)))
        {
            bShown ? pIcon->Show() : pIcon->Hide();
        }
    }
    // Rebuilds the icons from scratch and records their count for Update.
    MakeModifierIcons(*pCountry);
    pWindow->SetScope(CString(SCOPE));
}

void COverviewView::WriteValues(CCountry const& country)
{
    CFixedWindow* const pWindow = Window();
    int32_t const nRank = country.CalculateCurrentRank();
    CString const reputation = country.GetBadboyDescription();
    // Prestige is shown times 100 with no decimals; the tooltip shows it with 2. A rank of 3 is
    // written as "#3".
    countryview::SetBoxText(pWindow, PRESTIGE_TEXT, CString(country.GetPrestige() * 100, 0));
    countryview::SetBoxText(pWindow, RANK_TEXT, CString("#") + NumberText("%d", nRank));
    countryview::SetBoxText(pWindow, REPUTATION_TEXT, reputation);
    // The raw prestige is stored, not the scaled text, so Update compares raw values.
    m_fShownPrestige = country.GetPrestige().Get();
    m_nShownRank = nRank;
    m_ShownReputation = reputation;
}

// Splits the wrapped text at newlines into one string per line. A line without the marker byte
// gets the prefix carried from the last line that had one. A line with the marker stays as it is
// and sets the carry. Lines before any marked line get an empty carry. A trailing newline yields a
// final line holding only the carry. The result always has at least one line.
CArray<CString> COverviewView::CarryColours(CString const& wrapped)
{
    CArray<CString> lines;
    CString carry;
    std::string const text(wrapped.GetCharPtr());
    size_t start = 0;
    while (true)
    {
        size_t const end = text.find('\n', start);
        // When no newline follows, the substring runs to the end of the text.
        CString part(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        if (std::strchr(part.GetCharPtr(), '\xA7') == nullptr)
        {
            part = carry + part;
        }
        else
        {
            // Of the two possible prefixes, the one containing 'Y' is carried if that pair occurs
            // anywhere in the marked line; otherwise the other is carried.
            carry = CString(std::strstr(part.GetCharPtr(), "\xA7Y") != nullptr ? "\xA7Y" : "\xA7W");
        }
        lines.push_back(part);
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return lines;
}

void COverviewView::FillSummary(CCountry const& country)
{
    CStandardlistbox* const pList = Window()->GetListbox(CString(SUMMARY_LIST));
    if (pList == nullptr)
    {
        Idler().ReportMissingName(GetWindowName() + "/" + SUMMARY_LIST);
        return;
    }
    // Old rows are dropped before the summary is rebuilt.
    pList->DeleteAndRemoveAll();
    // Wrapped in the width of a row's text box, with that box's font.
    auto const newRow = [this]() { return new CStandardlistboxItem(*Idler().GetGui(), &Idler().GetSet(),
                                                                   CString(SUMMARY_ROW)); };
    // The first row is made before wrapping because its text box supplies the font and the width
    // to wrap to.
    CStandardlistboxItem* pRow = newRow();
    pList->Add(pRow, true);
    CFixedWindow* pRowWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
    CInstantTextBox* pText = pRowWindow != nullptr ? pRowWindow->GetInstantTextBox(CString("text")) : nullptr;
    if (pText == nullptr)
    {
        Idler().ReportMissingName(std::string(SUMMARY_ROW) + "/text");
        return;
    }
    CTextBuffer buffer(Idler().GetGui()->ReturnClipboard(),
                       Idler().GetGui()->GetGraphics().GetFont(pText->GetFontName()));
    // Wrapped to the text box's maximum width; the height is only a bound.
    buffer.SetPixelSize(pText->GetMaxWidth(), SUMMARY_WRAP_HEIGHT);
    CArray<CString> const lines = CarryColours(buffer.GetWrappedString(country.GetDiplomaticDescription()));
    for (int32_t i = 0; i < static_cast<int32_t>(lines.size()); ++i)
    {
        // One line per row. The row keeps the fixed width, and its height follows the text box, so
        // lines of different heights get rows of matching height.
        pText->ChangeString(lines[static_cast<size_t>(i)]);
        pRowWindow->SetSize(CVector2<short>(SUMMARY_ROW_WIDTH, pText->GetSize().y));
        // A further row is made only while lines remain, so rows match lines one to one. Three
        // lines give three rows, and an empty description still gives one row.
        if (i + 1 < static_cast<int32_t>(lines.size()))
        {
            pRow = newRow();
            pList->Add(pRow, true);
            pRowWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
            pText = pRowWindow != nullptr ? pRowWindow->GetInstantTextBox(CString("text")) : nullptr;
            if (pText == nullptr)
            {
                // A later row without a text box ends the fill; the rows already filled stay.
                return;
            }
        }
    }
}

void COverviewView::FillRelations(CRelationCompare const& compare)
{
    CFixedWindow* const pWindow = Window();
    CStandardlistbox* const pList = pWindow != nullptr ? pWindow->GetListbox(CString(RELATION_LIST)) : nullptr;
    CCountry const* const pPlayer = Player();
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pList == nullptr || pPlayer == nullptr || pCountries == nullptr)
    {
        // The missing list is reported only when the page exists; a missing player or database
        // returns silently.
        if (pWindow != nullptr && pList == nullptr)
        {
            Idler().ReportMissingName(GetWindowName() + "/" + RELATION_LIST);
        }
        return;
    }
    pList->DeleteAndRemoveAll();
    CCountryTag const player = pPlayer->GetCountryTag();
    CList<CRelationSort> sorted;
    int32_t const nCountries = OverviewGame()->GetMaxNumberOfCountries();
    // Every country id up to the game's maximum is tried; ids with no country are skipped by the
    // range-checked lookup.
    for (int32_t id = 0; id < nCountries; ++id)
    {
        CCountryTag const tag = pCountries->IDToTag(id);
        CCountry const* const pCountry = OverviewCountry(tag);
        // The player, countries that do not exist and ids with no country are left out.
        if (pCountry == nullptr || !pCountry->Exists() || tag.GetID() == player.GetID())
        {
            continue;
        }
        CProvince const* const pCapital = OverviewProvince(pCountry->GetCapital());
        // Only countries whose capital the player has discovered are listed.
        if (pCapital == nullptr || !pCapital->IsDiscovered(player))
        {
            continue;
        }
        // Insertion keeps the list ordered by the comparer. Its second flag is true only for the
        // name sort, and its first gives the direction.
        sorted.InsertSorted(CRelationSort{tag, nationlist::RelationValue(player, tag).Get()}, compare);
    }
    for (CRelationSort const& entry : sorted)
    {
        // Rows are added in sorted order, each showing one country's relation to the player.
        pList->Add(new CRelationEntry(Idler(), entry.m_Country, player), true);
    }
    pList->Show();
}

void COverviewView::SortByRelation()
{
    // Flips the direction and refills the list.
    m_bRelationDescending = !m_bRelationDescending;
    FillRelations(CRelationCompare(m_bRelationDescending, false));
}

void COverviewView::SortByNation()
{
    // Flips the name direction, which Show never resets, and refills the list.
    m_bNameDescending = !m_bNameDescending;
    FillRelations(CRelationCompare(m_bNameDescending, true));
}

void COverviewView::ToggleHRE()
{
    CHREView const* const pEmpire = Idler().GetHREView();
    // Hides the empire view when it exists and is shown; otherwise, including when there is no
    // view yet, asks the idler to show it.
    if (pEmpire != nullptr && pEmpire->IsShown())
    {
        Idler().HideHRE();
    }
    else
    {
        Idler().ShowHRE();
    }
}

int32_t COverviewView::FirstIconX(int32_t nStartX, int32_t nStep, int32_t nIcons)
{
    // Centres the icon row on the start x. For example, start 100, step 30 and 4 icons give 100 -
    // 90/2 = 55, so the icons sit at 55, 85, 115 and 145. Integer division truncates, so with step
    // 25 and 2 icons the first sits at 88. One icon or none starts at the start x.
    return nIcons > 1 ? nStartX - ((nIcons - 1) * nStep) / 2 : nStartX;
}

void COverviewView::KillModifierIcons()
{
    CFixedWindow* const pWindow = Window();
    for (SStaticModifierContainer const& element : m_ModifierIcons)
    {
        // Only icons the gui still reports as valid are killed; the others are just dropped from
        // the list.
        if (element.m_pIcon != nullptr && Idler().GetGui() != nullptr && Idler().GetGui()->IsValid(element.m_pIcon))
        {
            element.m_pIcon->KillObject();
        }
    }
    // Clearing the list resets the count used in the attach names, so the next build starts again
    // at index 0.
    m_ModifierIcons.RemoveAll();
    if (pWindow != nullptr)
    {
        pWindow->DeAttachedObjects();
    }
}

void COverviewView::MakeModifierIcons(CCountry const& country)
{
    // Old icons go first, so a rebuild never doubles them.
    KillModifierIcons();
    auto const* const pStart =
        dynamic_cast<CPositionType const*>(Idler().GetGui()->GetGuiType(CString("modifier_icon_start")));
    auto const* const pOffset =
        dynamic_cast<CPositionType const*>(Idler().GetGui()->GetGuiType(CString("modifier_icon_offset")));
    // Temporary and active triggered modifiers together make one icon each.
    int32_t const nIcons = country.GetTemporaryModifiers().GetCount() + country.GetActiveTriggeredModifiers().GetCount();
    // Recorded before the early returns so that Update sees a matching count even when no icon
    // could be made, and does not call Show again on every update.
    m_nShownModifiers = nIcons;
    if (nIcons == 0)
    {
        return;
    }
    if (pStart == nullptr || pOffset == nullptr)
    {
        Idler().ReportMissingName("modifier_icon_start/modifier_icon_offset");
        return;
    }
    // Only the offset's x is used as the step; every icon shares the start's y.
    int32_t const nStep = pOffset->GetPosition().x;
    int32_t x = FirstIconX(pStart->GetPosition().x, nStep, nIcons);
    int32_t const y = pStart->GetPosition().y;
    // An icon that cannot be created is skipped without advancing x, so the following icons close
    // up.
    auto const add = [&](CStaticModifier const* pModifier, CRZ5Date const& end) {
        CRZIcon* const pIcon = Idler().GetGui()->CreateIcon(CString(MODIFIER_ICON), Idler().GetSet());
        if (pIcon == nullptr)
        {
            Idler().ReportMissingName(MODIFIER_ICON);
            return;
        }
        pIcon->Show();
        pIcon->MoveTo(CVector2<short>(static_cast<short>(x), static_cast<short>(y)));
        pIcon->SetFrame(pModifier != nullptr ? pModifier->GetIcon() : 0);
        // The attach name takes the number of icons already kept. The first icon gets index 0.
        Window()->AttachObject(CString(MODIFIER_ICON) + NumberText("%d", m_ModifierIcons.GetCount()), pIcon);
        x += nStep;
        m_ModifierIcons.Append(SStaticModifierContainer{pIcon, pModifier, end});
    };
    // Timed modifiers come first, left to right, each with its end date. A null entry gives a null
    // modifier and InitTime.
    for (CTimedModifier const* pTimed : country.GetTemporaryModifiers())
    {
        add(pTimed != nullptr ? pTimed->GetModifier() : nullptr, pTimed != nullptr ? pTimed->GetEndDate() : InitTime);
    }
    for (CTriggeredModifier const* pTriggered : country.GetActiveTriggeredModifiers())
    {
        // Triggered modifiers get InitTime, which GetToolTip reads as having no expiry line.
        add(pTriggered, InitTime);
    }
}

void COverviewView::Update()
{
    CCountry* const pCountry = Player();
    CFixedWindow* const pWindow = Window();
    if (pCountry == nullptr || pWindow == nullptr)
    {
        return;
    }
    // The vassal button follows the pending release and the country's right to release vassals.
    FollowVassalButton(*pCountry);
    // A change in any one of prestige, rank or reputation rewrites all three.
    if (pCountry->GetPrestige().Get() != m_fShownPrestige || pCountry->CalculateCurrentRank() != m_nShownRank ||
        pCountry->GetBadboyDescription() != m_ShownReputation)
    {
        WriteValues(*pCountry);
    }
    int32_t const nModifiers =
        pCountry->GetTemporaryModifiers().GetCount() + pCountry->GetActiveTriggeredModifiers().GetCount();
    // Only the number of modifiers is compared. A change calls Show, which also refills the lists,
    // resets the relation order and hides the vassal window.
    if (nModifiers != m_nShownModifiers)
    {
        Show();
    }
}

// --- Vassal release --------------------------------------------------------------------------------------------------

bool COverviewView::IsVassalPending() const
{
    // The tag "---" with id 0 is the idle value. Any tag with a non-zero id that is not "XXX"
    // counts as a pending release.
    return m_PendingVassal.GetID() != 0 && !m_PendingVassal.IsTag("XXX");
}

void COverviewView::SetVassalPending(CCountryTag const& tag)
{
    // The button stays disabled until FollowVassalButton sees the released country exist.
    m_PendingVassal = tag;
    if (TButton* const pButton = Window() != nullptr ? Window()->GetButton(CString(VASSAL_BUTTON)) : nullptr)
    {
        pButton->Disable();
    }
}

void COverviewView::FollowVassalButton(CCountry const& country)
{
    // While a release is pending, the button is left disabled. Once the country exists, the idle
    // tag comes back, and from the next call the button follows MayReleaseVassals again.
    if (IsVassalPending())
    {
        if (CountryExists(m_PendingVassal))
        {
            m_PendingVassal = CCountryTag("---", 0);
        }
        return;
    }
    if (TButton* const pButton = Window()->GetButton(CString(VASSAL_BUTTON)))
    {
        country.MayReleaseVassals() ? pButton->Enable() : pButton->Disable();
    }
}

void COverviewView::ShowCreateVassal()
{
    CFixedWindow* const pVassals = VassalWindow();
    CCountry const* const pCountry = Player();
    CStandardlistbox* const pList = pVassals != nullptr ? pVassals->GetListbox(CString(VASSAL_LIST)) : nullptr;
    if (pList == nullptr || pCountry == nullptr)
    {
        return;
    }
    pVassals->Show();
    // The list is hidden while rows are rebuilt, one row per possible vassal of the player.
    pList->Hide();
    pList->DeleteAndRemoveAll();
    for (CCountryTag const& candidate : pCountry->GetPossibleVassals())
    {
        pList->Add(new CVassalEntry(Idler(), candidate, *this), true);
    }
    pList->Show();
    // The page's scope is set again after the vassal window is shown.
    Window()->SetScope(CString(SCOPE));
    pVassals->Show();
}

void COverviewView::BackFromVassal()
{
    // Show hides the vassal window and refreshes the whole tab.
    Show();
}

// --- Tooltips --------------------------------------------------------------------------------------------------------

CToolTip COverviewView::GetToolTip(CGuiObject const* pObject) const
{
    CCountry* const pCountry = Player();
    CFixedWindow* const pWindow = Window();
    if (pObject == nullptr || pCountry == nullptr || pWindow == nullptr)
    {
        return CToolTip();
    }
    // The request holds a non-const object pointer, hence the cast.
    STooltipRequest const request{const_cast<CGuiObject*>(pObject), &Idler(), pCountry};
    CString const name = WidgetName(pObject);
    CToolTip tip;
    // Widgets are matched by name in a fixed order; the first match returns its tip.
    if (name == VASSAL_BUTTON)
    {
        // A pending release is checked first, then the right to release, then the fallback text.
        tip.m_MainText = KeyString(IsVassalPending()                ? "VASSALPENDING"
                                   : pCountry->MayReleaseVassals() ? "LIBERATE_VASSAL"
                                                                    : "NOVASSALS");
        return tip;
    }
    if (name == REPUTATION_TEXT)
    {
        return interfacetooltips::ReputationTooltip(request);
    }
    if (name == "label_reputation")
    {
        return interfacetooltips::ReputationLabelTooltip(request);
    }
    if (name == PRESTIGE_TEXT)
    {
        CModifier const& global = pCountry->GetGlobalModifier();
        CText value = KeyText("CVIEW_PRESTIGE");
        value.Set(CString("VALUE"), CString(pCountry->GetPrestige() * 100, 2));
        tip.m_MainText = TextString(value);
        // The gain and decay sections are each added only when the global modifier gives a
        // non-empty description for that kind.
        CString const gain = global.GetDescriptionFor(static_cast<ModifierType>(YEARLY_PRESTIGE), CFixedPoint(1));
        if (!gain.IsEmpty())
        {
            tip.m_MainText += CString("\n") + KeyString("CVIEW_PRESTIGE_GAIN") + "\n" + gain;
        }
        CString const decay = global.GetDescriptionFor(static_cast<ModifierType>(PRESTIGE_DECAY), CFixedPoint(1));
        if (!decay.IsEmpty())
        {
            tip.m_MainText += CString("\n") + KeyString("CVIEW_PRESTIGE_DECAY") + "\n" + decay;
        }
        // The second text always carries the description, the affects line and the full prestige
        // modifier.
        tip.m_SecondText = KeyString("CVIEW_PRESTIGE_DESC") + "\n" + KeyString("CVIEW_PRESTIGE_AFFECTS") + "\n" +
                           pCountry->GetPrestigeModifier().GetFullDescription();
        return tip;
    }
    if (name == RANK_TEXT)
    {
        CText rank = KeyText("CVIEW_RANK");
        rank.Set(CString("VALUE"), CString("#") + NumberText("%d", pCountry->CalculateCurrentRank()));
        tip.m_MainText = TextString(rank);
        return tip;
    }
    if (name == "domestictext_culture")
    {
        return interfacetooltips::CultureTooltip(request);
    }
    if (name == MODIFIER_ICON)
    {
        // The icon is found by pointer among the kept icons. An icon with no modifier, or not
        // among them, gets an empty tip.
        for (SStaticModifierContainer const& element : m_ModifierIcons)
        {
            if (element.m_pIcon == pObject && element.m_pModifier != nullptr)
            {
                tip.m_MainText = element.m_pModifier->GetName() + "\n" + element.m_pModifier->GetFullDescription();
                tip.m_SecondText = element.m_pModifier->GetHistoricalExplanationText();
                // Only timed modifiers have an end date other than InitTime, so only they get the
                // expiry line.
                if (element.m_EndDate != InitTime)
                {
                    CText expires = KeyText("EXPIRES_ON");
                    expires.Set(CString("DATE"), element.m_EndDate.GetLongRZ5String());
                    tip.m_SecondText += CString("\n") + TextString(expires);
                }
                return tip;
            }
        }
        return tip;
    }
    if (name == "domestictext_typeofgov")
    {
        if (CGovernment const* const pGovernment = pCountry->GetGovernment())
        {
            tip.m_MainText = pGovernment->GetName() + "\n" + pGovernment->GetFullDescription();
        }
        return tip;
    }
    // Each entry gives the shield's widget name, the title key and the static modifier describing
    // the office.
    for (auto const& [pShield, pKey, pModifier] :
         {std::tuple<char const*, char const*, char const*>{"shield_hre", "HRE_EMPEROR", "emperor"},
          std::tuple<char const*, char const*, char const*>{"shield_vatican", "IS_PAPAL_CONTROLLER",
                                                            "curia_controller"}})
    {
        if (name == pShield)
        {
            CText title = KeyText(pKey);
            title.Set(CString("NAME"), pCountry->GetCountryTag().GetName());
            tip.m_MainText = TextString(title);
            CStaticModifierDataBase const* const pModifiers = CStaticModifierDataBase::AccessInstance();
            if (CStaticModifier const* const pFound =
                    pModifiers != nullptr ? pModifiers->GetStaticModifier(CString(pModifier)) : nullptr)
            {
                tip.m_SecondText = pFound->GetFullDescription();
            }
            return tip;
        }
    }
    if (name == "name" || name == "value")
    {
        if (CStandardlistbox* const pList = pWindow->GetListbox(CString(RELATION_LIST)))
        {
            // Every relation row has boxes of these names, so each row is asked whether it holds
            // the object. The loop does not stop, so the last matching row's tip wins.
            for (CStandardlistboxItem* pRow : pList->GetRows())
            {
                CRelationEntry const* const pEntry = dynamic_cast<CRelationEntry const*>(pRow);
                if (pEntry != nullptr && pEntry->HasGuiObject(pObject))
                {
                    tip = pEntry->GetToolTip();
                }
            }
        }
        // A vassal row's name box bears the same name: it is asked for below.
        if (!tip.IsEmpty())
        {
            return tip;
        }
    }
    CFixedWindow* const pVassals = VassalWindow();
    // The first vassal row holding the object gives the tip.
    if (CStandardlistbox* const pList = pVassals != nullptr ? pVassals->GetListbox(CString(VASSAL_LIST)) : nullptr)
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            CVassalEntry const* const pEntry = dynamic_cast<CVassalEntry const*>(pRow);
            if (pEntry != nullptr && pEntry->HasGuiObject(pObject))
            {
                return pEntry->GetToolTip();
            }
        }
    }
    // Unmatched widgets get an empty tip.
    return tip;
}

// --- The vassal list's rows ------------------------------------------------------------------------------------------

CList<CProvince*> CVassalEntry::ReleasedProvinces(CCountryTag const& candidate, CCountryTag const& releaser)
{
    CList<CProvince*> provinces;
    CCountry const* const pCandidate = OverviewCountry(candidate);
    // An unknown candidate gives an empty list.
    if (pCandidate == nullptr)
    {
        return provinces;
    }
    for (int32_t const nID : pCandidate->GetCoreProvinces())
    {
        CProvince* const pProvince = OverviewProvince(nID);
        // A core counts only when the releaser both owns and controls it; an owned core occupied
        // by someone else is left out.
        if (pProvince != nullptr && pProvince->GetOwner().GetID() == releaser.GetID() &&
            pProvince->GetController().GetID() == releaser.GetID())
        {
            provinces.Append(pProvince);
        }
    }
    return provinces;
}

namespace
{
// The names after a lead text: " " before the first, ", " before each further one.
CString ListedProvinceNames(CList<CProvince*> const& provinces)
{
    CString names;
    bool first = true;
    for (CProvince const* pProvince : provinces)
    {
        // An empty list gives an empty string.
        names += CString(first ? " " : ", ") + pProvince->GetName();
        first = false;
    }
    return names;
}

CString VassalCountText(int32_t nCount)
{
    CText count = KeyText("VASSALPROVNUM");
    count.Set(CString("NUMBER"), NumberText("%d", nCount));
    return TextString(count);
}
} // namespace

CString CVassalEntry::ProvincesText(CList<CProvince*> const& provinces)
{
    // More than three provinces give the count text. Three or fewer give the lead text and the
    // names; with none, only the lead text.
    if (provinces.GetCount() > MAX_LISTED_PROVINCES)
    {
        return VassalCountText(provinces.GetCount());
    }
    return KeyString("VASSALPROV") + ListedProvinceNames(provinces);
}

CVassalEntry::CVassalEntry(CInGameIdler& idler, CCountryTag const& candidate, COverviewView& tab)
    : CStandardlistboxItem(*idler.GetGui(), &idler.GetSet(), CString(VASSAL_ROW)),
      m_SelectGlue(*this, &CVassalEntry::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_Candidate(candidate),
      m_pIdler(&idler),
      m_pTab(&tab)
{
    CCurrentGameState const* const pGame = OverviewGame();
    // The provinces are worked out once, against the player at construction, and are not refreshed
    // while the row lives.
    m_Provinces = ReleasedProvinces(candidate, pGame != nullptr ? pGame->GetPlayer() : CCountryTag());
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pWindow == nullptr)
    {
        idler.ReportMissingName(VASSAL_ROW);
        return;
    }
    countryview::SetBoxText(pWindow, "name", candidate.GetName());
    if (TButton* const pButton = pWindow->GetButton(CString(VASSAL_ROW_BUTTON)))
    {
        pButton->Attach(&m_SelectGlue);
        // The button carries the candidate's id as its custom value.
        pButton->SetCustomValue(candidate.GetID());
    }
    else
    {
        idler.ReportMissingName(std::string(VASSAL_ROW) + "/" + VASSAL_ROW_BUTTON);
    }
    countryview::SetBoxText(pWindow, "provinces", ProvincesText(m_Provinces));
}

bool CVassalEntry::HasGuiObject(CGuiObject const* pObject) const
{
    // True only for this row's select button or name box.
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pObject == nullptr || pWindow == nullptr)
    {
        return false;
    }
    return pObject == pWindow->GetButton(CString(VASSAL_ROW_BUTTON)) ||
           pObject == pWindow->GetInstantTextBox(CString("name"));
}

CToolTip CVassalEntry::GetToolTip() const
{
    CText select = KeyText("VASSALSELECT");
    select.Set(CString("NAME"), m_Candidate.GetName());
    CToolTip tip;
    // The tooltip always lists every province by name, even past the three the row's own text
    // allows.
    tip.m_MainText = TextString(select) + ListedProvinceNames(m_Provinces);
    return tip;
}

void CVassalEntry::Select()
{
    // A release already ordered is not asked for again.
    COverviewView* const pTab = m_pTab;
    // A new confirmation is opened only while no release is pending, so a second click after
    // accepting opens nothing.
    if (!pTab->IsVassalPending())
    {
        CCurrentGameState const* const pGame = OverviewGame();
        auto* const pDialog = new CVassalCreationDialog(*m_pIdler, *pTab, m_Candidate,
                                                        pGame != nullptr ? pGame->GetPlayer() : CCountryTag());
        pDialog->MoveToFront();
        // The idler keeps the dialog updated from here on.
        m_pIdler->AddUpdateable(pDialog);
    }
    // The overview takes the list's place.
    pTab->Show();
}

// --- The confirmation ------------------------------------------------------------------------------------------------

CVassalCreationDialog::CVassalCreationDialog(CInGameIdler& idler, COverviewView& tab, CCountryTag const& candidate,
                                             CCountryTag const& releaser)
    : CRZ5Dialog(idler.GetGui(), idler.GetSet(), CString(TYPE)),
      m_pIdler(&idler),
      m_pTab(&tab),
      m_Releaser(releaser),
      m_Candidate(candidate)
{
    // Both sides of the dialog show the candidate.
    SetLeftCountry(candidate);
    SetRightCountry(candidate);
    SetTitle(KeyString("CREATEVASSAL"));
    // The province count is worked out afresh for the dialog's releaser.
    SetDescription(VassalCountText(CVassalEntry::ReleasedProvinces(candidate, releaser).GetCount()));
    if (CRZ5DialogGui* const pWindow = GetWindow())
    {
        // The dialog is fixed in place and shifted 15 pixels left of where it opened.
        pWindow->SetMovable(false);
        CVector2<short> const at = GetPosition();
        MoveTo(CVector2<short>(static_cast<short>(at.x - 15), at.y));
    }
    MoveToFront();
}

void CVassalCreationDialog::OnAccept()
{
    // Pending is set before the command is posted. Even without a session, this disables the
    // vassal button and blocks further confirmations.
    m_pTab->SetVassalPending(m_Candidate);
    if (CSession* const pSession = m_pIdler->GetSession())
    {
        auto* const pCommand = new CCreateVassalCommand();
        pCommand->Set(m_Candidate, m_Releaser);
        pSession->Post(pCommand, false);
    }
    // The base accept runs last, after the release is recorded.
    CRZ5Dialog::OnAccept();
}

bool CVassalCreationDialog::IsValid()
{
    // The dialog stays valid only while the candidate does not exist and no release is pending.
    // After its own accept, it reports invalid.
    return !CountryExists(m_Candidate) && !m_pTab->IsVassalPending();
}
