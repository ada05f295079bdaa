// CMessageHandler: the singleton that owns the message types, reads and saves their files, and carries the click actions of messages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/hashtable.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/messages/message.h"
#include "game/messages/messagetype.h"

class CProvince;
class CReader;

// A message that keeps its sender's click action: an object of T and a member
// of T that takes the message. Copies (and clones) act on the same object with
// the same member; the object is not owned and must outlive the copies.
template<class T>
class CFunctionMessage : public CMessage
{
public:
    using TMember = void (T::*)(CMessage const&);

    CFunctionMessage(T* pObject, TMember pMember, CMessage const& Message)
        : CMessage(Message),
          m_pObject(pObject),
          m_pMember(pMember)
    {
    }
    CFunctionMessage(T* pObject, TMember pMember, CMessageType* pType, CList<CMessageValue> const& Values,
                     CCountryTag const& TagOne, CProvince* pProvince, CCountryTag const& TagTwo, CString const& Text,
                     CID const& MessageId)
        : CMessage(pType, Values, TagOne, pProvince, TagTwo, Text, MessageId),
          m_pObject(pObject),
          m_pMember(pMember)
    {
    }
    CFunctionMessage(CFunctionMessage const& Other) = default;

    std::unique_ptr<CMessage> Clone() const override { return std::make_unique<CFunctionMessage>(*this); }
    // Runs the action with this message; a member may be virtual and then acts on the object's own class.
    void DoMessageFunction() override
    {
        if (m_pObject != nullptr && m_pMember != nullptr)
        {
            (m_pObject->*m_pMember)(*this);
        }
    }

    bool HasMessageFunction() const override { return m_pObject != nullptr && m_pMember != nullptr; }

    T* GetObject() const { return m_pObject; }
    TMember GetMember() const { return m_pMember; }

private:
    T* m_pObject;
    TMember m_pMember;
};

// Sees every message that the dispatch passed on to this machine's player,
// after its outputs: a record of the news (counts, tests). Never changes the game.
class TMessageListener
{
public:
    virtual ~TMessageListener() = default;
    virtual void OnMessageDispatched(CMessage const& Message) = 0;
};

class CMessageHandler
{
public:
    static constexpr char SHIPPED_TYPES_FILE[] = "interface\\messagetypes.txt";
    static constexpr char CUSTOM_TYPES_FILE[] = "interface\\messagetypes_custom.txt";
    // The graphics type of the texts messages put on the map.
    static constexpr char MAP_TEXT_TYPE[] = "MessageMapText";
    // The nudges run 1, 2, ... up to this, then 0, and round again.
    static constexpr int32_t nNudgeLimit = 10;

    CMessageHandler();
    CMessageHandler(CMessageHandler const&) = delete;
    CMessageHandler& operator=(CMessageHandler const&) = delete;
    ~CMessageHandler();

    // Made empty, enabled, with the nudge counter at 0 on the first call.
    static CMessageHandler& AccessInstance();
    // Deletes the handler with all its types.
    static void UninitialiseInstance();

    // Reads one message-type file, taking the reader. The first definition of
    // a name wins, in this file or an earlier one; a later one is read and
    // dropped. A read error logs "Failed to read message types" and stops this
    // file: the types read before it stay.
    void InitTypes(CReader* pReader);
    // Writes every type, in list order, to the custom file, through a
    // temporary file that then takes its place. False, logged, when the file
    // cannot be written; the old file then stays as it was.
    bool SaveTypes() const;
    // The same to another path (the custom file's folder is the data folder's).
    bool SaveTypes(CString const& Path) const;

    // The one listener (not owned), or none with null.
    void SetListener(TMessageListener* pListener) { m_pListener = pListener; }
    TMessageListener* GetListener() const { return m_pListener; }
    // How many messages passed the dispatch's checks since the handler was made.
    int64_t GetNumberDispatched() const { return m_nDispatched; }

    void Enable() { m_bEnabled = true; }
    void Disable() { m_bEnabled = false; }
    bool IsEnabled() const { return m_bEnabled; }

    // The type of the name (case-sensitive), or, logged each time, the null type.
    CMessageType* GetMessageType(CString const& Name) const;
    // The shared types in the order in which each name was first defined.
    CList<CMessageType*> GetTypes() const;
    // 1, 2, ..., 10, 0, 1, ... : the popups' stagger.
    int32_t GetNextNudge();

    // The click actions of messages: select and centre on the message's
    // province, centre on it only, or select the unit the message names and
    // centre on its province. Each does nothing when there is no province, no
    // idler, or no unit under the message's id.
    void SelectProvince(CMessage const& Message);
    void ZoomToProvince(CMessage const& Message);
    void SelectUnit(CMessage const& Message);
    // Puts the text on the map at the province as a map text of the type
    // "MessageMapText"; without that type or without a graphical map the text
    // is skipped with one log line.
    void AddText(CProvince const* pProvince, CString const& Text);
    // The key's localised text, formatted with the settings' text condition.
    CString GetLocalizedTitle(CString const& Key) const;
    // The type's "_SETUP" text, the title its settings show.
    CString GetMessageSetupText(CMessageType const* pType) const;

    // Tells this machine's player of the message, as its type's switches say:
    // a popup (which pauses an unpaused single-player game for a pausing
    // type), a text on the map at the message's place, an entry in the message
    // log, and always one line in the game log. A popup and a log entry keep
    // the click action: the member called on the object (none when the member
    // is null). Nothing at all while the handler is disabled or the game has
    // no idler. Never changes the game: no random draw, no state written.
    template<class T>
    void DoMessage(CMessage const& Message, T* pObject, void (T::*pMember)(CMessage const&))
    {
        SKeptMessageMaker const Maker{ &MakeKeptMessage<T>, pObject, &pMember };
        Dispatch(Message, Maker);
    }
    // A message without a click action.
    void DoMessage(CMessage const& Message) { DoMessage<CMessageHandler>(Message, this, nullptr); }
    // A message of the named type with the values, countries and province,
    // no action text, about the object (none by default).
    CMessage MakeMessage(char const* pTypeName, CList<CMessageValue> const& Values, CCountryTag const& TagOne,
                         CProvince* pProvince, CCountryTag const& TagTwo, CID const& Id = CID()) const
    {
        return CMessage(GetMessageType(CString(pTypeName)), Values, TagOne, pProvince, TagTwo, CString(), Id);
    }

    // The province of a message: its own, else the capital of its first set tag; null without.
    static CProvince* GetMessageProvince(CMessage const& Message);

private:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    // Makes the copy of a message that a popup or the log keeps, with the
    // sender's action when there is one, without a template in the dispatch.
    struct SKeptMessageMaker
    {
        std::unique_ptr<CMessage> (*m_pMake)(SKeptMessageMaker const& Maker, CMessage const& Message);
        void* m_pObject;
        void const* m_pMember;

        std::unique_ptr<CMessage> operator()(CMessage const& Message) const { return m_pMake(*this, Message); }
    };
    template<class T>
    static std::unique_ptr<CMessage> MakeKeptMessage(SKeptMessageMaker const& Maker, CMessage const& Message)
    {
        using TMember = void (T::*)(CMessage const&);
        TMember const pMember = *static_cast<TMember const*>(Maker.m_pMember);
        if (pMember == nullptr)
        {
            return Message.Clone();
        }
        return std::make_unique<CFunctionMessage<T>>(static_cast<T*>(Maker.m_pObject), pMember, Message);
    }
    void Dispatch(CMessage const& Message, SKeptMessageMaker const& MakeKept);
    // The type's "_MAP" text with the values, at the message's place; nothing without a place.
    void ShowMapTextOf(CMessage const& Message);

    // Indexes the types by name; owns none.
    CHashTable<CString, CMessageType> m_Types;
    // Owns the types, in the order of their first definition.
    std::vector<std::unique_ptr<CMessageType>> m_TypeList;
    int32_t m_nNudge = 0;
    bool m_bEnabled = true;
    TMessageListener* m_pListener = nullptr;
    int64_t m_nDispatched = 0;
};
