// The music player interface: the silent stand-in, the singleton, and the play list with its cycling cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/filelist.h"
#include "engine/app/music.h"
#include "engine/app/appfixture.h"

using appfixture::CTextReader;
using appfixture::TextOf;

namespace
{
// Parses the statements through a text reader into a fresh list. A parse error only fails the
// current test non-fatally, and the partly read list is still returned, so callers see what was
// read.
Cfilelist ReadList(std::string const& Statements)
{
    CTextReader Reader(Statements);
    Cfilelist List;
    List.Read(*Reader);
    EXPECT_TRUE(Reader->IsOk()) << Statements;
    return List;
}

// Advances the cursor nCount times and keeps each result, so the returned sequence shows the
// cycling order. The list is taken by reference because every GetNextNumber call moves its cursor.
std::vector<int> NextNumbers(Cfilelist& List, int nCount)
{
    std::vector<int> Numbers;
    for (int i = 0; i < nCount; ++i)
    {
        Numbers.push_back(List.GetNextNumber());
    }
    return Numbers;
}

// Counts its own destruction through the caller's integer, so a test can see exactly when the
// singleton deletes the player it owns.
class CCountedMusic : public CNullMusic
{
public:
    explicit CCountedMusic(int* pDestroyed) : m_pDestroyed(pDestroyed) {}
    ~CCountedMusic() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

// Clears the singleton before and after each test, and resets the shared CMusic::_SongNames
// afterwards, so an installed player or a play list set in one test does not leak into the next.
class music_player : public ::testing::Test
{
protected:
    void SetUp() override { CMusic::SetInstance(nullptr); }
    void TearDown() override
    {
        CMusic::SetInstance(nullptr);
        CMusic::_SongNames = Cfilelist();
    }
};
} // namespace

// With no instance installed, AccessInstance hands back a CNullMusic: the volume reads -10000, the
// balance 0, and every command reports failure.
TEST_F(music_player, answers_with_a_silent_player_until_one_is_set)
{
    CMusic* const pMusic = CMusic::AccessInstance();
    auto* const pNull = dynamic_cast<CNullMusic*>(pMusic);
    ASSERT_NE(pNull, nullptr);
    EXPECT_EQ(pMusic->GetVolume(), -10000);
    EXPECT_EQ(pMusic->GetBalance(), 0);
    EXPECT_FALSE(pMusic->LoadSong("a.ogg"));
    EXPECT_FALSE(pMusic->Play());
    EXPECT_FALSE(pMusic->Stop());
    EXPECT_FALSE(pMusic->Pause());
    EXPECT_FALSE(pMusic->SetVolume(0.5f));
    EXPECT_FALSE(pMusic->SetVolume(int32_t(-300)));
    EXPECT_FALSE(pMusic->SetBalance(10));
    EXPECT_FALSE(pMusic->HasFinishedPlaying());
    EXPECT_FALSE(pMusic->IsRunning());
    EXPECT_FALSE(pNull->LoadPlayList(Cfilelist()));
}

// Installing the same pointer again must not delete it, or the singleton would be left dangling.
// Replacing it with nullptr deletes it exactly once.
TEST_F(music_player, owns_the_installed_player_and_deletes_the_one_it_replaces)
{
    int nDestroyed = 0;
    auto* pFirst = new CCountedMusic(&nDestroyed);
    CMusic::SetInstance(pFirst);
    CMusic::SetInstance(pFirst);
    EXPECT_EQ(nDestroyed, 0);
    CMusic::SetInstance(nullptr);
    EXPECT_EQ(nDestroyed, 1);
}

TEST_F(music_player, a_play_list_becomes_the_shared_list_from_its_first_name)
{
    // Advancing twice leaves this list's cursor at 2, so the expectations below show that the
    // shared copy does not inherit that position.
    Cfilelist List = ReadList("dir = \"music/\" file = \"a.ogg\" file = \"b.ogg\" file = \"c.ogg\"");
    List.GetNextNumber();
    List.GetNextNumber();
    // The silent player sets the list as every player does.
    CMusic::AccessInstance()->SetPlayList(List);
    // The shared list starts from cursor 0, so its first advance yields 1, while the names and
    // folder are kept, as GetFileName(2) shows.
    EXPECT_EQ(CMusic::_SongNames.GetCursor(), 0);
    EXPECT_EQ(TextOf(CMusic::_SongNames.GetFileName(2)), "music/c.ogg");
    EXPECT_EQ(CMusic::_SongNames.GetNextNumber(), 1);
}

// GetFileName joins the folder and the name at an index. Any index outside 0 to size-1, such as 2
// or -1 here, yields an empty string.
TEST(play_list, reads_its_folder_and_names_in_order)
{
    Cfilelist const List = ReadList("dir = \"music/\" file = \"a.ogg\" file = \"b.ogg\"");
    EXPECT_EQ(TextOf(List.GetFolder()), "music/");
    ASSERT_EQ(List.GetNames().size(), 2u);
    EXPECT_EQ(TextOf(List.GetFileName(0)), "music/a.ogg");
    EXPECT_EQ(TextOf(List.GetFileName(1)), "music/b.ogg");
    EXPECT_EQ(TextOf(List.GetFileName(2)), "");
    EXPECT_EQ(TextOf(List.GetFileName(-1)), "");
    EXPECT_FALSE(List.IsEmpty());
}

// The folder is prefixed verbatim, so "music" and "a.ogg" give "musica.ogg". A folder needs its
// own trailing slash.
TEST(play_list, puts_no_separator_between_folder_and_name)
{
    Cfilelist const List = ReadList("dir = \"music\" file = \"a.ogg\"");
    EXPECT_EQ(TextOf(List.GetFileName(0)), "musica.ogg");
}

// An unknown key marks the reader as failed, but reading continues, so both file entries are still
// collected.
TEST(play_list, an_unknown_key_is_reported_and_the_rest_read)
{
    CTextReader Reader("file = \"a.ogg\" shuffle = yes file = \"b.ogg\"");
    Cfilelist List;
    List.Read(*Reader);
    EXPECT_FALSE(Reader->IsOk());
    EXPECT_EQ(List.GetNames().size(), 2u);
}

TEST(play_list, the_cursor_cycles_through_the_names)
{
    struct SCase
    {
        char const* m_pStatements;
        std::vector<int> m_Expected;
    };
    // With three names the cursor moves 0→1→2 and then wraps to 0. With one name or no names,
    // every advance yields 0.
    SCase const Cases[] = {
        { "file = \"a\" file = \"b\" file = \"c\"", { 1, 2, 0, 1 } },
        { "file = \"a\"", { 0, 0, 0 } },
        { "", { 0, 0, 0 } },
    };
    for (SCase const& Case : Cases)
    {
        Cfilelist List = ReadList(Case.m_pStatements);
        EXPECT_EQ(NextNumbers(List, static_cast<int>(Case.m_Expected.size())), Case.m_Expected)
            << Case.m_pStatements;
    }
}

// Copy construction keeps the names but restarts the cursor at 0. Assignment also copies the
// cursor (2 here), so the next advance on the assigned list wraps to 0.
TEST(play_list, a_copy_starts_again_but_an_assignment_keeps_the_cursor)
{
    Cfilelist List = ReadList("dir = \"m/\" file = \"a\" file = \"b\" file = \"c\"");
    List.GetNextNumber();
    List.GetNextNumber();

    Cfilelist const Copy(List);
    EXPECT_EQ(Copy.GetCursor(), 0);
    EXPECT_EQ(TextOf(Copy.GetFileName(1)), "m/b");

    Cfilelist Assigned;
    Assigned = List;
    EXPECT_EQ(Assigned.GetCursor(), 2);
    EXPECT_EQ(Assigned.GetNextNumber(), 0);
    EXPECT_EQ(TextOf(Assigned.GetFileName(2)), "m/c");
}
