// The mouse and keyboard fed by the window messages of the Win32-style platform layer.
#pragma once

#include <array>
#include <cstdint>

#include "engine/app/input.h"
#include "port/platform/win32types.h"

// Keeps buttons, position and wheel from the window messages the application
// frame hands it, and reads the cursor position from the platform each frame.
class CWindowsMouse : public CMouse
{
public:
    // The window and the full-screen flag are kept, not used; the position
    // and constraint start as given (the system factory passes zeros).
    CWindowsMouse(HWND hWnd, bool bFullScreen, int x, int y, int32_t nConstraintX, int32_t nConstraintY);

    // Cursor numbers outside 0 to 15 are ignored.
    void SetCursor(MOUSE_CURSOR nCursor) override;
    // Unloadable files are logged and get the standard arrow, as do the
    // numbers the array does not reach and empty paths.
    void LoadCursors(CArray<CString> const& Paths) override;
    bool Refresh() override;
    bool Refresh(int nMessage, int wParam, int lParam) override;
    // Takes 1 to 4; other values are ignored.
    void SetSensitivity(int nSensitivity) override;
    void SetWheelSensitivity(int nSensitivity) override;
    bool IsPressedRight() const override;
    bool IsPressedLeft() const override;
    bool IsPressedMiddle() const override;
    void SetAbsolutePosition(CPoint<int> const& Position) override;
    void SetConstraint(CPoint<int> const& Constraint) override;
    CPoint<int> GetRelPos() const override;
    // The platform's cursor position at the moment of the call.
    CPoint<int> GetAbsPos() const override;
    int GetAbsMouseWheel() const override;
    int GetRelMouseWheel() const override;
    bool KeyInput() const override;
    void ConstrainPosToScreen() override;

    // The stored values behind the operations above.
    CPoint<int> GetStoredPosition() const { return CPoint<int>(m_nPositionX, m_nPositionY); }
    CPoint<int> GetConstraint() const { return CPoint<int>(m_nConstraintX, m_nConstraintY); }
    int GetSensitivity() const { return m_nSensitivity; }
    int GetWheelSensitivity() const { return m_nWheelSensitivity; }
    HCURSOR GetCursorHandle(MOUSE_CURSOR nCursor) const;
    HWND GetWindow() const { return m_hWnd; }
    bool IsFullScreen() const { return m_bFullScreen; }

    // The wheel steps of a delta: ceil(|delta| x 0.1 in single precision) with
    // the delta's sign, so a notch of 120 gives 13.
    static int WheelSteps(int nDelta);

private:
    void TakeButtonMessage(int nMessage, int lParam);
    void TakeWheelMessage(int wParam);

    int32_t m_nRelativeX;
    int32_t m_nRelativeY;
    int32_t m_nRelativeWheel;
    int32_t m_nPositionX;
    int32_t m_nPositionY;
    int32_t m_nTotalWheel;
    bool m_bLeftPressed;
    bool m_bRightPressed;
    bool m_bMiddlePressed;
    int32_t m_nSensitivity;
    int32_t m_nWheelSensitivity;
    int32_t m_nConstraintX;
    int32_t m_nConstraintY;
    bool m_bWheelPending;
    bool m_bMouseInput;
    HWND m_hWnd;
    bool m_bFullScreen;
    std::array<HCURSOR, NO_OF_CURSORS> m_Cursors;
};

// Keeps which keys are down and which were pressed since the last refresh,
// from the key-down and character messages the application frame hands it.
// Codes outside 0 to 255 have no slot: they are ignored and never down.
class CWindowsKeyBoard : public CKeyBoard
{
public:
    // The window is not kept.
    explicit CWindowsKeyBoard(HWND hWnd);

    // Releases the keys the platform reports up and forgets every press.
    bool Refresh() override;
    bool Refresh(int nMessage, int wParam, int lParam) override;
    bool IsKeyPressed(unsigned int nCode, bool bFlag) const override;
    bool IsKeyPressed(unsigned int nCode) const override;
    bool IsKeyDown(unsigned int nCode) const override;
    bool IsShiftDown() const override;
    bool IsControlDown() const override;
    CArray<unsigned int> GetLastPressed() const override;
    CKeyEvent GetEventFromName(CString const& Name) const override;

private:
    std::array<bool, NO_OF_KEY_CODES> m_Down;
    std::array<bool, NO_OF_KEY_CODES> m_Pressed;
};
