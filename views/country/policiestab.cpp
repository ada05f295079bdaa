// CPoliciesView: the policies tab's idea slots, government button and policy sliders, its two selections and their
// confirmations, and its tooltips.
#include "views/country/policiestab.h"

#include <string>

#include "game/commands/policycommands.h"
#include "game/country/country.h"
#include "game/country/ideaslots.h"
#include "game/country/monarch.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/gameui/gamelookups.h"

namespace
{
// Names of the gui types and widgets this tab looks up. Each missing one is reported to the idler
// under this name, or as "window/widget", and then skipped.
char const FOG_BUTTON[] = "FOG_button";
char const IDEA_BUTTON[] = "idea_button";
char const IDEA_WINDOW[] = "domesticpanel_idea_select";
char const FOG_WINDOW[] = "domesticpanel_fog_select";
char const FOG_LIST[] = "domesticpanel_fog_select_list";
char const FOG_ROW[] = "domesticpanel_fog_selection_entry";
char const FOG_ROW_BUTTON[] = "fog_selection_button";
char const SLIDER_WINDOW[] = "domestic_policy_slider_window";
char const SLIDER[] = "policy_slider";
char const RESTRICTION[] = "restriction_button";
char const IDEA_SELECTION_BUTTON[] = "idea_selection_button";
char const CONFIRM_DIALOG[] = "DefaultConfirm";
// The scrollbar value at which a step is refused. A value of 5 stops increases while 4 still
// allows one; -5 and -4 behave the same way for decreases.
constexpr float SLIDER_TOP = 4.99f;

// The player's tag, or a default tag when no game state exists; the commands below are always
// posted for this tag.
CCountryTag PlayerTag()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
}

// Reads a position from a gui position type of that name. If the type is missing or of another
// kind, the name is reported and (0, 0) comes back, so anything placed from it starts at the
// window origin.
CPoint<int> PolicyPositionOf(CRZ5Gui* pGui, char const* pName, CInGameIdler& idler)
{
    auto const* const pType = pGui != nullptr ? dynamic_cast<CPositionType const*>(pGui->GetGuiType(CString(pName)))
                                              : nullptr;
    if (pType == nullptr)
    {
        idler.ReportMissingName(pName);
        return CPoint<int>(0, 0);
    }
    return pType->GetPosition();
}

// Narrows both coordinates to short for the widget move calls.
CVector2<short> PolicyPoint(int32_t x, int32_t y)
{
    return CVector2<short>(static_cast<short>(x), static_cast<short>(y));
}

CString PolicyNested(CString const& text)
{
    return text;
}

// Walks the list and returns its n-th element, or null when n is past the end. A negative n also
// gives null, because the countdown never reaches zero.
template<class T>
T* PolicyNthOf(CList<T*> const& list, int32_t n)
{
    for (T* pElement : list)
    {
        if (n-- == 0)
        {
            return pElement;
        }
    }
    return nullptr;
}

// Hands the command to the session when there is one and deletes it otherwise, so no caller keeps
// the pointer after posting.
void PostPolicyCommand(CInGameIdler& idler, CCommand* pCommand)
{
    if (CSession* const pSession = idler.GetSession())
    {
        pSession->Post(pCommand, false);
    }
    else
    {
        delete pCommand;
    }
}
} // namespace

// --- Rules the tab shows ---------------------------------------------------------------------------------------------

float policiestab::ConversionCost(CGovernment const* pFrom, CGovernment const* pTo)
{
    // A conversion costs nothing when either government is null or the change is not allowed;
    // otherwise the cost comes from the pair's modifier.
    if (pFrom == nullptr || pTo == nullptr || !pFrom->IsConversionAllowed(pTo))
    {
        return 0.0f;
    }
    return CostOfFactor(pFrom->GetConversionCostModifier(pTo));
}

float policiestab::CostOfFactor(CFixedPoint factor)
{
    // A factor of zero or below costs nothing.
    if (!(factor > CFixedPoint()))
    {
        return 0.0f;
    }
    // Any positive factor costs twice its value, but never less than 1. A factor of 0.3 gives 0.6
    // and is raised to 1; a factor of 1.5 gives 3.
    float const fCost = 2.0f * factor.Get();
    return fCost < 1.0f ? 1.0f : fCost;
}

// Finds the first level of the table whose technology allows more ideas than nAllowed. If levels 0
// to 3 allow 1, 1, 2 and 3 ideas and nAllowed is 1, the answer is 2. When no level allows more,
// the answer is the number of levels; null technologies are skipped.
int32_t policiestab::FirstLevelAllowingMore(CTechnologyTable const& table, int32_t nAllowed)
{
    int32_t const nLevels = table.GetNumberOfLevels();
    for (int32_t level = 0; level < nLevels; ++level)
    {
        CTechnology const* const pLevel = table.GetTech(level);
        if (pLevel != nullptr && pLevel->GetAllowedIdeas() > nAllowed)
        {
            return level;
        }
    }
    return nLevels;
}

bool policiestab::MayIncrease(float fValue)
{
    return fValue < SLIDER_TOP;
}

bool policiestab::MayDecrease(float fValue)
{
    return fValue > -SLIDER_TOP;
}

CIdea const* policiestab::IdeaInSlot(CCountry const& country, int32_t nSlot)
{
    return ideaslots::GetIdeaInSlot(country, nSlot);
}

std::vector<CIdea const*> policiestab::ShownIdeas(CCountry const& country)
{
    // One entry per slot, null for a slot that shows no idea.
    std::vector<CIdea const*> shown(static_cast<size_t>(IDEA_SLOTS), nullptr);
    int32_t nButton = 0;
    for (CIdea const* pIdea : country.GetIdeas())
    {
        // Null and invalid ideas take no button.
        if (pIdea == nullptr || !pIdea->IsValid())
        {
            continue;
        }
        shown[static_cast<size_t>(nButton)] = pIdea;
        // The button index stops at the last slot. Once it is reached, each further valid idea
        // overwrites that entry, so the last slot shows the last valid idea in the country's list.
        if (nButton + 1 < IDEA_SLOTS)
        {
            ++nButton;
        }
    }
    return shown;
}

CString policiestab::PreviewDescription(CPolicy const& policy, int32_t nPosition)
{
    // Describes the policy as it would read at nPosition, by building a temporary policy at that
    // position.
    CPolicy const preview(policy.GetPolicyDefinition(), nPosition);
    return preview.GetFullDescription();
}

// --- Idea selection --------------------------------------------------------------------------------------------------

CSelectNewIdea::CSelectNewIdea(CInGameIdler& idler, CIdea const* pIdea, int32_t nSlot, CFixedWindow* pWindow)
    : m_Glue(*this, &CSelectNewIdea::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pIdea(pIdea),
      m_pIdler(&idler),
      m_nSlot(nSlot)
{
    // Every entry of the selection grid has its own button; the idea's index picks the frame, and
    // a null idea picks frame 0.
    m_pButton = idler.GetGui() != nullptr ? idler.GetGui()->CreateButtonStandard(CString(IDEA_SELECTION_BUTTON))
                                          : nullptr;
    // Without a button the entry stays inert: later calls all check m_pButton.
    if (m_pButton == nullptr)
    {
        idler.ReportMissingName(IDEA_SELECTION_BUTTON);
        return;
    }
    m_pButton->Attach(&m_Glue);
    m_pButton->SetScope(CString(CPoliciesView::SCOPE));
    m_pButton->SetFrame(pIdea != nullptr ? pIdea->GetIndex() : 0);
    // Entries start hidden; they show with the selection window they are attached to.
    m_pButton->Hide();
    if (pWindow != nullptr)
    {
        pWindow->AttachObject(pIdea != nullptr ? pIdea->GetName() : CString(), m_pButton);
    }
}

CSelectNewIdea::~CSelectNewIdea()
{
    // The button is killed only while the gui still knows it, so a button already destroyed
    // through its window is not killed twice.
    if (m_pButton != nullptr && m_pIdler->GetGui() != nullptr && m_pIdler->GetGui()->IsValid(m_pButton))
    {
        m_pButton->KillObject();
    }
}

void CSelectNewIdea::MoveTo(CPoint<int> const& at)
{
    if (m_pButton != nullptr)
    {
        m_pButton->MoveTo(PolicyPoint(at.x, at.y));
    }
}

void CSelectNewIdea::SetCurrentSlot(int32_t nSlot)
{
    // Runs for every entry each time a slot is clicked. The button is disabled when the player
    // already holds the idea, or when the slot is filled and stability is below zero, because
    // replacing an idea is refused then.
    CCountry const* const pCountry = gamelookups::PlayerCountry();
    if (m_pButton != nullptr && pCountry != nullptr)
    {
        bool const bHeld = pCountry->HasIdea(m_pIdea);
        bool const bReplacing = policiestab::IdeaInSlot(*pCountry, nSlot) != nullptr &&
                                pCountry->GetStability() < CFixedPoint();
        m_pButton->SetState(bHeld || bReplacing ? BUTTON_DISABLED : BUTTON_UP);
    }
    // The slot is stored even without a button or country, so a later Select confirms for the
    // right slot.
    m_nSlot = nSlot;
}

void CSelectNewIdea::Select()
{
    // The dialog is handed to the idler's updateables; the change itself is posted only when the
    // dialog is accepted.
    auto* const pDialog = new CConfirmNewIdea(*m_pIdler, m_pIdea, m_nSlot);
    m_pIdler->AddUpdateable(pDialog);
}

CToolTip CSelectNewIdea::GetToolTip() const
{
    CToolTip tip;
    CCountry const* const pCountry = gamelookups::PlayerCountry();
    // No idea or no player country gives an empty tooltip.
    if (m_pIdea == nullptr || pCountry == nullptr)
    {
        return tip;
    }
    tip.m_MainText = m_pIdea->GetName() + "\n\n";
    // The reason shown follows the same order of checks as SetCurrentSlot: an idea already held,
    // then a filled slot under negative stability; only then comes the idea's effect.
    if (pCountry->HasIdea(m_pIdea))
    {
        tip.m_MainText += KeyString("IDEA_ALLREADY_SELECTED");
    }
    else if (policiestab::IdeaInSlot(*pCountry, m_nSlot) != nullptr && pCountry->GetStability() < CFixedPoint())
    {
        tip.m_MainText += KeyString("IDEA_NOT_POS_STAB");
    }
    else
    {
        tip.m_MainText += m_pIdea->GetFullDescription();
    }
    tip.m_SecondText = m_pIdea->GetDesc();
    return tip;
}

// The confirmation opened from an idea entry. Its description compares the idea now in the slot
// with the chosen one.
CConfirmNewIdea::CConfirmNewIdea(CInGameIdler& idler, CIdea const* pIdea, int32_t nSlot)
    : CRZ5Dialog(idler.GetGui(), idler.GetSet(), CString(CONFIRM_DIALOG)),
      m_pIdler(&idler),
      m_pIdea(pIdea),
      m_nSlot(nSlot)
{
    SetTitle(KeyString("IDEATITLE"));
    CCountry const* const pCountry = gamelookups::PlayerCountry();
    // Without a player country the dialog reads as a new idea rather than a replacement.
    SetDescription(Description(pCountry != nullptr ? policiestab::IdeaInSlot(*pCountry, nSlot) : nullptr, pIdea));
    MoveToFront();
}

CString CConfirmNewIdea::Description(CIdea const* pOld, CIdea const* pNew)
{
    CString const chosen = pNew != nullptr ? pNew->GetName() : CString();
    // Replacing an idea names both ideas and the fixed replacement loss. Filling an empty slot
    // uses the shorter text with only the new idea.
    if (pOld != nullptr)
    {
        CText change = KeyText("IDEADESCCHANGE");
        change.Set(CString("OLDIDEA"), PolicyNested(pOld->GetName()));
        change.Set(CString("NEWIDEA"), PolicyNested(chosen));
        change.Set(CString("LOSS"), NumberText("%d", policiestab::IDEA_REPLACEMENT_LOSS));
        return TextString(change);
    }
    CText fresh = KeyText("IDEADESCNEW");
    fresh.Set(CString("IDEA"), PolicyNested(chosen));
    return TextString(fresh);
}

void CConfirmNewIdea::OnAccept()
{
    // The change is posted for the stored slot and idea key; a null idea posts nothing, but the
    // dialog still closes.
    if (m_pIdea != nullptr)
    {
        auto* const pCommand = new CChangeIdea();
        pCommand->Set(PlayerTag(), m_pIdea->GetKey(), m_nSlot);
        PostPolicyCommand(*m_pIdler, pCommand);
    }
    CRZ5Dialog::OnAccept();
    // Both answers reset the idler's view once the dialog has finished.
    m_pIdler->ResetView();
}

void CConfirmNewIdea::OnDecline()
{
    CRZ5Dialog::OnDecline();
    m_pIdler->ResetView();
}

// --- Government selection --------------------------------------------------------------------------------------------

CSelectNewFoG::CSelectNewFoG(CInGameIdler& idler, CGovernment const* pGovernment)
    : CStandardlistboxItem(*idler.GetGui(), &idler.GetSet(), CString(FOG_ROW)),
      m_Glue(*this, &CSelectNewFoG::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pGovernment(pGovernment),
      m_pIdler(&idler)
{
    // A row whose window could not be made stays empty and is not bound.
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pWindow == nullptr)
    {
        idler.ReportMissingName(FOG_ROW);
        return;
    }
    CCountry const* const pCountry = gamelookups::PlayerCountry();
    CGovernment const* const pCurrent = pCountry != nullptr ? pCountry->GetGovernment() : nullptr;
    countryview::SetBoxText(pWindow, "gov_name", pGovernment != nullptr ? pGovernment->GetName() : CString());
    // The cost in the circle is rounded to a whole number; a cost of 2.6 shows as 3.
    countryview::SetBoxText(pWindow, "circle_text", NumberText("%.0f", static_cast<double>(
                                                              policiestab::ConversionCost(pCurrent, pGovernment))));
    countryview::SetBoxText(pWindow, "effect", pGovernment != nullptr ? pGovernment->GetFullDescription() : CString());
    if (TButton* const pButton = pWindow->GetButton(CString(FOG_ROW_BUTTON)))
    {
        pButton->Attach(&m_Glue);
        // The row can be chosen only when the current government allows a conversion to it; with
        // no current government it is always disabled.
        pCurrent != nullptr && pCurrent->IsConversionAllowed(pGovernment) ? pButton->Enable() : pButton->Disable();
    }
    else
    {
        idler.ReportMissingName(std::string(FOG_ROW) + "/" + FOG_ROW_BUTTON);
    }
}

// Looked up again on every call, so it is null whenever the row's window or its button is missing.
TButton* CSelectNewFoG::GetSelectButton() const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    return pWindow != nullptr ? pWindow->GetButton(CString(FOG_ROW_BUTTON)) : nullptr;
}

void CSelectNewFoG::Select()
{
    // The dialog is handed to the idler; the government changes only on accept.
    auto* const pDialog = new CConfirmNewFoG(*m_pIdler, m_pGovernment);
    m_pIdler->AddUpdateable(pDialog);
}

// Tells whether the object is the row's button or one of its three text boxes, which is how the
// tab's tooltip finds the row under the mouse.
bool CSelectNewFoG::HasGuiObject(CGuiObject const* pObject) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pObject == nullptr || pWindow == nullptr)
    {
        return false;
    }
    return pObject == pWindow->GetButton(CString(FOG_ROW_BUTTON)) ||
           pObject == pWindow->GetInstantTextBox(CString("circle_text")) ||
           pObject == pWindow->GetInstantTextBox(CString("effect")) ||
           pObject == pWindow->GetInstantTextBox(CString("gov_name"));
}

CToolTip CSelectNewFoG::GetToolTip() const
{
    CToolTip tip;
    TButton* const pButton = GetSelectButton();
    // A disabled button explains that the current government cannot change to this one; otherwise
    // the government's description is shown.
    if (pButton != nullptr && pButton->GetState() == BUTTON_DISABLED)
    {
        tip.m_MainText = KeyString("NOT_FROM_THIS_GOV");
    }
    else if (m_pGovernment != nullptr)
    {
        tip.m_MainText = m_pGovernment->GetDesc();
    }
    return tip;
}

CToolTip CSelectNewFoG::GetStabilityTooltip() const
{
    CCountry const* const pCountry = gamelookups::PlayerCountry();
    float const fCost = policiestab::ConversionCost(pCountry != nullptr ? pCountry->GetGovernment() : nullptr,
                                                    m_pGovernment);
    CToolTip tip;
    // The same cost as the row's circle, behind the stability key.
    tip.m_MainText = KeyString("STABILITY_COST") + ": " + NumberText("%.0f", static_cast<double>(fCost));
    return tip;
}

CConfirmNewFoG::CConfirmNewFoG(CInGameIdler& idler, CGovernment const* pGovernment)
    : CRZ5Dialog(idler.GetGui(), idler.GetSet(), CString(CONFIRM_DIALOG)),
      m_pIdler(&idler),
      m_pGovernment(pGovernment)
{
    SetTitle(KeyString("FOGTITLE"));
    CCountry const* const pCountry = gamelookups::PlayerCountry();
    CGovernment const* const pCurrent = pCountry != nullptr ? pCountry->GetGovernment() : nullptr;
    CText change = KeyText("FOGDESCCHANGE");
    change.Set(CString("OLDIDEA"), PolicyNested(pCurrent != nullptr ? pCurrent->GetName() : CString()));
    change.Set(CString("NEWIDEA"), PolicyNested(pGovernment != nullptr ? pGovernment->GetName() : CString()));
    // The cast truncates the cost, so a cost of 2.6 reads as 2 here.
    change.Set(CString("LOSS"),
               NumberText("%d", static_cast<int32_t>(policiestab::ConversionCost(pCurrent, pGovernment))));
    SetDescription(TextString(change));
    MoveToFront();
}

void CConfirmNewFoG::OnAccept()
{
    // A null government posts nothing, but the dialog still closes.
    if (m_pGovernment != nullptr)
    {
        auto* const pCommand = new CChangeFoG();
        pCommand->Set(PlayerTag(), m_pGovernment->GetKey());
        PostPolicyCommand(*m_pIdler, pCommand);
    }
    CRZ5Dialog::OnDecline();
    m_pIdler->ResetView();
}

void CConfirmNewFoG::OnDecline()
{
    // Declining leaves the view as it is: no reset follows here.
    CRZ5Dialog::OnDecline();
}

// --- The tab ---------------------------------------------------------------------------------------------------------

CPoliciesView::CPoliciesView(CInGameIdler& idler)
    : CCountryView("domesticpanel_policies", idler),
      m_ChangeGlue(*this, &CPoliciesView::Change, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_BackGlue(*this, &CPoliciesView::BackFromSelection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr),
      m_PolicyGlue(*this, &CPoliciesView::ChangePolicy, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_FogGlue(*this, &CPoliciesView::OpenFogChange, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // Without the page or a player country the tab builds nothing and binds no button; its other
    // methods check for both again.
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr || Player() == nullptr)
    {
        return;
    }
    // The idea buttons and sliders must exist before the page is hidden and shown again.
    ConfigureView();
    pWindow->Hide();
    // The government is cached before the button text is set from it. Update compares against this
    // cache to notice a change.
    m_pGovernment = Player()->GetGovernment();
    SetFogButtonText();
    Bind(pWindow, GetWindowName().c_str(), FOG_BUTTON, m_FogGlue);
    // The two selection windows share one back handler and start hidden; only the idea selection
    // takes the tab's scope here, while the government selection takes it each time it opens.
    if (CFixedWindow* const pIdeas = IdeaSelection())
    {
        Bind(pIdeas, IDEA_WINDOW, "back_button", m_BackGlue);
        pIdeas->Hide();
        pIdeas->SetScope(CString(SCOPE));
    }
    else
    {
        Idler().ReportMissingName(GetWindowName() + "/" + IDEA_WINDOW);
    }
    if (CFixedWindow* const pFog = FogSelection())
    {
        Bind(pFog, FOG_WINDOW, "back_button", m_BackGlue);
        pFog->Hide();
    }
    else
    {
        Idler().ReportMissingName(GetWindowName() + "/" + FOG_WINDOW);
    }
    // Needs the idea selection window found above; without it the grid stays empty.
    BuildIdeaGrid();
}

CPoliciesView::~CPoliciesView()
{
    // Entries are deleted first, and each kills its own button; the tab's own buttons and slider
    // windows are killed after, again only while the gui still knows them.
    for (std::vector<CSelectNewIdea*>& column : m_IdeaGrid)
    {
        for (CSelectNewIdea* pEntry : column)
        {
            delete pEntry;
        }
    }
    CRZ5Gui* const pGui = Idler().GetGui();
    auto const kill = [pGui](CGuiObject* pObject) {
        if (pObject != nullptr && pGui != nullptr && pGui->IsValid(pObject))
        {
            pObject->KillObject();
        }
    };
    for (CButtonStandard* pButton : m_IdeaButtons)
    {
        kill(pButton);
    }
    for (CFixedWindow* pSlider : m_SliderWindows)
    {
        kill(pSlider);
    }
}

CCountry* CPoliciesView::Player() const
{
    return gamelookups::PlayerCountry();
}

CFixedWindow* CPoliciesView::Window() const
{
    // The page of the country view, seen as a fixed window; null if it is of another kind.
    return dynamic_cast<CFixedWindow*>(Page());
}

CFixedWindow* CPoliciesView::IdeaSelection() const
{
    CFixedWindow* const pWindow = Window();
    return pWindow != nullptr ? dynamic_cast<CFixedWindow*>(pWindow->GetSubWindow(CString(IDEA_WINDOW))) : nullptr;
}

CFixedWindow* CPoliciesView::FogSelection() const
{
    CFixedWindow* const pWindow = Window();
    return pWindow != nullptr ? dynamic_cast<CFixedWindow*>(pWindow->GetSubWindow(CString(FOG_WINDOW))) : nullptr;
}

void CPoliciesView::Bind(CFixedWindow* pWindow, char const* pWindowName, char const* pButton,
                         CButtonObserverGlue<CPoliciesView>& glue)
{
    // A missing button is reported as "window/button" and nothing is bound. pWindow must not be
    // null, and both callers check it before calling.
    if (TButton* const pFound = pWindow->GetButton(CString(pButton)))
    {
        pFound->Attach(&glue);
    }
    else
    {
        Idler().ReportMissingName(std::string(pWindowName) + "/" + pButton);
    }
}

CScrollbar* CPoliciesView::SliderOf(CFixedWindow* pWindow) const
{
    // Only a complete scrollbar is used: an incomplete one counts as missing, so its slider is
    // skipped everywhere.
    CScrollbar* const pSlider = pWindow != nullptr ? pWindow->GetScrollbar(CString(SLIDER)) : nullptr;
    return pSlider != nullptr && pSlider->IsComplete() ? pSlider : nullptr;
}

void CPoliciesView::SetFogButtonText()
{
    TButton* const pButton = Window() != nullptr ? Window()->GetButton(CString(FOG_BUTTON)) : nullptr;
    if (pButton != nullptr && m_pGovernment != nullptr)
    {
        // The button keeps its own font; only the text changes to the cached government's name.
        pButton->SetText(m_pGovernment->GetName(), pButton->GetFont());
    }
}

void CPoliciesView::ConfigureView()
{
    CCountry const* const pCountry = Player();
    CFixedWindow* const pWindow = Window();
    CRZ5Gui* const pGui = Idler().GetGui();
    // Called only from the constructor, after it has checked that the player country exists.
    CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
    m_nAllowedIdeas = pStatus != nullptr ? pStatus->GetAllowedIdeas() : 0;
    CPoint<int> const ideaStart = PolicyPositionOf(pGui, "idea_start", Idler());
    CPoint<int> const ideaStep = PolicyPositionOf(pGui, "idea_offset", Idler());
    int32_t x = ideaStart.x;
    int32_t y = ideaStart.y;
    // The slot buttons are laid out in two rows. After button IDEA_SLOTS/2 - 1, x returns to the
    // start and y moves down one step; with eight slots, buttons 0 to 3 form the first row and 4
    // to 7 the second.
    for (int32_t i = 0; i < policiestab::IDEA_SLOTS; ++i)
    {
        CButtonStandard* const pButton = pGui->CreateButtonStandard(CString(IDEA_BUTTON));
        if (pButton == nullptr)
        {
            Idler().ReportMissingName(IDEA_BUTTON);
            // A button that cannot be made ends the row: later slots are not made at all, so
            // m_IdeaButtons may hold fewer than IDEA_SLOTS buttons.
            break;
        }
        pButton->MoveTo(PolicyPoint(x, y));
        m_IdeaButtons.Append(pButton);
        // Each button is attached under "idea_button" plus its index. Every one goes to the one
        // Change handler, which finds the slot by the mouse position.
        pWindow->AttachObject(CString(IDEA_BUTTON) + NumberText("%d", i), pButton);
        pButton->Attach(&m_ChangeGlue);
        x += ideaStep.x;
        if (i == policiestab::IDEA_SLOTS / 2 - 1)
        {
            x = ideaStart.x;
            y = ideaStart.y + ideaStep.y;
        }
        // Slots past the number the technology allows start disabled; Update keeps this in step
        // later.
        if (i >= m_nAllowedIdeas)
        {
            pButton->SetState(BUTTON_DISABLED);
        }
    }
    CPoint<int> const sliderStart = PolicyPositionOf(pGui, "domestic_policy_slider_start", Idler());
    CPoint<int> const sliderStep = PolicyPositionOf(pGui, "domestic_policy_slider_offset", Idler());
    x = sliderStart.x;
    y = sliderStart.y;
    int32_t k = 0;
    // One slider window per policy, in the country's order. The k-th window stands for
    // GetPolicy(k) in Show, Update, ChangePolicy and the tooltips, so this order must not change.
    // A window that cannot be made ends the loop and leaves the later policies without a slider.
    for (CPolicy const* pPolicy : pCountry->GetPolicies())
    {
        CFixedWindow* const pSlider = pGui->CreateFixedWindow(CString(SLIDER_WINDOW), &Idler().GetSet());
        if (pSlider == nullptr)
        {
            Idler().ReportMissingName(SLIDER_WINDOW);
            break;
        }
        pWindow->AttachObject(CString("slider_window") + NumberText("%d", k), pSlider);
        pSlider->MoveTo(PolicyPoint(x, y));
        x += sliderStep.x;
        y += sliderStep.y;
        CPolicyDefinition const* const pDefinition = pPolicy != nullptr ? pPolicy->GetPolicyDefinition() : nullptr;
        countryview::SetBoxText(pSlider, "policy_left", pDefinition != nullptr ? pDefinition->GetLeftName() : CString());
        countryview::SetBoxText(pSlider, "policy_right", pDefinition != nullptr ? pDefinition->GetRightName() : CString());
        if (CScrollbar* const pScrollbar = SliderOf(pSlider))
        {
            // Both arrows go to ChangePolicy, which posts the values of all sliders at once.
            pScrollbar->GetDecButton()->Attach(&m_PolicyGlue);
            pScrollbar->GetIncButton()->Attach(&m_PolicyGlue);
            // The slider starts at the policy's current position; a null policy starts at 0.
            pScrollbar->SetValue(CFixedPoint(pPolicy != nullptr ? pPolicy->GetPosition() : 0), true);
        }
        else
        {
            Idler().ReportMissingName(std::string(SLIDER_WINDOW) + "/" + SLIDER);
        }
        // The restriction marker starts hidden; Show places it only on the limiting policy's
        // slider.
        if (CButtonStandard* const pMarker = pGui->CreateButtonStandard(CString(RESTRICTION)))
        {
            pSlider->AttachObject(CString(RESTRICTION), pMarker);
            pMarker->Hide();
        }
        else
        {
            Idler().ReportMissingName(RESTRICTION);
        }
        m_SliderWindows.Append(pSlider);
        ++k;
    }
    pWindow->SetScope(CString(SCOPE));
}

void CPoliciesView::BuildIdeaGrid()
{
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    CFixedWindow* const pSelection = IdeaSelection();
    if (pIdeas == nullptr || pSelection == nullptr)
    {
        return;
    }
    CPoint<int> const start = PolicyPositionOf(Idler().GetGui(), "idea_selection_start", Idler());
    CPoint<int> const step = PolicyPositionOf(Idler().GetGui(), "idea_selection_offset", Idler());
    // One column per group, sized before the loop. Groups with no valid idea take no column, so
    // columns at the end may stay empty.
    m_IdeaGrid.resize(pIdeas->GetGroups().size());
    int32_t x = start.x;
    size_t column = 0;
    for (CIdeaGroup const* pGroup : pIdeas->GetGroups())
    {
        if (pGroup == nullptr)
        {
            continue;
        }
        int32_t y = start.y;
        bool bAny = false;
        for (CIdea const* pIdea : pGroup->GetIdeas())
        {
            // The null idea stands in the null group: it takes no entry.
            if (pIdea == nullptr || !pIdea->IsValid())
            {
                continue;
            }
            bAny = true;
            // Slot -1 until a slot is clicked; Change then sets the real slot on every entry.
            auto* const pEntry = new CSelectNewIdea(Idler(), pIdea, -1, pSelection);
            pEntry->MoveTo(CPoint<int>(x, y));
            m_IdeaGrid[column].push_back(pEntry);
            y += step.y;
        }
        // The next column moves right only when this group made an entry, so empty groups leave no
        // gap.
        if (bAny)
        {
            x += step.x;
            ++column;
        }
    }
}

void CPoliciesView::Show()
{
    CCountryView::Show();
    CFixedWindow* const pWindow = Window();
    CCountry const* const pCountry = Player();
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    int32_t k = 0;
    for (CFixedWindow* pSlider : m_SliderWindows)
    {
        // The k-th slider is matched with the k-th policy, as ConfigureView made them.
        CPolicy const* const pPolicy = pCountry->GetPolicy(k++);
        auto* const pMarker = dynamic_cast<CButtonStandard*>(pSlider->GetGuiObject(CString(RESTRICTION)));
        if (pMarker == nullptr)
        {
            continue;
        }
        CScrollbar* const pScrollbar = SliderOf(pSlider);
        // The marker shows only on the slider of the policy the government limits. It moves to
        // where the scrollbar draws the limiting position, with frame 2 for a maximum and 1 for a
        // minimum.
        if (m_pGovernment != nullptr && pPolicy != nullptr && pScrollbar != nullptr &&
            m_pGovernment->GetLimitingPolicy() == pPolicy->GetPolicyDefinition())
        {
            CVector2<float> const at =
                pScrollbar->GetWindowPositionFromValue(static_cast<float>(m_pGovernment->GetLimitingPosition()));
            pMarker->MoveTo(PolicyPoint(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)));
            pMarker->SetFrame(m_pGovernment->IsMaxPolicy() ? 2 : 1);
            pMarker->Show();
        }
        else
        {
            pMarker->Hide();
        }
    }
    // A fresh showing always starts on the page itself, with both selection windows closed.
    for (CFixedWindow* pSelection : {IdeaSelection(), FogSelection()})
    {
        if (pSelection != nullptr)
        {
            pSelection->Hide();
        }
    }
}

void CPoliciesView::Hide()
{
    // The selection windows are closed before the page hides, so they do not come back open with
    // it.
    for (CFixedWindow* pSelection : {IdeaSelection(), FogSelection()})
    {
        if (pSelection != nullptr)
        {
            pSelection->Hide();
        }
    }
    CCountryView::Hide();
}

void CPoliciesView::Update()
{
    CCountry const* const pCountry = Player();
    CFixedWindow* const pWindow = Window();
    if (pCountry == nullptr || pWindow == nullptr)
    {
        return;
    }
    // The government is watched every frame, so a change made through the dialog also updates the
    // button text.
    if (pCountry->GetGovernment() != m_pGovernment)
    {
        m_pGovernment = pCountry->GetGovernment();
        SetFogButtonText();
    }
    if (TButton* const pFog = pWindow->GetButton(CString(FOG_BUTTON)))
    {
        CMonarch const* const pMonarch = pCountry->GetCurrentMonarch();
        // The government cannot be changed while the monarch is a regent.
        pMonarch != nullptr && pMonarch->IsRegent() ? pFog->Disable() : pFog->Enable();
    }
    CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
    int32_t const nAllowed = pStatus != nullptr ? pStatus->GetAllowedIdeas() : 0;
    // The slot buttons are enabled or disabled again only when the allowed count changes; the
    // first nAllowed buttons are enabled.
    if (nAllowed != m_nAllowedIdeas)
    {
        int32_t i = 0;
        for (CButtonStandard* pButton : m_IdeaButtons)
        {
            i++ < nAllowed ? pButton->Enable() : pButton->Disable();
        }
        m_nAllowedIdeas = nAllowed;
    }
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    // The frame for an empty slot sits one past the number of ideas; with 30 ideas an empty slot
    // shows frame 31.
    int32_t const nEmpty = (pIdeas != nullptr ? pIdeas->GetNumberOfIdeas() : 0) + 1;
    std::vector<CIdea const*> const shown = policiestab::ShownIdeas(*pCountry);
    size_t b = 0;
    for (CButtonStandard* pButton : m_IdeaButtons)
    {
        CIdea const* const pIdea = b < shown.size() ? shown[b] : nullptr;
        pButton->SetFrame(pIdea != nullptr ? pIdea->GetIndex() : nEmpty);
        ++b;
    }
    bool const bMayChange = pCountry->CanChangePolicy();
    int32_t k = 0;
    for (CFixedWindow* pSlider : m_SliderWindows)
    {
        CPolicy const* const pPolicy = pCountry->GetPolicy(k++);
        CScrollbar* const pScrollbar = SliderOf(pSlider);
        if (pScrollbar == nullptr || pPolicy == nullptr)
        {
            continue;
        }
        // The sliders follow the country's policies every frame, so a value the player clicked
        // only stays once the posted command has changed the policy.
        pScrollbar->SetValue(CFixedPoint(pPolicy->GetPosition()), true);
        // Both arrows first follow whether a change is allowed at all, then the arrow at the
        // slider's end is disabled.
        bMayChange ? pScrollbar->GetDecButton()->Enable() : pScrollbar->GetDecButton()->Disable();
        bMayChange ? pScrollbar->GetIncButton()->Enable() : pScrollbar->GetIncButton()->Disable();
        float const fValue = pScrollbar->GetValue();
        if (!policiestab::MayIncrease(fValue))
        {
            pScrollbar->GetIncButton()->Disable();
        }
        if (!policiestab::MayDecrease(fValue))
        {
            pScrollbar->GetDecButton()->Disable();
        }
    }
}

// Shows or hides the slot buttons and slider windows made at run time, which would otherwise draw
// over a selection window.
void CPoliciesView::ShowMadeParts(bool bShow)
{
    for (CButtonStandard* pButton : m_IdeaButtons)
    {
        bShow ? pButton->Show() : pButton->Hide();
    }
    for (CFixedWindow* pSlider : m_SliderWindows)
    {
        bShow ? pSlider->Show() : pSlider->Hide();
    }
}

void CPoliciesView::Change()
{
    // The clicked slot is the one under the mouse. If none is under it, the slot of the last click
    // stays.
    int32_t i = 0;
    for (CButtonStandard* pButton : m_IdeaButtons)
    {
        if (pButton->IsMouseOver())
        {
            m_nCurrentSlot = i;
            break;
        }
        ++i;
    }
    for (std::vector<CSelectNewIdea*>& column : m_IdeaGrid)
    {
        for (CSelectNewIdea* pEntry : column)
        {
            // Every entry is told the slot, which also sets its enabled state for that slot.
            pEntry->SetCurrentSlot(m_nCurrentSlot);
        }
    }
    if (CFixedWindow* const pIdeas = IdeaSelection())
    {
        // A part of the page: moving it to the front would take it out of the panel. The slots and sliders made at
        // run time would draw over it: they hide until the tab is shown again.
        ShowMadeParts(false);
        pIdeas->Show();
    }
}

void CPoliciesView::ChangePolicy()
{
    // The values of all sliders in order, one per policy. A slider without a scrollbar sends 0,
    // and each value is truncated to an integer.
    CArray<int> positions;
    for (CFixedWindow* pSlider : m_SliderWindows)
    {
        CScrollbar* const pScrollbar = SliderOf(pSlider);
        positions.push_back(pScrollbar != nullptr ? static_cast<int>(pScrollbar->GetValue()) : 0);
    }
    auto* const pCommand = new CChangePolicies();
    pCommand->Set(PlayerTag(), positions);
    PostPolicyCommand(Idler(), pCommand);
}

void CPoliciesView::OpenFogChange()
{
    CFixedWindow* const pFog = FogSelection();
    CStandardlistbox* const pList = pFog != nullptr ? pFog->GetListbox(CString(FOG_LIST)) : nullptr;
    CCountry const* const pCountry = Player();
    CGovernmentDataBase const* const pGovernments = CGovernmentDataBase::GetInstance();
    // The missing list is reported here only when the window exists; a missing window was already
    // reported at construction.
    if (pList == nullptr || pCountry == nullptr)
    {
        if (pFog != nullptr)
        {
            Idler().ReportMissingName(std::string(FOG_WINDOW) + "/" + FOG_LIST);
        }
        return;
    }
    // The list is rebuilt at each opening, so it follows the government and the technology as they
    // are now.
    pList->DeleteAndRemoveAll();
    CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
    if (pGovernments != nullptr)
    {
        for (CGovernment const* pGovernment : pGovernments->GetGovernments())
        {
            // The current government and those the technology does not make available are left
            // out. Without a technology status no row is added.
            if (pGovernment != nullptr && pGovernment->IsValid() && pGovernment != pCountry->GetGovernment() &&
                pStatus != nullptr && pStatus->IsGovernmentAvailable(pGovernment->GetIndex()))
            {
                pList->Add(new CSelectNewFoG(Idler(), pGovernment), true);
            }
        }
    }
    countryview::SetBoxText(pFog, "domestictext_fog_selection_name_current",
               m_pGovernment != nullptr ? m_pGovernment->GetName() : CString());
    countryview::SetBoxText(pFog, "domestictext_fog_selection_name_effect",
               m_pGovernment != nullptr ? m_pGovernment->GetFullDescription() : CString());
    // The scope is set before the window shows, and the parts made at run time hide so they do not
    // draw over it.
    pFog->SetScope(CString(SCOPE));
    ShowMadeParts(false);
    pFog->Show();
}

void CPoliciesView::BackFromSelection()
{
    for (CFixedWindow* pSelection : {IdeaSelection(), FogSelection()})
    {
        if (pSelection != nullptr)
        {
            pSelection->Hide();
        }
    }
    // Show restores the page and the restriction marker after either selection closes.
    Show();
}

// --- Tooltips --------------------------------------------------------------------------------------------------------

int32_t CPoliciesView::SliderHolding(CGuiObject const* pObject, char const* pPart) const
{
    // Returns the index of the slider whose named part ("dec", "inc", "thumb" or, for any other
    // word, the track) is the object. The answer is -1 when no slider holds it; indices still
    // count sliders that have no scrollbar.
    int32_t k = 0;
    std::string const part(pPart);
    for (CFixedWindow* pSlider : m_SliderWindows)
    {
        if (CScrollbar const* const pScrollbar = SliderOf(pSlider))
        {
            CGuiObject const* const pHeld = part == "dec"     ? static_cast<CGuiObject const*>(pScrollbar->GetDecButton())
                                            : part == "inc"   ? pScrollbar->GetIncButton()
                                            : part == "thumb" ? static_cast<CGuiObject const*>(pScrollbar->GetSliderButton())
                                                              : pScrollbar->GetTrackButton();
            if (pHeld == pObject)
            {
                return k;
            }
        }
        ++k;
    }
    return -1;
}

CString CPoliciesView::CannotChangeNote() const
{
    CCountry const* const pCountry = Player();
    // Empty when a change is allowed; otherwise the text gives the date of the last policy change.
    if (pCountry == nullptr || pCountry->CanChangePolicy())
    {
        return CString();
    }
    CText note = KeyText("CANT_CHANGE");
    note.Set(CString("DATE"), PolicyNested(pCountry->GetLastPolicyChange().GetLongRZ5String()));
    return TextString(note);
}

CToolTip CPoliciesView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CCountry const* const pCountry = Player();
    if (pObject == nullptr || pCountry == nullptr)
    {
        return tip;
    }
    // The tooltip is chosen by the object's name first, and then by which slot, slider or row
    // holds it.
    CString const name = pObject->GetName();
    if (name == IDEA_BUTTON)
    {
        int32_t i = 0;
        for (CButtonStandard* pButton : m_IdeaButtons)
        {
            if (pButton == pObject)
            {
                break;
            }
            ++i;
        }
        // A button named like a slot but not one of this tab's gets no tooltip.
        if (i >= m_IdeaButtons.GetCount())
        {
            return tip;
        }
        CButtonStandard* const pButton = PolicyNthOf(m_IdeaButtons, i);
        CIdea const* const pIdea = policiestab::IdeaInSlot(*pCountry, i);
        // A disabled slot names the first level of "government_tech" that allows more ideas, next
        // to the player's level.
        if (pButton->GetState() == BUTTON_DISABLED)
        {
            CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
            CTechnologyTable const* const pTable =
                pTechnology != nullptr ? pTechnology->GetTable(CString("government_tech")) : nullptr;
            CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
            int32_t const nAllowed = pStatus != nullptr ? pStatus->GetAllowedIdeas() : 0;
            CText more = KeyText("NOTECH_MORE_ADVANCED");
            more.Set(CString("NEWLEVEL"),
                     NumberText("%d", pTable != nullptr ? policiestab::FirstLevelAllowingMore(*pTable, nAllowed) : 0));
            more.Set(CString("LEVEL"),
                     NumberText("%d", pTable != nullptr && pStatus != nullptr ? pStatus->GetLevel(*pTable) : 0));
            tip.m_MainText = TextString(more);
        }
        else if (pIdea != nullptr)
        {
            tip.m_MainText = pIdea->GetName();
            tip.m_SecondText = pIdea->GetFullDescription();
        }
        else
        {
            tip.m_MainText = KeyString("NOIDEA");
        }
        return tip;
    }
    if (name == "policy_left" || name == "policy_right")
    {
        return tip;
    }
    // "ds_upButton" is taken as the scrollbar's dec button and "ds_downButton" as its inc button.
    bool const bDecrease = name == "ds_upButton";
    if (bDecrease || name == "ds_downButton")
    {
        int32_t const k = SliderHolding(pObject, bDecrease ? "dec" : "inc");
        CPolicy const* const pPolicy = k >= 0 ? pCountry->GetPolicy(k) : nullptr;
        CScrollbar* const pScrollbar = k >= 0 ? SliderOf(PolicyNthOf(m_SliderWindows, k)) : nullptr;
        if (pPolicy != nullptr && pScrollbar != nullptr)
        {
            // The preview is the policy one step away in the arrow's direction; from a value of 2,
            // the dec arrow previews position 1. An empty description shows the neutral text.
            float const fValue = pScrollbar->GetValue() + (bDecrease ? -1.0f : 1.0f);
            CString const preview = policiestab::PreviewDescription(*pPolicy, static_cast<int32_t>(fValue));
            tip.m_MainText = preview.IsEmpty() ? KeyString("DOMESTIC_NEUTRAL")
                                               : KeyString("DOMESTIC_INCDEC") + "\n" + preview;
        }
        // Any arrow tooltip adds why the policies cannot change now, even when no slider was
        // found.
        tip.m_SecondText += CannotChangeNote();
        return tip;
    }
    if (name == "idea_selection_current")
    {
        // Uses the slot of the last click; before any click that slot is whatever m_nCurrentSlot
        // started as.
        CIdea const* const pIdea = policiestab::IdeaInSlot(*pCountry, m_nCurrentSlot);
        if (pIdea != nullptr)
        {
            tip.m_MainText = pIdea->GetName();
            tip.m_SecondText = pIdea->GetFullDescription();
        }
        else
        {
            tip.m_MainText = KeyString("NOIDEA");
        }
        return tip;
    }
    if (name == IDEA_SELECTION_BUTTON)
    {
        // The entry whose button is the object gives its own tooltip, with its reason for being
        // disabled.
        for (std::vector<CSelectNewIdea*> const& column : m_IdeaGrid)
        {
            for (CSelectNewIdea const* pEntry : column)
            {
                if (pEntry->GetButton() == pObject)
                {
                    return pEntry->GetToolTip();
                }
            }
        }
        return tip;
    }
    if (name == FOG_ROW_BUTTON || name == "gov_name" || name == "circle_text")
    {
        CFixedWindow* const pFog = FogSelection();
        if (CStandardlistbox* const pList = pFog != nullptr ? pFog->GetListbox(CString(FOG_LIST)) : nullptr)
        {
            for (CStandardlistboxItem* pRow : pList->GetRows())
            {
                CSelectNewFoG const* const pEntry = dynamic_cast<CSelectNewFoG const*>(pRow);
                if (pEntry != nullptr && pEntry->HasGuiObject(pObject))
                {
                    // The circle gives the row's stability cost; the button and the name give its
                    // description or why it is disabled. The effect box matches a row through
                    // HasGuiObject but is not among the names tested here, so it reaches the empty
                    // tooltip at the end.
                    return name == "circle_text" ? pEntry->GetStabilityTooltip() : pEntry->GetToolTip();
                }
            }
        }
        return tip;
    }
    bool const bThumb = name == "ds_SliderButton";
    if (bThumb || name == "ds_TrackButton")
    {
        int32_t const k = SliderHolding(pObject, bThumb ? "thumb" : "track");
        // The thumb and the track both describe the policy at its current position, or give the
        // no-effect text when the description is empty.
        if (CPolicy const* const pPolicy = k >= 0 ? pCountry->GetPolicy(k) : nullptr)
        {
            CString const description = pPolicy->GetFullDescription();
            tip.m_MainText = description.IsEmpty() ? KeyString("NO_EFFECT") : description;
        }
        tip.m_SecondText += CannotChangeNote();
        return tip;
    }
    if (name == RESTRICTION)
    {
        if (m_pGovernment != nullptr)
        {
            // The limit text follows the marker's frame choice: maximum or minimum, with the
            // limiting position as its value.
            CText limit = KeyText(m_pGovernment->IsMaxPolicy() ? "POLRESTRICTMAX" : "POLRESTRICTMIN");
            limit.Set(CString("VALUE"), NumberText("%d", m_pGovernment->GetLimitingPosition()));
            tip.m_MainText = TextString(limit);
        }
        return tip;
    }
    if (name == FOG_BUTTON || name == "name")
    {
        if (m_pGovernment != nullptr)
        {
            tip.m_MainText = m_pGovernment->GetFullDescription();
        }
        return tip;
    }
    return tip;
}
