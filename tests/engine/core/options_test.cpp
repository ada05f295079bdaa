// Tests of options and choices: single and multiple selection, silent changes, and the observers told.
#include "engine/core/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// An option tagged with one letter so that Names and the journals can print it.
class CNamedOption : public COption
{
public:
    explicit CNamedOption(char name) : m_Name(name)
    {
    }
    char m_Name;
};

// Records what its options tell it, as "+A" for a selection and "-A" for a deselection.
class COptionJournal : public COptionObserver
{
public:
    void OnSelected(COption* pOption) override
    {
        m_Journal += '+';
        // Every option this journal observes in these tests is a CNamedOption, so the cast holds.
        m_Journal += static_cast<CNamedOption*>(pOption)->m_Name;
    }
    void OnDeSelected(COption* pOption) override
    {
        m_Journal += '-';
        m_Journal += static_cast<CNamedOption*>(pOption)->m_Name;
    }
    std::string m_Journal;
};

// Stores the choice passed to each OnChange, in order, so tests can count notifications and check
// their sender.
class CChangeCounter : public CChoiceObserver
{
public:
    void OnChange(TChoiceObservable* pChoice) override
    {
        m_Choices.push_back(pChoice);
    }
    std::vector<TChoiceObservable*> m_Choices;
};

// Concatenates the letters in list order; an empty list gives "".
std::string Names(CList<CNamedOption*> const& options)
{
    std::string names;
    for (CNamedOption* pOption : options)
    {
        names += pOption->m_Name;
    }
    return names;
}

// Three options A, B, C in a choice, with a counter on the choice.
class three_options : public testing::Test
{
protected:
    // The counter is attached after the three options are added, and each test starts with it
    // empty.
    three_options()
    {
        m_Choice.Add(&m_A, false);
        m_Choice.Add(&m_B, false);
        m_Choice.Add(&m_C, false);
        m_Choice.Attach(&m_Counter);
    }
    ~three_options() override
    {
        // Runs before any member is destroyed, so the options are taken out of the choice while
        // all of them are still alive.
        m_Choice.RemoveAll();
    }

    CNamedOption m_A{'A'};
    CNamedOption m_B{'B'};
    CNamedOption m_C{'C'};
    CChoice<CNamedOption> m_Choice;
    CChangeCounter m_Counter;
};

TEST(Option, SelectAndUnselectAlwaysNotifyButSetSelectedIsSilent)
{
    CNamedOption option('A');
    COptionJournal journal;
    option.Attach(&journal);
    EXPECT_FALSE(option.IsSelected());

    // Select notifies even when the option is already selected, giving "+A+A"; Unselect behaves
    // the same way.
    option.Select();
    option.Select();
    EXPECT_TRUE(option.IsSelected());
    option.Unselect();
    option.Unselect();
    EXPECT_FALSE(option.IsSelected());
    // SetSelected changes the state without telling observers, so the journal stays unchanged.
    option.SetSelected(true);
    EXPECT_TRUE(option.IsSelected());
    EXPECT_EQ(journal.m_Journal, "+A+A-A-A");

    option.Detach(&journal);
    option.Select();
    EXPECT_EQ(journal.m_Journal, "+A+A-A-A");
}

TEST_F(three_options, MultipleChoiceKeepsEverySelection)
{
    // Selections are listed in option order, not selection order: C then A gives "AC".
    m_C.Select();
    m_A.Select();
    EXPECT_EQ(Names(m_Choice.GetSelected()), "AC");
    ASSERT_EQ(m_Counter.m_Choices.size(), 2u);
    // Compared as TChoiceObservable because that is the pointer OnChange receives.
    EXPECT_EQ(m_Counter.m_Choices[0], static_cast<TChoiceObservable*>(&m_Choice));
}

TEST_F(three_options, SingleChoiceDeselectsTheOthersSilently)
{
    COptionJournal journalOfA;
    m_A.Attach(&journalOfA);
    m_Choice.SetSingleChoice(true);
    m_A.Select();
    m_Counter.m_Choices.clear();

    // In single-choice mode, selecting B deselects A silently: A's journal keeps only "+A", and
    // the choice reports one change.
    m_B.Select();
    EXPECT_EQ(Names(m_Choice.GetSelected()), "B");
    EXPECT_EQ(journalOfA.m_Journal, "+A");
    EXPECT_EQ(m_Counter.m_Choices.size(), 1u);

    // Deselecting the only selected option leaves none, and tells the choice's observers once.
    m_B.Unselect();
    EXPECT_EQ(Names(m_Choice.GetSelected()), "");
    EXPECT_EQ(m_Counter.m_Choices.size(), 2u);
    // Detached because journalOfA is destroyed before m_A.
    m_A.Detach(&journalOfA);
}

TEST_F(three_options, SelectingAnAlreadySelectedOptionNotifiesAgain)
{
    m_B.Select();
    m_B.Select();
    // Each Select counts as a change, even when nothing changed.
    EXPECT_EQ(m_Counter.m_Choices.size(), 2u);
}

TEST_F(three_options, SilentSelectionIsSeenByTheNextQuery)
{
    // SetSelected does not tell the choice's observers, but GetSelected reads the current state
    // and lists C.
    m_C.SetSelected(true);
    EXPECT_TRUE(m_Counter.m_Choices.empty());
    EXPECT_EQ(Names(m_Choice.GetSelected()), "C");
}

TEST_F(three_options, SingleChoiceRefusedWhileSeveralAreSelected)
{
    m_A.Select();
    m_B.Select();
    try
    {
        // Turning single choice on while A and B are both selected throws CChoiceException and
        // leaves the flag off.
        m_Choice.SetSingleChoice(true);
        FAIL() << "switching single choice on with two selections must throw";
    }
    catch (CChoiceException const& exception)
    {
        EXPECT_EQ(exception.GetFile(), "choice");
        EXPECT_EQ(exception.GetDescription(), "Error: Single Choice set while multiple choices selected.");
    }
    EXPECT_FALSE(m_Choice.IsSingleChoice());

    // Switching it off in that state is harmless and accepted.
    EXPECT_NO_THROW(m_Choice.SetSingleChoice(false));

    m_A.Unselect();
    // With only B selected, turning it on is accepted and B stays selected.
    EXPECT_NO_THROW(m_Choice.SetSingleChoice(true));
    EXPECT_TRUE(m_Choice.IsSingleChoice());
    EXPECT_EQ(Names(m_Choice.GetSelected()), "B");
}

TEST_F(three_options, InsertGoesFirstAddLastAndInsertBeforeInPlace)
{
    CNamedOption front('F');
    CNamedOption back('Z');
    CNamedOption middle('M');
    m_Choice.Insert(&front, false);
    m_Choice.Add(&back, false);
    auto position = m_Choice.GetOptions().Find(&m_B);
    // Insert puts F first, Add puts Z last, and InsertBefore puts M before the position Find gave
    // for B: FAMBCZ.
    m_Choice.InsertBefore(&middle, position, false);
    EXPECT_EQ(Names(m_Choice.GetOptions()), "FAMBCZ");
    EXPECT_EQ(m_Choice.GetNoOfOptions(), 6);

    // Each added option reports to the choice.
    middle.Select();
    // The single change from middle shows that an option added with InsertBefore reports to the
    // choice.
    EXPECT_EQ(m_Counter.m_Choices.size(), 1u);
    // Needed here because front, back and middle are locals destroyed before the fixture's
    // destructor runs.
    m_Choice.RemoveAll();
}

TEST_F(three_options, RemovedOptionsNoLongerReachTheChoice)
{
    m_Choice.Remove(&m_B, false);
    EXPECT_EQ(Names(m_Choice.GetOptions()), "AC");
    // Once B is removed, selecting it tells the choice's observers nothing.
    m_B.Select();
    EXPECT_TRUE(m_Counter.m_Choices.empty());

    m_Choice.RemoveAll();
    EXPECT_EQ(m_Choice.GetNoOfOptions(), 0);
    m_A.Select();
    m_C.Unselect();
    // After RemoveAll no option reaches the counter, whether selected or unselected.
    EXPECT_TRUE(m_Counter.m_Choices.empty());
}

TEST_F(three_options, AnOptionAddedTwiceNotifiesTwice)
{
    m_Choice.Add(&m_A, false);
    m_A.Select();
    // Adding A twice gives two entries, so one Select reports two changes.
    EXPECT_EQ(m_Counter.m_Choices.size(), 2u);
    // One Remove takes one entry and one attachment.
    m_Choice.Remove(&m_A, false);
    m_Counter.m_Choices.clear();
    m_A.Select();
    EXPECT_EQ(m_Counter.m_Choices.size(), 1u);
}

TEST(Choice, AnOptionInTwoChoicesTellsBoth)
{
    CNamedOption option('A');
    CChoice<CNamedOption> first;
    CChoice<CNamedOption> second;
    CChangeCounter counter;
    first.Attach(&counter);
    second.Attach(&counter);
    first.Add(&option, false);
    second.Add(&option, false);

    option.Select();
    ASSERT_EQ(counter.m_Choices.size(), 2u);
    // Both choices are told, in the order the option was added to them.
    EXPECT_EQ(counter.m_Choices[0], static_cast<TChoiceObservable*>(&first));
    EXPECT_EQ(counter.m_Choices[1], static_cast<TChoiceObservable*>(&second));
    // Removed before these locals are destroyed, in reverse order, with the choices going before
    // the option.
    first.RemoveAll();
    second.RemoveAll();
}

// A choice observer may take the option out of the choice while it is being told.
TEST_F(three_options, ObserverMayRemoveTheOptionDuringTheNotification)
{
    // Removes the option from the choice while the choice is reporting that option's change.
    class CRemover : public CChoiceObserver
    {
    public:
        CRemover(CChoice<CNamedOption>& choice, CNamedOption& option) : m_Choice(choice), m_Option(option)
        {
        }
        void OnChange(TChoiceObservable*) override
        {
            m_Choice.Remove(&m_Option, false);
        }
        CChoice<CNamedOption>& m_Choice;
        CNamedOption& m_Option;
    };
    CRemover remover(m_Choice, m_B);
    m_Choice.Attach(&remover);
    m_B.Select();
    // B's Select reaches the remover, which removes B during the notification, leaving A and C.
    EXPECT_EQ(Names(m_Choice.GetOptions()), "AC");
    // Detached because the remover goes out of scope before the fixture's choice.
    m_Choice.Detach(&remover);
}

} // namespace
