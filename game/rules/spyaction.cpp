// The spy action database: reading spies.txt.
#include "game/rules/spyaction.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/world/gamelog.h"

CSpyAction::CSpyAction(CString const& name)
    : m_Name(name)
    , m_nToken(CLexer::AddDynamicToken(name))
{
}

void CSpyAction::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_COST:
        reader.Read(m_nCost);
        return;
    case KEYWORD_PRESTIGE:
        reader.Read(m_Prestige);
        return;
    case KEYWORD_BADBOY:
        reader.Read(m_nBadboy);
        return;
    case KEYWORD_DIFFICULTY:
        reader.Read(m_nDifficulty);
        return;
    case KEYWORD_CAPITAL:
        m_bCapitalOnly = rules::IsYes(reader);
        return;
    case KEYWORD_PORT:
        m_bPortOnly = rules::IsYes(reader);
        return;
    case KEYWORD_EFFECT:
        m_bHasEffect = true;
        reader.SkipToken();
        return;
    case KEYWORD_TRIGGER:
        m_bHasTrigger = true;
        reader.SkipToken();
        return;
    case KEYWORD_AI_WILL_DO:
        m_bHasAIWillDo = true;
        reader.SkipToken();
        return;
    default:
        // Other keys are no rules of an action.
        reader.SkipToken();
        return;
    }
}

CString CSpyAction::GetName() const
{
    return rules::LocalisedText(m_Name);
}

CString CSpyAction::GetDescriptionOfEffect() const
{
    return rules::LocalisedText(m_Name + "_desc");
}

CSpyActionDataBase::CSpyActionDataBase() = default;

CSpyActionDataBase::~CSpyActionDataBase() = default;

void CSpyActionDataBase::InitFromFile(CReader* pReader)
{
    m_Actions.Clear();
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        if (!rules::ReadBlockStatement(reader, "spy action"))
        {
            continue;
        }
        m_Actions.Adopt(std::make_unique<CSpyAction>(reader.GetKey().GetString()), reader)->Read(reader);
    }
    int32_t position = 0;
    for (CSpyAction const* pAction : m_Actions.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "SpyAction #" << position++ << " tag = " << pAction->GetKey() << " name = " << pAction->GetName();
    }
}
