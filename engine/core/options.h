// COption and CChoice: the selection model behind list boxes, with their observer interfaces.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/notificationinterface.h"
#include "engine/system/exception.h"

class COption;
class COptionClassObservable;
class CChoiceClassObservable;
class CChoiceObserver;

// The empty root of observer interfaces that carry no data of their own.
class TObserver
{
};

// The part of a choice that its observers see: they tell choices apart by this pointer.
using TChoiceObservable = TObservable<CChoiceObserver, CChoiceClassObservable>;

class COptionObserver
{
public:
    virtual ~COptionObserver() = default;

    virtual void OnSelected(COption* pOption) = 0;
    virtual void OnDeSelected(COption* pOption) = 0;
};

class COptionObservable : public CObservable<COptionObserver, COptionClassObservable>
{
public:
    COptionObservable();

    void NotifySelected(COption* pOption);
    void NotifyDeSelected(COption* pOption);
};

// An item that can be selected. Select and Unselect always notify, even when the
// state does not change; SetSelected is the silent form that choices use.
class COption : public COptionObservable
{
public:
    COption();
    ~COption() override = default;

    virtual void Select();
    virtual void Unselect();
    virtual bool IsSelected() const;
    virtual void SetSelected(bool bSelected);
    // A hook for derived items; the option itself has nothing to refresh.
    virtual void Update();

private:
    bool m_bSelected = false;
};

class CChoiceObserver : public TObserver
{
public:
    virtual ~CChoiceObserver() = default;

    // The choice whose selection changed; observers of several choices compare this pointer.
    virtual void OnChange(TChoiceObservable* pChoice) = 0;
};

class CChoiceObservable : public CObservable<CChoiceObserver, CChoiceClassObservable>
{
public:
    CChoiceObservable();

    void NotifyChange(TChoiceObservable* pChoice);
};

// The choice interface that list boxes forward to their CChoice member.
template<class T>
class TChoice : public TChoiceObservable
{
public:
    ~TChoice() override = default;

    // The bool arguments of the list operations are accepted for the list boxes and not used here.
    virtual void Add(T* pOption, bool bRedraw) = 0;
    virtual void Insert(T* pOption, bool bRedraw) = 0;
    virtual void InsertBefore(T* pOption, typename CList<T*>::Iterator Position, bool bRedraw) = 0;
    virtual void Remove(T* pOption, bool bRedraw) = 0;
    virtual void RemoveAll() = 0;
    virtual int32_t GetNoOfOptions() const = 0;
    virtual CList<T*>& GetOptions() = 0;
    virtual CList<T*>& GetSelected() = 0;
    virtual void SetSingleChoice(bool bSingleChoice) = 0;
    virtual bool IsSingleChoice() const = 0;
};

// An ordered set of options that watches each of them. It never owns or deletes
// its options: whoever fills it does, and must remove them (Remove or RemoveAll)
// before they are destroyed or before the choice goes while they live on, since
// the choice stays attached to every option it holds.
//
// T derives from COption.
template<class T>
class CChoice : public TChoice<T>, public COptionObserver
{
public:
    CChoice() = default;
    CChoice(CChoice const&) = delete;
    CChoice& operator=(CChoice const&) = delete;
    ~CChoice() override = default;

    void Attach(CChoiceObserver* pObserver) override
    {
        m_Observable.Attach(pObserver);
    }
    void Detach(CChoiceObserver* pObserver) override
    {
        m_Observable.Detach(pObserver);
    }
    CChoiceClassObservable* GetClassObservable() const override
    {
        return m_Observable.GetClassObservable();
    }

    void Add(T* pOption, bool /*bRedraw*/) override
    {
        m_Options.Append(pOption);
        AsOption(pOption)->Attach(this);
    }
    void Insert(T* pOption, bool /*bRedraw*/) override
    {
        m_Options.Insert(pOption);
        AsOption(pOption)->Attach(this);
    }
    void InsertBefore(T* pOption, typename CList<T*>::Iterator Position, bool /*bRedraw*/) override
    {
        m_Options.InsertBefore(pOption, Position);
        AsOption(pOption)->Attach(this);
    }
    // Detaches even when the option was not in the list.
    void Remove(T* pOption, bool /*bRedraw*/) override
    {
        m_Options.Remove(pOption);
        AsOption(pOption)->Detach(this);
    }
    void RemoveAll() override
    {
        for (T* pOption : m_Options)
        {
            AsOption(pOption)->Detach(this);
        }
        m_Options.RemoveAll();
    }
    int32_t GetNoOfOptions() const override
    {
        return m_Options.GetCount();
    }
    CList<T*>& GetOptions() override
    {
        return m_Options;
    }
    // The state lives in the options, so silent changes (SetSelected) are seen here too.
    // The list stays valid until the next call.
    CList<T*>& GetSelected() override
    {
        m_Selected.RemoveAll();
        for (T* pOption : m_Options)
        {
            if (AsOption(pOption)->IsSelected())
            {
                m_Selected.Append(pOption);
            }
        }
        return m_Selected;
    }
    // Switching single choice on while several options are selected would leave the
    // choice in a state it promises never to be in; switching it off always succeeds.
    void SetSingleChoice(bool bSingleChoice) override
    {
        if (bSingleChoice && GetSelected().GetCount() >= 2)
        {
            throw CChoiceException(__LINE__, "choice", "Error: Single Choice set while multiple choices selected.");
        }
        m_bSingleChoice = bSingleChoice;
    }
    bool IsSingleChoice() const override
    {
        return m_bSingleChoice;
    }

    // In single choice the other options are deselected silently: their own
    // observers hear only of the option that was selected.
    void OnSelected(COption* pOption) override
    {
        if (m_bSingleChoice)
        {
            for (T* pOther : m_Options)
            {
                if (AsOption(pOther) != pOption)
                {
                    AsOption(pOther)->SetSelected(false);
                }
            }
            pOption->SetSelected(true);
        }
        m_Observable.NotifyChange(this);
    }
    // Nothing keeps an option selected: a single choice may end with none.
    void OnDeSelected(COption* /*pOption*/) override
    {
        m_Observable.NotifyChange(this);
    }

private:
    static COption* AsOption(T* pOption)
    {
        return pOption;
    }

    CList<T*> m_Options;
    CList<T*> m_Selected;
    bool m_bSingleChoice = false;
    CChoiceObservable m_Observable;
};
