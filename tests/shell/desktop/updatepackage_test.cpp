// The update package: zip archives built here are unpacked beside the data folder, and hostile ones are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/platform/files.h"
#include "shell/desktop/updatepackage.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"

namespace fs = std::filesystem;

namespace
{
// Unix st_mode values: the regular-file type with permissions 0644, then with 0755, and the
// symbolic-link type. WriteZip shifts them into the upper 16 bits of each entry's external
// attributes.
constexpr uint32_t FILE_ENTRY = 0100644;
constexpr uint32_t EXECUTABLE_ENTRY = 0100755;
constexpr uint32_t LINK_ENTRY = 0120777;

// One entry as the archive gets it. Raw entries are stored as given, with
// the sizes and checksum that the entry claims.
struct SZipEntry
{
    std::string m_Name{};
    std::string m_Content{};
    uint32_t m_nMode = FILE_ENTRY;
    bool m_bRaw = false;
    // Used only when m_bRaw is set: 0 stores the content uncompressed, and Z_DEFLATED marks it as
    // deflate data that must already be compressed.
    int m_nRawMethod = 0;
    // Recorded in the archive in place of the real uncompressed size and CRC, so a test can make
    // an entry lie about itself.
    uint64_t m_nClaimedSize = 0;
    uint32_t m_nClaimedCrc = 0;
};

// Builds a raw entry with the regular-file mode. For example, Raw("data/short.txt", "payload", 0,
// 1000, crc) stores 7 bytes but claims 1000, which the reader later cannot deliver.
SZipEntry Raw(std::string Name, std::string Content, int nMethod, uint64_t nClaimedSize, uint32_t nClaimedCrc)
{
    SZipEntry Entry{std::move(Name), std::move(Content)};
    Entry.m_bRaw = true;
    Entry.m_nRawMethod = nMethod;
    Entry.m_nClaimedSize = nClaimedSize;
    Entry.m_nClaimedCrc = nClaimedCrc;
    return Entry;
}

// The zip format's CRC-32 (reflected, polynomial 0xEDB88320), bit by bit.
uint32_t CrcOf(std::string const& Content)
{
    // Starts from all ones and inverts at the end, as the zip CRC does; each byte is folded in low
    // bit first.
    uint32_t nCrc = 0xFFFFFFFFu;
    for (char const c : Content)
    {
        nCrc ^= static_cast<uint8_t>(c);
        for (int nBit = 0; nBit < 8; ++nBit)
        {
            nCrc = (nCrc >> 1) ^ ((nCrc & 1u) != 0 ? 0xEDB88320u : 0u);
        }
    }
    return ~nCrc;
}

// Writes the archive with minizip, as a Unix zip tool would (the entry's mode
// in the upper half of its external attributes).
void WriteZip(fs::path const& Path, std::vector<SZipEntry> const& Entries)
{
    // The package's folder is created first so that opening the file for writing can succeed.
    fs::create_directories(Path.parent_path());
    zipFile const pZip = zipOpen64(Path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(pZip, nullptr);
    for (SZipEntry const& Entry : Entries)
    {
        zip_fileinfo Info{};
        Info.external_fa = static_cast<uLong>(Entry.m_nMode) << 16;
        // Non-raw entries are always deflated by minizip. Raw ones carry the method they claim,
        // and their bytes are written untouched.
        int const nMethod = Entry.m_bRaw ? Entry.m_nRawMethod : Z_DEFLATED;
        // The raw flag makes minizip write m_Content as already-encoded data. The version-made-by
        // value (3 << 8) | 20 puts 3, the Unix host code, in its upper byte, so readers take the
        // external attributes as a Unix mode.
        ASSERT_EQ(zipOpenNewFileInZip4_64(pZip, Entry.m_Name.c_str(), &Info, nullptr, 0, nullptr, 0, nullptr,
                                          nMethod, Z_DEFAULT_COMPRESSION, Entry.m_bRaw ? 1 : 0, -MAX_WBITS,
                                          DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0, 0),
                  ZIP_OK)
            << Entry.m_Name;
        ASSERT_EQ(zipWriteInFileInZip(pZip, Entry.m_Content.data(), static_cast<unsigned>(Entry.m_Content.size())),
                  ZIP_OK);
        if (Entry.m_bRaw)
        {
            // Closing a raw entry with the claimed size and CRC is what writes those values into
            // its headers, whatever the content really was.
            ASSERT_EQ(zipCloseFileInZipRaw64(pZip, Entry.m_nClaimedSize, Entry.m_nClaimedCrc), ZIP_OK);
        }
        else
        {
            ASSERT_EQ(zipCloseFileInZip(pZip), ZIP_OK);
        }
    }
    ASSERT_EQ(zipClose(pZip, nullptr), ZIP_OK);
}

// Captured by RecordNotice, the plain callback handed to InstallUpdatePackage. It has no context
// pointer, so the notice lands in these globals, which are reset in SetUp and per case.
int _nNotices = 0;
std::string _NoticeTitle;
std::string _NoticeText;

void RecordNotice(char const* pTitle, char const* pText)
{
    ++_nNotices;
    _NoticeTitle = pTitle;
    _NoticeText = pText;
}

// Uses lstat, so a link reports its own mode rather than its target's. The mask drops the
// file-type bits and leaves the permission and special bits.
mode_t ModeOf(fs::path const& Path)
{
    struct stat Status{};
    EXPECT_EQ(lstat(Path.c_str(), &Status), 0) << Path;
    return Status.st_mode & 07777;
}

// An install folder holding the game's "data" folder with the package in it.
class update_package : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The outside folder is where an escaping entry would land; ExpectOutsideUntouched checks
        // that it stays empty.
        m_Install = support::FreshTestFolder() / "game";
        m_Outside = support::TestFolder() / "outside";
        fs::create_directories(m_Install / "data");
        fs::create_directories(m_Outside);
        m_Package = m_Install / "data" / UPDATE_PACKAGE_NAME;
        // A fixed umask of 022 makes the created modes predictable (0644 files, 0755 executables
        // and folders); the previous umask is restored in TearDown.
        m_nOldUmask = umask(022);
        _nNotices = 0;
    }
    void TearDown() override { umask(m_nOldUmask); }

    // The check name is forwarded as given. The default "data" exists in every fixture, so
    // installs go ahead unless a test passes another name.
    EUpdateResult Install(char const* pCheckName = "data")
    {
        return InstallUpdatePackage(m_Package.string(), m_Install.string(), pCheckName, &RecordNotice);
    }

    // Nothing but the outside folder itself exists outside the install folder.
    void ExpectOutsideUntouched()
    {
        EXPECT_TRUE(fs::is_empty(m_Outside));
        // evil.txt is the name the hostile cases write; these are the spots a climbing name would
        // reach.
        EXPECT_FALSE(fs::exists(support::TestFolder() / "evil.txt"));
        EXPECT_FALSE(fs::exists(m_Install / "evil.txt"));
    }

    fs::path m_Install;
    fs::path m_Outside;
    fs::path m_Package;
    mode_t m_nOldUmask = 0;
};
} // namespace

TEST_F(update_package, EntriesAreWrittenUnderTheInstallFolderAndThePackageGoes)
{
    // Covers a bare folder entry, nested folders, and __MACOSX folders both at the top and inside
    // data, neither of which may appear after the install.
    WriteZip(m_Package, {{"data/"}, {"data/map/default.map", "map data"}, {"data/text.csv", "a;b"},
                         {"__MACOSX/data/._text.csv", "resource fork"}, {"data/__MACOSX/x", "no"}});
    EXPECT_EQ(Install(), EUpdateResult::Installed);
    EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "map" / "default.map"), "map data");
    EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "text.csv"), "a;b");
    EXPECT_FALSE(fs::exists(m_Install / "__MACOSX"));
    EXPECT_FALSE(fs::exists(m_Install / "data" / "__MACOSX"));
    // A successful install deletes the package, so the next start reports NoPackage.
    EXPECT_FALSE(fs::exists(m_Package));
    EXPECT_EQ(_nNotices, 0);
    // No temporary file is left behind.
    for (fs::directory_entry const& Entry : fs::recursive_directory_iterator(m_Install))
    {
        // Names containing ".update-" are the temporary files; none may remain once every entry is
        // in place.
        EXPECT_EQ(Entry.path().filename().string().find(".update-"), std::string::npos) << Entry.path();
    }
}

TEST_F(update_package, ModesAreThoseOfNewFilesAndExecutablesGet0755)
{
    // The data folder and old.txt get explicit modes to show that the install sets modes itself:
    // the owner-read-only old.txt must still be overwritten and come out 0644.
    fs::permissions(m_Install / "data", fs::perms(0755));
    support::WriteWholeFile(m_Install / "data" / "old.txt", "old");
    fs::permissions(m_Install / "data" / "old.txt", fs::perms::owner_read);
    WriteZip(m_Package, {{"data/tools/run.sh", "#!/bin/sh\n", EXECUTABLE_ENTRY},
                         {"data/plain.txt", "plain"},
                         {"data/old.txt", "new"}});
    EXPECT_EQ(Install(), EUpdateResult::Installed);
    // run.sh came with 0755 in its attributes and keeps it. plain.txt and the created tools folder
    // get the umask-derived 0644 and 0755.
    EXPECT_EQ(ModeOf(m_Install / "data" / "tools" / "run.sh"), 0755u);
    EXPECT_EQ(ModeOf(m_Install / "data" / "plain.txt"), 0644u);
    EXPECT_EQ(ModeOf(m_Install / "data" / "tools"), 0755u);
    // A read-only file is replaced all the same.
    EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "old.txt"), "new");
    EXPECT_EQ(ModeOf(m_Install / "data" / "old.txt"), 0644u);
}

TEST_F(update_package, RelativeLinksInsideTheFolderAreMadeAfterTheFiles)
{
    support::WriteWholeFile(m_Install / "data" / "current.map", "stale");
    // The link entry comes first and replaces an existing regular file. Its content "maps/new.map"
    // is the link target, relative to data.
    WriteZip(m_Package, {{"data/current.map", "maps/new.map", LINK_ENTRY},
                         {"data/maps/new.map", "fresh"},
                         {"data/empty.lnk", "", LINK_ENTRY}});
    EXPECT_EQ(Install(), EUpdateResult::Installed);
    ASSERT_TRUE(fs::is_symlink(m_Install / "data" / "current.map"));
    EXPECT_EQ(fs::read_symlink(m_Install / "data" / "current.map"), "maps/new.map");
    // Reading through the link gives "fresh", so the target exists by the time it is followed,
    // although it was listed after the link.
    EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "current.map"), "fresh");
    EXPECT_FALSE(fs::exists(m_Install / "data" / "empty.lnk")) << "an empty link entry is ignored";
}

TEST_F(update_package, WithoutTheCheckedFolderOrAPackageNothingHappens)
{
    // With no package the result is NoPackage before anything else is looked at.
    EXPECT_EQ(Install(), EUpdateResult::NoPackage);
    WriteZip(m_Package, {{"data/a.txt", "a"}});
    for (int nLaunch = 0; nLaunch < 3; ++nLaunch)
    {
        // A check name that does not exist under the install folder returns NotChecked on every
        // launch, and neither installs nor removes the package.
        EXPECT_EQ(Install("RZ5 Data Files"), EUpdateResult::NotChecked);
    }
    EXPECT_TRUE(fs::exists(m_Package));
    EXPECT_FALSE(fs::exists(m_Install / "data" / "a.txt"));
    EXPECT_EQ(Install(""), EUpdateResult::Installed) << "an empty check name checks nothing";
}

TEST_F(update_package, AFileThatIsNoArchiveStaysWithoutADialog)
{
    support::CLogRecorder Recorder;
    support::WriteWholeFile(m_Package, "PK but not really a zip archive");
    // Text that is no zip archive is Unreadable: the package stays, no notice is shown, and
    // exactly one log line under the KernelRelease key says so.
    EXPECT_EQ(Install(), EUpdateResult::Unreadable);
    EXPECT_TRUE(fs::exists(m_Package));
    EXPECT_EQ(_nNotices, 0);
    EXPECT_EQ(Recorder.Count(KernelRelease.GetKey(), "UpdatedFile.zip file exists in bundle resources, but is not a "
                                                     "correct zip file! Can't install updates."),
              1);
}

TEST_F(update_package, HostileOrBrokenEntriesAreRefusedAndThePackageStays)
{
    // A folder link inside data that leads to the outside folder, so the "through a link" case
    // would escape if links were followed.
    fs::create_directory_symlink(m_Outside, m_Install / "data" / "linked");
    std::string const Content = "payload";
    // Bytes that cannot decode as deflate data, used with a deflated raw entry.
    std::string Garbage(64, '\xFF');
    struct SCase
    {
        char const* m_pWhat;
        SZipEntry m_Entry;
        char const* m_pLogged;
        fs::path m_NotWritten;
    };
    // Each case sits between two good entries. m_NotWritten is the path that must not exist under
    // the install folder; it is empty where the entry would have landed outside, which
    // ExpectOutsideUntouched checks instead.
    SCase const Cases[] = {
        {"a name climbing out", {"data/../../evil.txt", Content}, "is not a safe relative path", "evil.txt"},
        {"a name starting outside", {"../evil.txt", Content}, "is not a safe relative path", "evil.txt"},
        {"an absolute name", {(m_Outside / "evil.txt").string(), Content}, "is not a safe relative path", ""},
        {"a dot component", {"data/./evil.txt", Content}, "is not a safe relative path", "data/evil.txt"},
        {"a path through a link", {"data/linked/evil.txt", Content}, "is no plain folder", ""},
        {"a wrong checksum", Raw("data/crc.txt", Content, 0, Content.size(), CrcOf(Content) ^ 1u),
         "the checksum is wrong", "data/crc.txt"},
        {"a truncated entry", Raw("data/short.txt", Content, 0, 1000, CrcOf(Content)), "unzReadCurrentFile()",
         "data/short.txt"},
        {"damaged compressed data", Raw("data/bad.txt", Garbage, Z_DEFLATED, 5000, 0), "unzReadCurrentFile()",
         "data/bad.txt"},
        {"an oversized entry", Raw("data/huge.bin", Content, 0, MAX_UPDATE_FILE_SIZE + 1, 0), "too large",
         "data/huge.bin"},
        {"a link to an absolute path", {"data/abs.lnk", "/etc/passwd", LINK_ENTRY}, "outside the game's folder",
         "data/abs.lnk"},
        {"a link climbing out", {"data/up.lnk", "../../outside", LINK_ENTRY}, "outside the game's folder",
         "data/up.lnk"},
    };
    for (SCase const& Case : Cases)
    {
        support::CLogRecorder Recorder;
        _nNotices = 0;
        // Removing ok.txt first means that finding it below proves this run wrote it.
        fs::remove_all(m_Install / "data" / "ok.txt");
        // after.txt follows the bad entry, so finding it shows the install goes on past a refusal.
        WriteZip(m_Package, {{"data/ok.txt", "fine"}, Case.m_Entry, {"data/after.txt", "after"}});
        EXPECT_EQ(Install(), EUpdateResult::Problem) << Case.m_pWhat;
        EXPECT_TRUE(fs::exists(m_Package)) << Case.m_pWhat;
        // A single refused entry yields exactly one notice, with the fixed title and text.
        EXPECT_EQ(_nNotices, 1) << Case.m_pWhat;
        EXPECT_EQ(_NoticeTitle, "Problem updating game files!");
        EXPECT_EQ(_NoticeText, UPDATE_PROBLEM_TEXT);
        EXPECT_EQ(Recorder.Count(KernelRelease.GetKey(), Case.m_pLogged), 1) << Case.m_pWhat;
        // The good entries around it are installed; the refused one is not.
        EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "ok.txt"), "fine") << Case.m_pWhat;
        EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "after.txt"), "after") << Case.m_pWhat;
        if (!Case.m_NotWritten.empty())
        {
            // symlink_status also catches a dangling link, which a plain fs::exists would miss in
            // the link cases.
            EXPECT_FALSE(fs::exists(fs::symlink_status(m_Install / Case.m_NotWritten))) << Case.m_pWhat;
        }
        ExpectOutsideUntouched();
        for (fs::directory_entry const& Entry : fs::recursive_directory_iterator(m_Install / "data"))
        {
            EXPECT_EQ(Entry.path().filename().string().find(".update-"), std::string::npos) << Case.m_pWhat;
        }
        // The package stays after a problem; removing it lets the next case start from no package.
        fs::remove(m_Package);
    }
}

TEST_F(update_package, AWrongChecksumLeavesTheOldFileAsItWas)
{
    support::WriteWholeFile(m_Install / "data" / "keep.txt", "original");
    std::string const Content = "replacement";
    // CrcOf(Content) + 7 is a wrong CRC for the stored bytes. The existing keep.txt must keep its
    // old content, so a failed entry never replaces the old file.
    WriteZip(m_Package, {Raw("data/keep.txt", Content, 0, Content.size(), CrcOf(Content) + 7)});
    EXPECT_EQ(Install(), EUpdateResult::Problem);
    EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "keep.txt"), "original");
}

TEST_F(update_package, AnArchiveEndingInABrokenEntryKeepsWhatCameBefore)
{
    WriteZip(m_Package, {{"data/first.txt", "one"},
                         {"data/first.lnk", "first.txt", LINK_ENTRY},
                         {"data/second.txt", "two"}});
    // Cut the archive inside its last entry's data: minizip still finds the
    // central directory, but the entry cannot be read.
    std::string Bytes = support::ReadWholeFile(m_Package);
    // The first "PK\x01\x02" starts the central directory. The last "data/second.txt" before it is
    // that entry's name in its local header.
    size_t const nSecond = Bytes.rfind("data/second.txt", Bytes.find("PK\x01\x02"));
    ASSERT_NE(nSecond, std::string::npos);
    // Flips the byte just past the name's end. Because WriteZip writes no local extra field, that
    // byte lies inside second.txt's compressed data.
    Bytes[nSecond + std::string("data/second.txt").size() + 1] ^= 0x55;
    support::WriteWholeFile(m_Package, Bytes);

    EXPECT_EQ(Install(), EUpdateResult::Problem);
    // first.txt and the link to it are in place although a later entry failed; second.txt is not
    // written.
    EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "first.txt"), "one");
    EXPECT_TRUE(fs::is_symlink(m_Install / "data" / "first.lnk"));
    EXPECT_FALSE(fs::exists(m_Install / "data" / "second.txt"));
    EXPECT_TRUE(fs::exists(m_Package));
    EXPECT_EQ(_nNotices, 1);
}

TEST_F(update_package, AtStartThePackageOfTheDataFolderGoesIntoItsParent)
{
    // TryUpdateUnpackedFiles looks for the package in the data folder set here and installs into
    // that folder's parent, so entries named data/... land back inside it.
    ASSERT_TRUE(SetDataFolder((m_Install / "data").c_str()));
    WriteZip(m_Package, {{"data/maps/world.map", "world"}});
    EXPECT_EQ(TryUpdateUnpackedFiles("data", &RecordNotice), EUpdateResult::Installed);
    EXPECT_EQ(support::ReadWholeFile(m_Install / "data" / "maps" / "world.map"), "world");
    EXPECT_FALSE(fs::exists(m_Package));
    // The first call removed the package, so a second start finds nothing.
    EXPECT_EQ(TryUpdateUnpackedFiles("data", &RecordNotice), EUpdateResult::NoPackage);
}
