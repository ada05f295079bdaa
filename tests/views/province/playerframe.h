// A frame of the in-game screen as the player's hand gives it, for the province pages' button tests.
#pragma once

#include <vector>

#include "engine/app/input.h"
#include "graphics/gui/guisupport.h"
#include "graphics/render/graphicsobject.h"
#include "views/ingame/ingameidler.h"

namespace playerframe
{
// The mouse held at the point with the frame's events (the left button down after a press, up after a release),
// queued as the platform queues them; the pictures drawn where the mouse is, as the frame before drew them; then the
// screen's own frame, which refreshes the province panel before the interface takes the input.
inline void Frame(CGraphicsObject& graphics, guitest::CScriptedMouse& mouse, CInGameIdler& idler, CPoint<int> const& at,
                  std::vector<CInputEvent> const& events = {})
{
    mouse.m_Position = at;
    for (CInputEvent const& event : events)
    {
        if (event.GetType() == CInputEvent::MOUSE_EVENT && event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_LEFT)
        {
            mouse.m_bLeft = event.GetMouseType() == CInputEvent::MOUSE_BUTTON_PRESSED ||
                            (mouse.m_bLeft && event.GetMouseType() != CInputEvent::MOUSE_BUTTON_RELEASED);
        }
        idler.QueueInput(event);
    }
    graphics.CheckMouseOver(CVector2<float>(static_cast<float>(at.x), static_cast<float>(at.y)));
    graphics.Render2dObjectsToScreen(true);
    idler.Idle();
}
} // namespace playerframe
