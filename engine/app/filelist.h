// A play list: file names under one folder, with a cursor that cycles through them.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class Cfilelist : public CPersistent
{
public:
    Cfilelist();
    // A copy starts again at the first name.
    Cfilelist(Cfilelist const& Other);
    // Assignment takes the cursor too.
    Cfilelist& operator=(Cfilelist const& Other);
    ~Cfilelist() override;

    void ReadMember(CReader& Reader, int nKey) override;

    // The folder followed directly by name i (no separator is put between);
    // empty when there is no name i.
    CString GetFileName(int nIndex) const;
    // Moves the cursor to the next name, back to 0 after the last, and returns it.
    int GetNextNumber();
    bool IsEmpty() const;

    CString const& GetFolder() const { return m_Folder; }
    CArray<CString> const& GetNames() const { return m_Names; }
    int GetCursor() const { return m_nCursor; }

private:
    CString m_Folder;
    CArray<CString> m_Names;
    int32_t m_nCursor;
};
