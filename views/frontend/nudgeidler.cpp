// CNudgeIdler: the editor's frame, its window and mode group, picking on the map and the console's save lines.
#include "views/frontend/nudgeidler.h"

#include <chrono>
#include <cstdio>

#include "engine/system/log.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/gameui/mapdisplaywindow.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/console.h"
#include "views/map/graphicalmap.h"
#include "views/map/provinceinterface.h"
#include "views/map/rz5camera.h"
#include "views/map/screentomap.h"

namespace
{
// The camera's screen without a device.
constexpr int32_t EDITOR_SCREENLESS_WIDTH = 1024;
constexpr int32_t EDITOR_SCREENLESS_HEIGHT = 768;
// The cursor the mouse is set to each time the device objects are restored.
constexpr int32_t EDITOR_NORMAL_CURSOR = 0;

// Ties a widget name in the editor's window to the member function its button calls.
// RestoreDeviceObjects makes one glue per entry.
struct SEditorButton
{
    char const* m_pName;
    void (CNudgeIdler::*m_pHandler)();
};
// The rotation entries turn by 5 or 45 degrees, negative for the minus buttons. The three height
// entries are shown only in modes that have a height.
constexpr SEditorButton EDITOR_BUTTONS[] = {
    {"nudge_up", &CNudgeIdler::NudgeUp},
    {"nudge_zero", &CNudgeIdler::NudgeZero},
    {"nudge_down", &CNudgeIdler::NudgeDown},
    {"nudge_x_plus", &CNudgeIdler::XPlus},
    {"nudge_x_minus", &CNudgeIdler::XMinus},
    {"nudge_z_plus", &CNudgeIdler::ZPlus},
    {"nudge_z_minus", &CNudgeIdler::ZMinus},
    {"nudge_save", &CNudgeIdler::Save},
    {"nudge_rotation_plus", &CNudgeIdler::Rotate},
    {"nudge_rotation_plus_plus", &CNudgeIdler::RotateMore},
    {"nudge_rotation_minus", &CNudgeIdler::RotateNegative},
    {"nudge_rotation_minus_minus", &CNudgeIdler::RotateNegativeMore},
};

// Formats a coordinate with two decimals for the position boxes, for example 3.14159f gives
// "3.14". snprintf cuts off any text beyond the 32-byte buffer.
CString EditorDecimal(float fValue)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(fValue));
    return CString(text);
}

// Steady-clock seconds from an unspecified epoch, so only differences between calls mean anything.
// Idle uses them as the frame step.
double EditorSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Takes the GUI and map from the screen. With no GUI there is no graphics object, so the camera is
// built for a fixed 1024 by 768 screen instead of the device's. The camera's choice reads
// m_pGraphics, so m_pGraphics must stay declared before m_pCamera in the class, because members
// are initialised in declaration order.
CNudgeIdler::CNudgeIdler(SNudgeScreen const& screen)
    : m_pGui(screen.m_pGui),
      m_pGraphicalMap(screen.m_pMap),
      m_pGraphics(screen.m_pGui != nullptr ? &screen.m_pGui->GetGraphics() : nullptr),
      m_pCamera(m_pGraphics != nullptr ? std::make_unique<CRZ5Camera>(*m_pGraphics)
                                       : std::make_unique<CRZ5Camera>(EDITOR_SCREENLESS_WIDTH, EDITOR_SCREENLESS_HEIGHT)),
      m_ModeGlue(*this, nullptr, &CNudgeIdler::OnModeBox, nullptr, nullptr),
      m_Editor(CMap::AccessInstance())
{
    // The camera starts at the fixed position and is then lent to the graphical map.
    m_pCamera->Set2dPosition(CVector2<float>(CAMERA_X, CAMERA_Y));
    if (m_pGraphicalMap != nullptr)
    {
        m_pGraphicalMap->SetRZ5Camera(m_pCamera.get());
    }
    // Every change the editor reports goes through OnChanged, which keeps the map and the position
    // texts in step.
    m_Editor.SetChangedHandler(
        [this](CProvinceTemplate& province, bool bTextOnly) { OnChanged(province, bTextOnly); });
}

// Takes the camera back only if the map still holds this one, so a camera set on the map since
// then is left alone. The display window is deleted here only if FreeDeviceObjects has not already
// done it and nulled the pointer.
CNudgeIdler::~CNudgeIdler()
{
    if (m_pGraphicalMap != nullptr && m_pGraphicalMap->GetRZ5Camera() == m_pCamera.get())
    {
        m_pGraphicalMap->SetRZ5Camera(nullptr);
    }
    if (m_pDisplayWindow != nullptr && m_pGraphics != nullptr)
    {
        m_pGraphics->DeleteDisplayWindow(m_pDisplayWindow);
    }
    bNudgeNudge = false;
}

void CNudgeIdler::RestoreDeviceObjects()
{
    Log(__FILE__, __LINE__, GameSetup.GetKey()) << LOADING_TEXT << std::endl;
    if (m_pDisplayWindow == nullptr)
    {
        // The display window is made only when there is none, so a repeated restore keeps the same
        // one.
        m_pDisplayWindow = mapdisplaywindow::Create(m_pGraphics, *m_pCamera, m_Set);
    }
    if (m_pGraphicalMap != nullptr)
    {
        m_pGraphicalMap->SetDisplayWindow(m_pDisplayWindow);
    }
    CRZ5Idler::RestoreDeviceObjects();
    if (m_pGui != nullptr)
    {
        // A console exists only with a GUI. It starts hidden, and the console key toggles it in
        // HandleInput.
        m_pConsole = std::make_unique<CConsole>(m_pGraphics, m_pGui);
        m_pConsole->Hide();
    }
    m_Country = CPositionEditor::ChooseEditorCountry();

    // The window object is made even without a GUI. The error is logged only when a GUI exists but
    // lacks the window.
    m_pWindow = std::make_unique<CPanelWindow>(m_pGui, &m_Set, WINDOW);
    if (m_pGui != nullptr && !m_pWindow->Exists())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no window " << WINDOW << std::endl;
    }
    // Clearing first keeps exactly one glue per button across repeated restores.
    m_ButtonGlues.clear();
    for (SEditorButton const& button : EDITOR_BUTTONS)
    {
        // Only the glue's first handler slot is set, to the entry's member function.
        m_ButtonGlues.push_back(std::make_unique<CButtonObserverGlue<CNudgeIdler>>(
            *this, button.m_pHandler, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        m_pWindow->Bind(button.m_pName, *m_ButtonGlues.back());
    }
    // All mode boxes share the one m_ModeGlue, so OnModeBox has to work out which box went down.
    if (CFixedWindow* const pWindow = m_pWindow->Get())
    {
        for (char const* pName : MODE_BOXES)
        {
            if (CCheckBox* const pBox = pWindow->GetCheckbox(CString(pName)))
            {
                pBox->Attach(&m_ModeGlue);
            }
        }
    }
    // This sets only the boxes, to show the city mode. The editor's own mode is not changed here.
    CheckModeBox(CPositionEditor::MODE_CITY);

    // The editor shows the map in terrain mode with every map option on.
    CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
    options.SetMapOptions(CMapRenderingOptions::ALL_OPTIONS);
    options.SetMode(CMapRenderingOptions::MODE_TERRAIN);
    // The province records read their positions anew every frame while the editor runs.
    bNudgeNudge = true;
    if (m_pMouse != nullptr)
    {
        m_pMouse->SetCursor(EDITOR_NORMAL_CURSOR);
    }
}

void CNudgeIdler::FreeDeviceObjects()
{
    // The glues go before the window they are bound to.
    m_ButtonGlues.clear();
    m_pWindow.reset();
    m_pConsole.reset();
    if (m_pGraphicalMap != nullptr)
    {
        // The map lets go of the display window before the window is deleted.
        m_pGraphicalMap->SetDisplayWindow(nullptr);
    }
    if (m_pDisplayWindow != nullptr && m_pGraphics != nullptr)
    {
        m_pGraphics->DeleteDisplayWindow(m_pDisplayWindow);
        // Nulled so that the destructor does not delete it again and the next restore makes a new
        // one.
        m_pDisplayWindow = nullptr;
    }
    bNudgeNudge = false;
    CRZ5Idler::FreeDeviceObjects();
}

// Queued events are handled with the mouse's own events in the next HandleInput, then dropped at
// the end of Idle.
void CNudgeIdler::QueueInput(CInputEvent const& event)
{
    m_InputEvents.Append(event);
}

// Does nothing when the window, or an instant text box of that name, is missing.
void CNudgeIdler::SetText(char const* pBox, CString const& text) const
{
    CFixedWindow* const pWindow = m_pWindow != nullptr ? m_pWindow->Get() : nullptr;
    if (CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}

void CNudgeIdler::ShowWidget(char const* pName, bool bShow) const
{
    CFixedWindow* const pWindow = m_pWindow != nullptr ? m_pWindow->Get() : nullptr;
    CGuiObject* pObject = pWindow != nullptr ? pWindow->GetGuiObject(CString(pName)) : nullptr;
    if (pObject == nullptr && pWindow != nullptr)
    {
        // Text boxes are found by their own kind.
        pObject = pWindow->GetInstantTextBox(CString(pName));
    }
    if (pObject != nullptr)
    {
        if (bShow)
        {
            pObject->Show();
        }
        else
        {
            pObject->Hide();
        }
    }
}

// Does nothing when the window or the check box is missing.
void CNudgeIdler::EnableBox(char const* pName, bool bEnable) const
{
    CFixedWindow* const pWindow = m_pWindow != nullptr ? m_pWindow->Get() : nullptr;
    if (CCheckBox* const pBox = pWindow != nullptr ? pWindow->GetCheckbox(CString(pName)) : nullptr)
    {
        if (bEnable)
        {
            pBox->Enable();
        }
        else
        {
            pBox->Dissable();
        }
    }
}

// Box i stands for mode i + 1. For example, nMode 2 puts the second box down and every other
// enabled box up, and nMode 0 matches no box, so all go up. The no-notify setters are used because
// OnModeBox itself calls this.
void CNudgeIdler::CheckModeBox(int32_t nMode) const
{
    CFixedWindow* const pWindow = m_pWindow != nullptr ? m_pWindow->Get() : nullptr;
    if (pWindow == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < MODE_BOXES.size(); ++i)
    {
        CCheckBox* const pBox = pWindow->GetCheckbox(CString(MODE_BOXES[i]));
        // A disabled box stays disabled, also when it is the mode's (a sea province keeps the previous mode).
        if (pBox != nullptr && pBox->GetState() != CHECKBOX_DISABLED)
        {
            if (static_cast<int32_t>(i) + 1 == nMode)
            {
                pBox->SetDownWithoutNotify();
            }
            else
            {
                pBox->SetUpWithoutNotify();
            }
        }
    }
}

// If no box besides the current mode's is down (for example, the player lifted the current box),
// the mode stays and CheckModeBox puts its box down again.
void CNudgeIdler::OnModeBox()
{
    // The box that went down is the one down besides the current mode's.
    CFixedWindow* const pWindow = m_pWindow != nullptr ? m_pWindow->Get() : nullptr;
    for (size_t i = 0; pWindow != nullptr && i < MODE_BOXES.size(); ++i)
    {
        CCheckBox* const pBox = pWindow->GetCheckbox(CString(MODE_BOXES[i]));
        if (pBox != nullptr && pBox->IsDown() && static_cast<int32_t>(i) + 1 != m_Editor.GetMode())
        {
            // Relies on the modes being numbered from 1 in the order of MODE_BOXES.
            m_Editor.SetMode(static_cast<CPositionEditor::EMode>(i + 1));
            break;
        }
    }
    CheckModeBox(m_Editor.GetMode());
    SelectionChanged();
}

// The height buttons show in city, trade, manufactory and text modes, and the rotation widgets in
// port and text modes. All of them hide without a selection. For example, port mode shows rotation
// but not height.
void CNudgeIdler::SelectionChanged()
{
    CPositionEditor::EMode const eMode = m_Editor.GetMode();
    bool const bHeight = eMode == CPositionEditor::MODE_CITY || eMode == CPositionEditor::MODE_TRADE ||
                         eMode == CPositionEditor::MODE_MANUFACTORY || eMode == CPositionEditor::MODE_TEXT;
    bool const bRotation = eMode == CPositionEditor::MODE_PORT || eMode == CPositionEditor::MODE_TEXT;
    for (char const* pName : {"nudge_up", "nudge_zero", "nudge_down"})
    {
        ShowWidget(pName, bHeight && m_Editor.GetSelection() != nullptr);
    }
    for (char const* pName : ROTATION_BUTTONS)
    {
        ShowWidget(pName, bRotation && m_Editor.GetSelection() != nullptr);
    }
    ShowWidget("nudge_rotation_title", bRotation && m_Editor.GetSelection() != nullptr);
    ShowWidget("nudge_rotation", bRotation && m_Editor.GetSelection() != nullptr);
    ShowRotation();
    ShowWarning();
    ShowPosition();
}

void CNudgeIdler::ShowPosition()
{
    CMapPoint const point = m_Editor.GetPosition();
    SetText("nudge_x", EditorDecimal(point.x));
    // The map point's second axis is shown in the z box.
    SetText("nudge_z", EditorDecimal(point.y));
}

void CNudgeIdler::ShowRotation()
{
    SetText("nudge_rotation", CString(std::to_string(m_Editor.GetRotationDegrees()).c_str()));
}

void CNudgeIdler::ShowWarning()
{
    // Shown only while there is a selection whose port lies on land.
    ShowWidget("nudge_warning", m_Editor.GetSelection() != nullptr && m_Editor.IsPortOnLand());
}

// Enabling depends on the province. On a land province without a port, every box but the port's is
// enabled. On a land province with a port, every box is enabled. On a sea province, only the text
// box is enabled.
void CNudgeIdler::ShowSelection()
{
    CProvinceTemplate* const pProvince = m_Editor.GetSelection();
    if (pProvince == nullptr)
    {
        return;
    }
    bool const bLand = pProvince->IsLand();
    for (size_t i = 0; i < MODE_BOXES.size(); ++i)
    {
        bool bEnable = bLand && i + 1 != CPositionEditor::MODE_TEXT;
        if (i + 1 == CPositionEditor::MODE_PORT)
        {
            bEnable = bLand && pProvince->HasPort();
        }
        if (i + 1 == CPositionEditor::MODE_TEXT)
        {
            // A sea province has only its name; a land province's name stays editable too.
            bEnable = true;
        }
        EnableBox(MODE_BOXES[i], bEnable);
    }
    // Enabling sets a box's state afresh: the mode's box is checked after.
    CheckModeBox(m_Editor.GetMode());
    // The name box is refreshed, and the window is brought forward, on every pick.
    SetText("nudge_name", pProvince->GetName());
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
        m_pWindow->MoveToFront();
    }
    SelectionChanged();
}

// The editor is told first, because ShowSelection reads the new selection from it. A null province
// clears everything instead.
void CNudgeIdler::PickProvince(CProvinceTemplate* pProvince)
{
    if (pProvince == nullptr)
    {
        ClearSelection();
        return;
    }
    m_Editor.Select(pProvince);
    ShowSelection();
    if (m_pGraphicalMap != nullptr)
    {
        m_pGraphicalMap->SetSelectedProvince(pProvince->GetID());
    }
}

// Hides the window and clears the map's highlight as well as the editor's selection.
void CNudgeIdler::ClearSelection()
{
    m_Editor.Select(nullptr);
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
    if (m_pGraphicalMap != nullptr)
    {
        m_pGraphicalMap->SetSelectedProvince(0);
    }
}

void CNudgeIdler::PickPixel(CPixel const& pixel)
{
    CMap* const pMap = CMap::AccessInstance();
    CProvinceTemplate* const pSelection = m_Editor.GetSelection();
    // In port mode a click moves the selected port rather than picking a province. A failed move
    // drops the selection.
    if (pSelection != nullptr && m_Editor.GetMode() == CPositionEditor::MODE_PORT)
    {
        if (!m_Editor.MoveTo(pixel))
        {
            ClearSelection();
        }
        return;
    }
    // A pixel with x or y at 0 or below picks nothing, which clears the selection.
    CProvinceTemplate* const pPicked =
        pMap != nullptr && pixel.x > 0 && pixel.y > 0 ? pMap->GetProvinceTemplate(pixel) : nullptr;
    // Clicking the selected province again moves the edited item within it. Unlike the port case,
    // a failed move here is ignored.
    if (pPicked != nullptr && pPicked == pSelection)
    {
        m_Editor.MoveTo(pixel);
        return;
    }
    PickProvince(pPicked);
}

// The province is marked for redraw both on this idler and on the graphical map, and then the
// texts are refreshed.
void CNudgeIdler::OnChanged(CProvinceTemplate& province, bool /*bTextOnly*/)
{
    SetNeedsUpdate(REDRAW_PROVINCE, province.GetID());
    if (m_pGraphicalMap != nullptr)
    {
        m_pGraphicalMap->UpdateMap(REDRAW_PROVINCE, std::deque<int>{province.GetID()});
    }
    ShowPosition();
    ShowRotation();
    ShowWarning();
}

// These handlers only forward to the editor. Any redraw or text update comes back through the
// changed handler.
void CNudgeIdler::NudgeUp()
{
    m_Editor.NudgeUp();
}

void CNudgeIdler::NudgeZero()
{
    m_Editor.NudgeZero();
}

void CNudgeIdler::NudgeDown()
{
    m_Editor.NudgeDown();
}

void CNudgeIdler::XPlus()
{
    m_Editor.XPlus();
}

void CNudgeIdler::XMinus()
{
    m_Editor.XMinus();
}

void CNudgeIdler::ZPlus()
{
    m_Editor.ZPlus();
}

void CNudgeIdler::ZMinus()
{
    m_Editor.ZMinus();
}

void CNudgeIdler::Rotate()
{
    m_Editor.Rotate(5.0f);
}

void CNudgeIdler::RotateMore()
{
    m_Editor.Rotate(45.0f);
}

void CNudgeIdler::RotateNegative()
{
    m_Editor.Rotate(-5.0f);
}

void CNudgeIdler::RotateNegativeMore()
{
    m_Editor.Rotate(-45.0f);
}

// Lines are recorded even with no console and are shown in the console when one exists.
void CNudgeIdler::AddConsoleLine(std::string const& line)
{
    m_ConsoleLines.push_back(line);
    if (m_pConsole != nullptr)
    {
        m_pConsole->AddLine(CString(line.c_str()));
    }
}

// The editor writes its save line into the string, which then goes to the console record.
void CNudgeIdler::Save()
{
    std::string line;
    m_Editor.Save(line);
    AddConsoleLine(line);
}

void CNudgeIdler::HandleInput()
{
    if (m_pMouse != nullptr)
    {
        if (m_pMouse->Refresh())
        {
            // Mouse events are appended after any events queued through QueueInput.
            m_InputEvents.Append(CInputEvent(m_pMouse, CInputEvent::MOUSE_MOVED, CInputEvent::MOUSE_BUTTON_LEFT));
        }
        if (m_pMouse->KeyInput())
        {
            m_InputEvents.Append(CInputEvent(m_pMouse, CInputEvent::MOUSE_INPUT, CInputEvent::MOUSE_BUTTON_LEFT));
        }
    }
    if (m_pGui != nullptr)
    {
        // The GUI sees the events first, so it can mark the ones over its widgets as taken.
        m_pGui->HandelInput(m_pMouse, m_pKeyBoard, m_InputEvents);
    }
    for (CInputEvent const& event : m_InputEvents)
    {
        if (event.GetType() == CInputEvent::KEY_EVENT)
        {
            if (event.GetKeyEvent().GetKey() == CONSOLE_KEY && m_pConsole != nullptr)
            {
                if (m_pConsole->IsShown())
                {
                    m_pConsole->Hide();
                }
                else
                {
                    m_pConsole->Show();
                }
            }
            // Key events never reach the mouse handling below.
            continue;
        }
        // A wheel event over a GUI widget does not zoom.
        if (event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_WHEEL && !event.IsTaken())
        {
            m_pCamera->UpdateZoom();
            continue;
        }
        if (event.GetMouseButton() != CInputEvent::MOUSE_BUTTON_LEFT)
        {
            continue;
        }
        // A release counts only after a press was seen, so a release whose press went elsewhere
        // picks nothing.
        if (event.GetMouseType() == CInputEvent::MOUSE_BUTTON_PRESSED)
        {
            m_bLeftPressed = true;
        }
        // A release over the editor's window is the window's: it picks nothing on the map beneath.
        else if (event.GetMouseType() == CInputEvent::MOUSE_BUTTON_RELEASED && m_bLeftPressed)
        {
            m_bLeftPressed = false;
            if (!event.IsTaken() && m_pMouse != nullptr)
            {
                CMap const* const pMap = CMap::AccessInstance();
                CPoint<int> const at = m_pMouse->GetAbsPos();
                // Without a device, the camera's own screen size stands in for the resolution.
                CPoint<int> const resolution = m_pGraphics != nullptr
                                                   ? m_pGraphics->GetResolution()
                                                   : CPoint<int>(m_pCamera->GetScreenWidth(),
                                                                 m_pCamera->GetScreenHeight());
                CVector3<float> point;
                CPixel pixel;
                // Converts the click to a map point and a pixel. Only the pixel is used, for
                // picking.
                MapPositionFromScreen(*m_pCamera, resolution.x, resolution.y,
                                      CVector2<float>(static_cast<float>(at.x), static_cast<float>(at.y)),
                                      pMap->GetWidth(), pMap->GetHeight(), point, pixel);
                PickPixel(pixel);
            }
        }
    }
}

// A frame runs base idle, input, camera, event clearing, keyboard refresh, then render. Input
// comes before the camera so the camera sees this frame's events, and the events are dropped only
// after it.
void CNudgeIdler::Idle()
{
    CRZ5Idler::Idle();
    double const fNow = EditorSeconds();
    // While m_fLastFrame is not above zero, the step is 0. For example, frames at 10.00 s and
    // 10.02 s give a step of 0.02 s.
    auto const fStep = static_cast<float>(m_fLastFrame > 0.0 ? fNow - m_fLastFrame : 0.0);
    m_fLastFrame = fNow;
    HandleInput();
    // Without a graphical map, the camera gets a map width of 0.
    m_pCamera->Update(m_pKeyBoard, m_pMouse, m_pGraphicalMap != nullptr ? m_pGraphicalMap->GetWidth() : 0,
                      m_InputEvents, fStep);
    m_InputEvents.RemoveAll();
    if (m_pKeyBoard != nullptr)
    {
        m_pKeyBoard->Refresh();
    }
    Render();
}

// Constraints and the display window's camera are kept up even without graphics. The map updates
// only on a working device, and a failed CheckDevice skips the rest of the frame.
void CNudgeIdler::Render()
{
    m_Set.MaintainConstraints();
    if (m_pDisplayWindow != nullptr)
    {
        m_pDisplayWindow->SetCamera(m_pCamera->GetCamera());
        m_pDisplayWindow->UpdateFrustum();
    }
    if (m_pGraphics == nullptr)
    {
        return;
    }
    if (m_pGraphicalMap != nullptr && m_pDisplayWindow != nullptr && m_pGraphics->IsDeviceOK())
    {
        m_pGraphicalMap->Update(*m_pCamera, *m_pDisplayWindow);
    }
    if (!m_pGraphics->CheckDevice())
    {
        return;
    }
    if (m_pGraphicalMap != nullptr && m_pDisplayWindow != nullptr)
    {
        // Pre-rendering happens before the scene begins.
        m_pGraphicalMap->PreRender(*m_pCamera, *m_pDisplayWindow);
    }
    // Within the scene the order is: clear, map, display window, 2D objects, always-in-front
    // objects, end, then present.
    m_pGraphics->BeginScene(false);
    m_pGraphics->ClearScene();
    if (m_pGraphicalMap != nullptr && m_pDisplayWindow != nullptr)
    {
        m_pGraphicalMap->Render(*m_pCamera, *m_pDisplayWindow);
    }
    if (m_pDisplayWindow != nullptr)
    {
        m_pGraphics->RenderToDisplayWindow(m_pDisplayWindow, m_Set);
    }
    m_pGraphics->Render2dObjectsToScreen(false);
    m_pGraphics->RenderAlwaysInFrontObjectsToScreen(false);
    m_pGraphics->EndScene();
    m_pGraphics->PresentScene();
}
