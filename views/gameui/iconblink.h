// CRZIconBlink: flashes an icon between its up and over looks for two seconds to draw the player's eye.
#pragma once

#include "game/world/updateable.h"

class CClock;
class CGui;
class CRZIcon;

class CRZIconBlink : public CUpdateable
{
public:
    static constexpr double BLINK_SECONDS = 2.0;
    static constexpr double TOGGLE_SECONDS = 0.1;

    // Holds the icon's state so that only the blink changes it. The clock
    // (not owned) is the system clock when none is given. An icon in its
    // interface root's object list may die before the blink: the blink then
    // leaves it alone and ends; any other icon must outlive the blink.
    explicit CRZIconBlink(CRZIcon& Icon, CClock const* pClock = nullptr);
    // A blink deleted before its end still leaves the icon up and its state
    // free for the pointer.
    ~CRZIconBlink() override;

    // False once the blink is over or its icon is gone: the icon is then up
    // and its state free again for the pointer.
    bool Update() override;

private:
    double Now() const;
    // The icon when it is still alive, else null.
    CRZIcon* LiveIcon() const;
    // Up and free; once only.
    void Release();

    CRZIcon* m_pIcon;
    CClock const* m_pClock;
    // The root whose object list tells whether the icon still lives; null
    // when the icon was not in one.
    CGui* m_pGui = nullptr;
    double m_fLastToggle;
    double m_fStart;
    bool m_bReleased = false;
};
