// The policy commands on the sample world: the domestic sliders, the ideas in their slots and the form of
// government, each validated, executed through the session, and carried in both written forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commandgame.h"
#include "game/commands/policycommands.h"
#include "game/country/ideaslots.h"
#include "game/diplomacy/relation.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"

namespace
{
// The helpers build each policy command on the heap and fill it through its Set method. Tests
// either wrap the result in a unique_ptr to check validity or hand the raw pointer to Post.
class policy_commands : public commandtest::command_game
{
protected:
    static CChangePolicies* Policies(char const* tag, std::vector<int> const& positions)
    {
        // Copies the positions into the CArray that Set takes; the caller owns the returned
        // command.
        auto* pCommand = new CChangePolicies();
        CArray<int> list;
        for (int position : positions)
        {
            list.push_back(position);
        }
        pCommand->Set(Tag(tag), list);
        return pCommand;
    }
    static CChangeIdea* Idea(char const* tag, char const* idea, int32_t slot)
    {
        auto* pCommand = new CChangeIdea();
        pCommand->Set(Tag(tag), CString(idea), slot);
        return pCommand;
    }
    static CChangeFoG* Government(char const* tag, char const* government)
    {
        auto* pCommand = new CChangeFoG();
        pCommand->Set(Tag(tag), CString(government));
        return pCommand;
    }

    int32_t NumberOfPolicies() const { return CPolicyDataBase::GetInstance()->GetNumberOfPolicies(); }
    // One value per slider. For example, with four sliders, Positions(2) is {2, 2, 2, 2}.
    std::vector<int> Positions(int value) const { return std::vector<int>(static_cast<size_t>(NumberOfPolicies()), value); }

    // An idea of the database the country does not hold.
    CIdea const* IdeaNotHeldBy(CCountry const& country) const
    {
        // Returns the first valid idea, in group order, that the country does not hold, or nullptr
        // if it holds them all.
        for (CIdeaGroup const* pGroup : CIdeaDataBase::GetInstance()->GetGroups())
        {
            for (CIdea const* pIdea : pGroup->GetIdeas())
            {
                if (pIdea->IsValid() && !country.HasIdea(pIdea))
                {
                    return pIdea;
                }
            }
        }
        return nullptr;
    }
    // Clears the country's ideas, leaving its slots empty.
    static void ClearIdeas(CCountry& country)
    {
        // Collects the held ideas first and removes them afterwards, so the list being read is not
        // edited inside the loop. Null and invalid entries are left alone.
        std::vector<CIdea const*> held;
        for (CIdea const* pIdea : country.GetIdeas())
        {
            if (pIdea != nullptr && pIdea->IsValid())
            {
                held.push_back(pIdea);
            }
        }
        for (CIdea const* pIdea : held)
        {
            country.RemoveIdea(pIdea, false);
        }
    }
    static bool Married(CCountry const& one, CCountry const& other)
    {
        // Looks only at one's relation record toward other, so the tests check each side
        // separately.
        CDiplomacyStatus const* const pStatus = one.FindRelation(other.GetCountryTag());
        return pStatus != nullptr && pStatus->HasRoyalMarriage();
    }
};
} // namespace

// Domestic policies

TEST_F(policy_commands, APolicyChangeNeedsAPositionForEverySliderAndTheTimeToHaveCome)
{
    ASSERT_GT(NumberOfPolicies(), 0);
    CCountry* const pSerrane = Country("SRN");
    std::vector<int> shorter = Positions(1);
    shorter.pop_back();
    std::vector<int> longer = Positions(1);
    longer.push_back(1);
    struct SCase
    {
        char const* m_pName;
        std::function<void()> m_Prepare;
        char const* m_pTag;
        std::vector<int> m_Positions;
        bool m_bValid;
    };
    CRZ5Date const tomorrow = [this] {
        CRZ5Date date = m_pGame->GetDate();
        date.AddDays(1);
        return date;
    }();
    // Positions of 9 still pass validation. Execution clamps them, as the next test shows with 7
    // becoming 5.
    std::vector<SCase> const cases = {
        { "every slider", [] {}, "SRN", Positions(2), true },
        { "positions beyond the ends", [] {}, "SRN", Positions(9), true },
        { "the change date today", [&] { pSerrane->SetLastPolicyChange(m_pGame->GetDate()); }, "SRN", Positions(1), true },
        { "the change date tomorrow", [&] { pSerrane->SetLastPolicyChange(tomorrow); }, "SRN", Positions(1), false },
        { "one slider short", [] {}, "SRN", shorter, false },
        { "one slider too many", [] {}, "SRN", longer, false },
        { "no sliders", [] {}, "SRN", {}, false },
        { "no country", [] {}, "---", Positions(1), false },
        { "an unknown tag", [] {}, "ZZZ", Positions(1), false },
    };
    for (SCase const& test : cases)
    {
        // Each case first sets the last change to an early date, so only its own Prepare decides
        // whether the wait is over. A change dated today is allowed, one dated tomorrow is not.
        pSerrane->SetLastPolicyChange(CRZ5Date(1400, 0, 0));
        test.m_Prepare();
        std::unique_ptr<CChangePolicies> const pCommand(Policies(test.m_pTag, test.m_Positions));
        EXPECT_EQ(test.m_bValid, pCommand->IsValid()) << test.m_pName;
    }
}

TEST_F(policy_commands, APolicyChangeMovesTheSlidersAndMakesTheNextOneWait)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    pSerrane->SetStability(CFixedPoint(2));
    std::vector<int> wanted = Positions(0);
    // 7 and -6 are clamped to the ends, 5 and -5. 3 lies within the range, and the sliders not set
    // stay at 0.
    wanted[0] = 7;
    wanted[1] = -6;
    wanted[2] = 3;
    int32_t const manpowerBefore = pSerrane->GetMaxManpower().GetUnderlyingValue();
    Post(Policies("SRN", wanted));

    EXPECT_EQ(5, pSerrane->GetPolicy(0)->GetPosition());
    EXPECT_EQ(-5, pSerrane->GetPolicy(1)->GetPosition());
    EXPECT_EQ(3, pSerrane->GetPolicy(2)->GetPosition());
    EXPECT_EQ(0, pSerrane->GetPolicy(3)->GetPosition());
    // The change costs one stability, from 2 to 1.
    EXPECT_EQ(CFixedPoint(1), pSerrane->GetStability());
    // A crown monarchy waits 8 years between changes.
    EXPECT_STREQ("1461.5.30", pSerrane->GetLastPolicyChange().GetRz5String().GetCharPtr());
    // The sliders' modifiers reach the country: the second slider at the left end raises the land force limit,
    // and nothing else the change touched lowers the manpower.
    EXPECT_GE(pSerrane->GetMaxManpower().GetUnderlyingValue(), manpowerBefore);

    // The next change is refused and changes nothing.
    Post(Policies("SRN", Positions(-1)));
    // The second change is refused because the wait has not passed, so slider 0 stays at 5 and
    // stability stays at 1.
    EXPECT_EQ(5, pSerrane->GetPolicy(0)->GetPosition());
    EXPECT_EQ(CFixedPoint(1), pSerrane->GetStability());
}

TEST_F(policy_commands, APolicyChangeActsForItsCountryAndTravelsInBothForms)
{
    std::unique_ptr<CChangePolicies> const pCommand(Policies("CRV", { 1, -2, 3, -4, 5, 0 }));
    EXPECT_TRUE(pCommand->ActsForACountry());
    EXPECT_EQ(Tag("CRV").GetID(), pCommand->GetActingCountry().GetID());
    commandtest::ExpectRoundTrip(*pCommand);
    commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
}

// Ideas

TEST_F(policy_commands, AnIdeaGoesIntoOneOfTheCountrysSlotsAndIsHeldOnce)
{
    CCountry* const pSerrane = Country("SRN");
    CIdea const* const pHand = CIdeaDataBase::GetInstance()->GetIdea(CString("steady_hand"));
    ClearIdeas(*pSerrane);
    // Counted with no ideas held, so slots is the number the technology alone gives.
    int32_t const slots = ideaslots::CountSlots(*pSerrane);
    ASSERT_GT(slots, 0);
    struct SCase
    {
        char const* m_pName;
        bool m_bHoldsSteadyHand;
        char const* m_pTag;
        char const* m_pIdea;
        int32_t m_nSlot;
        bool m_bValid;
    };
    // Slot numbers run from 0 to slots - 1. Filling a slot that holds another idea is allowed, but
    // an idea already held is refused whatever slot is named.
    SCase const cases[] = {
        { "an empty slot", false, "SRN", "lantern_vow", 0, true },
        { "a filled slot", true, "SRN", "lantern_vow", 0, true },
        { "the last slot", false, "SRN", "guild_charters", slots - 1, true },
        { "past the last slot", false, "SRN", "guild_charters", slots, false },
        { "a slot below 0", false, "SRN", "guild_charters", -1, false },
        { "a huge slot", false, "SRN", "guild_charters", 2000000000, false },
        { "an idea held already", true, "SRN", "steady_hand", slots, false },
        { "the same idea in its own slot", true, "SRN", "steady_hand", 0, false },
        { "no idea", false, "SRN", "", 0, false },
        { "the null idea", false, "SRN", "noidea", 0, false },
        { "a group's key", false, "SRN", "voyage", 0, false },
        { "an unknown key", false, "SRN", "no_such_idea", 0, false },
        { "no country", false, "---", "lantern_vow", 0, false },
    };
    for (SCase const& test : cases)
    {
        // Each case starts with no ideas, plus steady_hand when the case says the country holds
        // it.
        ClearIdeas(*pSerrane);
        if (test.m_bHoldsSteadyHand)
        {
            pSerrane->AddIdea(pHand, false);
        }
        std::unique_ptr<CChangeIdea> const pCommand(Idea(test.m_pTag, test.m_pIdea, test.m_nSlot));
        EXPECT_EQ(test.m_bValid, pCommand->IsValid()) << test.m_pName;
    }
    // A country that holds more ideas than its technology allows has a slot for each.
    ClearIdeas(*pSerrane);
    // The four ideas are added directly, without the command's checks. The slot count becomes the
    // larger of the technology's count and 4, so 2 slots from technology would become 4.
    for (char const* key : { "steady_hand", "lantern_vow", "guild_charters", "ledger_houses" })
    {
        pSerrane->AddIdea(CIdeaDataBase::GetInstance()->GetIdea(CString(key)), false);
    }
    EXPECT_EQ(slots > 4 ? slots : 4, ideaslots::CountSlots(*pSerrane));
    // Slot 3 now exists, so a fifth idea may be put into it.
    std::unique_ptr<CChangeIdea> const pFourth(Idea("SRN", "far_factories", 3));
    EXPECT_TRUE(pFourth->IsValid());
}

TEST_F(policy_commands, FillingAnEmptySlotIsFreeAndReplacingAnIdeaCostsStabilityAndARevoltCheck)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    ClearIdeas(*pSerrane);
    pSerrane->SetStability(CFixedPoint(1));
    CIdea const* const pVow = CIdeaDataBase::GetInstance()->GetIdea(CString("lantern_vow"));
    CIdea const* const pHand = CIdeaDataBase::GetInstance()->GetIdea(CString("steady_hand"));

    int32_t const missionaries = CModifier::FindDefinition(CString("missionaries"))->GetIndex();
    CFixedPoint const missionariesBefore = pSerrane->GetGlobalModifier().GetValue(missionaries);
    // The change in Draws shows whether a revolt check drew random numbers.
    int32_t draws = Draws();
    Post(Idea("SRN", "lantern_vow", 0));
    // The idea's modifier reaches the country.
    EXPECT_EQ(missionariesBefore + Thousandths(500), pSerrane->GetGlobalModifier().GetValue(missionaries));
    EXPECT_TRUE(pSerrane->HasIdea(pVow));
    EXPECT_EQ(CFixedPoint(1), pSerrane->GetStability());
    EXPECT_EQ(draws, Draws()) << "no revolt check for an empty slot";
    EXPECT_EQ(1, Messages("NEWIDEAWE"));
    // Replacing at stability 1: down to -2, and the revolt check runs once per controlled province.
    draws = Draws();
    Post(Idea("SRN", "steady_hand", 0));
    EXPECT_FALSE(pSerrane->HasIdea(pVow));
    EXPECT_TRUE(pSerrane->HasIdea(pHand));
    EXPECT_EQ(CFixedPoint(-2), pSerrane->GetStability());
    // The revolt check makes one draw per controlled province, so 5 controlled provinces would add
    // 5 draws.
    EXPECT_EQ(draws + pSerrane->GetControlledProvinces().GetCount(), Draws());
    EXPECT_EQ(2, Messages("NEWIDEAWE"));
}

TEST_F(policy_commands, AnotherCountrysNewIdeaIsNewsOnlyWhereItsCapitalIsKnown)
{
    PlayAs("SRN");
    ClearIdeas(*Country("CRV"));
    ClearIdeas(*Country("YSK"));
    Post(Idea("CRV", "lantern_vow", 0));
    EXPECT_EQ(1, Messages("NEWIDEAOTHER"));
    EXPECT_EQ(0, Messages("NEWIDEAWE"));
    // YSK's case runs only if it has a slot. Its idea takes effect, but the NEWIDEAOTHER count
    // stays at 1.
    if (ideaslots::CountSlots(*Country("YSK")) > 0)
    {
        Post(Idea("YSK", "lantern_vow", 0));
        EXPECT_TRUE(Country("YSK")->HasIdea(CIdeaDataBase::GetInstance()->GetIdea(CString("lantern_vow"))));
        EXPECT_EQ(1, Messages("NEWIDEAOTHER"));
    }
}

TEST_F(policy_commands, AnIdeaChangeActsForItsCountryAndTravelsInBothForms)
{
    ClearIdeas(*Country("SRN"));
    std::unique_ptr<CChangeIdea> const pCommand(Idea("SRN", "ledger_houses", 0));
    EXPECT_TRUE(pCommand->ActsForACountry());
    EXPECT_EQ(Tag("SRN").GetID(), pCommand->GetActingCountry().GetID());
    commandtest::ExpectRoundTrip(*pCommand);
    commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
}

// The form of government

TEST_F(policy_commands, AGovernmentChangeNeedsAGovernmentOfTheDatabase)
{
    struct SCase
    {
        char const* m_pName;
        char const* m_pTag;
        char const* m_pGovernment;
        bool m_bValid;
    };
    // Validation asks only that the key names a government of the database, so a conversion the
    // posters would not offer still passes.
    SCase const cases[] = {
        { "an allowed conversion", "SRN", "burgher_republic", true },
        { "one the posters would not offer", "SRN", "temple_theocracy", true },
        { "no government", "SRN", "", false },
        { "an unknown key", "SRN", "no_such_government", false },
        { "no country", "---", "burgher_republic", false },
    };
    for (SCase const& test : cases)
    {
        std::unique_ptr<CChangeFoG> const pCommand(Government(test.m_pTag, test.m_pGovernment));
        EXPECT_EQ(test.m_bValid, pCommand->IsValid()) << test.m_pName;
    }
}

TEST_F(policy_commands, AGovernmentChangeCostsStabilityByItsFactorRaisedToOne)
{
    struct SCase
    {
        char const* m_pTag;
        char const* m_pGovernment;
        int32_t m_nCost;
    };
    // Factor 1.0 costs 2; 2.0 costs 4; 1.5 costs 3; a conversion with no factor costs 1.
    SCase const cases[] = {
        { "SRN", "crown_absolute", 2 },
        { "CRV", "burgher_republic", 4 },
        { "HRN", "temple_theocracy", 1 },
        { "YSK", "crown_monarchy", 3 },
    };
    // Each case starts at stability 3. With costs up to 4 the floor of -3 is not reached here, but
    // the clamp keeps the expectation right for a larger cost.
    for (SCase const& test : cases)
    {
        CCountry* const pCountry = Country(test.m_pTag);
        pCountry->SetStability(CFixedPoint(3));
        Post(Government(test.m_pTag, test.m_pGovernment));
        EXPECT_STREQ(test.m_pGovernment, pCountry->GetGovernment()->GetKey().GetCharPtr()) << test.m_pTag;
        // Stability stops at -3.
        int32_t const expected = 3 - test.m_nCost < -3 ? -3 : 3 - test.m_nCost;
        EXPECT_EQ(CFixedPoint(expected), pCountry->GetStability()) << test.m_pTag;
    }
}

TEST_F(policy_commands, BecomingARepublicEndsTheRoyalMarriagesAndTheNewGovernmentSetsThePolicyWait)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    CCountry* const pSkervold = Country("SKV");
    CCountry* const pCorvalle = Country("CRV");
    CCountry* const pHarnwald = Country("HRN");
    ASSERT_TRUE(Married(*pSerrane, *pSkervold));
    ASSERT_TRUE(Married(*pCorvalle, *pHarnwald));

    // To a government without republican names: the marriages stay.
    Post(Government("SRN", "crown_absolute"));
    EXPECT_TRUE(Married(*pSerrane, *pSkervold));
    EXPECT_STREQ("1459.5.30", pSerrane->GetLastPolicyChange().GetRz5String().GetCharPtr());
    EXPECT_EQ(1, Messages("NEWFOGWE"));

    // To a republic: every marriage of the country ends, on both sides; others' stay.
    Post(Government("SRN", "burgher_republic"));
    // The marriage is gone from both countries' relation records. The CRV–HRN marriage, which SRN
    // is not part of, remains.
    EXPECT_FALSE(Married(*pSerrane, *pSkervold));
    EXPECT_FALSE(Married(*pSkervold, *pSerrane));
    EXPECT_TRUE(Married(*pCorvalle, *pHarnwald));
    // The republic sets its own last change date, different from the one crown_absolute set.
    EXPECT_STREQ("1458.5.30", pSerrane->GetLastPolicyChange().GetRz5String().GetCharPtr());
    EXPECT_EQ(2, Messages("NEWFOGWE"));

    // Another country's change is news where its capital is known, silent where it is not.
    Post(Government("CRV", "crown_absolute"));
    EXPECT_EQ(1, Messages("NEWFOGOTHER"));
    // YSK's change leaves the NEWFOGOTHER count at 1, so it made no news for this player.
    Post(Government("YSK", "crown_monarchy"));
    EXPECT_EQ(1, Messages("NEWFOGOTHER"));
}

TEST_F(policy_commands, AGovernmentChangeActsForItsCountryAndTravelsInBothForms)
{
    // Only the acting country and both written forms are checked here, not whether the change is
    // valid.
    std::unique_ptr<CChangeFoG> const pCommand(Government("VSR", "crown_monarchy"));
    EXPECT_TRUE(pCommand->ActsForACountry());
    EXPECT_EQ(Tag("VSR").GetID(), pCommand->GetActingCountry().GetID());
    commandtest::ExpectRoundTrip(*pCommand);
    commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
}
