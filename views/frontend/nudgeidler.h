// CNudgeIdler: the map-object position editor, a tool idler over the world map with the window "nudge_window".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/list.h"
#include "game/country/countrytag.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/graphicsset.h"
#include "views/ingame/panelwindow.h"
#include "views/map/positioneditor.h"

class CCheckBox;
class CConsole;
class CDisplayWindow;
class CGraphicsObject;
class CMap;
class CProvinceTemplate;
class CRZ5Camera;
class CRZ5GraphicalMap;
class CRZ5Gui;

// What the editor draws on; nothing is owned and every pointer may be null (without a GUI root the editor edits
// through its operations alone; without a map it draws no map).
struct SNudgeScreen
{
    CRZ5Gui* m_pGui = nullptr;
    CRZ5GraphicalMap* m_pMap = nullptr;
};

// The designer clicks a province on the map, picks which of its objects to edit in the mode group, moves it with the
// mouse or the step buttons, raises, lowers and turns it, and saves every province's positions. The editor changes
// the map's static province data only: it plays no session and leaves the game alone. Leaving it ends the program
// through the ordinary quit, so that the logs and settings are written as at every end.
class CNudgeIdler : public CRZ5Idler
{
public:
    static constexpr char const WINDOW[] = "nudge_window";
    static constexpr char const LOADING_TEXT[] = "Nudge nudge... ";
    // The mode group's check boxes by mode (1 to 6).
    static constexpr std::array<char const*, 6> MODE_BOXES = {
        "nudge_selection_city", "nudge_selection_unit",        "nudge_selection_port",
        "nudge_selection_cot",  "nudge_selection_manufactory", "nudge_selection_text"};
    static constexpr std::array<char const*, 4> ROTATION_BUTTONS = {
        "nudge_rotation_plus", "nudge_rotation_plus_plus", "nudge_rotation_minus", "nudge_rotation_minus_minus"};
    // The console's toggle key.
    static constexpr int32_t CONSOLE_KEY = 167;
    // Where the camera looks as the editor starts.
    static constexpr float CAMERA_X = 1000.0f;
    static constexpr float CAMERA_Y = 600.0f;

    explicit CNudgeIdler(SNudgeScreen const& screen);
    ~CNudgeIdler() override;
    CNudgeIdler(CNudgeIdler const&) = delete;
    CNudgeIdler& operator=(CNudgeIdler const&) = delete;

    void Idle() override;
    void RestoreDeviceObjects() override;
    // The window, the console and the view go. Nothing leads back to the front end: the program's ordinary quit
    // (closing its window) ends the editor.
    void FreeDeviceObjects() override;
    void QueueInput(CInputEvent const& event) override;
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return m_Country; }

    // The pick at a map pixel, as a left click on the map makes it: the port of the selection goes there when the
    // mode is the port's (any other pixel deselects), the edited object of the selection moves there, another
    // province becomes the selection, and nothing selectable deselects.
    void PickPixel(CPixel const& pixel);
    // Selects the province as a click on it does (the test hook); null deselects.
    void PickProvince(CProvinceTemplate* pProvince);

    // The buttons' handlers.
    void NudgeUp();
    void NudgeZero();
    void NudgeDown();
    void XPlus();
    void XMinus();
    void ZPlus();
    void ZMinus();
    void Save();
    void Rotate();
    void RotateMore();
    void RotateNegative();
    void RotateNegativeMore();
    // The mode group's handler: the chosen check box gives the mode.
    void SelectionChanged();

    CPositionEditor& GetEditor() { return m_Editor; }
    CPanelWindow const* GetWindow() const { return m_pWindow.get(); }
    CCountryTag const& GetCountry() const { return m_Country; }
    // The console's lines this editor added, in order.
    std::vector<std::string> const& GetConsoleLines() const { return m_ConsoleLines; }
    CRZ5Camera& GetCamera() const { return *m_pCamera; }

private:
    // A check box of the mode group went down: the others go up and the mode follows.
    void OnModeBox();
    void ClearSelection();
    void ShowSelection();
    void ShowPosition();
    void ShowRotation();
    void ShowWarning();
    void SetText(char const* pBox, CString const& text) const;
    void ShowWidget(char const* pName, bool bShow) const;
    void EnableBox(char const* pName, bool bEnable) const;
    void CheckModeBox(int32_t nMode) const;
    void AddConsoleLine(std::string const& line);
    void OnChanged(CProvinceTemplate& province, bool bTextOnly);
    void HandleInput();
    void Render();

    CRZ5Gui* m_pGui;
    CRZ5GraphicalMap* m_pGraphicalMap;
    CGraphicsObject* m_pGraphics;
    std::unique_ptr<CRZ5Camera> m_pCamera;
    CDisplayWindow* m_pDisplayWindow = nullptr; // the graphics'
    CGraphicsSet m_Set;
    CList<CInputEvent> m_InputEvents;
    std::unique_ptr<CConsole> m_pConsole;
    std::unique_ptr<CPanelWindow> m_pWindow;
    std::vector<std::unique_ptr<CButtonObserverGlue<CNudgeIdler>>> m_ButtonGlues;
    CCheckBoxObserverGlue<CNudgeIdler> m_ModeGlue;
    CPositionEditor m_Editor;
    CCountryTag m_Country;
    std::vector<std::string> m_ConsoleLines;
    double m_fLastFrame = 0.0;
    bool m_bLeftPressed = false;
};
