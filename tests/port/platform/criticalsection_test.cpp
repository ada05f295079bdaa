// Critical sections: exclusion between threads, re-entry by the holder, copies of the record.
#include "port/platform/criticalsection.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Asks from another thread, so that the answer does not come from re-entry.
bool TryEnterFromAnotherThread(CRITICAL_SECTION* section, bool bLeaveAfterwards)
{
    // bEntered is written by the other thread and read only after join, which orders the write
    // before the read.
    bool bEntered = false;
    std::thread other([&] {
        bEntered = TryEnterCriticalSection(section);
        // Leaving when asked keeps a successful probe from holding the section after its thread
        // has ended.
        if (bEntered && bLeaveAfterwards)
        {
            LeaveCriticalSection(section);
        }
    });
    other.join();
    return bEntered;
}

class CriticalSection : public testing::Test
{
protected:
    void SetUp() override { InitializeCriticalSection(&m_Section); }
    void TearDown() override { DeleteCriticalSection(&m_Section); }

    CRITICAL_SECTION m_Section;
};

TEST_F(CriticalSection, HolderReentersOthersWaitUntilEveryEntryIsLeft)
{
    EnterCriticalSection(&m_Section);
    // The holder enters a second time, so it now holds two entries; one leave still leaves the
    // section held against other threads.
    EXPECT_TRUE(TryEnterCriticalSection(&m_Section));
    EXPECT_FALSE(TryEnterFromAnotherThread(&m_Section, true));
    LeaveCriticalSection(&m_Section);
    EXPECT_FALSE(TryEnterFromAnotherThread(&m_Section, true));
    LeaveCriticalSection(&m_Section);
    EXPECT_TRUE(TryEnterFromAnotherThread(&m_Section, true));
}

TEST_F(CriticalSection, KeepsThreadsApart)
{
    int64_t nCounter = 0;
    std::vector<std::thread> workers;
    // Four threads of 20000 increments must give 80000; the read and the write are separate steps,
    // so two threads inside at once would lose counts.
    for (int t = 0; t < 4; ++t)
    {
        workers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                EnterCriticalSection(&m_Section);
                int64_t const nSeen = nCounter;
                nCounter = nSeen + 1;
                LeaveCriticalSection(&m_Section);
            }
        });
    }
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    EXPECT_EQ(nCounter, 80000);
}

TEST_F(CriticalSection, CopiesOfTheRecordNameOneRegion)
{
    // The copy and the original name one region: entering through the copy blocks the original,
    // and leaving through the original frees the copy.
    CRITICAL_SECTION copy = m_Section;
    EnterCriticalSection(&copy);
    EXPECT_FALSE(TryEnterFromAnotherThread(&m_Section, true));
    LeaveCriticalSection(&m_Section);
    EXPECT_TRUE(TryEnterFromAnotherThread(&copy, true));

    // The region outlives the record it was made in while a copy holds it.
    DeleteCriticalSection(&m_Section);
    EXPECT_TRUE(TryEnterCriticalSection(&copy));
    EXPECT_FALSE(TryEnterFromAnotherThread(&copy, true));
    LeaveCriticalSection(&copy);
}

TEST_F(CriticalSection, LeavingWithoutHoldingChangesNothing)
{
    EnterCriticalSection(&m_Section);
    // The stranger's leave is ignored, so the holder keeps its one entry; of the holder's two
    // leaves, the first frees the section and the second, on a free section, changes nothing.
    std::thread stranger([&] { LeaveCriticalSection(&m_Section); });
    stranger.join();
    EXPECT_FALSE(TryEnterFromAnotherThread(&m_Section, true));
    LeaveCriticalSection(&m_Section);
    LeaveCriticalSection(&m_Section);
    EXPECT_TRUE(TryEnterFromAnotherThread(&m_Section, true));
}

TEST(CriticalSectionRecord, UnsetDeletedAndNullRecordsAreIgnored)
{
    // An unset record, a deleted one and a null pointer are all expected to make every call do
    // nothing and try-enter return false.
    CRITICAL_SECTION unset;
    EnterCriticalSection(&unset);
    LeaveCriticalSection(&unset);
    EXPECT_FALSE(TryEnterCriticalSection(&unset));

    CRITICAL_SECTION deleted;
    InitializeCriticalSection(&deleted);
    DeleteCriticalSection(&deleted);
    EXPECT_FALSE(TryEnterCriticalSection(&deleted));

    InitializeCriticalSection(nullptr);
    EnterCriticalSection(nullptr);
    LeaveCriticalSection(nullptr);
    DeleteCriticalSection(nullptr);
    EXPECT_FALSE(TryEnterCriticalSection(nullptr));
}
}
