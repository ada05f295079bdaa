// Native types: their provinces on the map, their unit and look, the null type, and ids off the map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/province/province.h"
#include "game/rules/nativetype.h"
#include "rulesfixture.h"

namespace
{
// A map of a few provinces whose templates the test keeps.
class native_types : public rulestest::rules_test
{
protected:
    // Valid province ids are 0 to 7, so 8 is the first id off the map, and the third test relies
    // on that.
    static constexpr int32_t NO_OF_PROVINCES = 8;

    // The base setup runs first, then the map singleton is emptied so that provinces from an
    // earlier test cannot remain. After that each id gets a template and a province.
    void SetUp() override
    {
        rules_test::SetUp();
        CMap::UninitialiseInstance();
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            // The fixture's vector owns each template and the province gets only a raw pointer to
            // it, so the templates must outlive the map. TearDown empties the map before the
            // fixture's members are destroyed.
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, true));
            CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(id, m_Templates.back().get()));
        }
    }
    // Both singletons are released before the base teardown, so the next test starts with an empty
    // map and an empty sub-unit database.
    void TearDown() override
    {
        CMap::UninitialiseInstance();
        CSubUnitDataBase::UninitialiseInstance();
        rules_test::TearDown();
    }

    // Reads the type that loading stored on the province's template. There is no bounds check, so
    // id must lie in 0 to NO_OF_PROVINCES - 1.
    CNativeType const* TypeOf(int32_t id) const { return m_Templates[static_cast<size_t>(id)]->GetNativeType(); }

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
};
} // namespace

TEST_F(native_types, TypesGiveTheirProvincesTheirNatives)
{
    // Clearing the database first makes wl_foot_1 its only entry, so the unit name of clans can
    // only resolve to pFoot.
    CSubUnitDataBase::UninitialiseInstance();
    CSubUnitDefinition const* const pFoot =
        CSubUnitDataBase::AccessInstance()->AddSubUnit(std::make_unique<CSubUnitDefinition>(CString("wl_foot_1"), 1));
    CNativeTypeDataBase& database = rulestest::Load<CNativeTypeDataBase>(
        "clans = { provinces = { 1 2 } unit = wl_foot_1 graphics = isquenic } folk = { provinces = { 2 5 } }");
    CNativeType const* const pClans = database.GetNativeType(CString("clans"));
    // This is a lookup by index. Index 0 holds the null type, so clans is 1 and folk is 2, in file
    // order, as the setup lines below confirm.
    CNativeType const* const pFolk = database.GetNativeType(2);
    ASSERT_NE(nullptr, pClans);
    EXPECT_EQ(pFolk, database.GetNativeType(CString("folk")));
    EXPECT_EQ(pClans, TypeOf(1));
    // Province 2 is listed by both types; it ends with folk because folk is loaded later and
    // overwrites clans.
    EXPECT_EQ(pFolk, TypeOf(2)) << "the later type of a province listed twice";
    EXPECT_EQ(pFolk, TypeOf(5));
    EXPECT_EQ(CNullNativeType::GetNullNativeType(), TypeOf(3));
    EXPECT_EQ("wl_foot_1", pClans->GetUnitName().GetString());
    EXPECT_EQ(pFoot, pClans->GetUnit());
    EXPECT_EQ("isquenic", pClans->GetGraphicsType().GetString());
    EXPECT_TRUE(pFolk->GetGraphicsType().IsEmpty());
    EXPECT_FALSE(pFolk->GetUnit()->IsValid()) << "no unit: the null unit type";
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
    // There is one setup line per type, with the null type as #0, and "provinces" counts the ids
    // the type listed: 2 for clans.
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("NativeType #0 tag = noNativeType name = noNativeType provinces = 0", lines[0]);
    EXPECT_EQ("NativeType #1 tag = clans name = clans provinces = 2", lines[1]);
}

TEST_F(native_types, AnEmptyFileLeavesEveryProvinceWithoutNatives)
{
    // Even an empty file yields the null type at index 0, so name and index lookups never come
    // back empty.
    CNativeTypeDataBase& database = rulestest::Load<CNativeTypeDataBase>("");
    EXPECT_EQ(1u, database.GetNativeTypes().size());
    EXPECT_EQ(CNullNativeType::GetNullNativeType(), database.GetNativeType(CString("noNativeType")));
    EXPECT_FALSE(database.GetNativeType(0)->IsValid());
    for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
    {
        EXPECT_EQ(CNullNativeType::GetNullNativeType(), TypeOf(id));
    }
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("NativeType #0 tag = noNativeType name = noNativeType provinces = 0", lines[0]);
}

TEST_F(native_types, ProvincesOffTheMapAreLoggedAndSkipped)
{
    // Only 4 is on the map. -1, 8 and 2147483647 lie outside 0 to 7, and 99999999999 does not even
    // fit in int32_t.
    CNativeTypeDataBase& database =
        rulestest::Load<CNativeTypeDataBase>("far = { provinces = { -1 8 4 2147483647 99999999999 } unit = nothing }");
    CNativeType const* const pFar = database.GetNativeType(CString("far"));
    EXPECT_EQ(pFar, TypeOf(4));
    // The test demands at least three errors rather than four, so it leaves open how the value
    // that overflows int32_t is reported.
    EXPECT_GE(m_Log.Count(GameError.GetKey(), "which is not on the map"), 3);
    EXPECT_EQ(CNullNativeType::GetNullNativeType(), TypeOf(7));
    EXPECT_FALSE(pFar->GetUnit()->IsValid()) << "an unknown unit type leaves the null one";
}
