// Function objects applied by ForEach, and CProperty.
#include "engine/core/functors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Records its own destruction in a counter owned by the test.
class CTracked
{
public:
    // The counter belongs to the test and must outlive the object.
    explicit CTracked(int* deaths) : m_pDeaths(deaths) {}
    // The destructor is virtual, so deleting through a CTracked pointer also runs
    // CDerivedTracked's destructor.
    virtual ~CTracked() { ++*m_pDeaths; }

private:
    int* m_pDeaths;
};

class CDerivedTracked : public CTracked
{
public:
    CDerivedTracked(int* deaths, int* derivedDeaths) : CTracked(deaths), m_pDerivedDeaths(derivedDeaths) {}
    // Destroying a derived object raises both counters: its own here, then the shared one in the
    // base destructor.
    ~CDerivedTracked() override { ++*m_pDerivedDeaths; }

private:
    int* m_pDerivedDeaths;
};

// Records each call in m_Log so a test can see which member ran and with which arguments.
class CShape
{
public:
    virtual ~CShape() = default;
    virtual void Reset() { m_Log += "base;"; }
    void Scale(const int factor) { m_Log += "scale" + std::to_string(factor) + ";"; }
    void Place(const int x, const std::string& layer, const float z)
    {
        m_Log += std::to_string(x) + "," + layer + "," + std::to_string(static_cast<int>(z)) + ";";
    }
    // Touch is const yet still counts through the mutable field, so it stands for a const member
    // with a result.
    bool Touch() const
    {
        ++m_Touches;
        return true;
    }
    // Clone copies the object as its dynamic type, which CCircle overrides.
    virtual CShape* Clone() const { return new CShape(*this); }

    std::string m_Log;
    mutable int m_Touches = 0;
};

class CCircle : public CShape
{
public:
    void Reset() override { m_Log += "circle;"; }
    CShape* Clone() const override { return new CCircle(*this); }
};

// A target that takes ownership of what it is handed.
class CShapeTable
{
public:
    // Add takes ownership by wrapping the pointer in a unique_ptr; Note only records the pointer.
    void Add(CShape* shape) { m_Shapes.emplace_back(shape); }
    void Note(CShape* shape) { m_Seen.push_back(shape); }

    std::vector<std::unique_ptr<CShape>> m_Shapes;
    std::vector<CShape*> m_Seen;
};

TEST(Functors, DeleteSkipsNullsAndTheArrayKeepsItsSize)
{
    int deaths = 0;
    int derivedDeaths = 0;
    CArray<CTracked*> owned;
    owned.push_back(new CTracked(&deaths));
    owned.push_back(nullptr);
    owned.push_back(new CDerivedTracked(&deaths, &derivedDeaths));
    owned.push_back(nullptr);

    // Delete is applied to every element, and the two null entries are passed over.
    owned.ForEach(Delete<CTracked>());

    EXPECT_EQ(deaths, 2);
    // Through the virtual destructor.
    EXPECT_EQ(derivedDeaths, 1);
    EXPECT_EQ(owned.size(), 4u);
    // The entries are cleared without being read again, since two of them point to destroyed
    // objects.
    owned.clear();
    EXPECT_TRUE(owned.empty());
}

TEST(Functors, DeleteWorksWithTheStandardAlgorithm)
{
    int deaths = 0;
    std::vector<CTracked*> owned{new CTracked(&deaths), new CTracked(&deaths)};
    // Delete also serves as a plain function object for std::for_each.
    std::for_each(owned.begin(), owned.end(), Delete<CTracked>());
    EXPECT_EQ(deaths, 2);
}

TEST(Functors, UnaryMemberDispatchesVirtually)
{
    CShape shape;
    CCircle circle;
    CArray<CShape*> shapes{&shape, &circle};
    shapes.ForEach(UnaryMember<CShape>(&CShape::Reset));
    EXPECT_EQ(shape.m_Log, "base;");
    EXPECT_EQ(circle.m_Log, "circle;");

    // A const member function with a result.
    shapes.ForEach(UnaryMember<CShape, bool (CShape::*)() const>(&CShape::Touch));
    EXPECT_EQ(shape.m_Touches, 1);
    EXPECT_EQ(circle.m_Touches, 1);
}

TEST(Functors, BinaryAndQuadMemberPassTheirStoredArguments)
{
    CShape first;
    CShape second;
    CArray<CShape*> shapes{&first, &second};
    // The stored 3 is passed on each call; QuadMember stores three arguments and passes all of
    // them, giving "7,top,2" on both shapes.
    shapes.ForEach(BinaryMember<CShape, int>(&CShape::Scale, 3));
    shapes.ForEach(QuadMember<CShape, int, const std::string&, float>(&CShape::Place, 7, "top", 2.0f));
    EXPECT_EQ(first.m_Log, "scale3;7,top,2;");
    EXPECT_EQ(second.m_Log, "scale3;7,top,2;");
}

TEST(Functors, MemberFunctionHandsEveryElementToTheTarget)
{
    CShape a;
    CShape b;
    CArray<CShape*> shapes{&a, &b};
    CShapeTable table;
    // Each element is passed, in order, to Note on the one table.
    shapes.ForEach(MemberFunction<CShapeTable, CShape*>(&table, &CShapeTable::Note));
    EXPECT_EQ(table.m_Seen, (std::vector<CShape*>{&a, &b}));
}

TEST(Functors, CloneThenMemberFunctionLeavesTheSourceAndGivesTheTargetNewCopies)
{
    CShape plain;
    plain.m_Log = "plain";
    CCircle circle;
    circle.m_Log = "circle";
    CShape other;
    CArray<CShape*> source{&plain, &circle, &other};
    CShapeTable target;

    // Each element is cloned and the clone handed to Add, so the table owns new copies while the
    // source pointers and objects stay as they were.
    source.ForEach(CloneThenMemberFunction<CShapeTable, CShape*>(&target, &CShapeTable::Add));

    ASSERT_EQ(target.m_Shapes.size(), 3u);
    EXPECT_EQ(source, (CArray<CShape*>{&plain, &circle, &other}));
    EXPECT_EQ(plain.m_Log, "plain");
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(target.m_Shapes[i].get(), source[i]);
        EXPECT_EQ(target.m_Shapes[i]->m_Log, source[i]->m_Log);
    }
    // The clone keeps the dynamic type.
    EXPECT_NE(dynamic_cast<CCircle*>(target.m_Shapes[1].get()), nullptr);
}

TEST(Functors, PropertyTextIsTheOnlyValueRead)
{
    // A default CProperty converts to an empty string, and copying and assigning keep the text.
    EXPECT_EQ(static_cast<CString>(CProperty()), "");
    const CProperty sprites(CString("a;b;c"));
    const CProperty copy(sprites);
    CProperty assigned;
    assigned = copy;
    EXPECT_EQ(static_cast<CString>(assigned), "a;b;c");
    EXPECT_EQ(static_cast<CString>(copy).Split(';').size(), 3u);
}
} // namespace
