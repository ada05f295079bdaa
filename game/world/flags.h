// CFlags: a country's or province's named on/off flags, with their save form.
#pragma once

#include "engine/core/ternary.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;
class CWriter;

class CFlag
{
public:
    CFlag(CString const& name, bool bSet);

    CString const& GetName() const { return m_Name; }
    bool IsSet() const { return m_bSet; }
    void Set(bool bSet) { m_bSet = bSet; }

private:
    CString m_Name;
    bool m_bSet;
};

// The names compare without regard to case. A flag that has ever been asked
// for stays in the set, set or cleared; only set flags are saved.
class CFlags : public CTernary<CFlag*>, public CPersistent
{
public:
    CFlags();
    ~CFlags() override;
    CFlags(CFlags const& other);
    CFlags& operator=(CFlags const& other);

    // Removes every flag.
    void Clear();

    void SetFlag(CString const& name);
    void ClearFlag(CString const& name);
    // A flag not yet in the set is added, cleared.
    bool IsFlagSet(CString const& name);
    // Adds a flag with the value; an existing flag of that name takes the value.
    CFlag* NewFlag(CString const& name, bool bSet);

    // One statement per set flag, "<name> = yes", in the names' order
    // ignoring case (a name before the longer names that begin with it).
    void WriteMembers(CWriter& writer) const override;
    // Every statement is a flag named by its key, set exactly when the value is "yes".
    void ReadMember(CReader& reader, int key) override;
    void InitPostRead() override;

private:
    CFlag* Find(CString const& name) const;
    void DeleteFlags();
};
