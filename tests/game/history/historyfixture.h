// The sample world's rules, countries and provinces in place, with history hooks, for the history tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "game/history/historydatabase.h"
#include "game/world/gamelog.h"
#include "game/world/date.h"
#include "support/logrecorder.h"
#include "tests/game/world/rulesworld.h"

namespace historytest
{
inline constexpr int32_t NO_OF_PROVINCES = 88;
// The day the sample world starts.
inline CRZ5Date const START(1453, 4, 29);

// The date written as the data write it, e.g. "1453.4.29".
inline CRZ5Date Date(char const* text)
{
    return CRZ5Date(CString(text));
}

// The sample world's rules and countries on provinces 0 to 87, land up to 69
// and sea from 70; provinces and countries keep their history as their setters
// change them, and no history folders are set.
class sample_world : public rulesworld::rules_world
{
protected:
    int32_t NumberOfProvinces() const override { return NO_OF_PROVINCES; }
    bool IsLand(int32_t id) const override { return id < 70; }
    void BeforeRules() override { history::InstallHooks(); }
    void AfterGame() override { CHistoryDataBase::UninitialiseInstance(); }

    void SetUp() override
    {
        rules_world::SetUp();
        CDirectorySettings::Deinit();
    }

    static std::vector<std::string> Problems(support::CLogRecorder const& log)
    {
        std::vector<std::string> problems;
        for (support::SLoggedLine const& line : log.Lines())
        {
            if (line.m_nCategory == GameError.GetKey())
            {
                problems.push_back(line.m_Text);
            }
        }
        return problems;
    }
};
} // namespace historytest
