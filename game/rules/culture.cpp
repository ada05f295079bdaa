// The culture database: reading cultures.txt and finding cultures and groups by name.
#include "game/rules/culture.h"

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/world/gamelog.h"

namespace
{
char const NULL_GROUP_TAG[] = "noculturegroup";
char const NULL_CULTURE_TAG[] = "noculture";
} // namespace

CCultureGroup::CCultureGroup(CString const& tag, int32_t index)
    : CCultureGroup(tag, index, true)
{
}

// The null group passes false and keeps an empty name instead of looking up a localisation.
CCultureGroup::CCultureGroup(CString const& tag, int32_t index, bool bLocalised)
    : m_Tag(tag)
    , m_Name(bLocalised ? rules::LocalisedText(tag) : CString())
    , m_nIndex(index)
{
}

CCultureGroup::~CCultureGroup() = default;

CNullCultureGroup::CNullCultureGroup()
    : CCultureGroup(NULL_GROUP_TAG, 0, false)
{
}

CCultureGroup* CNullCultureGroup::GetNullCultureGroup()
{
    static CNullCultureGroup _NullGroup;
    return &_NullGroup;
}

// The culture keeps its group's pointer without owning it; a file's groups are owned by the
// database's m_OwnedGroups, and the null group is a static.
CCulture::CCulture(CString const& tag, CCultureGroup* pGroup)
    : m_nKeywordId(CLexer::AddDynamicToken(tag))
    , m_Tag(tag)
    , m_Name(rules::LocalisedText(tag))
    , m_pGroup(pGroup)
{
}

CCulture::~CCulture() = default;

CNullCulture::CNullCulture()
    : CCulture(NULL_CULTURE_TAG, CNullCultureGroup::GetNullCultureGroup())
{
    // The null culture joins the null group when it is made and leaves it when it is destroyed.
    // The group's static is finished first, inside this constructor's initialiser list, so it is
    // destroyed after the culture and is still there for RemoveCulture.
    GetGroup()->AddCulture(this);
}

CNullCulture::~CNullCulture()
{
    GetGroup()->RemoveCulture(this);
}

CCulture* CNullCulture::GetNullCulture()
{
    static CNullCulture _NullCulture;
    return &_NullCulture;
}

CCultureDataBase::CCultureDataBase() = default;

CCultureDataBase::~CCultureDataBase() = default;

void CCultureDataBase::Clear()
{
    m_Cultures.Clear();
    // m_Groups holds the null group and the owned groups without owning them; m_OwnedGroups owns
    // the file's groups, so clearing it destroys them.
    m_Groups.clear();
    m_OwnedGroups.clear();
}

void CCultureDataBase::InitFromFile(CReader* pReader)
{
    Clear();
    // The null culture and the null group take position 0 in their lists before the file is read.
    m_Cultures.AddNull(CNullCulture::GetNullCulture(), false);
    m_Groups.push_back(CNullCultureGroup::GetNullCultureGroup());
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        if (!rules::ReadBlockStatement(reader, "culture group"))
        {
            continue;
        }
        // A group's index is its position in m_Groups: the null group is 0 and the first group of
        // the file is 1.
        int32_t const groupIndex = static_cast<int32_t>(m_Groups.size());
        m_OwnedGroups.push_back(std::make_unique<CCultureGroup>(reader.GetKey().GetString(), groupIndex));
        CCultureGroup* const pGroup = m_OwnedGroups.back().get();
        m_Groups.push_back(pGroup);
        for (CString const& tag : rules::ReadNameList(reader))
        {
            // Each name in a group's block becomes a culture of that group: it is adopted into the
            // table and the returned culture is added to the group.
            pGroup->AddCulture(m_Cultures.Adopt(std::make_unique<CCulture>(tag, pGroup), reader, false));
        }
    }
    LogGroups();
}

void CCultureDataBase::LogGroups() const
{
    for (CCultureGroup const* pGroup : m_Groups)
    {
        // One log line per group, with its cultures' names appended to the same line.
        CLogStream line = Log(__FILE__, __LINE__, GameSetup.GetKey());
        line << "Culture Group #" << pGroup->GetIndex() << " tag = " << pGroup->GetTag()
             << " name = " << pGroup->GetName() << " ===>";
        for (CCulture const* pCulture : pGroup->GetCultures())
        {
            line << pCulture->GetName() << " ";
        }
    }
}

CCultureGroup* CCultureDataBase::GetCultureGroup(CString const& tag) const
{
    // A linear search in file order with the null group first; the first group with the tag wins.
    for (CCultureGroup* pGroup : m_Groups)
    {
        if (pGroup->GetTag() == tag)
        {
            return pGroup;
        }
    }
    // An unknown tag gives the null group, never a null pointer.
    return CNullCultureGroup::GetNullCultureGroup();
}
