// Matchmaking records: the date's texts, and the written forms of game, user and channel records.
#include "engine/matchmaking/matchmakingrecords.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"

namespace
{
// Indexed by the status value from GAMESTATUS_NEW to GAMESTATUS_PUBL_SAVED_LOBBY, so the order
// must follow those values; both status conversions use these exact texts.
char const* const STATUS_TEXTS[] = { "NEW", "RUNNING", "FINNISHED", "SAVED", "SAVED_LOBBY", "PUBL_SAVED_LOBBY" };
// Every type but GAMETYPE_TOURNAMENT is written as the normal text.
char const TYPE_TOURNAMENT_TEXT[] = "TARVOSK_TOURNY";
char const TYPE_NORMAL_TEXT[] = "TARVOSK_NORMAL";

// The leading decimal number of the text after optional white space; 0 when it holds none.
int32_t LeadingInteger(std::string const& Text)
{
    // strtol skips leading white space and stops at the first non-digit: " 07:" gives 7, and "x"
    // gives 0.
    long const nValue = std::strtol(Text.c_str(), nullptr, 10);
    // long may be wider than 32 bits, so out-of-range values are clamped rather than truncated.
    if (nValue > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (nValue < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(nValue);
}

// The text between two positions; up to the end when the second is npos.
std::string Piece(std::string const& Text, std::size_t nFrom, std::size_t nTo)
{
    // A missing start, or one at or past the end, gives an empty piece, which LeadingInteger reads
    // as 0.
    if (nFrom == std::string::npos || nFrom >= Text.size())
    {
        return std::string();
    }
    return Text.substr(nFrom, nTo == std::string::npos ? std::string::npos : nTo - nFrom);
}

std::size_t After(std::size_t nPosition)
{
    // One past a separator that was found; a missing one stays npos, so the next piece comes out
    // empty.
    return nPosition == std::string::npos ? std::string::npos : nPosition + 1;
}
} // namespace

// CMetaserverDate

CMetaserverDate::CMetaserverDate(int32_t nYear, int32_t nMonth, int32_t nDay, int32_t nHour, int32_t nMinute)
    : m_nYear(nYear)
    , m_nMonth(nMonth)
    , m_nDay(nDay)
    , m_nHour(nHour)
    , m_nMinute(nMinute)
{
}

CMetaserverDate::CMetaserverDate(CString const& Text)
{
    // Parses the "Y-M-D h:m" layout that GetString writes. Each field runs from just past one
    // separator to the next, and a missing separator makes the fields after it 0.
    std::string const Whole(Text.GetCharPtr(), static_cast<std::size_t>(Text.GetSize()));
    std::size_t const nFirstDash = Whole.find('-');
    std::size_t const nSecondDash = nFirstDash == std::string::npos ? std::string::npos : Whole.find('-', nFirstDash + 1);
    // The year is everything before the first dash; with no dash, substr takes the whole text.
    m_nYear = LeadingInteger(Whole.substr(0, nFirstDash));
    m_nMonth = LeadingInteger(Piece(Whole, After(nFirstDash), nSecondDash));
    // The blank and the first colon are searched in the whole text, not only after the day.
    std::size_t const nBlank = Whole.find(' ');
    // Without a blank the day runs to the end, and LeadingInteger still stops at its first
    // non-digit: "1-2-3" gives year 1, month 2, day 3, and hour and minute 0.
    m_nDay = LeadingInteger(Piece(Whole, After(nSecondDash), nBlank));
    std::size_t const nFirstColon = Whole.find(':');
    m_nHour = LeadingInteger(Piece(Whole, After(nBlank), nFirstColon));
    std::size_t const nSecondColon =
        nFirstColon == std::string::npos ? std::string::npos : Whole.find(':', nFirstColon + 1);
    // With a single colon, the minute runs to the end of the text.
    m_nMinute = LeadingInteger(Piece(Whole, After(nFirstColon), nSecondColon));
}

CString CMetaserverDate::GetString() const
{
    char Text[96];
    // Month, day, hour and minute are padded to two digits, so year 5 and month 3 start "5-03-".
    std::snprintf(Text, sizeof(Text), "%d-%02d-%02d %02d:%02d", m_nYear, m_nMonth, m_nDay, m_nHour, m_nMinute);
    return CString(Text);
}

// CGameInfo

CGameInfo::CGameInfo(int32_t nType, uint32_t nAddress, uint16_t nPort, CString Name, CString Creator, bool bLadder,
                     CString Password, CMetaserverDate const& Date)
    : m_nType(nType)
    , m_nAddress(nAddress)
    , m_nPort(nPort)
    , m_Name(std::move(Name))
    , m_Creator(std::move(Creator))
    , m_bLadder(bLadder)
    , m_Password(std::move(Password))
    , m_Date(Date)
{
}

// The game blob is copied into a new one, so the two records never share it; a missing blob stays
// missing.
CGameInfo::CGameInfo(CGameInfo const& Other)
    : CPersistent(Other)
    , m_Players(Other.m_Players)
    , m_pGame(Other.m_pGame != nullptr ? std::make_unique<CBlob>(*Other.m_pGame) : nullptr)
    , m_nType(Other.m_nType)
    , m_nStatus(Other.m_nStatus)
    , m_nAddress(Other.m_nAddress)
    , m_nPort(Other.m_nPort)
    , m_Name(Other.m_Name)
    , m_Creator(Other.m_Creator)
    , m_bToBeRemoved(Other.m_bToBeRemoved)
    , m_nID(Other.m_nID)
    , m_bLadder(Other.m_bLadder)
    , m_Password(Other.m_Password)
    , m_Date(Other.m_Date)
{
}

CGameInfo& CGameInfo::operator=(CGameInfo const& Other)
{
    if (this != &Other)
    {
        // Everything is copied first, so a copy that throws leaves this record unchanged. The
        // players and blob are then swapped in, and the old ones are destroyed with Copy.
        CGameInfo Copy(Other);
        std::swap(m_Players, Copy.m_Players);
        std::swap(m_pGame, Copy.m_pGame);
        m_nType = Copy.m_nType;
        m_nStatus = Copy.m_nStatus;
        m_nAddress = Copy.m_nAddress;
        m_nPort = Copy.m_nPort;
        m_Name = Copy.m_Name;
        m_Creator = Copy.m_Creator;
        m_bToBeRemoved = Copy.m_bToBeRemoved;
        m_nID = Copy.m_nID;
        m_bLadder = Copy.m_bLadder;
        m_Password = Copy.m_Password;
        m_Date = Copy.m_Date;
    }
    return *this;
}

CGameInfo::~CGameInfo() = default;

void CGameInfo::WriteMembers(CWriter& Writer) const
{
    // Each member is written under its keyword, and ReadMember takes the same keywords back.
    WriteMemberValue(Writer, KEYWORD_USERSLIST, m_Players);
    WriteMemberValue(Writer, KEYWORD_GAME, m_pGame);
    WriteMemberValue(Writer, KEYWORD_STATUS, m_nStatus);
    WriteMemberValue(Writer, KEYWORD_TYPE, m_nType);
    WriteMemberValue(Writer, KEYWORD_ADDRESS, m_nAddress);
    // The port is written as a 32-bit integer and narrowed again when it is read.
    WriteMemberValue(Writer, KEYWORD_PORT, static_cast<int32_t>(m_nPort));
    WriteMemberValue(Writer, KEYWORD_NAME, m_Name);
    WriteMemberValue(Writer, KEYWORD_CREATOR, m_Creator);
    WriteMemberValue(Writer, KEYWORD_IDENTITY, m_nID);
    WriteMemberValue(Writer, KEYWORD_LADDER, m_bLadder);
    WriteMemberValue(Writer, KEYWORD_PASSWORD, m_Password);
    // The date is written as its GetString text and parsed back by the text constructor.
    WriteMemberValue(Writer, KEYWORD_DATETIME, m_Date.GetString());
}

void CGameInfo::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_USERSLIST:
        ReadMemberValue(Reader, m_Players);
        break;
    case KEYWORD_GAME:
        ReadMemberValue(Reader, m_pGame);
        break;
    case KEYWORD_STATUS:
        ReadMemberValue(Reader, m_nStatus);
        break;
    case KEYWORD_TYPE:
        ReadMemberValue(Reader, m_nType);
        break;
    case KEYWORD_ADDRESS:
        ReadMemberValue(Reader, m_nAddress);
        break;
    case KEYWORD_PORT:
    {
        // Read through a 32-bit integer that starts from the current port.
        int32_t nPort = static_cast<int32_t>(m_nPort);
        ReadMemberValue(Reader, nPort);
        m_nPort = static_cast<uint32_t>(nPort);
        break;
    }
    case KEYWORD_NAME:
        ReadMemberValue(Reader, m_Name);
        break;
    case KEYWORD_CREATOR:
        ReadMemberValue(Reader, m_Creator);
        break;
    case KEYWORD_IDENTITY:
        ReadMemberValue(Reader, m_nID);
        break;
    case KEYWORD_LADDER:
        ReadMemberValue(Reader, m_bLadder);
        break;
    case KEYWORD_PASSWORD:
        ReadMemberValue(Reader, m_Password);
        break;
    case KEYWORD_DATETIME:
    {
        CString Text;
        ReadMemberValue(Reader, Text);
        // A malformed date text gives 0 for each field that cannot be found.
        m_Date = CMetaserverDate(Text);
        break;
    }
    default:
        // Unknown keywords go to the base class, whereas the user and channel records skip them.
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

CString CGameInfo::GetStringFromStatus(int32_t nStatus)
{
    // A status outside the range gives an empty text.
    if (nStatus < GAMESTATUS_NEW || nStatus > GAMESTATUS_PUBL_SAVED_LOBBY)
    {
        return CString();
    }
    return CString(STATUS_TEXTS[nStatus]);
}

int32_t CGameInfo::GetStatusFromString(CString const& Text)
{
    // The search starts after GAMESTATUS_NEW, so the text "NEW" and any unknown text both give
    // GAMESTATUS_NEW.
    for (int32_t nStatus = GAMESTATUS_RUNNING; nStatus <= GAMESTATUS_PUBL_SAVED_LOBBY; ++nStatus)
    {
        if (Text == CString(STATUS_TEXTS[nStatus]))
        {
            return nStatus;
        }
    }
    return GAMESTATUS_NEW;
}

void CGameInfo::Leave(CString const& Name)
{
    // When the creator leaves, the game is marked for removal, and the creator's own player entry
    // is still removed below.
    if (Name == m_Creator)
    {
        m_bToBeRemoved = true;
    }
    // Only the first entry with the name is removed, and the loop returns right after erase
    // because the iterator is no longer valid.
    for (auto It = m_Players.begin(); It != m_Players.end(); ++It)
    {
        if (*It == Name)
        {
            m_Players.erase(It);
            return;
        }
    }
}

CString CGameInfo::GetStringFromType(int32_t nType)
{
    return CString(nType == GAMETYPE_TOURNAMENT ? TYPE_TOURNAMENT_TEXT : TYPE_NORMAL_TEXT);
}

int32_t CGameInfo::GetTypeFromString(CString const& Text)
{
    // Only the tournament text maps to GAMETYPE_TOURNAMENT; every other text, the normal one
    // included, gives 1.
    return Text == CString(TYPE_TOURNAMENT_TEXT) ? GAMETYPE_TOURNAMENT : 1;
}

// CMetaserverUserInfo

CMetaserverUserInfo::CMetaserverUserInfo(uint32_t nID, CString Name, uint8_t nType, bool bLoggedIn, uint8_t nStatus)
    : m_Name(std::move(Name))
    , m_nType(nType)
    , m_bLoggedIn(bLoggedIn)
    , m_nStatus(nStatus)
    , m_nID(nID)
    , m_nStarted(0)
    , m_nFinish(0)
    , m_nLoss(0)
    , m_nWin(0)
    , m_nDraw(0)
    , m_nScore(0)
    , m_nRank(0)
{
}

void CMetaserverUserInfo::SetLadderInfo(int32_t nStarted, int32_t nFinish, int32_t nLoss, int32_t nWin, int32_t nDraw,
                                        int32_t nScore, int32_t nRank)
{
    // A score of -1 here makes WriteMembers leave out all of these figures.
    m_nStarted = nStarted;
    m_nFinish = nFinish;
    m_nLoss = nLoss;
    m_nWin = nWin;
    m_nDraw = nDraw;
    m_nScore = nScore;
    m_nRank = nRank;
}

void CMetaserverUserInfo::WriteMembers(CWriter& Writer) const
{
    WriteMemberValue(Writer, KEYWORD_NAME, m_Name);
    WriteMemberValue(Writer, KEYWORD_TYPE, m_nType);
    WriteMemberValue(Writer, KEYWORD_LOGGEDIN, m_bLoggedIn);
    WriteMemberValue(Writer, KEYWORD_STATUS, m_nStatus);
    // A score of -1 marks a user without ladder figures: only the name, type, login state and
    // status are written.
    if (m_nScore == -1)
    {
        return;
    }
    // Win is written before loss, and since ReadMember matches by keyword, the order does not
    // matter when reading.
    WriteMemberValue(Writer, KEYWORD_STARTED, m_nStarted);
    WriteMemberValue(Writer, KEYWORD_FINISH, m_nFinish);
    WriteMemberValue(Writer, KEYWORD_WIN, m_nWin);
    WriteMemberValue(Writer, KEYWORD_LOSS, m_nLoss);
    WriteMemberValue(Writer, KEYWORD_DRAW, m_nDraw);
    WriteMemberValue(Writer, KEYWORD_SCORE, m_nScore);
    WriteMemberValue(Writer, KEYWORD_RANK, m_nRank);
}

void CMetaserverUserInfo::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NAME:
        ReadMemberValue(Reader, m_Name);
        break;
    case KEYWORD_TYPE:
        ReadMemberValue(Reader, m_nType);
        break;
    case KEYWORD_LOGGEDIN:
        ReadMemberValue(Reader, m_bLoggedIn);
        break;
    case KEYWORD_STATUS:
        ReadMemberValue(Reader, m_nStatus);
        break;
    case KEYWORD_STARTED:
        ReadMemberValue(Reader, m_nStarted);
        break;
    case KEYWORD_FINISH:
        ReadMemberValue(Reader, m_nFinish);
        break;
    case KEYWORD_WIN:
        ReadMemberValue(Reader, m_nWin);
        break;
    case KEYWORD_LOSS:
        ReadMemberValue(Reader, m_nLoss);
        break;
    case KEYWORD_DRAW:
        ReadMemberValue(Reader, m_nDraw);
        break;
    case KEYWORD_SCORE:
        ReadMemberValue(Reader, m_nScore);
        break;
    case KEYWORD_RANK:
        ReadMemberValue(Reader, m_nRank);
        break;
    default:
        // Unknown keywords are skipped, so records written with extra members can still be read.
        Reader.SkipToken();
        break;
    }
}

// CChannel

CChannel::CChannel(CString Name, int32_t nType, bool bCreatedByUser)
    : m_Name(std::move(Name))
    , m_nType(nType)
    , m_bCreatedByUser(bCreatedByUser)
{
}

void CChannel::WriteMembers(CWriter& Writer) const
{
    // Only the name, type and password are written; the flag for a user-created channel is not.
    WriteMemberValue(Writer, KEYWORD_NAME, m_Name);
    WriteMemberValue(Writer, KEYWORD_TYPE, m_nType);
    WriteMemberValue(Writer, KEYWORD_PASSWORD, m_Password);
}

void CChannel::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NAME:
        ReadMemberValue(Reader, m_Name);
        break;
    case KEYWORD_TYPE:
        ReadMemberValue(Reader, m_nType);
        break;
    case KEYWORD_PASSWORD:
        ReadMemberValue(Reader, m_Password);
        break;
    default:
        Reader.SkipToken();
        break;
    }
}
