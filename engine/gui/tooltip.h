// CToolTip: what every producer of a tooltip returns: the two texts, the anchor and whether the box hangs below it.
#pragma once

#include "engine/core/maths.h"
#include "engine/core/text.h"

// The texts come localised, formatted and coloured. The second text is shown
// under a rule once the mouse has rested; both empty show nothing. The box
// hangs below the anchor (its top-left corner there) or, with m_bBelow false,
// stands on it (its bottom-left corner there).
struct CToolTip
{
    CString m_MainText;
    CString m_SecondText;
    CVector2<short> m_Position{0, 0};
    bool m_bBelow = true;

    bool IsEmpty() const { return m_MainText.IsEmpty() && m_SecondText.IsEmpty(); }
};
