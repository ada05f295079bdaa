// CMessageListboxItem: one row of the message log: one wrapped line of a message with its own copy of the message.
#pragma once

#include <memory>

#include "graphics/gui/interfacenames.h"
#include "graphics/gui/standardlistbox.h"

class CGraphicsSet;
class CMessage;
class TButton;

// A row of the window type the log passes ("logtext"); its button "messagelogbutton" shows the line. The row owns
// its message (none is allowed) and deletes it with itself; the window goes with the row.
class CMessageListboxItem : public CStandardlistboxItem
{
public:
    static constexpr char const* WINDOW_TYPE = interfacenames::LOG_ROW;
    static constexpr char BUTTON[] = "messagelogbutton";

    CMessageListboxItem(CGui& Gui, CGraphicsSet& Set, CString const& WindowTypeName, std::unique_ptr<CMessage> pMessage);
    ~CMessageListboxItem() override;

    CMessage* GetMessage() const { return m_pMessage.get(); }
    // The row's "messagelogbutton"; null when the window type lacks it.
    TButton* GetLogButton() const;

private:
    std::unique_ptr<CMessage> m_pMessage;
};
