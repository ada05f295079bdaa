// Tests of the observer templates: attachment order, detaching, and changes that handlers make during a pass.
#include "engine/core/notificationinterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{

// Observer interface; Notify calls OnValue on each attached entry with the value it was given.
class CValueObserver
{
public:
    virtual ~CValueObserver() = default;
    virtual void OnValue(int value) = 0;
};

// Second template argument of the observable; the last test shows GetClassObservable returns null
// for this kind.
class CValueClassObservable
{
};

class COtherObserver
{
public:
    virtual ~COtherObserver() = default;
};

class COtherClassObservable
{
};

// Exposes to the tests the protected Notify and the observer list's entry count and lock state.
class CValueObservable : public CObservable<CValueObserver, CValueClassObservable>
{
public:
    CValueObservable() : CObservable<CValueObserver, CValueClassObservable>(true)
    {
    }

    void NotifyValue(int value)
    {
        // Calls OnValue(value) on the entries in attachment order; the tests below show that
        // attaches and detaches made by handlers take effect within the same pass.
        Notify(&CValueObserver::OnValue, value);
    }
    int32_t GetNoOfEntries() const
    {
        // Counts entries, not distinct observers: one observer attached twice counts as two.
        return GetObservers().GetCount();
    }
    bool IsPassUnderWay() const
    {
        // True while a pass runs, including inside a nested pass, and false again once the
        // outermost pass returns or throws.
        return GetObservers().IsLocked();
    }
};

// A second instantiation, used only to check GetClassObservable for another kind.
class COtherObservable : public CObservable<COtherObserver, COtherClassObservable>
{
};

// Writes its name into a shared journal and then runs what the test gives it.
class CJournalObserver : public CValueObserver
{
public:
    CJournalObserver(std::string& journal, char name) : m_Journal(journal), m_Name(name)
    {
    }

    void OnValue(int value) override
    {
        // Each call writes name then value, so "A1B1" means A, then B, each received 1.
        m_Journal += m_Name;
        m_Journal += std::to_string(value);
        // The reaction runs after the journal write, so any change it makes to the list comes
        // after this observer's own entry is recorded.
        if (m_Reaction)
        {
            m_Reaction();
        }
    }

    // Empty means OnValue only writes the journal.
    std::function<void()> m_Reaction;

private:
    // m_Journal is declared before the observers in the fixture, so it is built before them and
    // destroyed after them.
    std::string& m_Journal;
    char const m_Name;
};

class ObservableWithJournal : public ::testing::Test
{
protected:
    std::string m_Journal;
    CValueObservable m_Observable;
    CJournalObserver m_A{m_Journal, 'A'};
    CJournalObserver m_B{m_Journal, 'B'};
    CJournalObserver m_C{m_Journal, 'C'};
};

} // namespace

TEST_F(ObservableWithJournal, NotifyingNobodyDoesNothing)
{
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "");
    EXPECT_FALSE(m_Observable.IsPassUnderWay());
}

TEST_F(ObservableWithJournal, ObserversAreCalledInOrderOfAttachment)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    m_Observable.NotifyValue(1);
    m_Observable.NotifyValue(2);
    // Each pass visits every entry before the next pass starts, hence A1B1 and then A2B2.
    EXPECT_EQ(m_Journal, "A1B1A2B2");
}

TEST_F(ObservableWithJournal, AttachingTwiceCallsTwiceAndDetachRemovesTheEarliestEntry)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    // A second Attach of A adds another entry rather than being ignored.
    m_Observable.Attach(&m_A);
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "A1B1A1");

    // Only the first matching entry goes: A,B,A becomes B,A, so the next pass writes B2A2.
    m_Observable.Detach(&m_A);
    m_Journal.clear();
    m_Observable.NotifyValue(2);
    EXPECT_EQ(m_Journal, "B2A2");
}

TEST_F(ObservableWithJournal, DetachingAStrangerChangesNothing)
{
    m_Observable.Attach(&m_A);
    // B was never attached, so the single entry stays.
    m_Observable.Detach(&m_B);
    EXPECT_EQ(m_Observable.GetNoOfEntries(), 1);
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "A1");
}

TEST_F(ObservableWithJournal, ObserverAttachedDuringPassIsCalledInTheSamePass)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    // A attaches C mid-pass; C is appended and still reached, giving A1B1C1. The reaction clears
    // itself so later passes do not attach C again.
    m_A.m_Reaction = [&] { m_Observable.Attach(&m_C); m_A.m_Reaction = nullptr; };
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "A1B1C1");

    // Also when the attaching observer is the last one.
    m_Journal.clear();
    // The list is back to A,B, and this time the last entry, B, attaches C; the pass still reaches
    // the new end.
    m_Observable.Detach(&m_C);
    m_B.m_Reaction = [&] { m_Observable.Attach(&m_C); m_B.m_Reaction = nullptr; };
    m_Observable.NotifyValue(2);
    EXPECT_EQ(m_Journal, "A2B2C2");
}

TEST_F(ObservableWithJournal, ObserverDetachedBeforeItsTurnIsNotCalled)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    m_Observable.Attach(&m_C);
    // B is detached before its turn, so it is skipped (A1C1), and after the pass the entry count
    // is 2.
    m_A.m_Reaction = [&] { m_Observable.Detach(&m_B); };
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "A1C1");
    EXPECT_EQ(m_Observable.GetNoOfEntries(), 2);
    EXPECT_FALSE(m_Observable.IsPassUnderWay());
}

TEST_F(ObservableWithJournal, HandlerMayDetachItselfOrTheNextObserver)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    m_Observable.Attach(&m_C);
    // A detaches itself after running, and B detaches C before C's turn. In pass 2 only B is left,
    // and its second Detach of C changes nothing.
    m_A.m_Reaction = [&] { m_Observable.Detach(&m_A); };
    m_B.m_Reaction = [&] { m_Observable.Detach(&m_C); };
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "A1B1");

    m_Journal.clear();
    m_Observable.NotifyValue(2);
    EXPECT_EQ(m_Journal, "B2");
    EXPECT_EQ(m_Observable.GetNoOfEntries(), 1);
}

TEST_F(ObservableWithJournal, DetachDuringPassTakesEachLiveEntryInTurn)
{
    m_Observable.Attach(&m_B);
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_C);
    // The list is B,A,A,C; B's handler removes both A entries before either runs, so neither is
    // called and two entries remain.
    m_B.m_Reaction = [&] { m_Observable.Detach(&m_A); m_Observable.Detach(&m_A); };
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "B1C1");
    EXPECT_EQ(m_Observable.GetNoOfEntries(), 2);
}

TEST_F(ObservableWithJournal, OneShotObserverMayDestroyItselfInItsHandler)
{
    auto owned = std::make_unique<CJournalObserver>(m_Journal, 'X');
    m_Observable.Attach(owned.get());
    m_Observable.Attach(&m_B);
    // The handler detaches and then destroys its own observer through the captured unique_ptr; the
    // pass goes on to B without calling X again.
    owned->m_Reaction = [&] { m_Observable.Detach(owned.get()); owned.reset(); };
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "X1B1");
    EXPECT_EQ(m_Observable.GetNoOfEntries(), 1);
}

TEST_F(ObservableWithJournal, NestedPassSharesTheLockOfTheOuterPass)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    m_Observable.Attach(&m_C);
    // A starts an inner pass with 2. Inner: A2, then B2, which detaches B, then C2. The outer pass
    // resumes after A, skips the detached B and calls C1, giving A1A2B2C2C1.
    m_A.m_Reaction = [&]
    {
        // Cleared first so the inner pass's call to A does not start yet another pass.
        m_A.m_Reaction = nullptr;
        m_B.m_Reaction = [&] { m_Observable.Detach(&m_B); };
        m_Observable.NotifyValue(2);
        // The outer pass is still running, so the lock stays held after the inner pass returns.
        EXPECT_TRUE(m_Observable.IsPassUnderWay());
    };
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "A1A2B2C2C1");
    EXPECT_FALSE(m_Observable.IsPassUnderWay());
    EXPECT_EQ(m_Observable.GetNoOfEntries(), 2);
}

TEST_F(ObservableWithJournal, HandlerFailureEndsThePass)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    // The exception propagates out of NotifyValue; afterwards the lock is released and Detach
    // still works on the list.
    m_A.m_Reaction = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(m_Observable.NotifyValue(1), std::runtime_error);
    EXPECT_FALSE(m_Observable.IsPassUnderWay());
    m_Observable.Detach(&m_A);
    EXPECT_EQ(m_Observable.GetNoOfEntries(), 1);
}

TEST_F(ObservableWithJournal, CopyHoldsTheSameObservers)
{
    m_Observable.Attach(&m_A);
    m_Observable.Attach(&m_B);
    // The copy constructor copies the entry list, so the copy calls A and B.
    CValueObservable copy(m_Observable);
    copy.NotifyValue(1);
    EXPECT_EQ(m_Journal, "A1B1");

    CValueObservable assigned;
    assigned.Attach(&m_C);
    // Assignment replaces the target's list, so the earlier C entry is gone and no C2 appears.
    assigned = m_Observable;
    m_Journal.clear();
    assigned.NotifyValue(2);
    EXPECT_EQ(m_Journal, "A2B2");
}

TEST_F(ObservableWithJournal, AttachAndDetachWorkThroughTheInterface)
{
    // Attach and Detach are reachable through the TObservable base.
    TObservable<CValueObserver, CValueClassObservable>& source = m_Observable;
    source.Attach(&m_A);
    source.Attach(&m_B);
    source.Detach(&m_A);
    m_Observable.NotifyValue(1);
    EXPECT_EQ(m_Journal, "B1");
}

TEST(Observable, DestroyingTheObservableCallsNoHandlerAndKeepsTheObservers)
{
    std::string journal;
    CJournalObserver observer(journal, 'A');
    {
        // Destroying the observable with entries calls no handler and leaves its observers alive
        // and usable.
        CValueObservable observable;
        observable.Attach(&observer);
        observable.Attach(&observer);
    }
    EXPECT_EQ(journal, "");
    observer.OnValue(1);  // still alive
    EXPECT_EQ(journal, "A1");
}

TEST(Observable, ClassObservableIsNullForEveryKind)
{
    CValueObservable const values;
    COtherObservable const others;
    // Both instantiations answer null.
    EXPECT_EQ(values.GetClassObservable(), nullptr);
    EXPECT_EQ(others.GetClassObservable(), nullptr);
}
