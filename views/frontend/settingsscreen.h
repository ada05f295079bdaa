// CSettingsScreen: the player's game, video, audio and control settings in the window "menu_settings" with four panes;
// CFrontendSettingsScreen, its form among the front end's views.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "graphics/gui/widgetobservers.h"
#include "views/frontend/frontendview.h"
#include "views/ingame/panelwindow.h"

class CCheckBox;
class CGraphicsObject;
class CGraphicsSet;
class CRZ5Gui;
class CRZ5Idler;
class CScrollbar;
class TWindow;

// What the player changes goes into the settings singleton and is saved to the settings file on Apply. The volume
// sliders play at once while the screen is shown and Back takes them back unless they were applied; the gamma slider
// previews at once and Back takes it back too; everything else takes effect on Apply, and a changed display mode,
// refresh rate or multisampling level is announced as needing a restart. Without a GUI root, or with windows or
// widgets missing from the interface, the screen keeps its choices alone and passes over what it cannot find.
class CSettingsScreen
{
public:
    static constexpr char const WINDOW[] = "menu_settings";
    static constexpr char const GAME_PANE[] = "menu_settings_GAME";
    static constexpr char const VIDEO_PANE[] = "menu_settings_VIDEO";
    static constexpr char const AUDIO_PANE[] = "menu_settings_AUDIO";
    static constexpr char const CONTROLS_PANE[] = "menu_settings_CONTROLS";
    static constexpr char const BACK_BUTTON[] = "BackButton";
    static constexpr char const APPLY_BUTTON[] = "ApplyButton";
    static constexpr char const DECREASE_DIFFICULTY[] = "decrease_difficulty_button";
    static constexpr char const INCREASE_DIFFICULTY[] = "increase_difficulty_button";
    static constexpr char const DECREASE_MULTISAMPLE[] = "decrease_multisample_button";
    static constexpr char const INCREASE_MULTISAMPLE[] = "increase_multisample_button";
    static constexpr char const NOTICE_TYPE[] = "DefaultInfoDialog";
    // The choices of the autosave and difficulty arrows: 0 to 4.
    static constexpr int32_t NO_OF_CHOICES = 5;
    // The gamma slider's range; the device gamma is the value over GAMMA_DIVISOR.
    static constexpr float GAMMA_MAXIMUM = 100.0f;
    static constexpr float GAMMA_DIVISOR = 50.0f;
    // A master volume below this locks the volume sliders: the machine plays no sound.
    static constexpr float NO_SOUND_VOLUME = -0.01f;

    // The gamma the device gets for a slider value, and the value stored for it.
    static float DeviceGamma(float fValue);
    static float StoredGamma(float fValue);
    // The value stepped by nStep within 0 to nCount - 1, wrapping at both ends; 0 when there is nothing to choose.
    static int32_t Wrap(int32_t nValue, int32_t nStep, int32_t nCount);
    // The next multisampling level up or down the table's supported sample counts, off between the highest and the
    // lowest: 0 is off.
    static int32_t NextMultisampling(int32_t nLevel, bool bUp);
    // Whether any sample count of the table is supported.
    static bool AnyMultisampling();

    // The idler (not owned) holds the notices the screen opens; the root and the set may be null.
    CSettingsScreen(CRZ5Idler* pIdler, CRZ5Gui* pGui, CGraphicsSet* pSet);
    virtual ~CSettingsScreen();
    CSettingsScreen(CSettingsScreen const&) = delete;
    CSettingsScreen& operator=(CSettingsScreen const&) = delete;

    virtual void Show();
    virtual void Hide();
    bool IsShown() const { return m_bShown; }
    // Once a frame while shown: the volume sliders play at once.
    virtual void Update();
    // Leaves the screen; the forms differ in where to.
    virtual void Back() = 0;
    // Stores, saves and applies; a failed save keeps the screen open with a notice.
    void Apply();
    // Back and Apply enabled again.
    void OK();

    int32_t GetCurrentDifficulty() const { return m_nDifficulty; }
    void LoadSettings();
    void StoreSettings();
    void SetupPanes();

    // The handlers of the widgets.
    void OnGame();
    void OnVideo();
    void OnAudio();
    void OnControls();
    void OnAutosaveLeft();
    void OnAutosaveRigth();
    void OnDifficultyLeft();
    void OnDifficultyRigth();
    void OnResolutionLeft();
    void OnResolutionRight();
    void OnRefreshLeft();
    void OnRefreshRight();
    void OnMultisampleLeft();
    void OnMultisampleRight();
    void OnCheckShadowEffect();
    void OnCheckTrees();
    void OnCheckSimpleWater();
    void OnGamma();

    int32_t GetChosenAutosave() const { return m_nAutosave; }
    int32_t GetChosenResolution() const { return m_nResolution; }
    int32_t GetChosenRefreshRate() const { return m_nRefreshRate; }
    int32_t GetChosenMultisampling() const { return m_nMultisampling; }
    bool GetChosenShadows() const { return m_bShadowEffect; }
    bool GetChosenTrees() const { return m_bTrees; }
    bool GetChosenSimpleWater() const { return m_bSimpleWater; }
    // The gamma last given to the device (what the screen previews).
    float GetDeviceGamma() const { return m_fDeviceGamma; }
    // The pane shown: one of the four pane names.
    char const* GetCurrentPaneName() const { return m_pCurrentPane; }
    CPanelWindow const& GetWindow() const { return m_Window; }
    // The pane's window; null without it.
    TWindow* GetPane(char const* pPane) const;
    // The settings file's writer Apply calls (the settings' own by default); it raises on failure.
    void SetSaver(std::function<void()> saver) { m_Saver = std::move(saver); }

protected:
    // The four volumes back as they were last loaded or applied, and the device gamma back to the stored one.
    void RestorePreview();
    CRZ5Idler* GetIdler() const { return m_pIdler; }

private:
    struct SButtonBinding
    {
        char const* m_pWindow;
        char const* m_pButton;
        void (CSettingsScreen::*m_pHandler)();
    };

    void Bind(SButtonBinding const& binding);
    void ShowPane(char const* pPane);
    // A text into the instant text box of the pane, when both exist.
    void SetText(char const* pPane, char const* pBox, CString const& text) const;
    void EnableButton(char const* pPane, char const* pButton, bool bEnable) const;
    CScrollbar* Slider(char const* pPane, char const* pName) const;
    CCheckBox* Box(char const* pPane, char const* pName) const;
    void SetGamma(float fDeviceGamma);
    void ShowAutosave();
    void ShowDifficulty();
    void ShowResolution();
    void ShowRefreshRate();
    void ShowMultisampling();
    // The index of the display mode of the running resolution (0 when none is), and of the settings' refresh rate
    // in the mode's list (0 when absent).
    int32_t CurrentResolutionIndex() const;
    int32_t RefreshIndex(int32_t nMode) const;
    void OpenNotice(char const* pTitle, char const* pDescription);

    CRZ5Idler* m_pIdler;
    CRZ5Gui* m_pGui;
    CGraphicsSet* m_pSet;
    CGraphicsObject* m_pGraphics;
    CPanelWindow m_Window;
    std::vector<std::unique_ptr<CButtonObserverGlue<CSettingsScreen>>> m_ButtonGlues;
    CCheckBoxObserverGlue<CSettingsScreen> m_ShadowGlue;
    CCheckBoxObserverGlue<CSettingsScreen> m_TreesGlue;
    CCheckBoxObserverGlue<CSettingsScreen> m_WaterGlue;
    CScrollbarObserverGlue<CSettingsScreen> m_GammaGlue;
    std::function<void()> m_Saver;
    char const* m_pCurrentPane = VIDEO_PANE;
    bool m_bShown = false;
    int32_t m_nResolution = 0;
    int32_t m_nRefreshRate = 0;
    int32_t m_nMultisampling = 0;
    int32_t m_nAutosave = 0;
    int32_t m_nDifficulty = 2;
    bool m_bShadowEffect = false;
    bool m_bTrees = true;
    bool m_bSimpleWater = false;
    float m_fDeviceGamma = 1.0f;
    // What Back restores: ambient, master, effect and music volume, and the stored gamma.
    std::array<float, 4> m_RestoreVolumes{};
    float m_fRestoreGamma = 50.0f;
};

// The settings screen as view 2 of the front end: Back returns to the main menu.
class CFrontendSettingsScreen : public CSettingsScreen, public CFrontEndView
{
public:
    CFrontendSettingsScreen(CFrontEnd* pFrontEnd, CRZ5Idler* pIdler, CRZ5Gui* pGui, CGraphicsSet* pSet);

    void Initialize() override {}
    void Show() override { CSettingsScreen::Show(); }
    void Hide() override { CSettingsScreen::Hide(); }
    void Update() override { CSettingsScreen::Update(); }
    void Back() override;
};
