// The leaders tab's tooltips: making the ruler a general, recruiting leaders and the two traditions.
#include <cstdint>

#include "game/country/country.h"
#include "game/country/countrytypes.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/settings/gametext.h"
#include "views/outliner/interfacetooltips.h"

namespace interfacetooltips
{
namespace
{
// What a recruit button needs and says.
struct SRecruitButton
{
    LeaderType m_eType;
    // Set for the explorer and the conquistador, whose buttons first need an idea that allows
    // exploring.
    bool m_bNeedsExploringIdea;
    EnvoyType m_eEnvoy;
    char const* m_pNoEnvoyKey;
    char const* m_pMainKey;
    char const* m_pSecondKey;
};

// Explorer and conquistador spend colonists; admiral and general spend diplomats. Each names the
// key shown when that envoy is lacking.
constexpr SRecruitButton RECRUIT_EXPLORER = {LEADER_EXPLORER,      true, ENVOY_COLONISTS, "RECRUIT_NO_COLONISTS",
                                             "RECRUIT_EXPLORER_IRO", "RECRUIT_EXPLORER_DRO"};
constexpr SRecruitButton RECRUIT_CONQUISTADOR = {LEADER_CONQUISTADOR,      true,
                                                 ENVOY_COLONISTS,          "RECRUIT_NO_COLONISTS",
                                                 "RECRUIT_CONQUISTADOR_IRO", "RECRUIT_CONQUISTADOR_DRO"};
constexpr SRecruitButton RECRUIT_ADMIRAL = {LEADER_ADMIRAL,      false, ENVOY_DIPLOMATS, "RECRUIT_NO_DIPLOMATS",
                                            "RECRUIT_ADMIRAL_IRO", "RECRUIT_ADMIRAL_DRO"};
constexpr SRecruitButton RECRUIT_GENERAL = {LEADER_GENERAL,      false, ENVOY_DIPLOMATS, "RECRUIT_NO_DIPLOMATS",
                                            "RECRUIT_GENERAL_IRO", "RECRUIT_GENERAL_DRO"};

// True as soon as any non-null idea allows exploring; a country with no ideas gives false.
bool MayExplore(CCountry const& Country)
{
    for (CIdea const* pIdea : Country.GetIdeas())
    {
        if (pIdea != nullptr && pIdea->MayExplore())
        {
            return true;
        }
    }
    return false;
}

// Checks run in a fixed order: country, idea, envoy, then treasury. The first one that fails gives
// a single line. A conquistador recruit with no exploring idea and no colonists shows
// RECRUIT_NO_IDEA.
CToolTip RecruitTooltip(STooltipRequest const& Request, SRecruitButton const& Button)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    if (Button.m_bNeedsExploringIdea && !MayExplore(*pCountry))
    {
        return detail::MainOnly(KeyString("RECRUIT_NO_IDEA"));
    }
    // Less than one whole envoy counts as none, so 0.5 colonists still gives the no-envoy text.
    if (pCountry->GetAmountOfEnvoys(Button.m_eEnvoy) < CFixedPoint(1))
    {
        return detail::MainOnly(KeyString(Button.m_pNoEnvoyKey));
    }
    // The price depends on the leader type and the country's tag. It is printed with one decimal
    // and used in both the can't-afford text and the main text.
    CFixedPoint const Price = CLeader::GetRecruitPrice(Button.m_eType, pCountry->GetCountryTag());
    CString const Cost = NumberText("%.1f", static_cast<double>(Price.Get()));
    // A treasury exactly equal to the price passes.
    if (pCountry->GetTreasury() < Price)
    {
        CText Text = KeyText("RECRUIT_CANT_AFFORD");
        Text.Set(CString("COST"), Cost);
        return detail::MainOnly(TextString(Text));
    }
    CText Text = KeyText(Button.m_pMainKey);
    Text.Set(CString("COST"), Cost);
    CToolTip Tip;
    Tip.m_MainText = TextString(Text);
    Tip.m_SecondText = KeyString(Button.m_pSecondKey);
    return Tip;
}

// The main text puts the key text between the descriptions of the gain and decay modifiers; the
// second text is the plain key text.
CToolTip TraditionTooltip(STooltipRequest const& Request, ModifierType eGain, char const* pMainKey,
                          ModifierType eDecay, char const* pSecondKey)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CModifier const& Global = pCountry->GetGlobalModifier();
    CToolTip Tip;
    Tip.m_MainText = Global.GetDescriptionFor(eGain, CFixedPoint(1)) + KeyString(pMainKey) +
                     Global.GetDescriptionFor(eDecay, CFixedPoint(1));
    Tip.m_SecondText = KeyString(pSecondKey);
    return Tip;
}
} // namespace

CToolTip ConvertRulerTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CMonarch const* const pRuler = pCountry->GetCurrentMonarch();
    // Read before CanConvertRuler but only used by the checks after it.
    bool const bValidRuler = pRuler != nullptr && pRuler->IsValid();
    // A country that can convert gets the how-to text whatever its ruler. A lesser partner in a
    // union gets its own refusal before the ruler is looked at.
    if (pCountry->CanConvertRuler())
    {
        return detail::KeyPair("CONVERT_RULER_IRO", "CONVERT_RULER_DRO");
    }
    if (pCountry->IsLesserInUnion())
    {
        return detail::KeyPair("CONVERT_RULER_NOT_POSSIBLE_4_IRO", "CONVERT_RULER_NOT_POSSIBLE_4_DRO");
    }
    // An invalid or missing ruler gives the empty tooltip, as does a ruler that passes every check
    // below.
    if (!bValidRuler)
    {
        return CToolTip();
    }
    // The ruler already has a leader; this refusal takes precedence over the female and regent
    // refusals.
    if (pRuler->GetLeader() != nullptr)
    {
        return detail::KeyPair("CONVERT_RULER_NOT_POSSIBLE_IRO", "CONVERT_RULER_NOT_POSSIBLE_DRO");
    }
    if (pRuler->IsFemale())
    {
        return detail::KeyPair("CONVERT_RULER_NOT_POSSIBLE_2_IRO", "CONVERT_RULER_NOT_POSSIBLE_2_DRO");
    }
    if (pRuler->IsRegent())
    {
        return detail::KeyPair("CONVERT_RULER_NOT_POSSIBLE_3_IRO", "CONVERT_RULER_NOT_POSSIBLE_3_DRO");
    }
    return CToolTip();
}

CToolTip RecruitExplorerTooltip(STooltipRequest const& Request)
{
    return RecruitTooltip(Request, RECRUIT_EXPLORER);
}

CToolTip RecruitConquistadorTooltip(STooltipRequest const& Request)
{
    return RecruitTooltip(Request, RECRUIT_CONQUISTADOR);
}

CToolTip RecruitAdmiralTooltip(STooltipRequest const& Request)
{
    return RecruitTooltip(Request, RECRUIT_ADMIRAL);
}

CToolTip RecruitGeneralTooltip(STooltipRequest const& Request)
{
    return RecruitTooltip(Request, RECRUIT_GENERAL);
}

CToolTip NavalTraditionTooltip(STooltipRequest const& Request)
{
    // The naval tooltip uses the navy tradition and its decay; the land one below uses the army
    // pair.
    return TraditionTooltip(Request, MODIFIER_NAVY_TRADITION, "NAVY_TRADITION_IRO", MODIFIER_NAVY_TRADITION_DECAY,
                            "NAVY_TRADITION_DRO");
}

CToolTip LandTraditionTooltip(STooltipRequest const& Request)
{
    return TraditionTooltip(Request, MODIFIER_ARMY_TRADITION, "ARMY_TRADITION_IRO", MODIFIER_ARMY_TRADITION_DECAY,
                            "ARMY_TRADITION_DRO");
}
} // namespace interfacetooltips
