// The resource-manager query.
#include <gtest/gtest.h>

#include <vector>

#include "shell/d3d9/d3dquery.h"

namespace Mvask
{
namespace
{
// Before Issue, the data size is 0 and GetData returns S_FALSE without writing: the 0xCD fill
// survives. After Issue(END), the size is 352 and all 352 bytes come back as zero.
TEST(ResourceManagerQuery, GivesZerosOnlyAfterIssue)
{
    IDirect3DQuery9Imp Query(D3DQUERYTYPE_RESOURCEMANAGER, nullptr);
    EXPECT_EQ(Query.GetType(), D3DQUERYTYPE_RESOURCEMANAGER);
    EXPECT_EQ(Query.GetDataSize(), 0u);
    std::vector<uint8_t> Buffer(352, 0xCD);
    EXPECT_EQ(Query.GetData(Buffer.data(), 352, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(Buffer[0], 0xCD);
    EXPECT_EQ(Query.Issue(D3DISSUE_END), 0);
    EXPECT_EQ(Query.GetDataSize(), 352u);
    EXPECT_EQ(Query.GetData(Buffer.data(), 352, D3DGETDATA_FLUSH), 0);
    EXPECT_EQ(Buffer, std::vector<uint8_t>(352, 0));
}

// GetData copies the smaller of the caller's size and 352: with 8 given, bytes 0 to 7 are zeroed
// and bytes 8 to 15 keep 0xCD. A size of 0 succeeds even with a null buffer.
TEST(ResourceManagerQuery, CopiesNoMoreThanTheCallerGives)
{
    IDirect3DQuery9Imp Query(D3DQUERYTYPE_RESOURCEMANAGER, nullptr);
    Query.Issue(D3DISSUE_END);
    std::vector<uint8_t> Buffer(16, 0xCD);
    EXPECT_EQ(Query.GetData(Buffer.data(), 8, 0), 0);
    EXPECT_EQ(Buffer, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD}));
    EXPECT_EQ(Query.GetData(Buffer.data(), 0, 0), 0);
    EXPECT_EQ(Query.GetData(nullptr, 0, 0), 0);
}

// An event query stays at size 0 and answers S_FALSE even after Issue, leaving the byte at 7.
TEST(ResourceManagerQuery, OtherTypesNeverAnswer)
{
    IDirect3DQuery9Imp Query(D3DQUERYTYPE_EVENT, nullptr);
    Query.Issue(D3DISSUE_END);
    EXPECT_EQ(Query.GetDataSize(), 0u);
    uint8_t nByte = 7;
    EXPECT_EQ(Query.GetData(&nByte, 1, 0), S_FALSE);
    EXPECT_EQ(nByte, 7);
}

TEST(ResourceManagerQuery, GetDeviceGivesTheCreatorWithoutAReference)
{
    // The device pointer is a bare address, so the test can only pass if GetDevice returns it
    // without calling AddRef on it.
    auto* pDevice = reinterpret_cast<IDirect3DDevice9*>(uintptr_t{0x1000});
    IDirect3DQuery9Imp Query(D3DQUERYTYPE_RESOURCEMANAGER, pDevice);
    IDirect3DDevice9* pOut = nullptr;
    EXPECT_EQ(Query.GetDevice(&pOut), 0);
    EXPECT_EQ(pOut, pDevice);
}
} // namespace
} // namespace Mvask
