// The scope of a script: its fixed first seed, its written form, the parent that copies keep, and the targets that switch it.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/script/eventscope.h"
#include "scriptworld.h"
#include "support/memoryio.h"

namespace
{
using scriptworld::script_world;

// Writes only the scope's members, in text or binary form, and returns the raw bytes so the tests
// can compare them and feed them back to a reader.
std::string Written(CEventScope const& scope, bool binary)
{
    support::COutput output(binary);
    scope.WriteMembers(*output);
    return output.Bytes();
}

TEST(event_scope, ADefaultScopeStartsFromSeedFortyOneOnEveryMachine)
{
    CEventScope scope;
    EXPECT_EQ(scope.GetSeed(), 41u);
    EXPECT_FALSE(scope.HasCountry());
    EXPECT_EQ(scope.GetProvince(), 0);
    EXPECT_TRUE(scope.IsValid());
    EXPECT_FALSE(scope.IsUnknownTarget());
    EXPECT_EQ(scope.GetParent(), &scope);
    EXPECT_EQ(scope.GetDate().GetYear(), CRZ5Date().GetYear());
    // Draws once before the reset, so the reset below has a state to undo; without this draw a
    // reset could not be told apart from an untouched generator.
    scope.AccessRandom().GetInteger();
    scope.ResetRandom();
    EXPECT_EQ(scope.AccessRandom().GetInteger(), 172);
    EXPECT_EQ(scope.AccessRandom().GetInteger(), 22420);
}

TEST(event_scope, CopiesKeepTheParentOfTheirSourceAndItsGenerator)
{
    CEventScope root;
    root.SetProvince(12);
    // The copy of a copy still points at root, not at first, so parents never chain through
    // copies.
    CEventScope first(root);
    CEventScope second(first);
    EXPECT_EQ(first.GetParent(), &root);
    EXPECT_EQ(second.GetParent(), &root);
    // Advances root's generator before copying it, so equal states below show that a copy takes
    // the current state of its source, not its seed.
    root.AccessRandom().GetInteger();
    CEventScope third(root);
    EXPECT_EQ(third.GetRandom().GetState(), root.GetRandom().GetState());
    // A copy that must stand alone becomes its own parent.
    second.MakeStandAlone();
    EXPECT_EQ(second.GetParent(), &second);
    // Assignment keeps the source's parent, just as the copy constructor does.
    CEventScope assigned;
    assigned = first;
    EXPECT_EQ(assigned.GetParent(), &root);
}

TEST(event_scope, TheNullScopeIsWrittenAsItsSeedAloneAndReadBack)
{
    for (bool const binary : {false, true})
    {
        CEventScope scope;
        std::string const bytes = Written(scope, binary);
        if (!binary)
        {
            EXPECT_EQ(bytes.find("country"), std::string::npos);
            EXPECT_EQ(bytes.find("province"), std::string::npos);
            EXPECT_NE(bytes.find("seed"), std::string::npos);
        }
        support::CMemoryReader reader(bytes, binary);
        CEventScope read;
        // Presets seed and province so the read shows which members it overwrites: the seed 7
        // becomes the written 41, while province 5 survives because province 0 is left out of the
        // output.
        read.SetSeed(7);
        read.SetProvince(5);
        read.Read(*reader);
        EXPECT_TRUE(reader->IsOk());
        EXPECT_EQ(read.GetSeed(), 41u);
        EXPECT_EQ(read.GetProvince(), 5) << "province 0 is not written, so the read leaves it";
        // Read into a fresh scope, it writes the same bytes again.
        support::CMemoryReader again(bytes, binary);
        CEventScope fresh;
        // The seed 3 is replaced by the seed that was read, so writing again gives the original
        // bytes.
        fresh.SetSeed(3);
        fresh.Read(*again);
        EXPECT_EQ(Written(fresh, binary), bytes);
    }
}

TEST(event_scope, ReadingAScopeNeverFailsOnUnknownKeysOrTags)
{
    // The input mixes an unknown tag, an unknown key with a nested block, and a known key after
    // it. Reading province 4 proves the skip consumed the nested braces exactly.
    support::CMemoryReader reader("country = ZZZ seed = 99 colour = { 1 2 { 3 } } province = 4 ");
    CEventScope scope;
    scope.Read(*reader);
    EXPECT_FALSE(scope.HasCountry());
    EXPECT_EQ(scope.GetCountry().GetID(), 0);
    EXPECT_EQ(scope.GetSeed(), 99u);
    EXPECT_EQ(scope.GetProvince(), 4) << "the unknown key's block is skipped whole";
    // The seed is stored, not used, until the generator is reset.
    EXPECT_EQ(scope.GetRandom().GetState(), 41u);
    scope.ResetRandom();
    EXPECT_EQ(scope.GetRandom().GetState(), 99u);
}

TEST(event_scope, AWordThatIsNoTargetMakesAnInvalidUnknownScope)
{
    CEventScope current;
    // None of these words resolves to a target from an empty scope, so each gives a scope that is
    // both invalid and marked as unknown.
    for (char const* word : {"nowhere", "ZZZ", "owner_of"})
    {
        CEventTarget const target(CToken(TOKEN_STRING, word));
        CEventScope const scope = target.GetScope(current);
        EXPECT_FALSE(scope.IsValid()) << word;
        EXPECT_TRUE(scope.IsUnknownTarget()) << word;
        EXPECT_FALSE(target.IsKnown()) << word;
    }
    // A number token is taken as a province id; the resulting scope has that province and no
    // country.
    CEventScope const province = CEventTarget(CToken(TOKEN_NUMBER, "123")).GetScope(current);
    EXPECT_TRUE(province.IsValid());
    EXPECT_EQ(province.GetProvince(), 123);
    EXPECT_FALSE(province.HasCountry());
    // The current scope has neither country nor province, so its parent target country is id 0.
    EXPECT_EQ(current.GetParentTargetCountry().GetID(), 0);
}

// Runs on the shared sample world, which is loaded once for the whole suite.
class event_scope_world : public script_world
{
};

TEST_F(event_scope_world, TheTargetsSwitchCountryAndProvince)
{
    CEventScope scope;
    scope.SetProvince(Capital("SRN"));
    scope.SetCountry(Tag("SRN"));
    // A tag keeps the province of the current scope.
    CEventScope const tagged = CEventTarget(CToken(TOKEN_STRING, "HRN")).GetScope(scope);
    EXPECT_EQ(tagged.GetCountry(), Tag("HRN"));
    EXPECT_EQ(tagged.GetProvince(), Capital("SRN"));
    EXPECT_EQ(tagged.GetParent(), &scope);

    // The owner target gives the country that owns the scope's province, here SRN's capital, and
    // drops the province to 0.
    CEventScope const owner = CEventTarget(CToken(KEYWORD_OWNER, "owner")).GetScope(scope);
    EXPECT_EQ(owner.GetCountry(), Tag("SRN"));
    EXPECT_EQ(owner.GetProvince(), 0);
    CEventScope const controller = CEventTarget(CToken(KEYWORD_CONTROLLER, "controller")).GetScope(scope);
    EXPECT_EQ(controller.GetCountry(), Province(Capital("SRN")).GetController());

    CEventScope countryOnly;
    countryOnly.SetCountry(Tag("HRN"));
    // capital_scope goes the other way, from a country to its capital province, and leaves the
    // result without a country.
    CEventScope const capital = CEventTarget(CToken(KEYWORD_CAPITAL_SCOPE, "capital_scope")).GetScope(countryOnly);
    EXPECT_EQ(capital.GetProvince(), Capital("HRN"));
    EXPECT_FALSE(capital.HasCountry());

    // `this` from a scope derived twice is still the scope where the block started.
    CEventScope const once = CEventTarget(CToken(TOKEN_STRING, "HRN")).GetScope(scope);
    // The chain runs from scope to once to twice. Because copies keep the root parent, `this`
    // returns to scope itself, with SRN and its capital.
    CEventScope twice = CEventTarget(CToken(TOKEN_NUMBER, "3")).GetScope(const_cast<CEventScope&>(once));
    CEventScope const self = CEventTarget(CToken(KEYWORD_THIS, "this")).GetScope(twice);
    EXPECT_EQ(self.GetCountry(), Tag("SRN"));
    EXPECT_EQ(self.GetProvince(), Capital("SRN"));
}

TEST_F(event_scope_world, TheOwnerOfAnUnownedProvinceIsAValidScopeWithoutCountry)
{
    int32_t const unowned = FindUnownedLand();
    // FindUnownedLand returns 0 when every land province is owned, so this assert stops the test
    // rather than testing province 0.
    ASSERT_GT(unowned, 0);
    CEventScope scope;
    scope.SetProvince(unowned);
    CEventScope const owner = CEventTarget(CToken(KEYWORD_OWNER, "owner")).GetScope(scope);
    EXPECT_TRUE(owner.IsValid());
    EXPECT_FALSE(owner.HasCountry());
    EXPECT_EQ(owner.GetProvince(), 0);
    // With no country and an unowned province, the parent target country is the empty id. Once the
    // province is HRN's capital, it becomes HRN.
    EXPECT_EQ(scope.GetParentTargetCountry().GetID(), 0);
    scope.SetProvince(Capital("HRN"));
    EXPECT_EQ(scope.GetParentTargetCountry(), Tag("HRN")) << "no country: the owner of the parent's province";
}

TEST_F(event_scope_world, ARandomAllyIsDrawnFromTheScopesOwnGenerator)
{
    CCountry const& country = Country("SRN");
    std::vector<CCountryTag> allies;
    for (CCountryTag const& ally : country.GetAllies())
    {
        allies.push_back(ally);
    }
    ASSERT_FALSE(allies.empty());
    CEventScope scope;
    scope.SetCountry(Tag("SRN"));
    // The state is saved before the draw so the draw can be replayed below.
    uint32_t const before = scope.GetRandom().GetState();
    CEventScope const ally = CEventTarget(CToken(KEYWORD_ALLY, "ally")).GetScope(scope);
    EXPECT_TRUE(ally.IsValid());
    // The draw advanced the current scope; the result carries the state from before it.
    EXPECT_EQ(ally.GetRandom().GetState(), before);
    EXPECT_NE(scope.GetRandom().GetState(), before);
    // Replays one draw from the saved state. The integer modulo the ally count is the index: a
    // draw of 7 with 3 allies picks allies[1].
    CSimpleRandom replay;
    replay.Seed(before);
    int const draw = replay.GetInteger();
    EXPECT_EQ(ally.GetCountry(), allies[static_cast<size_t>(draw) % allies.size()]);

    CEventScope lonely;
    lonely.SetCountry(FindCountryWithoutAllies());
    ASSERT_TRUE(lonely.HasCountry());
    // A country without allies gives an invalid scope, but unlike a word that is no target it is
    // not marked unknown.
    CEventScope const none = CEventTarget(CToken(KEYWORD_ALLY, "ally")).GetScope(lonely);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsUnknownTarget());
}
} // namespace

namespace
{
TEST_F(event_scope_world, AScopeWithCountryAndProvinceRoundTripsInBothForms)
{
    for (bool const binary : {false, true})
    {
        CEventScope scope;
        scope.SetCountry(Tag("HRN"));
        scope.SetProvince(Capital("SRN"));
        // 4000000000 is above the largest int32_t, so the round trip shows the seed is kept as an
        // unsigned 32-bit value in both forms.
        scope.SetSeed(4000000000u);
        std::string const bytes = Written(scope, binary);
        support::CMemoryReader reader(bytes, binary);
        CEventScope read;
        read.Read(*reader);
        EXPECT_TRUE(reader->IsOk());
        EXPECT_EQ(read.GetCountry(), Tag("HRN"));
        EXPECT_EQ(std::string(read.GetCountry().GetTag()), "HRN");
        EXPECT_EQ(read.GetProvince(), Capital("SRN"));
        EXPECT_EQ(read.GetSeed(), 4000000000u);
        // Writing what was read reproduces the same bytes, so nothing is lost or reordered.
        EXPECT_EQ(Written(read, binary), bytes);
    }
    // Ids from outside are checked before use.
    CEventScope sent;
    EXPECT_TRUE(sent.HasKnownIds());
    // Valid province ids run from 0 to NoOfProvinces() - 1; the count itself and any negative id
    // fail the check.
    sent.SetProvince(NoOfProvinces());
    EXPECT_FALSE(sent.HasKnownIds());
    sent.SetProvince(-3);
    EXPECT_FALSE(sent.HasKnownIds());
    sent.SetProvince(NoOfProvinces() - 1);
    sent.SetCountry(Tag("HRN"));
    EXPECT_TRUE(sent.HasKnownIds());
    // A tag whose id equals the database count lies one past the last country, so it counts as
    // unknown.
    sent.SetCountry(CCountryTag("QQQ", CCountryDataBase::AccessInstance()->GetCount()));
    EXPECT_FALSE(sent.HasKnownIds());
    // "XXX" is no country: it is not written.
    CEventScope placeholder;
    placeholder.SetCountry(CCountryTag("XXX", 0));
    EXPECT_EQ(Written(placeholder, false), Written(CEventScope(), false));
}

TEST_F(event_scope_world, CutAndMutatedScopesAreReadWithoutHarm)
{
    CEventScope scope;
    scope.SetCountry(Tag("HRN"));
    scope.SetProvince(Capital("SRN"));
    scope.SetSeed(77);
    for (bool const binary : {false, true})
    {
        std::string const bytes = Written(scope, binary);
        // Reads every prefix, from empty to whole. Nothing about the result is asserted; each read
        // only has to return.
        for (size_t cut = 0; cut <= bytes.size(); ++cut)
        {
            support::CMemoryReader reader(bytes.substr(0, cut), binary);
            CEventScope read;
            read.Read(*reader);
        }
        // A fixed linear congruential sequence chooses the changes, so every run mutates the bytes
        // in the same 400 ways.
        uint32_t state = 99;
        for (int round = 0; round < 400; ++round)
        {
            std::string mutated = bytes;
            state = state * 1103515245u + 12345u;
            // Bits 8 and up pick the position, and the top 8 bits become the new byte.
            mutated[(state >> 8) % mutated.size()] = static_cast<char>(state >> 24);
            support::CMemoryReader reader(mutated, binary);
            CEventScope read;
            read.Read(*reader);
            // Whatever was read, the country is a tag of the database or none.
            EXPECT_TRUE(read.GetCountry().GetID() >= 0 &&
                        read.GetCountry().GetID() < CCountryDataBase::AccessInstance()->GetCount());
        }
    }
}
} // namespace
