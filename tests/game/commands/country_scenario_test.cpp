// Country commands played through the session of a headless game: a vassal released, a succession war declared
// and a province discovered stay what they became across a save and a load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/commands/countrycommands.h"
#include "game/diplomacy/relation.h"
#include "game/military/combat.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/war/war.h"
#include "tests/game/commands/commandgame.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
using sampleprovinces::BREVAUX;

// Plays three country commands through the posted-command path of a saving game fixture, then
// saves, loads and checks that the reloaded game writes the same text and that the vassal, the war
// and the discovery survived. WarOf finds the war through the first country's relation with the
// second, so it yields null both when there is no relation and when the relation holds no war. A
// second test shows that a release for a country led from another machine changes nothing until
// this machine plays that country itself.
class country_scenario : public commandtest::saving_game
{
protected:
    CWar* WarOf(char const* first, char const* second) const
    {
        CDiplomacyStatus const* const pStatus = Country(first)->FindRelation(Tag(second));
        return pStatus != nullptr ? pStatus->GetWar() : nullptr;
    }
};

TEST_F(country_scenario, AReleasedVassalASuccessionWarAndADiscoveryOutliveSaveAndLoad)
{
    // Province ids are searched from 1 and 0 stays the mark for none found, so the loop stops at
    // the first province Kolvitz has not discovered; the assertion below ends the test if every
    // province is already known.
    int32_t unknown = 0;
    for (int32_t id = 1; id < static_cast<int32_t>(m_pGame->GetProvinces().size()) && unknown == 0; ++id)
    {
        unknown = m_pGame->GetProvince(id)->IsDiscovered(Tag("KLV")) ? 0 : id;
    }
    ASSERT_NE(0, unknown);

    auto* const pRelease = new CCreateVassalCommand();
    pRelease->Set(Tag("BRV"), Tag("SRN"));
    Post(pRelease);
    auto* const pClaim = new CCreateSuccessionWarCommand();
    pClaim->SetClaim(Tag("EBH"), Tag("KLV"), Tag("HRN"));
    Post(pClaim);
    auto* const pDiscovery = new CDiscoverCommand();
    pDiscovery->Set(Tag("KLV"), unknown);
    Post(pDiscovery);
    RunDays(10);

    ASSERT_TRUE(Country("BRV")->Exists());
    ASSERT_NE(nullptr, WarOf("KLV", "HRN"));
    std::string const text = Save("country.sav");
    // The name is copied into a std::string before Load, so the comparison afterwards does not
    // read from the war object of the game as it was before loading.
    std::string const warName = WarOf("KLV", "HRN")->GetName().GetCharPtr();

    Load("country.sav");
    // Saving the loaded game again and comparing the whole text checks that loading lost or
    // changed nothing the save writes.
    EXPECT_TRUE(text == Save("country_again.sav")) << "the loaded game saves byte for byte as it was saved";
    EXPECT_EQ(Tag("BRV"), m_pGame->GetProvince(BREVAUX)->GetOwner());
    ASSERT_NE(nullptr, Country("SRN")->FindRelation(Tag("BRV")));
    EXPECT_TRUE(Country("SRN")->FindRelation(Tag("BRV"))->IsLeadingVassal());
    CWar const* const pWar = WarOf("KLV", "HRN");
    ASSERT_NE(nullptr, pWar);
    EXPECT_EQ(warName, pWar->GetName().GetCharPtr());
    EXPECT_EQ(Tag("EBH"), pWar->GetSuccessionTarget());
    EXPECT_TRUE(pWar->IsAttacker(Tag("EBH")));
    EXPECT_TRUE(m_pGame->GetProvince(unknown)->IsDiscovered(Tag("KLV")));
}

TEST_F(country_scenario, CommandsOfAHumanLedCountryFromAnotherMachineAreRefused)
{
    // Serrane is led by a human at machine 7: this machine, the master, may not release its vassal.
    CHuman human(CString("Bo"), 7);
    human.SetCountryTag(Tag("SRN"));
    m_pGame->AddHuman(human);
    m_pGame->SetController(Tag("SRN"), CONTROLLER_REMOTE_PLAYER);
    auto* const pRelease = new CCreateVassalCommand();
    pRelease->Set(Tag("BRV"), Tag("SRN"));
    Post(pRelease);
    EXPECT_FALSE(Country("BRV")->Exists());

    // Once this machine plays Serrane, the release goes through.
    m_pGame->ClearHumans();
    PlayAs("SRN");
    auto* const pOwn = new CCreateVassalCommand();
    pOwn->Set(Tag("BRV"), Tag("SRN"));
    Post(pOwn);
    EXPECT_TRUE(Country("BRV")->Exists());
}
} // namespace
