// CMessageType: how messages of one kind reach the player (log, map, popup, pause), and the null type of unknown names.
#pragma once

#include "engine/core/text.h"
#include "engine/data/persistent.h"

// One message type, read from and written to the message-type files under its
// name. The handler owns every type; messages and the settings windows share
// them, so a switch changed in place holds for every later message at once.
class CMessageType : public CPersistent
{
public:
    explicit CMessageType(CString const& Name);
    ~CMessageType() override;

    CString const& GetName() const { return m_Name; }

    bool GetLog() const { return m_bLog; }
    bool GetOnMap() const { return m_bOnmap; }
    bool GetPopup() const { return m_bPopup; }
    bool GetIdle() const { return m_bIdle; }
    bool GetPausePopup() const { return m_bPausepopup; }
    bool GetOption() const { return m_bOption; }
    void SetLog(bool bOn) { m_bLog = bOn; }
    void SetOnMap(bool bOn) { m_bOnmap = bOn; }
    void SetPopup(bool bOn) { m_bPopup = bOn; }
    void SetIdle(bool bOn) { m_bIdle = bOn; }
    void SetPausePopup(bool bOn) { m_bPausepopup = bOn; }
    void SetOption(bool bOn) { m_bOption = bOn; }

    // "log", "onmap", "popup", "idle", "option" and "pausepopup", in this order, as yes or no.
    void WriteMembers(CWriter& Writer) const override;
    // The six switches as booleans; any other key is reported as unexpected.
    void ReadMember(CReader& Reader, int nKey) override;

private:
    bool m_bOnmap = false;
    bool m_bLog = true;
    bool m_bPopup = false;
    // Kept in the files only; nothing else reads it.
    bool m_bIdle = false;
    bool m_bPausepopup = false;
    CString const m_Name;
    // The popup offers two answers instead of one.
    bool m_bOption = false;
};

// The type of every name that no file defines: log on, everything else off.
class CNullMessageType : public CMessageType
{
public:
    static constexpr char NAME[] = "NULL_MESSAGE";

    // The one null type, made on the first call and kept until the process ends.
    static CNullMessageType* GetType();

private:
    CNullMessageType();
};
