// CGameState: the choice of the lucky countries, the computer-run countries a ruler's death never costs their crown.
#include "engine/core/random.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/rules/technology.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
constexpr CRandom::EDebugRandom RANDOM_LUCKY = 34;
// The number of lucky countries a world keeps.
constexpr int32_t LUCKY_COUNTRIES = 8;
// Passes over the countries before the search gives up.
constexpr int32_t LUCKY_ATTEMPTS = 3000;

// The weight of a candidate: its group's modifier squared times its potential base tax, never below 0.
int32_t LuckWeight(CCountry const& country)
{
    CTechnologyGroup const* const pGroup = country.GetTechnologyGroup();
    CFixedPoint const modifier = pGroup != nullptr ? pGroup->GetModifier() : CFixedPoint();
    int32_t const weight = (modifier * modifier * country.GetPotentialBaseTax()).GetTruncated();
    return weight > 0 ? weight : 0;
}
} // namespace

void CGameState::DetermineLuckyCountries()
{
    int32_t wanted = LUCKY_COUNTRIES;
    for (CCountry const* pCountry : m_Countries)
    {
        if (pCountry != nullptr && pCountry->Exists() && pCountry->IsLucky())
        {
            --wanted;
        }
    }
    for (int32_t attempts = LUCKY_ATTEMPTS; wanted > 0 && attempts > 0; --attempts)
    {
        int32_t candidates = 0;
        int32_t best = 0;
        CCountry* pBest = nullptr;
        for (CCountry* pCountry : m_Countries)
        {
            if (pCountry == nullptr || !pCountry->Exists() ||
                GetControllerType(pCountry->GetCountryTag()) != CONTROLLER_COMPUTER || pCountry->IsLucky())
            {
                continue;
            }
            ++candidates;
            int32_t const weight = LuckWeight(*pCountry);
            int32_t const score = weight / 8 + CRandom::GetInteger(RANDOM_LUCKY) % (weight + 1);
            if (score > best)
            {
                best = score;
                pBest = pCountry;
            }
        }
        if (candidates == 0)
        {
            break;
        }
        if (pBest != nullptr)
        {
            pBest->SetLucky(true);
            --wanted;
        }
    }
    for (CCountry const* pCountry : m_Countries)
    {
        if (pCountry != nullptr && pCountry->IsLucky())
        {
            Log(__FILE__, __LINE__, GameRelease.GetKey())
                << pCountry->GetCountryTag().GetTagString() << " is a 'lucky' nation.";
        }
    }
}
