// The matchmaking server's settings file.
#include "programs/matchmaker/matchmakersettings.h"

#include <memory>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/exception.h"

namespace
{
// The server's own settings that are numbers, by their key in the file.
struct SNumberSetting
{
    // Keys are compared with the lowercased word from the file, so they must stay lowercase.
    char const* m_Key;
    // A pointer to member lets one loop both read and write every limit in the table.
    int32_t SMatchmakerLimits::*m_pMember;
};

// The order of this table is the order in which WriteMembers writes the limits.
constexpr SNumberSetting NUMBER_SETTINGS[] = {
    { "requests_per_second", &SMatchmakerLimits::m_nRequestsPerSecond },
    { "request_burst", &SMatchmakerLimits::m_nRequestBurst },
    { "failed_logins_per_minute", &SMatchmakerLimits::m_nFailedLoginsPerMinute },
    { "chat_lines_per_five_seconds", &SMatchmakerLimits::m_nChatLinesPerFiveSeconds },
    { "connections_per_address", &SMatchmakerLimits::m_nConnectionsPerAddress },
    { "idle_logout_seconds", &SMatchmakerLimits::m_nIdleLogoutSeconds },
    { "channels_per_user", &SMatchmakerLimits::m_nChannelsPerUser },
    { "channels_on_server", &SMatchmakerLimits::m_nChannelsOnServer },
};

void WriteWord(CWriter& Writer, char const* Key, CString const& Value)
{
    WriteMemberValue(Writer, CLexer::AddDynamicToken(Key), Value);
}
} // namespace

void CMatchmakerSettings::SetDatabase(CString const& Engine, CString const& PathOrConnection)
{
    // The engine is always stored, but only one of connection and path changes:
    // SetDatabase("sqlite", "a.db") sets the path and keeps the old connection.
    m_DatabaseEngine = Engine;
    if (Engine == "postgresql")
    {
        m_DatabaseConnection = PathOrConnection;
    }
    else
    {
        m_DatabasePath = PathOrConnection;
    }
}

bool CMatchmakerSettings::Load(CString const& FileName, CString& Errors)
{
    try
    {
        CReader Reader(new CTextLexer(FileName), CString());
        Read(Reader);
        // Malformed values do not throw; the reader collects them, and the return value reports
        // whether any occurred.
        Errors = Reader.GetErrors();
        return Reader.IsOk();
    }
    catch (CException const& Exception)
    {
        Errors = Exception.GetInfo();
        return false;
    }
}

void CMatchmakerSettings::WriteMembers(CWriter& Writer) const
{
    // The shared configuration's members are written first, then the server's own.
    m_Configuration.WriteMembers(Writer);
    WriteWord(Writer, "database_engine", m_DatabaseEngine);
    WriteWord(Writer, "database_path", m_DatabasePath);
    WriteWord(Writer, "database_connection", m_DatabaseConnection);
    // The message of the day is wrapped so it is written as multi-line text.
    WriteMemberValue(Writer, CLexer::AddDynamicToken("motd"), SMultiLineText{ m_MessageOfTheDay });
    WriteWord(Writer, "log_file", m_LogFile);
    WriteWord(Writer, "client_version", m_ClientVersion);
    for (SNumberSetting const& Setting : NUMBER_SETTINGS)
    {
        WriteMemberValue(Writer, CLexer::AddDynamicToken(Setting.m_Key), m_Limits.*Setting.m_pMember);
    }
    WriteMemberValue(Writer, CLexer::AddDynamicToken("hosted_game_port"), static_cast<int32_t>(m_nHostedGamePort));
    WriteMemberValue(Writer, CLexer::AddDynamicToken("hash_operations"), static_cast<int32_t>(m_nHashOperations));
    // The memory is held in bytes and written in KiB: 67108864 bytes are written as 65536, the
    // value that reading scales back up.
    WriteMemberValue(Writer, CLexer::AddDynamicToken("hash_memory_kb"), static_cast<int32_t>(m_nHashMemory / 1024u));
}

void CMatchmakerSettings::ReadMember(CReader& Reader, int nKey)
{
    // Lowercasing makes keys case-insensitive: "Database_Engine" matches.
    CString Word = Reader.GetKey().GetText();
    Word.ToLower();
    if (Word == "database_engine" || Word == "database_path" || Word == "database_connection" || Word == "log_file" ||
        Word == "client_version")
    {
        CString Value;
        // One read serves all five string keys; the conditional then picks the target, with
        // database_connection as the last case.
        ReadMemberValue(Reader, Value);
        (Word == "database_engine"  ? m_DatabaseEngine
         : Word == "database_path"  ? m_DatabasePath
         : Word == "log_file"       ? m_LogFile
         : Word == "client_version" ? m_ClientVersion
                                    : m_DatabaseConnection) = Value;
        return;
    }
    if (Word == "motd")
    {
        SMultiLineText Text;
        ReadMemberValue(Reader, Text);
        m_MessageOfTheDay = Text.m_Text;
        return;
    }
    for (SNumberSetting const& Setting : NUMBER_SETTINGS)
    {
        if (Word == Setting.m_Key)
        {
            int32_t nValue = m_Limits.*Setting.m_pMember;
            ReadMemberValue(Reader, nValue);
            // Zero or a negative value is reported as malformed, and the earlier limit stays.
            if (nValue < 1)
            {
                Reader.ReportMalformed();
                return;
            }
            m_Limits.*Setting.m_pMember = nValue;
            return;
        }
    }
    if (Word == "hosted_game_port")
    {
        int32_t nValue = m_nHostedGamePort;
        ReadMemberValue(Reader, nValue);
        if (nValue < 1 || nValue > 65535)
        {
            Reader.ReportMalformed();
            return;
        }
        m_nHostedGamePort = static_cast<uint16_t>(nValue);
        return;
    }
    if (Word == "hash_operations" || Word == "hash_memory_kb")
    {
        int32_t nValue = 0;
        ReadMemberValue(Reader, nValue);
        if (nValue < 1)
        {
            Reader.ReportMalformed();
            return;
        }
        if (Word == "hash_operations")
        {
            m_nHashOperations = static_cast<uint64_t>(nValue);
        }
        else
        {
            // Converting to uint64_t before multiplying keeps large values from overflowing:
            // 2147483647 KiB fits.
            m_nHashMemory = static_cast<uint64_t>(nValue) * 1024u;
        }
        return;
    }
    // Any other key goes to the shared configuration with the original nKey, which handles keys
    // this reader does not know.
    m_Configuration.ReadMember(Reader, nKey);
}
