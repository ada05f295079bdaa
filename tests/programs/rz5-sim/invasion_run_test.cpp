// rz5-sim --ai on the sample world with Saffa (province 69, an island whose only neighbour is its sea zone 83) given to
// an enemy of Halmvik: the invasion is staged at a port whose sea reaches the island, and an army is carried over and
// takes the island. Vorrin Isle (province 4), joined to Halmvik (10) by a strait, is retaken by the army at home.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "simulatorrun.h"

namespace
{
// Days until Halmvik has an army at home free to send.
constexpr int INVASION_RUN_DAYS = 240;
// Days until the army carried from Halmvik stands on Saffa: the transport sails from Vorrin Isle to the staging port
// of Halmvik (106 days), then to its waters (14), the army boards (17), the transport crosses two sea zones (78) and
// the army lands (33).
constexpr int LANDING_RUN_DAYS = 260;
// Days until Halmvik's army has retaken Vorrin Isle.
constexpr int VORRIN_RUN_DAYS = 40;

class simulator_invasion : public simulatorrun::CSampleWorldRunTest
{
protected:
    // Replaces the first occurrence of the text inside the block of the province in a text save; false when absent.
    static bool EditProvince(std::string& save, int province, std::string const& from, std::string const& to)
    {
        size_t const start = save.find("\n" + std::to_string(province) + "={\n");
        size_t const end = start == std::string::npos ? std::string::npos : save.find("\n}\n", start);
        size_t const at = end == std::string::npos ? std::string::npos : save.find(from, start);
        if (at == std::string::npos || at > end)
        {
            return false;
        }
        save.replace(at, from.size(), to);
        return true;
    }
    // The text of the country's block in a text save; empty when absent.
    static std::string CountryBlock(std::string const& save, char const* tag)
    {
        size_t const start = save.find(std::string("\n") + tag + "={\n");
        size_t const end = start == std::string::npos ? std::string::npos : save.find("\n}\n", start);
        return end == std::string::npos ? std::string() : save.substr(start, end - start);
    }
    // The province's controller in a text save; empty when absent.
    static std::string Controller(std::string const& save, int province)
    {
        size_t const start = save.find("\n" + std::to_string(province) + "={\n");
        size_t const end = start == std::string::npos ? std::string::npos : save.find("\n}\n", start);
        std::smatch match;
        static std::regex const controller("\n    controller=\"(\\w+)\"");
        std::string const block = end == std::string::npos ? std::string() : save.substr(start, end - start);
        return std::regex_search(block, match, controller) ? match[1].str() : std::string();
    }
    // The save with a war of the attacker against the defender alone added before the past wars.
    static bool AddWar(std::string& save, char const* name, char const* attacker, char const* defender)
    {
        size_t const wars = save.find("\nprevious_war={\n");
        if (wars == std::string::npos)
        {
            return false;
        }
        save.insert(wars + 1, std::string("active_war={\n    name=\"") + name + "\"\n    history={\n        name=\"" + name +
                                  "\"\n    }\n    attacker=\"" + attacker + "\"\n    defender=\"" + defender +
                                  "\"\n    action={\n        year=1453\n        month=5\n        day=1\n    }\n}\n");
        return true;
    }
    // Whether an army in the country's block of a text save stands in the province.
    static bool HasArmyIn(std::string const& save, char const* tag, int province)
    {
        std::string const country = CountryBlock(save, tag);
        std::string const at = "\n        location=" + std::to_string(province) + "\n";
        for (size_t army = country.find("\n    army={\n"); army != std::string::npos;
             army = country.find("\n    army={\n", army + 1))
        {
            if (country.substr(army, country.find("\n    }\n", army) - army).find(at) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    void Write(char const* name, std::string const& bytes) const
    {
        std::ofstream output(m_Folder / name, std::ios::binary);
        output << bytes;
    }
};
} // namespace

TEST_F(simulator_invasion, SaffaIsInvadedFromAPortWhoseSeaReachesIt)
{
    ASSERT_EQ(0, RunOnce("--ai --days 0 --save-text start.txt", "start.txt").m_nExitStatus);
    std::string save = Bytes("start.txt");
    // Corvalle holds the island; Halmvik (port 10 on the western sea) and Skervold, whose home port Skaldhaven (9)
    // opens on the eastern sea that never meets the island's, know the island and its waters; Halmvik joins the war.
    ASSERT_TRUE(EditProvince(save, 69, "owner=\"VSR\"\n    controller=\"VSR\"", "owner=\"CRV\"\n    controller=\"CRV\""));
    for (int const province : { 69, 83 })
    {
        ASSERT_TRUE(EditProvince(save, province, "discovered_by={\n", "discovered_by={\n\"HLV\" \"SKV\" ")) << province;
    }
    std::string const side = "    attacker=\"SKV\"\n    defender=\"CRV\"";
    size_t const war = save.find(side);
    ASSERT_NE(std::string::npos, war);
    save.replace(war, side.size(), "    attacker=\"SKV\"\n    attacker=\"HLV\"\n    defender=\"CRV\"");
    Write("saffa.txt", save);
    ASSERT_EQ(0, Run("--ai --load saffa.txt --days " + std::to_string(INVASION_RUN_DAYS) + " --save-text after.txt")
                     .m_nExitStatus);
    std::string const after = Bytes("after.txt");
    static std::regex const staged("\\n\\s*target=69\\n\\s*staging_province=(\\d+)\\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(after, match, staged)) << "no army staged for Saffa";
    // Skaldhaven scored as the nearest port of all while the naval distance of 0 stood for no route.
    EXPECT_EQ("10", match[1].str());
}

TEST_F(simulator_invasion, AnArmyCarriedFromHalmvikLandsOnSaffaAndTakesIt)
{
    ASSERT_EQ(0, RunOnce("--ai --days 0 --save-text start.txt", "start.txt").m_nExitStatus);
    std::string save = Bytes("start.txt");
    // Yaskuri, with no port and no ship, holds the island, and Halmvik is at war with it alone: no front at home
    // holds Halmvik's army, and no fleet of the enemy meets its transport. Halmvik knows the island and its waters.
    ASSERT_TRUE(EditProvince(save, 69, "owner=\"VSR\"\n    controller=\"VSR\"", "owner=\"YSK\"\n    controller=\"YSK\""));
    for (int const province : { 69, 83 })
    {
        ASSERT_TRUE(EditProvince(save, province, "discovered_by={\n", "discovered_by={\n\"HLV\" ")) << province;
    }
    ASSERT_TRUE(AddWar(save, "Saffa War", "HLV", "YSK"));
    std::smatch match;
    static std::regex const identity("\n    navy=\\{\n        id=\\{\n            id=(\\d+)\n");
    std::string const halmvikBlock = CountryBlock(save, "HLV");
    ASSERT_TRUE(std::regex_search(halmvikBlock, match, identity));
    std::string const transport = match[1].str();
    Write("landing.txt", save);
    ASSERT_EQ(0, Run("--ai --load landing.txt --days " + std::to_string(LANDING_RUN_DAYS) +
                     " --record-commands-text landing.log --save-text landed.txt")
                     .m_nExitStatus);
    std::string const log = Bytes("landing.log");
    // The transport lying off Vorrin Isle is called to Halmvik; it sails for the island's waters with the army on board,
    // and the army lands from them.
    EXPECT_NE(std::string::npos, log.find("move_order={\nunit={\n    id=" + transport + "\n    idtype=43\n}\n\nprovince=10\n"))
        << "the transport was never called to Halmvik";
    EXPECT_NE(std::string::npos, log.find("move_order={\nunit={\n    id=" + transport + "\n    idtype=43\n}\n\nprovince=83\n"))
        << "the transport never sailed for Saffa Waters";
    static std::regex const landing("move_order=\\{\nunit=\\{\n    id=(\\d+)\n    idtype=\\d+\n\\}\n\nprovince=69\nlocation=83\n");
    ASSERT_TRUE(std::regex_search(log, match, landing)) << "no army landed from Saffa Waters";
    std::string const landed = Bytes("landed.txt");
    // A Halmvik army stands on the island, which it has taken from Yaskuri.
    EXPECT_TRUE(HasArmyIn(landed, "HLV", 69)) << "no Halmvik army on Saffa";
    EXPECT_EQ("HLV", Controller(landed, 69));
}

TEST_F(simulator_invasion, VorrinIsleTakenByAnEnemyOfHalmvikIsRetaken)
{
    ASSERT_EQ(0, RunOnce("--ai --days 0 --save-text start.txt", "start.txt").m_nExitStatus);
    std::string save = Bytes("start.txt");
    // Yaskuri holds Vorrin Isle and is at war with Halmvik alone. The island touches Halmvik's own land over the
    // strait, so it is never a landing target: the army at home crosses the strait, or could be carried, either way.
    ASSERT_TRUE(EditProvince(save, 4, "owner=\"HLV\"\n    controller=\"HLV\"", "owner=\"YSK\"\n    controller=\"YSK\""));
    ASSERT_TRUE(AddWar(save, "Vorrin War", "HLV", "YSK"));
    Write("vorrin.txt", save);
    ASSERT_EQ(0, Run("--ai --load vorrin.txt --days " + std::to_string(VORRIN_RUN_DAYS) +
                     " --record-commands-text vorrin.log --save-text retaken.txt")
                     .m_nExitStatus);
    std::string const log = Bytes("vorrin.log");
    EXPECT_NE(std::string::npos, log.find("\nprovince=4\n")) << "no unit was sent to Vorrin Isle";
    std::string const retaken = Bytes("retaken.txt");
    EXPECT_TRUE(HasArmyIn(retaken, "HLV", 4)) << "no Halmvik army on Vorrin Isle";
    EXPECT_EQ("HLV", Controller(retaken, 4));
}
