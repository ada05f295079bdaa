// The economy tests' forty provinces with the sample world's countries, for the centres of trade: modifiers of
// the merchant kinds, relations between countries, the trade technology and the next draw of the generator.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../country/economyfixture.h"
#include "engine/core/random.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/trade/trademanagement.h"

namespace tradetest
{
// Each line defines one named modifier with a single merchant effect, so a test can grant it by
// name through Modify; placement_up and placement_down move the same chance by opposite amounts.
inline constexpr char MERCHANT_MODIFIERS[] = "placement_up = { merchant_placement_chance = 1 }\n"
                                             "placement_down = { merchant_placement_chance = -1 }\n"
                                             "cheap_merchants = { merchant_cost = -0.95 }\n"
                                             "sharp_traders = { merchant_compete_chance = 0.2 }\n"
                                             "master_traders = { merchant_compete_chance = 2 }\n"
                                             "abroad_traders = { foreign_merchant_compete_chance = 0.1 }\n";

// Builds on the economy fixture. Its SetUp reloads the static modifiers with the merchant ones
// added and recomputes every country's modifier, and its static helpers change the shared game
// that Game() returns.
class trade_world : public economytest::economy_world
{
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the modifier database is reloaded on top of the world it
        // has built.
        economy_world::SetUp();
        // The sample world's modifier file is read whole and in binary mode, so its bytes reach
        // the parser untranslated.
        std::ifstream file(RZ5_SOURCE_DIR "/data/common/static_modifiers.txt", std::ios::binary);
        std::string const sample((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The newline stops the sample file's last line from running into the first test modifier;
        // the merchant modifiers come last.
        support::CMemoryReader reader(sample + "\n" + economytest::TEST_MODIFIERS + MERCHANT_MODIFIERS);
        CStaticModifierDataBase::AccessInstance()->InitFromFile(&*reader);
        // Countries computed their modifiers before this reload, so each one applies its
        // technologies again, if it has a status, and recalculates.
        for (CCountry* pCountry : Game().GetCountries())
        {
            if (CTechnologyStatus* const pTechnology = pCountry->GetTechnologyStatus())
            {
                pTechnology->ApplyAllTechnologies();
            }
            pCountry->CalculateModifier();
        }
    }

    static CTradeManagement& Trade() { return Game().AccessTrade(); }
    static CCenterOfTrade* Centre(int32_t id) { return Trade().FindCenter(&Province(id)); }

    // The country owns the provinces, has the first as its capital and has discovered them.
    static void Realm(CCountry& country, std::initializer_list<int32_t> provinces)
    {
        for (int32_t const id : provinces)
        {
            Own(country, id);
            Province(id).Discover(country.GetCountryTag());
        }
        country.SetCapital(*provinces.begin(), false);
    }
    static void Modify(CCountry& country, char const* name)
    {
        // The recalculation follows at once, so the effect is already in place when the test reads
        // any value.
        GiveModifier(country, name);
        country.CalculateModifier();
    }
    // Sets the trade technology's level and applies what it brings.
    static void TradeLevel(CCountry& country, int32_t level)
    {
        // ASSERT_NE fails the test and leaves only this helper, so the caller goes on unless it
        // checks HasFatalFailure.
        CTechnologyTable const* const pTrade = CTechnologyDataBase::AccessInstance()->GetTable(CString("trade_tech"));
        ASSERT_NE(pTrade, nullptr);
        // Setting the level alone changes nothing: the technologies must be applied and then the
        // modifier recalculated, in that order.
        country.GetTechnologyStatus()->SetLevel(*pTrade, level);
        country.GetTechnologyStatus()->ApplyAllTechnologies();
        country.CalculateModifier();
    }
    template<class TRelation>
    static void Relate(char const* first, char const* second)
    {
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(Tag(first), Tag(second), CRZ5Date(1450, 1, 1));
        // The diplomacy takes ownership of the relation, which starts on 1 January 1450.
        Game().AccessDiplomacy().AddOwnedActive(std::move(pRelation));
    }
    static void Embargo(char const* from, char const* against)
    {
        // Expects a relation from the first country to the second to exist already, because the
        // result is dereferenced unchecked.
        Country(from).GetRelation(Tag(against))->SetEmbargoing(true);
    }
    static void Level(CCenterOfTrade* pCentre, char const* tag, int32_t level)
    {
        pCentre->GetMerchant(Tag(tag))->SetLevel(level);
        // The centre's total is recomputed after every change of level, so its sums match the new
        // level.
        pCentre->CalculateTotalLevel();
    }
    // The value the synchronised generator's next draw gives.
    static int32_t NextDraw()
    {
        // The value is computed from the generator's current state without drawing, so a test can
        // predict what the trade code draws next.
        return random_rules::ToInteger(random_rules::Step(static_cast<uint32_t>(CRandom::GetState())));
    }
    // Tests compare this count before and after a call to see how many draws it made.
    static int32_t Draws() { return CSystem::_nRandomCount; }
};
} // namespace tradetest
