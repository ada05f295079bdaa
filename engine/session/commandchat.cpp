// Chat: message kinds, their written forms and display lines, the chat buffer and the chat commands' written forms.
#include "engine/session/commandchat.h"

#include <utility>

#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/text/textbuffer.h"

namespace
{
// The colour codes of the text format: "§Y" yellow, "§W" back to the default.
char const COLOUR_YELLOW[] = "\xA7Y";
char const COLOUR_DEFAULT[] = "\xA7W";
} // namespace

// CChatMessage

CChatMessage::CChatMessage(CString Text)
    : m_Text(std::move(Text))
{
}

CChatMessage::~CChatMessage() = default;

void CChatMessage::WriteMembers(CWriter& Writer) const
{
    // The text is written even when it is empty, and it always comes before any field a subclass
    // writes.
    WriteMemberValue(Writer, KEYWORD_MESSAGE, m_Text);
}

void CChatMessage::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_MESSAGE)
    {
        ReadMemberValue(Reader, m_Text);
        return;
    }
    // Each kind handles its own keys and passes every other key up the chain, so keys that no
    // level knows end with CPersistent.
    CPersistent::ReadMember(Reader, nKey);
}

CString CChatMessage::GetMsg() const
{
    return m_Text;
}

std::unique_ptr<CChatMessage> CSystemMessage::Clone() const
{
    // The copy keeps the dynamic kind, so the clone still reports KEYWORD_SYSTEMMESSAGE when it is
    // written.
    return std::make_unique<CSystemMessage>(*this);
}

// CStandardChatMessage

CStandardChatMessage::CStandardChatMessage(CString Text, CString User)
    : CChatMessage(std::move(Text))
    , m_User(std::move(User))
{
}

void CStandardChatMessage::WriteMembers(CWriter& Writer) const
{
    CChatMessage::WriteMembers(Writer);
    // An empty user is not written at all; on reading, a missing user key leaves m_User empty, and
    // GetMsg then shows the text alone.
    if (!m_User.IsEmpty())
    {
        WriteMemberValue(Writer, KEYWORD_USER, m_User);
    }
}

void CStandardChatMessage::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_USER)
    {
        ReadMemberValue(Reader, m_User);
        return;
    }
    CChatMessage::ReadMember(Reader, nKey);
}

std::unique_ptr<CChatMessage> CStandardChatMessage::Clone() const
{
    return std::make_unique<CStandardChatMessage>(*this);
}

CString CStandardChatMessage::GetMsg() const
{
    if (m_User.IsEmpty())
    {
        return GetText();
    }
    // For example, user "Ann" and text "hi" give "§YAnn§W: hi".
    return CString(COLOUR_YELLOW) + m_User + COLOUR_DEFAULT + ": " + GetText();
}

// CPersonalChatMessage

void CPersonalChatMessage::WriteMembers(CWriter& Writer) const
{
    CChatMessage::WriteMembers(Writer);
    // The to-all flag is written even when false, while the sender is written only when it is set.
    WriteMemberValue(Writer, KEYWORD_ALLUSERLIST, m_bToAll);
    if (!m_Sender.IsEmpty())
    {
        WriteMemberValue(Writer, KEYWORD_USER, m_Sender);
    }
    // Each recipient goes under its own KEYWORD_USERSLIST key, and reading appends them in the
    // order they were written.
    for (CString const& Name : m_Recipients)
    {
        WriteMemberValue(Writer, KEYWORD_USERSLIST, Name);
    }
}

void CPersonalChatMessage::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_ALLUSERLIST:
        ReadMemberValue(Reader, m_bToAll);
        break;
    case KEYWORD_USER:
        ReadMemberValue(Reader, m_Sender);
        break;
    case KEYWORD_USERSLIST:
    {
        CString Name;
        ReadMemberValue(Reader, Name);
        // The list is not cleared before the read, so reading into a message that already has
        // recipients adds to them.
        m_Recipients.Append(Name);
        break;
    }
    default:
        CChatMessage::ReadMember(Reader, nKey);
        break;
    }
}

std::unique_ptr<CChatMessage> CPersonalChatMessage::Clone() const
{
    return std::make_unique<CPersonalChatMessage>(*this);
}

CString CPersonalChatMessage::GetMsg() const
{
    if (m_Sender.IsEmpty())
    {
        return GetText();
    }
    // For example, sender "Bo" with text "hi" gives "Bo*> hi" when the message is to all and "Bo>
    // hi" otherwise.
    return m_Sender + (m_bToAll ? "*> " : "> ") + GetText();
}

// CCountryChatMessage

void CCountryChatMessage::WriteMembers(CWriter& Writer) const
{
    CPersonalChatMessage::WriteMembers(Writer);
    // The tag and the country name are always written, after every field of the personal message.
    WriteMemberValue(Writer, KEYWORD_IDENTITY, m_nSenderTag);
    WriteMemberValue(Writer, KEYWORD_NAME, m_CountryName);
}

void CCountryChatMessage::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_IDENTITY:
        ReadMemberValue(Reader, m_nSenderTag);
        break;
    case KEYWORD_NAME:
        ReadMemberValue(Reader, m_CountryName);
        break;
    default:
        CPersonalChatMessage::ReadMember(Reader, nKey);
        break;
    }
}

std::unique_ptr<CChatMessage> CCountryChatMessage::Clone() const
{
    return std::make_unique<CCountryChatMessage>(*this);
}

CString CCountryChatMessage::GetMsg() const
{
    if (m_CountryName.IsEmpty())
    {
        return CPersonalChatMessage::GetMsg();
    }
    // Here the star marks a message that is not to all: "Bo(Xland): hi" when it is to all and
    // "Bo(Xland)*: hi" otherwise. Without a country name, the personal form is used.
    return GetSender() + "(" + m_CountryName + ")" + (IsToAll() ? ": " : "*: ") + GetText();
}

// CChatMessageFactory

std::unique_ptr<CChatMessage> CChatMessageFactory::CreateMessage(int nToken)
{
    switch (nToken)
    {
    case KEYWORD_STANDARDCHATMESSAGE:
    // A system token yields a standard message with no user, which displays its text unchanged.
    case KEYWORD_SYSTEMMESSAGE:
        return std::make_unique<CStandardChatMessage>();
    case KEYWORD_PERSONALMESSAGE:
        return std::make_unique<CPersonalChatMessage>();
    case KEYWORD_COUNTRYCHAT:
        return std::make_unique<CCountryChatMessage>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CPersistent> CChatMessageFactory::Create(CReader& /*Reader*/, int nToken)
{
    // The reader is not needed, because the kind follows from the token alone; an unknown token
    // yields null.
    return CreateMessage(nToken);
}

// CChatBuffer

CChatMessageObserver::~CChatMessageObserver() = default;

CChatMessageObservable::~CChatMessageObservable() = default;

void CChatMessageObservable::NotifyNewMessage(CChatMessage const& Message)
{
    Notify(&CChatMessageObserver::OnNewMessage, Message);
}

CChatBuffer::CChatBuffer(CString const& Name, CID const& Identity)
    : CReferenceObject(Identity, Name)
{
}

CChatBuffer::CChatBuffer(TTextBuffer* pTextBuffer, CString const& Name, CID const& Identity)
    : CReferenceObject(Identity, Name)
    , m_pTextBuffer(pTextBuffer)
{
    // Only a CTextBuffer gets the character limit; any other TTextBuffer is kept without one.
    if (auto* const pLimited = dynamic_cast<CTextBuffer*>(pTextBuffer))
    {
        pLimited->SetMaxChars(TEXT_BUFFER_CHARACTERS);
    }
}

void CChatBuffer::Attach(CTextBufferObserver* pObserver)
{
    if (m_pTextBuffer != nullptr)
    {
        m_pTextBuffer->Attach(pObserver);
    }
}

void CChatBuffer::Write(CString const& Text)
{
    if (m_pTextBuffer != nullptr)
    {
        // A line feed goes before every write except the first, so the buffer never starts or ends
        // with an empty line.
        m_pTextBuffer->Write(m_bFirstLine ? Text : CString("\n") + Text);
    }
    // The flag is cleared even when there is no text buffer.
    m_bFirstLine = false;
}

void CChatBuffer::AddNewMessage(CChatMessage const& Message)
{
    std::unique_ptr<CChatMessage> pCopy = Message.Clone();
    // The reference is taken before ownership moves into m_Messages, so observers receive the
    // stored copy, which lives as long as the buffer, and not the caller's message.
    CChatMessage const& Kept = *pCopy;
    m_Messages.Append(pCopy.release());
    NotifyNewMessage(Kept);
}

bool CChatBuffer::CSendChatMessage::IsValid() const
{
    // The command is valid only when its reference resolves to a buffer on this machine.
    return m_Buffer.GetPtr() != nullptr;
}

void CChatBuffer::CSendChatMessage::Execute()
{
    CChatBuffer* const pBuffer = m_Buffer.GetPtr();
    // A command read without any message key has no message, and executing it then does nothing.
    if (pBuffer != nullptr && m_pMessage != nullptr)
    {
        pBuffer->AddNewMessage(*m_pMessage);
    }
}

bool CChatBuffer::CWriteToChatBuffer::IsValid() const
{
    return m_Buffer.GetPtr() != nullptr;
}

void CChatBuffer::CWriteToChatBuffer::Execute()
{
    if (CChatBuffer* const pBuffer = m_Buffer.GetPtr())
    {
        // For example, user "Ann" and text "hi" write "Ann> hi", on a new line unless it is the
        // buffer's first write.
        pBuffer->Write(m_User + CString("> ") + m_Text);
    }
}

CChatBuffer::~CChatBuffer()
{
    // The buffer deletes every message it kept through AddNewMessage.
    for (CChatMessage* pMessage : m_Messages)
    {
        delete pMessage;
    }
}

// CChatBuffer::CSendChatMessage

CChatBuffer::CSendChatMessage::CSendChatMessage(std::unique_ptr<CChatMessage> pMessage, CChatBuffer const* pBuffer,
                                                CString const& SessionName)
    : m_Buffer(pBuffer != nullptr ? pBuffer->GetID() : CID(), SessionName)
    , m_pMessage(std::move(pMessage))
{
}

CChatBuffer::CSendChatMessage::CSendChatMessage(CSendChatMessage const& Other)
    : CCommandOf(Other)
    , m_Buffer(Other.m_Buffer)
    , m_pMessage(Other.m_pMessage != nullptr ? Other.m_pMessage->Clone() : nullptr)
{
}

CChatBuffer::CSendChatMessage::~CSendChatMessage() = default;

void CChatBuffer::CSendChatMessage::WriteMembers(CWriter& Writer) const
{
    CCommand::WriteMembers(Writer);
    WriteMemberValue(Writer, KEYWORD_CHATBUFFER, m_Buffer);
    if (m_pMessage != nullptr)
    {
        // The message is written under its own kind's token, and ReadMember uses that token to
        // rebuild it.
        Writer.Write(m_pMessage->GetSpecificTokenType(), static_cast<CPersistent const&>(*m_pMessage));
    }
}

void CChatBuffer::CSendChatMessage::ReadMember(CReader& Reader, int nKey)
{
    TakeSessionName(Reader);
    if (nKey == KEYWORD_CHATBUFFER)
    {
        ReadMemberValue(Reader, m_Buffer);
        return;
    }
    // Any key that names a message kind makes a fresh message of that kind, and a later message
    // key replaces an earlier one. Every other key goes to CCommand.
    if (std::unique_ptr<CChatMessage> pMessage = CChatMessageFactory::CreateMessage(nKey))
    {
        ReadMemberValue(Reader, static_cast<CPersistent&>(*pMessage));
        m_pMessage = std::move(pMessage);
        return;
    }
    CCommand::ReadMember(Reader, nKey);
}
