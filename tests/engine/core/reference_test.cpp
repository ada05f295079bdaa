// References by identity: resolution on every use, stale caches, class checks, and the written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/reference.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

namespace
{
class CLeaderLike : public CReferenceObject
{
public:
    explicit CLeaderLike(CID const& id)
        : CReferenceObject(id, CString())
    {
    }
};

// A unit whose identity base is not the first base, so that its
// CReferenceObject part does not start at the unit's address.
class CMovable
{
public:
    virtual ~CMovable() = default;
    int m_nSpeed = 3;
};

class CUnitLike : public CMovable, public CReferenceObject
{
public:
    explicit CUnitLike(CID const& id)
        : CReferenceObject(id, CString())
    {
    }
};

class References : public ::testing::Test
{
protected:
    void SetUp() override { CReferenceObject::TotalInit(0, 1); }
    void TearDown() override { CReferenceObject::TotalCleanup(); }
};

// A holder that keeps one reference under the key "unit".
class CHolder : public CPersistent
{
public:
    CHolder()
        : m_Unit(CString())
    {
    }

    void WriteMembers(CWriter& writer) const override { writer.Write(KEYWORD_UNIT, m_Unit); }

    void ReadMember(CReader& reader, int key) override
    {
        if (key == KEYWORD_UNIT)
        {
            reader.Read(m_Unit);
            return;
        }
        CPersistent::ReadMember(reader, key);
    }

    CRef<CUnitLike> m_Unit;
};
} // namespace

TEST_F(References, EmptyReferencesResolveToNull)
{
    CRef<CReferenceObject> const empty(CString("session"));
    EXPECT_EQ(nullptr, empty.GetPtr());
    EXPECT_EQ(nullptr, empty.operator->());
    EXPECT_EQ(CID(), empty.GetID());
    EXPECT_EQ("session", empty.GetSessionName().GetString());

    CRef<CReferenceObject> const fromNull(static_cast<CReferenceObject const*>(nullptr));
    EXPECT_EQ(CID(), fromNull.GetID());
    EXPECT_EQ(nullptr, fromNull.GetPtr());
}

TEST_F(References, ResolveWhileRegisteredAndNullAfterwards)
{
    auto* pLeader = new CLeaderLike(CID(4713, 1));
    CRef<CLeaderLike> const reference(pLeader);
    EXPECT_EQ(pLeader, reference.GetPtr());
    EXPECT_EQ(pLeader, reference.GetCachedPtr());

    CRef<CLeaderLike> const copy = reference;
    delete pLeader;
    // operator-> answers what the registry holds and leaves the stale cache.
    EXPECT_EQ(nullptr, copy.operator->());
    EXPECT_NE(nullptr, copy.GetCachedPtr());
    // GetPtr clears it, and stays null.
    EXPECT_EQ(nullptr, copy.GetPtr());
    EXPECT_EQ(nullptr, copy.GetCachedPtr());
    EXPECT_EQ(nullptr, copy.GetPtr());

    // Another object under the same identity is found by the same reference.
    CLeaderLike successor(CID(4713, 1));
    EXPECT_EQ(&successor, copy.GetPtr());
}

TEST_F(References, AReferenceReadBeforeItsObjectResolvesOnceItIsRegistered)
{
    CRef<CLeaderLike> const reference(CID(4713, 7), CString("game"));
    EXPECT_EQ(nullptr, reference.GetPtr());
    CLeaderLike leader(CID(4713, 7));
    EXPECT_EQ(&leader, reference.GetPtr());
}

TEST_F(References, TheBaseOffsetIsAccountedFor)
{
    CUnitLike unit(CID(4713, 2));
    CRef<CUnitLike> const reference(&unit);
    CUnitLike* const resolved = reference.GetPtr();
    EXPECT_EQ(&unit, resolved);
    EXPECT_EQ(3, resolved->m_nSpeed);
    EXPECT_NE(static_cast<void*>(&unit), static_cast<void*>(static_cast<CReferenceObject*>(&unit)));

    CRef<CUnitLike> const unknown(CID(4713, 99), CString());
    EXPECT_EQ(nullptr, unknown.GetPtr()); // not an adjusted null
}

TEST_F(References, AnIdentityOfAnotherClassResolvesToNull)
{
    // A peer may send any identity: one that names a leader must not come
    // back as a unit.
    CLeaderLike leader(CID(4713, 3));
    CRef<CUnitLike> const wrongClass(CID(4713, 3), CString());
    EXPECT_EQ(nullptr, wrongClass.GetPtr());
    EXPECT_EQ(nullptr, wrongClass.operator->());
    CRef<CReferenceObject> const anyClass(CID(4713, 3), CString());
    EXPECT_EQ(&leader, anyClass.GetPtr());
}

TEST_F(References, StaticAndDynamicIdentitiesResolveInTheirRegistry)
{
    CLeaderLike staticLeader(CID(4712, 4));
    CLeaderLike dynamicLeader(CID(4713, 4));
    EXPECT_EQ(&staticLeader, CRef<CLeaderLike>(CID(4712, 4), CString()).GetPtr());
    EXPECT_EQ(&dynamicLeader, CRef<CLeaderLike>(CID(4713, 4), CString()).GetPtr());
    CReferenceObject::DynamicCleanup();
    EXPECT_EQ(&staticLeader, CRef<CLeaderLike>(CID(4712, 4), CString()).GetPtr());
    EXPECT_EQ(nullptr, CRef<CLeaderLike>(CID(4713, 4), CString()).GetPtr());
}

TEST_F(References, AGoneObjectsReferenceIsWrittenAndReadByIdentity)
{
    CHolder holder;
    {
        CUnitLike unit(CID(4713, 5));
        holder.m_Unit = CRef<CUnitLike>(&unit);
    }
    CBlob blob;
    {
        CWriter writer(new CMemoryFile(&blob, true, FILETYPE_TEXT));
        writer.WriteTopLevelList(holder);
    }
    EXPECT_EQ("unit={\n    id=5\n    idtype=4713\n}\n\n", std::string(blob.GetData(), blob.GetSize()));

    CReader reader(new CTextLexer(new CMemoryFile(&blob, false, FILETYPE_TEXT)), "loaded");
    CHolder read;
    read.Read(reader);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(CID(4713, 5), read.m_Unit.GetID());
    EXPECT_EQ("loaded", read.m_Unit.GetSessionName().GetString());
    EXPECT_EQ(nullptr, read.m_Unit.GetCachedPtr());
    EXPECT_EQ(nullptr, read.m_Unit.GetPtr());

    // The remote form is the same output.
    CBlob local;
    CBlob remote;
    {
        CWriter localWriter(new CMemoryFile(&local, true, FILETYPE_BINARY));
        localWriter.Write(KEYWORD_UNIT, holder.m_Unit);
        CWriter remoteWriter(new CMemoryFile(&remote, true, FILETYPE_BINARY));
        remoteWriter.WriteRemoteReference(KEYWORD_UNIT, holder.m_Unit);
    }
    EXPECT_EQ(28u, local.GetSize());
    EXPECT_EQ(std::string(local.GetData(), local.GetSize()), std::string(remote.GetData(), remote.GetSize()));
}
