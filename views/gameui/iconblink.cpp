// The icon blink: a toggle at most every tenth of a second, up at the end, and the icon's state freed however the blink ends.
#include "views/gameui/iconblink.h"

#include "engine/system/system.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/widgets3d.h"

CRZIconBlink::CRZIconBlink(CRZIcon& Icon, CClock const* pClock) : m_pIcon(&Icon), m_pClock(pClock)
{
    CGui* const pGui = Icon.GetGui();
    if (pGui != nullptr && pGui == CGui::_pGui && pGui->IsValid(&Icon))
    {
        m_pGui = pGui;
    }
    m_fStart = Now();
    m_fLastToggle = m_fStart;
    m_pIcon->SetStateHeld(true);
}

CRZIconBlink::~CRZIconBlink()
{
    Release();
}

double CRZIconBlink::Now() const
{
    return m_pClock != nullptr ? m_pClock->GetTime() : CSystem::AccessInstance()->GetTime();
}

CRZIcon* CRZIconBlink::LiveIcon() const
{
    if (m_pGui == nullptr)
    {
        return m_pIcon;
    }
    // The root deletes its objects as it dies, and deletes killed ones at the
    // start of a pass; only its list says whether the pointer still holds.
    if (m_pGui != CGui::_pGui || !m_pGui->IsValid(m_pIcon))
    {
        return nullptr;
    }
    return m_pIcon;
}

void CRZIconBlink::Release()
{
    if (m_bReleased)
    {
        return;
    }
    m_bReleased = true;
    if (CRZIcon* const pIcon = LiveIcon())
    {
        pIcon->SetState(BUTTON_UP);
        // Left held, the icon would stay up under the pointer for good.
        pIcon->SetStateHeld(false);
    }
}

bool CRZIconBlink::Update()
{
    if (m_bReleased)
    {
        return false;
    }
    CRZIcon* const pIcon = LiveIcon();
    if (pIcon == nullptr || pIcon->IsKilled())
    {
        Release();
        return false;
    }
    double const fNow = Now();
    if (fNow - m_fStart > BLINK_SECONDS)
    {
        Release();
        return false;
    }
    if (fNow - m_fLastToggle > TOGGLE_SECONDS)
    {
        m_fLastToggle = fNow;
        pIcon->SetState(pIcon->GetState() == BUTTON_UP ? BUTTON_OVER : BUTTON_UP);
    }
    return true;
}
