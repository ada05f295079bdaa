// Named flags: case-blind names, what asking does, the save form's order and its reading.
#include <gtest/gtest.h>

#include <string>

#include "game/world/flags.h"
#include "support/memoryio.h"

namespace
{
// Writes only the flags' members, as text or binary, and returns the bytes so the tests can
// compare save forms.
std::string Saved(CFlags const& flags, bool bBinary = false)
{
    support::COutput output(bBinary);
    flags.WriteMembers(*output);
    return output.Bytes();
}

// Reads the whole text as one flags block.
void ReadFlags(CFlags& flags, std::string const& text)
{
    support::CMemoryReader reader(text);
    flags.Read(*reader);
}
} // namespace

TEST(Flags, NamesCompareWithoutRegardToCase)
{
    CFlags flags;
    flags.SetFlag("Crusade");
    EXPECT_TRUE(flags.IsFlagSet("crusade"));
    EXPECT_TRUE(flags.IsFlagSet("CRUSADE"));
    flags.ClearFlag("cRuSaDe");
    EXPECT_FALSE(flags.IsFlagSet("Crusade"));
}

TEST(Flags, AskingForAnUnknownFlagAddsItClearedAndUnsaved)
{
    CFlags flags;
    // Asking about an unknown name creates an entry for it.
    EXPECT_FALSE(flags.IsFlagSet("reformation"));
    EXPECT_NE(nullptr, flags.Get("reformation"));
    // The new entry exists but is not set. Cleared entries are left out of the save, so nothing is
    // written.
    EXPECT_FALSE(flags.Get("reformation")->IsSet());
    EXPECT_EQ("", Saved(flags));
}

TEST(Flags, ClearedFlagsAreNotSaved)
{
    CFlags flags;
    flags.SetFlag("a_flag");
    flags.SetFlag("b_flag");
    flags.ClearFlag("a_flag");
    std::string const text = Saved(flags);
    EXPECT_EQ(std::string::npos, text.find("a_flag"));
    EXPECT_NE(std::string::npos, text.find("b_flag"));
}

TEST(Flags, SavedInNameOrderWithPrefixesFirst)
{
    CFlags flags;
    flags.SetFlag("b");
    flags.SetFlag("ab");
    flags.SetFlag("a");
    std::string const text = Saved(flags);
    std::size_t const a = text.find("a=");
    std::size_t const ab = text.find("ab=");
    // The search for b starts past "ab=", because "ab=" itself contains "b=". Worked: if "ab="
    // sits at p, a plain search would find "b=" at p + 1.
    std::size_t const b = text.find("b=", ab + 3);
    ASSERT_NE(std::string::npos, a) << text;
    ASSERT_NE(std::string::npos, ab) << text;
    ASSERT_NE(std::string::npos, b) << text;
    EXPECT_LT(a, ab);
    EXPECT_LT(ab, b);
}

TEST(Flags, SaveFormReadsBackInBothForms)
{
    CFlags flags;
    char const* const names[] = {"Zeal", "alpha", "Alphabet", "m_flag", "crusade_called"};
    for (char const* name : names)
    {
        flags.SetFlag(name);
    }
    flags.ClearFlag("m_flag");
    // The round trip is checked in both text and binary forms. The copy must save to exactly the
    // same bytes.
    for (bool bBinary : {false, true})
    {
        std::string const bytes = Saved(flags, bBinary);
        CFlags copy;
        support::CMemoryReader reader(bytes, bBinary);
        copy.Read(*reader);
        EXPECT_TRUE(reader->IsOk()) << support::TextOf(reader->GetErrors());
        EXPECT_EQ(bytes, Saved(copy, bBinary));
        // "Zeal" was set with a capital letter and is found as "zeal", because names compare
        // without regard to case.
        EXPECT_TRUE(copy.IsFlagSet("zeal"));
        EXPECT_FALSE(copy.IsFlagSet("m_flag"));
    }
}

TEST(Flags, ReadingSetsOnlyOnYes)
{
    CFlags flags;
    // Only yes sets a flag; no, 1 and a block all leave it cleared.
    ReadFlags(flags, "one = yes two = no three = 1 four = { yes } five = yes\n");
    EXPECT_TRUE(flags.IsFlagSet("one"));
    EXPECT_FALSE(flags.IsFlagSet("two"));
    EXPECT_FALSE(flags.IsFlagSet("three"));
    EXPECT_FALSE(flags.IsFlagSet("four"));
    // The block of "four" was passed over whole: "five" is still read.
    EXPECT_TRUE(flags.IsFlagSet("five"));
}

TEST(Flags, ARepeatedNameTakesTheLastValue)
{
    CFlags flags;
    // WAR and war are the same flag, so the later no wins. A second read on the same object
    // updates it again.
    ReadFlags(flags, "war = yes WAR = no\n");
    EXPECT_FALSE(flags.IsFlagSet("war"));
    ReadFlags(flags, "War = yes\n");
    EXPECT_TRUE(flags.IsFlagSet("war"));
}

TEST(Flags, CopiesAreDeepAndClearEmpties)
{
    CFlags flags;
    flags.SetFlag("kept");
    // The copy has its own contents: clearing the original leaves the copy set. Assignment copies
    // the state at that moment.
    CFlags copy(flags);
    flags.ClearFlag("kept");
    EXPECT_TRUE(copy.IsFlagSet("kept"));
    copy = flags;
    EXPECT_FALSE(copy.IsFlagSet("kept"));
    copy.SetFlag("other");
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(Flags, HostileInputIsReadWithoutFault)
{
    std::string deep;
    // Builds 5000 unclosed nested blocks and 10,000 distinct flags.
    for (int i = 0; i < 5000; ++i)
    {
        deep += "x = { ";
    }
    std::string many;
    for (int i = 10000; i > 0; --i)
    {
        many += "f" + std::to_string(i) + " = yes\n";
    }
    std::string const inputs[] = {
        "",
        "a = yes b = { c = yes",        // cut off inside a block
        "= = = } } yes yes",
        "\"\" = yes",                     // an empty name: no flag can hold it
        std::string("\x01\xff\x80 = yes") + std::string(300, 'q') + " = yes",
        deep,
        many,
    };
    // Every input only has to be read and saved without fault; no result is checked.
    for (std::string const& input : inputs)
    {
        CFlags flags;
        ReadFlags(flags, input);
        Saved(flags);
    }
    CFlags flags;
    ReadFlags(flags, many);
    // The first and last of the many flags are found, the last one in capitals.
    EXPECT_TRUE(flags.IsFlagSet("f1"));
    EXPECT_TRUE(flags.IsFlagSet("F10000"));
}
