// CDiplomacyView: filling the foreign-country page, its two lists and its tooltips.
#include "views/country/diplomacypage.h"

#include <iterator>
#include <tuple>

#include "engine/text/textbuffer.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/session/gameidler.h"
#include "game/settings/gametext.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "views/country/courttab.h"
#include "views/country/diplomaticactions.h"
#include "views/country/nationlist.h"
#include "views/country/overviewtab.h"
#include "views/gameui/gamelookups.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/province/provinceview.h"

namespace
{
using gamelookups::CountryOf;
using gamelookups::ProvinceOf;

// Name of the instant text box inside each status row; a row without it is reported as STATUS_ROW
// followed by this name.
constexpr char STATUS_ROW_TEXT[] = "text";
// Width every status row is set to; only the height follows the text.
constexpr short STATUS_ROW_WIDTH = 180;
// Pixel height given to the text buffer when the description is wrapped to the box's width.
constexpr int STATUS_WRAP_HEIGHT = 2000;
// Prefix Missing puts before every page name it reports.
constexpr char PANEL_WINDOW[] = "provincepanel/diplomacy";

// The player's country; null when there is no game state or the player's tag names no country.
CCountry* Player()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? CountryOf(pGame->GetPlayer()) : nullptr;
}

// Found, never made: the page must not add statuses to the game.
CDiplomacyStatus const* PlayerStatus(CCountryTag const& country)
{
    // Null without a player or when the tag names no country; otherwise whatever FindRelation
    // finds, which may also be null.
    CCountry const* const pPlayer = Player();
    return pPlayer != nullptr && CountryOf(country) != nullptr ? pPlayer->FindRelation(country) : nullptr;
}

CString KeyTextString(char const* pKey)
{
    return TextString(KeyText(pKey));
}

// False when the capital is no province; RelationOrder uses this to list only countries whose
// capital the shown country has discovered.
bool HasCapitalDiscoveredBy(CCountry const& country, CCountryTag const& viewer)
{
    CProvince const* const pCapital = ProvinceOf(country.GetCapital());
    return pCapital != nullptr && pCapital->IsDiscovered(viewer);
}
} // namespace

namespace diplomacypage
{
// Null status gives "NEUTRAL". Otherwise the first rung that holds wins, so the ladder's order is
// a priority: a country at war with us that is also allied shows "ATWARWITHUS", a vassal that also
// has a royal marriage shows "OURVASSAL" or "LEADVASSALWE". No rung holding also gives "NEUTRAL".
char const* StatusKey(CDiplomacyStatus const* pStatus)
{
    if (pStatus == nullptr)
    {
        return "NEUTRAL";
    }
    struct SRung
    {
        bool bHolds;
        char const* pKey;
    };
    // Every predicate is evaluated when the array is built, even those below the rung that wins.
    SRung const ladder[] = {
        {pStatus->HasWar(), "ATWARWITHUS"},
        {pStatus->IsFightingWarTogether(), "OURWARALLY"},
        {pStatus->IsLeadingUnion(), "INUNIONUS"},
        {pStatus->IsLesserInUnion(), "LEADUNIONSUS"},
        {pStatus->IsLesserInVassal(), "OURVASSAL"},
        {pStatus->IsLeadingVassal(), "LEADVASSALWE"},
        {pStatus->HasRoyalMarriage(), "ROYALMARRIAGEWE"},
        {pStatus->HasAlliance(), "ALLIEDWITHTHEM"},
        {pStatus->IsGuaranting(), "WEGUARANTEED"},
        {pStatus->IsGuaranteed(), "THEYGUARANTING"},
    };
    for (SRung const& rung : ladder)
    {
        if (rung.bHolds)
        {
            return rung.pKey;
        }
    }
    return "NEUTRAL";
}

// Title, a space and name, e.g. "King" and a name; when that whole exceeds RULER_TEXT_LIMIT in
// size only the name is shown.
CString RulerText(CString const& title, CString const& name)
{
    CString const whole = title + CString(" ") + name;
    return whole.GetSize() > RULER_TEXT_LIMIT ? name : whole;
}

CString RelationText(CFixedPoint const& value)
{
    // The truncated relation value goes into the RELATION parameter of the RELATION key's text.
    CText relation = KeyText("RELATION");
    relation.Set(CString("RELATION"), NumberText("%d", static_cast<int32_t>(value.GetTruncated())));
    return TextString(relation);
}

CString StabilityText(CFixedPoint const& stability)
{
    // "%+d" always prints a sign: a stability of 2 shows "+2", 0 shows "+0", -3 shows "-3".
    return NumberText("%+d", static_cast<int32_t>(stability.GetTruncated()));
}

CString PrestigeText(CFixedPoint const& prestige)
{
    // Prestige is scaled by 100 before it is shown, so 0.45 is shown as 45.
    return CString(prestige * 100, 0);
}

// Needs at least two tables: the first fills "land_tech", the second "Naval_tech", each as the
// table's short name, ": " and the country's level. Zero or one table gives an empty result, and a
// null table gives no entry, so its box keeps its old text.
std::vector<std::pair<char const*, CString>> TechnologyTexts(CArray<CTechnologyTable*> const& tables,
                                                             CTechnologyStatus const& levels)
{
    std::vector<std::pair<char const*, CString>> texts;
    if (tables.size() <= 1)
    {
        return texts;
    }
    for (auto const& [pBox, index] : {std::pair<char const*, size_t>{"land_tech", 0}, {"Naval_tech", 1}})
    {
        CTechnologyTable const* const pTable = tables[index];
        if (pTable != nullptr)
        {
            texts.emplace_back(pBox,
                               pTable->GetShortName() + CString(": ") + NumberText("%d", levels.GetLevel(*pTable)));
        }
    }
    return texts;
}

// Empty when there is no game state or country database, or when the shown tag names no country.
std::vector<CCountryTag> RelationOrder(CCountryTag const& shown, bool bByRelation, bool bDescending)
{
    std::vector<CCountryTag> order;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pGame == nullptr || pCountries == nullptr || CountryOf(shown) == nullptr)
    {
        return order;
    }
    CList<CRelationSort> sorted;
    // The comparer gets the wanted direction and the negation of bByRelation, so one comparer
    // serves both the by-relation and the by-nation order.
    CRelationCompare const compare(bDescending, !bByRelation);
    int32_t const nCountries = pGame->GetMaxNumberOfCountries();
    // Every id below the game's maximum is tried; countries that do not exist, the shown country
    // itself and countries whose capital the shown one has not discovered are left out.
    for (int32_t id = 0; id < nCountries; ++id)
    {
        CCountryTag const tag = pCountries->IDToTag(id);
        CCountry const* const pCountry = CountryOf(tag);
        if (pCountry == nullptr || !pCountry->Exists() || tag == shown || !HasCapitalDiscoveredBy(*pCountry, shown))
        {
            continue;
        }
        // Each entry carries its tag and its relation value to the shown country, and is inserted
        // in place, so the list is ordered as it grows.
        sorted.InsertSorted(CRelationSort{tag, nationlist::RelationValue(shown, tag).Get()}, compare);
    }
    for (CRelationSort const& entry : sorted)
    {
        order.push_back(entry.m_Country);
    }
    return order;
}
} // namespace diplomacypage

// Each glue binds one button to one member: the nation sort, the relation sort and the list swap.
// Without the page window nothing is attached and no idea icons are placed.
CDiplomacyView::CDiplomacyView(CProviceView& panel, TWindow* pWindow)
    : m_NationGlue(*this, &CDiplomacyView::SortByNation, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_RelationGlue(*this, &CDiplomacyView::SortByRelation, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr),
      m_SwapGlue(*this, &CDiplomacyView::SwapList, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_Country("---", 0),
      m_pWindow(pWindow),
      m_Panel(panel)
{
    CFixedWindow* const pPage = Window();
    if (pPage == nullptr)
    {
        return;
    }
    // Idea icons are created and attached to the page before any button is looked up.
    PlaceIdeaIcons();
    // A missing swap button is reported under the page prefix, e.g. "provincepanel/diplomacy/"
    // followed by SWAP_BUTTON.
    if (TButton* const pSwap = pPage->GetButton(CString(SWAP_BUTTON)))
    {
        pSwap->Attach(&m_SwapGlue);
    }
    else
    {
        Missing(SWAP_BUTTON);
    }
    if (CFixedWindow* const pRelations = RelationWindow())
    {
        // The two sort buttons live in the relation sub-window; a missing one is reported as the
        // relation window's name, "/" and its own, under the page prefix.
        for (auto const& [pName, pGlue] : {std::pair<char const*, CButtonObserverGlue<CDiplomacyView>*>{
                                               SORT_NATION_BUTTON, &m_NationGlue},
                                           {SORT_RELATION_BUTTON, &m_RelationGlue}})
        {
            if (TButton* const pButton = pRelations->GetButton(CString(pName)))
            {
                pButton->Attach(pGlue);
            }
            else
            {
                Missing(std::string(RELATION_WINDOW) + "/" + pName);
            }
        }
    }
}

CDiplomacyView::~CDiplomacyView()
{
    // The panel's window may already be gone with the interface; the glues then have nothing to leave.
    if (CFixedWindow* const pPage = Window())
    {
        // Detaches exactly what the constructor attached. The relation window is looked up
        // directly rather than through RelationWindow, so a window that is absent at teardown is
        // not reported as missing.
        if (TButton* const pSwap = pPage->GetButton(CString(SWAP_BUTTON)))
        {
            pSwap->Detach(&m_SwapGlue);
        }
        if (CFixedWindow* const pRelations = dynamic_cast<CFixedWindow*>(pPage->GetSubWindow(CString(RELATION_WINDOW))))
        {
            if (TButton* const pNation = pRelations->GetButton(CString(SORT_NATION_BUTTON)))
            {
                pNation->Detach(&m_NationGlue);
            }
            if (TButton* const pRelation = pRelations->GetButton(CString(SORT_RELATION_BUTTON)))
            {
                pRelation->Detach(&m_RelationGlue);
            }
        }
    }
}

CFixedWindow* CDiplomacyView::Window() const
{
    // The panel's window goes with the interface; the page's part of it with it.
    return m_Panel.GetWindow().Exists() ? dynamic_cast<CFixedWindow*>(m_pWindow) : nullptr;
}

// Reports the relation window as missing on every call that does not find it, and many methods
// call it, so one absence can be reported many times.
CFixedWindow* CDiplomacyView::RelationWindow() const
{
    CFixedWindow* const pPage = Window();
    if (pPage == nullptr)
    {
        return nullptr;
    }
    auto* const pRelations = dynamic_cast<CFixedWindow*>(pPage->GetSubWindow(CString(RELATION_WINDOW)));
    if (pRelations == nullptr)
    {
        Missing(RELATION_WINDOW);
    }
    return pRelations;
}

// A null window gives null without a report; only a present window lacking the list is reported.
CStandardlistbox* CDiplomacyView::List(CFixedWindow* pWindow, char const* pName) const
{
    CStandardlistbox* const pList = pWindow != nullptr ? pWindow->GetListbox(CString(pName)) : nullptr;
    if (pWindow != nullptr && pList == nullptr)
    {
        Missing(pName);
    }
    return pList;
}

void CDiplomacyView::Missing(std::string const& name) const
{
    // Names are reported with the page prefix, e.g. "provincepanel/diplomacy/label_nation".
    ReportMissing(std::string(PANEL_WINDOW) + "/" + name);
}

void CDiplomacyView::ReportMissing(std::string const& name) const
{
    // The panel tells the screen only of names met after it was made; the page's own are told from the start.
    if (auto* const pIdler = dynamic_cast<CInGameIdler*>(&m_Panel.GetOwner()))
    {
        // The in-game idler takes the report when it owns the panel; any other owner leaves it to
        // the panel.
        pIdler->ReportMissingName(name);
    }
    else
    {
        m_Panel.ReportMissing(name);
    }
}

// Tries a normal text box first, then an instant text box of the same name; only when neither
// exists is the name reported.
void CDiplomacyView::SetText(char const* pBox, CString const& text) const
{
    CFixedWindow* const pPage = Window();
    if (pPage == nullptr)
    {
        return;
    }
    if (CTextBox* const pText = pPage->GetTextBox(CString(pBox)))
    {
        pText->ChangeString(text);
    }
    else if (CInstantTextBox* const pInstant = pPage->GetInstantTextBox(CString(pBox)))
    {
        pInstant->ChangeString(text);
    }
    else
    {
        Missing(pBox);
    }
}

// bEnable only ever enables: with false the icon's enabled state is left as it was, never
// disabled.
void CDiplomacyView::SetFrame(char const* pIcon, int32_t frame, bool bEnable) const
{
    CFixedWindow* const pPage = Window();
    if (pPage == nullptr)
    {
        return;
    }
    CRZIcon* const pFound = pPage->GetIcon(CString(pIcon));
    if (pFound == nullptr)
    {
        Missing(pIcon);
        return;
    }
    pFound->SetFrame(frame);
    if (bEnable)
    {
        pFound->Enable();
    }
}

// Creates IDEA_ICONS icons of IDEA_ICON_TYPE, the first at the start position and each next one
// moved by the offset, named IDEA_ICON plus its index. With a start of (10,20) and an offset of
// (30,0), icon 2 sits at (70,20). A failed creation stops the loop; icons made before it stay.
void CDiplomacyView::PlaceIdeaIcons()
{
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    if (pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    auto const* const pStart = dynamic_cast<CPositionType const*>(pGui->GetGuiType(CString(IDEA_START)));
    auto const* const pOffset = dynamic_cast<CPositionType const*>(pGui->GetGuiType(CString(IDEA_OFFSET)));
    if (pStart == nullptr || pOffset == nullptr)
    {
        ReportMissing(std::string(IDEA_START) + "/" + IDEA_OFFSET);
        return;
    }
    CPoint<int> at = pStart->GetPosition();
    CPoint<int> const step = pOffset->GetPosition();
    for (int32_t i = 0; i < IDEA_ICONS; ++i)
    {
        CRZIcon* const pIcon = pGui->CreateIcon(CString(IDEA_ICON_TYPE), *pSet);
        if (pIcon == nullptr)
        {
            ReportMissing(IDEA_ICON_TYPE);
            return;
        }
        pIcon->Show();
        pIcon->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
        // Window was checked non-null in the constructor before this is called.
        Window()->AttachObject(CString(IDEA_ICON) + NumberText("%d", i), pIcon);
        at.x += step.x;
        at.y += step.y;
    }
}

void CDiplomacyView::Show()
{
    CFixedWindow* const pPage = Window();
    if (pPage == nullptr)
    {
        return;
    }
    // The page always opens on the status side: the relation window is hidden.
    pPage->Show();
    if (CFixedWindow* const pRelations = RelationWindow())
    {
        pRelations->Hide();
    }
}

void CDiplomacyView::Hide()
{
    if (CFixedWindow* const pPage = Window())
    {
        pPage->Hide();
    }
}

bool CDiplomacyView::IsShow() const
{
    CFixedWindow* const pPage = Window();
    return pPage != nullptr && pPage->IsShown();
}

// The tag is kept even when it names no country, and then nothing on the page is filled; Update
// later goes back for such a tag.
void CDiplomacyView::SetCountry(CCountryTag const& country)
{
    m_Country = country;
    CCountry const* const pCountry = CountryOf(country);
    if (pCountry == nullptr)
    {
        return;
    }
    // Counts each filling done for a real country.
    ++m_nFillings;
    CGovernment const* const pGovernment = pCountry->GetGovernment();
    SetText("label_nation", pCountry->GetName());
    SetText("label_fog", pGovernment != nullptr ? pGovernment->GetName() : CString());
    if (CFixedWindow* const pPage = Window())
    {
        if (CRZIcon* const pShield = pPage->GetIcon(CString("countryshield")))
        {
            pShield->SetCustomValue(country.GetID());
        }
        else
        {
            Missing("countryshield");
        }
    }
    // Without a status the label reads "NEUTRAL" and the relation value shows 0.
    CDiplomacyStatus const* const pStatus = PlayerStatus(country);
    SetText("label_relation", KeyTextString(diplomacypage::StatusKey(pStatus)));
    FillStatusLines(pCountry->GetDiplomaticDescription());
    SetText("label_relation_value",
            diplomacypage::RelationText(pStatus != nullptr ? pStatus->GetValue() : CFixedPoint(0)));
    SetText("label_reputation", pCountry->GetBadboyDescription());
    RefreshActionList(country);
    // Religion index as frame, 0 without a religion; false leaves the icon's enabled state
    // unchanged.
    SetFrame("religion_icon", pCountry->GetReligion() != nullptr ? pCountry->GetReligion()->GetIndex() : 0, false);
    SetText("value_stability", diplomacypage::StabilityText(pCountry->GetStability()));
    SetText("value_rank", CString("#") + NumberText("%d", pCountry->CalculateCurrentRank()));
    SetText("value_prestige", diplomacypage::PrestigeText(pCountry->GetPrestige()));
    CMonarch const* const pMonarch = pCountry->GetCurrentMonarch();
    CString const name = pMonarch != nullptr ? pMonarch->GetName() : CString();
    SetText("label_ruler", pGovernment != nullptr
                               ? diplomacypage::RulerText(
                                     pGovernment->GetRulerTitle(pMonarch != nullptr && pMonarch->IsFemale()), name)
                               : name);
    // Each frame is one past the star count CGameIdler::GetStars gives; without a monarch the
    // skill counts as 0.
    SetFrame("administration_stars",
             CGameIdler::GetStars(pMonarch != nullptr ? pMonarch->GetAdministrativeSkill() : 0) + 1, false);
    SetFrame("diplomacy_stars", CGameIdler::GetStars(pMonarch != nullptr ? pMonarch->GetDiplomaticSkill() : 0) + 1,
             false);
    SetFrame("warfare_stars", CGameIdler::GetStars(pMonarch != nullptr ? pMonarch->GetMilitarySkill() : 0) + 1,
             false);
    SetText("label_culture", pCountry->GetPrimaryCulture() != nullptr ? pCountry->GetPrimaryCulture()->GetName()
                                                                      : CString());
    FillAdvisors();
    CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
    CTechnologyStatus const* const pLevels = pCountry->GetTechnologyStatus();
    if (pTechnology != nullptr && pLevels != nullptr)
    {
        for (auto const& [pBox, text] : diplomacypage::TechnologyTexts(pTechnology->GetTables(), *pLevels))
        {
            SetText(pBox, text);
        }
    }
    // An open relation list is rebuilt in its current order mode without flipping the direction;
    // otherwise the status list is the one shown.
    CFixedWindow* const pRelations = RelationWindow();
    if (pRelations != nullptr && pRelations->IsShown())
    {
        FillRelationList(m_bOrderByRelation);
        ShowRelationList(true);
    }
    else
    {
        ShowRelationList(false);
    }
    if (CFixedWindow* const pPage = Window())
    {
        pPage->SetScope(CString(SCOPE));
    }
    FillIdeas();
}

// Wraps the description to the row text box's width and gives each wrapped line its own row, with
// colours carried from line to line by CarryColours. The first row is made before wrapping because
// its text box supplies the font and the width.
void CDiplomacyView::FillStatusLines(CString const& description)
{
    CStandardlistbox* const pList = List(Window(), STATUS_LIST);
    CGui* const pGui = m_Panel.GetGui();
    if (pList == nullptr || pGui == nullptr)
    {
        return;
    }
    // Rows of the previous filling are removed first.
    pList->DeleteAndRemoveAll();
    auto const newRow = [this, pGui, pList]() {
        // Each row is made with new and added to the list; the next filling's DeleteAndRemoveAll
        // removes it.
        auto* const pRow = new CStandardlistboxItem(*pGui, m_Panel.GetSet(), CString(STATUS_ROW));
        pList->Add(pRow, true);
        auto* const pRowWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
        CInstantTextBox* const pText =
            pRowWindow != nullptr ? pRowWindow->GetInstantTextBox(CString(STATUS_ROW_TEXT)) : nullptr;
        if (pText == nullptr)
        {
            ReportMissing(std::string(STATUS_ROW) + "/" + STATUS_ROW_TEXT);
        }
        return std::pair<CFixedWindow*, CInstantTextBox*>(pRowWindow, pText);
    };
    auto [pRowWindow, pText] = newRow();
    if (pText == nullptr)
    {
        // Without the row's text box nothing is wrapped and the list keeps that one bare row.
        return;
    }
    pText->ChangeString(CString());
    CTextBuffer buffer(pGui->ReturnClipboard(), pGui->GetGraphics().GetFont(pText->GetFontName()));
    buffer.SetPixelSize(pText->GetMaxWidth(), STATUS_WRAP_HEIGHT);
    CArray<CString> const lines = COverviewView::CarryColours(buffer.GetWrappedString(description));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        pText->ChangeString(lines[i]);
        // pText is only non-null when pRowWindow is, so the row window here is never null. Each
        // row is sized to the fixed width and the height of its line's text.
        pRowWindow->SetSize(CVector2<short>(STATUS_ROW_WIDTH, pText->GetSize().y));
        // A new row is made only between lines, so no empty row trails the last line; a
        // description with no lines leaves one blank row.
        if (i + 1 < lines.size())
        {
            std::tie(pRowWindow, pText) = newRow();
            if (pText == nullptr)
            {
                return;
            }
        }
    }
}

// All three advisor icons are first set to the empty frame and enabled, then the court's first
// three advisors overwrite their frames in court order; a court with fewer leaves the rest empty.
void CDiplomacyView::FillAdvisors()
{
    CCountry const* const pCountry = CountryOf(m_Country);
    int32_t const empty = CCourtView::EmptyTypeFrame();
    char const* const icons[] = {"advisor_1", "advisor_2", "advisor_3"};
    for (char const* pIcon : icons)
    {
        SetFrame(pIcon, empty, true);
    }
    if (pCountry == nullptr)
    {
        return;
    }
    size_t n = 0;
    for (CAdvisor const* pAdvisor : pCountry->GetCourt())
    {
        if (n >= std::size(icons))
        {
            break;
        }
        SetFrame(icons[n], CCourtView::TypeFrame(pAdvisor), false);
        ++n;
    }
}

void CDiplomacyView::FillIdeas()
{
    CFixedWindow* const pPage = Window();
    CCountry const* const pCountry = CountryOf(m_Country);
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    if (pPage == nullptr || pCountry == nullptr)
    {
        return;
    }
    // Frame for a slot without a valid idea: one past the number of ideas, or 0 without the idea
    // database.
    int32_t const emptyFrame = pIdeas != nullptr ? pIdeas->GetNumberOfIdeas() + 1 : 0;
    int32_t i = 0;
    for (CIdea const* pIdea : pCountry->GetIdeas())
    {
        if (i >= IDEA_ICONS)
        {
            break;
        }
        auto* const pIcon =
            dynamic_cast<CRZIcon*>(pPage->GetGuiObject(CString(IDEA_ICON) + NumberText("%d", i)));
        // The index moves on before the null check, so a missing icon does not shift later ideas
        // onto the wrong icon.
        ++i;
        if (pIcon == nullptr)
        {
            continue;
        }
        // An icon follows its slot both ways: a slot filled again shows its idea enabled.
        if (pIdea != nullptr && pIdea->IsValid())
        {
            pIcon->SetFrame(pIdea->GetIndex());
            pIcon->Enable();
        }
        else
        {
            pIcon->SetFrame(emptyFrame);
            pIcon->Disable();
        }
    }
}

// A country that is gone or no longer exists sends the panel back. Otherwise every action row is
// refreshed and the spy button is enabled only while the player has at least one spy envoy.
void CDiplomacyView::Update()
{
    CCountry const* const pPlayer = Player();
    CCountry const* const pCountry = CountryOf(m_Country);
    if (pCountry == nullptr || !pCountry->Exists())
    {
        m_Panel.Back();
        return;
    }
    if (CStandardlistbox* const pActions = List(Window(), ACTION_LIST))
    {
        for (CStandardlistboxItem* pRow : pActions->GetRows())
        {
            if (auto* const pItem = dynamic_cast<CDiplomaticActionItem*>(pRow))
            {
                pItem->Refresh();
            }
        }
    }
    if (CFixedWindow* const pPage = Window())
    {
        if (TButton* const pSpy = pPage->GetButton(CString(SPY_BUTTON)))
        {
            if (pPlayer != nullptr && pPlayer->GetAmountOfEnvoys(ENVOY_SPIES) >= CFixedPoint(1))
            {
                pSpy->Enable();
            }
            else
            {
                pSpy->Disable();
            }
        }
    }
    // The mark of a change is the view's to clear; a status that is not there yet is not made for it.
    CDiplomacyStatus* const pStatus = PlayerStatus(m_Country) != nullptr ? pPlayer->GetRelation(m_Country) : nullptr;
    if (pStatus != nullptr && pStatus->HasChanged())
    {
        SetCountry(m_Country);
    }
}

// The relation window and the status list take turns: showing one hides the other.
void CDiplomacyView::ShowRelationList(bool bShow)
{
    CFixedWindow* const pRelations = RelationWindow();
    CStandardlistbox* const pStatus = List(Window(), STATUS_LIST);
    if (pRelations != nullptr)
    {
        if (bShow)
        {
            pRelations->Show();
        }
        else
        {
            pRelations->Hide();
        }
    }
    if (pStatus != nullptr)
    {
        if (bShow)
        {
            pStatus->Hide();
        }
        else
        {
            pStatus->Show();
        }
    }
}

// Stores the order mode, then takes the direction belonging to that mode. m_RelationRows is
// updated even when the list or the in-game idler is missing; the list is hidden while rebuilt and
// shown again after.
void CDiplomacyView::FillRelationList(bool bByRelation)
{
    m_bOrderByRelation = bByRelation;
    m_RelationRows = diplomacypage::RelationOrder(m_Country, bByRelation,
                                                   bByRelation ? m_bRelationDescending : m_bNationDescending);
    CStandardlistbox* const pList = List(RelationWindow(), RELATION_LIST);
    auto* const pIdler = dynamic_cast<CInGameIdler*>(&m_Panel.GetOwner());
    if (pList == nullptr || pIdler == nullptr || pIdler->GetGui() == nullptr)
    {
        return;
    }
    pList->Hide();
    pList->DeleteAndRemoveAll();
    for (CCountryTag const& tag : m_RelationRows)
    {
        pList->Add(new CRelationEntry(*pIdler, tag, m_Country), bByRelation);
    }
    pList->Show();
}

// With bToggle the nation direction flips before the list is rebuilt by nation.
void CDiplomacyView::DoNationSort(bool bToggle)
{
    if (bToggle)
    {
        m_bNationDescending = !m_bNationDescending;
    }
    FillRelationList(false);
}

// With bToggle the relation direction flips before the list is rebuilt by relation.
void CDiplomacyView::DoRelationSort(bool bToggle)
{
    if (bToggle)
    {
        m_bRelationDescending = !m_bRelationDescending;
    }
    FillRelationList(true);
}

void CDiplomacyView::SortByNation()
{
    DoNationSort(true);
}

void CDiplomacyView::SortByRelation()
{
    DoRelationSort(true);
}

// An open relation list closes back to the status list. Opening it always goes through
// DoRelationSort(true), so each opening orders by relation and flips the relation direction.
void CDiplomacyView::SwapList()
{
    CFixedWindow* const pRelations = RelationWindow();
    if (pRelations != nullptr && pRelations->IsShown())
    {
        ShowRelationList(false);
        return;
    }
    DoRelationSort(true);
    ShowRelationList(true);
}

// Matches the object's name against the page's known names in turn and returns at the first match;
// a null object or a shown tag that names no country gives an empty tip.
CToolTip CDiplomacyView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CCountry const* const pCountry = CountryOf(m_Country);
    if (pObject == nullptr || pCountry == nullptr)
    {
        return tip;
    }
    CString const name = pObject->GetName();
    CMonarch const* const pMonarch = pCountry->GetCurrentMonarch();
    if (name == CString(SPY_BUTTON))
    {
        CCountry const* const pPlayer = Player();
        // The spy button only has a tip while no spy can be sent.
        if (pPlayer == nullptr || pPlayer->GetAmountOfEnvoys(ENVOY_SPIES) < CFixedPoint(1))
        {
            tip.m_MainText = KeyTextString("NO_SPIES_TO_SEND");
        }
        return tip;
    }
    // Every action row's button has the same name, so the row that holds this object supplies the
    // tip, moved to ACTION_TIP_X.
    if (name == CString(CDiplomaticActionItem::BUTTON))
    {
        CStandardlistbox* const pActions = List(Window(), ACTION_LIST);
        if (pActions == nullptr)
        {
            return tip;
        }
        for (CStandardlistboxItem* pRow : pActions->GetRows())
        {
            auto* const pItem = dynamic_cast<CDiplomaticActionItem*>(pRow);
            if (pItem != nullptr && pItem->HasObject(pObject))
            {
                tip = pItem->GetToolTip();
                tip.m_Position = CVector2<short>(ACTION_TIP_X, 0);
                return tip;
            }
        }
        return tip;
    }
    // The idea icons share one type name; the icon's slot is found by comparing it with each named
    // icon, only up to the number of the country's ideas.
    if (name == CString(IDEA_ICON_TYPE))
    {
        CFixedWindow* const pPage = Window();
        CArray<CIdea const*> const& ideas = pCountry->GetIdeas();
        for (int32_t i = 0; pPage != nullptr && i < IDEA_ICONS && i < static_cast<int32_t>(ideas.size()); ++i)
        {
            if (pPage->GetGuiObject(CString(IDEA_ICON) + NumberText("%d", i)) != pObject)
            {
                continue;
            }
            CIdea const* const pIdea = ideas[static_cast<size_t>(i)];
            if (pIdea != nullptr && pIdea->IsValid())
            {
                tip.m_MainText = pIdea->GetName();
                tip.m_SecondText = pIdea->GetFullDescription();
            }
            return tip;
        }
        return tip;
    }
    struct SSkill
    {
        char const* pIcon;
        char const* pKey;
    };
    for (SSkill const& skill : {SSkill{"administration_stars", "COURT_ADM"}, SSkill{"diplomacy_stars", "COURT_DIP"},
                                SSkill{"warfare_stars", "COURT_MIL"}})
    {
        if (name != CString(skill.pIcon))
        {
            continue;
        }
        if (pMonarch != nullptr)
        {
            // Index 6 is the first letter after "COURT_": 'A' for "COURT_ADM", 'D' for
            // "COURT_DIP", and anything else, here 'M', takes the military skill.
            bool const adm = skill.pKey[6] == 'A';
            bool const dip = skill.pKey[6] == 'D';
            int32_t const value = adm   ? pMonarch->GetAdministrativeSkill()
                                  : dip ? pMonarch->GetDiplomaticSkill()
                                        : pMonarch->GetMilitarySkill();
            CText text = KeyText(skill.pKey);
            text.Set(CString("VALUE"), NumberText("%d", value));
            tip.m_MainText = TextString(text);
            tip.m_SecondText = adm   ? pMonarch->GetAdmDescription()
                               : dip ? pMonarch->GetDipDescription()
                                     : pMonarch->GetMilDescription();
        }
        return tip;
    }
    if (name == CString("religion_icon"))
    {
        if (CReligion const* const pReligion = pCountry->GetReligion())
        {
            tip.m_MainText = pReligion->GetName();
            tip.m_SecondText = pReligion->GetGlobalModifier().GetFullDescription();
        }
        return tip;
    }
    // The nth advisor icon shows the nth advisor in court order: name, a new line, the type's name
    // and ": " with the skill; no advisor at that place gives an empty tip.
    char const* const advisors[] = {"advisor_1", "advisor_2", "advisor_3"};
    for (size_t n = 0; n < std::size(advisors); ++n)
    {
        if (name != CString(advisors[n]))
        {
            continue;
        }
        size_t i = 0;
        for (CAdvisor const* pAdvisor : pCountry->GetCourt())
        {
            if (i++ == n && pAdvisor != nullptr)
            {
                tip.m_MainText = pAdvisor->GetName() + CString("\n") +
                                 (pAdvisor->GetType() != nullptr ? pAdvisor->GetType()->GetName() : CString()) +
                                 CString(": ") + NumberText("%d", pAdvisor->GetSkill());
            }
        }
        return tip;
    }
    // Both relation labels show the player's yearly relation change with the shown country.
    if (name == CString("label_relation") || name == CString("label_relation_value"))
    {
        CCountry const* const pPlayer = Player();
        if (pPlayer != nullptr)
        {
            tip.m_MainText = KeyTextString("RELATION_CHANGE_VALUE") + CString(" ") +
                             nationlist::YearlyChangeText(pPlayer->GetRelationProgress(m_Country));
        }
    }
    return tip;
}

// The dialog is remembered even when null. It is moved to the panel's main window position when
// the panel gives one, brought to the front and registered with the panel's owner for updates.
void CDiplomacyView::OpenDialog(CRZ5Dialog* pDialog)
{
    m_pLastDialog = pDialog;
    if (pDialog == nullptr)
    {
        return;
    }
    CVector2<short> position;
    if (m_Panel.GetMainWindowPosition(position))
    {
        pDialog->MoveTo(position);
    }
    pDialog->MoveToFront();
    m_Panel.GetOwner().AddUpdateable(pDialog);
}
