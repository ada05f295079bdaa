// SToolTipText: the two texts of a tooltip, the one shown at once and the one shown after a while.
#pragma once

#include "engine/core/text.h"

struct SToolTipText
{
    CString m_Main;
    CString m_Second;

    bool IsEmpty() const { return m_Main.IsEmpty() && m_Second.IsEmpty(); }
};
