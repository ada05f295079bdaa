// Province sales: the buyer's score, the sale and its refusal, the seller's hold on the province, prices, descriptions
// and the written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/text/internationalizedtext.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "tests/game/diplomacy/dealsfixture.h"

namespace
{
// The seller's tag; SetUp gives it the diplomats needed to send the offer.
char const SELLER[] = "EBH";
char const BUYER[] = "HRN";
// Mirrowen borders the buyer's Sarnwacht; Ebersholt borders nothing of the buyer's. Neither has a port.
int32_t const MIRROWEN = 14;
// The id 14 of MIRROWEN must match the text key "PROV14" used by MirrowensName.
int32_t const EBERSHOLT = 15;

class province_sale : public dealstest::deals_game
{
protected:
    // Three diplomats let the seller send offers, and a treasury of 1000 covers every price the
    // tests use. Tests that need other figures overwrite them afterwards.
    void SetUp() override
    {
        dealstest::deals_game::SetUp();
        SetDiplomats(SELLER, 3);
        SetTreasury(BUYER, CFixedPoint(1000));
    }

    // Each call builds a fresh offer from SELLER to BUYER, dated today, so a test can score or
    // send it without reusing an earlier object.
    std::unique_ptr<CSellProvince> Sale(int32_t province, int32_t price)
    {
        return std::make_unique<CSellProvince>(Tag(SELLER), Tag(BUYER), CCurrentGameState::Today(), price, province);
    }

    CProvince& Province(int32_t id) const { return *m_pGame->GetProvince(id); }
    static CCulture const* Culture(char const* key) { return CCultureDataBase::AccessInstance()->GetCulture(CString(key)); }
    static CReligion const* Religion(char const* key)
    {
        return CReligionDataBase::AccessInstance()->GetReligion(CString(key));
    }

    // The province's name as the players read it: the text of its key.
    static std::string MirrowensName()
    {
        // The localized text of key "PROV14" is looked up so the expected log lines hold whatever
        // name the text tables give Mirrowen.
        return CCreateText(__FILE__, __LINE__)(CString("PROV14")).GetString().GetCharPtr();
    }

    // The offered copy of the request as it reached the buyer.
    CSellProvince const& ArrivedRequest()
    {
        // Exactly one incoming action is expected, and the cast assumes it is the sale; anything
        // else would make the dereference invalid.
        auto const& incoming = Country(BUYER)->GetIncommingActions();
        EXPECT_EQ(incoming.GetCount(), 1);
        return *dynamic_cast<CSellProvince const*>(*incoming.begin());
    }
};

// One case of the buyer's score. Treasury is in whole ducats, a negative value meaning debt, and
// expected is the GetAIAcceptance result.
struct SSaleScoreRow
{
    char const* name;
    int32_t province;
    int32_t baseTax;
    int32_t price;
    char const* culture;
    char const* religion;
    bool buyersCore;
    bool acceptsSkervish;
    int32_t treasury;
    int32_t expected;
};

// The asserts fix the map facts the rows depend on: one core on each province and no port on
// either, so no row gains a port bonus.
TEST_F(province_sale, buyer_scores_the_province_by_its_worth_people_faith_place_and_its_own_purse)
{
    ASSERT_EQ(Province(MIRROWEN).GetCores().GetCount(), 1);
    ASSERT_EQ(Province(EBERSHOLT).GetCores().GetCount(), 1);
    ASSERT_FALSE(Province(MIRROWEN).HasPort());
    ASSERT_FALSE(Province(EBERSHOLT).HasPort());
    // Every row: ebersian is of the buyer's culture group and accepted; catholic is its state religion.
    SSaleScoreRow const rows[] = {
        {"tax 4 for nothing scores 40 before the rest", MIRROWEN, 4, 0, "ebersian", "catholic", false, false, 0, 69},
        {"tax 4 for 99 scores 1 before the rest", MIRROWEN, 4, 99, "ebersian", "catholic", false, false, 1000, 30},
        {"a core of the buyer's", MIRROWEN, 4, 0, "ebersian", "catholic", true, false, 0, 88},
        {"the buyer's own culture", MIRROWEN, 4, 0, "harnic", "catholic", false, false, 0, 84},
        {"a foreign culture", MIRROWEN, 4, 0, "skervish", "catholic", false, false, 0, 39},
        {"a foreign culture the buyer accepts", MIRROWEN, 4, 0, "skervish", "catholic", false, true, 0, 59},
        {"a religion of the same group", MIRROWEN, 4, 0, "ebersian", "embrite", false, false, 0, 59},
        {"a religion of another group", MIRROWEN, 4, 0, "ebersian", "halcyrine", false, false, 0, 49},
        {"landlocked, not bordering the buyer and not its core", EBERSHOLT, 6, 0, "ebersian", "catholic", false, false,
         0, -40},
        {"not bordering the buyer but its core", EBERSHOLT, 6, 0, "ebersian", "catholic", true, false, 0, 78},
        {"49 ducats for a price of 100", MIRROWEN, 4, 100, "ebersian", "catholic", false, false, 49, -70},
        {"100 ducats for a price of 100", MIRROWEN, 4, 100, "ebersian", "catholic", false, false, 100, 30},
        {"a buyer with one ducat of debt", MIRROWEN, 4, 10, "ebersian", "catholic", false, false, -1, -861},
        {"a buyer deeper in debt", MIRROWEN, 4, 10, "ebersian", "catholic", false, false, -5, -861},
    };
    CCountry* const pBuyer = Country(BUYER);
    for (SSaleScoreRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        CProvince& province = Province(row.province);
        // Base tax, culture, religion and treasury are overwritten by every row, so they need no
        // undoing afterwards.
        province.SetBaseTax(CFixedPoint(row.baseTax), false);
        province.SetCulture(Culture(row.culture), false);
        province.SetReligion(Religion(row.religion), false);
        // The core and the accepted culture are added only for the rows that ask for them, then
        // removed below so they do not leak into later rows.
        if (row.buyersCore)
        {
            province.AddAsCore(Tag(BUYER), false);
        }
        if (row.acceptsSkervish)
        {
            pBuyer->AddAcceptedCulture(Culture("skervish"), false);
        }
        SetTreasury(BUYER, CFixedPoint(row.treasury));
        // The offer is built only after the province and the buyer are set up, so the score reads
        // this row's state.
        EXPECT_EQ(Sale(row.province, row.price)->GetAIAcceptance(), row.expected);
        if (row.buyersCore)
        {
            province.RemoveAsCore(Tag(BUYER), false);
        }
        if (row.acceptsSkervish)
        {
            pBuyer->RemoveAcceptedCulture(Culture("skervish"), false);
        }
    }
}

TEST_F(province_sale, an_accepted_sale_moves_the_province_and_the_price)
{
    // The buyer is played by the local player, which is why the SELLPROV message is counted below.
    PlayAs(BUYER);
    std::unique_ptr<CSellProvince> const pSale = Sale(MIRROWEN, 250);
    CFixedPoint const sellerBefore = Country(SELLER)->GetTreasury();
    CFixedPoint const prestigeBefore = Country(SELLER)->GetPrestige();
    Send(*pSale);
    EXPECT_EQ(Province(MIRROWEN).GetOwner(), Tag(SELLER)) << "the request alone changes nothing";
    // The arrived request is copied by value before it is answered, so the later Clone works from
    // this copy.
    CSellProvince const request = ArrivedRequest();
    EXPECT_TRUE(request.RequireAcceptance());

    Answer(request, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(Province(MIRROWEN).GetOwner(), Tag(BUYER));
    EXPECT_EQ(Province(MIRROWEN).GetController(), Tag(BUYER));
    // The full price of 250 moves: the seller gains 250 and the buyer drops from 1000 to 750. The
    // ledgers book it as peace income and peace expense.
    EXPECT_EQ(Country(SELLER)->GetTreasury(), sellerBefore + CFixedPoint(250));
    EXPECT_EQ(Country(BUYER)->GetTreasury(), CFixedPoint(750));
    EXPECT_EQ(Country(SELLER)->GetLedger().GetThisMonthsIncome(INCOME_PEACE), CFixedPoint(250));
    EXPECT_EQ(Country(BUYER)->GetLedger().GetThisMonthsExpense(EXPENSE_PEACE), CFixedPoint(250));
    // The seller also loses 0.010 prestige for the sale.
    EXPECT_EQ(Country(SELLER)->GetPrestige(), prestigeBefore - Thousandths(10));
    EXPECT_EQ(Messages("SELLPROV"), 1);
    // The log line begins with the standard values, MONARCHNAME first, ahead of the sale's own
    // fields.
    EXPECT_EQ(Logged("SELLPROV: MONARCHNAME="), 1) << "the buyer's standard values come first";
    EXPECT_EQ(Logged(" RECIPIENT=Harnwald MESSENGER="), 1);
    std::string const name = MirrowensName();
    EXPECT_EQ(Logged(" VALUE=250 PROVINCE=" + name + " PROV=" + name + " ACTOR=Ebersholt"), 1);

    // The province is no longer the seller's: a second acceptance is refused.
    std::unique_ptr<CDiplomaticAction> const pAgain = request.Clone();
    pAgain->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pAgain));
}

// A computer-run buyer pays at most what it has; the seller receives what was
// paid, not the full price, so no money comes from nothing.
TEST_F(province_sale, a_computer_run_buyer_short_of_money_pays_what_it_has_and_the_seller_receives_that)
{
    // The buyer is computer-run here and holds 100 against a price of 250. It ends with an empty
    // treasury, and the seller is credited 100, not 250.
    SetTreasury(BUYER, CFixedPoint(100));
    CFixedPoint const sellerBefore = Country(SELLER)->GetTreasury();
    std::unique_ptr<CSellProvince> const pSale = Sale(MIRROWEN, 250);
    Send(*pSale);
    Answer(ArrivedRequest(), CDiplomaticAction::ACCEPTED);
    ASSERT_EQ(Province(MIRROWEN).GetOwner(), Tag(BUYER));
    EXPECT_EQ(Country(BUYER)->GetTreasury(), CFixedPoint());
    EXPECT_EQ(Country(SELLER)->GetTreasury(), sellerBefore + CFixedPoint(100));
    EXPECT_EQ(Country(SELLER)->GetLedger().GetThisMonthsIncome(INCOME_PEACE), CFixedPoint(100));
    EXPECT_EQ(Country(BUYER)->GetLedger().GetThisMonthsExpense(EXPENSE_PEACE), CFixedPoint(100));
}

TEST_F(province_sale, the_sellers_player_hears_of_the_sale_and_of_its_refusal)
{
    // With the seller played locally, both the refusal and the later acceptance produce a message
    // for the seller.
    PlayAs(SELLER);
    std::unique_ptr<CSellProvince> const pSale = Sale(MIRROWEN, 250);
    Send(*pSale);
    CSellProvince const request = ArrivedRequest();
    Answer(request, CDiplomaticAction::DECLINED);
    EXPECT_EQ(Province(MIRROWEN).GetOwner(), Tag(SELLER));
    EXPECT_EQ(Country(BUYER)->GetTreasury(), CFixedPoint(1000));
    EXPECT_EQ(Messages("THEYDECLINESELLPROV"), 1);
    std::string const name = MirrowensName();
    EXPECT_EQ(Logged(" VALUE=250 PROVINCE=" + name + " PROV=" + name + " ACTOR=Ebersholt"), 1);
    // The declined request can still be accepted later: the province and the price move, and
    // WESELLPROV is shown.
    Answer(request, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(Messages("WESELLPROV"), 1);
    EXPECT_EQ(Province(MIRROWEN).GetOwner(), Tag(BUYER));
}

TEST_F(province_sale, a_sale_needs_the_sellers_own_province_under_its_control_and_a_price_in_range)
{
    std::unique_ptr<CSellProvince> const pSale = Sale(MIRROWEN, 250);
    Send(*pSale);
    CSellProvince const request = ArrivedRequest();
    // The seller loses control before the answer: nothing changes.
    Province(MIRROWEN).SetController(Tag(BUYER), CCurrentGameState::Today(), false);
    std::unique_ptr<CDiplomaticAction> const pAnswer = request.Clone();
    pAnswer->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pAnswer));
    // The acceptance is sent anyway to show that sending it changes neither the province nor the
    // buyer's 1000.
    Send(*pAnswer);
    EXPECT_EQ(Province(MIRROWEN).GetOwner(), Tag(SELLER));
    EXPECT_EQ(Country(BUYER)->GetTreasury(), CFixedPoint(1000));
    // Control goes back to the seller so the rows below test only their own price and province.
    Province(MIRROWEN).SetController(Tag(SELLER), CCurrentGameState::Today(), false);

    struct SRow
    {
        char const* name;
        int32_t province;
        int32_t price;
        bool valid;
        bool selectable;
    };
    // Prices from 0 to 99999 are valid, and anything outside that range is neither valid nor
    // selectable. A missing province (NO_PROVINCE) and a very negative id stay selectable but are
    // invalid. A province the seller does not own, or an id past the map, is neither.
    SRow const rows[] = {
        {"the seller's province for nothing", MIRROWEN, 0, true, true},
        {"the seller's province at the highest price", MIRROWEN, 99999, true, true},
        {"a negative price", MIRROWEN, -1, false, false},
        {"a price beyond the range", MIRROWEN, 100000, false, false},
        {"no province chosen yet", CSellProvince::NO_PROVINCE, 100, false, true},
        {"another country's province", 13, 100, false, false},
        {"no province of the map", 9999, 100, false, false},
        {"a very negative id", -70000, 100, false, true},
    };
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The seller's status towards the buyer gets a diplomat sent again before every row, so
        // each row starts from the same diplomat state.
        Status(SELLER, BUYER).SendDiplomat(CRZ5Date());
        std::unique_ptr<CSellProvince> const pOther = Sale(row.province, row.price);
        EXPECT_EQ(WouldExecute(*pOther), row.valid);
        EXPECT_EQ(pOther->IsSelecable(), row.selectable);
        // Validity must hold the same way once the offer is turned into an acceptance.
        pOther->SetType(CDiplomaticAction::ACCEPTED);
        EXPECT_EQ(pOther->IsValid(), row.valid);
        if (!row.valid)
        {
            // For an invalid row with a price or province id out of range, the score must be 0.
            // For the other invalid rows the expression compares the score with itself, so it only
            // requires that scoring does no harm.
            EXPECT_EQ(pOther->GetAIAcceptance(), row.price < 0 || row.price > CSellProvince::MAX_PRICE ||
                                                        row.province < 0 || row.province >= 9999
                                                    ? 0
                                                    : pOther->GetAIAcceptance());
        }
    }
    // Once the two countries are at war, even a free sale of the seller's own province is neither
    // valid nor selectable.
    AtWar(SELLER, BUYER);
    EXPECT_FALSE(Sale(MIRROWEN, 0)->IsValid());
    EXPECT_FALSE(Sale(MIRROWEN, 0)->IsSelecable());
}

TEST_F(province_sale, names_descriptions_and_written_form)
{
    std::unique_ptr<CSellProvince> const pSale = Sale(MIRROWEN, 250);
    EXPECT_EQ(std::string(pSale->GetName().GetCharPtr()), "Sell a province");
    EXPECT_EQ(std::string(pSale->GetDescription().GetCharPtr()), "Sell a province");
    EXPECT_EQ(std::string(pSale->GetRequestDescription().GetCharPtr()),
              "Do you wish to offer them this province for the price asked?");
    EXPECT_EQ(pSale->GetToken(), KEYWORD_SELLPROV);
    // With no diplomats left, the seller cannot select the offer at all.
    SetDiplomats(SELLER, 0);
    EXPECT_FALSE(pSale->IsSelecable());

    // An empty sale created from the keyword carries a negative province until one is read or
    // chosen.
    std::unique_ptr<CDiplomaticAction> const pEmpty = CCountry::CreateEmptyAction(KEYWORD_SELLPROV);
    auto const* const pEmptySale = dynamic_cast<CSellProvince const*>(pEmpty.get());
    ASSERT_NE(pEmptySale, nullptr);
    EXPECT_LT(pEmptySale->GetProvince(), 0);
    // The sale must write and read back unchanged, and a clone must keep both the province and the
    // price.
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pSale));
    std::unique_ptr<CDiplomaticAction> const pCopy = pSale->Clone();
    auto const* const pCopied = dynamic_cast<CSellProvince const*>(pCopy.get());
    ASSERT_NE(pCopied, nullptr);
    EXPECT_EQ(pCopied->GetProvince(), MIRROWEN);
    EXPECT_EQ(pCopied->GetPrice(), 250);
    // Diplomats are restored first, so the damaged-form checks start from a selectable offer.
    // Those checks run on the offer both as a request and as an acceptance.
    SetDiplomats(SELLER, 3);
    actiontest::ExpectDamagedFormsAreHarmless(*pSale);
    pSale->SetType(CDiplomaticAction::ACCEPTED);
    actiontest::ExpectDamagedFormsAreHarmless(*pSale);
}
} // namespace
