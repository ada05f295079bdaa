// Packet checks of the matchmaking server and the registration of the matchmaking messages.
#include "engine/matchmaking/metaserverwire.h"

#include <memory>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/token.h"
#include "engine/matchmaking/metaservercommands.h"

namespace
{
// Builds one default-constructed prototype of T and hands ownership of it to the command factory's
// order table.
template<class T>
void RegisterMessage()
{
    CCommandFactory::AddPrototype(std::make_unique<T>());
}
} // namespace

void RegisterMetaserverMessages()
{
    RegisterMessage<CRequestLogin>();
    RegisterMessage<CInGameLogin>();
    RegisterMessage<CLoginResult>();
    RegisterMessage<CLogout>();
    RegisterMessage<CSimpleRequest>();
    RegisterMessage<CSendChannelListing>();
    RegisterMessage<CSendChannelUsers>();
    RegisterMessage<CJoinChannel>();
    RegisterMessage<CSendMessage>();
    RegisterMessage<CDistributeChatMessage>();
    RegisterMessage<CChatUsersChange>();
    RegisterMessage<CSendGameListing>();
    RegisterMessage<CAnnounceGame>();
    RegisterMessage<CGameAnnounced>();
    RegisterMessage<CRemoveGame>();
    RegisterMessage<CJoinGame>();
    RegisterMessage<CLaunchRequest>();
    RegisterMessage<CLaunchGame>();
    RegisterMessage<CKeepAlive>();
    RegisterMessage<CUpdateGame>();
    RegisterMessage<CSendUserListing>();
    RegisterMessage<CFindUser>();
    RegisterMessage<CFindUserResponce>();
    RegisterMessage<CBanUser>();
    RegisterMessage<CNotConnected>();
    RegisterMessage<CSendMessageOfTheDay>();
    RegisterMessage<CUpdateGameStatus>();
    RegisterMessage<CReqestStartOwn>();
    RegisterMessage<CStartOwn>();
    RegisterMessage<CChangeOwner>();
    RegisterMessage<CRequestUsersGames>();
    RegisterMessage<CRequestGame>();
    RegisterMessage<CSendGame>();
}

namespace metaserverwire
{
// Reads the first two bytes as a little-endian 16-bit value, so bytes 0x34 0x12 give 0x1234. The
// result is therefore 0 to 65535, or -1 for a missing or one-byte packet.
int32_t LeadingToken(void const* pData, uint32_t nSize)
{
    if (pData == nullptr || nSize < 2)
    {
        return -1;
    }
    auto const* pBytes = static_cast<unsigned char const*>(pData);
    return static_cast<int32_t>(pBytes[0]) | (static_cast<int32_t>(pBytes[1]) << 8);
}

// Only the launch and update-game tokens get the game-sized limit. Every other token, an unknown
// one included, gets the ordinary limit.
uint32_t MaximumPacketSize(int32_t nToken)
{
    return nToken == KEYWORD_LAUNCH || nToken == KEYWORD_UPDATEGAME ? MAXIMUM_GAME_PACKET_SIZE : MAXIMUM_PACKET_SIZE;
}

bool IsNestingWithin(void const* pData, uint32_t nSize, int32_t nMaximumDepth)
{
    CBlob Packet;
    Packet.Append(pData, nSize);
    // The bytes are copied into a blob so that the binary lexer can read them through a memory
    // file.
    CBinLexer Lexer(new CMemoryFile(&Packet, false, FILETYPE_BINARY));
    int32_t nDepth = 0;
    while (Lexer.GetTok() != 0)
    {
        int const nType = Lexer.Tok()->GetType();
        if (nType == TOKEN_OPEN_BRACE)
        {
            // The depth is checked as it rises. With a limit of 16, the seventeenth brace opened
            // without a close between them refuses the packet.
            if (++nDepth > nMaximumDepth)
            {
                return false;
            }
        }
        else if (nType == TOKEN_CLOSE_BRACE && nDepth > 0)
        {
            // A close brace at depth 0 is ignored, so extra closes cannot push the depth below
            // zero and make room for deeper nesting later.
            --nDepth;
        }
        else if (nType == TOKEN_END_OF_INPUT)
        {
            break;
        }
    }
    // Reaching the end without passing the limit accepts the packet, even when braces are still
    // open.
    return true;
}

bool IsAcceptablePacket(void const* pData, uint32_t nSize)
{
    int32_t const nToken = LeadingToken(pData, nSize);
    // The cheap checks run first: a packet too short for a token fails at once, and the lexing
    // pass runs only when the size fits the token's limit.
    return nToken >= 0 && nSize <= MaximumPacketSize(nToken) && IsNestingWithin(pData, nSize, MAXIMUM_NESTING);
}
} // namespace metaserverwire
