// The empire: electors and their history, princes and their modifier, the electors' favourites and the election.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/countrylifefixture.h"
#include "game/diplomacy/relation.h"
#include "game/rules/government.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/world/empire.h"
#include "support/memoryio.h"
#include "sampleworldgame.h"
#include "savefolder.h"

namespace
{
// Catholic crowns (Serrane, Corvalle, Harnwald), a church (Ebersholt), a
// republic (Kolvitz) and a crown of another faith (Qeshar), each owning its
// capital; no electors and no emperor yet.
class empire_world : public countrylife::country_life
{
protected:
    // Runs the base setup, then builds six crowns and marks provinces 12, 15, 21 and 30 as
    // members. Ebersholt (15), Harnwald (21) and Kolvitz (30) rule from member capitals, so every
    // test starts with three princes. Province 12 stays unowned until a test gives it away.
    void SetUp() override
    {
        country_life::SetUp();
        Crown("SRN", "serranese", "catholic", "crown_monarchy", 26);
        Crown("CRV", "corvallan", "catholic", "crown_monarchy", 20);
        Crown("HRN", "harnic", "catholic", "crown_monarchy", 21);
        Crown("EBH", "ebersian", "catholic", "temple_theocracy", 15);
        Crown("KLV", "kolvic", "catholic", "burgher_republic", 30);
        Crown("QSH", "qeshi", "halcyrine", "crown_monarchy", 44);
        for (int32_t const member : {12, 15, 21, 30})
        {
            Province(member).AddToEmpire(false);
        }
    }

    // Asks the current game state for its empire on every call, so the helper keeps working if a
    // test replaces the state.
    static CEmpire& Empire() { return CCurrentGameState::AccessInstance()->AccessEmpire(); }
    static CCountryTag Tag(char const* text) { return Country(text).GetCountryTag(); }
    // Gives the capital to the country, sets its culture, religion and government (looked up by
    // name), then makes that province its capital. An ASSERT in this void helper leaves only the
    // helper, not the calling test.
    static void Crown(char const* tag, char const* culture, char const* religion, char const* government,
                      int32_t capital)
    {
        Give(capital, tag, culture, religion, 4);
        CCountry& country = Country(tag);
        country.SetPrimaryCulture(Culture(culture), false);
        country.SetReligion(Religion(religion), false);
        country.SetGovernment(CGovernmentDataBase::AccessInstance()->GetGovernment(CString(government)), false);
        ASSERT_TRUE(country.SetCapital(capital, false));
    }
    // Hands the country to a remote player. The election tests rely on this, because a human
    // elector votes for itself.
    static void Human(char const* tag)
    {
        CCurrentGameState::AccessInstance()->SetController(Tag(tag), CONTROLLER_REMOTE_PLAYER);
    }
    // Keeps the empire's own order and its duplicates, so tests can check both.
    static std::vector<std::string> Electors()
    {
        std::vector<std::string> electors;
        for (CCountryTag const& tag : Empire().GetElectors())
        {
            electors.emplace_back(tag.GetTag());
        }
        return electors;
    }
    // The country's dated history as its save block writes it.
    static std::string History(char const* tag)
    {
        // Writes to a text output, the same form the save block uses. A country without history
        // gives only an empty output's bytes.
        support::COutput output(false);
        if (Country(tag).GetHistory() != nullptr)
        {
            output->Write(KEYWORD_HISTORY, *Country(tag).GetHistory());
        }
        return output.Bytes();
    }
    static std::string Emperor() { return Empire().GetEmperor().GetTag(); }
    // Badboy as a save gives it.
    static void Badboy(char const* tag, std::string const& value)
    {
        // Goes through a save statement rather than a setter, so a value such as "4.9" is parsed
        // the way a save would parse it.
        support::CMemoryReader reader("badboy = " + value + "\n");
        reader->ReadSimpleStatement();
        Country(tag).ReadMember(*reader, KEYWORD_BADBOY);
    }
};

TEST_F(empire_world, an_elector_added_twice_is_listed_twice_and_removed_once_at_a_time)
{
    // AddElector does not remove duplicates: adding SRN twice lists it twice.
    Empire().AddElector(Tag("SRN"), false);
    Empire().AddElector(Tag("CRV"), false);
    Empire().AddElector(Tag("SRN"), false);
    EXPECT_EQ(Electors(), (std::vector<std::string>{"SRN", "CRV", "SRN"}));
    // Only the first matching entry goes: SRN, CRV, SRN becomes CRV, SRN, and SRN is still an
    // elector.
    Empire().RemoveElector(Tag("SRN"), false);
    EXPECT_EQ(Electors(), (std::vector<std::string>{"CRV", "SRN"}));
    EXPECT_TRUE(Empire().IsElector(Tag("SRN")));
    Empire().RemoveElector(Tag("SRN"), false);
    // Removing a country that is not an elector (HRN) leaves the list as it is.
    Empire().RemoveElector(Tag("HRN"), false);
    EXPECT_EQ(Electors(), (std::vector<std::string>{"CRV"}));
    EXPECT_FALSE(Empire().IsElector(Tag("SRN")));
}

TEST_F(empire_world, recorded_electors_and_emperors_enter_the_countrys_history_today)
{
    ASSERT_NE(Country("SRN").GetHistory(), nullptr);
    std::string const before = History("SRN");
    // With false, neither call writes to the history: the saved block is unchanged.
    Empire().AddElector(Tag("SRN"), false);
    Empire().SetEmperor(Tag("SRN"), false);
    EXPECT_EQ(History("SRN"), before);

    // With true, each call appends a block dated today, in call order: the elector block first,
    // then the emperor block.
    Empire().AddElector(Tag("CRV"), true);
    Empire().SetEmperor(Tag("CRV"), true);
    std::string const crowned = History("CRV");
    std::string const today = CCurrentGameState::Today().GetRz5String().GetCharPtr();
    EXPECT_EQ(crowned, "history={\n" + today + "={\n    elector=yes\n}\n" + today + "={\n    emperor=yes\n}\n}\n");
    // A recorded removal writes elector=no. The emperor stays CRV, so losing the seat does not
    // cost the crown.
    Empire().RemoveElector(Tag("CRV"), true);
    EXPECT_NE(History("CRV").find("elector=no"), std::string::npos) << History("CRV");
    EXPECT_FALSE(Empire().IsElector(Tag("CRV")));
    EXPECT_EQ(Emperor(), "CRV");
}

TEST_F(empire_world, a_prince_owns_land_and_holds_his_capital_in_the_empire)
{
    // Ebersholt (15), Harnwald (21) and Kolvitz (30) rule from member capitals;
    // Corvalle owns member 12 but rules from 20, outside.
    Give(12, "CRV", "corvallan", "catholic", 3);
    // The count is three: Ebersholt, Harnwald and Kolvitz. Corvalle owns member 12, but its
    // capital 20 is outside, so it does not count.
    EXPECT_EQ(Empire().GetNumberOfPrinces(), 3);
    // Harnwald's capital leaves, so 3 becomes 2. Adding 20 makes Corvalle's capital a member,
    // which brings the count back to 3.
    Province(21).RemoveFromEmpire(false);
    EXPECT_EQ(Empire().GetNumberOfPrinces(), 2);
    Province(20).AddToEmpire(false);
    EXPECT_EQ(Empire().GetNumberOfPrinces(), 3);
}

TEST_F(empire_world, the_princes_modifier_is_the_states_modifier_times_the_princes)
{
    CStaticModifier const* const pStates =
        CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString("states_in_hre"));
    ASSERT_NE(pStates, nullptr);
    CFixedPoint const perPrince = pStates->GetValue(MODIFIER_LAND_FORCELIMIT);
    ASSERT_NE(perPrince, CFixedPoint());
    // The modifier is rebuilt only when SetPrincesModifier is called; that is why the test calls
    // it again after province 30 leaves. Three princes give perPrince * 3; after the removal, two
    // give perPrince * 2.
    Empire().SetPrincesModifier();
    EXPECT_EQ(Empire().GetPrincesModifier()->GetValue(MODIFIER_LAND_FORCELIMIT), perPrince * 3);
    Province(30).RemoveFromEmpire(false);
    Empire().SetPrincesModifier();
    EXPECT_EQ(Empire().GetPrincesModifier()->GetValue(MODIFIER_LAND_FORCELIMIT), perPrince * 2);

    // The emperor carries it in his country modifier.
    Country("HRN").CalculateModifier();
    CFixedPoint const before = Country("HRN").GetGlobalModifier().GetValue(MODIFIER_LAND_FORCELIMIT);
    Empire().SetEmperor(Tag("HRN"), false);
    Country("HRN").CalculateModifier();
    CStaticModifier const* const pEmperor = CStaticModifierDataBase::AccessInstance()->GetFixed(STATIC_EMPEROR);
    ASSERT_NE(pEmperor, nullptr);
    EXPECT_EQ(Country("HRN").GetGlobalModifier().GetValue(MODIFIER_LAND_FORCELIMIT) - before,
              pEmperor->GetValue(MODIFIER_LAND_FORCELIMIT) + perPrince * 2);
}

TEST_F(empire_world, without_the_states_modifier_the_princes_modifier_stays_as_it_was)
{
    Empire().SetPrincesModifier();
    CFixedPoint const value = Empire().GetPrincesModifier()->GetValue(MODIFIER_LAND_FORCELIMIT);
    ASSERT_NE(value, CFixedPoint());
    // The database is rebuilt from a text that holds only an emperor entry, so states_in_hre no
    // longer exists.
    support::CMemoryReader reader("emperor = { land_forcelimit = 2 }\n");
    CStaticModifierDataBase::UninitialiseInstance();
    CStaticModifierDataBase::AccessInstance()->InitFromFile(reader.get());
    ASSERT_EQ(CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString("states_in_hre")), nullptr);
    Province(30).RemoveFromEmpire(false);
    Empire().SetPrincesModifier();
    // The count has dropped to two, yet the earlier three-prince value is still there.
    EXPECT_EQ(Empire().GetPrincesModifier()->GetValue(MODIFIER_LAND_FORCELIMIT), value);
}

TEST_F(empire_world, an_election_without_electors_crowns_nobody_and_records_nothing)
{
    // With no electors, the sitting emperor is the favourite.
    Empire().SetEmperor(Tag("HRN"), false);
    std::string const before = History("HRN");
    EXPECT_EQ(std::string(Empire().GetCurrentFavorite().GetTag()), "HRN");
    // A default tag empties the throne; Emperor() then reports it as "---".
    Empire().SetEmperor(CCountryTag(), false);
    Empire().ElectNewEmperor();
    EXPECT_EQ(Emperor(), "---");
    // An elector that owns nothing casts no vote.
    Empire().AddElector(Tag("BRV"), false);
    Empire().ElectNewEmperor();
    EXPECT_EQ(Emperor(), "---");
    // Neither election wrote anything to Harnwald's history.
    EXPECT_EQ(History("HRN"), before);
}

TEST_F(empire_world, human_electors_vote_for_themselves_and_the_emperor_keeps_a_tie)
{
    // The IDs guard the tie rule. With one vote each and no emperor, the lower ID (SRN) is the
    // favourite.
    ASSERT_LT(Tag("SRN").GetID(), Tag("CRV").GetID());
    Human("SRN");
    Human("CRV");
    Empire().AddElector(Tag("SRN"), false);
    Empire().AddElector(Tag("CRV"), false);
    EXPECT_EQ(std::string(Empire().GetCurrentFavorite().GetTag()), "SRN");
    EXPECT_EQ(Country("CRV").GetPreferredForEmperor(), Tag("CRV"));
    // Once CRV holds the crown, the same one-to-one tie goes to the emperor.
    Empire().SetEmperor(Tag("CRV"), false);
    EXPECT_EQ(std::string(Empire().GetCurrentFavorite().GetTag()), "CRV");
    // A second vote breaks the tie.
    Empire().AddElector(Tag("SRN"), false);
    // SRN now has two entries against one, so it wins. The election also records emperor in the
    // winner's history.
    Empire().ElectNewEmperor();
    EXPECT_EQ(Emperor(), "SRN");
    EXPECT_NE(History("SRN").find("emperor"), std::string::npos) << History("SRN");
}

TEST_F(empire_world, a_computer_elector_prefers_the_best_crown_of_its_faith)
{
    Empire().AddElector(Tag("EBH"), false);
    // A church, a republic and another faith are no candidates; a human
    // church prefers the best candidate too.
    for (char const* tag : {"SRN", "CRV", "HRN"})
    {
        // Prestige and badboy are zeroed on all three crowns, so relations, culture, religion and
        // military power decide.
        Country(tag).SetPrestige(CFixedPoint());
        Badboy(tag, "0");
    }
    CDiplomacyStatus* const pToCorvalle = Country("EBH").GetRelation(Tag("CRV"));
    ASSERT_NE(pToCorvalle, nullptr);
    // A relation of +150 lifts Corvalle above the other crowns.
    pToCorvalle->SetValue(CFixedPoint(150));
    Country("EBH").DeterminePreferredForEmperor();
    EXPECT_EQ(Country("EBH").GetPreferredForEmperor(), Tag("CRV"));
    Human("EBH");
    Country("EBH").DeterminePreferredForEmperor();
    EXPECT_EQ(Country("EBH").GetPreferredForEmperor(), Tag("CRV"));
    // At -150 Corvalle drops out. The pick must still be a crown of the elector's faith: never the
    // republic, the other faith, or the elector itself.
    pToCorvalle->SetValue(CFixedPoint(-150));
    Country("EBH").DeterminePreferredForEmperor();
    EXPECT_NE(Country("EBH").GetPreferredForEmperor(), Tag("CRV"));
    EXPECT_NE(Country("EBH").GetPreferredForEmperor(), Tag("KLV"));
    EXPECT_NE(Country("EBH").GetPreferredForEmperor(), Tag("QSH"));
    EXPECT_NE(Country("EBH").GetPreferredForEmperor(), Tag("EBH"));
    // A country that is no elector prefers nobody.
    Country("SRN").DeterminePreferredForEmperor();
    // A country that is not an elector gets the default tag, ID 0.
    EXPECT_EQ(Country("SRN").GetPreferredForEmperor().GetID(), 0);
}

TEST_F(empire_world, an_electors_score_of_a_candidate_adds_up_its_terms)
{
    CCountry& elector = Country("EBH");
    CCountry& candidate = Country("HRN");
    candidate.SetPrestige(CFixedPoint(0.53));
    Badboy("HRN", "4.9");
    // Military power counts at one point per 5, truncated.
    int32_t const power = (candidate.GetMilitaryPower() / CFixedPoint(5)).GetTruncated();
    // Same culture group (tessaran) and religion: 20 + 20; prestige 0.53 * 5 = 2; badboy 4.
    int32_t const base = 20 + 20 + power - 4 + 2;
    EXPECT_EQ(elector.GetEmperorCandidateScore(candidate), base);
    CDiplomacyStatus* const pStatus = elector.GetRelation(Tag("HRN"));
    ASSERT_NE(pStatus, nullptr);
    // A relation of -17.6 costs 17, truncated toward zero.
    pStatus->SetValue(CFixedPoint(-17.6));
    EXPECT_EQ(elector.GetEmperorCandidateScore(candidate), base - 17);
    // A permanent casus belli costs a further 10.
    pStatus->SetPermanentCasusBelli(true);
    EXPECT_EQ(elector.GetEmperorCandidateScore(candidate), base - 17 - 10);
    // Serrane: another culture group, the same religion.
    Country("SRN").SetPrestige(CFixedPoint());
    Badboy("SRN", "0");
    // Another culture group adds nothing. With zero prestige and badboy, only the religion's 20
    // and military power remain.
    EXPECT_EQ(elector.GetEmperorCandidateScore(Country("SRN")),
              20 + (Country("SRN").GetMilitaryPower() / CFixedPoint(5)).GetTruncated());
}

TEST_F(empire_world, a_republic_holding_the_crown_calls_an_election_on_its_day)
{
    Human("SRN");
    Empire().AddElector(Tag("SRN"), false);
    // A republic holds the crown; SRN is the only elector and is human, so it votes for itself.
    Empire().SetEmperor(Tag("KLV"), false);
    // Another country's daily update starts no election.
    Country("HRN").DailyUpdate();
    EXPECT_EQ(Emperor(), "KLV");
    // The emperor's own daily update starts one, and SRN wins it.
    Country("KLV").DailyUpdate();
    EXPECT_EQ(Emperor(), "SRN");
}
// The sample world's new game, as the headless game starts it.
class empire_on_the_sample_world : public worldgame::game_with_map
{
protected:
    std::vector<std::string> SortedElectors() const
    {
        std::vector<std::string> electors;
        for (CCountryTag const& tag : m_pGame->AccessEmpire().GetElectors())
        {
            electors.emplace_back(tag.GetTag());
        }
        // Sorting makes the comparison independent of the order the empire keeps.
        std::sort(electors.begin(), electors.end());
        return electors;
    }
};

TEST_F(empire_on_the_sample_world, a_new_game_has_its_emperor_three_electors_and_four_princes)
{
    CEmpire& empire = m_pGame->AccessEmpire();
    // The sample world starts with HRN as emperor, EBH, HRN and KLV as electors, 13 member
    // provinces and four princes.
    EXPECT_EQ(std::string(empire.GetEmperor().GetTag()), "HRN");
    EXPECT_EQ(SortedElectors(), (std::vector<std::string>{"EBH", "HRN", "KLV"}));
    EXPECT_EQ(empire.GetNumberOfMemberProvinces(), 13);
    EXPECT_EQ(empire.GetNumberOfPrinces(), 4);
}

TEST_F(empire_on_the_sample_world, the_emperor_and_the_electors_come_back_from_a_save)
{
    // Forty days of play come first, so the save holds a running game rather than the fresh start.
    m_pHeadless->RunDays(40);
    std::string const emperor = m_pGame->AccessEmpire().GetEmperor().GetTag();
    std::vector<std::string> const electors = SortedElectors();
    worldgame::CSaveFolder const saves;
    std::string const bytes = saves.Save(*m_pGame, "empire.rz5");
    // The Save helper's own assertions cannot stop this test, so HasFailure picks them up here.
    ASSERT_FALSE(HasFailure()) << "the game is saved";
    CString problem;
    // The game is loaded back from the saved bytes. The emperor and the sorted electors must match
    // what they were before the save.
    ASSERT_TRUE(m_pGame->LoadFromBytes(bytes, CString("empire.rz5"), problem)) << problem.GetCharPtr();
    EXPECT_EQ(std::string(m_pGame->AccessEmpire().GetEmperor().GetTag()), emperor);
    EXPECT_EQ(SortedElectors(), electors);
}
} // namespace
