// Province life: the monthly rebuild of every province modifier and the yearly values the countries sum each month.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/tradegoods.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/memoryio.h"

namespace
{
// Ids run from 0 to 399, each the index of its template and province.
constexpr int32_t NO_OF_PROVINCES = 400;

// Empties the database of the given type and reads it from a file under the data folder.
template<class TDataBase>
void LoadRules(char const* path)
{
    CReader reader(new CTextLexer(CString(path)), CString("UNNAMED_SESSION"));
    TDataBase::UninitialiseInstance();
    TDataBase::AccessInstance()->InitFromFile(&reader);
}

// The sample world's rules and a chain of owned cities, each bordering the next.
class CProvinceWorld
{
public:
    CProvinceWorld()
    {
        // The rule paths below are read relative to this folder.
        SetDataFolder(RZ5_SOURCE_DIR "/data");
        // Modifier definitions are set up before any rules are read and released last in the
        // destructor.
        CModifier::InitDefinitions();
        CTextDatabase::SetInstance(new CTextDatabase());
        LoadRules<CStaticModifierDataBase>("common\\static_modifiers.txt");
        LoadRules<CBuildingDataBase>("common\\buildings.txt");
        LoadRules<CTradeGoodsDataBase>("common\\tradegoods.txt");
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        // REB is listed but owns no province; only the next three are handed out.
        support::CMemoryReader reader("REB = { } SRN = { } CRV = { } HRN = { }\n");
        CCountryDataBase::AccessInstance()->InitFromFile(reader.get(), nullptr);
        char const* const owners[] = { "SRN", "CRV", "HRN" };
        CArray<CProvince*> provinces;
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, static_cast<uint32_t>(id), true));
            // Each id from 2 on borders the one before it, both ways, so ids 1 to 399 form one
            // chain and id 0 borders nothing.
            if (id > 1)
            {
                SAdjacency adjacency;
                adjacency.m_nTo = id - 1;
                m_Templates.back()->AddAdjacency(adjacency);
                adjacency.m_nTo = id;
                m_Templates[static_cast<size_t>(id - 1)]->AddAdjacency(adjacency);
            }
            // Winter runs 0, 1, 2, 3 and repeats along the chain, the same value the province gets
            // below.
            m_Templates.back()->SetWinter(id % 4);
        }
        CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::AccessInstance();
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates[static_cast<size_t>(id)].get()));
            CProvince& province = *m_Provinces.back();
            // Owners cycle SRN, CRV, HRN by id % 3, so each holds about a third of the chain.
            province.SetOwner(CCountryDataBase::AccessInstance()->GetTag(owners[id % 3]), CRZ5Date(), false, false);
            // City sizes grow steadily: id 0 has 500, id 399 has 500 + 997 * 399 = 398,303.
            province.SetCitySize(CFixedPoint(500 + 997 * id), false, false);
            // Base tax cycles from 1 to 7 and manpower from 0 to 3, so the provinces differ in the
            // values summed below.
            province.SetBaseTax(CFixedPoint(1 + id % 7), false);
            province.SetManpower(CFixedPoint(id % 4), false);
            // The trade goods cycle through every kind in the database; a null entry leaves the
            // province without goods.
            if (CTradeGoods const* const pOne = pGoods->GetTradeGoods(id % pGoods->GetNumberOfTradeGoods()))
            {
                province.SetTradeGoods(pOne, false);
            }
            province.SetWinterLevel(id % 4);
            provinces.push_back(&province);
        }
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1500, 2, 0));
    }
    ~CProvinceWorld()
    {
        // The game state drops its pointers before the provinces are freed; the databases then go
        // in the reverse of their loading order.
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>());
        m_Provinces.clear();
        m_Templates.clear();
        CCountryDataBase::UninitialiseInstance();
        CTradeGoodsDataBase::UninitialiseInstance();
        CBuildingDataBase::UninitialiseInstance();
        CStaticModifierDataBase::UninitialiseInstance();
        CTextDatabase::SetInstance(nullptr);
        CModifier::DeinitDefinitions();
    }
    CProvinceWorld(CProvinceWorld const&) = delete;
    CProvinceWorld& operator=(CProvinceWorld const&) = delete;

    std::vector<std::unique_ptr<CProvince>> const& GetProvinces() const { return m_Provinces; }

private:
    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
    std::vector<std::unique_ptr<CProvince>> m_Provinces;
};

void BM_ProvinceModifierRebuild(benchmark::State& state)
{
    // Each iteration rebuilds the modifiers of all 400 provinces, one after another along the
    // chain.
    CProvinceWorld const world;
    for (auto _ : state)
    {
        for (auto const& pProvince : world.GetProvinces())
        {
            pProvince->CalculateModifier();
        }
    }
    state.SetItemsProcessed(state.iterations() * NO_OF_PROVINCES);
}
BENCHMARK(BM_ProvinceModifierRebuild)->Unit(benchmark::kMicrosecond);

void BM_ProvinceYearlyValues(benchmark::State& state)
{
    CProvinceWorld const world;
    // Modifiers are built once, untimed, so the timed loop only reads values already derived from
    // them.
    for (auto const& pProvince : world.GetProvinces())
    {
        pProvince->CalculateModifier();
    }
    for (auto _ : state)
    {
        CFixedPoint total;
        for (auto const& pProvince : world.GetProvinces())
        {
            // Four values of each province are summed into one total, which goes to DoNotOptimize
            // so no call is dropped.
            total += pProvince->GetCurrentTaxIncome() + pProvince->GetProductionIncome() +
                     pProvince->GetCurrentManpowerIncome() + pProvince->GetRevoltRisk();
        }
        benchmark::DoNotOptimize(total);
    }
    // Items are provinces, so the rate reads as provinces per second.
    state.SetItemsProcessed(state.iterations() * NO_OF_PROVINCES);
}
BENCHMARK(BM_ProvinceYearlyValues)->Unit(benchmark::kMicrosecond);
} // namespace
