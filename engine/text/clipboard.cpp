// CClipboard: its own text, or the desktop clipboard of the platform layer.
#include "engine/text/clipboard.h"

#include "port/platform/clipboard.h"

CClipboard::CClipboard(EStorage eStorage) : m_eStorage(eStorage)
{
}

void CClipboard::SetText(CString const& Text)
{
    m_Text = Text;
    if (m_eStorage == STORAGE_SYSTEM)
    {
        SetClipboardText(Text.GetString());
    }
}

CString CClipboard::GetText() const
{
    if (m_eStorage == STORAGE_SYSTEM)
    {
        return CString(GetClipboardText());
    }
    return m_Text;
}
