// The icon blink: a toggle at most every tenth of a second, up at the end.
#include "views/gameui/iconblink.h"

#include "engine/system/system.h"
#include "graphics/gui/widgets3d.h"

CRZIconBlink::CRZIconBlink(CRZIcon& Icon, CClock const* pClock) : m_pIcon(&Icon), m_pClock(pClock)
{
    m_fStart = Now();
    m_fLastToggle = m_fStart;
    m_pIcon->SetStateHeld(true);
}

double CRZIconBlink::Now() const
{
    return m_pClock != nullptr ? m_pClock->GetTime() : CSystem::AccessInstance()->GetTime();
}

bool CRZIconBlink::Update()
{
    double const fNow = Now();
    if (fNow - m_fStart > BLINK_SECONDS)
    {
        m_pIcon->SetState(BUTTON_UP);
        // Left held, the icon would stay up under the pointer for good.
        m_pIcon->SetStateHeld(false);
        return false;
    }
    if (fNow - m_fLastToggle > TOGGLE_SECONDS)
    {
        m_fLastToggle = fNow;
        m_pIcon->SetState(m_pIcon->GetState() == BUTTON_UP ? BUTTON_OVER : BUTTON_UP);
    }
    return true;
}
