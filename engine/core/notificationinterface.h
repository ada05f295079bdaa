// TObservable and CObservable: the event-source templates through which objects tell their observers about events.
#pragma once

#include <cstdint>

#include "engine/core/list.h"

// The interface of an event source. TObserver is the observer interface of the
// event kind; TClassObservable only names the result of GetClassObservable.
template<class TObserver, class TClassObservable>
class TObservable
{
public:
    virtual ~TObservable() = default;

    virtual void Attach(TObserver* pObserver) = 0;
    virtual void Detach(TObserver* pObserver) = 0;
    virtual TClassObservable* GetClassObservable() const = 0;
};

// An event source with a list of observers in order of attachment. The
// observers are not owned: they are neither told nor destroyed when the
// observable goes, and their owners detach them before destroying them.
template<class TObserver, class TClassObservable>
class CObservable : public TObservable<TObserver, TClassObservable>
{
public:
    // The flag has no effect; concrete observables pass true.
    explicit CObservable(bool bUnused = true)
    {
        static_cast<void>(bUnused);
    }
    // A copy starts outside any notification and holds the live observers only.
    CObservable(CObservable const& other)
    {
        CopyLiveObservers(other);
    }
    CObservable& operator=(CObservable const& other)
    {
        if (this != &other)
        {
            if (m_NotifyDepth > 0)
            {
                // A pass is walking this list: its nodes are only marked, and the pass sweeps them.
                for (auto it = m_Observers.GetHead(); it.IsValid(); ++it)
                {
                    m_Observers.Remove(it);
                }
            }
            else
            {
                m_Observers.RemoveAll();
            }
            CopyLiveObservers(other);
        }
        return *this;
    }
    ~CObservable() override = default;

    // No check for duplicates or null: an observer attached twice is called twice.
    void Attach(TObserver* pObserver) override
    {
        m_Observers.Append(pObserver);
    }
    // Removes the earliest live attachment of the observer; nothing when it is not attached.
    void Detach(TObserver* pObserver) override
    {
        for (auto it = m_Observers.GetHead(); it.IsValid(); ++it)
        {
            if (!it.IsRemoved() && *it == pObserver)
            {
                m_Observers.Remove(it);
                return;
            }
        }
    }
    TClassObservable* GetClassObservable() const override
    {
        return _pClassObservable;
    }

protected:
    // Calls handler(observer) for every attached observer, oldest first.
    // Observers attached by a handler are reached in the same pass; observers
    // detached before their turn are not called. The list is locked for the
    // pass, so a handler may also detach (or destroy) the observer being
    // notified or the next one without breaking the walk; nested passes
    // share the lock and the outermost one sweeps.
    template<class Handler>
    void NotifyAll(Handler handler)
    {
        SPassGuard const guard(*this);
        for (auto it = m_Observers.GetHead(); it.IsValid(); ++it)
        {
            if (!it.IsRemoved())
            {
                handler(*it);
            }
        }
    }

    // Calls one handler member function of every observer with the given
    // arguments; its result is ignored.
    template<class Member, class... Args>
    void Notify(Member handler, Args&&... args)
    {
        NotifyAll([&](TObserver* pObserver) { (pObserver->*handler)(args...); });
    }

    CList<TObserver*> const& GetObservers() const
    {
        return m_Observers;
    }

private:
    struct SPassGuard
    {
        explicit SPassGuard(CObservable& observable) : m_Observable(observable)
        {
            if (m_Observable.m_NotifyDepth++ == 0)
            {
                m_Observable.m_Observers.Lock();
            }
        }
        ~SPassGuard()
        {
            if (--m_Observable.m_NotifyDepth == 0)
            {
                m_Observable.m_Observers.Unlock();
            }
        }
        SPassGuard(SPassGuard const&) = delete;
        SPassGuard& operator=(SPassGuard const&) = delete;

        CObservable& m_Observable;
    };

    void CopyLiveObservers(CObservable const& other)
    {
        for (auto it = other.m_Observers.GetHead(); it.IsValid(); ++it)
        {
            if (!it.IsRemoved())
            {
                m_Observers.Append(*it);
            }
        }
    }

    CList<TObserver*> m_Observers;
    int32_t m_NotifyDepth = 0;

    // No class observable is ever made: this stays null for the whole run.
    static inline TClassObservable* _pClassObservable = nullptr;
};
