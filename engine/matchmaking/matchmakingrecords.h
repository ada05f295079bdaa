// Matchmaking records that travel inside matchmaking messages: the server's date, a game record, a user record and a chat channel.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "engine/data/persistent.h"

// Year, month, day, hour and minute as the server's clock gives them.
class CMetaserverDate
{
public:
    // All zero.
    CMetaserverDate() = default;
    CMetaserverDate(int32_t nYear, int32_t nMonth, int32_t nDay, int32_t nHour, int32_t nMinute);
    // "year-month-day hour:minute[:second]", as the database returns it; a
    // piece without a number is 0, seconds are dropped.
    explicit CMetaserverDate(CString const& Text);

    // "2007-11-03 09:05": month, day, hour and minute with two digits.
    CString GetString() const;

    friend bool operator==(CMetaserverDate const& A, CMetaserverDate const& B) = default;

    int32_t m_nYear = 0;
    int32_t m_nMonth = 0;
    int32_t m_nDay = 0;
    int32_t m_nHour = 0;
    int32_t m_nMinute = 0;
};

// One matchmaking game, on the server and in the listings of every client.
class CGameInfo : public CPersistent
{
public:
    enum GAMESTATUS : int32_t
    {
        GAMESTATUS_NEW = 0,
        GAMESTATUS_RUNNING = 1,
        GAMESTATUS_FINNISHED = 2,
        GAMESTATUS_SAVED = 3,
        GAMESTATUS_SAVED_LOBBY = 4,
        GAMESTATUS_PUBL_SAVED_LOBBY = 5,
    };
    enum GAMETYPES : int32_t
    {
        GAMETYPE_TOURNAMENT = 3,
    };

    // No players, no game, type and status 0, no address, ladder on, date zero.
    CGameInfo() = default;
    CGameInfo(int32_t nType, uint32_t nAddress, uint16_t nPort, CString Name, CString Creator, bool bLadder,
              CString Password, CMetaserverDate const& Date);
    // The copy holds its own copy of the game blob.
    CGameInfo(CGameInfo const& Other);
    CGameInfo& operator=(CGameInfo const& Other);
    ~CGameInfo() override;

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

    int32_t GetType() const { return m_nType; }
    int32_t GetStatus() const { return m_nStatus; }
    void SetStatus(int32_t nStatus) { m_nStatus = nStatus; }
    uint32_t GetAdress() const { return m_nAddress; }
    void SetAdress(uint32_t nAddress) { m_nAddress = nAddress; }
    void SetGamePort(uint32_t nPort) { m_nPort = nPort; }
    uint32_t GetGamePort() const { return m_nPort; }
    CString const& GetName() const { return m_Name; }
    CString const& GetCreator() const { return m_Creator; }
    CArray<CString> const& GetPlayers() const { return m_Players; }
    // Appends a player's name; a name already there is added again.
    void AddPlayer(CString const& Name) { m_Players.push_back(Name); }
    // A player leaves: the creator leaving marks the game to be removed; the first occurrence of the name goes from
    // the players, the others keep their order.
    void Leave(CString const& Name);
    bool IsLadder() const { return m_bLadder; }
    CString const& GetPassword() const { return m_Password; }
    void SetPassword(CString const& Password) { m_Password = Password; }
    int32_t GetId() const { return m_nID; }
    void SetId(int32_t nID) { m_nID = nID; }
    void SetDate(CMetaserverDate const& Date) { m_Date = Date; }
    CBlob const* GetGame() const { return m_pGame.get(); }
    // The record takes the blob.
    void SetGame(std::unique_ptr<CBlob> pGame) { m_pGame = std::move(pGame); }
    void SetToBeRemoved(bool bRemove) { m_bToBeRemoved = bRemove; }
    bool IsToBeRemoved() const { return m_bToBeRemoved; }
    CString GetCreatedOnString() const { return m_Date.GetString(); }

    // "NEW" .. "PUBL_SAVED_LOBBY"; empty outside 0 to 5.
    static CString GetStringFromStatus(int32_t nStatus);
    // Exact texts; 0 for any other.
    static int32_t GetStatusFromString(CString const& Text);
    static CString GetStringFromType(int32_t nType);
    static int32_t GetTypeFromString(CString const& Text);

private:
    CArray<CString> m_Players;
    std::unique_ptr<CBlob> m_pGame;
    int32_t m_nType = 0;
    int32_t m_nStatus = GAMESTATUS_NEW;
    uint32_t m_nAddress = 0;
    uint32_t m_nPort = 0;
    CString m_Name;
    CString m_Creator;
    bool m_bToBeRemoved = false;
    int32_t m_nID = 0;
    bool m_bLadder = true;
    CString m_Password;
    CMetaserverDate m_Date;
};

// A user as the listings and searches show it.
class CMetaserverUserInfo : public CPersistent
{
public:
    // Empty name, type and status 0, not logged in, every ladder figure -1.
    CMetaserverUserInfo() = default;
    // Ladder figures 0.
    CMetaserverUserInfo(uint32_t nID, CString Name, uint8_t nType, bool bLoggedIn, uint8_t nStatus);

    // name, type, loggedin, status; the ladder figures only when the score is not -1.
    void WriteMembers(CWriter& Writer) const override;
    // The same keys in any order; other keys are ignored.
    void ReadMember(CReader& Reader, int nKey) override;

    void SetLadderInfo(int32_t nStarted, int32_t nFinish, int32_t nLoss, int32_t nWin, int32_t nDraw, int32_t nScore,
                       int32_t nRank);
    CString const& GetName() const { return m_Name; }
    uint32_t GetID() const { return m_nID; }
    // An EMetaUserType.
    uint8_t GetType() const { return m_nType; }
    bool IsLoggedIn() const { return m_bLoggedIn; }
    // 0 normal, 1 banned.
    uint8_t GetStatus() const { return m_nStatus; }
    int32_t GetScore() const { return m_nScore; }
    int32_t GetStarted() const { return m_nStarted; }
    int32_t GetFinish() const { return m_nFinish; }
    int32_t GetLoss() const { return m_nLoss; }
    int32_t GetWin() const { return m_nWin; }
    int32_t GetDraw() const { return m_nDraw; }
    int32_t GetRank() const { return m_nRank; }

private:
    CString m_Name;
    uint8_t m_nType = 0;
    bool m_bLoggedIn = false;
    uint8_t m_nStatus = 0;
    uint32_t m_nID = 0;
    int32_t m_nStarted = -1;
    int32_t m_nFinish = -1;
    int32_t m_nLoss = -1;
    int32_t m_nWin = -1;
    int32_t m_nDraw = -1;
    int32_t m_nScore = -1;
    int32_t m_nRank = -1;
};

// A chat channel; listings carry its name, type and password.
class CChannel : public CPersistent
{
public:
    // Empty name and password, type 1.
    CChannel() = default;
    CChannel(CString Name, int32_t nType, bool bCreatedByUser);

    void WriteMembers(CWriter& Writer) const override;
    // name, type and password; other keys are ignored.
    void ReadMember(CReader& Reader, int nKey) override;

    CString GetName() const { return m_Name; }
    int32_t GetType() const { return m_nType; }
    CString const& GetPassword() const { return m_Password; }
    void SetPassword(CString const& Password) { m_Password = Password; }
    bool IsCreatedByUser() const { return m_bCreatedByUser; }

private:
    CString m_Name;
    int32_t m_nType = 1;
    CString m_Password;
    bool m_bCreatedByUser = false;
};
