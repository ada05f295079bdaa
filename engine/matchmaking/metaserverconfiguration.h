// The matchmaking server's configuration record: its channels, database name and address, game name and port.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/matchmaking/matchmakingrecords.h"

class CMetaserverConfiguration : public CPersistent
{
public:
    // The port the game's client reaches the server on.
    static constexpr int32_t DEFAULT_PORT = 1636;

    // No channels, database "metaserver" at "localhost", game "tarvosk", DEFAULT_PORT.
    CMetaserverConfiguration() = default;

    // channellist (one channel block each; nothing without channels), name, address, game, port.
    void WriteMembers(CWriter& Writer) const override;
    // The same keys; others go to the base, which records them as unexpected.
    void ReadMember(CReader& Reader, int nKey) override;

    CArray<CChannel> const& GetChannels() const { return m_Channels; }
    CString const& GetDatabaseName() const { return m_DatabaseName; }
    CString const& GetDatabaseAdress() const { return m_DatabaseAddress; }
    CString const& GetGame() const { return m_Game; }
    int32_t GetPort() const { return m_nPort; }

    void SetChannels(CArray<CChannel> const& Channels) { m_Channels = Channels; }
    void SetGame(CString const& Game) { m_Game = Game; }
    void SetPort(int32_t nPort) { m_nPort = nPort; }

private:
    CArray<CChannel> m_Channels;
    CString m_DatabaseName = "metaserver";
    CString m_DatabaseAddress = "localhost";
    CString m_Game = "tarvosk";
    int32_t m_nPort = DEFAULT_PORT;
};
