// The game's idler base: updateables, the map's needs-update mask and its province queue.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/rz5idler.h"
#include "game/world/updateable.h"

namespace
{
class CBareIdler : public CRZ5Idler
{
public:
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCountryTag(); }
};

// Counts its updates and finishes after a given number; notes its deletion.
class CCountingUpdateable : public CUpdateable
{
public:
    CCountingUpdateable(int updatesToStay, int* pUpdates, bool* pDeleted)
        : m_nUpdatesToStay(updatesToStay)
        , m_pUpdates(pUpdates)
        , m_pDeleted(pDeleted)
    {
    }
    ~CCountingUpdateable() override { *m_pDeleted = true; }
    // Returns true to stay listed while the count is below m_nUpdatesToStay; with 3, the first two
    // updates return true and the third returns false.
    bool Update() override
    {
        ++*m_pUpdates;
        return *m_pUpdates < m_nUpdatesToStay;
    }

private:
    int m_nUpdatesToStay;
    int* m_pUpdates;
    bool* m_pDeleted;
};
} // namespace

// Provinces 1 to 110 set bit 0x001 and province 111 sets 0x010, so the mask ORs to 0x011 while the
// queue stops at 110 entries and leaves out province 111.
TEST(rz5_idler, TheQueueHoldsTheFirst110ProvincesAndTheMaskEveryBit)
{
    CBareIdler idler;
    for (int province = 1; province <= 111; ++province)
    {
        idler.SetNeedsUpdate(province == 111 ? 0x010u : 0x001u, province);
    }
    EXPECT_EQ(0x011u, idler.NeedsUpdate());
    std::deque<int> const queued = idler.GetNeedsUpdateProvinces();
    ASSERT_EQ(110U, queued.size());
    EXPECT_EQ(1, queued.front());
    EXPECT_EQ(110, queued.back());
    idler.ResetNeedsUpdate();
    EXPECT_EQ(0u, idler.NeedsUpdate());
    EXPECT_TRUE(idler.GetNeedsUpdateProvinces().empty());
}

TEST(rz5_idler, AGlobalRefreshWithProvinceZeroQueuesNothing)
{
    CBareIdler idler;
    // Province 0 still sets its bit in the mask but puts no entry in the queue.
    idler.SetNeedsUpdate(0x100u, 0);
    EXPECT_EQ(0x100u, idler.NeedsUpdate());
    EXPECT_TRUE(idler.GetNeedsUpdateProvinces().empty());
}

TEST(rz5_idler, AFinishedUpdateableIsDeletedInTheSameFrame)
{
    int firstUpdates = 0;
    int secondUpdates = 0;
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        CBareIdler idler;
        // Staying for one update, the first finishes on its first Update and must be deleted
        // within that same Idle.
        idler.AddUpdateable(new CCountingUpdateable(1, &firstUpdates, &firstDeleted));
        // Staying for three, the second has updated only twice after the two Idle calls, so it is
        // still listed when the idler's scope ends.
        idler.AddUpdateable(new CCountingUpdateable(3, &secondUpdates, &secondDeleted));
        idler.Idle();
        EXPECT_TRUE(firstDeleted);
        EXPECT_FALSE(secondDeleted);
        EXPECT_EQ(1, idler.GetNumberOfUpdateables());
        idler.Idle();
        EXPECT_EQ(1, firstUpdates);
        EXPECT_EQ(2, secondUpdates);
    }
    // The idler takes the ones still listed with it.
    EXPECT_TRUE(secondDeleted);
}

// Each call returns false or does nothing on the bare idler, and none of them leaves an updateable
// behind.
TEST(rz5_idler, EveryViewOperationHasAQuietDefault)
{
    CBareIdler idler;
    EXPECT_FALSE(idler.OnMonthlyUpdate());
    EXPECT_FALSE(idler.OnYearlyUpdate());
    EXPECT_FALSE(idler.InTutorial());
    EXPECT_FALSE(idler.IsPaused());
    idler.DetermineFogOfWar();
    idler.ShowInfoDialog(CString("DefaultInfoDialog"), CString("t"), CString("d"));
    EXPECT_EQ(0, idler.GetNumberOfUpdateables());
}
