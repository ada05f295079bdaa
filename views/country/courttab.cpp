// CCourtView: the ruler and the advisor seats of the court tab, the selection list of a seat and the confirmation
// dialog that posts the change of advisor.
#include "views/country/courttab.h"

#include <algorithm>
#include <string>

#include "engine/core/gregoriandate.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/rules/advisortype.h"
#include "game/rules/government.h"
#include "game/session/gameidler.h"
#include "engine/session/session.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
// The accession date as the court writes it: weekday, day, month and year.
char const COURT_ACCESSION_PATTERN[] = "dw w d , w mw w y";
char const COURT_SEAT_BUTTON[] = "greatmen_button";
char const COURT_SKILL_ICON[] = "greatman_skill";
char const COURT_EXCLUSIVE_OVERLAY[] = "great_men_exclusive_overlay";
char const COURT_NO_ADVISORS_LABEL[] = "no_advisors_label";
char const COURT_DISMISS_BUTTON[] = "dismiss_button";

// Every helper below goes through this and copes with a null game state, so the court tab can be
// built and asked before a game exists.
CCurrentGameState* CourtGame()
{
    return CCurrentGameState::GetInstance();
}

// The tag's ID is checked against the number of countries before the lookup: with 10 countries, an
// ID of 10 or -1 yields null instead of reaching GetCountry.
CCountry* CourtCountry(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = CourtGame();
    if (pGame == nullptr || tag.GetID() < 0 || static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

// Without a game state the default tag is returned, which CourtCountry then has to turn away by
// its range check.
CCountryTag CourtPlayerTag()
{
    CCurrentGameState const* const pGame = CourtGame();
    return pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
}

CRZ5Date CourtDate()
{
    CCurrentGameState const* const pGame = CourtGame();
    return pGame != nullptr ? pGame->GetDate() : CRZ5Date();
}

// The icon is shown before its frame is set, so an icon hidden earlier by HideCourtIcon appears
// again once a seat or row gets an advisor.
void SetCourtFrame(CFixedWindow* pWindow, char const* pIcon, int32_t nFrame)
{
    if (CRZIcon* const pFound = pWindow != nullptr ? pWindow->GetIcon(CString(pIcon)) : nullptr)
    {
        pFound->Show();
        pFound->SetFrame(nFrame);
    }
}

void HideCourtIcon(CFixedWindow* pWindow, char const* pIcon)
{
    if (CRZIcon* const pFound = pWindow != nullptr ? pWindow->GetIcon(CString(pIcon)) : nullptr)
    {
        pFound->Hide();
    }
}

void EnableCourtButton(CFixedWindow* pWindow, char const* pButton, bool bEnable)
{
    if (TButton* const pFound = pWindow != nullptr ? pWindow->GetButton(CString(pButton)) : nullptr)
    {
        // Only one of the two calls runs, so the button keeps whatever else it had and just
        // changes between enabled and disabled.
        bEnable ? pFound->Enable() : pFound->Disable();
    }
}

void SetCourtButtonFrame(CFixedWindow* pWindow, char const* pButton, int32_t nFrame)
{
    if (TButton* const pFound = pWindow != nullptr ? pWindow->GetButton(CString(pButton)) : nullptr)
    {
        pFound->SetFrame(nFrame);
    }
}

// Seats and the selection hold this object in place of a null pointer, so they can always ask it
// for a name.
CAdvisor* CourtNullAdvisor()
{
    return CNullAdvisor::GetNullAdvisor();
}

// Both a null pointer and an advisor whose IsValid is false are treated as an empty seat by every
// text and frame below.
bool IsShownCourtAdvisor(CAdvisor const* pAdvisor)
{
    return pAdvisor != nullptr && pAdvisor->IsValid();
}
} // namespace

// --- The texts of an advisor -----------------------------------------------------------------------------------------

CString CCourtView::EffectText(CAdvisor const& advisor)
{
    // Worked out in a modifier of its own, the way the advisor's is: hovering and listing change no advisor.
    CModifier effect;
    // A modifier of its own is built from the type, so hovering or listing an advisor leaves the
    // advisor's own modifier untouched; an advisor without a type gives the description of an
    // empty modifier.
    if (CAdvisorType const* const pType = advisor.GetType())
    {
        effect += *pType;
    }
    // The type's effect is scaled by the skill as a whole number, so an advisor of skill 3 shows
    // three times the effect of the type.
    effect *= CFixedPoint(static_cast<int>(advisor.GetSkill()));
    effect.EraseAdded();
    return effect.GetFullDescription();
}

CString CCourtView::MonthlyCostText(float fCost)
{
    // One decimal, then a fixed character, a space and the COUVIEW_MCOST text: a cost of 3 reads
    // "3.0", then that character, a space and the key's text.
    return NumberText("%.1f\xA4 ", static_cast<double>(fCost)) + KeyString("COUVIEW_MCOST");
}

CString CCourtView::DescriptionText(CAdvisor const& advisor, int32_t nYear)
{
    CText description = KeyText("ADVISOR_DESC");
    // AGE is the year passed in minus the year of the advisor's date: in 1450, an advisor dated
    // 1420 shows 30.
    description.Set(CString("AGE"), NumberText("%d", nYear - advisor.GetDate().GetYear()));
    return TextString(description);
}

CString CCourtView::PriceText(float fPrice)
{
    // One decimal and no suffix, for the purchase price of a list row; 40 gives "40.0".
    return NumberText("%.1f", static_cast<double>(fPrice));
}

// The number of advisor types serves as the frame of an empty seat, one frame beyond the type
// indices if these start at 0: with 12 types it is frame 12; without the type database it is 0.
int32_t CCourtView::EmptyTypeFrame()
{
    CAdvisorTypeDataBase const* const pTypes = CAdvisorTypeDataBase::AccessInstance();
    return pTypes != nullptr ? pTypes->GetNumberOfEntries() : 0;
}

// An empty seat, or an advisor without a type, gets the empty frame; every other advisor gets the
// index of its type.
int32_t CCourtView::TypeFrame(CAdvisor const* pAdvisor)
{
    if (!IsShownCourtAdvisor(pAdvisor) || pAdvisor->GetType() == nullptr)
    {
        return EmptyTypeFrame();
    }
    return pAdvisor->GetType()->GetIndex();
}

// Collects the player's pool entries that report themselves available to the player, highest skill
// first; an empty vector when there is no game or no pool.
std::vector<CAdvisor*> CCourtView::Candidates(CCountry const& player)
{
    std::vector<CAdvisor*> candidates;
    CCurrentGameState* const pGame = CourtGame();
    CAdvisorPool const* const pPool =
        pGame != nullptr ? pGame->AccessAdvisorManagement().GetAvailable(player.GetCountryTag()) : nullptr;
    if (pPool == nullptr)
    {
        return candidates;
    }
    for (CAdvisor* pAdvisor : *pPool)
    {
        if (pAdvisor != nullptr && pAdvisor->Availiable(player.GetCountryTag()))
        {
            candidates.push_back(pAdvisor);
        }
    }
    // stable_sort keeps the pool order among equal skills: skills 2, 5, 2 come out as 5, 2, 2, the
    // two 2s in their pool order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](CAdvisor const* pLeft, CAdvisor const* pRight) { return pLeft->GetSkill() > pRight->GetSkill(); });
    return candidates;
}

// --- A seat ----------------------------------------------------------------------------------------------------------

CCourtAdvisorSlot::CCourtAdvisorSlot(CInGameIdler& idler, int32_t nIndex, CCourtView& view)
    : m_Glue(*this, &CCourtAdvisorSlot::Change, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_nIndex(nIndex),
      m_pView(&view),
      m_pAdvisor(CourtNullAdvisor()),
      m_pIdler(&idler)
{
    // Without a page that is a fixed window the seat gets no window, and every later text or frame
    // call on it does nothing, because the helpers accept a null window.
    CFixedWindow* const pPage = dynamic_cast<CFixedWindow*>(view.GetPage());
    if (pPage == nullptr)
    {
        return;
    }
    // The seat's window is named after its index, "0", "1" and so on; the destructor removes it by
    // the same name.
    m_pWindow = pPage->CreateSubWindow(CString(WINDOW_TYPE), NumberText("%d", nIndex));
    if (m_pWindow == nullptr)
    {
        idler.ReportMissingName(WINDOW_TYPE);
        return;
    }
    // Seats stay hidden until ConfigureGreatMen places and shows them.
    m_pWindow->Hide();
    if (TButton* const pButton = m_pWindow->GetButton(CString(COURT_SEAT_BUTTON)))
    {
        // A click on the seat's button reaches Change, which opens the selection for this seat.
        pButton->Attach(&m_Glue);
    }
    else
    {
        idler.ReportMissingName(std::string(WINDOW_TYPE) + "/" + COURT_SEAT_BUTTON);
    }
}

CCourtAdvisorSlot::~CCourtAdvisorSlot()
{
    // A seat whose window was never created has nothing to remove; the page is looked up again
    // because it is not kept.
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (CFixedWindow* const pPage = dynamic_cast<CFixedWindow*>(m_pView->GetPage()))
    {
        pPage->KillFixedWindow(NumberText("%d", m_nIndex));
    }
}

void CCourtAdvisorSlot::Reset(CAdvisor* pAdvisor)
{
    // m_pAdvisor is never left null: a null argument becomes the null advisor, so GetName below is
    // always callable.
    m_pAdvisor = pAdvisor != nullptr ? pAdvisor : CourtNullAdvisor();
    CFixedWindow* const pWindow = m_pWindow;
    countryview::SetBoxText(pWindow, "domestictext_greatmen_name", m_pAdvisor->GetName());
    if (IsShownCourtAdvisor(m_pAdvisor))
    {
        countryview::SetBoxText(pWindow, "domestictext_greatmen_effect", CCourtView::EffectText(*m_pAdvisor));
        countryview::SetBoxText(pWindow, "domestictext_greatmen_title", CString());
        countryview::SetBoxText(pWindow, "domestictext_greatmen_value",
                CCourtView::MonthlyCostText(m_pAdvisor->GetMonthlyCost(CourtPlayerTag()).Get()));
        countryview::SetBoxText(pWindow, "domestictext_greatmen_desc",
                CCourtView::DescriptionText(*m_pAdvisor, CourtDate().GetYear()));
        // The skill icon's frame is the skill plus one: skill 2 shows frame 3.
        SetCourtFrame(pWindow, COURT_SKILL_ICON, m_pAdvisor->GetSkill() + 1);
    }
    else
    {
        // All four text boxes are cleared, so an emptied seat shows nothing left over from the
        // advisor it had before.
        for (char const* pBox : {"domestictext_greatmen_effect", "domestictext_greatmen_title",
                                 "domestictext_greatmen_value", "domestictext_greatmen_desc"})
        {
            countryview::SetBoxText(pWindow, pBox, CString());
        }
        HideCourtIcon(pWindow, COURT_SKILL_ICON);
    }
    // Runs in both cases, so an empty seat shows the empty type frame from EmptyTypeFrame.
    SetCourtButtonFrame(pWindow, COURT_SEAT_BUTTON, CCourtView::TypeFrame(m_pAdvisor));
}

void CCourtAdvisorSlot::Change()
{
    m_pView->OpenSubMenuFor(m_nIndex);
}

// --- The tab ---------------------------------------------------------------------------------------------------------

CCourtView::CCourtView(CInGameIdler& idler)
    : CCountryView("domesticpanel_court", idler),
      m_BackGlue(*this, &CCourtView::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DismissGlue(*this, &CCourtView::Sack, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // Without the page no seats are made at all; m_Slots stays empty and the loops of every other
    // method do nothing.
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    pWindow->Hide();
    for (int32_t i = 0; i < SEATS; ++i)
    {
        m_Slots.push_back(std::make_unique<CCourtAdvisorSlot>(idler, i, *this));
    }
    // A missing selection window is reported, and the constructor stops before attaching the
    // buttons and before setting the page's scope.
    CFixedWindow* const pSelect = SelectWindow();
    if (pSelect == nullptr)
    {
        idler.ReportMissingName(GetWindowName() + "/" + SELECT_WINDOW);
        return;
    }
    // "back_button" is tied to Back and the dismiss button to Sack; a button that is missing is
    // reported by its path and left unattached.
    for (auto const& [pButton, pGlue] : {std::pair<char const*, CButtonObserverGlue<CCourtView>*>{"back_button", &m_BackGlue},
                                         std::pair<char const*, CButtonObserverGlue<CCourtView>*>{COURT_DISMISS_BUTTON,
                                                                                                 &m_DismissGlue}})
    {
        if (TButton* const pFound = pSelect->GetButton(CString(pButton)))
        {
            pFound->Attach(pGlue);
        }
        else
        {
            idler.ReportMissingName(std::string(SELECT_WINDOW) + "/" + pButton);
        }
    }
    pWindow->SetScope(CString(SCOPE));
}

CCourtView::~CCourtView() = default;

CFixedWindow* CCourtView::Window() const
{
    return dynamic_cast<CFixedWindow*>(Page());
}

CFixedWindow* CCourtView::SelectWindow() const
{
    CFixedWindow* const pWindow = Window();
    return pWindow != nullptr ? dynamic_cast<CFixedWindow*>(pWindow->GetSubWindow(CString(SELECT_WINDOW))) : nullptr;
}

CStandardlistbox* CCourtView::SelectList() const
{
    CFixedWindow* const pSelect = SelectWindow();
    return pSelect != nullptr ? pSelect->GetListbox(CString(SELECT_LIST)) : nullptr;
}

CCountry* CCourtView::Player() const
{
    return CourtCountry(CourtPlayerTag());
}

void CCourtView::Show()
{
    // The window and the player are fetched first, but the page is shown even when the player's
    // country is missing, and only then does the method stop.
    CFixedWindow* const pWindow = Window();
    CCountry* const pCountry = Player();
    // The page is a part of the panel's window, which the panel brings to the front.
    CCountryView::Show();
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    CMonarch const* const pMonarch = pCountry->GetCurrentMonarch();
    CGovernment const* const pGovernment = pCountry->GetGovernment();
    // The title depends on whether the monarch is female; without a government the box is emptied,
    // and without a monarch the male form is used.
    countryview::SetBoxText(pWindow, "domestictext_rulertitles",
            pGovernment != nullptr ? pGovernment->GetRulerTitle(pMonarch != nullptr && pMonarch->IsFemale())
                                   : CString());
    countryview::SetBoxText(pWindow, "domestictext_rulername", pMonarch != nullptr ? pMonarch->GetName() : CString());
    // Only a valid monarch sets the accession date; otherwise the box keeps whatever text it had.
    if (pMonarch != nullptr && pMonarch->IsValid())
    {
        CRZ5Date const accession = CCountry::FindInauguration(
            pMonarch, dynamic_cast<CHistoryEntry const*>(pCountry->GetHistory()));
        countryview::SetBoxText(pWindow, "domestictext_inaugurationyear",
                accession.GetString(CString(COURT_ACCESSION_PATTERN), CSettings::AccessInstance().GetTextCondition()));
    }
    // Without a monarch the stars are worked out from a skill of 0; the frame is always the star
    // count plus one.
    SetCourtFrame(pWindow, "administration_skill",
             CGameIdler::GetStars(pMonarch != nullptr ? pMonarch->GetAdministrativeSkill() : 0) + 1);
    SetCourtFrame(pWindow, "diplomatic_skill",
             CGameIdler::GetStars(pMonarch != nullptr ? pMonarch->GetDiplomaticSkill() : 0) + 1);
    SetCourtFrame(pWindow, "military_skill",
             CGameIdler::GetStars(pMonarch != nullptr ? pMonarch->GetMilitarySkill() : 0) + 1);
    // The selection is hidden so that the tab always opens on the seats, even if it was left with
    // the selection open.
    if (CFixedWindow* const pSelect = SelectWindow())
    {
        pSelect->Hide();
    }
    pWindow->SetScope(CString(SCOPE));
    // Must run after the page is shown, because the seats are placed from the page's screen
    // position.
    ConfigureGreatMen();
}

void CCourtView::Hide()
{
    CCountryView::Hide();
    // The seats are hidden one by one as well, because ConfigureGreatMen shows each of them on its
    // own.
    HideCourt();
}

void CCourtView::HideCourt()
{
    for (std::unique_ptr<CCourtAdvisorSlot> const& pSlot : m_Slots)
    {
        if (pSlot->GetWindow() != nullptr)
        {
            pSlot->GetWindow()->Hide();
        }
    }
}

void CCourtView::ConfigureGreatMen()
{
    CCountry const* const pCountry = Player();
    if (pCountry == nullptr || Window() == nullptr)
    {
        return;
    }
    auto const* const pStart =
        dynamic_cast<CPositionType const*>(Idler().GetGui()->GetGuiType(CString("domestic_advisor_start")));
    auto const* const pOffset =
        dynamic_cast<CPositionType const*>(Idler().GetGui()->GetGuiType(CString("domestic_advisor_offset")));
    // Missing position types are reported, but placement goes on with (0, 0), so without both
    // types every seat lands on the page's corner.
    if (pStart == nullptr || pOffset == nullptr)
    {
        Idler().ReportMissingName("domestic_advisor_start/domestic_advisor_offset");
    }
    // The seats are placed on the screen: the positions count from the page's corner.
    CVector2<short> const page = Window()->GetScreenPosition();
    CPoint<int> at = pStart != nullptr ? pStart->GetPosition() : CPoint<int>(0, 0);
    at.x += page.x;
    at.y += page.y;
    CPoint<int> const step = pOffset != nullptr ? pOffset->GetPosition() : CPoint<int>(0, 0);
    // The court is walked in its order alongside the seats: seat i gets the court's i-th advisor,
    // and seats beyond the court's end get the null advisor.
    auto court = pCountry->GetCourt().begin();
    for (std::unique_ptr<CCourtAdvisorSlot> const& pSlot : m_Slots)
    {
        CAdvisor* pAdvisor = CourtNullAdvisor();
        if (court != pCountry->GetCourt().end())
        {
            pAdvisor = *court;
            ++court;
        }
        pSlot->Reset(pAdvisor);
        if (CFixedWindow* const pSeat = pSlot->GetWindow())
        {
            pSeat->Show();
            // The coordinates are narrowed to short for MoveTo.
            pSeat->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
            pSeat->MoveToFront();
            pSeat->SetScope(CString(SCOPE));
        }
        at.x += step.x;
        at.y += step.y;
    }
}

void CCourtView::FillSelectedAdvisor(CFixedWindow& select, CAdvisor const& advisor) const
{
    // The cost title is emptied and the other boxes filled from the same texts a seat shows.
    countryview::SetBoxText(&select, "domestictext_greatmen_selection_name_effect", EffectText(advisor));
    countryview::SetBoxText(&select, "domestictext_greatmen_selection_cost_title", CString());
    countryview::SetBoxText(&select, "domestictext_greatmen_selection_cost_value",
            MonthlyCostText(advisor.GetMonthlyCost(CourtPlayerTag()).Get()));
    countryview::SetBoxText(&select, "domestictext_greatmen_selection_desc", DescriptionText(advisor, CourtDate().GetYear()));
    SetCourtFrame(&select, "greatmen_selection_current", TypeFrame(&advisor));
    SetCourtFrame(&select, COURT_SKILL_ICON, advisor.GetSkill() + 1);
}

void CCourtView::ShowNoAdvisorsLabel(CFixedWindow& select, bool bEmpty) const
{
    // Shown whenever the list is empty, however often it was hidden before.
    if (CInstantTextBox* const pLabel = select.GetInstantTextBox(CString(COURT_NO_ADVISORS_LABEL)))
    {
        // Shown or hidden on every call, so the label follows the current list however often it
        // was toggled before.
        bEmpty ? pLabel->Show() : pLabel->Hide();
    }
}

void CCourtView::OpenSubMenuFor(int32_t nIndex)
{
    CFixedWindow* const pSelect = SelectWindow();
    CStandardlistbox* const pList = SelectList();
    CCountry const* const pCountry = Player();
    // An index outside the seats, or no player country, leaves the view as it is: nothing is
    // hidden and no selection is recorded.
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(m_Slots.size()) || pCountry == nullptr)
    {
        return;
    }
    // The seats are hidden so the selection takes their place on the page.
    HideCourt();
    // The chosen seat and its advisor are kept for Sack and for Update's rebuilding of the list,
    // even when the selection window is missing.
    m_pSelectedAdvisor = m_Slots[static_cast<size_t>(nIndex)]->GetAdvisor();
    m_nSelectedSlot = nIndex;
    if (pSelect == nullptr)
    {
        return;
    }
    pSelect->Show();
    countryview::SetBoxText(pSelect, "domestictext_greatmen_selection_name_current", m_pSelectedAdvisor->GetName());
    if (IsShownCourtAdvisor(m_pSelectedAdvisor))
    {
        EnableCourtButton(pSelect, COURT_DISMISS_BUTTON, true);
        FillSelectedAdvisor(*pSelect, *m_pSelectedAdvisor);
    }
    else
    {
        for (char const* pBox : {"domestictext_greatmen_selection_name_effect",
                                 "domestictext_greatmen_selection_cost_title",
                                 "domestictext_greatmen_selection_cost_value", "domestictext_greatmen_selection_desc"})
        {
            countryview::SetBoxText(pSelect, pBox, CString());
        }
        SetCourtFrame(pSelect, "greatmen_selection_current", EmptyTypeFrame());
        HideCourtIcon(pSelect, COURT_SKILL_ICON);
        // An empty seat has nobody to dismiss, so the dismiss button is disabled.
        EnableCourtButton(pSelect, COURT_DISMISS_BUTTON, false);
    }
    if (pList == nullptr)
    {
        Idler().ReportMissingName(std::string(SELECT_WINDOW) + "/" + SELECT_LIST);
        // Without the list the label is shown as if there were no candidates.
        ShowNoAdvisorsLabel(*pSelect, true);
        return;
    }
    // The old rows are deleted and the list is rebuilt from Candidates, each row remembering the
    // seat it would fill.
    pList->DeleteAndRemoveAll();
    for (CAdvisor* pCandidate : Candidates(*pCountry))
    {
        pList->Add(new CSelectNewAdvisor(&Idler(), pCandidate, nIndex, this), true);
    }
    pList->Show();
    ShowNoAdvisorsLabel(*pSelect, pList->GetNumberOfItems() == 0);
    // Window() is not null here, because a selection window is only found through it.
    Window()->SetScope(CString(SCOPE));
}

void CCourtView::Back()
{
    Idler().ResetView();
}

void CCourtView::Sack()
{
    // Nothing happens until a seat has been opened: a slot of -1 counts as no seat chosen.
    if (m_pSelectedAdvisor == nullptr || m_nSelectedSlot == -1)
    {
        return;
    }
    // A dialog without an advisor to hire is the dismissal form; on acceptance it posts an empty
    // ID for the chosen seat.
    auto* const pDialog = new CConfirmNewAdvisor(&Idler(), nullptr, m_nSelectedSlot, m_pSelectedAdvisor);
    Idler().AddUpdateable(pDialog);
}

void CCourtView::Update()
{
    CCountry const* const pCountry = Player();
    if (pCountry == nullptr || Window() == nullptr)
    {
        return;
    }
    // 1. The seats follow the court.
    auto court = pCountry->GetCourt().begin();
    // Step 1: each seat is compared with the court in order; at the first seat that differs, every
    // seat is set up again and the comparison stops.
    for (std::unique_ptr<CCourtAdvisorSlot> const& pSlot : m_Slots)
    {
        CAdvisor* pExpected = CourtNullAdvisor();
        if (court != pCountry->GetCourt().end())
        {
            pExpected = *court;
            ++court;
        }
        if (pSlot->GetAdvisor() != pExpected)
        {
            ConfigureGreatMen();
            break;
        }
    }
    // 2. to 5. A shown list follows the pool.
    CStandardlistbox* const pList = SelectList();
    CFixedWindow* const pSelect = SelectWindow();
    // Steps 2 to 5 run only while both the selection and its list are shown.
    if (pList == nullptr || pSelect == nullptr || !pSelect->IsShown() || !pList->IsShown())
    {
        return;
    }
    CCurrentGameState* const pGame = CourtGame();
    CAdvisorPool const* const pPool = pGame->AccessAdvisorManagement().GetAvailable(pCountry->GetCountryTag());
    // The pool is copied so that matched entries can be removed without touching the game's pool.
    std::vector<CAdvisor*> pool;
    if (pPool != nullptr)
    {
        for (CAdvisor* pAdvisor : *pPool)
        {
            pool.push_back(pAdvisor);
        }
    }
    bool bStale = false;
    // Each row first refreshes its hire button; then its advisor is matched against the copy and
    // removed from it, so two rows cannot match the same entry, and a row whose advisor has left
    // the pool marks the list stale.
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto* const pEntry = dynamic_cast<CSelectNewAdvisor*>(pRow);
        if (pEntry == nullptr)
        {
            continue;
        }
        pEntry->Update();
        auto const found = std::find(pool.begin(), pool.end(), pEntry->GetAdvisor());
        if (found == pool.end())
        {
            bStale = true;
            break;
        }
        pool.erase(found);
    }
    CCountryTag const player = pCountry->GetCountryTag();
    // What is left in the copy are pool entries without a row; only those the player can hire
    // count as new.
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [&player](CAdvisor const* pAdvisor) {
                                  return pAdvisor == nullptr || !pAdvisor->CanHire(player);
                              }),
               pool.end());
    // A stale row or a new hireable advisor rebuilds the list for the same seat: with rows A and B
    // and a pool of A, B and a hireable C, C is left over and the list is opened again.
    if (bStale || !pool.empty())
    {
        OpenSubMenuFor(m_nSelectedSlot);
    }
}

CToolTip CCourtView::GetToolTip(CGuiObject const* pObject) const
{
    CCountry const* const pCountry = Player();
    CFixedWindow* const pWindow = Window();
    CToolTip tip;
    if (pObject == nullptr || pCountry == nullptr || pWindow == nullptr)
    {
        return tip;
    }
    CMonarch const* const pMonarch = pCountry->GetCurrentMonarch();
    struct SSkill
    {
        char const* pIcon;
        char const* pKey;
        int32_t nValue;
        // Each skill carries a pointer to the monarch's description getter for its tooltip's
        // second line.
        CString (CMonarch::*pDescription)() const;
    };
    if (pMonarch != nullptr)
    {
        SSkill const skills[] = {
            {"administration_skill", "COURT_ADM", pMonarch->GetAdministrativeSkill(), &CMonarch::GetAdmDescription},
            {"diplomatic_skill", "COURT_DIP", pMonarch->GetDiplomaticSkill(), &CMonarch::GetDipDescription},
            {"military_skill", "COURT_MIL", pMonarch->GetMilitarySkill(), &CMonarch::GetMilDescription},
        };
        for (SSkill const& skill : skills)
        {
            // The three skill icons are checked before the list's rows.
            if (pObject == pWindow->GetIcon(CString(skill.pIcon)))
            {
                CText text = KeyText(skill.pKey);
                // VALUE is the raw skill, not the star count shown on the icon.
                text.Set(CString("VALUE"), NumberText("%d", skill.nValue));
                tip.m_MainText = TextString(text);
                tip.m_SecondText = (pMonarch->*skill.pDescription)();
                return tip;
            }
        }
    }
    if (CStandardlistbox* const pList = SelectList())
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            auto const* const pEntry = dynamic_cast<CSelectNewAdvisor const*>(pRow);
            if (pEntry != nullptr && pEntry->HasObject(pObject))
            {
                // A row answers for its seat button and its exclusive overlay; anything else gets
                // an empty tooltip.
                return pEntry->GetTooltip();
            }
        }
    }
    return tip;
}

// --- A row of the selection list -------------------------------------------------------------------------------------

CSelectNewAdvisor::CSelectNewAdvisor(CInGameIdler* pIdler, CAdvisor* pAdvisor, int32_t nIndex, CCourtView* pView)
    : CStandardlistboxItem(*pIdler->GetGui(), &pIdler->GetSet(), CString(WINDOW_TYPE)),
      m_Glue(*this, &CSelectNewAdvisor::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pAdvisor(pAdvisor),
      m_pIdler(pIdler),
      m_nIndex(nIndex),
      m_pView(pView)
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pWindow == nullptr)
    {
        // Without its window the row is reported and left empty, and its button never reaches
        // Select.
        pIdler->ReportMissingName(WINDOW_TYPE);
        return;
    }
    // The player's tag is read once, so every cost and hire check in the row is for the same
    // country.
    CCountryTag const player = CourtPlayerTag();
    countryview::SetBoxText(pWindow, "name", pAdvisor->GetName());
    countryview::SetBoxText(pWindow, "effect", CCourtView::EffectText(*pAdvisor));
    countryview::SetBoxText(pWindow, "title", CString());
    countryview::SetBoxText(pWindow, "value", CCourtView::MonthlyCostText(pAdvisor->GetMonthlyCost(player).Get()));
    countryview::SetBoxText(pWindow, "desc", CCourtView::DescriptionText(*pAdvisor, CourtDate().GetYear()));
    countryview::SetBoxText(pWindow, "purchase", KeyString("COUVIEW_PCOST"));
    countryview::SetBoxText(pWindow, "purchase_cost", CCourtView::PriceText(pAdvisor->GetPurchaseCost(player, CourtDate()).Get()));
    if (TButton* const pButton = pWindow->GetButton(CString(COURT_SEAT_BUTTON)))
    {
        pButton->SetFrame(CCourtView::TypeFrame(pAdvisor));
        pButton->Attach(&m_Glue);
    }
    else
    {
        pIdler->ReportMissingName(std::string(WINDOW_TYPE) + "/" + COURT_SEAT_BUTTON);
    }
    if (!pAdvisor->IsExclusive())
    {
        if (CRZIcon* const pOverlay = pWindow->GetIcon(CString(COURT_EXCLUSIVE_OVERLAY)))
        {
            // The overlay is kept hidden only for advisors that are not exclusive; exclusive ones
            // keep it as the window defines it.
            pOverlay->StayHidden();
        }
    }
    // The seat button can be clicked only while the player can hire this advisor; Update checks
    // this again each frame.
    EnableCourtButton(pWindow, COURT_SEAT_BUTTON, pAdvisor->CanHire(player));
    SetCourtFrame(pWindow, COURT_SKILL_ICON, pAdvisor->GetSkill() + 1);
    pWindow->SetScope(CString(CCourtView::SCOPE));
}

void CSelectNewAdvisor::Update()
{
    // Called from CCourtView::Update each frame while the list is shown, so the button follows
    // money and availability.
    EnableCourtButton(dynamic_cast<CFixedWindow*>(GetWindow()), COURT_SEAT_BUTTON, m_pAdvisor->CanHire(CourtPlayerTag()));
}

bool CSelectNewAdvisor::HasObject(CGuiObject const* pObject) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pObject == nullptr || pWindow == nullptr)
    {
        return false;
    }
    // These are the objects whose tooltip comes from GetTooltip.
    return pObject == pWindow->GetButton(CString(COURT_SEAT_BUTTON)) ||
           pObject == pWindow->GetIcon(CString(COURT_EXCLUSIVE_OVERLAY));
}

void CSelectNewAdvisor::Select()
{
    CCountry const* const pCountry = CourtCountry(CourtPlayerTag());
    CAdvisor* pCurrent = nullptr;
    // The court is walked up to the row's seat to find who would be replaced: for seat 2 in a
    // court of 3, two steps lead to the third advisor; a seat beyond the court gives no current
    // advisor.
    if (pCountry != nullptr && m_nIndex < pCountry->GetCourt().GetCount())
    {
        auto seat = pCountry->GetCourt().begin();
        for (int32_t i = 0; i < m_nIndex; ++i)
        {
            ++seat;
        }
        pCurrent = *seat;
    }
    // The dialog is given the advisor to hire, so it takes the hiring form.
    m_pIdler->AddUpdateable(new CConfirmNewAdvisor(m_pIdler, m_pAdvisor, m_nIndex, pCurrent));
}

CToolTip CSelectNewAdvisor::GetTooltip() const
{
    CCountryTag const player = CourtPlayerTag();
    CToolTip tip;
    // Three cases: hireable shows the recruit text, available but not hireable shows the purchase
    // cost, and otherwise the advisor cannot be used.
    if (m_pAdvisor->CanHire(player))
    {
        tip.m_MainText = KeyString("RECRUIT_ADVISOR");
        if (m_pAdvisor->IsExclusive())
        {
            // The exclusivity ends one year after the advisor's date: a date in March 1450 gives
            // the same day in March 1451.
            CRZ5Date until = m_pAdvisor->GetDate();
            until.SetYear(until.GetYear() + 1);
            CText exclusive = KeyText("ADV_EXCLUSIVE");
            exclusive.Set(CString("DATE"), until.GetLongRZ5String());
            tip.m_MainText += CString("\n(") + TextString(exclusive) + ")";
        }
    }
    else if (m_pAdvisor->Availiable(player))
    {
        CText cost = KeyText("RECRUIT_CANT_AFFORD");
        cost.Set(CString("COST"), CString(m_pAdvisor->GetPurchaseCost(player, CourtDate()), 1));
        tip.m_MainText = TextString(cost);
    }
    else
    {
        tip.m_MainText = KeyString("RECRUIT_CANT_USE");
    }
    if (CAdvisorType const* const pType = m_pAdvisor->GetType())
    {
        // The type's name and description come second in each of the three cases.
        tip.m_SecondText = pType->GetName() + "\n" + pType->GetDesc();
    }
    return tip;
}

// --- The confirmation ------------------------------------------------------------------------------------------------

CString CConfirmNewAdvisor::AmountText(float fAmount)
{
    // Two decimals for the dialog: 12.5 reads "12.50".
    return NumberText("%.2f", static_cast<double>(fAmount));
}

CConfirmNewAdvisor::CConfirmNewAdvisor(CInGameIdler* pIdler, CAdvisor* pAdvisor, int32_t nIndex, CAdvisor* pCurrent)
    : CRZ5Dialog(pIdler->GetGui(), pIdler->GetSet(), CString(TYPE)),
      m_pIdler(pIdler),
      m_pAdvisor(pAdvisor),
      m_nIndex(nIndex)
{
    // With an advisor the dialog offers hiring, with its price now and its monthly cost later;
    // without one it offers dismissing the current advisor.
    if (pAdvisor != nullptr)
    {
        CCountryTag const player = pIdler->GetPlayer();
        SetTitle(KeyString("CONFIRMGMTITLE"));
        CText description = KeyText("CONFIRMGMDESC");
        description.Set(CString("NAME"), pAdvisor->GetName());
        description.Set(CString("NOW"), AmountText(pAdvisor->GetPurchaseCost(player, CourtDate()).Get()));
        description.Set(CString("LATER"), AmountText(pAdvisor->GetMonthlyCost(player).Get()));
        SetDescription(TextString(description));
    }
    else
    {
        SetTitle(KeyString("CONFIRMSACKGMTITLE"));
        CText description = KeyText("CONFIRMSACKGMDESC");
        // A seat without a current advisor gives an empty name.
        description.Set(CString("NAME"), pCurrent != nullptr ? pCurrent->GetName() : CString());
        SetDescription(TextString(description));
    }
    MoveToFront();
}

bool CConfirmNewAdvisor::IsValid()
{
    // A dismissal stays valid; a hire only while the game still lists the advisor as available.
    if (m_pAdvisor == nullptr)
    {
        return true;
    }
    CCurrentGameState* const pGame = CourtGame();
    return pGame != nullptr && pGame->AccessAdvisorManagement().IsAvailable(m_pAdvisor);
}

void CConfirmNewAdvisor::OnAccept()
{
    // Without a session nothing is posted, but the dialog is still accepted and the view reset.
    if (CSession* const pSession = m_pIdler->GetSession())
    {
        auto* const pCommand = new CChangeAdvisorCommand();
        // The command names the player, the seat index and the new advisor's ID, or an empty ID
        // when dismissing.
        pCommand->Set(m_pIdler->GetPlayer(), m_nIndex, m_pAdvisor != nullptr ? m_pAdvisor->GetID() : CID());
        pSession->Post(pCommand, false);
    }
    CRZ5Dialog::OnAccept();
    // Resetting the view after the base acceptance returns the tab from the selection to its
    // seats.
    m_pIdler->ResetView();
}

void CConfirmNewAdvisor::OnDecline()
{
    // Declining only closes through the base class; the selection stays as it was.
    CRZ5Dialog::OnDecline();
}
