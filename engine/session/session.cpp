// CSession: registration of the session under its name.
#include "engine/session/session.h"

#include "engine/data/id.h"

CSession::CSession()
    : m_bRegistered(false)
{
}

CSession::~CSession()
{
    // A session that never started has no entry, and must not remove another
    // session's entry under an empty name.
    if (m_bRegistered)
    {
        CReferenceObject::RemoveSession(m_Name);
    }
}

void CSession::Init(CString const& name)
{
    if (m_bRegistered)
    {
        CReferenceObject::RemoveSession(m_Name);
    }
    m_Name = name;
    CReferenceObject::AddSession(this);
    m_bRegistered = true;
}
