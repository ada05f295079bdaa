// The debugger output channel.
#include "port/platform/debugoutput.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
// Collects every text the sink receives, one after another.
std::string s_Captured;

void Capture(char const* text)
{
    s_Captured += text;
}

TEST(DebugOutput, TextsReachTheSinkInOrder)
{
    s_Captured.clear();
    SetDebugOutputSink(&Capture);
    OutputDebugStringA("first\n");
    // A null text reaches the sink as nothing: the expected output holds only the two real texts.
    OutputDebugStringA(nullptr);
    OutputDebugStringA("second\n");
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(s_Captured, "first\nsecond\n");
}

TEST(DebugOutput, DefaultGoesToTheErrorStream)
{
    // With no sink installed, the text reaches standard error unchanged.
    SetDebugOutputSink(nullptr);
    testing::internal::CaptureStderr();
    OutputDebugStringA("UNKNOWN CATEGORY: 5  [file:1]: text\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "UNKNOWN CATEGORY: 5  [file:1]: text\n");
}
}
