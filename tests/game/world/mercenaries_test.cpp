// Mercenary offers on a new game of the sample world: the daily refill by the scoring rule, queues growing to twelve,
// what disqualifies a province, recruiters, the tutorial, and the offers' save form with damaged input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/military/subunitdatabase.h"
#include "game/world/gamelog.h"
#include "game/world/mercenarygenerator.h"
#include "sampleworldgame.h"
#include "savefolder.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"

namespace
{
using worldgame::CHandRandom;

// Offers come from the CMercenaryGenerator singleton. SetUp fixes every country's preferred
// infantry before rebuilding the queues, so the hand computation below and the generator both read
// the same preferences.
class mercenaries : public worldgame::game_with_map
{
protected:
    // Every country prefers the first infantry of its own group, as a country's default sub-units would have it,
    // and the offers start again from one refill.
    void SetUp() override
    {
        worldgame::game_with_map::SetUp();
        // The loop starts at index 1, so the country in slot 0 keeps whatever preference it had.
        for (size_t index = 1; index < m_pGame->GetCountries().size(); ++index)
        {
            CCountry* const pCountry = m_pGame->GetCountries()[index];
            for (CSubUnitDefinition const* pDefinition : CSubUnitDataBase::AccessInstance()->GetSubUnits())
            {
                // The null check stops a definition without a group from matching a country
                // without a group. The break keeps the first match in database order.
                if (pDefinition->GetType() == SUBUNIT_INFANTRY && pDefinition->GetTechnologyGroup() != nullptr &&
                    pDefinition->GetTechnologyGroup() == pCountry->GetTechnologyGroup())
                {
                    pCountry->SetSubunitTypePreferred(SUBUNIT_INFANTRY, pDefinition);
                    break;
                }
            }
        }
        // Clear followed by one Update means every test starts from queues holding exactly one
        // refill.
        Offers().Clear();
        Offers().Update();
    }

    static CMercenaryGenerator& Offers() { return CMercenaryGenerator::AccessInstance(); }
    static int32_t Groups() { return CTechnologyDataBase::AccessInstance()->GetNumberOfGroups(); }

    // Whether the rules let the province offer to the group: an owner of the group whose preferred infantry is of
    // the group, and a base tax above 0.001.
    bool Qualifies(CProvince const& province, int32_t group) const
    {
        CCountryTag const& owner = province.GetOwner();
        // These cases are rejected before the owner is looked up, because pOwner is dereferenced
        // below without a check.
        if (province.GetID() == 0 || owner.GetID() == 0 || owner.IsTag("XXX"))
        {
            return false;
        }
        CCountry const* const pOwner = m_pGame->GetCountry(owner);
        CSubUnitDefinition const* const pInfantry = pOwner->GetSubunitTypePreferred(SUBUNIT_INFANTRY);
        // The tax test is strictly above 0.001. So a province taxed exactly 0.001, and one taxed
        // 0, both fail it.
        return province.GetBaseTax() > CFixedPoint(0.001f) && GroupOf(pOwner) == group && pInfantry != nullptr &&
               pInfantry->GetTechnologyGroup() != nullptr && pInfantry->GetTechnologyGroup()->GetIndex() == group;
    }

    // The offer one refill adds to each group with a short queue, computed by hand: in ascending group and map
    // order one draw per qualifying province; p = manpower / base tax × 100 + 1; score = trunc(p / 4 + r mod trunc(p)).
    std::vector<CProvince*> ExpectedRefill(CHandRandom& hand) const
    {
        // Indexed by group. Slot 0 always stays null, because the loop starts at group 1.
        std::vector<CProvince*> expected(static_cast<size_t>(Groups()), nullptr);
        for (int32_t group = 1; group < Groups(); ++group)
        {
            // A full queue is skipped before any draw. This keeps the hand in step with the
            // generator, which also draws nothing for a full queue.
            if (Offers().GetNoAvailableSubunit(group) >= CMercenaryGenerator::OFFER_LIMIT)
            {
                continue;
            }
            int32_t best = 0;
            for (CProvince* pProvince : m_pGame->GetProvinces())
            {
                // A province that does not qualify consumes no draw. Only qualifying provinces
                // advance the hand, in map order.
                if (!Qualifies(*pProvince, group))
                {
                    continue;
                }
                // Worked example: manpower 3 at base tax 6 gives 0.5 × 100 + 1 = 51. A draw of 70
                // gives 70 mod 51 = 19. Then 51/4 = 12.75, plus 19, is 31.75, which truncates to
                // 31.
                CFixedPoint const p =
                    pProvince->GetManpower() / pProvince->GetBaseTax() * CFixedPoint(100) + CFixedPoint(1);
                int32_t const r = hand.Next();
                // Only in least-weight mode does a truncated weight below 1 become 1. Since r mod
                // 1 is 0, such a province scores just trunc(p/4).
                int32_t const divisor = m_bLeastWeightOne && p.GetTruncated() < 1 ? 1 : p.GetTruncated();
                int32_t const score = (p / CFixedPoint(4) + CFixedPoint(r % divisor)).GetTruncated();
                // Strict comparison: on a tie, the earlier province in map order keeps the place.
                // Since best starts at 0, a province scoring 0 is never chosen.
                if (score > best)
                {
                    best = score;
                    expected[static_cast<size_t>(group)] = pProvince;
                }
            }
        }
        return expected;
    }

    std::vector<CProvince*> ExpectedRefillWithLeastWeight(CHandRandom& hand)
    {
        // The flag is set only around this one call, so other predictions use the plain divisor.
        m_bLeastWeightOne = true;
        std::vector<CProvince*> expected = ExpectedRefill(hand);
        m_bLeastWeightOne = false;
        return expected;
    }
    bool m_bLeastWeightOne = false;

    std::string SaveText() const { return m_Saves.Save(*m_pGame, "game.txt"); }

    // One list of province ids per group, including group 0, in queue order. This lets whole
    // queues be compared at once.
    std::vector<std::vector<int32_t>> Queues() const
    {
        std::vector<std::vector<int32_t>> queues;
        for (int32_t group = 0; group < Groups(); ++group)
        {
            queues.emplace_back();
            for (CProvince const* pProvince : Offers().GetOffers(group))
            {
                queues.back().push_back(pProvince->GetID());
            }
        }
        return queues;
    }

    worldgame::CSaveFolder const m_Saves;
};

TEST_F(mercenaries, EachRefillAddsTheBestScoringProvinceOfEveryShortQueue)
{
    // Starts from empty queues, so fourteen rounds take every group from zero up to the limit and
    // beyond.
    Offers().Clear();
    // A province taxed 0.001 and one taxed 0 never offer.
    int32_t const group = GroupOf(Country("SRN"));
    // Collects the qualifying provinces of SRN's group. The first two are then disqualified by
    // tax, so they must never appear in an offer.
    std::vector<CProvince*> own;
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        if (Qualifies(*pProvince, group))
        {
            own.push_back(pProvince);
        }
    }
    ASSERT_GE(own.size(), 3u) << "the sample world's group has provinces that offer";
    own[0]->SetBaseTax(CFixedPoint(0.001f), false);
    own[1]->SetBaseTax(CFixedPoint(0), false);
    // Fourteen rounds is more than the twelve a queue holds. The last rounds must therefore add
    // nothing to groups that are already full.
    for (int32_t round = 0; round < 14; ++round)
    {
        // A new hand is built each round, right before Update, so the predicted draws belong to
        // that round's refill.
        CHandRandom hand = Hand();
        std::vector<CProvince*> const expected = ExpectedRefill(hand);
        std::vector<std::vector<int32_t>> before = Queues();
        Offers().Update();
        for (int32_t g = 1; g < Groups(); ++g)
        {
            if (expected[static_cast<size_t>(g)] != nullptr)
            {
                // A refill appends its offer to the back of the queue, after the offers already
                // waiting.
                before[static_cast<size_t>(g)].push_back(expected[static_cast<size_t>(g)]->GetID());
            }
        }
        // The round number is printed, so a mismatch shows at which fill level the prediction and
        // the generator parted.
        ASSERT_EQ(before, Queues()) << round;
    }
    for (int32_t g = 1; g < Groups(); ++g)
    {
        EXPECT_LE(Offers().GetNoAvailableSubunit(g), CMercenaryGenerator::OFFER_LIMIT);
        for (CProvince const* pProvince : Offers().GetOffers(g))
        {
            EXPECT_NE(own[0], pProvince);
            EXPECT_NE(own[1], pProvince);
        }
    }
    // SRN's group still had qualifying provinces, so after fourteen rounds its queue must be
    // exactly full.
    EXPECT_EQ(CMercenaryGenerator::OFFER_LIMIT, Offers().GetNoAvailableSubunit(group));
}

TEST_F(mercenaries, AWeightBelowOneIsTakenAsOneWithALoggedLine)
{
    // Manpower 43 over a base tax of 0.002, times 100, runs past the fixed-point range and wraps below zero:
    // the draw is taken mod 1 instead of mod nothing.
    int32_t const group = GroupOf(Country("SRN"));
    CProvince* pProvince = nullptr;
    for (CProvince* pCandidate : m_pGame->GetProvinces())
    {
        if (pProvince == nullptr && Qualifies(*pCandidate, group))
        {
            pProvince = pCandidate;
        }
    }
    ASSERT_NE(nullptr, pProvince);
    pProvince->SetBaseTax(CFixedPoint(0.002f), false);
    pProvince->SetManpower(CFixedPoint(43), false);
    CFixedPoint const weight = pProvince->GetManpower() / pProvince->GetBaseTax() * CFixedPoint(100) + CFixedPoint(1);
    // Guards the premise. If the weight no longer falls below 1, the rest of the test would check
    // nothing.
    ASSERT_LT(weight.GetTruncated(), 1);
    // Every queue is emptied, so each group draws in this single refill, including SRN's group
    // with the damaged province.
    Offers().Clear();
    // The recorder is in place before Update, so the fallback line is caught.
    support::CLogRecorder log;
    CHandRandom hand = Hand();
    std::vector<CProvince*> const expected = ExpectedRefillWithLeastWeight(hand);
    Offers().Update();
    // Exactly one line for the one province whose weight fell below 1 in this refill.
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "Mercenary weight of province " + std::to_string(pProvince->GetID()) +
                                                   " below 1; 1 is used"));
    for (int32_t g = 1; g < Groups(); ++g)
    {
        // Starting from empty queues, the single offer of this refill is each queue's head, which
        // is what GetProvince returns.
        EXPECT_EQ(expected[static_cast<size_t>(g)], Offers().GetProvince(g)) << g;
    }
}

TEST_F(mercenaries, QueuesGrowDayByDayToTwelveAndThenDrawNothing)
{
    // Lengths start at zero, so each day's length must be at least the day before's. No recruiting
    // happens to shorten a queue.
    std::vector<int32_t> previous(static_cast<size_t>(Groups()), 0);
    for (int32_t day = 0; day < 20; ++day)
    {
        m_pHeadless->RunDays(1);
        for (int32_t g = 1; g < Groups(); ++g)
        {
            int32_t const length = Offers().GetNoAvailableSubunit(g);
            EXPECT_GE(length, previous[static_cast<size_t>(g)]);
            EXPECT_LE(length, CMercenaryGenerator::OFFER_LIMIT);
            previous[static_cast<size_t>(g)] = length;
        }
    }
    int32_t full = 0;
    for (int32_t g = 1; g < Groups(); ++g)
    {
        full += Offers().GetNoAvailableSubunit(g) == CMercenaryGenerator::OFFER_LIMIT ? 1 : 0;
    }
    // Twenty days of refills must fill at least one group to OFFER_LIMIT.
    EXPECT_GT(full, 0);
    int32_t const draws = Draws();
    Offers().Update();
    EXPECT_EQ(draws, Draws());
    // Group 0 stays empty, as in the hand computation, which starts at group 1.
    EXPECT_EQ(0, Offers().GetNoAvailableSubunit(0));
}

TEST_F(mercenaries, ACountryWhoseInfantryComesFromAnotherGroupOffersNothing)
{
    CCountry* const pCountry = Country("SRN");
    int32_t const group = GroupOf(pCountry);
    // The preferred infantry of a country of another group.
    CSubUnitDefinition const* pForeign = nullptr;
    // The search starts at index 1 and accepts infantry whose group is neither SRN's group nor
    // group 0.
    for (size_t index = 1; index < m_pGame->GetCountries().size() && pForeign == nullptr; ++index)
    {
        CCountry const* const pOther = m_pGame->GetCountries()[index];
        CSubUnitDefinition const* const pInfantry = pOther->GetSubunitTypePreferred(SUBUNIT_INFANTRY);
        if (pInfantry != nullptr && pInfantry->GetTechnologyGroup() != nullptr &&
            pInfantry->GetTechnologyGroup()->GetIndex() != group && pInfantry->GetTechnologyGroup()->GetIndex() != 0)
        {
            pForeign = pInfantry;
        }
    }
    ASSERT_NE(nullptr, pForeign);
    // With infantry from another group, Qualifies fails for every SRN province, whatever its tax.
    pCountry->SetSubunitTypePreferred(SUBUNIT_INFANTRY, pForeign);
    Offers().Clear();
    // Twelve refills from empty queues, enough to fill SRN's group to the limit if SRN's provinces
    // still offered.
    for (int32_t day = 0; day < 12; ++day)
    {
        Offers().Update();
    }
    for (CProvince const* pProvince : Offers().GetOffers(group))
    {
        EXPECT_NE(pCountry->GetCountryTag(), pProvince->GetOwner());
    }
}

TEST_F(mercenaries, RecruitersAreListedOnceAndTakeTheFirstOffer)
{
    CCountryTag const tag = Tag("SRN");
    int32_t const group = GroupOf(Country("SRN"));
    // The refill in SetUp must have given SRN's group at least one offer to take.
    ASSERT_GT(Offers().GetNoAvailableSubunit(group), 0);
    // HasChanged is true once, then false. Reading the flag clears it.
    EXPECT_TRUE(Offers().HasChanged());
    EXPECT_FALSE(Offers().HasChanged());
    Offers().AddRecruiter(tag);
    // Adding the same country twice must still list it only once.
    Offers().AddRecruiter(tag);
    EXPECT_TRUE(Offers().IsRecruiting(tag));
    // Adding a recruiter sets the changed flag again after it was read.
    EXPECT_TRUE(Offers().HasChanged());
    CList<CProvince*> const before = Offers().GetOffers(group);
    CProvince* const pFirst = Offers().GetProvince(group);
    // GetProvince returns the head of the group's queue.
    ASSERT_EQ(*before.GetHead(), pFirst);
    CSubUnitDefinition const* const pUnit = Offers().GetBuildableSubUnit(Country("SRN")->GetTechnologyGroup(), SUBUNIT_CAVALRY);
    // The cavalry offered is the preferred cavalry of the country owning the first offered
    // province, not of the recruiter.
    EXPECT_EQ(m_pGame->GetCountry(pFirst->GetOwner())->GetSubunitTypePreferred(SUBUNIT_CAVALRY), pUnit);
    Offers().CreateMerc(tag);
    // Listed once: one taking removes the country.
    EXPECT_FALSE(Offers().IsRecruiting(tag));
    // One CreateMerc takes exactly one offer, the head of the queue.
    EXPECT_EQ(before.GetCount() - 1, Offers().GetNoAvailableSubunit(group));

    Offers().Clear();
    // An empty queue gives a null province, and so a null buildable unit.
    EXPECT_EQ(nullptr, Offers().GetProvince(group));
    EXPECT_EQ(nullptr, Offers().GetBuildableSubUnit(Country("SRN")->GetTechnologyGroup(), SUBUNIT_INFANTRY));
    EXPECT_EQ(0, Offers().GetNoAvailableSubunit(group));
}

TEST_F(mercenaries, ATutorialGameDrawsNothingForOffers)
{
    Offers().Clear();
    // Reads the flag once so it starts clear before the tutorial refill.
    Offers().HasChanged();
    m_pGame->SetTutorial(true);
    int32_t const draws = Draws();
    Offers().Update();
    EXPECT_EQ(draws, Draws());
    // The refill in a tutorial draws nothing, yet still marks the offers as changed.
    EXPECT_TRUE(Offers().HasChanged());
    for (int32_t g = 0; g < Groups(); ++g)
    {
        EXPECT_EQ(0, Offers().GetNoAvailableSubunit(g));
    }
    m_pGame->SetTutorial(false);
}

TEST_F(mercenaries, TheOffersAreSavedAndReadBackAndDamageIsRefused)
{
    // Five days of refills give the save queues with several offers in them.
    m_pHeadless->RunDays(5);
    std::vector<std::vector<int32_t>> const queues = Queues();
    std::string const good = SaveText();
    size_t const block = good.find("mercenaries={");
    ASSERT_NE(std::string::npos, block);
    CString problem;
    // A clean load must reproduce the same queues and the same save text, byte for byte.
    ASSERT_TRUE(m_pGame->LoadFromBytes(good, CString("game.txt"), problem)) << problem.GetCharPtr();
    EXPECT_EQ(queues, Queues());
    EXPECT_EQ(good, SaveText());

    std::string const at = "mercenaries={\n";
    std::string outOfRange = good;
    std::string zero = good;
    std::string unknownGroup = good;
    std::string tooMany = good;
    // Points just past "mercenaries={" and its newline, which is where the unknown group is
    // inserted.
    size_t const inside = block + at.size();
    // The first group's block, whatever its name, gets the damage.
    size_t const firstProvince = good.find("province=", inside);
    ASSERT_NE(std::string::npos, firstProvince);
    // A province id far past the map, put ahead of the first real offer.
    outOfRange.insert(firstProvince, "province=99999\n");
    zero.insert(firstProvince, "province=0\n");
    // A group name the game does not know. It is expected to be skipped while the rest of the file
    // loads.
    unknownGroup.insert(inside, "nosuchgroup={ province=1 }\n");
    // Thirteen copies of one province, one more than a queue holds, added on top of the offers
    // already in the block.
    std::string thirteen;
    for (int32_t i = 0; i < 13; ++i)
    {
        thirteen += "province=" + std::to_string(Offers().GetProvince(GroupOf(Country("SRN")))->GetID()) + "\n";
    }
    tooMany.insert(firstProvince, thirteen);
    struct SDamage
    {
        char const* m_pName;
        std::string const& m_Text;
        bool m_bLoads;
    };
    SDamage const damages[] = {
        {"a province out of range", outOfRange, false},
        {"province 0", zero, false},
        {"an unknown group is skipped", unknownGroup, true},
        {"more offers than a queue holds", tooMany, false},
        {"cut inside the block", good.substr(0, inside + 5), false},
    };
    for (SDamage const& item : damages)
    {
        support::CLogRecorder log;
        // A fresh recorder for each case, so log lines from one damage do not spill into the next.
        EXPECT_EQ(item.m_bLoads, m_pGame->LoadFromBytes(item.m_Text, CString("game.txt"), problem)) << item.m_pName;
        // A refused file leaves the game as it was.
        if (!item.m_bLoads)
        {
            EXPECT_EQ(queues, Queues()) << item.m_pName;
        }
        // Refill, then reload the good text, so each damage starts from the same game.
        Offers().Update();
        ASSERT_TRUE(m_pGame->LoadFromBytes(good, CString("game.txt"), problem));
    }
}
} // namespace
