// CRZIconBlink: flashes an icon between its up and over looks for two seconds to draw the player's eye.
#pragma once

#include "game/world/updateable.h"

class CClock;
class CRZIcon;

class CRZIconBlink : public CUpdateable
{
public:
    static constexpr double BLINK_SECONDS = 2.0;
    static constexpr double TOGGLE_SECONDS = 0.1;

    // Holds the icon's state so that only the blink changes it. The icon is
    // not owned and must outlive the blink; the clock (not owned) is the
    // system clock when none is given.
    explicit CRZIconBlink(CRZIcon& Icon, CClock const* pClock = nullptr);

    // False once the blink is over: the icon is then up and its state free
    // again for the pointer.
    bool Update() override;

private:
    double Now() const;

    CRZIcon* m_pIcon;
    CClock const* m_pClock;
    double m_fLastToggle;
    double m_fStart;
};
