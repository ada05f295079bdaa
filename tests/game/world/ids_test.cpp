// The well-known identities: fixed pairs, all static, none shared.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/data/wellknownids.h"

// Checks each well-known identity together: none may be dynamic, and no two may share the same
// (type, id) pair.
TEST(WellKnownIds, EveryIdentityIsADistinctStaticPair)
{
    CID const ids[] = {NOID,
                       CHATBUFFER_ID,
                       META_SERVER,
                       LARGEFILEHANDLE,
                       METASERVER_CHATMESSAGEHANDLER,
                       METASERVER_CHANNELHANDLER,
                       METASERVER_GAMEHANDLER,
                       METASERVER_GAMELAUNCHHANDLER,
                       METASERVER_LOBBYHANDLER,
                       METASERVER_ADMINHANDLER,
                       METASERVER_SERVERHANDLER,
                       METASERVER_MYGAMESHANDLER,
                       METASERVER_LADDERHANDLER,
                       INGAMELOBBY,
                       LOGIN_HANDLER,
                       METACHAT};
    // Keyed by the (type, id) pair. insert().second is false for a pair already seen, so a
    // repeated identity fails and prints both of its numbers.
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    for (CID const& id : ids)
    {
        EXPECT_FALSE(id.IsDynamic());
        EXPECT_TRUE(pairs.insert({id.GetType(), id.GetID()}).second) << id.GetType() << " " << id.GetID();
    }
    EXPECT_TRUE(NOID.IsNull());
    // These four pin exact numbers, so renumbering any of these identities fails here even if the
    // list stays distinct.
    EXPECT_EQ(CID(22, 26), CHATBUFFER_ID);
    EXPECT_EQ(CID(26, 27), LARGEFILEHANDLE);
    EXPECT_EQ(CID(0, 38), INGAMELOBBY);
    EXPECT_EQ(CID(45, 40), METACHAT);
}
