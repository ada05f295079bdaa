// rz5-sim --ai on the sample world with Saffa (province 69, an island whose only neighbour is its sea zone 83) given to
// Corvalle and Halmvik in the war against it: the invasion is staged at a port whose sea reaches the island.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "simulatorrun.h"

namespace
{
// Days until Halmvik has an army at home free to send.
constexpr int INVASION_RUN_DAYS = 240;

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
    void Write(char const* name, std::string const& bytes) const
    {
        std::ofstream output(m_Folder / name, std::ios::binary);
        output << bytes;
    }
};
} // namespace

TEST_F(simulator_invasion, SaffaIsInvadedFromAPortWhoseSeaReachesIt)
{
    ASSERT_EQ(0, Run("--ai --days 0 --save-text start.txt").m_nExitStatus);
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
