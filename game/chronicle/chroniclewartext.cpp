// The sentence of one war in one reign of the chronicle: its key chosen by how the war lies against the reign and a
// drawn variant, its adjectives and outcome drawn from a generator seeded from the war and the monarch.
#include "engine/core/random.h"
#include "game/chronicle/chroniclerecords.h"
#include "game/chronicle/chroniclewords.h"
#include "game/chronicle/chronicleworld.h"
#include "game/settings/gametext.h"

namespace
{
// The outcome of a "bg_war_1_" variant: the variant's fixed key when as many provinces were gained as lost, else one
// of its two numbered keys.
CString OutcomeText(chronicle::CDraws& draws, int variant, bool even)
{
    CString const prefix = CString("bg_result") + NumberText("%d", variant) + CString("_");
    if (even)
    {
        return KeyString(prefix + CString("4"));
    }
    return draws.KeyOf(prefix, 2);
}
} // namespace

CString CBackEndWar::GetString(CString const& monarchName, CString const& title, int& lastVariant,
                               TChronicleWorld const& world) const
{
    // 1. The generator: the low half of the start date's value plus the length of the monarch's name.
    int32_t const years = endDate.GetYear() - startDate.GetYear();
    chronicle::CDraws draws(static_cast<uint32_t>(static_cast<uint64_t>(startDate.GetValue()) & 0xFFFFFFFFu) +
                            static_cast<uint32_t>(monarchName.GetSize()));
    // 2. The group and its number of variants.
    char const* group = nullptr;
    int variants = 0;
    switch (warType)
    {
    case WAR_INHERITED_ENDED:
    case WAR_BEGUN_AND_ENDED:
        group = "bg_war_1_";
        variants = years >= 1 ? 3 : 2;
        break;
    case WAR_SPANS_REIGN:
        group = "bg_war_3_";
        variants = 2;
        break;
    case WAR_BEGUN_AS_DEFENDER:
        group = "bg_war_5_";
        variants = 3;
        break;
    case WAR_BEGUN_AS_ATTACKER:
        group = "bg_war_A_";
        variants = 3;
        break;
    default:
        return CString();
    }
    // 3. Never the variant the previous war sentence of the reign used.
    int variant = draws.Of(variants);
    while (variant == lastVariant)
    {
        variant = draws.Of(variants);
    }
    lastVariant = variant;
    // 4.
    CString const key = CString(group) + NumberText("%d", variant);
    CText text = KeyText(key);
    bool const even = gainedProvinces.size() == lostProvinces.size();
    CString const yearWord = KeyString(years < 2 ? "bg_year" : "bg_years");
    if (key == "bg_war_1_1")
    {
        text.Set("WARADJECTIVE1", draws.KeyOf("bg_time_", 7));
        text.Set("WARNAME", name);
        text.Set("NUMBEROF", NumberText("%d", years));
        text.Set("YEARS", yearWord);
        text.Set("RESULT1", OutcomeText(draws, 1, even));
    }
    else if (key == "bg_war_1_2")
    {
        text.Set("MONARCHTITLE", title);
        text.Set("MONARCHNAME", monarchName);
        text.Set("WARADJECTIVE2", draws.KeyOf("bg_part_1_", 7));
        text.Set("WARADJECTIVE1", draws.KeyOf("bg_time_", 7));
        text.Set("WARNAME", name);
        text.Set("RESULT2", OutcomeText(draws, 2, even));
    }
    else if (key == "bg_war_1_3")
    {
        text.Set("RESULT3", OutcomeText(draws, 3, even));
        text.Set("WARNAME", name);
        text.Set("STARTYEAR", startDate.GetLongRZ5String());
        text.Set("NUMBEROF", years);
        text.Set("YEARS", yearWord);
    }
    else if (key == "bg_war_3_1")
    {
        text.Set("MOANRCHNAME", monarchName);
        text.Set("WARNAME", name);
    }
    else if (key == "bg_war_3_2")
    {
        text.Set("MONARCHNAME", monarchName);
        text.Set("WARNAME", name);
    }
    else if (key == "bg_war_5_1")
    {
        text.Set("YEAR", startDate.GetYear());
        text.Set("ADJECTIVE1", draws.KeyOf("bg_war_5_adj_1_", 4));
        text.Set("ADJECTIVE2", draws.KeyOf("bg_war_5_adj_2_", 4));
    }
    else if (key == "bg_war_5_2")
    {
        text.Set("COUNTRY", world.CountryName());
        text.Set("YEAR", startDate.GetYear());
        text.Set("ADJECTIVE2", draws.KeyOf("bg_war_5_adj_2_", 4));
        text.Set("WARNAME", name);
    }
    else if (key == "bg_war_5_3")
    {
        text.Set("MORNACHNAME", monarchName);
        text.Set("ADJECTIVE1", draws.KeyOf("bg_war_5_adj_1_", 4));
        text.Set("ADJECITVE2", draws.KeyOf("bg_war_5_adj_2_", 4));
        text.Set("WARNAME", name);
    }
    else if (key == "bg_war_A_1")
    {
        text.Set("MONRACHNAME", monarchName);
        text.Set("WARNAME", name);
        text.Set("ADJECTIVE1", draws.KeyOf("bg_war_A_adj_1_", 4));
        text.Set("ADJECTIVE2", draws.KeyOf("bg_war_A_adj_2_", 4));
    }
    else if (key == "bg_war_A_2")
    {
        text.Set("MONARCHNAME", monarchName);
        text.Set("WARNAME", name);
        text.Set("ADJECTIVE2", draws.KeyOf("bg_war_A_adj_2_", 4));
        text.Set("ADJECTIVE3", draws.KeyOf("bg_war_A_adj_3_", 4));
    }
    else
    {
        text.Set("AJECTIVE1", draws.KeyOf("bg_war_A_adj_1_", 4));
        text.Set("ADJECTIVE2", draws.KeyOf("bg_war_A_adj_2_", 4));
        text.Set("WARNAME", name);
        text.Set("YEAR", startDate.GetYear());
    }
    return TextString(text);
}
