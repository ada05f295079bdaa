// Object identities: CID {type, id}, and CReferenceObject, the base of objects registered under one.
#pragma once

#include <cstdint>

#include "engine/core/associativearray.h"
#include "engine/core/hashtable.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;
class CSession;
class CWriter;

// An object's identity. Types up to LAST_STATIC_TYPE are static (fixed by the
// program); a machine with the id m makes dynamic identities of the type
// LAST_STATIC_TYPE + m with a running number. {0, 0} means no object and,
// given to Create, asks for a new identity.
class CID
{
public:
    static constexpr uint32_t LAST_STATIC_TYPE = 4712;

    constexpr CID()
        : m_nType(0)
        , m_nID(0)
    {
    }

    constexpr CID(uint32_t type, uint32_t id)
        : m_nType(type)
        , m_nID(id)
    {
    }

    constexpr uint32_t GetType() const { return m_nType; }
    constexpr uint32_t GetID() const { return m_nID; }
    constexpr bool IsNull() const { return m_nType == 0 && m_nID == 0; }
    constexpr bool IsDynamic() const { return m_nType > LAST_STATIC_TYPE; }

    // type * 65536 + id in unsigned 32-bit arithmetic.
    constexpr uint32_t GetHashValue() const { return (m_nType << 16) + m_nID; }

    friend constexpr bool operator==(CID const& a, CID const& b)
    {
        return a.m_nType == b.m_nType && a.m_nID == b.m_nID;
    }
    friend constexpr bool operator!=(CID const& a, CID const& b) { return !(a == b); }

private:
    uint32_t m_nType;
    uint32_t m_nID;
};

class CReferenceObject;

template <>
struct ClassicHashKeyTraits<CID, CReferenceObject>
{
    static CID GetKey(CReferenceObject const& value);
    static uint32_t GetHashValue(CID const& key) { return key.GetHashValue(); }
    static bool IsEqual(CID const& a, CID const& b) { return a == b; }
};

// The persistent base of every object that must be found again by identity,
// after loading or on another machine. While registered the object sits in
// the static or the dynamic registry under its identity; the registries hold
// pointers and own nothing, and an object leaves them when it is destroyed.
//
// Registration is by the object's own address: destroying an object removes
// exactly its own entry, never another object's that shares the identity
// (the newer of two objects under one identity is the one found, and the
// older one is found again once the newer is gone). A copy is not registered,
// so destroying it leaves the original's registration alone. The identity of
// a registered object never changes under its entry: changing it (reading
// "id", assignment) first takes the object out of the registry.
class CReferenceObject : public CPersistent
{
public:
    static constexpr uint32_t NO_OF_BUCKETS = 8191;

    // No identity, not registered.
    CReferenceObject();
    // Registers the object at once under the identity (a new dynamic one for
    // {0, 0}); the name is not used.
    CReferenceObject(CID const& id, CString const& name);
    // Identity, created flag and session name; the copy is not registered.
    CReferenceObject(CReferenceObject const& other);
    // Identity and session name; the object keeps its registration only when
    // its identity stays the same.
    CReferenceObject& operator=(CReferenceObject const& other);
    ~CReferenceObject() override;

    CID const& GetID() const { return m_ID; }
    bool IsCreated() const { return m_bCreated; }
    CString const& GetSessionName() const { return m_SessionName; }

    // Registers under a new dynamic identity.
    virtual bool Create();
    // Registers under the identity, or a new dynamic one for {0, 0}. An
    // identity that another object holds already is logged and registered all
    // the same. True when the registry exists; the name is not used.
    virtual bool Create(CID const& id, CString const& name);
    // Takes this object out of its registry. False, doing nothing, when a
    // registry does not exist or the object was never created. The created
    // flag stays as it was.
    virtual bool Destroy() const;

    // Adds the object to the registry of its identity's range, after taking
    // out an earlier registration of it; true when that registry exists.
    bool StoreObject() const;

    // The statement id = { id = n idtype = t }.
    void WriteMembers(CWriter& writer) const override;
    // "id" sets the identity (without registering it); other keys go to the base.
    void ReadMember(CReader& reader, int key) override;
    // Takes the reader's session name, then reads the members.
    void Read(CReader& reader) override;

    // {LAST_STATIC_TYPE + machine id, the next running number}.
    static CID GetUniqueID();
    // The object under the identity in the registry of its range (the one
    // registered last when several share it); null when there is none or the
    // registries do not exist. The name is not used.
    static CReferenceObject* GetObjectFromID(CID const& id, CString const& name);

    // Sets the machine id and the running number (0 forgets every dynamic
    // registration and every session) and makes the registries.
    static void TotalInit(int currentId, int machineId);
    // Continues the running number after a saved identity of this machine.
    static void TotalInit(CID& id);
    // The running number starts over (the next identity is 1), keeping every
    // registration and session: a new game numbers its identities alike
    // whatever games the process ran before.
    static void RestartRunningNumber() { _nCurrentID = 0; }
    // ids[k] = {LAST_STATIC_TYPE + k, the highest id registered with that type}.
    static void GetMaxID(CID* ids, int count);
    static void DynamicCleanup();
    // Forgets every registration and frees the registries; run at shutdown.
    static void TotalCleanup();

    static void AddSession(CSession* session);
    static void RemoveSession(CString const& name);
    static CSession* GetSession(CString const& name);

    static uint16_t GetLocalMachineID() { return _LocalMachineID; }
    static uint32_t GetCurrentID() { return _nCurrentID; }
    static bool IsInited() { return _bIsInited; }

    friend void InvalidateObject(CReferenceObject* object);

private:
    using CIdRegistry = CHashTable<CID, CReferenceObject, ClassicHashKeyTraits<CID, CReferenceObject>>;

    // The registry of the identity's range; null when it does not exist.
    static CIdRegistry* GetRegistry(CID const& id);
    // Leaves the registry before the identity changes under the entry.
    void ChangeIdentity(CID const& id);

    CID m_ID;
    bool m_bCreated;
    CString m_SessionName;

    static bool _bIsInited;
    static CAssociativeArray<CString, CSession*>* _pSessionList;
    static uint32_t _nCurrentID;
    static uint16_t _LocalMachineID;
    // Plain pointers on purpose: objects of static storage that outlive main
    // must find them intact (or null) in their destructors. TotalCleanup frees them.
    static CIdRegistry* _pStaticIdHashTable;
    static CIdRegistry* _pDynamicIdHashTable;
};

// Clears the object's created flag (the registries are being emptied).
void InvalidateObject(CReferenceObject* object);
// The per-object step of GetMaxID.
void ForEachIdentity(CReferenceObject* object);

inline CID ClassicHashKeyTraits<CID, CReferenceObject>::GetKey(CReferenceObject const& value)
{
    return value.GetID();
}
