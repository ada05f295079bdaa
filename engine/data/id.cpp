// The identity registries, registration of identified objects, and the identity block of the reader.
#include "engine/data/id.h"

#include <ostream>

#include "engine/core/reference.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/session.h"
#include "engine/system/log.h"

bool CReferenceObject::_bIsInited = false;
CAssociativeArray<CString, CSession*>* CReferenceObject::_pSessionList = nullptr;
uint32_t CReferenceObject::_nCurrentID = 0;
uint16_t CReferenceObject::_LocalMachineID = 1;
CReferenceObject::CIdRegistry* CReferenceObject::_pStaticIdHashTable = nullptr;
CReferenceObject::CIdRegistry* CReferenceObject::_pDynamicIdHashTable = nullptr;

namespace
{
// GetMaxID's array while ForEachIdentity visits the registries.
CID* s_pMaxIds = nullptr;
int s_nNoOfMaxIds = 0;
} // namespace

CReferenceObject::CReferenceObject()
    : m_bCreated(false)
{
}

CReferenceObject::CReferenceObject(CID const& id, CString const& name)
    : m_bCreated(false)
{
    Create(id, name);
}

CReferenceObject::CReferenceObject(CReferenceObject const& other)
    : CPersistent(other)
    , m_ID(other.m_ID)
    , m_bCreated(other.m_bCreated)
    , m_SessionName(other.m_SessionName)
{
}

CReferenceObject& CReferenceObject::operator=(CReferenceObject const& other)
{
    if (this != &other)
    {
        CPersistent::operator=(other);
        if (other.m_ID != m_ID)
        {
            ChangeIdentity(other.m_ID);
        }
        m_SessionName = other.m_SessionName;
    }
    return *this;
}

CReferenceObject::~CReferenceObject()
{
    Destroy();
}

void CReferenceObject::ChangeIdentity(CID const& id)
{
    // The registry finds an entry's chain from the object's identity, so the
    // object leaves it before the identity changes under the entry.
    if (m_bCreated)
    {
        Destroy();
        m_bCreated = false;
    }
    m_ID = id;
}

CReferenceObject::CIdRegistry* CReferenceObject::GetRegistry(CID const& id)
{
    return id.IsDynamic() ? _pDynamicIdHashTable : _pStaticIdHashTable;
}

bool CReferenceObject::Create()
{
    // The new identity itself is handed on, so that it is checked against the
    // registry like any other (a running number that was not continued after
    // a loaded game would otherwise clash unreported).
    return Create(GetUniqueID(), CString());
}

bool CReferenceObject::Create(CID const& id, CString const& /*name*/)
{
    // An object created again under the identity it is registered under
    // clashes with nobody: only another object's entry is reported.
    CReferenceObject const* const existing = GetObjectFromID(id, CString());
    if (existing != nullptr && existing != this)
    {
        Log("id", 79, KorvenhaldError.GetKey())
            << "Failed to create id " << id.GetID() << " " << id.GetType() << ". Allready exists in game." << std::endl;
    }
    CID const identity = id.IsNull() ? GetUniqueID() : id;
    if (identity != m_ID)
    {
        ChangeIdentity(identity);
    }
    bool const stored = StoreObject();
    m_bCreated = true;
    return stored;
}

bool CReferenceObject::Destroy() const
{
    if (_pStaticIdHashTable == nullptr || _pDynamicIdHashTable == nullptr || !m_bCreated)
    {
        return false;
    }
    // By address, not by identity: of two objects under one identity each
    // takes out only its own entry, and a copy, which has none, takes out nothing.
    GetRegistry(m_ID)->Remove(this);
    return true;
}

bool CReferenceObject::StoreObject() const
{
    if (m_bCreated)
    {
        Destroy();
    }
    CIdRegistry* const registry = GetRegistry(m_ID);
    if (registry == nullptr)
    {
        return false;
    }
    registry->Add(const_cast<CReferenceObject*>(this));
    return true;
}

void CReferenceObject::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_ID, CRef<CReferenceObject>(this));
}

void CReferenceObject::ReadMember(CReader& reader, int key)
{
    if (key != KEYWORD_ID)
    {
        CPersistent::ReadMember(reader, key);
        return;
    }
    CRef<CReferenceObject> reference(reader.GetSessionName());
    reader.Read(reference);
    if (reference.GetID() != m_ID)
    {
        ChangeIdentity(reference.GetID());
    }
}

void CReferenceObject::Read(CReader& reader)
{
    m_SessionName = reader.GetSessionName();
    CPersistent::Read(reader);
}

CID CReferenceObject::GetUniqueID()
{
    ++_nCurrentID;
    return CID(CID::LAST_STATIC_TYPE + _LocalMachineID, _nCurrentID);
}

CReferenceObject* CReferenceObject::GetObjectFromID(CID const& id, CString const& /*name*/)
{
    CIdRegistry const* const registry = GetRegistry(id);
    return registry != nullptr ? registry->Find(id) : nullptr;
}

void CReferenceObject::TotalInit(int currentId, int machineId)
{
    _LocalMachineID = static_cast<uint16_t>(machineId);
    if (currentId == 0)
    {
        if (_pDynamicIdHashTable != nullptr)
        {
            DynamicCleanup();
        }
        _nCurrentID = 0;
    }
    else
    {
        _nCurrentID = static_cast<uint32_t>(currentId);
    }
    if (_pDynamicIdHashTable == nullptr)
    {
        _pDynamicIdHashTable = new CIdRegistry(NO_OF_BUCKETS);
    }
    if (_pStaticIdHashTable == nullptr)
    {
        _pStaticIdHashTable = new CIdRegistry(NO_OF_BUCKETS);
    }
    if (_pSessionList == nullptr)
    {
        _pSessionList = new CAssociativeArray<CString, CSession*>();
    }
    _bIsInited = true;
}

void CReferenceObject::TotalInit(CID& id)
{
    if (id.GetType() == CID::LAST_STATIC_TYPE + _LocalMachineID)
    {
        TotalInit(static_cast<int>(id.GetID()), _LocalMachineID);
    }
}

void CReferenceObject::GetMaxID(CID* ids, int count)
{
    if (ids == nullptr || count <= 0)
    {
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        ids[i] = CID(CID::LAST_STATIC_TYPE + static_cast<uint32_t>(i), 0);
    }
    s_pMaxIds = ids;
    s_nNoOfMaxIds = count;
    if (_pDynamicIdHashTable != nullptr)
    {
        _pDynamicIdHashTable->ForEach(ForEachIdentity);
    }
    if (_pStaticIdHashTable != nullptr)
    {
        _pStaticIdHashTable->ForEach(ForEachIdentity);
    }
    s_pMaxIds = nullptr;
    s_nNoOfMaxIds = 0;
}

void CReferenceObject::DynamicCleanup()
{
    delete _pSessionList;
    _pSessionList = nullptr;
    if (_pDynamicIdHashTable != nullptr)
    {
        _pDynamicIdHashTable->ForEach(InvalidateObject);
        _pDynamicIdHashTable->RemoveAll();
    }
    _bIsInited = false;
}

void CReferenceObject::TotalCleanup()
{
    DynamicCleanup();
    if (_pStaticIdHashTable != nullptr)
    {
        _pStaticIdHashTable->ForEach(InvalidateObject);
        _pStaticIdHashTable->RemoveAll();
    }
    delete _pDynamicIdHashTable;
    _pDynamicIdHashTable = nullptr;
    delete _pStaticIdHashTable;
    _pStaticIdHashTable = nullptr;
}

void CReferenceObject::AddSession(CSession* session)
{
    // Setting the registries up here keeps this machine's id: a session that
    // starts must not turn the machine into machine 0.
    if (!_bIsInited)
    {
        TotalInit(0, _LocalMachineID);
    }
    if (session != nullptr)
    {
        _pSessionList->Add(session->GetName(), session);
    }
}

void CReferenceObject::RemoveSession(CString const& name)
{
    if (_pSessionList != nullptr)
    {
        _pSessionList->Remove(name);
    }
}

CSession* CReferenceObject::GetSession(CString const& name)
{
    return _pSessionList != nullptr ? _pSessionList->Get(name) : nullptr;
}

void InvalidateObject(CReferenceObject* object)
{
    if (object != nullptr)
    {
        object->m_bCreated = false;
    }
}

void ForEachIdentity(CReferenceObject* object)
{
    if (object == nullptr || s_pMaxIds == nullptr)
    {
        return;
    }
    CID const& id = object->GetID();
    if (id.GetType() < CID::LAST_STATIC_TYPE)
    {
        return;
    }
    uint32_t const k = id.GetType() - CID::LAST_STATIC_TYPE;
    if (k < static_cast<uint32_t>(s_nNoOfMaxIds) && id.GetID() > s_pMaxIds[k].GetID())
    {
        s_pMaxIds[k] = CID(id.GetType(), id.GetID());
    }
}

void CReader::Read(CID& identity)
{
    // Any number of statements is read up to the block's own closing brace,
    // so that a short or long block never reaches into the enclosing one.
    identity = CID();
    if (!GetValue().Match(TOKEN_OPEN_BRACE))
    {
        ReportMalformed();
        return;
    }
    uint32_t id = 0;
    unsigned short type = 0;
    while (!IsAtListEnd())
    {
        ReadSimpleStatement();
        if (GetLast().Match(TOKEN_OPEN_BRACE))
        {
            // No key of the block takes a block; passing it over whole keeps
            // its braces from ending this block or the enclosing one.
            ReportMalformed();
            SkipToken();
            continue;
        }
        switch (GetKey().GetType())
        {
        case KEYWORD_ID:
            Read(id);
            break;
        case KEYWORD_IDTYPE:
            Read(type);
            break;
        case KEYWORD_MACHINEID:
        {
            unsigned short dropped = 0;
            Read(dropped);
            break;
        }
        default:
            ReportMalformed();
            break;
        }
    }
    ReadToken();
    identity = CID(type, id);
}

void CWriter::Write(CID& identity)
{
    WriteStartList();
    Write(KEYWORD_ID, static_cast<unsigned int>(identity.GetID()));
    Write(KEYWORD_IDTYPE, static_cast<unsigned int>(identity.GetType()));
    WriteEndList();
}

void CWriter::Write(int nKey, CID& identity)
{
    WriteLabel(nKey);
    Write(identity);
}
