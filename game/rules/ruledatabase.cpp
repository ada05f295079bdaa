// The shared pieces of the rule databases: texts, yes values, block statements, name lists and their log lines.
#include "game/rules/ruledatabase.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/rules/modifier.h"
#include "game/world/gamelog.h"

namespace rules
{
CString LocalisedText(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

bool IsYes(CReader const& reader)
{
    return reader.GetValue().Match(KEYWORD_YES);
}

bool ReadBlockStatement(CReader& reader, char const* expected)
{
    if (reader.IsAtListEnd() && !reader.IsAtFileEnd())
    {
        // A closing brace without its block: taken alone, so that it cannot take the next statement's key with it.
        reader.ReadToken();
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Expected a " << expected << " block at '}' in file "
                                                    << reader.GetFileName() << " near line " << reader.GetLineNumber();
        return false;
    }
    reader.ReadSimpleStatement();
    CToken const& last = reader.GetLast();
    if (last.Match(TOKEN_OPEN_BRACE) && !reader.GetKey().Match(TOKEN_OPEN_BRACE))
    {
        return true;
    }
    Log(__FILE__, __LINE__, GameError.GetKey())
        << "Expected a " << expected << " block at '" << reader.GetKey().GetText() << "' in file "
        << reader.GetFileName() << " near line " << reader.GetLineNumber();
    if (last.Match(TOKEN_OPEN_BRACE))
    {
        // A block whose key is itself a brace: passed over whole.
        CArray<CString> const ignored = ReadNameList(reader);
        (void)ignored;
    }
    return false;
}

bool ReadBlockInto(CReader& reader, CPersistent& object)
{
    if (!reader.GetLast().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return false;
    }
    object.Read(reader);
    return true;
}

void ResetToCurrentKinds(CModifier& modifier)
{
    modifier = CModifier();
}

CArray<CString> ReadNameList(CReader& reader)
{
    CArray<CString> names;
    if (!reader.GetLast().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return names;
    }
    // Counted rather than recursive, so that no nesting can exhaust the stack;
    // words inside nested blocks are not names of this list.
    int64_t depth = 1;
    while (depth > 0 && reader.ReadToken() != 0)
    {
        CToken const& token = reader.GetLast();
        if (token.Match(TOKEN_OPEN_BRACE))
        {
            ++depth;
        }
        else if (token.Match(TOKEN_CLOSE_BRACE))
        {
            --depth;
        }
        else if (depth == 1 && !token.Match(TOKEN_EQUALS))
        {
            names.push_back(CString(token.GetText()));
        }
    }
    return names;
}

void LogDuplicateName(CReader const& reader, CString const& name)
{
    Log(__FILE__, __LINE__, GameError.GetKey()) << "Duplicate name '" << name << "' in file " << reader.GetFileName()
                                                << ": the later one is used";
}
} // namespace rules
