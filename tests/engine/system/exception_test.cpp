// The exception base: its report text, copies, and the inactive assertion hook and profiler.
#include "engine/system/exception.h"

#include <gtest/gtest.h>

namespace
{
// One constructor input and the GetInfo text it must produce.
struct SInfoCase
{
    int nLine;
    char const* File;
    char const* Description;
    char const* Info;
};

TEST(Exception, ReportsFileLineAndDescription)
{
    // The info text puts file, line and description into a fixed frame with nothing trimmed: empty
    // strings leave empty slots, and a negative line keeps its sign.
    SInfoCase const cases[] = {
        {58, "clock", "Failed to get value of clock!", "Exception in: clock, line: 58. Description: Failed to get value of clock!"},
        {0, "", "", "Exception in: , line: 0. Description: "},
        {-7, "discfile", "Could not open file: a.txt", "Exception in: discfile, line: -7. Description: Could not open file: a.txt"},
    };
    for (SInfoCase const& c : cases)
    {
        CException const raised(c.nLine, CString(c.File), CString(c.Description));
        EXPECT_STREQ(raised.GetInfo().GetCharPtr(), c.Info) << c.Description;
        EXPECT_EQ(raised.GetLine(), c.nLine);
        EXPECT_STREQ(raised.GetFile().GetCharPtr(), c.File);
        EXPECT_STREQ(raised.GetDescription().GetCharPtr(), c.Description);
    }
}

// Copy assignment over an existing exception and copy construction both reproduce the original's
// info text.
TEST(Exception, CopyReportsTheSameText)
{
    CException const original(12, CString("memoryfile"), CString("Could not open file Memfile"));
    CException copy(1, CString("x"), CString("y"));
    copy = original;
    CException const constructed(original);
    EXPECT_STREQ(copy.GetInfo().GetCharPtr(), original.GetInfo().GetCharPtr());
    EXPECT_STREQ(constructed.GetInfo().GetCharPtr(), original.GetInfo().GetCharPtr());
}

template <typename TFamilyMember>
void ExpectCaughtAsTheBase(char const* File)
{
    try
    {
        throw TFamilyMember(3, CString(File), CString("Clock rate is zero!"));
    }
    catch (CException const& caught)
    {
        CString const expected = CString("Exception in: ") + CString(File) + CString(", line: 3. Description: Clock rate is zero!");
        EXPECT_STREQ(caught.GetInfo().GetCharPtr(), expected.GetCharPtr());
        return;
    }
    ADD_FAILURE() << File << " was not caught as CException";
}

TEST(Exception, FamilyMembersAreCaughtAsTheBaseWithItsText)
{
    ExpectCaughtAsTheBase<CFileException>("discfile");
    ExpectCaughtAsTheBase<CClockException>("highprefwinclock");
    ExpectCaughtAsTheBase<CChoiceException>("choice");
    ExpectCaughtAsTheBase<CSoundException>("sound");
    ExpectCaughtAsTheBase<CDatabaseException>("database");
    ExpectCaughtAsTheBase<CD3DException>("d3d");
    ExpectCaughtAsTheBase<CAnimatedMeshCreationFailedException>("mesh");
}

// A clock exception passes by a file-exception handler and reaches the outer base handler.
TEST(Exception, OneMemberDoesNotCatchAnother)
{
    bool bCaughtAsFile = false;
    bool bCaughtAsBase = false;
    try
    {
        try
        {
            throw CClockException(1, CString("clock"), CString("x"));
        }
        catch (CFileException const&)
        {
            bCaughtAsFile = true;
        }
    }
    catch (CException const&)
    {
        bCaughtAsBase = true;
    }
    EXPECT_FALSE(bCaughtAsFile);
    EXPECT_TRUE(bCaughtAsBase);
}

// The hook returns 0 for any input, even null pointers or the largest unsigned line.
TEST(Exception, AssertionHookStopsNothing)
{
    char File[] = "file.cpp";
    EXPECT_EQ(_AssertDebug("x > 0", File, 10), 0);
    EXPECT_EQ(_AssertDebug(nullptr, nullptr, 0), 0);
    EXPECT_EQ(_AssertDebug("", "", 4294967295u), 0);
}

// The profiler gives back fixed values whatever happens between Start and Stop.
TEST(Exception, MemoryProfilerMeasuresNothing)
{
    CMemoryProfiler profiler;
    profiler.Start();
    EXPECT_EQ(profiler.Stop(), 1.0);
    EXPECT_EQ(profiler.GetMemoryDifference(), 0.0);
    EXPECT_EQ(profiler.GetTotalMemory(), 1.0);
}
}
