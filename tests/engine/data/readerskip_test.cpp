// Passing over a value whole: blocks of statements, blocks of bare values of any count, nesting and cut-off input.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/parser.h"
#include "support/memoryio.h"

namespace
{
// Reads the first statement, skips its value and gives the key of the statement after it.
std::string KeyAfterSkipping(std::string const& text)
{
    support::CMemoryReader reader(text);
    reader->ReadSimpleStatement();
    reader->SkipToken();
    if (reader->IsAtFileEnd())
    {
        return "<end>";
    }
    reader->ReadSimpleStatement();
    return reader->GetKey().GetString().GetString();
}
} // namespace

TEST(ReaderSkip, PassesOverEveryKindOfValue)
{
    struct SCase
    {
        char const* text;
        char const* next;
    };
    SCase const cases[] = {
        {"a = 1 next = 2", "next"},
        {"a = \"text\" next = 2", "next"},
        {"a = { b = 1 c = { d = 2 } } next = 2", "next"},
        {"a = { x } next = 2", "next"},
        {"a = { x y z } next = 2", "next"},
        {"a = { 1 2 3 4 5 6 7 } next = 2", "next"},
        {"a = { { } { 1 } { a = b } } next = 2", "next"},
        {"a = { b = { 1 2 3 } } next = 2", "next"},
        {"a = { b = 1 ", "<end>"},
        {"a = { { { {", "<end>"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.next, KeyAfterSkipping(c.text)) << c.text;
    }
}

TEST(ReaderSkip, DeepNestingTakesNoStack)
{
    std::string text = "a = ";
    for (int i = 0; i < 200000; ++i)
    {
        text += "{ ";
    }
    for (int i = 0; i < 200000; ++i)
    {
        text += "} ";
    }
    text += "next = 1";
    EXPECT_EQ("next", KeyAfterSkipping(text));
}
