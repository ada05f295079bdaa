// Chat: the chat message kinds and their factory, the chat buffer, and the two commands that carry chat between the machines of a session.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/list.h"
#include "engine/core/notificationinterface.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/persistent.h"
#include "engine/session/command.h"
#include "engine/session/commandmembers.h"

class CTextBufferObserver;
class TTextBuffer;

// One chat line; the kinds differ in who sent it to whom.
class CChatMessage : public CPersistent
{
public:
    CChatMessage() = default;
    explicit CChatMessage(CString Text);
    ~CChatMessage() override;

    // The text first; the kinds write their own fields after it.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

    virtual int GetSpecificTokenType() const = 0;
    virtual std::unique_ptr<CChatMessage> Clone() const = 0;
    // The line as it is displayed.
    virtual CString GetMsg() const;

    CString const& GetText() const { return m_Text; }
    void SetText(CString const& Text) { m_Text = Text; }

private:
    CString m_Text;
};

// A line of the system itself, localised by the machine that made it.
class CSystemMessage : public CChatMessage
{
public:
    using CChatMessage::CChatMessage;
    int GetSpecificTokenType() const override { return KEYWORD_SYSTEMMESSAGE; }
    std::unique_ptr<CChatMessage> Clone() const override;
};

// A line of a named user, or of nobody.
class CStandardChatMessage : public CChatMessage
{
public:
    CStandardChatMessage() = default;
    CStandardChatMessage(CString Text, CString User);

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;
    int GetSpecificTokenType() const override { return KEYWORD_STANDARDCHATMESSAGE; }
    std::unique_ptr<CChatMessage> Clone() const override;
    // No user: the text; else "§Y" user "§W: " text.
    CString GetMsg() const override;

    CString const& GetUser() const { return m_User; }

private:
    CString m_User;
};

// A line to all players or to the players named.
class CPersonalChatMessage : public CChatMessage
{
public:
    CPersonalChatMessage() = default;

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;
    int GetSpecificTokenType() const override { return KEYWORD_PERSONALMESSAGE; }
    std::unique_ptr<CChatMessage> Clone() const override;
    // sender "> " text, or sender "*> " text when to all; the text alone without sender.
    CString GetMsg() const override;

    bool IsToAll() const { return m_bToAll; }
    void SetToAll(bool bToAll) { m_bToAll = bToAll; }
    CString const& GetSender() const { return m_Sender; }
    void SetSender(CString const& Sender) { m_Sender = Sender; }
    CList<CString> const& GetRecipients() const { return m_Recipients; }
    void AddRecipient(CString const& Name) { m_Recipients.Append(Name); }

private:
    bool m_bToAll = false;
    CString m_Sender;
    CList<CString> m_Recipients;
};

// A personal line of the leader of a country in a running game.
class CCountryChatMessage : public CPersonalChatMessage
{
public:
    CCountryChatMessage() = default;

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;
    int GetSpecificTokenType() const override { return KEYWORD_COUNTRYCHAT; }
    std::unique_ptr<CChatMessage> Clone() const override;
    // With a country name: sender "(" country ")" and "*: " (not to all) or ": " (to all), then the text.
    CString GetMsg() const override;

    int32_t GetSenderTagID() const { return m_nSenderTag; }
    void SetSenderTagID(int32_t nTag) { m_nSenderTag = nTag; }
    CString const& GetCountryName() const { return m_CountryName; }
    void SetCountryName(CString const& Name) { m_CountryName = Name; }

private:
    int32_t m_nSenderTag = -1;
    CString m_CountryName;
};

// Makes an empty message of a kind token: a system message travels and
// arrives as a standard message without user, which displays the same.
class CChatMessageFactory : public CFactory
{
public:
    using CFactory::Create;
    // Null for a token of no message kind.
    static std::unique_ptr<CChatMessage> CreateMessage(int nToken);
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nToken) override;
};

// Told of every chat message a buffer receives.
class CChatMessageObserver
{
public:
    virtual ~CChatMessageObserver();
    virtual void OnNewMessage(CChatMessage const& Message) = 0;
};

class CChatMessageObservable;
using CChatMessageObservableBase = CObservable<CChatMessageObserver, CChatMessageObservable>;

// Observers are told in the order they attached.
class CChatMessageObservable : public CChatMessageObservableBase
{
public:
    ~CChatMessageObservable() override;
    void NotifyNewMessage(CChatMessage const& Message);
};

// The chat of a session, registered under a fixed identity so that commands
// from every machine find it.
class CChatBuffer : public CReferenceObject, public CChatMessageObservable
{
public:
    static constexpr int16_t DEFAULT_MAX_ROWS = 5;
    // A text buffer given to a chat buffer holds at most this many characters.
    static constexpr int TEXT_BUFFER_CHARACTERS = 250;

    // Registers under the identity.
    CChatBuffer(CString const& Name, CID const& Identity);
    // The same with a text buffer (owned) that plain writes go to.
    CChatBuffer(TTextBuffer* pTextBuffer, CString const& Name, CID const& Identity);
    CChatBuffer(CChatBuffer const&) = delete;
    CChatBuffer& operator=(CChatBuffer const&) = delete;
    ~CChatBuffer() override;

    void SetMaxRows(int nRows) { m_nMaxRows = static_cast<int16_t>(nRows); }
    int GetMaxRows() const { return m_nMaxRows; }
    // No line feed has to precede the next line.
    bool IsFirstLine() const { return m_bFirstLine; }
    CList<CChatMessage*> const& GetMessages() const { return m_Messages; }
    TTextBuffer* GetTextBuffer() const { return m_pTextBuffer.get(); }
    // Attaches the observer to the text buffer when there is one.
    void Attach(CTextBufferObserver* pObserver);
    using CChatMessageObservable::Attach;
    // The text into the text buffer, on a line of its own after the first write.
    void Write(CString const& Text);
    using CReferenceObject::Write;
    // Keeps a copy of the message and tells the observers of it.
    void AddNewMessage(CChatMessage const& Message);

    class CSendChatMessage;
    class CWriteToChatBuffer;

private:
    int16_t m_nMaxRows = DEFAULT_MAX_ROWS;
    bool m_bFirstLine = true;
    CList<CChatMessage*> m_Messages; // owned
    std::unique_ptr<TTextBuffer> m_pTextBuffer;
};

// A chat line for every machine's buffer of one identity.
class CChatBuffer::CSendChatMessage : public CCommandOf<CSendChatMessage, KEYWORD_CHATMESSAGE, false, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChatBuffer::CSendChatMessage";

    CSendChatMessage() = default;
    // Takes the message; the buffer is named in the session's context.
    CSendChatMessage(std::unique_ptr<CChatMessage> pMessage, CChatBuffer const* pBuffer,
                     CString const& SessionName);
    // The message is copied with the command.
    CSendChatMessage(CSendChatMessage const& Other);
    ~CSendChatMessage() override;

    // The buffer, then the message under its kind's token.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;
    // The buffer exists on this machine.
    bool IsValid() const override;
    // The buffer keeps the message.
    void Execute() override;

    CChatMessage const* GetMessage() const { return m_pMessage.get(); }
    CRef<CChatBuffer> const& GetBuffer() const { return m_Buffer; }

private:
    CRef<CChatBuffer> m_Buffer;
    std::unique_ptr<CChatMessage> m_pMessage;
};

// A plain line written into every machine's buffer of one identity.
class CChatBuffer::CWriteToChatBuffer
    : public CMembersOf<CWriteToChatBuffer, CCommandOf<CWriteToChatBuffer, KEYWORD_WRITETOCHATBUFFER, false, true>>
{
public:
    static constexpr char CLASS_NAME[] = "CChatBuffer::CWriteToChatBuffer";

    // The buffer exists on this machine.
    bool IsValid() const override;
    // The buffer's Write with user + "> " + text.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_CHATBUFFER, Self.m_Buffer);
        Visit(KEYWORD_CHATTEXT, Self.m_Text);
        Visit(KEYWORD_USER, Self.m_User);
    }

    CRef<CChatBuffer> const& GetBuffer() const { return m_Buffer; }
    CString const& GetText() const { return m_Text; }
    CString const& GetUser() const { return m_User; }

private:
    CRef<CChatBuffer> m_Buffer;
    CString m_Text;
    CString m_User;
};
