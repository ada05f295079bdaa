// Bookmarks: the sample world's start dates, bad tags and names without text, a damaged file, the written form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/writer.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/country/countrydatabase.h"
#include "game/rules/ruledatabases.h"
#include "game/world/bookmark.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/sampletexts.h"

namespace
{
class bookmarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        rules::UnloadDatabases();
        rules::LoadDatabases();
    }
    void TearDown() override
    {
        rules::UnloadDatabases();
        CTextDatabase::SetInstance(nullptr);
    }

    // Reads the text into the bookmark singleton and returns that same object, so the result
    // replaces what SetUp loaded for the rest of the test.
    static CBookmarkDatabase& Read(std::string const& text)
    {
        support::CMemoryReader reader(text);
        CBookmarkDatabase* const pDataBase = CBookmarkDatabase::AccessInstance();
        pDataBase->InitFromFile(reader.get());
        return *pDataBase;
    }

    // Country tags as plain strings, in the order the bookmark holds them, so they compare
    // directly with the expected vectors.
    static std::vector<std::string> Tags(CBookmark const& bookmark)
    {
        std::vector<std::string> tags;
        for (CCountryTag const& tag : bookmark.GetCountries())
        {
            tags.emplace_back(tag.GetTag());
        }
        return tags;
    }

    // Keeps only lines logged under the GameError category and cuts trailing CR and LF: for "Bad
    // tag ZZZ in bookmark A\r\n", find_last_not_of points at the final A, so the kept length ends
    // just after it.
    static std::vector<std::string> Errors(support::CLogRecorder const& log)
    {
        std::vector<std::string> lines;
        for (support::SLoggedLine const& line : log.Lines())
        {
            if (line.m_nCategory == GameError.GetKey())
            {
                lines.push_back(line.m_Text.substr(0, line.m_Text.find_last_not_of("\r\n") + 1));
            }
        }
        return lines;
    }
};
} // namespace

TEST_F(bookmarks, TheSampleWorldOffersItsThreeStartsWithTheirCountries)
{
    struct SExpected
    {
        char const* m_Key;
        char const* m_Name;
        char const* m_Date;
        std::vector<std::string> m_Tags;
    };
    std::vector<SExpected> const expected = {
        {"BM_BREVAINE_WAR", "The Brevaine War", "1453.5.30", {"SRN", "CRV", "HRN", "SKV", "QSH"}},
        {"BM_SAILS_OVER_THE_DEEP", "Sails over the Deep", "1501.3.14", {"SRN", "VSR", "VRK", "EBH", "YSK"}},
        {"BM_KINDLED_SCHISM", "The Kindled Schism", "1588.9.1", {"HRN", "EBH", "SKV", "QSH", "SRN"}},
    };
    CList<CBookmark> const& list = CBookmarkDatabase::AccessInstance()->GetBookmarks();
    ASSERT_EQ(static_cast<size_t>(list.GetCount()), expected.size());
    size_t index = 0;
    for (CBookmark const& bookmark : list)
    {
        SExpected const& e = expected[index++];
        EXPECT_EQ(e.m_Key, std::string(bookmark.GetNameKey().GetCharPtr()));
        EXPECT_EQ(e.m_Name, std::string(bookmark.GetName().GetCharPtr()));
        EXPECT_EQ(std::string(e.m_Key) + "_DESC", std::string(bookmark.GetDescriptionKey().GetCharPtr()));
        EXPECT_FALSE(bookmark.GetText().IsEmpty());
        // A name without text shows its key, as the next test checks, so a text that differs from
        // the description key shows the description was found among the loaded texts.
        EXPECT_NE(bookmark.GetText(), bookmark.GetDescriptionKey()) << "the description has its text";
        EXPECT_EQ(e.m_Date, std::string(bookmark.GetDate().GetRz5String().GetCharPtr()));
        EXPECT_EQ(e.m_Tags, Tags(bookmark));
        // Found by the key in any case.
        EXPECT_EQ(&bookmark, CBookmarkDatabase::AccessInstance()->Find(CString(e.m_Key)));
        // Lowercases only A to Z and leaves underscores alone, so "BM_BREVAINE_WAR" becomes
        // "bm_brevaine_war", and Find must still return the same bookmark.
        std::string lower = e.m_Key;
        for (char& c : lower)
        {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        EXPECT_EQ(&bookmark, CBookmarkDatabase::AccessInstance()->Find(CString(lower.c_str())));
    }
    EXPECT_EQ(nullptr, CBookmarkDatabase::AccessInstance()->Find(CString("BM_NONE")));
    EXPECT_EQ(nullptr, CBookmarkDatabase::AccessInstance()->Find(CString("")));
}

TEST_F(bookmarks, ABadTagIsLoggedAndLeftOutAndANameWithoutTextShowsItsKey)
{
    support::CLogRecorder log;
    // Of the five country entries only SRN and CRV are kept. ZZZ, XXX and the four-letter SRNX are
    // each logged once, in file order, and dropped. BM_NO_SUCH_TEXT has no text, so the name is
    // the key itself.
    CBookmarkDatabase const& database = Read("a = { name = \"BM_NO_SUCH_TEXT\" date = 1500.1.1 country = SRN "
                                             "country = ZZZ country = SRNX country = XXX country = CRV }\n");
    ASSERT_EQ(1, database.GetBookmarks().GetCount());
    CBookmark const& bookmark = *database.GetBookmarks().begin();
    EXPECT_EQ("BM_NO_SUCH_TEXT", std::string(bookmark.GetName().GetCharPtr()));
    EXPECT_EQ((std::vector<std::string>{"SRN", "CRV"}), Tags(bookmark));
    EXPECT_EQ((std::vector<std::string>{"Bad tag ZZZ in bookmark BM_NO_SUCH_TEXT", "Bad tag SRNX in bookmark BM_NO_SUCH_TEXT",
                                        "Bad tag XXX in bookmark BM_NO_SUCH_TEXT"}),
              Errors(log));
}

TEST_F(bookmarks, ADamagedBookmarkEndsTheReadingAndKeepsTheOnesBefore)
{
    std::string const first = "a = { name = \"BM_BREVAINE_WAR\" date = 1453.5.30 country = SRN }\n";
    std::string const third = "c = { name = \"BM_KINDLED_SCHISM\" date = 1588.9.1 }\n";
    // The damaged middle entries are one closing brace too many, a value cut off by the line end,
    // a number where a block belongs, and a lone closing brace.
    for (std::string const& damaged : {std::string("b = { name = \"B\" date = 1501.3.14 country = { CRV } } }\n"),
                                       std::string("b = { name = \"B\" date = 1501.3.14 country = \n"),
                                       std::string("b = 7\n"), std::string("}\n")})
    {
        support::CLogRecorder log;
        CBookmarkDatabase const& database = Read(first + damaged + third);
        ASSERT_GE(database.GetBookmarks().GetCount(), 1) << damaged;
        EXPECT_EQ("BM_BREVAINE_WAR", std::string(database.GetBookmarks().begin()->GetNameKey().GetCharPtr()));
        // Below three, the damaged entry and the one after it do not both end up in the list.
        EXPECT_LT(database.GetBookmarks().GetCount(), 3) << damaged;
        // Each kind of damage yields exactly one line of this text, however much of the file
        // follows it.
        EXPECT_EQ(1, log.Count(GameError.GetKey(), "Failed to read bookmarkfile.")) << damaged;
    }
    // Reading again starts from nothing.
    EXPECT_EQ(2, Read(first + third).GetBookmarks().GetCount());
}

TEST_F(bookmarks, ABookmarkWritesItsKeysDateAndCountriesAndReadsBackTheSame)
{
    // The first sample bookmark, which the first test shows is BM_BREVAINE_WAR with date 1453.5.30
    // and SRN first among its countries.
    CBookmark const& bookmark = *CBookmarkDatabase::AccessInstance()->GetBookmarks().begin();
    support::COutput first(false);
    bookmark.WriteMembers(*first);
    std::string const text = first.Bytes();
    // Position 0 means the name is written first; desc then comes before date, and date before the
    // countries.
    EXPECT_EQ(0u, text.find("name=\"BM_BREVAINE_WAR\"")) << text;
    EXPECT_LT(text.find("desc="), text.find("date="));
    EXPECT_LT(text.find("date=\"1453.5.30\""), text.find("country=\"SRN\"")) << text;
    CBookmark again;
    support::CMemoryReader reader(text);
    again.Read(*reader);
    EXPECT_EQ(bookmark.GetName(), again.GetName());
    EXPECT_EQ(Tags(bookmark), Tags(again));
    support::COutput second(false);
    again.WriteMembers(*second);
    // Identical bytes from the second write show that Read takes back every member WriteMembers
    // writes, not only the name and tags compared above.
    EXPECT_EQ(text, second.Bytes());
}

TEST_F(bookmarks, HostileFilesNeverBreakTheReader)
{
    std::string const valid = "a = { name = \"BM_BREVAINE_WAR\" desc = \"BM_BREVAINE_WAR_DESC\" date = 1453.5.30 country = SRN }\n"
                              "b = { name = \"BM_SAILS_OVER_THE_DEEP\" date = 1501.3.14 country = VSR country = YSK }\n";
    support::CLogRecorder log;
    // A fixed seed makes the 300 rounds the same on every run. Each round replaces four bytes with
    // characters from the pool and then cuts round % 7 bytes, 0 to 6, off the end.
    uint32_t state = 12345u;
    for (int round = 0; round < 300; ++round)
    {
        std::string mutated = valid;
        for (int k = 0; k < 4; ++k)
        {
            // The common linear congruential step; shifting right by 8 drops the low bits, whose
            // cycles in this step are short.
            state = state * 1103515245u + 12345u;
            size_t const at = (state >> 8) % mutated.size();
            state = state * 1103515245u + 12345u;
            // sizeof counts the terminating NUL, so subtracting one keeps the NUL from being
            // picked.
            char const pool[] = "{}=\"\n 0-9.aZ\xA3\xA7";
            mutated[at] = pool[(state >> 8) % (sizeof(pool) - 1)];
        }
        mutated.resize(mutated.size() - static_cast<size_t>(round % 7));
        CBookmarkDatabase const& database = Read(mutated);
        for (CBookmark const& bookmark : database.GetBookmarks())
        {
            for (CCountryTag const& tag : bookmark.GetCountries())
            {
                // No count is expected, only that whatever the reader kept holds valid tags.
                EXPECT_TRUE(tag.IsValid());
            }
        }
    }
}
