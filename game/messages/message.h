// CMessage: one report of the game to the player, with its type, named values, countries, province, action text and object.
#pragma once

#include <memory>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"

class CMessageType;
class CProvince;

// One named value filled into the type's texts. The value is itself taken as
// a localisation key when the text is built; a value that is no key is itself.
class CMessageValue
{
public:
    CMessageValue(CString const& Key, CString const& Value);
    CMessageValue(CMessageValue const& Other);
    CMessageValue& operator=(CMessageValue const& Other);
    ~CMessageValue();

    CString m_Key;
    CString m_Value;
};

// Built on the sender's stack and copied by every output that keeps it; never
// changed after construction. It points to, and does not own, its type (never
// null) and its province.
class CMessage
{
public:
    // The province comes between the two tags. Without a province the message
    // takes the capital of tag one when it is set, else of tag two when it is
    // set; a capital outside the game's provinces leaves it without.
    CMessage(CMessageType* pType, CList<CMessageValue> const& Values, CCountryTag const& TagOne, CProvince* pProvince,
             CCountryTag const& TagTwo, CString const& Text, CID const& MessageId);
    CMessage(CMessage const& Other);
    CMessage& operator=(CMessage const&) = delete;
    virtual ~CMessage();

    // A copy of the same class, owned by the caller.
    virtual std::unique_ptr<CMessage> Clone() const;
    // What a click on the message does beyond the message's own action; nothing for a plain message.
    virtual void DoMessageFunction();
    // Whether DoMessageFunction acts: a sender's click action travels with the message.
    virtual bool HasMessageFunction() const { return false; }

    CMessageType* GetType() const { return m_pType; }
    CCountryTag GetTagOne() const { return m_TagOne; }
    CCountryTag GetTagTwo() const { return m_TagTwo; }
    CProvince* GetProvince() const { return m_pProvince; }

    // The message's line of the game log: the game's date in its long form, a
    // blank, and the type's "_LOG" text with the values filled in.
    CString GetLogText() const;

    // A tag names a country when its id is not 0 and its letters are not "XXX".
    static bool IsTagSet(CCountryTag const& Tag);
    // The game's province of the country's capital; null when the tag's id or
    // the capital lies outside the game.
    static CProvince* CapitalOf(CCountryTag const& Tag);

    CList<CMessageValue> m_Values;
    // An action text that the message's action reads (the technology group of the technology messages).
    CString m_Text;
    // The object the message is about; the null id when none.
    CID m_MessageId;

private:
    CMessageType* m_pType;
    CCountryTag m_TagOne;
    CCountryTag m_TagTwo;
    CProvince* m_pProvince;
};
