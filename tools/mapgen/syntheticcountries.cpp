// The large synthetic world's countries and history: about two hundred countries on the generated land, their rulers, a few relations and a war, beside a copy of the sample world's rules.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tools/mapgen/worldplan.h"

namespace mapgen
{
namespace
{
namespace fs = std::filesystem;

// Turns a generated plan into a full data folder. It copies the sample world's files except its
// map, history and logs, then replaces the country definitions with 200 generated tags plus four
// kept sample countries. It writes a history for each country and for four in five land provinces,
// with values taken from the index or province id by fixed arithmetic, so a plan always yields the
// same files. Relations and one war follow between fixed tag indices. Each write's result is
// folded into one flag, so later files are still written after a failure and the caller gets
// false.
constexpr int32_t NO_OF_COUNTRIES = 200;

// The sample world's own countries that every world keeps: the rebels first
// (the first country's name lists are not checked), the curia, natives and pirates.
char const* const KEPT_COUNTRIES[][2] = {
    {"REB", "countries/rebels.txt"},
    {"PAP", "countries/lantern_see.txt"},
    {"NAT", "countries/natives.txt"},
    {"PIR", "countries/pirates.txt"},
};

// Culture, religion and technology group given together to a country and to each province it owns.
struct SLook
{
    char const* m_pCulture;
    char const* m_pReligion;
    char const* m_pGroup;
};

// Country i takes entry i mod 8.
SLook const LOOKS[] = {
    {"brevish", "catholic", "heartland"},   {"corvallan", "catholic", "heartland"},
    {"halmic", "embrite", "northmarch"},    {"qeshi", "halcyrine", "dunewind"},
    {"skervish", "embrite", "northmarch"},  {"harnic", "catholic", "heartland"},
    {"vessarine", "halcyrine", "dunewind"}, {"kolvic", "catholic", "heartland"},
};

// A province's trade good is chosen by its id mod 8.
char const* const TRADE_GOODS[] = {"grain", "fish", "cloth", "copper", "furs", "salt", "iron", "dyes"};

std::string Num(int64_t n)
{
    return std::to_string(n);
}

// Makes the parent folders and writes the text as is. A failed open or write is reported on stderr
// after closing, and the function returns false.
bool Write(fs::path const& Path, std::string const& Text)
{
    std::error_code Error;
    fs::create_directories(Path.parent_path(), Error);
    std::ofstream File(Path, std::ios::binary);
    File << Text;
    File.close();
    if (!File)
    {
        std::fprintf(stderr, "rz5-mapgen: cannot write %s\n", Path.string().c_str());
        return false;
    }
    return true;
}

// The whole file as one string; a file that cannot be opened gives an empty string.
std::string Read(fs::path const& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
}

// Three capital letters from AAA on, passing over the tags the game reserves.
std::vector<std::string> MakeTags()
{
    // Tags count in base 26 from n = 0: AAA, AAB and so on, with n = 27 giving ABB. The 200 tags
    // run from AAA to AHR, so none of the reserved tags, which begin with N, P, R or X, is
    // reached.
    std::vector<std::string> Tags;
    for (int32_t n = 0; static_cast<int32_t>(Tags.size()) < NO_OF_COUNTRIES; ++n)
    {
        std::string Tag = {static_cast<char>('A' + n / 676), static_cast<char>('A' + n / 26 % 26),
                           static_cast<char>('A' + n % 26)};
        if (Tag != "REB" && Tag != "PAP" && Tag != "NAT" && Tag != "PIR" && Tag != "XXX")
        {
            Tags.push_back(Tag);
        }
    }
    return Tags;
}

// One block of the given kind with both tags quoted and a start date, followed by a blank line.
std::string Relation(char const* pKind, std::string const& First, std::string const& Second, char const* pStart)
{
    return std::string(pKind) + " = {\n\tfirst = \"" + First + "\"\n\tsecond = \"" + Second + "\"\n\tstart_date = \"" +
           pStart + "\"\n}\n\n";
}
} // namespace

bool WriteSyntheticCountries(SPlan const& Plan, std::string const& SampleData, std::string const& Folder)
{
    fs::path const Sample(SampleData);
    fs::path const Base(Folder);
    std::error_code Error;
    // The rules, localisation and everything else from the sample world; the
    // map, the countries and the history are this world's own.
    for (fs::directory_entry const& Entry : fs::directory_iterator(Sample, Error))
    {
        std::string const Name = Entry.path().filename().string();
        if (Name == "map" || Name == "history" || Name == "logs")
        {
            continue;
        }
        // Each entry is copied recursively, overwriting what the folder holds; the first failure
        // stops everything with false.
        fs::copy(Entry.path(), Base / Name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, Error);
        if (Error)
        {
            std::fprintf(stderr, "rz5-mapgen: cannot copy %s\n", Entry.path().string().c_str());
            return false;
        }
    }
    // Clears the copied country files and any history already in the output, so only generated
    // ones remain.
    fs::remove_all(Base / "common" / "countries", Error);
    fs::create_directories(Base / "common" / "countries", Error);
    fs::remove_all(Base / "history", Error);

    bool bOk = true;
    // Every generated country file reuses brevaine.txt after its colour line. Rest is the text
    // after the line holding the first "color"; with no "color", or no newline after it, Rest is
    // empty.
    std::string const Template = Read(Sample / "common" / "countries" / "brevaine.txt");
    size_t const ColourEnd = Template.find('\n', Template.find("color"));
    std::string const Rest = ColourEnd == std::string::npos ? std::string() : Template.substr(ColourEnd + 1);

    std::string List = "# The synthetic world's countries in tag order: the n-th tag has the id n.\n\n";
    std::string Colours;
    // REB comes first, then the generated tags in order, then PAP, NAT and PIR.
    List += std::string(KEPT_COUNTRIES[0][0]) + " = \"" + KEPT_COUNTRIES[0][1] + "\"\n";
    std::vector<std::string> const Tags = MakeTags();
    for (size_t i = 0; i < Tags.size(); ++i)
    {
        std::string const File = "countries/" + Tags[i] + ".txt";
        List += Tags[i] + " = \"" + File + "\"\n";
        // Each channel is 40 plus a value mod 200, so 40 to 239; i = 3 gives 151 113 199. The same
        // colour fills all three slots of the colour file.
        std::string const Colour = Num(40 + static_cast<int64_t>(i * 37 % 200)) + " " + Num(40 + static_cast<int64_t>(i * 91 % 200)) +
                                   " " + Num(40 + static_cast<int64_t>(i * 53 % 200));
        bOk = Write(Base / "common" / File, "# " + Tags[i] + "\n\ncolor = { " + Colour + " }\n" + Rest) && bOk;
        Colours += Tags[i] + " = {\n\tcolor1 = { " + Colour + " }\n\tcolor2 = { " + Colour + " }\n\tcolor3 = { " + Colour +
                   " }\n}\n";
    }
    for (size_t i = 1; i < std::size(KEPT_COUNTRIES); ++i)
    {
        List += std::string(KEPT_COUNTRIES[i][0]) + " = \"" + KEPT_COUNTRIES[i][1] + "\"\n";
    }
    // The four kept countries' definition files are copied unchanged from the sample.
    for (auto const& Kept : KEPT_COUNTRIES)
    {
        fs::copy_file(Sample / "common" / Kept[1], Base / "common" / Kept[1], fs::copy_options::overwrite_existing, Error);
        bOk = !Error && bOk;
    }
    bOk = Write(Base / "common" / "countries.txt", List) && bOk;
    bOk = Write(Base / "common" / "country_colors.txt", Colours) && bOk;

    // Four in five land provinces are shared out in runs of land ids; the rest stay empty.
    std::vector<int32_t> Land;
    for (SPlanProvince const& Province : Plan.m_Provinces)
    {
        if (Province.m_nID != 0 && Province.m_bLand)
        {
            Land.push_back(Province.m_nID);
        }
    }
    // Each country gets PerCountry consecutive land ids. With 1,000 land ids, 1000·4/5/200 = 4, so
    // country i holds Land[4i] to Land[4i + 3] and the ids from Land[800] on stay unowned.
    size_t const PerCountry = Land.size() * 4 / 5 / Tags.size();
    for (size_t i = 0; i < Tags.size(); ++i)
    {
        SLook const& Look = LOOKS[i % std::size(LOOKS)];
        // The capital is the first id of the country's own run.
        int32_t const Capital = Land[i * PerCountry];
        // The start year (1430 to 1449) and the ruler skills (ADM 3–7, DIP 3–6, MIL 3–8) all
        // follow from the index.
        std::string History = "# " + Tags[i] + "\n\nprimary_culture = " + Look.m_pCulture + "\nreligion = " + Look.m_pReligion +
                              "\ngovernment = crown_monarchy\ntechnology_group = " + Look.m_pGroup +
                              "\nland_tech = 2\nnaval_tech = 2\nproduction_tech = 2\ntrade_tech = 2\ngovernment_tech = 2\n"
                              "capital = " + Num(Capital) + "\n\n" + Num(1430 + static_cast<int64_t>(i % 20)) +
                              ".3.1 = {\n\tmonarch = {\n\t\tname = \"Ruler of " + Tags[i] + "\"\n\t\tADM = " + Num(3 + static_cast<int64_t>(i % 5)) +
                              "\n\t\tDIP = " + Num(3 + static_cast<int64_t>(i % 4)) + "\n\t\tMIL = " + Num(3 + static_cast<int64_t>(i % 6)) + "\n\t}\n}\n";
        bOk = Write(Base / "history" / "Countries" / (Tags[i] + " - synthetic.txt"), History) && bOk;
        for (size_t n = 0; n < PerCountry; ++n)
        {
            int32_t const ID = Land[i * PerCountry + n];
            // Values follow from the id: id 25 gives base tax 2 + 4 = 6, manpower 1 + 1 = 2, city
            // size 2000 + 3·1000 = 5000 and fish.
            std::string Province = "owner = " + Tags[i] + "\ncontroller = " + Tags[i] + "\nadd_core = " + Tags[i] +
                                   "\nculture = " + Look.m_pCulture + "\nreligion = " + Look.m_pReligion +
                                   "\nbase_tax = " + Num(2 + ID % 7) + "\nmanpower = " + Num(1 + ID % 3) +
                                   "\ncitysize = " + Num(2000 + ID % 11 * 1000) + "\ntrade_goods = " +
                                   TRADE_GOODS[static_cast<size_t>(ID) % std::size(TRADE_GOODS)] + "\n";
            // These three entries hold heartland, northmarch and dunewind, every group in LOOKS,
            // so each owned province is discovered by all of them.
            for (SLook const& Group : {LOOKS[0], LOOKS[2], LOOKS[3]})
            {
                Province += std::string("discovered_by = ") + Group.m_pGroup + "\n";
            }
            // Province files are named like 25_p25.txt.
            bOk = Write(Base / "history" / "Provinces" / (Num(ID) + "_p" + Num(ID) + ".txt"), Province) && bOk;
        }
    }

    // A few relations of every kind the history holds, and one war under way.
    std::string Relations;
    // With 200 tags this gives 20 alliances of i with i + 1 for every tenth i, 13 royal marriages
    // from 5 in steps of 15, and 8 vassal pairs from 7 in steps of 25.
    for (size_t i = 0; i + 1 < Tags.size(); i += 10)
    {
        Relations += Relation("alliance", Tags[i], Tags[i + 1], "1440.1.1");
    }
    for (size_t i = 5; i + 2 < Tags.size(); i += 15)
    {
        Relations += Relation("royal_marriage", Tags[i], Tags[i + 2], "1445.6.1");
    }
    for (size_t i = 7; i + 1 < Tags.size(); i += 25)
    {
        Relations += Relation("vassal", Tags[i], Tags[i + 1], "1442.2.2");
    }
    // The fixed pairs need at least 23 tags: a union of 20 and 22, and a casus belli of 3 on 4,
    // who then fight the war below.
    Relations += Relation("union", Tags[20], Tags[22], "1438.1.1");
    Relations += Relation("casus_belli", Tags[3], Tags[4], "1453.1.1");
    bOk = Write(Base / "history" / "Diplomacy" / "relations.txt", Relations) && bOk;

    // Land[4 · PerCountry] is the capital of tag 4, the war's first defender.
    std::string const Battlefield = Num(Land[4 * PerCountry]);
    // Tag 3 attacks tag 4, tag 5 joins the defence a month later, and one battle follows.
    bOk = Write(Base / "history" / "Wars" / "synthetic_war.txt",
                "name = \"The Synthetic War\"\n\n1452.1.1 = {\n\tadd_attacker = \"" + Tags[3] + "\"\n\tadd_defender = \"" +
                    Tags[4] + "\"\n}\n1452.2.1 = {\n\tadd_defender = \"" + Tags[5] +
                    "\"\n}\n1452.8.1 = {\n\tbattle = {\n\t\tname = \"First Field\"\n\t\tlocation = " + Battlefield +
                    "\n\t\tresult = yes\n\t\tattacker = {\n\t\t\tinfantry = 9000\n\t\t\tcavalry = 2000\n\t\t\tlosses = 12\n\t\t}"
                    "\n\t\tdefender = {\n\t\t\tinfantry = 7000\n\t\t\tlosses = 25\n\t\t}\n\t}\n}\n") &&
          bOk;
    return bOk;
}
} // namespace mapgen
