// The frame hierarchy entry points: .x files refused, other headers answered with an empty frame, binary frames parsed.
#include "xfilesupport.h"

#include "shell/d3dx/animation.h"
#include "shell/d3dx/framehierarchy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Mvask
{
namespace
{
using xtest::CBinaryX;

// Makes frames it owns and remembers the names it was given.
class CAllocator : public ID3DXAllocateHierarchy
{
public:
    HRESULT CreateFrame(char const* Name, D3DXFRAME** ppNewFrame) override
    {
        // The name is recorded before the fail check, so a refused frame still shows in m_Names; a
        // null name is recorded as "(null)".
        m_Names.emplace_back(Name != nullptr ? Name : "(null)");
        // -1 never fails; with m_nFailAt at 2 the third call fails.
        if (m_nFailAt >= 0 && static_cast<int32_t>(m_Names.size()) > m_nFailAt)
        {
            return -1;
        }
        // The allocator owns the frames and frees them when it goes, so nothing else has to free
        // them.
        m_Frames.push_back(std::make_unique<D3DXFRAME>());
        *ppNewFrame = m_Frames.back().get();
        return 0;
    }
    HRESULT CreateMeshContainer(char const*, void const*, void const*, void const*, DWORD, DWORD const*, void*,
                                D3DXMESHCONTAINER**) override
    {
        // The other callbacks only count, so a test can prove the loader never calls them.
        ++m_nOtherCalls;
        return 0;
    }
    HRESULT DestroyFrame(D3DXFRAME*) override
    {
        ++m_nOtherCalls;
        return 0;
    }
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER*) override
    {
        ++m_nOtherCalls;
        return 0;
    }

    std::vector<std::string> m_Names;
    std::vector<std::unique_ptr<D3DXFRAME>> m_Frames;
    int32_t m_nOtherCalls = 0;
    int32_t m_nFailAt = -1;
};

// The data behind the loader's own header: the magic and format field as it reads them.
std::string Reversed(std::string const& Tokens, char const* pFormat = " nib", char const* pFloats = "0032")
{
    // Four 4-character fields, 16 bytes in all, come before the tokens; callers swap the format
    // and float fields to test other headers.
    return std::string(" fox") + "0303" + pFormat + pFloats + Tokens;
}

std::string FrameTokens()
{
    CBinaryX Bin;
    // root holds a matrix translating by 7, 8, 9, a mesh, the child mast and the child sail with
    // rope inside; a second top-level frame follows root.
    Bin.Name("Frame").Name("root").Open();
    Bin.Name("FrameTransformMatrix").Open().Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}).Close();
    Bin.Name("Mesh").Name("hull").Open().Integers({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Close();
    Bin.Name("Frame").Name("mast").Open().Close();
    Bin.Name("Frame").Name("sail").Open().Name("Frame").Name("rope").Open().Close().Close();
    Bin.Close();
    Bin.Name("Frame").Name("second").Open().Close();
    // Drops the 16-byte header CBinaryX writes, so Reversed can put its own in front.
    return Bin.Bytes().substr(16);
}

struct SResult
{
    HRESULT nResult;
    D3DXFRAME* pRoot;
    ID3DXAnimationController* pController;
};

SResult LoadInMemory(std::string const& Bytes, CAllocator& Allocator)
{
    // Root and controller start null, so a refused load can be checked for leaving them null.
    SResult Result{0, nullptr, nullptr};
    Result.nResult = D3DXLoadMeshHierarchyFromXInMemory(Bytes.data(), static_cast<DWORD>(Bytes.size()), 0, nullptr,
                                                        &Allocator, nullptr, &Result.pRoot, &Result.pController);
    return Result;
}
} // namespace

TEST(FrameHierarchy, DirectXFilesAreRefusedWithoutTheAllocator)
{
    CAllocator Allocator;
    CBinaryX Binary;
    Binary.Raw(FrameTokens());
    std::string const Text = "xof 0303txt 0032\nFrame root { }\n";
    // A normal binary header and a text header are both refused.
    for (std::string const& Bytes : {Binary.Bytes(), Text})
    {
        SResult const Result = LoadInMemory(Bytes, Allocator);
        EXPECT_EQ(Result.nResult, -2020);
        EXPECT_EQ(Result.pRoot, nullptr);
        EXPECT_EQ(Result.pController, nullptr);
    }
    // The refusal comes before any allocator call.
    EXPECT_TRUE(Allocator.m_Names.empty());
    EXPECT_EQ(Allocator.m_nOtherCalls, 0);

    // From a file: refused, and said once for each file.
    std::string const Path = xtest::WriteTestFile("hierarchy_text.x", Text);
    D3DXFRAME* pRoot = nullptr;
    ID3DXAnimationController* pController = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXA(Path.c_str(), 0, nullptr, &Allocator, nullptr, &pRoot, &pController), -2020);
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXA(Path.c_str(), 0, nullptr, &Allocator, nullptr, &pRoot, &pController), -2020);
    // Two loads of the same file were made, yet the message must appear only once.
    std::string const Lines = testing::internal::GetCapturedStderr();
    size_t const nFirst = Lines.find("Frame hierarchies are not read from .x files");
    ASSERT_NE(nFirst, std::string::npos);
    EXPECT_EQ(Lines.find("Frame hierarchies", nFirst + 1), std::string::npos);
    EXPECT_EQ(pRoot, nullptr);
    // A missing file, null data and a 4-byte header fragment are refused as well.
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXA("/no/such/model.x", 0, nullptr, &Allocator, nullptr, &pRoot, &pController),
              -2020);
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXInMemory(nullptr, 0, 0, nullptr, &Allocator, nullptr, &pRoot, &pController),
              -2020);
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXInMemory(" fox", 4, 0, nullptr, &Allocator, nullptr, &pRoot, &pController),
              -2020);
}

TEST(FrameHierarchy, OtherFormatsGiveAnEmptyFrameAndController)
{
    CAllocator Allocator;
    // The text format, or 64-bit floats, behind the header.
    for (std::string const& Bytes : {Reversed(FrameTokens(), " txt"), Reversed(FrameTokens(), " nib", "0064")})
    {
        SResult const Result = LoadInMemory(Bytes, Allocator);
        ASSERT_EQ(Result.nResult, 0);
        ASSERT_NE(Result.pRoot, nullptr);
        EXPECT_EQ(Result.pRoot->Name, nullptr);
        EXPECT_EQ(Result.pRoot->pFrameFirstChild, nullptr);
        EXPECT_EQ(Result.pRoot->pMeshContainer, nullptr);
        // The matrix is all zero rather than the identity.
        EXPECT_EQ(Result.pRoot->TransformationMatrix._44, 0.0f);
        ASSERT_NE(Result.pController, nullptr);
        EXPECT_EQ(Result.pController->GetTime(), 0.0);
        Result.pController->Release();
        // The root does not come from the allocator, so the test deletes it itself.
        delete Result.pRoot;
    }
    EXPECT_TRUE(Allocator.m_Names.empty());
}

TEST(FrameHierarchy, BinaryFramesBehindTheReversedMagic)
{
    CAllocator Allocator;
    // The loader prints on stdout; the output is captured and thrown away.
    testing::internal::CaptureStdout();
    SResult const Result = LoadInMemory(Reversed(FrameTokens()), Allocator);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(Result.nResult, 0);
    std::vector<std::string> const Names = {"root", "mast", "sail", "rope"};
    // The names show depth-first order, and the frame "second" is never read.
    EXPECT_EQ(Allocator.m_Names, Names) << "only the first top-level frame, parents before children";
    D3DXFRAME const* pRoot = Result.pRoot;
    ASSERT_EQ(pRoot, Allocator.m_Frames[0].get());
    EXPECT_EQ(pRoot->Name, nullptr) << "the frame is cleared after it is made";
    // The translation sits in the fourth row.
    EXPECT_EQ(pRoot->TransformationMatrix._41, 7.0f);
    EXPECT_EQ(pRoot->TransformationMatrix._43, 9.0f);
    D3DXFRAME const* pMast = pRoot->pFrameFirstChild;
    ASSERT_EQ(pMast, Allocator.m_Frames[1].get());
    EXPECT_EQ(pMast->TransformationMatrix._11, 0.0f) << "no matrix: all zero, not the identity";
    ASSERT_EQ(pMast->pFrameSibling, Allocator.m_Frames[2].get());
    EXPECT_EQ(pMast->pFrameSibling->pFrameFirstChild, Allocator.m_Frames[3].get());
    EXPECT_EQ(pRoot->pFrameSibling, nullptr);
    EXPECT_EQ(pRoot->pMeshContainer, nullptr);
    // The mesh is passed over without a mesh container.
    EXPECT_EQ(Allocator.m_nOtherCalls, 0);
    // Names are cleared after creation, so a search by name finds nothing.
    EXPECT_EQ(D3DXFrameFind(pRoot, "mast"), nullptr);
    D3DXVECTOR3 Centre(5, 5, 5);
    float fRadius = 3;
    EXPECT_EQ(D3DXFrameCalculateBoundingSphere(pRoot, &Centre, &fRadius), 0);
    // The call answers 0 and leaves the radius as passed.
    EXPECT_EQ(fRadius, 3.0f);
    // No DestroyFrame call is made; the frames are freed with the allocator.
    EXPECT_EQ(D3DXFrameDestroy(Result.pRoot, &Allocator), 0);
    EXPECT_EQ(Allocator.m_nOtherCalls, 0);
    Result.pController->Release();

    // A refusal of the allocator ends the load.
    CAllocator Refusing;
    // The third frame, sail, is refused, and the whole load fails with -2020.
    Refusing.m_nFailAt = 2;
    EXPECT_EQ(LoadInMemory(Reversed(FrameTokens()), Refusing).nResult, -2020);
    // Data without a frame gives no hierarchy.
    EXPECT_EQ(LoadInMemory(Reversed(CBinaryX().Name("Mesh").Open().Close().Bytes().substr(16)), Refusing).nResult,
              -2020);
}

TEST(FrameHierarchy, HostileBinaryDataStaysInside)
{
    std::string const Tokens = FrameTokens();
    testing::internal::CaptureStdout();
    // Every prefix of the tokens, down to none, is loaded; the test passes if each load returns,
    // and only the controller is released.
    for (size_t n = 0; n < Tokens.size(); ++n)
    {
        CAllocator Allocator;
        SResult const Result = LoadInMemory(Reversed(Tokens.substr(0, n)), Allocator);
        if (Result.pController != nullptr)
        {
            Result.pController->Release();
        }
    }
    // Lengths and counts far past the data, and frames nested deeper than allowed.
    CBinaryX Lies;
    // A float-list count and a name length far past the data; frame "a" is still made and the load
    // succeeds.
    Lies.Name("Frame").Name("a").Open().Put16(TOKEN_FLOAT_LIST).Put32(0x7FFFFFFF).Put16(TOKEN_NAME).Put32(0xFFFFFF00);
    CAllocator Allocator;
    SResult Result = LoadInMemory(Reversed(Lies.Bytes().substr(16)), Allocator);
    EXPECT_EQ(Result.nResult, 0);
    Result.pController->Release();
    CBinaryX Deep;
    // 200 nested frames are deeper than the loader allows, and the load fails.
    for (int32_t i = 0; i < 200; ++i)
    {
        Deep.Name("Frame").Open();
    }
    Result = LoadInMemory(Reversed(Deep.Bytes().substr(16)), Allocator);
    EXPECT_EQ(Result.nResult, -2020);
    std::string const Unknown = testing::internal::GetCapturedStdout();
    // "mesh" maps to 2 and an unknown word to 0.
    EXPECT_EQ(interpretStringToCodes("mesh", gFrameObjectTypes), 2);
    EXPECT_EQ(interpretStringToCodes("INVALID", gFrameObjectTypes), 0);
    EXPECT_EQ(interpretStringToCodes("Frame", gFrameObjectTypes), 0);
}

TEST(FrameHierarchy, UnknownTagsAreReportedAndPassed)
{
    CBinaryX Bin;
    // Tag 99 stands before the frame; it is reported with its number on stdout and skipped, and
    // the frame after it is still read.
    Bin.Put16(99).Name("Frame").Name("only").Open().Close();
    CAllocator Allocator;
    testing::internal::CaptureStdout();
    SResult const Result = LoadInMemory(Reversed(Bin.Bytes().substr(16)), Allocator);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("unknown tag in binary mesh: 99"), std::string::npos);
    ASSERT_EQ(Result.nResult, 0);
    EXPECT_EQ(Allocator.m_Names, std::vector<std::string>{"only"});
    Result.pController->Release();
}
} // namespace Mvask
