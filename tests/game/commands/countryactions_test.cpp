// The country commands one by one: when a release of a vassal, a succession war and a discovery are valid, what
// they do, which machine may give them (and the spy's and the event option's), and their written forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/commands/countrycommands.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/script/event.h"
#include "game/session/commandauthority.h"
#include "game/war/war.h"
#include "game/world/human.h"
#include "tests/game/commands/commandgame.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
// The sample world on its first day: Brevaine (BRV) owns nothing; its cores are
// Castrelle (19: Corvalle's, held by Serrane), Brevaux (27: Serrane's) and
// Ardevaine (35: Vellis's, held by rebels). Serrane's capital is Serrance (26).
using sampleprovinces::CASTRELLE;
using sampleprovinces::SERRANCE;
using sampleprovinces::BREVAUX;
using sampleprovinces::ARDEVAINE;

// Checks the release of a vassal, the succession war and the discovery one command at a time
// against the sample world of the fixture it derives from. The static helpers build each command
// as a unique_ptr, which is either handed to Post through release() or only asked IsValid and
// dropped. Validity and authority tests are tables: each row holds a factory that builds a fresh
// command, and the loop compares the expected answer with the one given, naming the row in the
// failure message. WarOf and Allied read the first country's relation with the second and answer
// null or false when there is none.
class country_actions : public commandtest::command_game
{
protected:
    static std::unique_ptr<CCreateVassalCommand> Release(char const* released, char const* overlord)
    {
        auto pCommand = std::make_unique<CCreateVassalCommand>();
        pCommand->Set(Tag(released), Tag(overlord));
        return pCommand;
    }
    static std::unique_ptr<CCreateSuccessionWarCommand> Succession(char const* throne, char const* first,
                                                                   char const* second)
    {
        auto pCommand = std::make_unique<CCreateSuccessionWarCommand>();
        pCommand->SetClaim(Tag(throne), Tag(first), Tag(second));
        return pCommand;
    }
    static std::unique_ptr<CDiscoverCommand> Discovery(char const* country, int32_t province)
    {
        auto pCommand = std::make_unique<CDiscoverCommand>();
        pCommand->Set(Tag(country), province);
        return pCommand;
    }
    // A human at another machine leads the country.
    void LeadElsewhere(char const* tag, int32_t machine)
    {
        CHuman human(CString("Bo"), machine);
        human.SetCountryTag(Tag(tag));
        m_pGame->AddHuman(human);
        m_pGame->SetController(Tag(tag), CONTROLLER_REMOTE_PLAYER);
    }
    CWar* WarOf(char const* first, char const* second) const
    {
        CDiplomacyStatus const* const pStatus = Country(first)->FindRelation(Tag(second));
        return pStatus != nullptr ? pStatus->GetWar() : nullptr;
    }
    bool Allied(char const* first, char const* second) const
    {
        CDiplomacyStatus const* const pStatus = Country(first)->FindRelation(Tag(second));
        return pStatus != nullptr && pStatus->HasAlliance();
    }
};

// A row of a validity table: the name shown when the row fails, a factory that builds the command
// anew each time, and the answer IsValid is expected to give.
struct SValidityCase
{
    char const* m_Name;
    std::function<std::unique_ptr<CCommand>()> m_Make;
    bool m_bValid;
};

TEST_F(country_actions, AReleaseNeedsADeadCountryAndACoreTheOverlordOwnsAndHolds)
{
    // Returns a factory rather than a command, capturing the tags by value so each row builds its
    // own command when the loop calls it.
    auto const release = [](char const* released, char const* overlord) {
        return [=]() -> std::unique_ptr<CCommand> { return Release(released, overlord); };
    };
    // Builds the tags directly instead of through Tag, with the indices 4000 and -3, for the row
    // whose tags are out of range.
    auto const strangers = []() -> std::unique_ptr<CCommand> {
        auto pCommand = std::make_unique<CCreateVassalCommand>();
        pCommand->Set(CCountryTag("ZZZ", 4000), CCountryTag("YYY", -3));
        return pCommand;
    };
    std::vector<SValidityCase> const cases = {
        { "Serrane releases Brevaine (Brevaux)", release("BRV", "SRN"), true },
        { "Corvalle's core of Brevaine is held by Serrane", release("BRV", "CRV"), false },
        { "Vellis's core of Brevaine is held by rebels", release("BRV", "VLS"), false },
        { "a country that exists", release("CRV", "SRN"), false },
        { "the overlord itself", release("SRN", "SRN"), false },
        { "no overlord", release("BRV", "---"), false },
        { "nobody to release", release("---", "SRN"), false },
        { "tags out of range", strangers, false },
        { "an overlord that owns nothing", release("SRN", "BRV"), false },
    };
    for (SValidityCase const& validity : cases)
    {
        EXPECT_EQ(validity.m_bValid, validity.m_Make()->IsValid()) << validity.m_Name;
    }
    // The overlord's capital is never handed over, even as a core of the released.
    m_pGame->GetProvince(SERRANCE)->AddAsCore(Tag("BRV"), false);
    m_pGame->GetProvince(BREVAUX)->RemoveAsCore(Tag("BRV"), false);
    // Confirms the core list picked up the capital before the refusal is checked, so the test
    // cannot pass merely because no core was added.
    ASSERT_TRUE(Country("BRV")->GetCoreProvinces().Find(SERRANCE).IsValid());
    EXPECT_FALSE(Release("BRV", "SRN")->IsValid()) << "only the capital would be handed over";
}

TEST_F(country_actions, AReleasedVassalTakesTheHeldCoresAndItsOneNewRuler)
{
    CCountry* const pBrevaine = Country("BRV");
    CCountry* const pSerrane = Country("SRN");
    CMonarch const* const pOldRuler = pBrevaine->GetCurrentMonarch();
    // The former rulers are recorded as pointers before the release, so the loop below can tell
    // which entries the release added.
    std::vector<CMonarch*> formerBefore;
    for (CMonarch* pFormer : pBrevaine->GetPreviousMonarchs())
    {
        formerBefore.push_back(pFormer);
    }
    // Serrane is given badboy first, so the one-point drop expected after the release is read
    // against the value taken here.
    pSerrane->AddBadboy(CFixedPoint(3));
    CFixedPoint const badboy = pSerrane->GetBadboy();

    Post(Release("BRV", "SRN").release());

    EXPECT_TRUE(pBrevaine->Exists());
    EXPECT_EQ(Tag("BRV"), m_pGame->GetProvince(BREVAUX)->GetOwner());
    EXPECT_EQ(Tag("BRV"), m_pGame->GetProvince(BREVAUX)->GetController());
    EXPECT_EQ(Tag("CRV"), m_pGame->GetProvince(CASTRELLE)->GetOwner()) << "occupied by Serrane, not Serrane's";
    EXPECT_EQ(Tag("VLS"), m_pGame->GetProvince(ARDEVAINE)->GetOwner());
    EXPECT_EQ(Tag("SRN"), m_pGame->GetProvince(SERRANCE)->GetOwner());
    ASSERT_NE(nullptr, pSerrane->FindRelation(Tag("BRV")));
    EXPECT_TRUE(pSerrane->FindRelation(Tag("BRV"))->IsLeadingVassal());
    EXPECT_TRUE(pBrevaine->FindRelation(Tag("SRN"))->IsLesserInVassal());
    // The relation is read from both ends: the overlord's and the vassal's copies must hold one
    // value, and that value must exceed 100.
    EXPECT_EQ(pSerrane->FindRelation(Tag("BRV"))->GetValue(), pBrevaine->FindRelation(Tag("SRN"))->GetValue());
    EXPECT_GT(pSerrane->FindRelation(Tag("BRV"))->GetValue(), CFixedPoint(100));
    // A catholic people may not be annexed: releasing one province earns a point of respect.
    EXPECT_EQ(badboy - CFixedPoint(1), pSerrane->GetBadboy());

    // One new ruler: the former rulers gain at most the ruler Brevaine had before.
    ASSERT_TRUE(pBrevaine->GetCurrentMonarch()->IsValid());
    EXPECT_NE(pOldRuler, pBrevaine->GetCurrentMonarch());
    // Each former ruler after the release must be one recorded before or the ruler Brevaine had;
    // any other entry would be a ruler the release created and at once retired.
    for (CMonarch* pFormer : pBrevaine->GetPreviousMonarchs())
    {
        bool const known = std::find(formerBefore.begin(), formerBefore.end(), pFormer) != formerBefore.end();
        EXPECT_TRUE(known || pFormer == pOldRuler) << "a ruler made by the release went to the former rulers";
    }
    // Once Brevaine exists the same release is invalid, matching the table row for a country that
    // exists.
    EXPECT_FALSE(Release("BRV", "SRN")->IsValid()) << "Brevaine exists again";
}

TEST_F(country_actions, AnAnnexableFaithCostsNothingAndATheocracyTakesTheOverlordsGovernment)
{
    // Both lookups are by name and asserted non-null before use; rootsong is also asserted
    // annexable, since the unchanged badboy below is expected only for an annexable faith.
    CReligion* const pRootsong = CReligionDataBase::AccessInstance()->GetReligion(CString("rootsong"));
    CGovernment* const pTheocracy = CGovernmentDataBase::AccessInstance()->GetGovernment(CString("temple_theocracy"));
    ASSERT_NE(nullptr, pRootsong);
    ASSERT_NE(nullptr, pTheocracy);
    ASSERT_TRUE(pRootsong->CanBeAnnexed());
    Country("BRV")->SetReligion(pRootsong, false);
    Country("BRV")->SetGovernment(pTheocracy, false);
    CFixedPoint const badboy = Country("SRN")->GetBadboy();

    Post(Release("BRV", "SRN").release());

    EXPECT_TRUE(Country("BRV")->Exists());
    EXPECT_EQ(badboy, Country("SRN")->GetBadboy());
    // A theocracy vassal ends with the overlord's government, while the next test shows a
    // non-religious government is kept.
    EXPECT_EQ(Country("SRN")->GetGovernment(), Country("BRV")->GetGovernment());
}

TEST_F(country_actions, ANonReligiousVassalKeepsItsGovernment)
{
    CGovernment const* const pOwn = CGovernmentDataBase::AccessInstance()->GetGovernment(CString("tribal_chiefdom"));
    ASSERT_NE(nullptr, pOwn);
    Country("BRV")->SetGovernment(pOwn, false);
    Post(Release("BRV", "SRN").release());
    ASSERT_TRUE(Country("BRV")->Exists());
    EXPECT_EQ(pOwn, Country("BRV")->GetGovernment());
}

TEST_F(country_actions, ASuccessionWarNeedsTwoLivingClaimantsAtPeaceWithEachOther)
{
    auto const claim = [](char const* throne, char const* first, char const* second) {
        return [=]() -> std::unique_ptr<CCommand> { return Succession(throne, first, second); };
    };
    std::vector<SValidityCase> const cases = {
        { "Kolvitz against Harnwald over Ebersholt", claim("EBH", "KLV", "HRN"), true },
        { "claimants already at war", claim("EBH", "SRN", "CRV"), false },
        { "one claimant twice", claim("EBH", "KLV", "KLV"), false },
        { "a claimant that owns nothing", claim("EBH", "BRV", "HRN"), false },
        { "no throne", claim("---", "KLV", "HRN"), false },
        { "no second claimant", claim("EBH", "KLV", "---"), false },
    };
    for (SValidityCase const& validity : cases)
    {
        EXPECT_EQ(validity.m_bValid, validity.m_Make()->IsValid()) << validity.m_Name;
    }
}

TEST_F(country_actions, TheThroneFightsBesideTheFirstClaimantAndLeavesItsAllianceWithTheSecond)
{
    // The alliance between the throne and the second claimant is asserted first, so its end after
    // the declaration shows the command broke it.
    ASSERT_TRUE(Allied("EBH", "HRN"));
    CFixedPoint const stability = Country("KLV")->GetStability();

    Post(Succession("EBH", "KLV", "HRN").release());

    CWar* const pWar = WarOf("KLV", "HRN");
    ASSERT_NE(nullptr, pWar);
    EXPECT_TRUE(pWar->IsAttacker(Tag("KLV")));
    EXPECT_TRUE(pWar->IsAttacker(Tag("EBH")));
    EXPECT_TRUE(pWar->IsDefender(Tag("HRN")));
    EXPECT_TRUE(pWar->IsSuccessionWar());
    EXPECT_EQ(Tag("EBH"), pWar->GetSuccessionTarget());
    EXPECT_EQ(stability, Country("KLV")->GetStability()) << "the declaration costs no stability";
    EXPECT_FALSE(Allied("EBH", "HRN"));
    // The throne's relation with the second claimant points to the very same war object, so
    // Ebersholt fights within the claimants' war rather than a separate one.
    EXPECT_EQ(pWar, WarOf("EBH", "HRN"));
    EXPECT_FALSE(Succession("EBH", "KLV", "HRN")->IsValid()) << "a second claim for claimants at war";
}

TEST_F(country_actions, ThePlayerHearsOfASuccessionWarWhoseThroneItKnows)
{
    // Playing as Kolvitz makes this machine the first claimant's; exactly one SUCCESSIONWAR
    // message is then expected.
    PlayAs("KLV");
    Post(Succession("EBH", "KLV", "HRN").release());
    EXPECT_EQ(1, Messages("SUCCESSIONWAR"));
}

TEST_F(country_actions, ADiscoveryIsValidOnceForAProvinceOfTheMap)
{
    // The search below runs ids from 1 to count - 1, and count itself is one of the ids the loop
    // after it expects to be refused.
    int32_t const count = static_cast<int32_t>(m_pGame->GetProvinces().size());
    int32_t unknown = 0;
    for (int32_t id = 1; id < count && unknown == 0; ++id)
    {
        if (!m_pGame->GetProvince(id)->IsDiscovered(Tag("SRN")))
        {
            unknown = id;
        }
    }
    ASSERT_NE(0, unknown) << "Serrane has provinces to discover";
    // The smallest int32_t is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit in int, so negating it would not give an int.
    for (int32_t const outside : { -1, 0, count, count + 100, -2147483647 - 1 })
    {
        EXPECT_FALSE(Discovery("SRN", outside)->IsValid()) << outside;
    }
    EXPECT_FALSE(Discovery("---", unknown)->IsValid());
    // Serrance is Serrane's own capital, which it already knows, so a discovery there is refused.
    EXPECT_FALSE(Discovery("SRN", SERRANCE)->IsValid()) << "known already";
    ASSERT_TRUE(Discovery("SRN", unknown)->IsValid());

    Post(Discovery("SRN", unknown).release());
    EXPECT_TRUE(m_pGame->GetProvince(unknown)->IsDiscovered(Tag("SRN")));
    // The same discovery, valid a moment ago, is refused once posted, so a province is discovered
    // only once.
    EXPECT_FALSE(Discovery("SRN", unknown)->IsValid());
}

// A row of the authority table: the name shown on failure, a factory for the command, the machine
// asking to give it, and whether that machine may.
struct SAuthorityCase
{
    char const* m_Name;
    std::function<std::unique_ptr<CCommand>()> m_Make;
    uint32_t m_nMachine;
    bool m_bMay;
};

// This machine (1) is the master; Bo at machine 2 leads Serrane; every other country is the computer's.
TEST_F(country_actions, TheMachineThatLeadsTheActingCountryGivesItsCommands)
{
    LeadElsewhere("SRN", 2);
    auto const spy = [](char const* tag) {
        return [=]() -> std::unique_ptr<CCommand> {
            auto pCommand = std::make_unique<CSpyCommand>();
            pCommand->Set(Tag(tag), SERRANCE, CString("steal_ledgers"));
            return pCommand;
        };
    };
    auto const release = [](char const* released, char const* overlord) {
        return [=]() -> std::unique_ptr<CCommand> { return Release(released, overlord); };
    };
    auto const succession = [](char const* throne) {
        return [=]() -> std::unique_ptr<CCommand> { return Succession(throne, "KLV", "HRN"); };
    };
    auto const discovery = [](char const* tag) {
        return [=]() -> std::unique_ptr<CCommand> { return Discovery(tag, 40); };
    };
    // One default event serves every event row; the factories capture it by reference, which holds
    // because the table is built and used only inside this test while the event lives.
    CEvent const event;
    auto const eventOption = [&event](char const* tag, int32_t province) {
        return [=, &event]() -> std::unique_ptr<CCommand> {
            // The row with --- as country and Serrance as province expects Bo's machine, which
            // leads Serrane, to be allowed, so there the province alone decides whose option it
            // is.
            CEventScope scope;
            scope.SetCountry(Tag(tag));
            scope.SetProvince(province);
            auto pCommand = std::make_unique<CSelectEventOptionCommand>();
            pCommand->Set(event, scope, 0);
            return pCommand;
        };
    };
    // The master is 1 both as the machine asking and as the master argument; discovery rows differ
    // from the others, as the master may give Serrane's discovery while a third machine may not.
    uint32_t const master = 1;
    std::vector<SAuthorityCase> const cases = {
        { "Serrane's release from Bo's machine", release("BRV", "SRN"), 2, true },
        { "Serrane's release from the master", release("BRV", "SRN"), master, false },
        { "a release by nobody", release("BRV", "---"), master, false },
        { "Corvalle's release from the master", release("BRV", "CRV"), master, true },
        { "Corvalle's release from Bo's machine", release("BRV", "CRV"), 2, false },
        { "a computer's throne from the master", succession("EBH"), master, true },
        { "Serrane's throne from Bo's machine", succession("SRN"), 2, true },
        { "Serrane's throne from the master", succession("SRN"), master, false },
        { "Serrane's spy from Bo's machine", spy("SRN"), 2, true },
        { "Serrane's spy from the master", spy("SRN"), master, false },
        { "Corvalle's spy from Bo's machine", spy("CRV"), 2, false },
        { "a spy of nobody", spy("---"), master, false },
        { "Serrane's event from Bo's machine", eventOption("SRN", 0), 2, true },
        { "Serrane's event from the master", eventOption("SRN", 0), master, false },
        { "an event of a province of Serrane from Bo's machine", eventOption("---", SERRANCE), 2, true },
        { "Corvalle's event from the master", eventOption("CRV", 0), master, true },
        { "Serrane's discovery from Bo's machine", discovery("SRN"), 2, true },
        { "Serrane's discovery from the master", discovery("SRN"), master, true },
        { "Serrane's discovery from a third machine", discovery("SRN"), 3, false },
        { "Corvalle's discovery from the master", discovery("CRV"), master, true },
        { "Corvalle's discovery from Bo's machine", discovery("CRV"), 2, false },
        { "a discovery of nobody from Bo's machine", discovery("---"), 2, false },
    };
    for (SAuthorityCase const& authority : cases)
    {
        std::unique_ptr<CCommand> const pCommand = authority.m_Make();
        EXPECT_EQ(authority.m_bMay, commandauthority::MayMachineCommand(*m_pGame, *pCommand, authority.m_nMachine, master))
            << authority.m_Name;
    }
}

TEST_F(country_actions, TheWrittenFormsComeBackByteForByteAndDamagedOnesDoNoHarm)
{
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(Release("BRV", "SRN"));
    commands.push_back(Succession("EBH", "KLV", "HRN"));
    commands.push_back(Discovery("SRN", 40));
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        // Binding a reference to the command makes typeid report the dynamic type, so the trace
        // names the concrete command class of a failing entry.
        CCommand const& command = *pCommand;
        SCOPED_TRACE(typeid(command).name());
        // ASSERT_NO_FATAL_FAILURE ends the test when the round trip fails fatally, so damaged
        // forms are not tried for a command that does not even read back.
        ASSERT_NO_FATAL_FAILURE(commandtest::ExpectRoundTrip(*pCommand));
        commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
    }
}
} // namespace
