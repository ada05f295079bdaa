// COption and the option and choice observables.
#include "engine/core/options.h"

// Turns selection changes into observer calls: Select and Unselect store the flag, then notify
// each attached observer, so a watching CChoice can clear its other options silently and report
// OnChange to its own observers.
COptionObservable::COptionObservable() : CObservable<COptionObserver, COptionClassObservable>(true)
{
}

void COptionObservable::NotifySelected(COption* pOption)
{
    Notify(&COptionObserver::OnSelected, pOption);
}

void COptionObservable::NotifyDeSelected(COption* pOption)
{
    Notify(&COptionObserver::OnDeSelected, pOption);
}

COption::COption() = default;

void COption::Select()
{
    m_bSelected = true;
    // The flag is stored first, so observers reading IsSelected or GetSelected during the call see
    // the new state.
    NotifySelected(this);
}

void COption::Unselect()
{
    m_bSelected = false;
    NotifyDeSelected(this);
}

bool COption::IsSelected() const
{
    return m_bSelected;
}

void COption::SetSelected(bool bSelected)
{
    // No observer is told, even when the state changes.
    m_bSelected = bSelected;
}

void COption::Update()
{
}

CChoiceObservable::CChoiceObservable() : CObservable<CChoiceObserver, CChoiceClassObservable>(true)
{
}

void CChoiceObservable::NotifyChange(TChoiceObservable* pChoice)
{
    Notify(&CChoiceObserver::OnChange, pChoice);
}
