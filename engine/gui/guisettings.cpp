// The GUI block of the settings file: the interface language.
#include "engine/gui/guisettings.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

namespace
{
char const DEFAULT_LANGUAGE[] = "l_english";
} // namespace

CGUISettings::CGUISettings()
    : m_Language(DEFAULT_LANGUAGE)
{
}

void CGUISettings::SetLanguage(CString const& Language)
{
    m_Language = Language;
}

void CGUISettings::WriteMembers(CWriter& Writer) const
{
    Writer.Write(KEYWORD_LANGUAGE, m_Language);
}

void CGUISettings::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_LANGUAGE:
        Reader.Read(m_Language);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}
