// CReligionView: the religion tab's state religion, defender, tolerance entries and their balance, conversion and
// claim, and its tooltips.
#include "views/country/religiontab.h"

#include <algorithm>
#include <string>

#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
// Each of these names a GUI type or a child widget that is looked up by name. A missing one is
// reported through the idler rather than treated as an error.
char const ENTRY_WINDOW[] = "domestice_rel_tolerance";
char const TOLERANCE_SLIDER[] = "tolerance_slider";
char const RELIGION_CONVERT_BUTTON[] = "button";
char const RELIGION_ENTRY_ICON[] = "domestic_religion_icon";
char const DEFENDER_WINDOW[] = "defender_window";
char const CLAIM_BUTTON[] = "defender_of_the_faith_button";
// A slider's value stands for the tolerance plus this.
constexpr float TOLERANCE_OFFSET = 5.0f;

// Returns null when there is no game state or the tag's id lies outside the country list, so
// callers may pass any tag without checking it first.
CCountry* ReligionCountry(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || tag.GetID() < 0 || static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

// Yields a default-constructed tag when no game state exists.
CCountryTag ReligionPlayer()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
}

// False when either religion or either group is null. Groups are compared by their keys, not by
// pointer.
bool SameGroup(CReligion const* pA, CReligion const* pB)
{
    return pA != nullptr && pB != nullptr && pA->GetGroup() != nullptr && pB->GetGroup() != nullptr &&
           pA->GetGroup()->GetKey() == pB->GetGroup()->GetKey();
}

// Looks up the localized key, fills its one named variable with the value and returns the finished
// string; for example ("CONVERT", "RELIGION", name).
CString ReligionKeyText(char const* pKey, char const* pName, CString const& value)
{
    CText text = KeyText(pKey);
    text.Set(CString(pName), value);
    return TextString(text);
}

// The defender of the religion when it has one that exists.
CCountry* ExistingDefender(CReligion const* pReligion)
{
    // A religion without a defender, one whose defender tag is "XXX", or one whose defender cannot
    // be resolved or no longer exists all count as having no defender.
    if (pReligion == nullptr || !pReligion->HasDefender() || pReligion->GetDefender().IsTag("XXX"))
    {
        return nullptr;
    }
    CCountry* const pDefender = ReligionCountry(pReligion->GetDefender());
    return pDefender != nullptr && pDefender->Exists() ? pDefender : nullptr;
}
} // namespace

// --- The balance -----------------------------------------------------------------------------------------------------

int32_t religiontab::BalanceStep(int32_t r, int32_t n)
{
    // Divides r among n sliders, rounding away from zero so that whole steps cover the remainder.
    // For 7 and 3: 7 / 3 is 2 with remainder 1, so 3. For -7 and 3: -2, then -3. It is 0 when r is
    // 0 or n is not positive.
    if (r == 0 || n <= 0)
    {
        return 0;
    }
    int32_t const step = r / n;
    if (r % n == 0)
    {
        return step;
    }
    return r > 0 ? step + 1 : step - 1;
}

// Returns the change actually applied. A locked slider takes none.
float religiontab::ModifySlider(SSlider& slider, float fChange)
{
    if (slider.bLocked)
    {
        return 0.0f;
    }
    // Only whole units move a slider: 2.7 becomes 2 and -2.7 becomes -2, because the cast
    // truncates toward zero.
    auto const d = static_cast<float>(static_cast<int32_t>(fChange));
    if (d < 0.0f)
    {
        // A move that would reach or pass the bound clamps to it instead. For value 3, min 0 and d
        // -5, 3 - 0 - 5 is not above 0, so the value becomes 0 and -3 is returned.
        if (slider.fValue - slider.fMin + d > 0.0f)
        {
            slider.fValue += d;
            return d;
        }
        float const applied = slider.fMin - slider.fValue;
        slider.fValue = slider.fMin;
        return applied;
    }
    if (d > 0.0f)
    {
        if (slider.fMax - slider.fValue - d > 0.0f)
        {
            slider.fValue += d;
            return d;
        }
        float const applied = slider.fMax - slider.fValue;
        slider.fValue = slider.fMax;
        return applied;
    }
    return 0.0f;
}

void religiontab::Balance(std::vector<SSlider>& sliders)
{
    auto const nEntries = static_cast<int32_t>(sliders.size());
    // The target sum of the slider values. Because each value is its tolerance plus 5, reaching it
    // means the tolerances add up to 5.
    int32_t r = 5 * nEntries + 5;
    int32_t n = nEntries;
    for (SSlider const& slider : sliders)
    {
        // After this loop, r is the whole-unit shortfall (or excess) of the current values against
        // the target. Values are truncated to whole units.
        r -= static_cast<int32_t>(slider.fValue);
        // n counts only the sliders free to absorb the difference: those neither locked nor
        // changed this pass.
        if (slider.bLocked || slider.bChanged)
        {
            --n;
        }
    }
    // With every slider locked or changed, the values are left as they are.
    if (n <= 0)
    {
        return;
    }
    // The step is computed once, and each free slider takes it in list order until r reaches 0.
    // This is a single pass, so whatever the clamps leave over stays unbalanced. For three entries
    // the target is 20: with values 8, 5, 5 and the first one changed, r is 2, n is 2 and the step
    // is 1; the second and third each gain 1 and r ends at 0.
    int32_t const step = BalanceStep(r, n);
    for (SSlider& slider : sliders)
    {
        // Locked sliders are still visited, but ModifySlider applies nothing to them, so r is
        // unchanged.
        if (r != 0 && !slider.bChanged)
        {
            r = static_cast<int32_t>(static_cast<float>(r) - ModifySlider(slider, static_cast<float>(step)));
        }
    }
}

// --- A tolerance entry -----------------------------------------------------------------------------------------------

CEntryForReligion::CEntryForReligion(CInGameIdler& idler, CReligion const* pReligion, CCountryTag const& country,
                                     CPoint<int> const& at, bool bLocked)
    : m_pIdler(&idler),
      m_pReligion(pReligion),
      m_Country(country)
{
    // Without a GUI there is no window. The entry then stays empty and its getters fall back to
    // the offset, which is tolerance 0.
    m_pWindow = idler.GetGui() != nullptr ? idler.GetGui()->CreateFixedWindow(CString(ENTRY_WINDOW), &idler.GetSet())
                                          : nullptr;
    CCountry const* const pCountry = ReligionCountry(country);
    // An entry left without a window, religion or country keeps no slider. IsLocked then reports
    // it as locked, so it stays out of the balance.
    if (m_pWindow == nullptr || pReligion == nullptr || pCountry == nullptr)
    {
        idler.ReportMissingName(ENTRY_WINDOW);
        return;
    }
    CReligion const* const pState = pCountry->GetReligion();
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    if (CRZIcon* const pIcon = m_pWindow->GetIcon(CString(RELIGION_ENTRY_ICON)))
    {
        // A religion of the state religion's group shows its own frame. Every religion of another
        // group shares the frame one past the religion count.
        pIcon->SetFrame(SameGroup(pReligion, pState) ? pReligion->GetIndex()
                                                     : (pReligions != nullptr ? pReligions->GetNumberOfReligions() : 0) + 1);
    }
    // An entry for another group stands for the whole group, so it shows the group's name.
    countryview::SetBoxText(m_pWindow, "religion_type", SameGroup(pReligion, pState) ? pReligion->GetName()
                                                                             : pReligion->GetGroup()->GetName());
    // The entry stays hidden until the tab shows it.
    m_pWindow->Hide();
    m_pWindow->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
    if (TButton* const pButton = GetConvertButton())
    {
        // Only a different religion of the state religion's group starts with its convert button
        // up. SetConvertButtons later refines this against the conversion list.
        pButton->SetState(pReligion == pState ? BUTTON_DISABLED
                                              : (SameGroup(pReligion, pState) ? BUTTON_UP : BUTTON_DISABLED));
    }
    if (CScrollbar* const pSlider = GetSlider())
    {
        // The scrollbar holds tolerance plus the offset; for example, tolerance -2 is stored as 3.
        pSlider->SetValue(pCountry->GetTolerance(pReligion).Get() + TOLERANCE_OFFSET, true);
        pSlider->DisallowJumps();
        // The lock is carried over from the entry this one replaces when the tab rebuilds its
        // entries.
        if (bLocked)
        {
            pSlider->Lock();
        }
    }
    else
    {
        idler.ReportMissingName(std::string(ENTRY_WINDOW) + "/" + TOLERANCE_SLIDER);
    }
}

CEntryForReligion::~CEntryForReligion()
{
    // The window is killed only while the GUI still holds it as valid. A window the GUI has
    // already discarded is left alone.
    if (m_pWindow != nullptr && m_pIdler->GetGui() != nullptr && m_pIdler->GetGui()->IsValid(m_pWindow))
    {
        m_pWindow->KillWindow();
    }
}

CScrollbar* CEntryForReligion::GetSlider() const
{
    // An incomplete scrollbar is treated as no slider at all, so every getter falls back for it.
    CScrollbar* const pSlider = m_pWindow != nullptr ? m_pWindow->GetScrollbar(CString(TOLERANCE_SLIDER)) : nullptr;
    return pSlider != nullptr && pSlider->IsComplete() ? pSlider : nullptr;
}

TButton* CEntryForReligion::GetConvertButton() const
{
    return m_pWindow != nullptr ? m_pWindow->GetButton(CString(RELIGION_CONVERT_BUTTON)) : nullptr;
}

float CEntryForReligion::GetValue() const
{
    CScrollbar* const pSlider = GetSlider();
    // The fallback is the offset, which is tolerance 0.
    return pSlider != nullptr ? pSlider->GetValue() : TOLERANCE_OFFSET;
}

float CEntryForReligion::GetMin() const
{
    CScrollbar* const pSlider = GetSlider();
    return pSlider != nullptr ? pSlider->GetMin() : TOLERANCE_OFFSET;
}

float CEntryForReligion::GetMax() const
{
    CScrollbar* const pSlider = GetSlider();
    return pSlider != nullptr ? pSlider->GetMax() : TOLERANCE_OFFSET;
}

void CEntryForReligion::SetValue(float fValue)
{
    if (CScrollbar* const pSlider = GetSlider())
    {
        pSlider->SetValue(fValue, false);
        // A horizontal scrollbar marks every value set as a change: one the tab sets is not the player's.
        pSlider->WasChanged();
    }
}

bool CEntryForReligion::IsLocked() const
{
    // pSlider can be null here, for an entry made without its window or slider.
    CScrollbar* const pSlider = GetSlider();
    // An entry without its slider takes no part in the balance.
    return pSlider == nullptr || pSlider->IsLocked();
}

void CEntryForReligion::CheckWasChanged()
{
    CScrollbar* const pSlider = GetSlider();
    // Records this pass's reading of the scrollbar's change mark. WasChanged then answers from the
    // recorded value.
    m_bChanged = pSlider != nullptr && pSlider->WasChanged();
}

bool CEntryForReligion::WasChanged() const
{
    CScrollbar* const pSlider = GetSlider();
    if (m_bChanged)
    {
        return true;
    }
    // Besides the recorded mark, the entry also counts as changed while its thumb button is in
    // state 1, 4 or 5.
    if (pSlider == nullptr || pSlider->GetSliderButton() == nullptr)
    {
        return false;
    }
    auto const eState = static_cast<int32_t>(pSlider->GetSliderButton()->GetState());
    return eState == 1 || eState == 4 || eState == 5;
}

// --- The conversion --------------------------------------------------------------------------------------------------

CConfirmConversion::CConfirmConversion(CInGameIdler& idler, CReligion const* pReligion)
    : CRZ5Dialog(idler.GetGui(), idler.GetSet(), CString("DefaultConfirm")),
      m_pIdler(&idler),
      m_pReligion(pReligion)
{
    // A null religion gives an empty name in both title and description.
    CString const name = pReligion != nullptr ? pReligion->GetName() : CString();
    SetTitle(ReligionKeyText("CONFIRMCONVERSIONTITLE", "NAME", name));
    SetDescription(ReligionKeyText("CONFIRMCONVERSIONTEXT", "NAME", name));
    if (idler.GetGui() != nullptr)
    {
        // Places the dialog at half the screen resolution on each axis.
        CPoint<int> const screen = idler.GetGui()->GetGraphics().GetResolution();
        MoveTo(CVector2<short>(static_cast<short>(screen.x / 2), static_cast<short>(screen.y / 2)));
    }
    MoveToFront();
}

void CConfirmConversion::OnAccept()
{
    // The conversion is posted as a command for the player with the religion's key. Without a
    // session or religion nothing is posted, but the base accept still runs.
    if (CSession* const pSession = m_pIdler->GetSession(); pSession != nullptr && m_pReligion != nullptr)
    {
        auto* const pCommand = new CConvert();
        pCommand->Set(ReligionPlayer(), m_pReligion->GetKey());
        pSession->Post(pCommand, false);
    }
    CRZ5Dialog::OnAccept();
}

// --- The tab ---------------------------------------------------------------------------------------------------------

CReligionView::CReligionView(CInGameIdler& idler)
    : CCountryView("domesticpanel_religion", idler),
      m_DefenderGlue(*this, &CReligionView::SeeDefender, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_ConvertGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CReligionView::Convert, nullptr),
      m_ClaimGlue(*this, &CReligionView::ClaimDefender, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_ShownDefender("---", 0)
{
    // Without its page the tab attaches nothing.
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    // The shield inside the defender window is bound to SeeDefender through m_DefenderGlue. The
    // claim button is bound to ClaimDefender through m_ClaimGlue. m_ConvertGlue is attached to the
    // entries' buttons later, in ConfigureWindow.
    auto* const pDefender = dynamic_cast<CFixedWindow*>(pWindow->GetSubWindow(CString(DEFENDER_WINDOW)));
    if (TButton* const pShield = pDefender != nullptr ? pDefender->GetButton(CString("shield_button")) : nullptr)
    {
        pShield->Attach(&m_DefenderGlue);
    }
    else
    {
        Idler().ReportMissingName(GetWindowName() + "/" + DEFENDER_WINDOW + "/shield_button");
    }
    if (TButton* const pClaim = pWindow->GetButton(CString(CLAIM_BUTTON)))
    {
        pClaim->Attach(&m_ClaimGlue);
    }
    else
    {
        Idler().ReportMissingName(GetWindowName() + "/" + CLAIM_BUTTON);
    }
    // The page stays hidden until Show.
    pWindow->Hide();
}

CReligionView::~CReligionView()
{
    // The entries are deleted through KillEntries, and each entry's destructor kills its window.
    KillEntries();
}

CFixedWindow* CReligionView::Window() const
{
    return dynamic_cast<CFixedWindow*>(Page());
}

CReligion const* CReligionView::StateReligion() const
{
    CCountry const* const pCountry = ReligionCountry(ReligionPlayer());
    return pCountry != nullptr ? pCountry->GetReligion() : nullptr;
}

void CReligionView::KillEntries()
{
    // Each entry is deleted, which kills its window. Then the page's attached names are dropped,
    // so none is left naming a destroyed window.
    for (CEntryForReligion* pEntry : m_Entries)
    {
        delete pEntry;
    }
    m_Entries.RemoveAll();
    if (CFixedWindow* const pWindow = Window())
    {
        pWindow->DeAttachedObjects();
    }
}

void CReligionView::ConfigureWindow()
{
    // The state religion shown is remembered so that Update can rebuild the tab when it changes.
    m_pShownReligion = StateReligion();
    CFixedWindow* const pWindow = Window();
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    if (pWindow == nullptr || m_pShownReligion == nullptr || pReligions == nullptr)
    {
        return;
    }
    countryview::SetBoxText(pWindow, "domestictext_ourreligion", ReligionKeyText("MYRELIGION", "RELIGION",
                                                                         m_pShownReligion->GetName()));
    if (CRZIcon* const pIllustration = pWindow->GetIcon(CString("illustration_religion")))
    {
        pIllustration->SetFrame(m_pShownReligion->GetGroup() != nullptr ? m_pShownReligion->GetGroup()->GetIndex() : 0);
    }
    // Reads a position from the named GUI type. A missing type is reported and gives (0, 0).
    auto const position = [this](char const* pName) {
        auto const* const pType =
            dynamic_cast<CPositionType const*>(Idler().GetGui()->GetGuiType(CString(pName)));
        if (pType == nullptr)
        {
            Idler().ReportMissingName(pName);
            return CPoint<int>(0, 0);
        }
        return pType->GetPosition();
    };
    CPoint<int> at = position("domestic_rel_tolerance_start");
    CPoint<int> const step = position("domestic_rel_tolerance_offset");
    // Locks survive the rebuild: the religions of locked entries are collected before the entries
    // are killed, and their new entries are locked again.
    std::vector<CReligion const*> locked;
    for (CEntryForReligion const* pEntry : m_Entries)
    {
        if (pEntry->IsLocked() && pEntry->GetSlider() != nullptr)
        {
            locked.push_back(pEntry->GetReligion());
        }
    }
    KillEntries();
    CCountryTag const player = ReligionPlayer();
    // Each entry is placed at the current position and attached to the page under the given name.
    // Only entries marked convertible get the convert glue.
    auto const add = [&](CReligion const* pReligion, CString const& name, bool bConvertible) {
        bool const bLocked = std::find(locked.begin(), locked.end(), pReligion) != locked.end();
        auto* const pEntry = new CEntryForReligion(Idler(), pReligion, player, at, bLocked);
        m_Entries.Append(pEntry);
        if (pEntry->GetWindow() != nullptr)
        {
            pWindow->AttachObject(name, pEntry->GetWindow());
            if (TButton* const pButton = bConvertible ? pEntry->GetConvertButton() : nullptr)
            {
                pButton->Attach(&m_ConvertGlue);
            }
        }
    };
    // The first row is always the state religion, and it is never convertible.
    add(m_pShownReligion, CString("MyReligion"), false);
    at = CPoint<int>(at.x + step.x, at.y + step.y);
    // k numbers the rows after it, "Religion0", "Religion1" and so on, continuously across both
    // loops below.
    int32_t k = 0;
    CReligionGroup const* const pOwnGroup = m_pShownReligion->GetGroup();
    if (pOwnGroup != nullptr)
    {
        // Next come the other enabled religions of the state religion's group, each convertible.
        for (CReligion const* pReligion : pOwnGroup->GetReligions())
        {
            if (pReligion == nullptr || pReligion == m_pShownReligion || !pReligion->IsEnabled())
            {
                continue;
            }
            add(pReligion, CString("Religion") + NumberText("%d", k++), true);
            at = CPoint<int>(at.x + step.x, at.y + step.y);
        }
    }
    // Then one row per remaining group. Groups keyed "none" and the player's own group are
    // skipped.
    for (CReligionGroup const* pGroup : pReligions->GetGroups())
    {
        // A group without religions has none to stand for it.
        if (pGroup == nullptr || pGroup->GetKey() == "none" ||
            (pOwnGroup != nullptr && pGroup->GetKey() == pOwnGroup->GetKey()) || pGroup->GetReligions().GetCount() == 0)
        {
            continue;
        }
        // The group's first religion stands for the whole group. Tolerances later spreads that
        // row's value to every member.
        add(*pGroup->GetReligions().begin(), CString("Religion") + NumberText("%d", k++), false);
        at = CPoint<int>(at.x + step.x, at.y + step.y);
    }
    pWindow->SetScope(CString(SCOPE));
}

void CReligionView::Show()
{
    // The entries are rebuilt before the page is shown.
    ConfigureWindow();
    CCountryView::Show();
    // The pass counter and the player-moved flag restart, so the rebuild's own slider changes are
    // not taken for the player's.
    m_nPasses = 0;
    m_bPlayerMoved = false;
    SetConvertButtons();
    // The shield's frame is left alone here; only Update's redraw sets it.
    ShowDefender(false);
    UpdateSliders();
}

void CReligionView::SetConvertButtons()
{
    CCountry const* const pCountry = ReligionCountry(ReligionPlayer());
    CReligion const* const pState = StateReligion();
    for (CEntryForReligion* pEntry : m_Entries)
    {
        TButton* const pButton = pEntry->GetConvertButton();
        if (pButton == nullptr || pCountry == nullptr)
        {
            continue;
        }
        CReligion const* const pReligion = pEntry->GetReligion();
        // The button is hidden for the shown religion itself and for any religion outside its
        // group.
        if (pReligion == m_pShownReligion || !SameGroup(pReligion, m_pShownReligion) || pState == nullptr)
        {
            pButton->Hide();
            continue;
        }
        bool bListed = false;
        // The religion must also appear in the state religion's conversion list. If it does, the
        // button is enabled only when the country may convert to it.
        for (CReligion const* pTarget : pState->GetConversionList())
        {
            bListed = bListed || pTarget == pReligion;
        }
        if (!bListed)
        {
            pButton->Hide();
            continue;
        }
        pCountry->CanConvertToReligion(pReligion) ? pButton->Enable() : pButton->Disable();
    }
}

void CReligionView::ShowDefender(bool bSetFrame)
{
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    CReligion const* const pState = StateReligion();
    auto* const pDefenderWindow = dynamic_cast<CFixedWindow*>(pWindow->GetSubWindow(CString(DEFENDER_WINDOW)));
    TButton* const pClaim = pWindow->GetButton(CString(CLAIM_BUTTON));
    CCountry const* const pDefender = ExistingDefender(pState);
    // With a defender, the defender window shows its name and religion and the claim button is
    // hidden. Without one, the window is hidden and the claim button shown.
    if (pDefender != nullptr)
    {
        if (pDefenderWindow != nullptr)
        {
            pDefenderWindow->Show();
            if (TButton* const pShield = pDefenderWindow->GetButton(CString("shield_button")))
            {
                if (bSetFrame)
                {
                    // The frame is set from the defender's tag id only when asked. The custom
                    // value is always set to that id.
                    pShield->SetFrame(pState->GetDefender().GetID());
                }
                pShield->SetCustomValue(pState->GetDefender().GetID());
            }
            CText current = KeyText("CURRENT_DEFENDER");
            current.Set(CString("COUNTRY"), pState->GetDefender().GetName());
            current.Set(CString("RELIGION"), pState->GetName());
            countryview::SetBoxText(pDefenderWindow, "label_defender", TextString(current));
        }
        // The shown defender is remembered so that Update redraws only when the defender changes.
        m_ShownDefender = pState->GetDefender();
        if (pClaim != nullptr)
        {
            pClaim->Hide();
        }
    }
    else
    {
        if (pDefenderWindow != nullptr)
        {
            pDefenderWindow->Hide();
        }
        if (pClaim != nullptr)
        {
            pClaim->Show();
        }
    }
}

void CReligionView::Update()
{
    CCountry const* const pCountry = ReligionCountry(ReligionPlayer());
    CFixedWindow* const pWindow = Window();
    if (pCountry == nullptr || pWindow == nullptr)
    {
        return;
    }
    CReligion const* const pState = pCountry->GetReligion();
    // A change of state religion rebuilds the whole tab through Show, which also runs
    // UpdateSliders. UpdateSliders then runs again below.
    if (pState != m_pShownReligion)
    {
        Show();
    }
    if (TButton* const pClaim = pWindow->GetButton(CString(CLAIM_BUTTON)))
    {
        // Claiming is possible only while the religion has no existing defender and the country is
        // able to claim.
        ExistingDefender(pState) == nullptr && pCountry->CanClaimDefenderOfFaith() ? pClaim->Enable()
                                                                                   : pClaim->Disable();
    }
    // With no state religion, 0 is compared against the shown defender's id.
    int32_t const nDefender = pState != nullptr ? pState->GetDefender().GetID() : 0;
    if (nDefender != m_ShownDefender.GetID())
    {
        ShowDefender(true);
        // ShowDefender stores the tag only when a defender exists. Storing it here as well keeps
        // an absent defender from being redrawn on every update.
        if (ExistingDefender(pState) == nullptr)
        {
            m_ShownDefender = pState != nullptr ? pState->GetDefender() : CCountryTag("---", 0);
        }
    }
    UpdateSliders();
}

void CReligionView::UpdateSliders()
{
    std::vector<religiontab::SSlider> sliders;
    for (CEntryForReligion* pEntry : m_Entries)
    {
        // The change mark must be recorded before WasChanged is asked, since WasChanged answers
        // from it.
        pEntry->CheckWasChanged();
        // The entries count as changed once after they are made; a change after that is the player's.
        if (m_nPasses > 0 && pEntry->WasChanged() && !pEntry->IsLocked())
        {
            m_bPlayerMoved = true;
        }
        // Each entry becomes one SSlider in list order. This order pairs every balanced slider
        // with its entry again below.
        sliders.push_back(religiontab::SSlider{pEntry->GetValue(), pEntry->GetMin(), pEntry->GetMax(),
                                               pEntry->IsLocked(), pEntry->WasChanged()});
    }
    SetConvertButtons();
    religiontab::Balance(sliders);
    size_t i = 0;
    for (CEntryForReligion* pEntry : m_Entries)
    {
        // Only values the balance moved are written back. SetValue also clears the mark its own
        // write leaves, so the write is not taken as the player's.
        if (sliders[i].fValue != pEntry->GetValue())
        {
            pEntry->SetValue(sliders[i].fValue);
        }
        ++i;
    }
    ++m_nPasses;
}

// Builds one tolerance per religion in the database, indexed by religion index. A religion no
// entry covers keeps a default-constructed value.
CArray<CFixedPoint> CReligionView::Tolerances() const
{
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    CArray<CFixedPoint> tolerances;
    for (int32_t i = 0; pReligions != nullptr && i < pReligions->GetNumberOfReligions(); ++i)
    {
        tolerances.push_back(CFixedPoint());
    }
    auto const put = [&tolerances](CReligion const* pReligion, float fValue) {
        // Religions whose index falls outside the array are skipped.
        if (pReligion != nullptr && pReligion->GetIndex() >= 0 &&
            static_cast<size_t>(pReligion->GetIndex()) < tolerances.size())
        {
            tolerances[static_cast<size_t>(pReligion->GetIndex())] = CFixedPoint(fValue);
        }
    };
    for (CEntryForReligion const* pEntry : m_Entries)
    {
        // The slider's value minus the offset; a value of 7 gives tolerance 2.
        float const fTolerance = pEntry->GetValue() - TOLERANCE_OFFSET;
        CReligion const* const pReligion = pEntry->GetReligion();
        // A row of the shown religion's group sets only its own religion. A row for another group
        // sets every religion of that group to the same tolerance.
        if (SameGroup(pReligion, m_pShownReligion) || pReligion == nullptr || pReligion->GetGroup() == nullptr)
        {
            put(pReligion, fTolerance);
            continue;
        }
        for (CReligion const* pMember : pReligion->GetGroup()->GetReligions())
        {
            put(pMember, fTolerance);
        }
    }
    return tolerances;
}

void CReligionView::AtClose()
{
    CCountryView::AtClose();
    // The sliders' steps would round the tolerances a little on every close: only the player's moves are handed on.
    if (!m_bPlayerMoved)
    {
        return;
    }
    // The flag is cleared after this even when there is no session to post to.
    if (CSession* const pSession = Idler().GetSession())
    {
        auto* const pCommand = new CChangeTolerance();
        pCommand->Set(ReligionPlayer(), Tolerances());
        pSession->Post(pCommand, false);
    }
    m_bPlayerMoved = false;
}

void CReligionView::Convert(CGuiObject* pButton)
{
    // Finds the entry whose convert button was clicked and opens the confirmation for its
    // religion. Only the first match is used.
    for (CEntryForReligion const* pEntry : m_Entries)
    {
        if (pButton != nullptr && pEntry->GetConvertButton() == pButton)
        {
            Idler().AddUpdateable(new CConfirmConversion(Idler(), pEntry->GetReligion()));
            return;
        }
    }
}

void CReligionView::ClaimDefender()
{
    // No check is made here. Update governs whether the claim button is enabled.
    if (CSession* const pSession = Idler().GetSession())
    {
        auto* const pCommand = new CClaimDefender();
        pCommand->SetCountry(ReligionPlayer());
        pSession->Post(pCommand, false);
    }
}

void CReligionView::SeeDefender()
{
    CCountry const* const pDefender = ExistingDefender(StateReligion());
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pDefender == nullptr || pGame == nullptr)
    {
        return;
    }
    int32_t const nCapital = pDefender->GetCapital();
    // A defender without a capital has nothing to show.
    if (nCapital < 0 || static_cast<size_t>(nCapital) >= pGame->GetProvinces().size())
    {
        return;
    }
    // Everything is deselected first, so the defender's capital ends up as the only selection.
    Idler().DeselectAll();
    Idler().SelectProvince(pGame->GetProvince(nCapital));
}

// --- Tooltips --------------------------------------------------------------------------------------------------------

CToolTip CReligionView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CCountry const* const pCountry = ReligionCountry(ReligionPlayer());
    // A null object or a missing player country gives an empty tip.
    if (pObject == nullptr || pCountry == nullptr)
    {
        return tip;
    }
    CString const name = pObject->GetName();
    // These names are matched alone, whichever widget carries them.
    if (name == "label_defender" || name == "shield_button")
    {
        CReligion const* const pState = StateReligion();
        tip.m_MainText = ReligionKeyText("CURRENT_DEFENDER_TIP", "COUNTRY",
                                         pState != nullptr ? pState->GetDefender().GetName() : CString());
        return tip;
    }
    if (name == CLAIM_BUTTON)
    {
        tip.m_MainText = ReligionKeyText("DEFENDER_DESC", "VALUE", CString(pCountry->GetDefenderOfFaithCost()));
        return tip;
    }
    // Every entry's widgets share the same names, so the object is also compared with the entry's
    // own widget to find the right entry.
    for (CEntryForReligion const* pEntry : m_Entries)
    {
        CReligion const* const pReligion = pEntry->GetReligion();
        CFixedWindow* const pWindow = pEntry->GetWindow();
        CScrollbar* const pSlider = pEntry->GetSlider();
        if (pWindow == nullptr || pReligion == nullptr)
        {
            continue;
        }
        // The icon's tip follows the country's current religion, while the arrows' notes below
        // follow the religion the tab shows.
        bool const bOwnGroup = SameGroup(pReligion, pCountry->GetReligion());
        if (name == RELIGION_ENTRY_ICON && pObject == pWindow->GetIcon(CString(RELIGION_ENTRY_ICON)))
        {
            if (bOwnGroup)
            {
                tip.m_MainText = pReligion->GetName();
                tip.m_SecondText = pReligion->GetGlobalModifier().GetFullDescription() + "\n" +
                                   pReligion->GetLocalModifier().GetFullDescription();
            }
            else
            {
                tip.m_MainText = pReligion->GetGroup()->GetName();
            }
            return tip;
        }
        if (name == RELIGION_CONVERT_BUTTON && pObject == pEntry->GetConvertButton())
        {
            // A disabled convert button explains why the conversion is not possible. An enabled
            // one names the conversion.
            tip.m_MainText = pEntry->GetConvertButton()->GetState() == BUTTON_DISABLED
                                 ? pCountry->CanConvertToReligionDescription(pReligion)
                                 : ReligionKeyText("CONVERT", "RELIGION", pReligion->GetName());
            tip.m_SecondText = KeyString("CONVERTDESC");
            return tip;
        }
        if (pSlider == nullptr)
        {
            continue;
        }
        bool const bShownGroup = SameGroup(pReligion, m_pShownReligion);
        float const fValue = pSlider->GetValue();
        // The decrease arrow previews the tolerance one step lower, clamped at the minimum. With
        // value 6, step 1 and min 0, 5 is shown as "0.00".
        if (name == "ds_upButton" && pObject == pSlider->GetDecButton())
        {
            float const fLower = fValue - pSlider->GetStep() > pSlider->GetMin() ? fValue - pSlider->GetStep()
                                                                                : pSlider->GetMin();
            tip.m_MainText = ReligionKeyText("DECTOL", "VALUE", NumberText("%.2f", double(fLower - TOLERANCE_OFFSET)));
            // An entry for another group adds a note, since its value applies to the whole group.
            tip.m_SecondText = bShownGroup ? CString() : KeyString("DECTOLGROUPDESC");
            return tip;
        }
        if (name == "ds_downButton" && pObject == pSlider->GetIncButton())
        {
            // The increase arrow previews the tolerance one step higher, clamped at the maximum.
            float const fHigher = fValue + pSlider->GetStep() < pSlider->GetMax() ? fValue + pSlider->GetStep()
                                                                                 : pSlider->GetMax();
            tip.m_MainText = ReligionKeyText("INCTOL", "VALUE", NumberText("%.2f", double(fHigher - TOLERANCE_OFFSET)));
            tip.m_SecondText = bShownGroup ? CString() : KeyString("INCTOLGROUPDESC");
            return tip;
        }
        if (name == "ds_SliderButton" && pObject == pSlider->GetSliderButton())
        {
            // The thumb shows the current tolerance, which is the value minus the offset.
            tip.m_MainText = ReligionKeyText("CURTOL", "VALUE", NumberText("%.2f", double(fValue - TOLERANCE_OFFSET)));
            return tip;
        }
    }
    return tip;
}
