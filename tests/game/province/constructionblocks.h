// Test support of the construction tests: a province's construction blocks written and read back, damaged
// blocks read one by one, and mutated or cut blocks read in both forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/writer.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "support/memoryio.h"
#include "tests/engine/data/fuzzfixture.h"

namespace constructionblocks
{
// The province's constructions as the save writes them.
inline std::string Written(CProvince const& province, bool binary)
{
    support::COutput output(binary);
    for (CConstruction const* pConstruction : province.GetConstructions())
    {
        output->Write(pConstruction->GetToken(), *pConstruction);
    }
    return output.Bytes();
}

// Reads statements of a province block into the province; true when the reader saw no error.
inline bool ReadInto(CProvince& province, std::string const& bytes, bool binary)
{
    support::CMemoryReader reader(bytes, binary);
    province.Read(*reader);
    return reader->IsOk();
}

// In both forms: the source's constructions, written and read into the emptied copy, are `count` constructions
// that write the same bytes again; `check` then looks at the copy. The copy is emptied at the end.
inline void ExpectRoundTrip(CProvince const& source, CProvince& copy, int32_t count,
                            std::function<void(CProvince& copy)> const& check)
{
    for (bool const binary : { false, true })
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        std::string const bytes = Written(source, binary);
        copy.DeleteConstructions();
        ASSERT_TRUE(ReadInto(copy, bytes, binary));
        ASSERT_EQ(count, copy.GetConstructions().GetCount());
        EXPECT_EQ(bytes, Written(copy, binary));
        check(copy);
        copy.DeleteConstructions();
    }
}

// Each case (with m_pName, m_Block and m_bKept) is read in the text form into the emptied province: a kept block
// leaves one construction; a refused block none, and one more refusal counted by `refused` when it is a block at
// all (a plain value in its place is passed over). `check` looks at the province after each case.
template<class TCase>
void ExpectDamagedBlocks(CProvince& province, std::vector<TCase> const& cases, std::function<int()> const& refused,
                         std::function<void(TCase const&, CProvince&)> const& check = {})
{
    for (TCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        province.DeleteConstructions();
        int const refusedBefore = refused();
        ReadInto(province, c.m_Block + "\n", false);
        ASSERT_EQ(c.m_bKept ? 1 : 0, province.GetConstructions().GetCount());
        if (!c.m_bKept && c.m_Block.find('{') != std::string::npos)
        {
            EXPECT_EQ(refusedBefore + 1, refused());
        }
        if (check)
        {
            check(c, province);
        }
    }
    province.DeleteConstructions();
}

// The source's constructions are written in both forms and let go of; mutated and cut copies of the forms are read
// into the target, emptied before each round: whatever is taken is sound, writes, and finishes without harm;
// `afterRound` then looks at the game. The target is emptied at the end.
inline void ExpectMutatedBlocksHarmless(CProvince& source, CProvince& target, uint64_t seed,
                                        std::function<void(int round)> const& afterRound = {})
{
    std::string const forms[2] = { Written(source, false), Written(source, true) };
    source.DeleteConstructions();
    fuzzfixture::CFuzzRandom random(seed);
    for (int round = 0; round < 300; ++round)
    {
        bool const binary = round % 2 == 1;
        std::string const& form = forms[binary ? 1 : 0];
        std::string input = fuzzfixture::Mutate(form, random);
        if (round % 5 == 0)
        {
            input = form.substr(0, random.Below(static_cast<uint32_t>(form.size())));
        }
        target.DeleteConstructions();
        ReadInto(target, input, binary);
        for (CConstruction const* pConstruction : target.GetConstructions())
        {
            EXPECT_TRUE(pConstruction->IsSound());
            EXPECT_GE(pConstruction->GetDuration(), 0);
        }
        Written(target, binary);
        CRZ5Date far = CCurrentGameState::Today();
        far.AddDays(4000);
        target.AdvanceConstructions(far);
        if (afterRound)
        {
            afterRound(round);
        }
    }
    target.DeleteConstructions();
}
} // namespace constructionblocks
