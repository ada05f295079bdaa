// A scripted change of tag in a running game: relations, treaties, the war, merchants, the defender of the faith
// and the player follow the country to its new tag, and the game saved after the change loads as it was.
#include <gtest/gtest.h>

#include <string>

#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/rules/religion.h"
#include "game/script/effect.h"
#include "game/script/eventscope.h"
#include "game/trade/trademanagement.h"
#include "game/war/war.h"
#include "game/world/digest.h"
#include "support/memoryio.h"
#include "tests/game/commands/commandgame.h"

namespace
{
// Serrane, at war with Corvalle and allied and married to Skervold, becomes Brevaine, a country without land.
class tag_change : public commandtest::saving_game
{
protected:
    // The scripted effect, run in the country's scope as an event option runs it.
    static void RunEffect(std::string const& text, char const* tag)
    {
        support::CMemoryReader reader(text);
        CEffect effect;
        effect.Read(*reader);
        CEventScope scope;
        scope.SetCountry(Tag(tag));
        effect.Execute(scope);
    }

    CDiplomacyStatus const& Status(char const* from, char const* to) const
    {
        return *Country(from)->GetRelation(Tag(to));
    }

    CCenterOfTrade& FirstCentre() const { return **m_pGame->AccessTrade().GetCenters().begin(); }

    CWar* BrevaineWar() const { return Status("CRV", "SRN").GetWar(); }
};

TEST_F(tag_change, EverythingOfTheCountryFollowsItToTheNewTagAndThroughASave)
{
    ASSERT_FALSE(Country("BRV")->Exists());
    ASSERT_NE(nullptr, BrevaineWar());
    ASSERT_TRUE(Status("SKV", "SRN").HasAlliance());
    ASSERT_TRUE(Status("SKV", "SRN").HasRoyalMarriage());
    CWar* const pWar = BrevaineWar();
    CCountry* const pSerrane = Country("SRN");

    // Harnwald pays Serrane subsidies and holds a claim on it; Serrane keeps
    // merchants in a centre of trade and defends its faith.
    auto pSubsidies = std::make_unique<CSubsidies>();
    pSubsidies->Init(Tag("HRN"), Tag("SRN"), m_pGame->GetDate());
    pSubsidies->SetAmount(5);
    pSubsidies->SetDuration(24);
    m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pSubsidies));
    Country("HRN")->AddCasusBelli(Tag("SRN"));
    Country("HRN")->GetRelation(Tag("SRN"))->SetValue(CFixedPoint(60));
    CCoTMerchant& merchants = *FirstCentre().GetMerchant(Tag("SRN"));
    merchants.SetLevel(2);
    merchants.AddEnroute(Later(15));
    FirstCentre().CalculateTotalLevel();
    CReligion* const pFaith = pSerrane->GetReligion();
    ASSERT_NE(nullptr, pFaith);
    pFaith->SetDefender(Tag("SRN"));

    RunEffect("change_tag = BRV", "SRN");
    ExecutePosted();

    EXPECT_EQ(pSerrane, Country("BRV"));
    EXPECT_FALSE(Country("SRN")->Exists());
    // Relations and treaties: the others' view of Serrane is now their view of Brevaine.
    EXPECT_TRUE(Status("SKV", "BRV").HasAlliance());
    EXPECT_TRUE(Status("SKV", "BRV").HasRoyalMarriage());
    EXPECT_EQ(Tag("BRV"), Status("SKV", "BRV").GetAlliance()->GetFirst());
    EXPECT_TRUE(Status("BRV", "SKV").HasAlliance());
    EXPECT_FALSE(Status("SKV", "SRN").HasAlliance());
    EXPECT_TRUE(Status("HRN", "BRV").PaySubsidies());
    EXPECT_TRUE(Status("BRV", "HRN").RecievesSubsidies());
    EXPECT_TRUE(Status("HRN", "BRV").HasCasusBelli());
    EXPECT_EQ(CFixedPoint(60), Status("HRN", "BRV").GetValue());
    EXPECT_FALSE(Status("HRN", "SRN").HasSubsidies());
    EXPECT_FALSE(Status("HRN", "SRN").HasCasusBelli());
    EXPECT_EQ(CFixedPoint(), Status("HRN", "SRN").GetValue());
    for (CRelation const* pRelation : m_pGame->AccessDiplomacy().GetActiveRelations())
    {
        EXPECT_NE(Tag("SRN"), pRelation->GetFirst());
        EXPECT_NE(Tag("SRN"), pRelation->GetSecond());
    }
    // The war is fought under the new tag.
    EXPECT_EQ(pWar, Status("CRV", "BRV").GetWar());
    EXPECT_TRUE(pWar->IsAttacker(Tag("BRV")));
    EXPECT_FALSE(pWar->IsParticipant(Tag("SRN")));
    EXPECT_TRUE(Country("BRV")->IsAtWar());
    EXPECT_FALSE(Country("SRN")->IsAtWar());
    // The merchants and the defender of the faith.
    EXPECT_EQ(2, FirstCentre().GetLevel(Tag("BRV")));
    EXPECT_EQ(1, FirstCentre().GetMerchant(Tag("BRV"))->GetNumberEnroute());
    EXPECT_EQ(0, FirstCentre().GetLevel(Tag("SRN")));
    EXPECT_EQ(0, FirstCentre().GetMerchant(Tag("SRN"))->GetNumberEnroute());
    EXPECT_EQ(Tag("BRV"), pFaith->GetDefender());

    std::string const text = Save("changed.sav");
    std::string const binary = Save("changed.bin", true);
    Load("changed.sav");
    EXPECT_TRUE(text == Save("again.sav")) << "the loaded game saves byte for byte as it was saved";
    EXPECT_EQ(Tag("BRV"), FirstCentre().GetMerchant(Tag("BRV"))->GetCountry());
    EXPECT_EQ(2, FirstCentre().GetLevel(Tag("BRV")));
    EXPECT_TRUE(Status("SKV", "BRV").HasAlliance());
    EXPECT_TRUE(Status("HRN", "BRV").HasCasusBelli());
    Load("changed.bin");
    EXPECT_TRUE(binary == Save("again.bin", true)) << "the loaded game saves byte for byte as it was saved";
}

// The country's land, cores and discoveries go with it to the new tag, so the
// game saved after the change goes on as the uninterrupted one, in both forms
// and every time.
TEST_F(tag_change, AGameSavedAfterTheChangeGoesOnAsTheUninterruptedOne)
{
    CCountry* const pSerrane = Country("SRN");
    CProvince const& capital = Capital("SRN");
    RunEffect("change_tag = BRV", "SRN");
    ExecutePosted();
    EXPECT_EQ(Tag("BRV"), capital.GetOwner());
    EXPECT_EQ(Tag("BRV"), capital.GetController());
    EXPECT_TRUE(capital.IsCore(Tag("BRV")));
    EXPECT_TRUE(capital.IsDiscovered(Tag("BRV")));
    EXPECT_TRUE(pSerrane->Exists());
    ASSERT_FALSE(Save("changed.sav").empty());
    ASSERT_FALSE(Save("changed.bin", true).empty());

    int32_t const days = 40;
    RunDays(days);
    std::string const uninterrupted = FormatDigest(ComputeDigest(*m_pGame)).GetCharPtr();
    for (char const* name : { "changed.sav", "changed.bin", "changed.sav" })
    {
        SCOPED_TRACE(name);
        Load(name);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Country("BRV")->Exists());
        EXPECT_FALSE(Country("SRN")->Exists());
        RunDays(days);
        EXPECT_EQ(uninterrupted, FormatDigest(ComputeDigest(*m_pGame)).GetCharPtr());
    }
}

TEST_F(tag_change, ThePlayerFollowsItsCountryOnEveryMachineThroughTheControllerCommand)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    RunEffect("change_tag = BRV", "SRN");
    EXPECT_EQ(Tag("BRV"), m_pGame->GetPlayer());
    ExecutePosted();

    CHuman const& human = m_pGame->GetLocalHuman();
    EXPECT_EQ(Tag("BRV"), human.GetCountryTag());
    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, m_pGame->GetControllerType(Tag("BRV")));
    EXPECT_EQ(CONTROLLER_COMPUTER, m_pGame->GetControllerType(Tag("SRN")));
    EXPECT_EQ(pSerrane, Country("BRV"));
    EXPECT_EQ(nullptr, pSerrane->GetAI());
    ASSERT_NE(nullptr, Country("SRN")->GetAI());
    EXPECT_EQ(Tag("SRN"), Country("SRN")->GetAI()->GetCountry());
    for (CRZ5AI const* pAI : m_pGame->GetComputerOpponents())
    {
        EXPECT_NE(Tag("BRV"), pAI->GetCountry()) << "nobody's opponent plays the player's country";
    }
    EXPECT_EQ(1, Log().Count(GameAI.GetKey(), "AI will control"));
}
} // namespace
