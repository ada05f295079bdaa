// Object identities: the registries, duplicate and copied registrations, sessions, and the identity block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reference.h"
#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "tests/engine/data/savedthing.h"

namespace
{
// Keeps every logged line.
class CCapturingLogger : public CLogger
{
public:
    // Keeps only the pointer: the Registries fixture passes its own m_Lines, and TearDown clears
    // the logger instance before the fixture and its vector are destroyed.
    explicit CCapturingLogger(std::vector<std::string>* pLines)
        : m_pLines(pLines)
    {
    }

    using CLogger::Log;
    // The using declaration above keeps the base's other Log overloads visible next to this
    // override. Each line is stored as category, then file:line, then text. The expectations
    // compare against exactly this layout, for example the clash line that begins "4096 id:79".
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override
    {
        m_pLines->push_back(std::to_string(nCategory) + " " + File.GetString() + ":" + std::to_string(nLine) + " " +
                            Text.GetString());
    }

private:
    // Not owned; it must outlive every call to Log.
    std::vector<std::string>* m_pLines;
};

// Machine 1 with fresh registries, its logged lines captured; everything is
// cleaned up afterwards.
class Registries : public ::testing::Test
{
protected:
    // The logger is installed before TotalInit, so anything the registries log from their first
    // call on lands in m_Lines.
    void SetUp() override
    {
        CLogger::SetInstance(new CCapturingLogger(&m_Lines));
        // Machine 1. The second argument is the local machine id, as SessionsRegisterByName shows
        // when it reads 3 back after TotalInit(0, 3).
        CReferenceObject::TotalInit(0, 1);
    }

    void TearDown() override
    {
        // The registries are cleaned up while the capturing logger is still installed, and only
        // then is the logger reset.
        CReferenceObject::TotalCleanup();
        CLogger::SetInstance(nullptr);
    }

    // One entry per logged line; tests check that it stays empty wherever no clash is expected.
    std::vector<std::string> m_Lines;
};

// Looks up with an empty session name and gives null when nothing is registered under the
// identity.
CReferenceObject* Find(CID const& id)
{
    return CReferenceObject::GetObjectFromID(id, CString());
}

// Takes exactly GetSize() bytes, zero bytes included, so binary output compares byte for byte.
std::string BlobText(CBlob const& blob)
{
    return std::string(blob.GetData(), blob.GetSize());
}

// Reads "key = <text>" as an identity block and then the next statement's key.
struct SIdentityRead
{
    // Starts as CID(99, 99), so a case that expects CID(0, 0) shows that Read overwrote it.
    CID id;
    // Counts only the READER_ERROR_MALFORMED entries of the reader's error list.
    int malformed;
    // Stays empty when the input ends right after the identity.
    std::string nextKey;
};

// The "key = " prefix makes the text the value of a first statement. ReadSimpleStatement takes
// that statement, then Read(CID) reads its value as the identity. One more statement then shows
// where the reader stands.
SIdentityRead ReadIdentity(std::string const& text)
{
    std::string const file = "key = " + text;
    CBlob blob;
    blob.Append(file.data(), static_cast<uint32_t>(file.size()));
    // Only the text lexer is used here; the binary form is covered by
    // OwnIdentityWrittenAndReadBack.
    CReader reader(new CTextLexer(new CMemoryFile(&blob, false, FILETYPE_TEXT)), "test");
    reader.ReadSimpleStatement();
    SIdentityRead result{CID(99, 99), 0, ""};
    reader.Read(result.id);
    for (CReaderErrorEntry const& entry : reader.GetErrorList())
    {
        result.malformed += entry.GetKind() == READER_ERROR_MALFORMED ? 1 : 0;
    }
    // A second statement is read only when input remains; otherwise nextKey stays empty and the
    // "next" expectation fails.
    if (!reader.IsAtFileEnd())
    {
        reader.ReadSimpleStatement();
        result.nextKey = reader.GetKey().GetText();
    }
    return result;
}
} // namespace

TEST(ID, EqualityAndHash)
{
    // Both the type and the running number take part in equality.
    EXPECT_EQ(CID(4713, 5), CID(4713, 5));
    EXPECT_NE(CID(4713, 5), CID(4713, 6));
    EXPECT_NE(CID(4713, 5), CID(4714, 5));
    EXPECT_TRUE(CID().IsNull());
    // Pins the bucket of one identity: changing GetHashValue or NO_OF_BUCKETS moves it and breaks
    // this line.
    EXPECT_EQ(4945u, CID(4713, 5).GetHashValue() % CReferenceObject::NO_OF_BUCKETS);
    // Type 4712 counts as static and 4713 as dynamic, whatever the running number; the registry
    // tests below rely on this split.
    EXPECT_FALSE(CID(4712, 3).IsDynamic());
    EXPECT_TRUE(CID(4713, 0).IsDynamic());
}

TEST_F(Registries, NewIdentitiesCountUpOnThisMachine)
{
    // On machine 1, new identities take type 4713 and running numbers 1, 2, 3 in creation order.
    // Create() and the constructor given a null identity share this count.
    CReferenceObject first;
    CReferenceObject second;
    EXPECT_TRUE(first.Create());
    EXPECT_TRUE(second.Create());
    EXPECT_EQ(CID(4713, 1), first.GetID());
    EXPECT_EQ(CID(4713, 2), second.GetID());
    EXPECT_TRUE(first.IsCreated());
    EXPECT_EQ(&first, Find(CID(4713, 1)));
    {
        // A null identity makes the constructor take the next running number, here 3.
        CReferenceObject third(CID(), "ignored");
        EXPECT_EQ(CID(4713, 3), third.GetID());
        EXPECT_EQ(&third, Find(CID(4713, 3)));
    }
    // Leaving the scope destroyed third, and its entry went with it.
    EXPECT_EQ(nullptr, Find(CID(4713, 3)));
    // Plain creation logs nothing.
    EXPECT_TRUE(m_Lines.empty());
}

TEST_F(Registries, DestroyedObjectsAreNotFound)
{
    // A constructor given an identity registers the object at once, without a Create() call.
    auto* pObject = new CReferenceObject(CID(4713, 1), CString());
    EXPECT_EQ(pObject, Find(CID(4713, 1)));
    delete pObject;
    EXPECT_EQ(nullptr, Find(CID(4713, 1)));
}

TEST_F(Registries, StaticAndDynamicRangesUseTheirOwnRegistry)
{
    CReferenceObject staticObject(CID(4712, 3), CString());
    CReferenceObject dynamicObject(CID(4713, 3), CString());
    EXPECT_EQ(&staticObject, Find(CID(4712, 3)));
    EXPECT_EQ(&dynamicObject, Find(CID(4713, 3)));

    // A client joining forgets the dynamic registrations only.
    CReferenceObject::TotalInit(0, 2);
    // TotalInit(0, 2) keeps the static entry of type 4712 but drops the dynamic one of type 4713,
    // although both objects are still alive.
    EXPECT_EQ(&staticObject, Find(CID(4712, 3)));
    EXPECT_EQ(nullptr, Find(CID(4713, 3)));
    // The dropped object no longer counts as created.
    EXPECT_FALSE(dynamicObject.IsCreated());
    EXPECT_TRUE(staticObject.IsCreated());
    // On machine 2 the running number restarts at 1 under type 4714.
    EXPECT_EQ(CID(4714, 1), CReferenceObject::GetUniqueID());
}

TEST_F(Registries, ADuplicateIdentityIsLoggedAndTheNewerObjectFound)
{
    CReferenceObject older(CID(4713, 5), CString());
    ASSERT_TRUE(m_Lines.empty());
    {
        // Registering the same identity again logs one line and does not fail construction.
        CReferenceObject newer(CID(4713, 5), CString());
        ASSERT_EQ(1u, m_Lines.size());
        // Compared character for character. The "id:79" part is the file and line the logger was
        // handed, so moving or rewording the log call breaks this line.
        EXPECT_EQ("4096 id:79 Failed to create id 5 4713. Allready exists in game.\n", m_Lines[0]);
        // The later registration wins the lookup while both objects live.
        EXPECT_EQ(&newer, Find(CID(4713, 5)));
    }
    // The newer one took out its own entry; the older one is found again.
    EXPECT_EQ(&older, Find(CID(4713, 5)));
}

namespace
{
// Records the identity that Create() hands to the virtual Create(CID, CString).
class CRecordingObject : public CReferenceObject
{
public:
    using CReferenceObject::Create;
    // Records the identity before passing it on, so the test sees what Create() chose even though
    // the base call then clashes.
    bool Create(CID const& id, CString const& name) override
    {
        m_Requested = id;
        return CReferenceObject::Create(id, name);
    }

    // Sentinel: stays 99, 99 if the virtual Create is never called.
    CID m_Requested{99, 99};
};
} // namespace

TEST_F(Registries, CreateHandsTheNewIdentityOnAndReportsItsClash)
{
    // A running number that was not continued past an object already
    // registered makes the same identity again: the clash is logged.
    CReferenceObject loaded(CID(4713, 1), CString());
    // made.Create() asks for CID(4713, 1), the identity that loaded already holds.
    CRecordingObject made;
    // Create still returns true after the clash, and made takes over the entry.
    EXPECT_TRUE(made.Create());
    EXPECT_EQ(CID(4713, 1), made.m_Requested);
    EXPECT_EQ(CID(4713, 1), made.GetID());
    ASSERT_EQ(1u, m_Lines.size());
    EXPECT_EQ("4096 id:79 Failed to create id 1 4713. Allready exists in game.\n", m_Lines[0]);
    EXPECT_EQ(&made, Find(CID(4713, 1)));
}

TEST_F(Registries, DestroyingTheOlderOfTwoDuplicatesLeavesNoEntryToIt)
{
    auto* pOlder = new CReferenceObject(CID(4713, 5), CString());
    CReferenceObject newer(CID(4713, 5), CString());
    delete pOlder;
    // Deleting the older duplicate left newer's entry in place.
    EXPECT_EQ(&newer, Find(CID(4713, 5)));
    // Destroy removes newer's entry; the older object, already deleted, is not found again.
    newer.Destroy();
    EXPECT_EQ(nullptr, Find(CID(4713, 5))); // nothing left that points at the deleted object
}

TEST_F(Registries, DestroyingACopyLeavesTheOriginalRegistered)
{
    CReferenceObject original(CID(4713, 8), CString());
    {
        // Copying keeps the identity but registers nothing, so destroying the copy leaves
        // original's entry alone.
        CReferenceObject const copy(original);
        EXPECT_EQ(original.GetID(), copy.GetID());
        EXPECT_EQ(&original, Find(CID(4713, 8))); // the copy is not registered
    }
    EXPECT_EQ(&original, Find(CID(4713, 8)));

    // Assigning another identity takes the object out under its old one.
    CReferenceObject other(CID(4713, 9), CString());
    // After assignment, other carries 4713/8 without being created, so original keeps the only
    // entry under that identity.
    other = original;
    EXPECT_EQ(CID(4713, 8), other.GetID());
    EXPECT_FALSE(other.IsCreated());
    EXPECT_EQ(nullptr, Find(CID(4713, 9)));
    EXPECT_EQ(&original, Find(CID(4713, 8)));
}

TEST_F(Registries, RecreatingUnderAnotherIdentityMovesTheEntry)
{
    CReferenceObject object(CID(4713, 20), CString());
    // Create on a registered object moves it: the entry under 20 goes, and one under 21 appears.
    EXPECT_TRUE(object.Create(CID(4713, 21), CString()));
    EXPECT_EQ(nullptr, Find(CID(4713, 20)));
    EXPECT_EQ(&object, Find(CID(4713, 21)));
    EXPECT_TRUE(object.Create(CID(4713, 21), CString())); // again: no clash with itself
    EXPECT_TRUE(m_Lines.empty());
    // Destroy returns true for a registered object and removes its entry.
    EXPECT_TRUE(object.Destroy());
    EXPECT_EQ(nullptr, Find(CID(4713, 21)));
}

TEST_F(Registries, HighestIdentityPerMachine)
{
    CReferenceObject a(CID(4713, 7), CString());
    CReferenceObject b(CID(4713, 2), CString());
    CReferenceObject c(CID(4714, 9), CString());
    CReferenceObject d(CID(12, 50), CString());
    CReferenceObject e(CID(4716, 99), CString()); // beyond the count asked for
    CID ids[3];
    // ids[i] gets the highest running number under type 4712 + i, as the expectations read. Slot 0
    // has no object and stays at 0. a's 7 beats b's 2, c gives 9, and the objects of type 12 and
    // 4716 fall outside the three slots.
    CReferenceObject::GetMaxID(ids, 3);
    EXPECT_EQ(CID(4712, 0), ids[0]);
    EXPECT_EQ(CID(4713, 7), ids[1]);
    EXPECT_EQ(CID(4714, 9), ids[2]);
}

TEST_F(Registries, RunningNumberContinuesAfterASavedIdentity)
{
    CReferenceObject registered(CID(4713, 3), CString());
    CID saved(4713, 42);
    // A saved identity of this machine's type moves the running number past it: 42 gives 43 next,
    // and existing registrations stay.
    CReferenceObject::TotalInit(saved);
    EXPECT_EQ(CID(4713, 43), CReferenceObject::GetUniqueID());
    EXPECT_EQ(&registered, Find(CID(4713, 3)));

    CID otherMachine(4714, 42);
    // A saved identity of type 4714 leaves this machine's count alone, so the next number is 44,
    // after the 43 handed out above.
    CReferenceObject::TotalInit(otherMachine);
    EXPECT_EQ(CID(4713, 44), CReferenceObject::GetUniqueID());

    CSession session;
    session.Init("game");
    CID zero(4713, 0);
    // A running number of 0 also clears registrations and sessions, and restarts the count at 1.
    CReferenceObject::TotalInit(zero);
    EXPECT_EQ(nullptr, Find(CID(4713, 3)));
    EXPECT_EQ(nullptr, CReferenceObject::GetSession("game"));
    EXPECT_EQ(CID(4713, 1), CReferenceObject::GetUniqueID());
}

TEST_F(Registries, RestartingTheRunningNumberKeepsRegistrationsAndSessions)
{
    CReferenceObject registered(CID(4713, 3), CString());
    CSession session;
    session.Init("game");
    // Two numbers are used first, so the restart is seen to go back to 1 rather than on to 3.
    CReferenceObject::GetUniqueID();
    CReferenceObject::GetUniqueID();
    CReferenceObject::RestartRunningNumber();
    EXPECT_EQ(CID(4713, 1), CReferenceObject::GetUniqueID());
    EXPECT_EQ(&registered, Find(CID(4713, 3)));
    EXPECT_EQ(&session, CReferenceObject::GetSession("game"));
}

TEST_F(Registries, NoRegistriesNoObjects)
{
    CReferenceObject object(CID(4713, 1), CString());
    // Without registries every call reports failure: the object is not created and not found, and
    // Destroy and Create return false.
    CReferenceObject::TotalCleanup();
    EXPECT_FALSE(object.IsCreated());
    EXPECT_EQ(nullptr, Find(CID(4713, 1)));
    EXPECT_FALSE(object.Destroy());
    CReferenceObject late;
    EXPECT_FALSE(late.Create(CID(4713, 2), CString()));
    EXPECT_EQ(nullptr, Find(CID(4713, 2)));
    // The registries come back before object and late go out of scope, and before TearDown cleans
    // up again.
    CReferenceObject::TotalInit(0, 1);
}

TEST_F(Registries, SessionsRegisterByName)
{
    {
        CSession game;
        // A session registers under the name given to Init and leaves when destroyed.
        game.Init("game");
        EXPECT_EQ(&game, CReferenceObject::GetSession("game"));
        // never gets no Init call, and "other" is never registered, so the lookup finds nothing.
        CSession never;
        EXPECT_EQ(nullptr, CReferenceObject::GetSession("other"));
    }
    EXPECT_EQ(nullptr, CReferenceObject::GetSession("game"));

    // A session that starts before the registries keeps the machine's id.
    CReferenceObject::TotalInit(0, 3);
    // DynamicCleanup leaves the registries uninitialised, yet the machine id 3 is still there
    // afterwards.
    CReferenceObject::DynamicCleanup();
    EXPECT_FALSE(CReferenceObject::IsInited());
    CSession late;
    // Initialising a session brings the registries back on its own.
    late.Init("late");
    EXPECT_TRUE(CReferenceObject::IsInited());
    EXPECT_EQ(&late, CReferenceObject::GetSession("late"));
    EXPECT_EQ(3, CReferenceObject::GetLocalMachineID());
}

TEST_F(Registries, IdentityBlocksRead)
{
    struct SCase
    {
        char const* text;
        CID id;
        int malformed;
    };
    // The order of id and idtype does not matter, and machineid is accepted but left out of the
    // identity. A missing idtype leaves the type 0, and an empty block gives CID(0, 0). An unknown
    // key such as name counts one malformed statement, and so does a block where the id number
    // belongs, which leaves the id 0. idtype keeps its low 16 bits, so 70000 becomes 4464. A bare
    // number instead of a block counts one and yields CID(0, 0).
    SCase const cases[] = {
        {"{ id = 5 idtype = 4713 } next = 1", CID(4713, 5), 0},
        {"{ idtype = 4713 id = 5 } next = 1", CID(4713, 5), 0},
        {"{ machineid = 1 id = 5 } next = 1", CID(0, 5), 0},
        {"{ id = 5 } next = 1", CID(0, 5), 0},
        {"{ } next = 1", CID(0, 0), 0},
        {"{ id = 5 machineid = 2 idtype = 4714 } next = 1", CID(4714, 5), 0},
        {"{ id = 5 name = 3 idtype = 4713 } next = 1", CID(4713, 5), 1},
        {"{ id = { a = 1 } idtype = 4713 } next = 1", CID(4713, 0), 1},
        {"{ id = 5 idtype = 70000 } next = 1", CID(70000 & 0xFFFF, 5), 0},
        {"5 next = 1", CID(0, 0), 1},
    };
    for (SCase const& c : cases)
    {
        // Each case runs on its own reader, so errors do not carry over between cases.
        SIdentityRead const result = ReadIdentity(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.id, result.id);
        EXPECT_EQ(c.malformed, result.malformed);
        EXPECT_EQ("next", result.nextKey); // the enclosing block reads on in step
    }
}

using idfixture::CSavedThing;

TEST_F(Registries, OwnIdentityWrittenAndReadBack)
{
    // thing stays registered under 4713/5 for the whole test, and the read-back checks against it.
    CSavedThing const thing(CID(4713, 5));
    CBlob text;
    {
        // The writer lives only in this block, so the blob is compared only after the writer is
        // gone.
        CWriter writer(new CMemoryFile(&text, true, FILETYPE_TEXT));
        writer.WriteTopLevelList(thing);
    }
    // The text form puts each statement on its own line, indents the block by four spaces and ends
    // with an empty line.
    EXPECT_EQ("id={\n    id=5\n    idtype=4713\n}\n\n", BlobText(text));

    CBlob binary;
    {
        CWriter writer(new CMemoryFile(&binary, true, FILETYPE_BINARY));
        writer.WriteTopLevelList(thing);
    }
    // The binary form is pinned byte for byte, so any change in the writer's codes or widths shows
    // here.
    unsigned char const expected[] = {0x0B, 0x00, 0x01, 0x00, 0x03, 0x00,                         // id = {
                                      0x0B, 0x00, 0x01, 0x00, 0x14, 0x00, 0x05, 0x00, 0x00, 0x00, // id = 5
                                      0x15, 0x00, 0x01, 0x00, 0x14, 0x00, 0x69, 0x12, 0x00, 0x00, // idtype = 4713
                                      0x04, 0x00};                                                // }
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(expected), sizeof(expected)), BlobText(binary));

    struct SForm
    {
        CBlob* blob;
        bool binary;
    };
    // Each saved form is read back from its own blob with the lexer of its form.
    SForm const forms[] = {{&text, false}, {&binary, true}};
    for (SForm const& form : forms)
    {
        CMemoryFile* const file = new CMemoryFile(form.blob, false, form.binary ? FILETYPE_BINARY : FILETYPE_TEXT);
        CLexer* const lexer = form.binary ? static_cast<CLexer*>(new CBinLexer(file)) : new CTextLexer(file);
        CReader reader(lexer, "loaded");
        CSavedThing read;
        read.Read(reader);
        EXPECT_TRUE(reader.IsOk());
        EXPECT_EQ(CID(4713, 5), read.GetID());
        // The session name comes from the reader's name, not from the saved data.
        EXPECT_EQ("loaded", read.GetSessionName().GetString());
        EXPECT_FALSE(read.IsCreated()); // reading does not register
        // The registered original is still the one found.
        EXPECT_EQ(&thing, Find(CID(4713, 5)));
    }
}
