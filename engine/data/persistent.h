// Persistent objects: the base of everything read from data files, written to saves or sent as commands, and the factories of mixed collections.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>

#include "engine/core/associativearray.h"
#include "engine/core/text.h"

class CReader;
class CWriter;

// An object is read statement by statement: Read hands every statement's key,
// as a keyword id, to ReadMember; it is written as a block around WriteMembers.
class CPersistent
{
public:
    // How many objects may be reading nested blocks at once: data nested
    // deeper is recorded as unexpected and passed over, so that its depth
    // cannot decide the depth of the stack.
    static constexpr int32_t MAX_READ_NESTING = 256;

    CPersistent() = default;
    CPersistent(CPersistent const&) = default;
    CPersistent& operator=(CPersistent const&) = default;
    virtual ~CPersistent();

    // The object as a block: "{", its members, "}" (or the bare top-level list).
    virtual void Write(CWriter& Writer) const;
    // The object's statements; writes nothing here.
    virtual void WriteMembers(CWriter& Writer) const;
    // Reads statements up to the object's closing brace (or the end of input),
    // then completes the object with InitPostRead when the reader holds no
    // error, and otherwise logs the reader's errors. Beyond MAX_READ_NESTING
    // nested reads it reports the key as unexpected and skips the block instead.
    virtual void Read(CReader& Reader);
    // One statement whose key has the keyword id. Derived classes switch on the
    // id and pass every id they do not handle to their base class; here the key
    // is reported as unexpected and its value, a whole block included, skipped.
    virtual void ReadMember(CReader& Reader, int nKey);
    // Completes the object after a read without errors; does nothing here.
    virtual void InitPostRead();
};

// Makes the object that belongs to a statement's key while a collection of
// objects of several classes (or a command) is read. The caller owns what it makes.
class CFactory
{
public:
    CFactory() = default;
    CFactory(CFactory const&) = default;
    CFactory& operator=(CFactory const&) = default;
    virtual ~CFactory();

    // Both report the key as unexpected, skip its value and make nothing here;
    // derived factories make the object of the id and fall back to these for other ids.
    virtual std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey);
    virtual std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey,
                                                CValueAssociativeArray<CString, void*> const& Context);
};

// Makes a new, default-constructed T whatever the id.
template<class T>
class CSimpleFactory : public CFactory
{
public:
    using CFactory::Create;
    std::unique_ptr<CPersistent> Create(CReader& /*Reader*/, int /*nKey*/) override
    {
        return std::make_unique<T>();
    }
};

// What the reader and writer need of the classes they file and send, which
// live with other subsystems: interface and object types and fonts are filed
// under their name, and a command is written under its own keyword id.
template<class T>
concept CNamedPersistent = std::derived_from<T, CPersistent> && requires(T const& Object) {
    { Object.GetName() } -> std::convertible_to<CString>;
};

template<class T>
concept CTokenTypedPersistent = std::derived_from<T, CPersistent> && requires(T const& Object) {
    { Object.GetTokenType() } -> std::convertible_to<int>;
};
