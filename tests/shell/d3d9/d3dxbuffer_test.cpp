// The D3DX memory buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "shell/d3d9/d3dxbuffer.h"

namespace Mvask
{
namespace
{
// An empty buffer adopts the malloc'd block as its own. Passing the same block again is taken as a
// resize and not as a second content.
TEST(D3DXBuffer, SetContentOnAnEmptyBufferKeepsPointerAndSize)
{
    auto* pBuffer = new ID3DXBufferImp;
    EXPECT_EQ(pBuffer->GetBufferPointer(), nullptr);
    EXPECT_EQ(pBuffer->GetBufferSize(), 0u);
    void* pContent = std::malloc(24);
    pBuffer->SetContent(pContent, 24);
    EXPECT_EQ(pBuffer->GetBufferPointer(), pContent);
    EXPECT_EQ(pBuffer->GetBufferSize(), 24u);
    // The same pointer again changes only the size.
    pBuffer->SetContent(pContent, 12);
    EXPECT_EQ(pBuffer->GetBufferPointer(), pContent);
    EXPECT_EQ(pBuffer->GetBufferSize(), 12u);
    pBuffer->Release(); // frees the content (the sanitizer build sees a leak otherwise)
}

// A different block for a filled buffer throws std::logic_error and leaves the buffer's pointer
// and size as they were.
TEST(D3DXBuffer, ASecondContentIsRefusedByAValueAHandlerCatches)
{
    ID3DXBufferImp Buffer;
    Buffer.SetContent(std::malloc(8), 8);
    void* pOther = std::malloc(8);
    bool bCaught = false;
    try
    {
        Buffer.SetContent(pOther, 8);
    }
    catch (std::logic_error const& Error)
    {
        bCaught = true;
        EXPECT_STREQ(Error.what(), "Setting content to a buffer that is already filled");
    }
    EXPECT_TRUE(bCaught);
    EXPECT_NE(Buffer.GetBufferPointer(), pOther);
    EXPECT_EQ(Buffer.GetBufferSize(), 8u);
    // The refused block never became the buffer's, so the test still owns it and must free it.
    std::free(pOther);
}

// D3DXCreateBuffer allocates 100 zeroed bytes and returns the buffer with a reference count of 1.
TEST(D3DXBuffer, CreateBufferHandsOutZeroedMemoryAtCountOne)
{
    ID3DXBuffer* pBuffer = nullptr;
    ASSERT_EQ(D3DXCreateBuffer(100, &pBuffer), 0);
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->GetBufferSize(), 100u);
    auto const* pBytes = static_cast<unsigned char const*>(pBuffer->GetBufferPointer());
    ASSERT_NE(pBytes, nullptr);
    for (int32_t i = 0; i < 100; ++i)
    {
        ASSERT_EQ(pBytes[i], 0) << i;
    }
    // GetRefCount is not part of the buffer interface, hence the dynamic_cast to IUnknownImp.
    EXPECT_EQ(dynamic_cast<IUnknownImp*>(pBuffer)->GetRefCount(), 1);
    EXPECT_EQ(pBuffer->AddRef(), 2u);
    // Two Releases balance the creation and the AddRef; both report 0.
    EXPECT_EQ(pBuffer->Release(), 0u);
    EXPECT_EQ(pBuffer->Release(), 0u);
}

// A null out pointer is an invalid call. Zero bytes still succeed with size 0 and a non-null
// pointer.
TEST(D3DXBuffer, CreateBufferWithoutOutPointerOrWithNoBytes)
{
    EXPECT_EQ(D3DXCreateBuffer(4, nullptr), D3DERR_INVALIDCALL);
    ID3DXBuffer* pBuffer = nullptr;
    ASSERT_EQ(D3DXCreateBuffer(0, &pBuffer), 0);
    EXPECT_EQ(pBuffer->GetBufferSize(), 0u);
    EXPECT_NE(pBuffer->GetBufferPointer(), nullptr);
    pBuffer->Release();
}
} // namespace
} // namespace Mvask
