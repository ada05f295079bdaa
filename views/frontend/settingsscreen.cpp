// CSettingsScreen: the settings panes, their arrows, boxes and sliders, and storing and saving what they hold.
#include "views/frontend/settingsscreen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/frontend/frontend.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"

namespace
{
using ButtonGlue = CButtonObserverGlue<CSettingsScreen>;
using BoxGlue = CCheckBoxObserverGlue<CSettingsScreen>;

// A check box tells a toggle as going down or going up; both flip the chosen flag.
BoxGlue MakeToggle(CSettingsScreen& owner, void (CSettingsScreen::*pToggle)())
{
    // Each notice flips the flag rather than setting it, so a flag follows its box only while both
    // start equal. LoadSettings keeps them equal by setting every glued box from its flag without
    // notifying.
    return BoxGlue(owner, nullptr, pToggle, pToggle, nullptr);
}

// The singleton's mutable graphics settings. The helpers below read the display modes and refresh
// rate through it.
CGraphicsSettings& GraphicsSettings()
{
    return CSettings::AccessInstance().AccessGraphicsSettings();
}

// A sample count of the table that the hardware offers.
bool IsSupportedLevel(int32_t nLevel)
{
    // A level is a sample count, and its table entry is the count minus two: level 4 reads entry
    // 2. Levels 0 and 1, and anything at or past 2 plus the entry count, are false. Because the
    // range test runs first, the table is never read out of range.
    return nLevel >= 2 && nLevel < 2 + CGraphicsSettings::MULTISAMPLING_ENTRIES &&
           CGraphicsSettings::GetMultisampling(nLevel - 2).bSupported;
}

CString Number(int32_t nValue)
{
    // Decimal text through std::to_string, so 1024 gives "1024" and a negative value keeps its
    // minus sign.
    return CString(std::to_string(nValue).c_str());
}
} // namespace

// Turns a slider value into the value handed to the graphics object: it caps the value at
// GAMMA_MAXIMUM, then divides it by GAMMA_DIVISOR.
float CSettingsScreen::DeviceGamma(float fValue)
{
    // The negated comparison is also true for NaN, so negative and NaN values both give 0.
    if (!(fValue >= 0.0f))
    {
        return 0.0f;
    }
    return fValue > GAMMA_MAXIMUM ? GAMMA_MAXIMUM / GAMMA_DIVISOR : fValue / GAMMA_DIVISOR;
}

// Keeps the value in slider units for the settings. It differs from DeviceGamma only by leaving
// out the division.
float CSettingsScreen::StoredGamma(float fValue)
{
    if (!(fValue >= 0.0f))
    {
        return 0.0f;
    }
    return std::min(fValue, GAMMA_MAXIMUM);
}

// Steps an index around a ring of nCount places, for example Wrap(0, -1, 5) = 4 and Wrap(4, 1, 5)
// = 0.
int32_t CSettingsScreen::Wrap(int32_t nValue, int32_t nStep, int32_t nCount)
{
    // An empty ring, such as an empty list of display modes, gives index 0.
    if (nCount <= 0)
    {
        return 0;
    }
    // The sum is widened to 64 bits so that a value near the int32 limits plus the step cannot
    // overflow.
    int64_t const nNext = (static_cast<int64_t>(nValue) + nStep) % nCount;
    // The C++ remainder keeps the sign of the dividend, so -1 % 5 is -1, and adding nCount brings
    // it to 4.
    return static_cast<int32_t>(nNext < 0 ? nNext + nCount : nNext);
}

// True when the hardware supports at least one table entry. LoadSettings uses it to enable or
// disable both multisampling arrows.
bool CSettingsScreen::AnyMultisampling()
{
    for (int32_t i = 0; i < CGraphicsSettings::MULTISAMPLING_ENTRIES; ++i)
    {
        if (CGraphicsSettings::GetMultisampling(i).bSupported)
        {
            return true;
        }
    }
    return false;
}

// Treats the table's entries plus one extra "off" slot, at index nOff, as a ring. It steps in the
// chosen direction until it reaches a supported entry or the off slot. For example, going up from
// 4 (entry 2) with entry 3 unsupported and entry 4 supported returns 6.
int32_t CSettingsScreen::NextMultisampling(int32_t nLevel, bool bUp)
{
    // Entries 0 to 14 hold the counts 2 to 16; one step past either end is off.
    int32_t const nOff = CGraphicsSettings::MULTISAMPLING_ENTRIES;
    // Level 0 means off, so the walk starts at the off slot.
    int32_t nEntry = nOff;
    if (nLevel != 0)
    {
        // A nonzero level outside the table, such as 1 or 17, starts the walk as if it were at
        // entry 0.
        nEntry = nLevel >= 2 && nLevel < 2 + nOff ? nLevel - 2 : 0;
    }
    // At most one full lap of the ring, so the loop ends even when nothing is supported.
    for (int32_t nSteps = 0; nSteps <= nOff; ++nSteps)
    {
        if (bUp)
        {
            // Up from off wraps to entry 0, the count 2.
            nEntry = nEntry == nOff ? 0 : nEntry + 1;
        }
        else
        {
            // Down from off goes to the last entry, and down from entry 0 goes to off.
            nEntry = nEntry == nOff ? nOff - 1 : (nEntry == 0 ? nOff : nEntry - 1);
        }
        // Reaching the off slot stops the walk, so unsupported entries are skipped only up to the
        // end of the ring.
        if (nEntry == nOff)
        {
            return 0;
        }
        if (CGraphicsSettings::GetMultisampling(nEntry).bSupported)
        {
            // Converts the entry back into a sample count.
            return nEntry + 2;
        }
    }
    return 0;
}

// The saver lambda writes the settings singleton's file. Apply calls it and catches whatever it
// throws. Without a GUI the graphics pointer stays null, and every call that needs it is skipped.
CSettingsScreen::CSettingsScreen(CRZ5Idler* pIdler, CRZ5Gui* pGui, CGraphicsSet* pSet)
    : m_pIdler(pIdler),
      m_pGui(pGui),
      m_pSet(pSet),
      m_pGraphics(pGui != nullptr ? &pGui->GetGraphics() : nullptr),
      m_Window(pGui, pSet, WINDOW),
      m_ShadowGlue(MakeToggle(*this, &CSettingsScreen::OnCheckShadowEffect)),
      m_TreesGlue(MakeToggle(*this, &CSettingsScreen::OnCheckTrees)),
      m_WaterGlue(MakeToggle(*this, &CSettingsScreen::OnCheckSimpleWater)),
      m_GammaGlue(*this, &CSettingsScreen::OnGamma, nullptr, nullptr, nullptr),
      m_Saver([] { CSettings::AccessInstance().SaveSettings(); })
{
    // A missing window is only logged. Every later lookup then finds nothing, and the screen runs
    // with no effect.
    if (m_pGui != nullptr && !m_Window.Exists())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no window " << WINDOW << std::endl;
    }
    // A null pane binds the button on the top window itself; any other pane names the sub-window
    // that holds the button.
    SButtonBinding const bindings[] = {
        {nullptr, BACK_BUTTON, &CSettingsScreen::Back},
        {nullptr, APPLY_BUTTON, &CSettingsScreen::Apply},
        {nullptr, "settings_tab_1", &CSettingsScreen::OnGame},
        {nullptr, "settings_tab_2", &CSettingsScreen::OnVideo},
        {nullptr, "settings_tab_3", &CSettingsScreen::OnAudio},
        {nullptr, "settings_tab_4", &CSettingsScreen::OnControls},
        {VIDEO_PANE, "decrease_resolution_button", &CSettingsScreen::OnResolutionLeft},
        {VIDEO_PANE, "increase_resolution_button", &CSettingsScreen::OnResolutionRight},
        {VIDEO_PANE, "decrease_refreshrate_button", &CSettingsScreen::OnRefreshLeft},
        {VIDEO_PANE, "increase_refreshrate_button", &CSettingsScreen::OnRefreshRight},
        {GAME_PANE, "decrease_autosave_button", &CSettingsScreen::OnAutosaveLeft},
        {GAME_PANE, "increase_autosave_button", &CSettingsScreen::OnAutosaveRigth},
        {GAME_PANE, DECREASE_DIFFICULTY, &CSettingsScreen::OnDifficultyLeft},
        {GAME_PANE, INCREASE_DIFFICULTY, &CSettingsScreen::OnDifficultyRigth},
        {VIDEO_PANE, DECREASE_MULTISAMPLE, &CSettingsScreen::OnMultisampleLeft},
        {VIDEO_PANE, INCREASE_MULTISAMPLE, &CSettingsScreen::OnMultisampleRight},
    };
    for (SButtonBinding const& binding : bindings)
    {
        // Bind skips buttons that are not found, so a layout without one of these names just
        // leaves that control dead.
        Bind(binding);
    }
    m_Window.Show();
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        // Every pane is hidden first, so ShowPane leaves only the current pane visible.
        pWindow->HideAllSubWindows();
    }
    ShowPane(m_pCurrentPane);
    // SetupPanes attaches the glues before LoadSettings sets the boxes. LoadSettings sets them
    // without notifying, so the attached toggles do not flip during loading.
    SetupPanes();
    LoadSettings();
    // Made shown so that its panes find their places; hidden until opened.
    m_Window.Hide();
}

CSettingsScreen::~CSettingsScreen() = default;

// Finds the button in its pane or in the top window, wraps the handler in a glue, and attaches
// that glue to the button.
void CSettingsScreen::Bind(SButtonBinding const& binding)
{
    TWindow* const pWindow = binding.m_pWindow != nullptr ? GetPane(binding.m_pWindow) : m_Window.Get();
    TButton* const pButton = pWindow != nullptr ? pWindow->GetButton(CString(binding.m_pButton)) : nullptr;
    if (pButton == nullptr)
    {
        return;
    }
    // Each glue sits on the heap behind a unique_ptr. Its address therefore stays fixed when the
    // vector grows, and the button keeps a valid pointer to it.
    m_ButtonGlues.push_back(std::make_unique<ButtonGlue>(*this, binding.m_pHandler, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr));
    pButton->Attach(m_ButtonGlues.back().get());
}

// Null when the top window is absent or has no sub-window of that name. Every helper below treats
// null as "do nothing".
TWindow* CSettingsScreen::GetPane(char const* pPane) const
{
    CFixedWindow* const pWindow = m_Window.Get();
    return pWindow != nullptr ? pWindow->GetSubWindow(CString(pPane)) : nullptr;
}

// A missing pane or text box leaves the text unchanged without any report.
void CSettingsScreen::SetText(char const* pPane, char const* pBox, CString const& text) const
{
    TWindow* const pWindow = GetPane(pPane);
    if (CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}

// Missing buttons are ignored, just as in SetText.
void CSettingsScreen::EnableButton(char const* pPane, char const* pButton, bool bEnable) const
{
    TWindow* const pWindow = GetPane(pPane);
    if (TButton* const pFound = pWindow != nullptr ? pWindow->GetButton(CString(pButton)) : nullptr)
    {
        if (bEnable)
        {
            pFound->Enable();
        }
        else
        {
            pFound->Disable();
        }
    }
}

CScrollbar* CSettingsScreen::Slider(char const* pPane, char const* pName) const
{
    TWindow* const pWindow = GetPane(pPane);
    return pWindow != nullptr ? pWindow->GetScrollbar(CString(pName)) : nullptr;
}

CCheckBox* CSettingsScreen::Box(char const* pPane, char const* pName) const
{
    TWindow* const pWindow = GetPane(pPane);
    return pWindow != nullptr ? pWindow->GetCheckbox(CString(pName)) : nullptr;
}

// The old pane is hidden before the switch. Choosing the pane already shown hides it and shows it
// again.
void CSettingsScreen::ShowPane(char const* pPane)
{
    if (TWindow* const pOld = GetPane(m_pCurrentPane))
    {
        pOld->Hide();
    }
    m_pCurrentPane = pPane;
    if (TWindow* const pNew = GetPane(m_pCurrentPane))
    {
        pNew->Show();
    }
}

// The settings are read again on every showing. Edits to the video, audio and controls panes that
// were never applied are therefore dropped, while the game pane's choices are kept.
void CSettingsScreen::Show()
{
    m_Window.Show();
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        pWindow->HideAllSubWindows();
    }
    ShowPane(m_pCurrentPane);
    LoadSettings();
    m_Window.MoveToFront();
    m_bShown = true;
}

// The sub-windows are hidden before the window, so the next Show starts with every pane hidden and
// then reveals only the current one.
void CSettingsScreen::Hide()
{
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        pWindow->HideAllSubWindows();
    }
    m_Window.Hide();
    m_bShown = false;
}

// The four tab handlers only switch the visible pane and store nothing.
void CSettingsScreen::OnGame()
{
    ShowPane(GAME_PANE);
}

void CSettingsScreen::OnVideo()
{
    ShowPane(VIDEO_PANE);
}

void CSettingsScreen::OnAudio()
{
    ShowPane(AUDIO_PANE);
}

void CSettingsScreen::OnControls()
{
    ShowPane(CONTROLS_PANE);
}

void CSettingsScreen::SetupPanes()
{
    // The game pane's choices come from the settings only here: a choice left with Back stays for the next showing.
    CSettings const& settings = CSettings::AccessInstance();
    // An out-of-range stored value lands on the nearest end, which keeps the enum casts in
    // ShowAutosave and ShowDifficulty inside the list of choices.
    m_nAutosave = std::clamp<int32_t>(settings.GetAutosave(), 0, NO_OF_CHOICES - 1);
    m_nDifficulty = std::clamp<int32_t>(settings.GetDifficulty(), 0, NO_OF_CHOICES - 1);
    ShowAutosave();
    ShowDifficulty();
    // The glues are attached here, and SetupPanes runs only from the constructor, so each box and
    // slider gets its glue once.
    if (CCheckBox* const pBox = Box(VIDEO_PANE, "trees_checkbox"))
    {
        pBox->Attach(&m_TreesGlue);
    }
    if (CCheckBox* const pBox = Box(VIDEO_PANE, "shadows_checkbox"))
    {
        pBox->Attach(&m_ShadowGlue);
    }
    if (CScrollbar* const pGamma = Slider(VIDEO_PANE, "gamma_slider"))
    {
        pGamma->Attach(&m_GammaGlue);
    }
    if (CCheckBox* const pBox = Box(VIDEO_PANE, "water_checkbox"))
    {
        pBox->Attach(&m_WaterGlue);
    }
}

void CSettingsScreen::ShowAutosave()
{
    // The index is cast to the settings' enum, and the text is looked up by that enum's key.
    SetText(GAME_PANE, "autosave_value",
            KeyString(CSettings::GetAutosaveString(static_cast<CSettings::AUTOSAVE>(m_nAutosave))));
}

void CSettingsScreen::ShowDifficulty()
{
    SetText(GAME_PANE, "difficulty_value",
            KeyString(CSettings::GetDifficultyString(static_cast<CSettings::DIFFICULTY>(m_nDifficulty))));
}

void CSettingsScreen::ShowResolution()
{
    CArray<CResolution> const& modes = GraphicsSettings().GetResolutions();
    // A valid mode index shows its size as width "x" height, for example "1024x768".
    if (m_nResolution >= 0 && static_cast<size_t>(m_nResolution) < modes.size())
    {
        CResolution const& mode = modes[static_cast<size_t>(m_nResolution)];
        SetText(VIDEO_PANE, "resolution_value", Number(mode.m_nWidth) + CString("x") + Number(mode.m_nHeight));
    }
    else
    {
        // No display modes were found: the running ones are all there is to show.
        CPoint<int> const current =
            m_pGraphics != nullptr ? m_pGraphics->GetResolution() : GraphicsSettings().GetSizePoint();
        // With no listed mode, the running size and the stored refresh rate are shown directly.
        SetText(VIDEO_PANE, "resolution_value", Number(current.x) + CString("x") + Number(current.y));
        SetText(VIDEO_PANE, "refreshrate_value", Number(GraphicsSettings().GetRefreshRate()) + CString(" Hz"));
    }
    // With no listed mode this returns at once, so the refresh text written just above stays.
    ShowRefreshRate();
}

void CSettingsScreen::ShowRefreshRate()
{
    CArray<CResolution> const& modes = GraphicsSettings().GetResolutions();
    if (m_nResolution < 0 || static_cast<size_t>(m_nResolution) >= modes.size())
    {
        return;
    }
    // The rates belong to the chosen mode, so choosing another mode changes which rates the arrows
    // walk through.
    CArray<int> const& rates = modes[static_cast<size_t>(m_nResolution)].m_RefreshRates;
    // An invalid rate index leaves the previous text in place.
    if (m_nRefreshRate >= 0 && static_cast<size_t>(m_nRefreshRate) < rates.size())
    {
        SetText(VIDEO_PANE, "refreshrate_value", Number(rates[static_cast<size_t>(m_nRefreshRate)]) + CString(" Hz"));
    }
}

void CSettingsScreen::ShowMultisampling()
{
    // Shows the sample count itself, with 0 meaning off.
    SetText(VIDEO_PANE, "multisample_value", Number(m_nMultisampling));
}

int32_t CSettingsScreen::CurrentResolutionIndex() const
{
    // The running size comes from the graphics object when there is one, and otherwise from the
    // stored settings.
    CPoint<int> const current =
        m_pGraphics != nullptr ? m_pGraphics->GetResolution() : GraphicsSettings().GetSizePoint();
    CArray<CResolution> const& modes = GraphicsSettings().GetResolutions();
    for (size_t i = 0; i < modes.size(); ++i)
    {
        if (modes[i].m_nWidth == current.x && modes[i].m_nHeight == current.y)
        {
            return static_cast<int32_t>(i);
        }
    }
    // With no match this falls back to the first mode. Apply then compares the choice against mode
    // 0, even when the running size is not in the list.
    return 0;
}

// The index of the stored refresh rate within the given mode's list. An invalid mode or a rate
// that is not listed gives 0.
int32_t CSettingsScreen::RefreshIndex(int32_t nMode) const
{
    CArray<CResolution> const& modes = GraphicsSettings().GetResolutions();
    if (nMode < 0 || static_cast<size_t>(nMode) >= modes.size())
    {
        return 0;
    }
    CArray<int> const& rates = modes[static_cast<size_t>(nMode)].m_RefreshRates;
    for (size_t i = 0; i < rates.size(); ++i)
    {
        if (rates[i] == GraphicsSettings().GetRefreshRate())
        {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

void CSettingsScreen::LoadSettings()
{
    CSettings& settings = CSettings::AccessInstance();
    CGraphicsSettings const& graphics = settings.GetGraphicsSettings();
    // The mode is found first, because the rate index is looked up within that mode's list.
    m_nResolution = CurrentResolutionIndex();
    m_nRefreshRate = RefreshIndex(m_nResolution);
    int32_t const nLevel = graphics.GetMultisamplingLevel();
    // A stored level that the hardware does not support is shown and applied as off.
    m_nMultisampling = IsSupportedLevel(nLevel) ? nLevel : 0;
    ShowMultisampling();
    bool const bAny = AnyMultisampling();
    EnableButton(VIDEO_PANE, DECREASE_MULTISAMPLE, bAny);
    EnableButton(VIDEO_PANE, INCREASE_MULTISAMPLE, bAny);
    ShowResolution();

    // The last stored gamma, in slider units, which RestorePreview reapplies.
    m_fRestoreGamma = StoredGamma(graphics.GetGamma());
    if (CScrollbar* const pGamma = Slider(VIDEO_PANE, "gamma_slider"))
    {
        pGamma->SetValue(m_fRestoreGamma, false);
    }
    else
    {
        // Without a slider there is nothing to preview, so the stored gamma goes to the device at
        // once.
        SetGamma(DeviceGamma(graphics.GetGamma()));
    }

    CMapRenderingOptions const& options = settings.GetMapRenderOptions();
    m_bShadowEffect = graphics.UseShadows();
    m_bSimpleWater = options.UseSimpleWater();
    m_bTrees = options.RenderTrees();
    auto setBox = [this](char const* pName, bool bDown) {
        if (CCheckBox* const pBox = Box(VIDEO_PANE, pName))
        {
            if (bDown)
            {
                pBox->SetDownWithoutNotify();
            }
            else
            {
                pBox->SetUpWithoutNotify();
            }
        }
    };
    setBox("shadows_checkbox", m_bShadowEffect);
    // The water box is down for detailed water, the opposite of the simple-water flag. The toggle
    // only flips the flag, so this inversion stays consistent.
    setBox("water_checkbox", !m_bSimpleWater);
    setBox("trees_checkbox", m_bTrees);
    // The on-map box has no glue: StoreSettings reads its state directly.
    setBox("onmap_checkbox", options.UseOnmapObjects());

    // The order is ambient, master, effects, music. RestorePreview indexes the array in the same
    // order.
    m_RestoreVolumes = {settings.GetAmbientVolume(), settings.GetMasterVolume(), settings.GetSoundFxVolume(),
                        settings.GetMusicVolume()};
    // A master volume below NO_SOUND_VOLUME locks all four audio sliders, and Update then leaves
    // those settings alone.
    bool const bNoSound = settings.GetMasterVolume() < NO_SOUND_VOLUME;
    std::pair<char const*, float> const volumes[] = {{"mastervolume_slider", settings.GetMasterVolume()},
                                                     {"effectvolume_slider", settings.GetSoundFxVolume()},
                                                     {"musicvolume_slider", settings.GetMusicVolume()},
                                                     {"ambient_slider", settings.GetAmbientVolume()}};
    for (auto const& [pName, fValue] : volumes)
    {
        if (CScrollbar* const pSlider = Slider(AUDIO_PANE, pName))
        {
            // A stored value that is not finite shows as 0 on the slider.
            pSlider->SetValue(std::isfinite(fValue) ? fValue : 0.0f, false);
            if (bNoSound)
            {
                pSlider->PermaLock();
            }
        }
    }
    std::pair<char const*, float> const speeds[] = {{"scrollspeed_slider", settings.GetScrollSpeed()},
                                                    {"zoomspeed_slider", settings.GetZoomSpeed()}};
    for (auto const& [pName, fValue] : speeds)
    {
        if (CScrollbar* const pSlider = Slider(CONTROLS_PANE, pName))
        {
            pSlider->SetValue(std::isfinite(fValue) ? fValue : 0.0f, false);
        }
    }
}

void CSettingsScreen::StoreSettings()
{
    CSettings& settings = CSettings::AccessInstance();
    CGraphicsSettings& graphics = settings.AccessGraphicsSettings();
    graphics.UseShadows(m_bShadowEffect);
    // Shadow textures are created or released at once, so the change shows without a restart.
    if (m_pGraphics != nullptr)
    {
        if (m_bShadowEffect)
        {
            m_pGraphics->CreateShadowTextures();
        }
        else
        {
            m_pGraphics->ReleaseShadowTextures();
        }
    }
    settings.GetMapRenderOptions().SetRenderTrees(m_bTrees);
    settings.GetMapRenderOptions().SetSimpleWater(m_bSimpleWater);
    settings.SetDifficulty(static_cast<CSettings::DIFFICULTY>(m_nDifficulty));
    settings.SetAutosave(static_cast<CSettings::AUTOSAVE>(m_nAutosave));

    if (CScrollbar* const pGamma = Slider(VIDEO_PANE, "gamma_slider"))
    {
        float const fValue = pGamma->GetValue();
        // The slider's value is stored capped and is pushed to the device in the same step.
        graphics.SetGamma(StoredGamma(fValue));
        SetGamma(DeviceGamma(fValue));
    }
    // The restore point moves to the applied gamma, so a later Back keeps it instead of reverting.
    m_fRestoreGamma = StoredGamma(graphics.GetGamma());

    struct SVolume
    {
        char const* m_pName;
        void (CSystemSettings::*m_pSet)(float);
        size_t m_nRestore;
    };
    SVolume const volumes[] = {{"mastervolume_slider", &CSystemSettings::SetMasterVolume, 1},
                               {"effectvolume_slider", &CSystemSettings::SetSoundFxVolume, 2},
                               {"musicvolume_slider", &CSystemSettings::SetMusicVolume, 3},
                               {"ambient_slider", &CSystemSettings::SetAmbientVolume, 0}};
    for (SVolume const& volume : volumes)
    {
        if (CScrollbar* const pSlider = Slider(AUDIO_PANE, volume.m_pName))
        {
            (settings.*volume.m_pSet)(pSlider->GetValue());
        }
    }
    // The restore point moves to the applied volumes as well, in the same order as LoadSettings
    // uses.
    m_RestoreVolumes = {settings.GetAmbientVolume(), settings.GetMasterVolume(), settings.GetSoundFxVolume(),
                        settings.GetMusicVolume()};
    if (CScrollbar* const pSlider = Slider(CONTROLS_PANE, "scrollspeed_slider"))
    {
        settings.SetScrollSpeed(pSlider->GetValue());
    }
    if (CScrollbar* const pSlider = Slider(CONTROLS_PANE, "zoomspeed_slider"))
    {
        settings.SetZoomSpeed(pSlider->GetValue());
    }
    if (CCheckBox* const pBox = Box(VIDEO_PANE, "onmap_checkbox"))
    {
        // The only place where the on-map option is written.
        settings.GetMapRenderOptions().SetOnmapObjects(pBox->IsDown());
    }
}

void CSettingsScreen::Apply()
{
    // Stores everything before comparing the display choices, because the comparisons read the
    // graphics settings.
    StoreSettings();
    CGraphicsSettings& graphics = GraphicsSettings();
    // nCurrentMode is the running mode's index. nCurrentRate is the index of the stored rate
    // within the chosen mode's list.
    int32_t const nCurrentMode = CurrentResolutionIndex();
    int32_t const nCurrentRate = RefreshIndex(m_nResolution);
    bool bRestart = false;
    // A changed multisampling level is written and asks for a restart, for example going from off
    // to 4.
    if (m_nMultisampling != graphics.GetMultisamplingLevel())
    {
        graphics.SetMultisampling(m_nMultisampling);
        bRestart = true;
    }
    CArray<CResolution> const& modes = graphics.GetResolutions();
    bool const bModeKnown = m_nResolution >= 0 && static_cast<size_t>(m_nResolution) < modes.size();
    // Without a listed mode the display size is left alone.
    if (bModeKnown && (nCurrentRate != m_nRefreshRate || nCurrentMode != m_nResolution))
    {
        CResolution const& mode = modes[static_cast<size_t>(m_nResolution)];
        graphics.SetSize(mode.m_nWidth, mode.m_nHeight);
        // The rate is written only when its index is valid for the chosen mode; the size is
        // written either way.
        if (m_nRefreshRate >= 0 && static_cast<size_t>(m_nRefreshRate) < mode.m_RefreshRates.size())
        {
            graphics.SetRefreshRate(mode.m_RefreshRates[static_cast<size_t>(m_nRefreshRate)]);
        }
        bRestart = true;
    }
    bool bSaved = true;
    try
    {
        // Any exception from the save is logged and marks the save as failed; none escapes Apply.
        m_Saver();
    }
    catch (std::exception const& error)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The settings could not be saved: " << error.what() << std::endl;
        bSaved = false;
    }
    catch (...)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The settings could not be saved" << std::endl;
        bSaved = false;
    }
    // Back and Apply are disabled here, and OK enables them again on every path below.
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        for (char const* pName : {BACK_BUTTON, APPLY_BUTTON})
        {
            if (TButton* const pButton = pWindow->GetButton(CString(pName)))
            {
                pButton->Disable();
            }
        }
    }
    // After a failed save an alert opens and the screen stays open with its values already stored,
    // and Back is not called.
    if (!bSaved)
    {
        OpenNotice("SM_ALERT", "SM_WP");
        OK();
        return;
    }
    // The restart notice is added to the idler and outlives the screen that Back hides.
    if (bRestart)
    {
        OpenNotice("RESTART_REQ", "RESTART_REQ_DESC");
    }
    OK();
    // Reloading before Back moves the restore points to the applied values, so RestorePreview in
    // Back does not undo them.
    LoadSettings();
    Back();
}

void CSettingsScreen::OK()
{
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        for (char const* pName : {BACK_BUTTON, APPLY_BUTTON})
        {
            if (TButton* const pButton = pWindow->GetButton(CString(pName)))
            {
                pButton->Enable();
            }
        }
    }
}

// Without an idler, a GUI or a graphics set no notice opens, and the caller goes on as usual.
void CSettingsScreen::OpenNotice(char const* pTitle, char const* pDescription)
{
    if (m_pIdler == nullptr || m_pGui == nullptr || m_pSet == nullptr)
    {
        return;
    }
    auto pNotice = std::make_unique<CRZ5Dialog>(m_pGui, *m_pSet, CString(NOTICE_TYPE));
    pNotice->SetTitle(KeyString(pTitle));
    pNotice->SetDescription(KeyString(pDescription));
    pNotice->MoveToFront();
    // Ownership passes to the idler through the raw pointer.
    m_pIdler->AddUpdateable(pNotice.release());
}

void CSettingsScreen::OnAutosaveLeft()
{
    // The choice only changes on screen and in the index; Apply stores it.
    m_nAutosave = Wrap(m_nAutosave, -1, NO_OF_CHOICES);
    ShowAutosave();
}

void CSettingsScreen::OnAutosaveRigth()
{
    m_nAutosave = Wrap(m_nAutosave, 1, NO_OF_CHOICES);
    ShowAutosave();
}

void CSettingsScreen::OnDifficultyLeft()
{
    m_nDifficulty = Wrap(m_nDifficulty, -1, NO_OF_CHOICES);
    ShowDifficulty();
}

void CSettingsScreen::OnDifficultyRigth()
{
    m_nDifficulty = Wrap(m_nDifficulty, 1, NO_OF_CHOICES);
    ShowDifficulty();
}

void CSettingsScreen::OnResolutionLeft()
{
    // The ring's size is the number of listed modes. With none listed, Wrap gives 0.
    m_nResolution = Wrap(m_nResolution, -1, static_cast<int32_t>(GraphicsSettings().GetResolutions().size()));
    // A new mode starts at its first refresh rate, because the old rate index may not exist in the
    // new list.
    m_nRefreshRate = 0;
    ShowResolution();
}

void CSettingsScreen::OnResolutionRight()
{
    m_nResolution = Wrap(m_nResolution, 1, static_cast<int32_t>(GraphicsSettings().GetResolutions().size()));
    m_nRefreshRate = 0;
    ShowResolution();
}

void CSettingsScreen::OnRefreshLeft()
{
    CArray<CResolution> const& modes = GraphicsSettings().GetResolutions();
    // The rate arrows do nothing on the index unless the chosen mode is valid.
    if (m_nResolution >= 0 && static_cast<size_t>(m_nResolution) < modes.size())
    {
        m_nRefreshRate = Wrap(m_nRefreshRate, -1,
                              static_cast<int32_t>(modes[static_cast<size_t>(m_nResolution)].m_RefreshRates.size()));
    }
    ShowRefreshRate();
}

void CSettingsScreen::OnRefreshRight()
{
    CArray<CResolution> const& modes = GraphicsSettings().GetResolutions();
    if (m_nResolution >= 0 && static_cast<size_t>(m_nResolution) < modes.size())
    {
        m_nRefreshRate = Wrap(m_nRefreshRate, 1,
                              static_cast<int32_t>(modes[static_cast<size_t>(m_nResolution)].m_RefreshRates.size()));
    }
    ShowRefreshRate();
}

void CSettingsScreen::OnMultisampleLeft()
{
    // Unsupported counts are skipped, as NextMultisampling walks the table.
    m_nMultisampling = NextMultisampling(m_nMultisampling, false);
    ShowMultisampling();
}

void CSettingsScreen::OnMultisampleRight()
{
    m_nMultisampling = NextMultisampling(m_nMultisampling, true);
    ShowMultisampling();
}

void CSettingsScreen::OnCheckShadowEffect()
{
    // The toggles change only the screen's flags; StoreSettings applies them.
    m_bShadowEffect = !m_bShadowEffect;
}

void CSettingsScreen::OnCheckTrees()
{
    m_bTrees = !m_bTrees;
}

void CSettingsScreen::OnCheckSimpleWater()
{
    m_bSimpleWater = !m_bSimpleWater;
}

void CSettingsScreen::SetGamma(float fDeviceGamma)
{
    // The device value is kept even without a graphics object.
    m_fDeviceGamma = fDeviceGamma;
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->SetGamma(fDeviceGamma);
    }
}

void CSettingsScreen::OnGamma()
{
    // A live preview while the slider moves. The value is not stored until Apply, and Back reverts
    // it through RestorePreview.
    if (CScrollbar* const pGamma = Slider(VIDEO_PANE, "gamma_slider"))
    {
        SetGamma(DeviceGamma(pGamma->GetValue()));
    }
}

// Pushes each unlocked slider's volume into the settings on every call, so changes are heard
// before Apply. RestorePreview undoes them.
void CSettingsScreen::Update()
{
    CSettings& settings = CSettings::AccessInstance();
    struct SVolume
    {
        char const* m_pName;
        void (CSystemSettings::*m_pSet)(float);
    };
    SVolume const volumes[] = {{"mastervolume_slider", &CSystemSettings::SetMasterVolume},
                               {"effectvolume_slider", &CSystemSettings::SetSoundFxVolume},
                               {"musicvolume_slider", &CSystemSettings::SetMusicVolume},
                               {"ambient_slider", &CSystemSettings::SetAmbientVolume}};
    for (SVolume const& volume : volumes)
    {
        // Locked sliders keep the settings' own values (no sound at all).
        CScrollbar* const pSlider = Slider(AUDIO_PANE, volume.m_pName);
        if (pSlider != nullptr && !pSlider->IsLocked())
        {
            (settings.*volume.m_pSet)(pSlider->GetValue());
        }
    }
}

// Reverts the volumes and gamma to the last loaded or applied values, using the same array order
// as LoadSettings.
void CSettingsScreen::RestorePreview()
{
    CSettings& settings = CSettings::AccessInstance();
    settings.SetAmbientVolume(m_RestoreVolumes[0]);
    settings.SetMasterVolume(m_RestoreVolumes[1]);
    settings.SetSoundFxVolume(m_RestoreVolumes[2]);
    settings.SetMusicVolume(m_RestoreVolumes[3]);
    SetGamma(DeviceGamma(m_fRestoreGamma));
}

CFrontendSettingsScreen::CFrontendSettingsScreen(CFrontEnd* pFrontEnd, CRZ5Idler* pIdler, CRZ5Gui* pGui,
                                                 CGraphicsSet* pSet)
    : CSettingsScreen(pIdler, pGui, pSet), CFrontEndView(pFrontEnd)
{
}

void CFrontendSettingsScreen::Back()
{
    // Hiding first, then reverting the preview, means a closed screen never keeps volumes or gamma
    // that were not applied.
    CSettingsScreen::Hide();
    RestorePreview();
    // Without a front end the screen only hides and reverts.
    if (m_pFrontEnd != nullptr)
    {
        m_pFrontEnd->ChangeState(VIEW_MAIN_MENU);
    }
}
