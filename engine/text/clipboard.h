// CClipboard: the text that edit boxes cut, copy and paste through.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

// The edit boxes of one interface share one clipboard, owned by the interface
// root. A clipboard keeps its own text, so that a buffer made only to wrap text
// cannot disturb anyone else's; the interface root's clipboard may instead use
// the desktop clipboard, so that text moves between the game and other programs.
class CClipboard
{
public:
    enum EStorage : int32_t
    {
        STORAGE_OWN = 0,
        STORAGE_SYSTEM = 1,
    };

    explicit CClipboard(EStorage eStorage = STORAGE_OWN);

    void SetText(CString const& Text);
    CString GetText() const;
    EStorage GetStorage() const { return m_eStorage; }

private:
    CString m_Text;
    EStorage m_eStorage;
};
