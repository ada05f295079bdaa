// What a session tells the views that watch it: the observer interface, its observable base, and the host's start-up messages.
#include "engine/session/sessioninfo.h"

#include "engine/data/blob.h"

CSessionInfoObserver::~CSessionInfoObserver() = default;

void CSessionInfoObserver::OnMessageReceived()
{
}

CSessionInfoObservable::CSessionInfoObservable() = default;

CSessionInfoObservable::~CSessionInfoObservable() = default;

void CSessionInfoObservable::NotifySessionChange(ESessionInfoType eType)
{
    Notify(&CSessionInfoObserver::OnSessionChange, eType);
}

void CSessionInfoObservable::NotifyMessageReceived()
{
    Notify(&CSessionInfoObserver::OnMessageReceived);
}

CApplicationInitializationMessage::CApplicationInitializationMessage(CBlob* pBlob)
    : m_pBlob(pBlob)
{
}

CApplicationInitializationMessage::~CApplicationInitializationMessage() = default;
