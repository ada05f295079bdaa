// The shared reference count of the emulated Direct3D objects.
#include <gtest/gtest.h>

#include "shell/d3d9/iunknownimp.h"

namespace Mvask
{
namespace
{
// A query object that reports when it is destroyed.
class CCountedQuery : public IDirect3DQuery9, public IUnknownImp
{
public:
    explicit CCountedQuery(bool& bDestroyed) : m_bDestroyed(bDestroyed) {}
    ~CCountedQuery() override { m_bDestroyed = true; }
    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    D3DQUERYTYPE GetType() override { return D3DQUERYTYPE_EVENT; }
    DWORD GetDataSize() override { return 0; }
    HRESULT Issue(DWORD) override { return 0; }
    HRESULT GetData(void*, DWORD, DWORD) override { return 0; }

private:
    bool& m_bDestroyed;
};

TEST(IUnknownImp, ReleaseAnswersZeroAndDestroysOnlyAtTheLastReference)
{
    bool bDestroyed = false;
    IDirect3DQuery9* pQuery = new CCountedQuery(bDestroyed);
    EXPECT_EQ(pQuery->AddRef(), 2u);
    // At count 2 the object stays, and the answer is still 0.
    EXPECT_EQ(pQuery->Release(), 0u);
    EXPECT_FALSE(bDestroyed);
    EXPECT_EQ(dynamic_cast<IUnknownImp*>(pQuery)->GetRefCount(), 1);
    EXPECT_EQ(pQuery->Release(), 0u);
    EXPECT_TRUE(bDestroyed);
}

TEST(IUnknownImp, QueryInterfaceWritesNothing)
{
    bool bDestroyed = false;
    CCountedQuery Query(bDestroyed);
    void* pOut = &Query;
    EXPECT_EQ(Query.QueryInterface(GUID{}, &pOut), 0);
    EXPECT_EQ(pOut, &Query);
}
} // namespace
} // namespace Mvask
