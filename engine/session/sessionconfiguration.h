// CSessionConfiguration: what describes a session to host or to join.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/session/sessiontypes.h"
#include "engine/system/version.h"

// Built by the front end for the game it hosts or joins, by the local-network
// scan for every game it finds, and kept by every session. Only the members a
// scanning machine needs travel: the game name, the version and the id-reset
// flag are never written.
class CSessionConfiguration : public CPersistent
{
public:
    CSessionConfiguration();
    CSessionConfiguration(CString const& SessionName, CString const& AddressText, int nPort, CString const& GameName,
                          EGameStatus eStatus, ESessionBasicType eBasicType, CVersion Version, bool bAllowIdReset);
    CSessionConfiguration(CString const& SessionName, CString const& AddressText, int nPort, CString const& GameName,
                          unsigned int nAddress, ESessionType eType, ESessionBasicType eBasicType, EGameStatus eStatus,
                          CVersion Version, bool bAllowIdReset);
    CSessionConfiguration(CSessionConfiguration const& Other) = default;
    CSessionConfiguration& operator=(CSessionConfiguration const& Other) = default;
    ~CSessionConfiguration() override;

    CString const& GetSessionName() const { return m_SessionName; }
    CString const& GetName() const { return m_GameName; }
    CString const& GetAddressAsString() const { return m_AddressText; }
    uint32_t GetAddress() const { return m_nAddress; }
    ESessionType GetType() const { return m_eType; }
    EGameStatus GetStatus() const { return m_eStatus; }
    int GetPort() const { return m_nPort; }
    ESessionBasicType GetBasicType() const { return m_eBasicType; }
    CVersion const& GetVersion() const { return m_Version; }
    bool AllowIdReset() const { return m_bAllowIdReset; }

    void SetSessionName(CString const& Name);
    void SetConnectionPort(int nPort);

    // The same host: address text, port and numeric address agree; names,
    // kind, status and version are not compared.
    bool operator==(CSessionConfiguration const& Other) const;

    // The members without an enclosing block.
    void Write(CWriter& Writer) const override;
    void WriteMembers(CWriter& Writer) const override;
    // A role, kind or port out of range is recorded as malformed and the
    // member keeps its value: a role read from the wire picks the transport.
    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead() override;

private:
    CString m_SessionName;
    CString m_GameName;
    CString m_AddressText;
    uint32_t m_nAddress;
    ESessionType m_eType;
    EGameStatus m_eStatus;
    int32_t m_nPort;
    ESessionBasicType m_eBasicType;
    CVersion m_Version;
    bool m_bAllowIdReset;
};
