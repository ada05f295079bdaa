// CSessionConfiguration: what describes a session to host or to join.
#include "engine/session/sessionconfiguration.h"

#include <utility>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

namespace
{
// A configuration made by the default constructor keeps these names until a setter or a read
// replaces them. ReadMember has no key for the game name, so it stays "NO_GAME" on a
// default-constructed configuration that is filled by reading.
char const DEFAULT_SESSION_NAME[] = "INVALID";
char const SESSION_CONFIGURATION_DEFAULT_GAME_NAME[] = "NO_GAME";
// This is the upper end of the port check in ReadMember. 0 is accepted as well, so the accepted
// range is 0 to 65535, the span that the uint16_t port of SAdresspair can hold.
int32_t const HIGHEST_PORT = 65535;

// The check uses only the two ends of the range, which works because the ESessionBasicType values
// are contiguous. Values 0 to 3 pass, while -1 or 4 fail.
bool IsBasicType(int nValue)
{
    return nValue >= SESSION_BASIC_CLIENT && nValue <= SESSION_BASIC_METASERVER;
}

// ESessionType has gaps, so its values are listed one by one. For example, 1 is rejected even
// though it lies between NONE (0) and CLIENT (2).
bool IsSessionType(int nValue)
{
    switch (nValue)
    {
    case SESSION_TYPE_NONE:
    case SESSION_TYPE_CLIENT:
    case SESSION_TYPE_HOST:
    case SESSION_TYPE_METASERVER:
    case SESSION_TYPE_LOCAL:
        return true;
    default:
        return false;
    }
}

// Reads an int and hands it over only when the check accepts it; anything
// else is recorded as malformed.
template<class TCheck>
bool ReadChecked(CReader& Reader, int& Value, TCheck const& IsAccepted)
{
    int nRead = Value;
    Reader.Read(nRead);
    // When a value is rejected, for example a port of 70000, it is reported as malformed and Value
    // is left untouched. The caller then keeps its member unchanged.
    if (!IsAccepted(nRead))
    {
        Reader.ReportMalformed();
        return false;
    }
    Value = nRead;
    return true;
}
} // namespace

// The role starts as LOCAL while the kind starts as NONE. Two default configurations have equal
// address text, port 0 and address 0, so operator== treats them as the same host.
CSessionConfiguration::CSessionConfiguration()
    : m_SessionName(DEFAULT_SESSION_NAME)
    , m_GameName(SESSION_CONFIGURATION_DEFAULT_GAME_NAME)
    , m_nAddress(0)
    , m_eType(SESSION_TYPE_NONE)
    , m_eStatus(GAME_STATUS_NONE)
    , m_nPort(0)
    , m_eBasicType(SESSION_BASIC_LOCAL)
    , m_Version(CString())
    , m_bAllowIdReset(false)
{
}

// This delegates with numeric address 0 and kind NONE. The target constructor takes the basic type
// before the status, which is the reverse of this constructor's parameter order.
CSessionConfiguration::CSessionConfiguration(CString const& SessionName, CString const& AddressText, int nPort,
                                             CString const& GameName, EGameStatus eStatus,
                                             ESessionBasicType eBasicType, CVersion Version, bool bAllowIdReset)
    : CSessionConfiguration(SessionName, AddressText, nPort, GameName, 0, SESSION_TYPE_NONE, eBasicType, eStatus,
                            std::move(Version), bAllowIdReset)
{
}

CSessionConfiguration::CSessionConfiguration(CString const& SessionName, CString const& AddressText, int nPort,
                                             CString const& GameName, unsigned int nAddress, ESessionType eType,
                                             ESessionBasicType eBasicType, EGameStatus eStatus, CVersion Version,
                                             bool bAllowIdReset)
    : m_SessionName(SessionName)
    , m_GameName(GameName)
    , m_AddressText(AddressText)
    , m_nAddress(nAddress)
    , m_eType(eType)
    , m_eStatus(eStatus)
    , m_nPort(nPort)
    , m_eBasicType(eBasicType)
    , m_Version(std::move(Version))
    , m_bAllowIdReset(bAllowIdReset)
{
}

CSessionConfiguration::~CSessionConfiguration() = default;

void CSessionConfiguration::SetSessionName(CString const& Name)
{
    m_SessionName = Name;
}

void CSessionConfiguration::SetConnectionPort(int nPort)
{
    m_nPort = nPort;
}

bool CSessionConfiguration::operator==(CSessionConfiguration const& Other) const
{
    return m_AddressText == Other.m_AddressText && m_nPort == Other.m_nPort && m_nAddress == Other.m_nAddress;
}

void CSessionConfiguration::Write(CWriter& Writer) const
{
    WriteMembers(Writer);
}

// Seven members are written, each under its own key, and ReadMember has a case for every one of
// those keys. A written configuration therefore reads back into the same members.
void CSessionConfiguration::WriteMembers(CWriter& Writer) const
{
    Writer.Write(KEYWORD_PORT, static_cast<int>(m_nPort));
    Writer.Write(KEYWORD_TYPE, static_cast<int>(m_eType));
    Writer.Write(KEYWORD_STRING_ADDRESS, m_AddressText);
    Writer.Write(KEYWORD_STATUS, static_cast<int>(m_eStatus));
    Writer.Write(KEYWORD_SESSION_NAME, m_SessionName);
    Writer.Write(KEYWORD_ADDRESS, static_cast<unsigned int>(m_nAddress));
    Writer.Write(KEYWORD_BASIC_TYPE, static_cast<int>(m_eBasicType));
}

void CSessionConfiguration::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_PORT:
    {
        // The local copy starts from the current port, so a port that ReadChecked rejects leaves
        // m_nPort as it was.
        int nPort = m_nPort;
        if (ReadChecked(Reader, nPort, [](int n) { return n >= 0 && n <= HIGHEST_PORT; }))
        {
            m_nPort = nPort;
        }
        break;
    }
    case KEYWORD_TYPE:
    {
        int nType = m_eType;
        if (ReadChecked(Reader, nType, IsSessionType))
        {
            m_eType = static_cast<ESessionType>(nType);
        }
        break;
    }
    case KEYWORD_STRING_ADDRESS:
        Reader.Read(m_AddressText);
        break;
    case KEYWORD_STATUS:
    {
        int nStatus = m_eStatus;
        Reader.Read(nStatus);
        m_eStatus = static_cast<EGameStatus>(nStatus);
        break;
    }
    case KEYWORD_SESSION_NAME:
        Reader.Read(m_SessionName);
        break;
    // The numeric address is read and stored as an unsigned 32-bit value, without a range check.
    case KEYWORD_ADDRESS:
    {
        unsigned int nAddress = m_nAddress;
        Reader.Read(nAddress);
        m_nAddress = nAddress;
        break;
    }
    case KEYWORD_BASIC_TYPE:
    {
        int nBasicType = m_eBasicType;
        if (ReadChecked(Reader, nBasicType, IsBasicType))
        {
            m_eBasicType = static_cast<ESessionBasicType>(nBasicType);
        }
        break;
    }
    // Any key outside the seven above is passed to the base class's ReadMember.
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

void CSessionConfiguration::InitPostRead()
{
}
