// The pattern every rule database shares: the name table, the record array with its null entry, and the reading
// of block statements and name lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/rules/ruledatabase.h"
#include "rulesfixture.h"

namespace
{
// Gives the table the two things these tests read back: a name through GetKey and a position
// through GetIndex, both fixed at construction.
class CNamedRecord
{
public:
    CNamedRecord(char const* name, int32_t index)
        : m_Name(name)
        , m_nIndex(index)
    {
    }
    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }

private:
    CString m_Name;
    int32_t m_nIndex;
};

class rule_table : public rulestest::rules_test
{
protected:
    // The null record belongs to the fixture, not the table. When it is placed in the array, the
    // first test counts four entries while the owned count stays at three.
    CNamedRecord m_Null{"nothing", 0};
    CRuleTable<CNamedRecord> m_Table;
    support::CMemoryReader m_Reader{""};

    // Hands a new record to the table and returns the pointer Adopt gives back, which the tests
    // compare with later lookups; every record is adopted with the same reader over empty text.
    CNamedRecord* Add(char const* name, int32_t index)
    {
        return m_Table.Adopt(std::make_unique<CNamedRecord>(name, index), *m_Reader);
    }
};
} // namespace

// Records go in as null at 0, "alpha" at 1, "Alpha" at 2 and "alpha" again at 3. Lookups match
// case exactly, and a repeated name resolves to the later record.
TEST_F(rule_table, NamesAreExactAndTheLaterDuplicateIsFound)
{
    m_Table.AddNull(&m_Null, true);
    CNamedRecord* const pLower = Add("alpha", 1);
    CNamedRecord* const pUpper = Add("Alpha", 2);
    CNamedRecord* const pAgain = Add("alpha", 3);
    EXPECT_EQ(pUpper, m_Table.Find("Alpha"));
    EXPECT_EQ(pAgain, m_Table.Find("alpha"));
    EXPECT_EQ(nullptr, m_Table.Find("ALPHA"));
    EXPECT_EQ(&m_Null, m_Table.Find("nothing"));
    ASSERT_EQ(4, m_Table.GetCount()) << "both records of a name stay in the array";
    EXPECT_EQ(pLower, m_Table.Get(1));
    EXPECT_EQ(pAgain, m_Table.Get(3));
    // Get answers with nullptr outside 0 to count minus one, on both sides.
    EXPECT_EQ(nullptr, m_Table.Get(4));
    EXPECT_EQ(nullptr, m_Table.Get(-1));
    EXPECT_EQ(3, m_Table.GetOwnedCount());
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Duplicate name 'alpha'"));
    // Only the exact repeat is logged; "Alpha" differs from "alpha" and counts as a new name.
    EXPECT_EQ(0, m_Log.Count(GameError.GetKey(), "Duplicate name 'Alpha'"));
}

// With false the null record goes into the name table only, so the first adopted record takes
// index 0. Clear then empties both the array and the name table, the null name included.
TEST_F(rule_table, ANullRecordOutsideTheArrayIsFoundByNameOnly)
{
    m_Table.AddNull(&m_Null, false);
    CNamedRecord* const pFirst = Add("first", 1);
    EXPECT_EQ(&m_Null, m_Table.Find("nothing"));
    EXPECT_EQ(pFirst, m_Table.Get(0));
    m_Table.Clear();
    EXPECT_EQ(0, m_Table.GetCount());
    EXPECT_EQ(nullptr, m_Table.Find("first"));
    EXPECT_EQ(nullptr, m_Table.Find("nothing"));
}

// Only the words directly inside the list's braces are kept. The nested blocks and the "=" are
// passed over, the quoted text keeps its space, and the number comes back as text.
TEST_F(rule_table, NameListsTakeTheWordsOfTheirOwnLevel)
{
    support::CMemoryReader reader("list = { a \"b c\" 12 { d { e } } = f } after = 1");
    // The key is read first so that ReadNameList starts at the value of "list".
    reader->ReadSimpleStatement();
    CArray<CString> const names = rules::ReadNameList(*reader);
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("a", names[0].GetString());
    EXPECT_EQ("b c", names[1].GetString());
    EXPECT_EQ("12", names[2].GetString());
    EXPECT_EQ("f", names[3].GetString());
    reader->ReadSimpleStatement();
    // The next key read is "after", so the list took its own closing brace and nothing beyond it.
    EXPECT_EQ("after", std::string(reader->GetKey().GetText()));

    support::CMemoryReader notABlock("list = word next = 2");
    notABlock->ReadSimpleStatement();
    // A plain word where a block belongs yields no names and leaves the reader in error.
    EXPECT_TRUE(rules::ReadNameList(*notABlock).empty());
    EXPECT_FALSE(notABlock->IsOk());
}

TEST_F(rule_table, StatementsWithoutABlockAreLoggedAndPassedOver)
{
    support::CMemoryReader reader("} lone = 5 \"s\" = { } { x } last = { a = 1 }");
    std::vector<std::string> blocks;
    // The loop ends only because every call, failing ones included, moves the reader forward.
    while (!reader->IsAtFileEnd())
    {
        if (rules::ReadBlockStatement(*reader, "record"))
        {
            blocks.push_back(reader->GetKey().GetText());
            // Passes over the block value so that the next call starts at the following key.
            reader->SkipToken();
        }
    }
    std::vector<std::string> const expected = {"s", "last"};
    EXPECT_EQ(expected, blocks);
    // The stray brace at the start, and the one after "{ x", whose brace took the place of a key.
    EXPECT_EQ(2, m_Log.Count(GameError.GetKey(), "Expected a record block at '}'"));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Expected a record block at '{'"));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Expected a record block at 'lone'"));
}
