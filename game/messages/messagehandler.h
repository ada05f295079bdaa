// CMessageHandler: the singleton that owns the message types, reads and saves their files, and carries the click actions of messages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/hashtable.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/messages/messagetype.h"

class CMessage;
class CProvince;
class CReader;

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

    // The province of a message: its own, else the capital of its first set tag; null without.
    static CProvince* GetMessageProvince(CMessage const& Message);

private:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    // Indexes the types by name; owns none.
    CHashTable<CString, CMessageType> m_Types;
    // Owns the types, in the order of their first definition.
    std::vector<std::unique_ptr<CMessageType>> m_TypeList;
    int32_t m_nNudge = 0;
    bool m_bEnabled = true;
};
