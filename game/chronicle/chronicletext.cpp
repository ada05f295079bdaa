// The chronicle's paragraph of a reign: one sentence per record in a fixed order of kinds, the provinces gained and
// lost, or a quiet reign's sentence; and what the sentences read of the current game.
#include <algorithm>

#include "engine/core/list.h"
#include "game/chronicle/chroniclerecords.h"
#include "game/chronicle/chroniclewords.h"
#include "game/chronicle/chronicleworld.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"

namespace
{
// At most this many records of a kind are told.
constexpr size_t MAX_RECORDS_OF_A_KIND = 8;

// Gives the text of the possessive pronoun key for the monarch's sex; the lost-provinces sentence
// and the second idle form use it.
CString RulingPronoun(bool female)
{
    return KeyString(female ? "bg_pl_her" : "bg_pl_his");
}

// Appends a sentence: the whole text trimmed, then one space.
void AppendSentence(CString& text, CString const& sentence)
{
    text += sentence;
    // Trimming the whole text drops the space left by the previous call. An empty sentence, such
    // as that of a non-manufactory building, therefore adds nothing, and sentences stay one space
    // apart.
    text = text.Trim();
    text += CString(" ");
}

// Tells the first records in stored order, at most eight. Records that give an empty sentence
// still count: with ten buildings, three of them non-manufactories among the first eight, only
// five sentences appear.
template<typename TRecords, typename TTell>
void AppendFirst(CString& text, TRecords const& records, TTell tell)
{
    size_t const count = std::min(records.size(), MAX_RECORDS_OF_A_KIND);
    for (size_t index = 0; index < count; ++index)
    {
        AppendSentence(text, tell(records[index]));
    }
}

bool IsBlank(CString const& text)
{
    // AppendSentence always leaves a trailing space, so a text holding only empty sentences is a
    // single space; trimming lets the quiet-reign check see it as empty.
    return text.Trim().IsEmpty();
}
} // namespace

CString chronicle::CDraws::KeyOf(CString const& prefix, int k)
{
    // Takes one draw n in 1..k and looks up prefix plus n. Each call consumes a value, so the
    // order of KeyOf and Of calls decides which value each placeholder gets.
    return KeyString(prefix + NumberText("%d", Of(k)));
}

CString CBackEndBuilding::GetString(CString const& monarchName, CString const& title,
                                    TChronicleWorld const& world) const
{
    // A building that is not a manufactory gives an empty sentence, which AppendSentence absorbs.
    if (!world.IsManufactory(buildingId))
    {
        return CString();
    }
    // The seed is province id plus building id, summed unsigned with wraparound, so the same
    // building in the same province always reads the same.
    chronicle::CDraws draws(static_cast<uint32_t>(provinceId) + static_cast<uint32_t>(buildingId));
    bool const first = draws.Of(2) == 2; // the first value odd
    CText text = KeyText(first ? "bg_sbuilding_1" : "bg_sbuilding_2");
    text.Set("MONARCHNAME", monarchName);
    text.Set("MONARCHTITLE", title);
    if (first)
    {
        // The descriptive adjective takes the second draw and the construction adjective the
        // third.
        text.Set("DESCRIPTIVEADJECTIVE", draws.KeyOf("bg_da_1_", 5));
        text.Set("CONSTRUCTIONADJECTIVE", draws.KeyOf("bg_ca_1_", 5));
    }
    else
    {
        text.Set("DESCRIPTIVEAJECTIVE2", draws.KeyOf("bg_da_2_", 5));
        text.Set("CONSTRUCTIONADJECTIVE2", draws.KeyOf("bg_ca_2_", 5));
    }
    text.Set("SBUILDINGNAME", world.BuildingName(buildingId));
    text.Set("PROVINCE", world.ProvinceName(provinceId));
    return TextString(text);
}

CString CBackEndReligion::GetString(CString const& monarchName, CString const& title,
                                    TChronicleWorld const& world) const
{
    // The record counts as kept when its new religion is the country's religion now. Together with
    // the Christian test this picks one of four keys.
    bool const kept = newReligion == world.CurrentReligion();
    char const* key = nullptr;
    if (world.IsReligionChristian())
    {
        key = kept ? "bg_rel1" : "bg_rel2";
    }
    else
    {
        key = kept ? "bg_rel3" : "bg_rel4";
    }
    CText text = KeyText(key);
    text.Set("YEAR", date.GetYear());
    text.Set("MONARCHNAME", monarchName);
    // bg_rel1 gets no title; the other three keys get one.
    if (CString(key) != "bg_rel1")
    {
        text.Set("MONRACHTITLE", title);
    }
    text.Set("RELIGION", newReligion);
    return TextString(text);
}

CString SBEGovernmentChange::GetString(CString const& monarchName) const
{
    // The adjective is the fixed key bg_da_1_2, not a draw. The previous government is not used.
    CText text = KeyText("bg_new_gov");
    text.Set("GOVERNMENT", newGovernment);
    text.Set("MONARCHNAME", monarchName);
    text.Set("ADJECTIVE2", KeyString("bg_da_1_2"));
    return TextString(text);
}

CString SBEAddCulture::GetString() const
{
    CText text = KeyText("bg_new_culture");
    text.Set("CULTURE", culture);
    return TextString(text);
}

CString SBERemoveCulture::GetString() const
{
    CText text = KeyText("bg_lost_culture");
    text.Set("CULTURE", culture);
    return TextString(text);
}

CString SBEMoveCapital::GetString(CString const& monarchName, TChronicleWorld const& world) const
{
    // Only the new capital is named; the previous one is not read.
    CText text = KeyText("bg_move_capital");
    text.Set("PROVINCE", world.ProvinceName(newCapital));
    text.Set("MONARCHNAME", monarchName);
    return TextString(text);
}

CString SBEElector::GetString(TChronicleWorld const& world) const
{
    // Losing elector status gives an empty sentence, so only gains are told.
    if (!isElector)
    {
        return CString();
    }
    CText text = KeyText("bg_elector");
    text.Set("YEAR", date.GetYear());
    text.Set("COUNTRY", world.CountryName());
    return TextString(text);
}

CString SBEEmperor::GetString(CString const& monarchName, CString const& title) const
{
    // The sentence does not read isEmperor, so a gain and a loss read alike.
    CText text = KeyText("bg_emperor");
    text.Set("YEAR", date.GetYear());
    text.Set("MONARCHNAME", monarchName);
    text.Set("MONRACHTITLE", title);
    return TextString(text);
}

CString SBEPolicy::GetString(CString const& monarchName, CString const& title, TChronicleWorld const& world) const
{
    // The seed sums the movement, the policy and the name length as unsigned values. Movement -2,
    // policy 5 and "Louis" give 8.
    chronicle::CDraws draws(static_cast<uint32_t>(amount) + static_cast<uint32_t>(policyId) +
                            static_cast<uint32_t>(monarchName.GetSize()));
    char const* family = "bg_slider_2_";
    // A movement of at most 1 either way takes family 1, of 2 or 3 family 2, and beyond 3 family
    // 3. For example, -3 takes bg_slider_2_. The key itself is always bg_slider_1; the family only
    // picks the adjective.
    if (amount >= -1 && amount <= 1)
    {
        family = "bg_slider_1_";
    }
    else if (amount < -3 || amount > 3)
    {
        family = "bg_slider_3_";
    }
    CText text = KeyText("bg_slider_1");
    text.Set("MONARCHTITLE", title);
    text.Set("MONARCHNAME", monarchName);
    text.Set("ADJECTIVE", draws.KeyOf(family, 3));
    // A negative movement names the policy's left side; zero or positive names the right.
    text.Set("SLIDERNAME", world.PolicyName(policyId, amount < 0));
    return TextString(text);
}

CString CBackEndData::GetString(CString const& name, CString const& title, bool female, bool regent,
                                TChronicleWorld const& world)
{
    // 1. A regent is told without title and without the brackets of the name.
    monarchName = name;
    monarchTitle = title;
    if (regent)
    {
        monarchTitle = CString();
        // Drops the first and last character, so "(Anne)" becomes "Anne"; a name shorter than two
        // characters becomes empty.
        monarchName = name.GetSize() >= 2 ? name.GetSubstring(1, name.GetSize() - 1) : CString();
    }
    // The name, title and sex are stored before anything is told, because SetProvinceList reads
    // monarchName and isFemale from the members.
    isFemale = female;
    CString const& who = monarchName;
    CString const& how = monarchTitle;
    // 2. The records in their fixed order of kinds.
    CString text;
    // One variant memory is shared by all war sentences of the reign, so no two successive war
    // sentences use the same variant. 0 stands for none yet.
    int lastVariant = 0;
    AppendFirst(text, wars,
                [&](CBackEndWar const& war) { return war.GetString(who, how, lastVariant, world); });
    AppendFirst(text, buildings,
                [&](CBackEndBuilding const& building) { return building.GetString(who, how, world); });
    AppendFirst(text, religionChanges,
                [&](CBackEndReligion const& religion) { return religion.GetString(who, how, world); });
    if (!governmentChanges.empty())
    {
        // Of all government changes, only the last one recorded is told.
        AppendSentence(text, governmentChanges.back().GetString(who));
    }
    AppendFirst(text, addedCultures, [](SBEAddCulture const& culture) { return culture.GetString(); });
    AppendFirst(text, removedCultures, [](SBERemoveCulture const& culture) { return culture.GetString(); });
    AppendFirst(text, capitalMoves, [&](SBEMoveCapital const& move) { return move.GetString(who, world); });
    AppendFirst(text, electorChanges, [&](SBEElector const& elector) { return elector.GetString(world); });
    if (!emperorChanges.empty())
    {
        // Of the emperor records, only the first is told.
        AppendSentence(text, emperorChanges.front().GetString(who, how));
    }
    AppendFirst(text, policies, [&](SBEPolicy const& policy) { return policy.GetString(who, how, world); });
    // The idea sentence is built from literal text and the idea's name, not from a key.
    AppendFirst(text, ideas, [](SBEIdeas const& idea) { return CString("We have a new idea") + idea.idea; });
    // 3. The provinces, untrimmed.
    text += SetProvinceList(world);
    // 4. A reign with nothing to tell.
    if (IsBlank(text))
    {
        // The quiet check comes after the province sentences, so a reign that only gained or lost
        // provinces is not quiet. A regency takes the fixed key; any other reign takes the idle
        // sentence.
        text += regent ? KeyString("bg_regent") : GetIdleStringBG(who, female);
    }
    // 5.
    text += CString("  \n  \n");
    return text;
}

CString CBackEndData::SetProvinceList(TChronicleWorld const& world) const
{
    // The gained sentence comes before the lost one. The sentence relies on members set by
    // GetString; called before it, it sees an empty name and the male pronoun.
    CString text;
    if (!gainedProvinceList.empty())
    {
        CText gained = KeyText("bg_pl_2");
        gained.Set("MONARCHNAME", monarchName);
        gained.Set("PROVINCE", world.ProvinceList(gainedProvinceList));
        gained.Set("GAINED", KeyString("bg_pl_gained"));
        text += TextString(gained);
    }
    if (!lostProvinceList.empty())
    {
        CText lost = KeyText("bg_pl_1");
        lost.Set("PRONOUN", RulingPronoun(isFemale));
        lost.Set("PROVINCE", world.ProvinceList(lostProvinceList));
        lost.Set("GAINED", KeyString("bg_pl_lost"));
        text += TextString(lost);
    }
    return text;
}

CString CBackEndData::GetIdleStringBG(CString const& name, bool female)
{
    // The form and the adjectives come from one generator seeded from the monarch's name, so a chronicle reads the
    // same in every run.
    chronicle::CDraws draws(static_cast<uint32_t>(name.GetSize()));
    // The seed is only the name's length, so "Louis" and "Henri" get the same form and adjectives.
    // Form one draws one adjective, form two draws two.
    if (draws.Of(2) == 2) // the first value odd
    {
        CText text = KeyText("bg_idle_1");
        text.Set("MONARCHNAME", name);
        text.Set("ADJECTIVE1", draws.KeyOf("bg_idle_afj_1_", 5));
        return TextString(text);
    }
    CText text = KeyText("bg_idle_2");
    text.Set("MONARCHNAME", name);
    text.Set("ADJECTIVE2", draws.KeyOf("bg_idle_afj_2_", 5));
    text.Set("ADJECTIVE3", draws.KeyOf("bg_idle_afj_3_", 5));
    text.Set("PRONOUN2", RulingPronoun(female));
    return TextString(text);
}

CString CGameChronicleWorld::ProvinceName(int32_t province) const
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(province);
    // An unknown province id gives an empty name.
    return pProvince != nullptr ? pProvince->GetName() : CString();
}

CString CGameChronicleWorld::ProvinceList(std::vector<int32_t> const& provinces) const
{
    // Copies the ids, in vector order, into the engine list CCountry::GetProvinceList takes.
    CList<int32_t> list;
    for (int32_t id : provinces)
    {
        list.Append(id);
    }
    return CCountry::GetProvinceList(list);
}

bool CGameChronicleWorld::IsManufactory(int32_t building) const
{
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    // A missing database or an unknown building counts as not a manufactory.
    CBuilding const* const pBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(building) : nullptr;
    return pBuilding != nullptr && pBuilding->IsManufactory();
}

CString CGameChronicleWorld::BuildingName(int32_t building) const
{
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    CBuilding const* const pBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(building) : nullptr;
    return pBuilding != nullptr ? pBuilding->GetName() : CString();
}

CString CGameChronicleWorld::PolicyName(int32_t policy, bool left) const
{
    CPolicyDataBase const* const pPolicies = CPolicyDataBase::GetInstance();
    CPolicyDefinition const* const pPolicy = pPolicies != nullptr ? pPolicies->GetPolicy(policy) : nullptr;
    // An unknown policy gives an empty name.
    if (pPolicy == nullptr)
    {
        return CString();
    }
    return left ? pPolicy->GetLeftName() : pPolicy->GetRightName();
}

CString CGameChronicleWorld::CountryName() const
{
    // An empty name is returned when the player's country is not in the current game.
    CCountry const* const pCountry = CountryOfCurrentGame(m_Player);
    return pCountry != nullptr ? pCountry->GetName() : CString();
}

CString CGameChronicleWorld::CurrentReligion() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(m_Player);
    // A missing country or religion gives an empty name, which never equals a recorded religion
    // that has a name.
    CReligion const* const pReligion = pCountry != nullptr ? pCountry->GetReligion() : nullptr;
    return pReligion != nullptr ? pReligion->GetName() : CString();
}

bool CGameChronicleWorld::IsReligionChristian() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(m_Player);
    CReligion const* const pReligion = pCountry != nullptr ? pCountry->GetReligion() : nullptr;
    CReligionGroup const* const pGroup = pReligion != nullptr ? pReligion->GetGroup() : nullptr;
    // Any missing link in the chain gives false, so the religion sentences fall back to keys
    // bg_rel3 and bg_rel4.
    return pGroup != nullptr && pGroup->GetKey() == "christian";
}
