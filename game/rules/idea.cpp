// The idea database: reading ideas.txt into groups of ideas.
#include "game/rules/idea.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/world/gamelog.h"

CIdeaGroup::CIdeaGroup(CString const& name)
    : m_Name(name)
{
}

CIdeaGroup::~CIdeaGroup() = default;

CString CIdeaGroup::GetName() const
{
    return rules::LocalisedText(m_Name);
}

CNullIdeaGroup::CNullIdeaGroup()
    : CIdeaGroup("none")
{
}

CIdeaGroup* CNullIdeaGroup::GetNullIdeaGroup()
{
    static CNullIdeaGroup _NullGroup;
    return &_NullGroup;
}

// The key becomes a dynamic lexer token, so later files can name the idea like a keyword.
CIdea::CIdea(CString const& name, CIdeaGroup* pGroup, int32_t index)
    : m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_Name(name)
    , m_pGroup(pGroup)
    , m_nIndex(index)
{
}

// Two permission flags are read here; any other key is read as an ordinary modifier entry.
void CIdea::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_MAY_EXPLORE:
        m_bMayExplore = rules::IsYes(reader);
        return;
    case KEYWORD_CB_ON_RELIGIOUS_ENEMIES:
        m_bReligiousEnemies = rules::IsYes(reader);
        return;
    default:
        CModifier::ReadMember(reader, key);
        return;
    }
}

CString CIdea::GetName() const
{
    return rules::LocalisedText(m_Name);
}

CString CIdea::GetDesc() const
{
    return rules::LocalisedText(m_Name + "_desc");
}

CString CIdea::GetFullDescription() const
{
    // The permission texts are joined with no separator and come before the modifier's lines.
    CString description;
    if (m_bMayExplore)
    {
        description += rules::LocalisedText("MAY_EXPLORE");
    }
    if (m_bReligiousEnemies)
    {
        description += rules::LocalisedText("MAY_ATTACK_RELIGIOUS_ENEMIES");
    }
    return description + CModifier::GetFullDescription();
}

CNullIdea::CNullIdea()
    : CIdea("noidea", CNullIdeaGroup::GetNullIdeaGroup(), 0)
{
    // The null idea places itself in the null group on construction and leaves it on destruction,
    // so the null group always lists it.
    GetGroup()->AddIdea(this);
}

CNullIdea::~CNullIdea()
{
    GetGroup()->RemoveIdea(this);
}

CIdea* CNullIdea::GetNullIdea()
{
    static CNullIdea _NullIdea;
    return &_NullIdea;
}

CIdeaDataBase::CIdeaDataBase() = default;

CIdeaDataBase::~CIdeaDataBase() = default;

void CIdeaDataBase::Clear()
{
    // Ideas go first, since they point at groups; the owned groups go last, since m_Groups holds
    // raw pointers to them.
    m_Ideas.Clear();
    m_Groups.clear();
    m_OwnedGroups.clear();
    m_nNumberOfIdeas = 0;
}

void CIdeaDataBase::InitFromFile(CReader* pReader)
{
    Clear();
    m_Ideas.AddNull(CNullIdea::GetNullIdea(), false);
    rules::ResetToCurrentKinds(*CNullIdea::GetNullIdea());
    // The null group comes first, so the setup log lists it as group #0.
    m_Groups.push_back(CNullIdeaGroup::GetNullIdeaGroup());
    // Indices keep counting across groups rather than restarting in each group.
    int32_t nextIndex = 1;
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        if (!rules::ReadBlockStatement(reader, "idea group"))
        {
            continue;
        }
        // m_OwnedGroups owns the group, while m_Groups keeps the file order together with the null
        // group.
        m_OwnedGroups.push_back(std::make_unique<CIdeaGroup>(reader.GetKey().GetString()));
        CIdeaGroup* const pGroup = m_OwnedGroups.back().get();
        m_Groups.push_back(pGroup);
        // The group's block is read to its closing brace; a statement that yields no idea block is
        // passed over.
        while (!reader.IsAtListEnd())
        {
            if (!rules::ReadBlockStatement(reader, "idea"))
            {
                continue;
            }
            CIdea* const pIdea =
                m_Ideas.Adopt(std::make_unique<CIdea>(reader.GetKey().GetString(), pGroup, nextIndex++), reader, false);
            // The idea joins its group before its block is read.
            pGroup->AddIdea(pIdea);
            pIdea->Read(reader);
        }
        // The group's closing brace.
        reader.ReadToken();
    }
    // For example, groups of 3 and 4 ideas leave nextIndex at 8, which gives 7 ideas and an index
    // limit of 8.
    m_nNumberOfIdeas = nextIndex - 1;
    int32_t position = 0;
    for (CIdeaGroup const* pGroup : m_Groups)
    {
        // One log line per group, with its ideas' names appended to the same line.
        CLogStream line = Log(__FILE__, __LINE__, GameSetup.GetKey());
        line << "Idea Group #" << position++ << " tag = " << pGroup->GetKey() << " name = " << pGroup->GetName()
             << " ===>";
        for (CIdea const* pIdea : pGroup->GetIdeas())
        {
            line << pIdea->GetName() << " ";
        }
    }
}
