// CSession: a named game or matchmaking session; here only what the identity registries need of it.
#pragma once

#include "engine/core/text.h"

// Sessions register under their name with the identity registries when they
// start (Init) and leave when they end (destruction), so that objects read
// through a session's reader can find their session by name.
class CSession
{
public:
    CSession();
    CSession(CSession const&) = delete;
    CSession& operator=(CSession const&) = delete;
    virtual ~CSession();

    // Takes the name and registers the session under it.
    void Init(CString const& name);

    CString const& GetName() const { return m_Name; }

private:
    CString m_Name;
    bool m_bRegistered;
};
