// CMessageListboxItem: the log row and its message.
#include "views/messages/messagelistboxitem.h"

#include "game/messages/message.h"
#include "graphics/gui/window.h"

// The message is moved in, so the caller's pointer ends up empty; a null message is accepted.
CMessageListboxItem::CMessageListboxItem(CGui& Gui, CGraphicsSet& Set, CString const& WindowTypeName,
                                         std::unique_ptr<CMessage> pMessage)
    : CStandardlistboxItem(Gui, &Set, WindowTypeName),
      m_pMessage(std::move(pMessage))
{
}

CMessageListboxItem::~CMessageListboxItem() = default;

TButton* CMessageListboxItem::GetLogButton() const
{
    TWindow* const pWindow = GetWindow();
    // Null when the row has no window, as well as when its window lacks the button.
    return pWindow != nullptr ? pWindow->GetButton(CString(BUTTON)) : nullptr;
}
