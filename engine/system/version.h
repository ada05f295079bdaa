// The program's version record: a name, an executable value and a checksum of the game data.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/persistent.h"

// Machines of one multiplayer game compare their records to know that they
// run the same program on the same data. The checksum is the byte sum of
// chosen data files; sums wrap around at 32 bits.
class CVersion : public CPersistent
{
public:
    explicit CVersion(CString const& Name);
    CVersion(CVersion const& Other) = default;
    CVersion& operator=(CVersion const& Other) = default;
    ~CVersion() override;

    CString const& GetName() const { return m_Name; }
    int GetData() const { return m_nData; }
    int GetExecutable() const { return m_nExecutable; }
    void SetDataValue(int nData);
    void SetExecutableValue(int nExecutable);

    // The byte sum of the file, 0 when it cannot be opened; the record stays as it is.
    int GetFileChecksum(CString const& Path) const;
    // Adds the file's byte sum to the data checksum and returns that sum.
    int AddFile(CString const& Path);
    // Adds the byte sums of the folder's entries that match the pattern, a
    // folder followed by "*" and a filter such as ".txt" (a plain substring of
    // the entry's name, case-sensitive).
    void AddDirectory(CString const& Pattern);

    // Executable values, checksums and names (byte for byte) all equal.
    bool operator==(CVersion const& Other) const;

    // The name, the platform and four letters drawn from the two numbers.
    CString GetDisplay() const;

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

    // The longest pattern AddDirectory takes (in bytes, without the
    // terminator), and the longest filter; longer patterns add nothing,
    // longer filters are cut.
    static constexpr int32_t MAX_PATTERN_LENGTH = 2047;
    static constexpr int32_t MAX_FILTER_LENGTH = 9;

private:
    int32_t m_nExecutable;
    int32_t m_nData;
    CString m_Name;
};
