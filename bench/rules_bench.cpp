// Loading the rule databases: the whole common folder of the sample world in the game's order.
#include <benchmark/benchmark.h>

#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/rules/commonfolder.h"
#include "game/rules/ruledatabases.h"
#include "port/platform/files.h"

namespace
{
void BM_LoadCommonFolder(benchmark::State& state)
{
    if (!SetDataFolder(RZ5_SOURCE_DIR "/data"))
    {
        state.SkipWithError("no sample world data folder");
        return;
    }
    CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
    // The set-up lines go nowhere: the reading is measured, not the log files.
    CLogger::SetInstance(new CNullLogger());
    CDirectorySettings::Deinit();
    for (auto _ : state)
    {
        rules::LoadDatabases();
        state.PauseTiming();
        rules::UnloadDatabases();
        state.ResumeTiming();
    }
    CLogger::UninitialiseInstance();
    CTextDatabase::SetInstance(nullptr);
}
BENCHMARK(BM_LoadCommonFolder)->Unit(benchmark::kMillisecond);
} // namespace
