// CRef: a reference to an identified object that finds the object again through the identity registries on every use.
#pragma once

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"

// Holds the identity, not only the address, so that it survives saving and
// loading, travels in commands to other machines and yields null once the
// object is gone. Every access resolves the identity anew; the cached pointer
// is only a record of the last GetPtr and is never read back.
//
// What an identity names is checked against T: an identity that names an
// object of another class (a peer may send any identity) resolves to null,
// never to a pointer of the wrong type. The reference owns nothing; copying
// or destroying it never touches the object or its registration.
template <class T>
class CRef
{
public:
    // An empty reference: no object, identity {0, 0}, no session name.
    CRef()
        : m_pObject(nullptr)
    {
    }

    // The object's identity and session name; a null object gives an empty reference.
    CRef(T const* object)
        : m_pObject(const_cast<T*>(object))
        , m_ID(object != nullptr ? object->GetID() : CID())
        , m_SessionName(object != nullptr ? object->GetSessionName() : CString())
    {
    }

    // An empty reference carrying the session name (an empty one, or the
    // reader's before a reference is read into it).
    explicit CRef(CString const& sessionName)
        : m_pObject(nullptr)
        , m_SessionName(sessionName)
    {
    }

    CRef(CID const& id, CString const& sessionName)
        : m_pObject(nullptr)
        , m_ID(id)
        , m_SessionName(sessionName)
    {
    }

    CRef(CRef const& other) = default;
    CRef& operator=(CRef const& other) = default;

    // Resolves the identity, keeps the result as the cached object and returns it.
    T* GetPtr() const
    {
        m_pObject = Resolve();
        return m_pObject;
    }

    // Resolves the identity; the cached object is left as it is.
    T* operator->() const { return Resolve(); }

    CID const& GetID() const { return m_ID; }
    CString const& GetSessionName() const { return m_SessionName; }

    // The cached object of the last GetPtr (or of construction), for
    // inspection only; it may be stale.
    T* GetCachedPtr() const { return m_pObject; }

private:
    T* Resolve() const
    {
        // The class is checked, not assumed: a static conversion of an object
        // of another class would hand out a mistyped pointer.
        return dynamic_cast<T*>(CReferenceObject::GetObjectFromID(m_ID, CString()));
    }

    mutable T* m_pObject;
    CID m_ID;
    CString m_SessionName;
};

// The identity read, bound to the reader's session; no cached object.
template<class T>
void CReader::Read(CRef<T>& Reference)
{
    CID identity;
    Read(identity);
    Reference = CRef<T>(identity, GetSessionName());
}

// Only the identity is written, whether or not the object still exists; the
// extra line end leaves an empty line after the block in the text form.
template<class T>
void CWriter::Write(int nKey, CRef<T> const& Reference)
{
    CID identity = Reference.GetID();
    Write(nKey, identity);
    WriteTokenType(TOKEN_LINE_END);
}

template<class T>
void CWriter::WriteRemoteReference(int nKey, CRef<T> const& Reference)
{
    Write(nKey, Reference);
}
