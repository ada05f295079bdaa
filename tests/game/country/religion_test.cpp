// State religion: when a country may convert and the reason when it may not, the defender of the faith's price,
// claim and conversion commands, and the defender kept in saved games.
#include <cstring>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../world/gamefixture.h"
#include "../world/savefolder.h"
#include "economyfixture.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/world/defines.h"
#include "game/world/human.h"

using economytest::Thousandths;

namespace
{
char const RELIGION_MODIFIERS[] = "humble_clergy = { missionary_cost = -0.25 }\n";

// Each test starts with no religion having a defender and with SRN catholic at stability 1, owning
// province 1. The four faith pointers point into the shared religion database, so whatever a test
// sets through them lasts past the test unless it is reset.
class religion : public economytest::economy_world
{
protected:
    // The economy world's static modifiers with these tests' own after them.
    std::string ExtraModifiers() const override { return RELIGION_MODIFIERS; }

    void SetUp() override
    {
        economy_world::SetUp();
        // If the base setup fails fatally, the world is not loaded, so the lookups and country
        // changes below are skipped.
        if (HasFatalFailure())
        {
            return;
        }
        m_pCatholic = Faith("catholic");
        m_pEmbrite = Faith("embrite");
        m_pKindled = Faith("kindled");
        m_pHalcyrine = Faith("halcyrine");
        // The religion database outlives any one test, so defenders left by an earlier test are
        // cleared before SRN is set up.
        for (CReligion* pReligion : CReligionDataBase::AccessInstance()->GetReligions())
        {
            pReligion->SetDefender(CCountryTag());
        }
        // SRN is the country most cases judge; each case sets its own stability again, so
        // stability 1 here only matters to tests that do not.
        CCountry& serrana = Country("SRN");
        serrana.SetReligion(m_pCatholic, false);
        serrana.SetStability(CFixedPoint(1));
        serrana.CalculateModifier();
        Own(serrana, 1);
    }
    void TearDown() override
    {
        // Defenders are cleared again on teardown, because they live in the database and not in
        // the fixture.
        for (CReligion* pReligion : CReligionDataBase::AccessInstance()->GetReligions())
        {
            pReligion->SetDefender(CCountryTag());
        }
        economy_world::TearDown();
    }

    // Looks a faith up by key. A missing key is reported with its name as a non-fatal failure, and
    // the null result is returned.
    static CReligion* Faith(char const* name)
    {
        CReligion* const pReligion = CReligionDataBase::AccessInstance()->GetReligion(CString(name));
        EXPECT_NE(pReligion, nullptr) << name;
        return pReligion;
    }
    // Sets the treasury to an exact amount by changing it by the difference: going from 1500 to
    // 500 is a change of -1000.
    static void SetTreasury(CCountry& country, CFixedPoint amount)
    {
        country.ChangeTreasury(amount - country.GetTreasury());
    }
    // Makes country the attacker and enemy the defender, appends the war to the game's current
    // wars and refreshes only country's war flags. The war stays in the list for the rest of the
    // test, which the ordered conversion cases rely on.
    static void GoToWar(CCountry& country, CCountry& enemy)
    {
        auto* const pWar = new CWar();
        pWar->AddAttacker(country.GetCountryTag(), false, false);
        pWar->AddDefender(enemy.GetCountryTag(), false, false);
        Game().GetCurrentWars().Append(pWar);
        country.RefreshWarFlags();
    }

    // Looked up once per test in SetUp; the other tests compare conversion lists and defenders
    // against them.
    CReligion* m_pCatholic = nullptr;
    CReligion* m_pEmbrite = nullptr;
    CReligion* m_pKindled = nullptr;
    CReligion* m_pHalcyrine = nullptr;
};
} // namespace

// The conversion cases depend on this: catholic allows exactly two faiths, embrite then kindled,
// so halcyrine is the target it does not allow.
TEST_F(religion, TheSampleFaithsAllowTheirConversions)
{
    // The table the conversion cases rely on, as religion.txt gives it.
    ASSERT_EQ(2, m_pCatholic->GetConversionList().GetCount());
    // The list's iterators are dereferenced to check order as well as membership.
    EXPECT_EQ(m_pEmbrite, *m_pCatholic->GetConversionList().begin());
    EXPECT_EQ(m_pKindled, *++m_pCatholic->GetConversionList().begin());
}

TEST_F(religion, WhenACountryMayConvertAndWhyNot)
{
    // One row per situation: forced conversion, war, stability, whether SRN holds catholic's
    // defender title, the target faith, the expected verdict and the expected reason.
    struct SCase
    {
        char const* m_pName;
        bool m_bForced;
        bool m_bAtWar;
        int32_t m_nStability;
        bool m_bDefender;
        char const* m_pTarget;
        bool m_bMay;
        char const* m_pReason; // null: the not-allowed text
    };
    // In an order the country can live through: peace, then war, then a forced conversion.
    SCase const cases[] = {
        {"allowed", false, false, 1, false, "embrite", true, ""},
        {"allowed at stability 0", false, false, 0, false, "kindled", true, ""},
        {"stability -1", false, false, -1, false, "embrite", false, "Our stability is too low to convert."},
        {"defender, allowed faith", false, false, 1, true, "embrite", false, "The defender of the faith cannot leave it."},
        {"defender, other allowed faith", false, false, 1, true, "kindled", false,
         "The defender of the faith cannot leave it."},
        {"not allowed", false, false, 1, false, "halcyrine", false, nullptr},
        {"not allowed, as defender", false, false, 1, true, "halcyrine", false, nullptr},
        {"same faith at war", false, true, 1, false, "catholic", false, "This is already our religion."},
        {"at war", false, true, 1, false, "embrite", false, "We cannot convert while at war."},
        {"at war with low stability", false, true, -2, false, "embrite", false, "We cannot convert while at war."},
        {"force-converted", true, true, 3, false, "embrite", false,
         "A peace forced our religion upon us: we cannot convert again."},
        {"force-converted, same faith", true, true, 3, false, "catholic", false,
         "A peace forced our religion upon us: we cannot convert again."},
    };
    // Neither the war nor the forced conversion is undone between rows. atWar starts the war only
    // once, at the first at-war row, so the rows must keep this order.
    bool atWar = false;
    for (SCase const& test : cases)
    {
        CCountry& serrana = Country("SRN");
        if (test.m_bForced)
        {
            serrana.SetForceConverted();
        }
        if (test.m_bAtWar && !atWar)
        {
            GoToWar(serrana, Country("CRV"));
            atWar = true;
        }
        // Confirms the war state matches the row before judging it, so a row placed out of order
        // fails here and not with a misleading reason.
        ASSERT_EQ(test.m_bAtWar, serrana.IsAtWar()) << test.m_pName;
        serrana.SetStability(CFixedPoint(test.m_nStability));
        // Every row sets or clears catholic's defender, so a title from the previous row cannot
        // carry over.
        m_pCatholic->SetDefender(test.m_bDefender ? serrana.GetCountryTag() : CCountryTag());
        CReligion const* const pTarget = Faith(test.m_pTarget);
        EXPECT_EQ(test.m_bMay, serrana.CanConvertToReligion(pTarget)) << test.m_pName;
        // The rows show which check wins: forced conversion before same faith, war before same
        // faith and before low stability, and a faith that is not allowed before the defender
        // rule. A null reason expects the text built from both names, in the form "catholic's name
        // does not allow conversion to halcyrine's name.".
        std::string const expected =
            test.m_pReason != nullptr
                ? std::string(test.m_pReason)
                : std::string(m_pCatholic->GetName().GetCharPtr()) + " does not allow conversion to " +
                      pTarget->GetName().GetCharPtr() + ".";
        EXPECT_EQ(expected, serrana.CanConvertToReligionDescription(pTarget).GetCharPtr()) << test.m_pName;
    }
}

TEST_F(religion, AForceConvertedCountryNeverConverts)
{
    // Stability 3 keeps stability from being the reason, so only the forced conversion can refuse.
    CCountry& corvalla = Country("CRV");
    corvalla.SetReligion(m_pCatholic, false);
    corvalla.SetStability(CFixedPoint(3));
    corvalla.SetForceConverted();
    // Covers every faith in the database, catholic itself included.
    for (CReligion const* pReligion : CReligionDataBase::AccessInstance()->GetReligions())
    {
        EXPECT_FALSE(corvalla.CanConvertToReligion(pReligion)) << pReligion->GetKey().GetCharPtr();
    }
    // A null target is refused as well.
    EXPECT_FALSE(corvalla.CanConvertToReligion(nullptr));
}

TEST_F(religion, TheDefendersPriceFollowsTheMissionaryCost)
{
    CCountry& serrana = Country("SRN");
    // The price is this define multiplied by one plus the country's modifier value read at index
    // 28.
    CFixedPoint const define = CDefines::AccessInstance()->GetValue(CDefines::DEFENDER_OF_FAITH_COST);
    CFixedPoint const before = ModifierValue(serrana, 28);
    EXPECT_EQ(define * (CFixedPoint(1) + before), serrana.GetDefenderOfFaithCost());
    // The define becomes 1000; the modifier value read above is zero, so the price is exactly
    // 1000.
    SetDefines("diplomacy = { 1000 }");
    ASSERT_EQ(CFixedPoint(), before);
    EXPECT_EQ(CFixedPoint(1000), serrana.GetDefenderOfFaithCost());
    // humble_clergy's -0.25 makes the price 1000 × (1 − 0.25) = 750.
    GiveModifier(serrana, "humble_clergy");
    EXPECT_EQ(CFixedPoint(750), serrana.GetDefenderOfFaithCost());
}

TEST_F(religion, ATitleIsClaimedOnlyWhenFreeAndPaidFor)
{
    // Sets the price to 1000, so SRN needs a treasury of at least 1000.
    SetDefines("diplomacy = { 1000 }");
    CCountry& serrana = Country("SRN");
    struct SCase
    {
        char const* m_pName;
        char const* m_pDefender; // null: none
        int32_t m_nTreasury;
        bool m_bMay;
    };
    SCase const cases[] = {
        {"free and paid", nullptr, 1000, true},
        {"one short", nullptr, 999, false},
        {"taken", "CRV", 5000, false},
        {"held by the country already", "SRN", 5000, false},
        {"XXX holds nothing", "XXX", 1000, true},
    };
    // Each row sets catholic's defender, or none when the row's defender is null, and then SRN's
    // treasury. The first two rows show the bound is inclusive: 1000 passes and 999 fails.
    for (SCase const& test : cases)
    {
        m_pCatholic->SetDefender(test.m_pDefender != nullptr ? CCountryDataBase::AccessInstance()->GetTag(test.m_pDefender)
                                                             : CCountryTag());
        SetTreasury(serrana, CFixedPoint(test.m_nTreasury));
        EXPECT_EQ(test.m_bMay, serrana.CanClaimDefenderOfFaith()) << test.m_pName;
    }
    // A country without a faith has no title to claim.
    CCountry& corvalla = Country("CRV");
    // With no religion, the claim is refused even with 5000 in the treasury.
    corvalla.SetReligion(nullptr, false);
    SetTreasury(corvalla, CFixedPoint(5000));
    EXPECT_FALSE(corvalla.CanClaimDefenderOfFaith());
}

TEST_F(religion, TheClaimCommandMakesTheDefenderAndBillsOnlyPlayers)
{
    // The price is 1000 for both claimants.
    SetDefines("diplomacy = { 1000 }");
    CCountry& serrana = Country("SRN");
    CCountry& corvalla = Country("CRV");
    corvalla.SetReligion(m_pEmbrite, false);
    // Only SRN is made a local player; CRV is left as it is and claims as a computer-run country
    // further down.
    Game().SetController(serrana.GetCountryTag(), CONTROLLER_LOCAL_PLAYER);
    SetTreasury(serrana, CFixedPoint(1500));
    SetTreasury(corvalla, CFixedPoint(1200));

    // Read before the claim so the later check measures only what the title adds.
    CFixedPoint const missionaries = ModifierValue(serrana, MODIFIER_MISSIONARIES);
    CClaimDefender claim;
    claim.SetCountry(serrana.GetCountryTag());
    ASSERT_TRUE(claim.IsValid());
    // SRN pays the 1000 price: its treasury goes from 1500 to 500, and the same 1000 is booked as
    // this month's missionary expense.
    claim.Execute();
    EXPECT_TRUE(m_pCatholic->GetDefender() == serrana.GetCountryTag());
    EXPECT_EQ(CFixedPoint(500), serrana.GetTreasury());
    EXPECT_EQ(CFixedPoint(1000), serrana.GetLedger().GetThisMonthsExpense(EXPENSE_MISSIONARIES));
    // The title's modifier joins the country's: half a missionary more a year.
    EXPECT_EQ(missionaries + Thousandths(500), ModifierValue(serrana, MODIFIER_MISSIONARIES));
    // The title is taken now.
    EXPECT_FALSE(claim.IsValid());

    // A computer-run claimant pays nothing.
    CClaimDefender other;
    // CRV is embrite, so it claims a different title from SRN's. Its 1200 would cover the 1000
    // price, yet the treasury stays untouched.
    other.SetCountry(corvalla.GetCountryTag());
    ASSERT_TRUE(other.IsValid());
    other.Execute();
    EXPECT_TRUE(m_pEmbrite->GetDefender() == corvalla.GetCountryTag());
    EXPECT_EQ(CFixedPoint(1200), corvalla.GetTreasury());

    // Commands naming no country of the game are refused.
    CClaimDefender nobody;
    // A command whose country was never set.
    EXPECT_FALSE(nobody.IsValid());
}

TEST_F(religion, TheConversionCommandChangesTheFaithWhenAllowed)
{
    CCountry& serrana = Country("SRN");
    CConvert convert;
    // catholic does not allow halcyrine.
    convert.Set(serrana.GetCountryTag(), CString("halcyrine"));
    EXPECT_FALSE(convert.IsValid());
    // A key that names no faith.
    convert.Set(serrana.GetCountryTag(), CString("no such faith"));
    EXPECT_FALSE(convert.IsValid());
    // An empty faith name.
    convert.Set(serrana.GetCountryTag(), CString());
    EXPECT_FALSE(convert.IsValid());
    // A default tag, which names no country.
    convert.Set(CCountryTag(), CString("embrite"));
    EXPECT_FALSE(convert.IsValid());
    // Valid only with a real country and a faith its current faith allows.
    convert.Set(serrana.GetCountryTag(), CString("embrite"));
    ASSERT_TRUE(convert.IsValid());
    convert.Execute();
    EXPECT_EQ(m_pEmbrite, serrana.GetReligion());
    // Embrite allows only the way back, once stability has recovered from the change.
    serrana.SetStability(CFixedPoint());
    EXPECT_FALSE(serrana.CanConvertToReligion(m_pKindled));
    EXPECT_TRUE(serrana.CanConvertToReligion(m_pCatholic));
}

namespace
{
// Fixture on the sample world's game with a save folder. Defenders are cleared only in TearDown,
// since the tests here set them on the shared database.
class religion_save : public testgame::game_on_sample_world
{
protected:
    // Saves the current game as religion.sav and returns the file's text, so two saves of the same
    // state can be compared as strings.
    std::string SavedText() const { return m_Saves.Save(*m_pGame, "religion.sav"); }
    void TearDown() override
    {
        for (CReligion* pReligion : CReligionDataBase::AccessInstance()->GetReligions())
        {
            pReligion->SetDefender(CCountryTag());
        }
        game_on_sample_world::TearDown();
    }

    worldgame::CSaveFolder const m_Saves;
};
} // namespace

TEST_F(religion_save, TheDefendersOfTheFaithAreSavedAndLoaded)
{
    CReligion* const pCatholic = CReligionDataBase::AccessInstance()->GetReligion(CString("catholic"));
    CReligion* const pHalcyrine = CReligionDataBase::AccessInstance()->GetReligion(CString("halcyrine"));
    ASSERT_NE(pCatholic, nullptr);
    ASSERT_NE(pHalcyrine, nullptr);
    pCatholic->SetDefender(Tag("SRN"));
    std::string const text = SavedText();
    // A defender is saved as a key="TAG" line; a faith with no defender writes no line at all.
    EXPECT_NE(std::string::npos, text.find("\ncatholic=\"SRN\"\n"));
    EXPECT_EQ(std::string::npos, text.find("\nhalcyrine="));

    // A cleared game has no defenders; the load brings the saved one back.
    m_pGame->Clear();
    EXPECT_FALSE(pCatholic->HasDefender());
    pHalcyrine->SetDefender(Tag("CRV"));
    CString problem;
    ASSERT_TRUE(m_pGame->LoadFromBytes(text, CString("game.sav"), problem)) << problem.GetCharPtr();
    EXPECT_TRUE(pCatholic->GetDefender() == Tag("SRN"));
    EXPECT_FALSE(pHalcyrine->HasDefender());
    // Saving again after the load gives the same text, so the load kept everything the save wrote.
    EXPECT_TRUE(text == SavedText());
}

TEST_F(religion_save, ADefenderThatIsNoCountryIsRefused)
{
    std::string const text = SavedText();
    // New entries go just before papacy=; at + 1 skips that line's leading newline, so the insert
    // starts a line of its own.
    size_t const at = text.find("\npapacy=");
    ASSERT_NE(std::string::npos, at);
    // Three quoted tags and a block, each placed where a defender's tag belongs. Every load must
    // fail and leave catholic without a defender.
    for (char const* value : {"\"ZZZ\"", "\"XXX\"", "\"---\"", "{ }"})
    {
        std::string damaged = text;
        damaged.insert(at + 1, std::string("catholic=") + value + "\n");
        CString problem;
        EXPECT_FALSE(m_pGame->LoadFromBytes(damaged, CString("damaged.sav"), problem)) << value;
        // Looked up again after each failed load, which touches the database.
        CReligion const* const pCatholic = CReligionDataBase::AccessInstance()->GetReligion(CString("catholic"));
        EXPECT_FALSE(pCatholic->HasDefender()) << value;
    }
}

TEST_F(religion_save, AReligionOpenedBeforeItsDateStaysOpenAfterALoad)
{
    CReligion* const pKindled = CReligionDataBase::AccessInstance()->GetReligion(CString("kindled"));
    ASSERT_NE(pKindled, nullptr);
    // kindled opens only at a date after the start. Enabling it early is saved as an
    // enable=kindled line.
    ASSERT_FALSE(pKindled->IsEnabled()) << "its date lies after the start";
    pKindled->Enable();
    std::string const text = SavedText();
    EXPECT_NE(std::string::npos, text.find("\nenable=kindled\n"));

    // A cleared game closes it again; the load opens it.
    m_pGame->Clear();
    EXPECT_FALSE(pKindled->IsEnabled());
    CString problem;
    ASSERT_TRUE(m_pGame->LoadFromBytes(text, CString("game.sav"), problem)) << problem.GetCharPtr();
    EXPECT_TRUE(pKindled->IsEnabled());
    EXPECT_TRUE(text == SavedText());

    // A save that does not name it leaves it closed.
    std::string closed = text;
    // Erases from the leading newline through "kindled" and keeps the trailing newline, so
    // "…\nenable=kindled\nX" becomes "…\nX" and the lines on either side stay apart.
    closed.erase(closed.find("\nenable=kindled\n"), std::strlen("\nenable=kindled"));
    ASSERT_TRUE(m_pGame->LoadFromBytes(closed, CString("closed.sav"), problem)) << problem.GetCharPtr();
    EXPECT_FALSE(pKindled->IsEnabled());

    // Reloads the good save first, so kindled is open before the damaged loads are tried.
    ASSERT_TRUE(m_pGame->LoadFromBytes(text, CString("game.sav"), problem)) << problem.GetCharPtr();
    // A name that is no faith, a quoted tag and a block, each given as an enable= value.
    for (char const* value : {"nothing", "\"SRN\"", "{ }"})
    {
        std::string damaged = text;
        damaged.insert(damaged.find("\npapacy=") + 1, std::string("enable=") + value + "\n");
        EXPECT_FALSE(m_pGame->LoadFromBytes(damaged, CString("damaged.sav"), problem)) << value;
        EXPECT_TRUE(pKindled->IsEnabled()) << "the game before the failed load is back: " << value;
    }
    // Closes kindled again, because TearDown only clears defenders.
    pKindled->Disable();
}
