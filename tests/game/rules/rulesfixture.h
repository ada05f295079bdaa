// Test support for the rule databases: modifier kinds in place, readers over text, and the lines logged meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/advisortype.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/rules/nativetype.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/spyaction.h"
#include "game/rules/tradegoods.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace rulestest
{
// Every line a problem: the game's error category and the engine's.
inline bool IsProblem(support::SLoggedLine const& line)
{
    return line.m_nCategory == GameError.GetKey() || line.m_nCategory == KorvenhaldError.GetKey();
}

inline std::vector<std::string> Problems(support::CLogRecorder const& log)
{
    std::vector<std::string> problems;
    for (support::SLoggedLine const& line : log.Lines())
    {
        if (IsProblem(line))
        {
            problems.push_back(line.m_Text);
        }
    }
    return problems;
}

inline std::vector<std::string> SetupLines(support::CLogRecorder const& log)
{
    std::vector<std::string> lines;
    for (support::SLoggedLine const& line : log.Lines())
    {
        if (line.m_nCategory == GameSetup.GetKey())
        {
            lines.push_back(line.m_Text);
        }
    }
    return lines;
}

// A database filled from text, through the reader a loader would give it.
template<class TDataBase>
TDataBase& Load(std::string const& text)
{
    support::CMemoryReader reader(text);
    TDataBase::UninitialiseInstance();
    TDataBase* const pDataBase = TDataBase::AccessInstance();
    pDataBase->InitFromFile(reader.get());
    return *pDataBase;
}

// Modifier kinds exist while a test runs; the log is recorded.
class rules_test : public ::testing::Test
{
protected:
    void SetUp() override { CModifier::InitDefinitions(); }
    void TearDown() override
    {
        // The records hold modifier entries of the kinds: they go first.
        CTradeGoodsDataBase::UninitialiseInstance();
        CBuildingDataBase::UninitialiseInstance();
        CGovernmentDataBase::UninitialiseInstance();
        CPolicyDataBase::UninitialiseInstance();
        CIdeaDataBase::UninitialiseInstance();
        CAdvisorTypeDataBase::UninitialiseInstance();
        CReligionDataBase::UninitialiseInstance();
        CCultureDataBase::UninitialiseInstance();
        CNativeTypeDataBase::UninitialiseInstance();
        CSpyActionDataBase::UninitialiseInstance();
        CSubUnitDataBase::UninitialiseInstance();
        CModifier::DeinitDefinitions();
    }

    support::CLogRecorder m_Log;
};
} // namespace rulestest
