// The time line: insertion order, undated records at the roots, and executing a span forwards and backwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/history/historyentry.h"
#include "tests/game/history/historyfixture.h"

namespace
{
// A record that appends "+name" or "-name" to a shared journal when executed.
class CJournalRecord : public CHistoryEntry
{
public:
    // The journal is held by reference, so it must outlive the record; the fixture declares
    // m_Journal before m_Root, so the journal is destroyed after the root.
    CJournalRecord(std::string name, std::vector<std::string>& journal)
        : m_Name(std::move(name))
        , m_Journal(journal)
    {
    }
    int GetToken() const override { return KEYWORD_OWNER; }
    // Each run appends one entry, so the journal shows both the order in which records ran and the
    // direction of each run.
    void Execute(bool bForwards) override { m_Journal.push_back((bForwards ? "+" : "-") + m_Name); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Journal;
};

// A nested dated block; it keeps the base IsTopLevel, unlike CRoot below.
class CBlock : public CHistoryEntry
{
public:
    int GetToken() const override { return KEYWORD_PROVINCE; }
};

class CRoot : public CBlock
{
public:
    // Being top level changes how a parent treats dates: per the tests below, SetDate on a root
    // touches only its own date, and an empty block added to a root becomes undated.
    bool IsTopLevel() const override { return true; }
};

using historytest::Date;

class time_line : public ::testing::Test
{
protected:
    // A dated block with one journal record.
    CBlock* AddBlock(char const* date, std::string const& name)
    {
        auto* pBlock = new CBlock;
        pBlock->AddHistory(new CJournalRecord(name, m_Journal));
        // The root's own date is set first because AddHistory stamps the added block with it, and
        // its record too, as the check in a_block_moves_with_its_records_and_is_added_once shows.
        m_Root.SetJustOurDate(Date(date));
        m_Root.AddHistory(pBlock);
        return pBlock;
    }

    std::vector<std::string> m_Journal;
    CRoot m_Root;
};
} // namespace

TEST_F(time_line, keeps_date_order_and_file_order_for_equal_dates)
{
    AddBlock("1453.5.30", "c");
    AddBlock("1440.1.1", "a");
    AddBlock("1453.5.30", "d");
    AddBlock("1450.1.1", "b");
    // An undated record added last still stands first.
    m_Root.SetJustOurDate(Date("1460.1.1"));
    m_Root.AddHistory(new CJournalRecord("u", m_Journal));

    ASSERT_EQ(m_Root.GetNumberOfChildren(), 5);
    // An undated entry compares equal to a default-constructed CRZ5Date, even though the root was
    // dated 1460.1.1 when the record was added.
    EXPECT_EQ(m_Root.GetChildren()[0]->GetDate(), CRZ5Date());
    m_Root.Execute(true);
    // The two 1453.5.30 blocks keep the order they were added in ("c" before "d"), while the
    // earlier dates move ahead of them.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"+u", "+a", "+b", "+c", "+d"}));
    m_Journal.clear();
    m_Root.Execute(false);
    // Running backwards visits the same children in exactly the reverse order.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"-d", "-c", "-b", "-a", "-u"}));
}

TEST_F(time_line, a_block_moves_with_its_records_and_is_added_once)
{
    CBlock* pBlock = AddBlock("1444.11.11", "a");
    EXPECT_EQ(pBlock->GetChildren()[0]->GetDate(), Date("1444.11.11"));
    // Adding the same block a second time leaves a single child.
    m_Root.AddHistoryNoDateChanging(pBlock);
    EXPECT_EQ(m_Root.GetNumberOfChildren(), 1);
    // A root changes only its own date.
    m_Root.SetDate(Date("1500.1.1"));
    EXPECT_EQ(pBlock->GetDate(), Date("1444.11.11"));
    // An empty block placed in a root is undated.
    auto* pEmpty = new CBlock;
    // This date is dropped when the empty block goes into the root.
    pEmpty->SetJustOurDate(Date("1450.1.1"));
    m_Root.AddHistoryNoDateChanging(pEmpty);
    EXPECT_EQ(pEmpty->GetDate(), CRZ5Date());
}

TEST_F(time_line, executes_the_half_open_span_in_both_directions)
{
    AddBlock("1440.1.1", "a");
    AddBlock("1453.5.30", "b");
    AddBlock("1453.5.31", "c");
    AddBlock("1500.1.1", "d");
    // The default date makes the next record undated.
    m_Root.SetJustOurDate(CRZ5Date());
    m_Root.AddHistory(new CJournalRecord("u", m_Journal));

    struct SCase
    {
        char const* from;
        char const* to;
        std::vector<std::string> expected;
    };
    // Each span is half-open: forwards runs entries with from < date <= to, backwards undoes
    // entries with to < date <= from. For example, 2.1.1 to 1453.5.30 runs "a" and "b" but not "c"
    // at 1453.5.31, and 1453.5.30 to 1440.1.1 undoes only "b". The undated "u" runs in (-1.1.1,
    // 2.1.1] but not in (-2.1.1, -1.1.1].
    std::vector<SCase> const cases = {
        {"-1.1.1", "2.1.1", {"+u"}},
        {"2.1.1", "1453.5.30", {"+a", "+b"}},
        {"1453.5.30", "1500.1.1", {"+c", "+d"}},
        {"1500.1.1", "1453.5.30", {"-d", "-c"}},
        {"1453.5.30", "1453.5.30", {}},
        {"1453.5.30", "1440.1.1", {"-b"}},
        {"1453.5.31", "1440.1.1", {"-c", "-b"}},
        {"9999.1.1", "-1.1.1", {"-d", "-c", "-b", "-a", "-u"}},
        {"-2.1.1", "-1.1.1", {}},
    };
    for (SCase const& item : cases)
    {
        // The records only append to the journal, so clearing it is all that is needed to keep the
        // cases independent.
        m_Journal.clear();
        m_Root.Execute(Date(item.from), Date(item.to));
        EXPECT_EQ(m_Journal, item.expected) << item.from << " -> " << item.to;
    }
}

TEST_F(time_line, clear_drops_children_without_destroying_them)
{
    CBlock* pBlock = AddBlock("1444.1.1", "a");
    m_Root.Clear();
    EXPECT_EQ(m_Root.GetNumberOfChildren(), 0);
    EXPECT_EQ(m_Root.GetDate(), CRZ5Date());
    // Still alive: it can be executed and destroyed here.
    pBlock->Execute(true);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"+a"}));
    delete pBlock;
}

TEST(history_date_key, tells_dates_from_keys)
{
    EXPECT_TRUE(IsHistoryDateKey("1453.5.30"));
    EXPECT_TRUE(IsHistoryDateKey("-1.1.1"));
    // A year far beyond any fixed-width integer is still accepted.
    EXPECT_TRUE(IsHistoryDateKey("99999999999999999999999999.1.1"));
    // Year zero is rejected although year -1 is accepted.
    EXPECT_FALSE(IsHistoryDateKey("0.1.1"));
    EXPECT_FALSE(IsHistoryDateKey("owner"));
    EXPECT_FALSE(IsHistoryDateKey(""));
    // A null pointer is handled and simply gives false.
    EXPECT_FALSE(IsHistoryDateKey(nullptr));
}
