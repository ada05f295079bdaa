// The spy action database: reading spies.txt.
#include "game/rules/spyaction.h"

#include <climits>

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/script/effect.h"
#include "game/script/trigger.h"
#include "game/world/gamelog.h"

namespace
{
// A script block of the action; true when the statement held one. A plain
// value in its place is passed over, so that nothing is read as its block.
bool ReadBlock(CReader& reader, CPersistent& block)
{
    // A statement whose value is not an opening brace has no block; its value token is skipped so
    // that it is not read as the action's block.
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.SkipToken();
        return false;
    }
    // The block's own Read consumes everything up to its closing brace.
    block.Read(reader);
    return true;
}
} // namespace

// The name is registered as a dynamic lexer token, and the id is kept. The effect and both
// triggers are made empty at once, so the getters can dereference them even when the file gives no
// block.
CSpyAction::CSpyAction(CString const& name)
    : m_Name(name)
    , m_nToken(CLexer::AddDynamicToken(name))
    , m_pEffect(std::make_unique<CEffect>())
    , m_pTrigger(std::make_unique<CAndTrigger>())
    , m_pAIWillDo(std::make_unique<CAndTrigger>())
{
}

CSpyAction::~CSpyAction() = default;

// Each key reads one value or block into its member. A key seen twice keeps the later value for
// plain values.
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
        // ReadBlock runs first, so the block is always read. OR-ing with the old flag keeps it set
        // when an earlier statement of this action already gave a block, even if this one held a
        // plain value.
        m_bHasEffect = ReadBlock(reader, *m_pEffect) || m_bHasEffect;
        return;
    case KEYWORD_TRIGGER:
        m_bHasTrigger = ReadBlock(reader, *m_pTrigger) || m_bHasTrigger;
        return;
    case KEYWORD_AI_WILL_DO:
        m_bHasAIWillDo = ReadBlock(reader, *m_pAIWillDo) || m_bHasAIWillDo;
        return;
    default:
        // Other keys are no rules of an action.
        reader.SkipToken();
        return;
    }
}

namespace
{
// Chances are kept in thousandths: ONE is a certain chance, and each difficulty step takes off a
// tenth.
int64_t const ONE = 1000;
int64_t const PERCENT = 100;
int64_t const DIFFICULTY_STEP = 100;
int64_t const DISCOVERY_BASE = 500;

// A chance in thousandths as whole percent, 1 to 99. The sums are taken in 64
// bits, so that no value from data can wrap them.
int32_t ClampedPercent(int64_t thousandths)
{
    // Multiplying by 100 and dividing by 1000 gives thousandths / 10. For example 550 → 55000 → 55
    // percent, and 5 → 500, which is below 1000, so it gives 1.
    int64_t const percentThousandths = thousandths * PERCENT;
    if (percentThousandths < ONE)
    {
        return 1;
    }
    if (percentThousandths > 99 * ONE)
    {
        return 99;
    }
    return static_cast<int32_t>(percentThousandths / ONE);
}
} // namespace

int32_t CSpyAction::GetCost(CFixedPoint senderSpiesCost) const
{
    // The modifier's underlying value is read on the same thousandths scale as ONE. For example, a
    // cost of 50 and an underlying value of 200 give 50 × 1200 / 1000 = 60. The 64-bit product is
    // clamped to the int32 range before it is returned.
    int64_t const cost = static_cast<int64_t>(m_nCost) * (ONE + senderSpiesCost.GetUnderlyingValue()) / ONE;
    return cost > INT32_MAX ? INT32_MAX : (cost < INT32_MIN ? INT32_MIN : static_cast<int32_t>(cost));
}

int32_t CSpyAction::GetSuccessChance(SSpyTargetFacts const& target) const
{
    // A failed capital or port condition gives 0, below the 1-to-99 clamp, so the action is ruled
    // out rather than made unlikely.
    if ((m_bCapitalOnly && !target.m_bOwnersCapital) || (m_bPortOnly && !target.m_bHasPort))
    {
        return 0;
    }
    // For example, difficulty 3 and defences with underlying values 100 and 50 give 1000 − 300 −
    // 100 − 50 = 550, which is 55 percent.
    int64_t const chance = ONE - static_cast<int64_t>(m_nDifficulty) * DIFFICULTY_STEP -
                           target.m_ControllerSpyDefence.GetUnderlyingValue() -
                           target.m_LocalSpyDefence.GetUnderlyingValue();
    return ClampedPercent(chance);
}

int32_t CSpyAction::GetDiscoverChance(SSpyTargetFacts const& target, CFixedPoint senderSpyEfficiency) const
{
    // The target's controller raises the chance and the sender's efficiency lowers it. Equal
    // efficiencies give 500, which is 50 percent.
    int64_t const chance = DISCOVERY_BASE + target.m_ControllerSpyEfficiency.GetUnderlyingValue() -
                           static_cast<int64_t>(senderSpyEfficiency.GetUnderlyingValue());
    return ClampedPercent(chance);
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

// Records from an earlier load are dropped first. A null reader leaves the database empty and logs
// nothing.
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
        // Adopt files the new action under its key and returns it. The action is then read from
        // the same statement's block.
        m_Actions.Adopt(std::make_unique<CSpyAction>(reader.GetKey().GetString()), reader)->Read(reader);
    }
    // The logged position is the index that GetSpyAction(int32_t) answers to.
    int32_t position = 0;
    for (CSpyAction const* pAction : m_Actions.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "SpyAction #" << position++ << " tag = " << pAction->GetKey() << " name = " << pAction->GetName();
    }
}
