// Collision records: a graphical object paired with the observer that hears when the mouse is over it.
#include "graphics/render/collisionobject.h"

bool TCollisionObserver::IsMouseOver(CVector2<float> const&)
{
    return false;
}
