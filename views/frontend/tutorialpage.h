// CTutorialPage: one page of a tutorial chapter, read from its "page" block; shown, it opens its instruction windows,
// steers the in-game screen and runs its effect, and it ends by its Next button or, on a plain page, its trigger.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/script/effect.h"
#include "game/script/trigger.h"
#include "graphics/gui/widgetobservers.h"

class CGraphicsSet;
class CGui;
class CPanelWindow;
class CRZ5Idler;
class CReader;

// What a tutorial's pages draw on and steer; nothing is owned. Without a GUI root the pages open no windows; without
// an idler they steer nothing.
struct STutorialScreen
{
    CGui* m_pGui = nullptr;
    CGraphicsSet* m_pSet = nullptr;
    CRZ5Idler* m_pIdler = nullptr;
};

// A page is plain or interactive. A plain page shows its tutorial window with up to ten texts, steers the screen
// (panels, province, units, camera, map mode, pan lock) and opens its extra windows; it ends by Next or once its
// trigger holds. An interactive page uses three windows: the instruction window, the hint window that Hint toggles
// and the completion window that appears while the trigger holds and ends the page by Next.
class CTutorialPage : public CPersistent
{
public:
    static constexpr int32_t MAX_TEXTS = 10;
    static constexpr int32_t MAX_WINDOWS = 10;
    static constexpr int32_t MAX_ARGS = 10;
    // The windows an interactive page uses: instruction, hint and completion.
    static constexpr int32_t INTERACTIVE_WINDOWS = 3;
    static constexpr char const NEXT_BUTTON[] = "NextButton";
    static constexpr char const HINT_BUTTON[] = "HintButton";
    static constexpr char const CLOSE_BUTTON[] = "CloseButton";
    // The text boxes of a window: "Text" followed by the number 1 to 10.
    static constexpr char const TEXT_BOX_PREFIX[] = "Text";

    // A parameter of the interactive page's texts: its name and the key of its value.
    struct SStringPair
    {
        CString m_First;
        CString m_Second;
    };
    // A window slot: its type name, its text key, and its position and size ((0, 0) leaves the type's).
    struct SWindowSlot
    {
        CString m_Type;
        CString m_Text;
        std::array<int32_t, 2> m_Position = {0, 0};
        std::array<int32_t, 2> m_Size = {0, 0};
    };

    // The chapter's defaults as they stand when the page is read.
    CTutorialPage(CString const& tutorialWindow, bool exclusive, bool interactive, CCountryTag const& country);
    // Hides the page: its windows are killed.
    ~CTutorialPage() override;
    CTutorialPage(CTutorialPage const&) = delete;
    CTutorialPage& operator=(CTutorialPage const&) = delete;

    // One statement of the page block; unknown keys are passed over, a block whole.
    void ReadMember(CReader& reader, int key) override;
    // Why the page cannot be shown (too many windows or args, a window's text or place before any window, an
    // interactive page short of its three windows); empty when it can.
    CString const& GetRefusal() const { return m_Refusal; }

    // What the page draws on; set by the chapter before it shows the page.
    void SetScreen(STutorialScreen const& screen) { m_Screen = screen; }
    void Show();
    // Kills the page's windows.
    void Hide();
    // One frame: windows to the front and the trigger tested; true while the page goes on.
    bool Update();
    // The Next button: the page is done.
    void Next();
    // The Hint button and the hint window's close button: the hint window shown or hidden.
    void Hint();

    bool IsInteractive() const { return m_bInteractive; }
    bool IsExclusive() const { return m_bExclusive; }
    bool IsDone() const { return m_bDone; }
    CString const& GetTutorialWindow() const { return m_TutorialWindow; }
    std::array<int32_t, 2> const& GetTutorialWindowPosition() const { return m_TutorialPosition; }
    std::array<int32_t, 2> const& GetTutorialWindowSize() const { return m_TutorialSize; }
    CString const& GetText(int32_t index) const { return m_Texts[static_cast<size_t>(index)]; }
    std::vector<CString> const& GetPanels() const { return m_Panels; }
    std::vector<CString> const& GetCloseWindows() const { return m_CloseWindows; }
    int32_t GetSelectProvince() const { return m_nSelectProvince; }
    int32_t GetGoto() const { return m_nGoto; }
    CString const& GetMapMode() const { return m_MapMode; }
    int32_t GetZoom() const { return m_nZoom; }
    int32_t GetSelectUnits() const { return m_nSelectUnits; }
    int32_t GetWindowCount() const { return m_nWindowCount; }
    SWindowSlot const& GetWindowSlot(int32_t index) const { return m_Windows[static_cast<size_t>(index)]; }
    std::vector<SStringPair> const& GetArgs() const { return m_Args; }
    CCountryTag const& GetCountry() const { return m_Country; }
    CAndTrigger const& GetTrigger() const { return m_Trigger; }
    // The opened windows: the plain page's tutorial window and the slots' windows; null when not open.
    class CFixedWindow* GetTutorialWindowObject() const;
    class CFixedWindow* GetOpenedWindow(int32_t index) const;

private:
    void ReadTextKey(CReader& reader, int32_t index);
    void ReadWindowPart(CReader& reader, int key);
    void ReadArgs(CReader& reader);
    void Refuse(CReader const& reader, char const* pReason);
    // "{ a b }" into the pair; a block short of two numbers is logged and leaves the pair as it was.
    static void ReadNumberPair(CReader& reader, std::array<int32_t, 2>& pair);
    static CString ReadWord(CReader& reader);

    void ShowPlain();
    void ShowInteractive();
    void SteerScreen() const;
    void Act(char const* pWord, CString const& first, CString const& second, int32_t number) const;
    std::unique_ptr<CPanelWindow> OpenWindow(CString const& type) const;
    static void Place(CPanelWindow& window, std::array<int32_t, 2> const& position, std::array<int32_t, 2> const& size,
                      bool usePosition);
    CString InteractiveText(CString const& key) const;
    class TButton* ButtonOf(CPanelWindow const* pWindow, char const* pName) const;
    bool TriggerHolds();

    CEffect m_Effect;
    CString m_TutorialWindow;
    std::array<int32_t, 2> m_TutorialPosition = {0, 0};
    std::array<int32_t, 2> m_TutorialSize = {0, 0};
    std::array<CString, MAX_TEXTS> m_Texts;
    std::vector<CString> m_Panels;
    std::vector<CString> m_CloseWindows;
    bool m_bInteractive;
    bool m_bExclusive;
    int32_t m_nSelectProvince = -1;
    int32_t m_nGoto = -1;
    CString m_MapMode;
    int32_t m_nZoom = 0;
    int32_t m_nWindowCount = 0;
    std::array<SWindowSlot, MAX_WINDOWS> m_Windows;
    std::vector<SStringPair> m_Args;
    int32_t m_nSelectUnits = -1;
    std::array<std::unique_ptr<CPanelWindow>, MAX_WINDOWS> m_Opened;
    CCountryTag m_Country;
    CAndTrigger m_Trigger;
    bool m_bDone = false;
    std::unique_ptr<CPanelWindow> m_pTutorialWindow;
    CButtonObserverGlue<CTutorialPage> m_NextGlue;
    CButtonObserverGlue<CTutorialPage> m_HintGlue;
    STutorialScreen m_Screen;
    CString m_Refusal;
};
