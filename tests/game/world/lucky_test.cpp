// The lucky countries: up to eight, chosen among the living countries the computer runs, at the start of a new game
// and again after an annexation.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/system/system.h"
#include "game/world/human.h"
#include "preparedworld.h"

namespace
{
// Each helper walks m_pGame->GetCountries(). Entries in that list may be null, so every helper
// skips nulls before touching a country.
class lucky_countries : public preparedworld::prepared_world
{
protected:
    int32_t CountLucky() const
    {
        int32_t lucky = 0;
        for (CCountry const* pCountry : m_pGame->GetCountries())
        {
            lucky += pCountry != nullptr && pCountry->IsLucky() ? 1 : 0;
        }
        return lucky;
    }

    // Candidates are the countries that exist and whose controller type is CONTROLLER_COMPUTER.
    // This is the pool the tests hold the lucky draw to.
    int32_t CountCandidates() const
    {
        int32_t candidates = 0;
        for (CCountry const* pCountry : m_pGame->GetCountries())
        {
            candidates += pCountry != nullptr && pCountry->Exists() &&
                                  m_pGame->GetControllerType(pCountry->GetCountryTag()) == CONTROLLER_COMPUTER
                              ? 1
                              : 0;
        }
        return candidates;
    }

    // Resets every flag, so the next DetermineLuckyCountries starts from zero lucky countries
    // rather than topping up the new game's eight.
    void ClearLuck()
    {
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            if (pCountry != nullptr)
            {
                pCountry->SetLucky(false);
            }
        }
    }
};
} // namespace

TEST_F(lucky_countries, ANewGameHasEightLuckyCountriesAllAliveAndRunByTheComputer)
{
    // More than eight candidates, so the cap of eight decides the count, not the size of the pool.
    ASSERT_GT(CountCandidates(), 8);
    EXPECT_EQ(8, CountLucky());
    for (CCountry const* pCountry : m_pGame->GetCountries())
    {
        if (pCountry != nullptr && pCountry->IsLucky())
        {
            CString const name = pCountry->GetCountryTag().GetTagString();
            EXPECT_TRUE(pCountry->Exists()) << name.GetCharPtr();
            EXPECT_EQ(CONTROLLER_COMPUTER, m_pGame->GetControllerType(pCountry->GetCountryTag())) << name.GetCharPtr();
        }
    }
    EXPECT_FALSE(Country("BRV")->IsLucky());
}

TEST_F(lucky_countries, APlayersCountryIsNeverChosen)
{
    ClearLuck();
    for (char const* tag : { "SRN", "HRN", "KLV", "CRV", "EBH" })
    {
        // Giving these tags to remote players takes them out of the candidate pool before the
        // draw.
        m_pGame->SetController(Tag(tag), CONTROLLER_REMOTE_PLAYER);
    }

    m_pGame->DetermineLuckyCountries();

    for (char const* tag : { "SRN", "HRN", "KLV", "CRV", "EBH" })
    {
        EXPECT_FALSE(Country(tag)->IsLucky()) << tag;
    }
    // The expected count is min(candidates, 8). For example, 30 candidates give 8, and 5
    // candidates give 5.
    EXPECT_EQ(CountCandidates() < 8 ? CountCandidates() : 8, CountLucky());
}

TEST_F(lucky_countries, AWorldWithEightLuckyCountriesDrawsNothingAndOneShortDrawsOneMore)
{
    ASSERT_EQ(8, CountLucky());
    // Counts draws before the call. With all eight places already filled, the call must not
    // consume a single random number.
    int32_t const draws = CSystem::_nRandomCount;
    m_pGame->DetermineLuckyCountries();
    EXPECT_EQ(draws, CSystem::_nRandomCount);

    CCountry* pFormer = nullptr;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        // The pFormer check stops after the first lucky country found, so exactly one place is
        // freed and seven stay lucky.
        if (pFormer == nullptr && pCountry != nullptr && pCountry->IsLucky())
        {
            pFormer = pCountry;
            pCountry->SetLucky(false);
        }
    }
    ASSERT_NE(nullptr, pFormer);
    m_pGame->DetermineLuckyCountries();
    // The seven still lucky are skipped. With, say, 20 candidates, the pass draws 20 - 7 = 13
    // times.
    EXPECT_EQ(8, CountLucky());
    // One pass over the candidates that were not lucky: one draw each.
    EXPECT_EQ(draws + CountCandidates() - 7, CSystem::_nRandomCount);
}

TEST_F(lucky_countries, FewerCandidatesThanPlacesMakesEveryCandidateLucky)
{
    ClearLuck();
    int32_t players = 0;
    for (CCountry const* pCountry : m_pGame->GetCountries())
    {
        // CountCandidates is evaluated again on each pass. Converting existing countries stops
        // once only five candidates remain.
        if (pCountry != nullptr && pCountry->Exists() && CountCandidates() > 5)
        {
            m_pGame->SetController(pCountry->GetCountryTag(), CONTROLLER_REMOTE_PLAYER);
            ++players;
        }
    }
    // Five candidates against eight places, so the short pool, not the cap, should set the count.
    ASSERT_EQ(5, CountCandidates());
    ASSERT_GT(players, 0);

    m_pGame->DetermineLuckyCountries();

    EXPECT_EQ(5, CountLucky());
}
