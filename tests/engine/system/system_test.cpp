// The system singleton with its null system and clock, and named critical sections.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/log.h"
#include "engine/system/system.h"
#include "support/text.h"

namespace
{
    // Counters shared by a watched system and its clocks. The test owns them, so they outlive both
    // and can still be read after the deletions.
    struct SSystemEvents
    {
        int m_nClocksMade = 0;
        int m_nClocksStarted = 0;
        int m_nClocksDeleted = 0;
        int m_nSystemsDeleted = 0;
    };

    // Counts its own start and deletion, and reports a fixed 2.5 s so its time can be told apart
    // from the null clock's 0.
    class CCountingClock : public CNullClock
    {
    public:
        explicit CCountingClock(SSystemEvents& Events)
            : m_Events(Events)
        {
        }
        ~CCountingClock() override { ++m_Events.m_nClocksDeleted; }
        void Start() override { ++m_Events.m_nClocksStarted; }
        double GetTime() const override { return 2.5; }

    private:
        SSystemEvents& m_Events;
    };

    // A null system whose clock and lifetime can be watched.
    class CWatchedSystem : public CNullSystem
    {
    public:
        explicit CWatchedSystem(SSystemEvents& Events)
            : m_Events(Events)
        {
        }
        ~CWatchedSystem() override { ++m_Events.m_nSystemsDeleted; }
        // Called when the system is installed; the tests expect exactly one clock made and started
        // per installation.
        CClock* CreateClock() override
        {
            ++m_Events.m_nClocksMade;
            return new CCountingClock(m_Events);
        }

    private:
        SSystemEvents& m_Events;
    };

    class system_singleton : public ::testing::Test
    {
    protected:
        // Each test ends with the singleton uninitialised, so the next one starts from the null
        // system.
        void TearDown() override { CSystem::UninitialiseInstance(); }
    };

    // True when another thread can enter the section now.
    bool OtherThreadCanEnter(TMutex& Mutex)
    {
        bool bEntered = false;
        // Acquire(0) is tried from a second thread, so a section held by this thread reads as
        // taken. join comes before bEntered is read, which keeps the by-reference capture valid.
        std::thread Other([&] {
            bEntered = Mutex.Acquire(0);
            if (bEntered)
            {
                Mutex.Release();
            }
        });
        Other.join();
        return bEntered;
    }

    using support::TextOf;
}

// With no installed system, AccessInstance makes a CNullSystem and keeps returning it; every query
// answers empty or false, and its clock does not run even after Start.
TEST_F(system_singleton, UntilASystemIsInstalledANullSystemAnswersWithNothing)
{
    CSystem::UninitialiseInstance();
    CSystem* const pSystem = CSystem::AccessInstance();
    ASSERT_NE(dynamic_cast<CNullSystem*>(pSystem), nullptr);
    EXPECT_EQ(CSystem::AccessInstance(), pSystem);
    EXPECT_EQ(pSystem->GetTime(), 0.0);
    EXPECT_FALSE(pSystem->FileExists("settings.txt"));
    EXPECT_FALSE(pSystem->DeleteFileA("settings.txt"));
    EXPECT_EQ(pSystem->CreateMutexA("KORVENHALD_LEXER_MUTEX"), nullptr);
    EXPECT_EQ(pSystem->GetSubFolderNames("gfx").GetCount(), 0);
    EXPECT_EQ(pSystem->GetFileNames("gfx", ".txt").GetCount(), 0);
    EXPECT_EQ(pSystem->GetFileNamesExcept("gfx", CList<CString>(), "").GetCount(), 0);
    std::unique_ptr<CClock> const pClock(pSystem->CreateClock());
    pClock->Start();
    EXPECT_FALSE(pClock->IsRunning());
    EXPECT_EQ(pClock->GetTime(), 0.0);
}

// SetInstance makes and starts the new system's clock and deletes the previous system together
// with its clock; with nullptr it falls back to a null system.
TEST_F(system_singleton, InstallingASystemStartsItsClockAndReplacingItCleansUp)
{
    SSystemEvents First;
    SSystemEvents Second;
    CSystem::SetInstance(new CWatchedSystem(First));
    EXPECT_EQ(First.m_nClocksMade, 1);
    EXPECT_EQ(First.m_nClocksStarted, 1);
    // The system's time is its clock's time, here the fixed 2.5.
    EXPECT_EQ(CSystem::AccessInstance()->GetTime(), 2.5);

    CSystem::SetInstance(new CWatchedSystem(Second));
    EXPECT_EQ(First.m_nClocksDeleted, 1);
    EXPECT_EQ(First.m_nSystemsDeleted, 1);
    EXPECT_EQ(Second.m_nClocksStarted, 1);

    CSystem::SetInstance(nullptr);
    EXPECT_EQ(Second.m_nClocksDeleted, 1);
    EXPECT_EQ(Second.m_nSystemsDeleted, 1);
    EXPECT_NE(dynamic_cast<CNullSystem*>(CSystem::AccessInstance()), nullptr);
    EXPECT_EQ(CSystem::AccessInstance()->GetTime(), 0.0);
}

// Destroy deletes the system and its clock; the next AccessInstance gets a null system, not the
// deleted one.
TEST_F(system_singleton, DestroyLeavesNoDanglingSystem)
{
    SSystemEvents Events;
    CSystem::SetInstance(new CWatchedSystem(Events));
    CSystem::Destroy();
    EXPECT_EQ(Events.m_nSystemsDeleted, 1);
    EXPECT_EQ(Events.m_nClocksDeleted, 1);
    EXPECT_EQ(CSystem::AccessInstance()->GetTime(), 0.0);
}

class critical_sections : public ::testing::Test
{
protected:
    // Each test gets its own registry of named sections, created before the test and destroyed
    // after it.
    void SetUp() override { CWinCriticalSection::CreateRegistry(); }
    void TearDown() override { CWinCriticalSection::DestroyRegistry(); }
};

// Sections opened under one name share one lock and count as two opens. Holding one blocks another
// thread on the other, while a differently named section stays free.
TEST_F(critical_sections, SectionsOfOneNameShareOneRegion)
{
    auto pFirst = std::make_unique<CWinCriticalSection>("KORVENHALD_LEXER_MUTEX");
    CWinCriticalSection Second("KORVENHALD_LEXER_MUTEX");
    CWinCriticalSection Other("ANOTHER_MUTEX");
    EXPECT_EQ(CWinCriticalSection::GetOpenCount("KORVENHALD_LEXER_MUTEX"), 2);
    EXPECT_EQ(TextOf(Second.GetName()), "KORVENHALD_LEXER_MUTEX");

    pFirst->Acquire();
    EXPECT_FALSE(OtherThreadCanEnter(Second));
    EXPECT_TRUE(OtherThreadCanEnter(Other));
    pFirst->Release();
    EXPECT_TRUE(OtherThreadCanEnter(Second));

    // Closing one of the two leaves the name open once, with its lock still working.
    pFirst.reset();
    EXPECT_EQ(CWinCriticalSection::GetOpenCount("KORVENHALD_LEXER_MUTEX"), 1);
    EXPECT_TRUE(Second.Acquire(0));
    EXPECT_FALSE(OtherThreadCanEnter(Second));
    Second.Release();
}

// Names are compared with case, so 'CASE' and 'case' are counted apart; closing the last section
// of a name drops its count to 0.
TEST_F(critical_sections, ClosingTheLastSectionOfANameForgetsTheName)
{
    {
        CWinCriticalSection First("CASE");
        CWinCriticalSection Second("CASE");
        CWinCriticalSection Lower("case");
        EXPECT_EQ(CWinCriticalSection::GetOpenCount("CASE"), 2);
        EXPECT_EQ(CWinCriticalSection::GetOpenCount("case"), 1);
    }
    EXPECT_EQ(CWinCriticalSection::GetOpenCount("CASE"), 0);
    EXPECT_EQ(CWinCriticalSection::GetOpenCount("case"), 0);

    // A new section of the name starts a new region.
    CWinCriticalSection Again("CASE");
    EXPECT_EQ(CWinCriticalSection::GetOpenCount("CASE"), 1);
    EXPECT_TRUE(OtherThreadCanEnter(Again));
}

// A section keeps working as a lock after the registry is destroyed around it.
TEST_F(critical_sections, ASectionOutlivesTheRegistry)
{
    CWinCriticalSection Section("SYSTEM");
    CWinCriticalSection::DestroyRegistry();
    Section.Acquire();
    EXPECT_FALSE(OtherThreadCanEnter(Section));
    Section.Release();
    EXPECT_TRUE(OtherThreadCanEnter(Section));
}

namespace
{
    // Texts logged under KernelDebug, filled by CWarningRecorder and cleared by the test that
    // reads them.
    std::vector<std::string> s_Warnings;

    class CWarningRecorder : public CLogger
    {
    public:
        using CLogger::Log;
        // Keeps only KernelDebug lines, so the test sees the warning and nothing else.
        void Log(int nCategory, CString const& /*File*/, int /*nLine*/, CString const& Text) override
        {
            if (nCategory == KernelDebug.GetKey())
            {
                s_Warnings.push_back(TextOf(Text));
            }
        }
    };
}

// With no registry, the first section creates one and logs a single warning. The second section of
// the name uses that registry and logs nothing more.
TEST(critical_section_without_system, TheFirstSectionMakesTheRegistryAndWarns)
{
    CWinCriticalSection::DestroyRegistry();
    s_Warnings.clear();
    CLogger::SetInstance(new CWarningRecorder());
    {
        CWinCriticalSection First("EARLY");
        CWinCriticalSection Second("EARLY");
        EXPECT_TRUE(CWinCriticalSection::HasRegistry());
        EXPECT_EQ(CWinCriticalSection::GetOpenCount("EARLY"), 2);
    }
    // The recorder is removed before the comparison; the registry made by the first section is
    // destroyed at the end so later tests start without one.
    CLogger::SetInstance(nullptr);
    EXPECT_EQ(s_Warnings,
              std::vector<std::string>{ "Warning: Critical section created before system initialized. Memory may leak. " });
    CWinCriticalSection::DestroyRegistry();
}
