// The sample world's rules, countries and provinces in place, with history hooks, for the history tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/ruledatabases.h"
#include "game/world/gamelog.h"
#include "game/world/date.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"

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

class sample_world : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        CReferenceObject::TotalInit(0, 1);
        history::InstallHooks();
        rules::UnloadDatabases();
        rules::LoadDatabases();
        CMap::UninitialiseInstance();
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, id < 70));
            CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(id, m_Templates.back().get()));
        }
        CCurrentGameState::AccessInstance()->Initialise();
        CHistoryDataBase::SetFolders(CHistoryDataBase::SFolders());
    }
    void TearDown() override
    {
        CCurrentGameState::AccessInstance()->Clear();
        CCurrentGameState::UninitialiseInstance();
        CHistoryDataBase::UninitialiseInstance();
        CMap::UninitialiseInstance();
        rules::UnloadDatabases();
        CMonarch::DeleteHistoricalMonarchs();
        CReferenceObject::TotalCleanup();
    }

    static CProvince& Province(int32_t id) { return *CMap::AccessInstance()->GetProvince(id); }
    static CCountry& Country(char const* tag)
    {
        CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
        return *pCountries->GetCountry(pCountries->GetTag(tag));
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

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
};
} // namespace historytest
