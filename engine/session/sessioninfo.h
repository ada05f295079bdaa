// What a session tells the views that watch it: the observer interface, its observable base, and the host's start-up messages.
#pragma once

#include <memory>

#include "engine/core/notificationinterface.h"
#include "engine/session/sessiontypes.h"

class CBlob;

// Implemented by the front-end, lobby and in-game views.
class CSessionInfoObserver
{
public:
    virtual ~CSessionInfoObserver();

    virtual void OnSessionChange(ESessionInfoType eType) = 0;
    // A start-up message arrived from the host; nothing here.
    virtual void OnMessageReceived();
};

class CSessionInfoObservable;
using CSessionInfoObservableBase = CObservable<CSessionInfoObserver, CSessionInfoObservable>;

// Observers are told in the order they attached.
class CSessionInfoObservable : public CSessionInfoObservableBase
{
public:
    CSessionInfoObservable();
    ~CSessionInfoObservable() override;

    void NotifySessionChange(ESessionInfoType eType);
    void NotifyMessageReceived();
};

// A start-up message from the host: its version in the binary form.
class CApplicationInitializationMessage
{
public:
    // Takes ownership of the blob.
    explicit CApplicationInitializationMessage(CBlob* pBlob);
    CApplicationInitializationMessage(CApplicationInitializationMessage const&) = delete;
    CApplicationInitializationMessage& operator=(CApplicationInitializationMessage const&) = delete;
    ~CApplicationInitializationMessage();

    CBlob* GetBlob() const { return m_pBlob.get(); }

private:
    std::unique_ptr<CBlob> m_pBlob;
};
