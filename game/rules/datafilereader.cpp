// CDataFileReader: every error of a data file's reader logged with the file and its line.
#include "game/rules/datafilereader.h"

#include <exception>

#include "engine/data/lexer.h"
#include "engine/system/log.h"
#include "game/world/gamelog.h"

namespace
{
// The context every data file is read in.
char const DATA_SESSION_NAME[] = "UNNAMED_SESSION";
} // namespace

CDataFileReader::CDataFileReader(CString const& path)
    : CReader(new CTextLexer(path), CString(DATA_SESSION_NAME))
{
}

CDataFileReader::~CDataFileReader()
{
    // Every reader of a data file reads it to its end: a closing brace that
    // closes nothing ends the top object early, and the rest would go unread.
    if (std::uncaught_exceptions() == 0 && !IsAtFileEnd())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << GetFileName() << " line " << GetLineNumber() << ": a closing brace closes nothing; the rest is not read";
    }
    for (CReaderErrorEntry const& entry : GetErrorList())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << GetFileName() << " line " << entry.GetLine() << ": "
                                                    << entry.GetKind() << " token \"" << entry.GetToken() << "\"";
    }
}
