// CExcelParse: reads the fields of a ';'-separated spreadsheet export one after the other.
#pragma once

#include <memory>

#include "engine/core/text.h"

class CFile;

class CExcelParse
{
public:
    // Takes ownership of the file.
    explicit CExcelParse(CFile* pFile);
    virtual ~CExcelParse();

    CExcelParse(CExcelParse const&) = delete;
    CExcelParse& operator=(CExcelParse const&) = delete;

    // Reads until n line ends have passed; false when the file ends first.
    bool SkipRows(int n) const;
    // The next field, up to ';' or a line end; false at the end of the file, where the field
    // receives one zero character.
    bool ReadString(CString& field);
    // The next field's leading number (0 when none); false at the end of the file, leaving the value.
    bool ReadInt(int& value);

private:
    std::unique_ptr<CFile> const m_pFile;
};
