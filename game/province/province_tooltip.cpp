// CProvince: the text of the world map's tooltip over a province, by map mode.
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// Compared with the idler's map mode; without an idler the terrain mode is used.
enum EMapMode : int32_t
{
    MAPMODE_TERRAIN = 0,
    MAPMODE_POLITICAL = 1,
    MAPMODE_RELIGION = 2,
    MAPMODE_EMPIRE = 3,
    MAPMODE_TRADE = 4,
    MAPMODE_DIPLOMACY = 5,
};

char const KEY_TERRA_INCOGNITA[] = "TERRA_INCOGNITA";
char const KEY_TERRA_INCOGNITA_DESCRIPTION[] = "TI_DESC";
char const KEY_FORT_LEVEL[] = "FORT_LEVEL";
char const KEY_NONE[] = "none";
// Indexed by winter level minus one, so only levels 1 to 3 have a line.
char const* const KEY_WINTERS[] = { "MILD_WINTER", "NORMAL_WINTER", "SEVERE_WINTER" };
char const KEY_RELIGION[] = "PROVIRO_REL";
char const KEY_STATE_RELIGION[] = "PROVIRO_SREL";
char const KEY_EMPIRE[] = "PROVIRO_EMPIRE";
char const KEY_CENTER_OF_TRADE[] = "PROVIRO_COT";
char const KEY_CENTER_OF_TRADE_DESCRIPTION[] = "OL_COT_DESC";

char const KEY_AT_WAR[] = "ATWARWITHUS";
char const KEY_WAR_ALLY[] = "OURWARALLY";
char const KEY_LEADS_UNION_OVER_US[] = "LEADUNIONSUS";
char const KEY_IN_UNION_UNDER_US[] = "INUNIONUS";
char const KEY_OUR_OVERLORD[] = "OURVASSAL";
char const KEY_OUR_VASSAL[] = "LEADVASSALWE";
char const KEY_ALLIED[] = "ALLIEDWITHTHEM";
char const KEY_NEUTRAL[] = "NEUTRAL";

CString TooltipLocalise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// Compares by country ID, one entry at a time, in list order.
bool Lists(CCountryList const& list, CCountryTag const& tag)
{
    for (CCountryTag const& listed : list)
    {
        if (listed.GetID() == tag.GetID())
        {
            return true;
        }
    }
    return false;
}

bool ShareAnEnemy(CCountry const& a, CCountry const& b)
{
    // True as soon as any country that a is at war with also appears in b's war list.
    for (CCountryTag const& enemy : a.GetCurrentAtWarWith())
    {
        if (Lists(b.GetCurrentAtWarWith(), enemy))
        {
            return true;
        }
    }
    return false;
}

// The local player's standing toward the owner, the first that holds.
char const* StandingKey(CCountry const& player, CCountry const& owner)
{
    // The checks run in a fixed order, so a war outranks union and vassal ties, and those outrank
    // an alliance.
    CCountryTag const ownerTag = owner.GetCountryTag();
    CCountryTag const playerTag = player.GetCountryTag();
    if (Lists(player.GetCurrentAtWarWith(), ownerTag))
    {
        return KEY_AT_WAR;
    }
    if (ShareAnEnemy(player, owner))
    {
        return KEY_WAR_ALLY;
    }
    if (player.IsLesserInUnion() && player.GetOverlord().GetID() == ownerTag.GetID())
    {
        return KEY_LEADS_UNION_OVER_US;
    }
    if (owner.IsLesserInUnion() && owner.GetOverlord().GetID() == playerTag.GetID())
    {
        return KEY_IN_UNION_UNDER_US;
    }
    if (player.IsVassal() && player.GetOverlord().GetID() == ownerTag.GetID())
    {
        return KEY_OUR_OVERLORD;
    }
    if (owner.IsVassal() && owner.GetOverlord().GetID() == playerTag.GetID())
    {
        return KEY_OUR_VASSAL;
    }
    // Royal marriages and guarantees are not kept by the countries yet; their lines never show.
    if (Lists(player.GetAllies(), ownerTag))
    {
        return KEY_ALLIED;
    }
    return KEY_NEUTRAL;
}
} // namespace

CToolTip CProvince::GetTooltip(CProvince* /*pProvince*/) const
{
    // Each missing piece of the game state falls back to a default: no idler means neither
    // frontend nor any map mode but terrain, and no game means the default player tag.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler* const pIdler = pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
    CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    bool const bFrontend = pIdler != nullptr && pIdler->IsFrontend();
    int32_t const mode = pIdler != nullptr ? pIdler->GetMapMode() : MAPMODE_TERRAIN;
    bool const bLand = m_pTemplate != nullptr && m_pTemplate->IsLand();

    CToolTip tooltip;
    // An undiscovered province shows only the terra incognita texts, except on the frontend.
    if (!IsDiscoveredOnMap(player) && !bFrontend)
    {
        tooltip.m_MainText = TooltipLocalise(KEY_TERRA_INCOGNITA);
        tooltip.m_SecondText = TooltipLocalise(KEY_TERRA_INCOGNITA_DESCRIPTION);
        return tooltip;
    }

    CString text = GetName();
    if (m_Owner.IsValid())
    {
        text += CString(" (") + m_Owner.GetName() + ")";
    }
    CString ownership;
    // When the owner controls the province, only its tag is shown, and nothing if it has no owner.
    // Otherwise both the controller's and the owner's tags are shown.
    if (m_Owner.GetID() == m_Controller.GetID())
    {
        if (m_Owner.IsValid())
        {
            ownership = CString(" - ( @") + m_Owner.GetTagString() + ")";
        }
    }
    else
    {
        ownership = CString(" - ( @") + m_Controller.GetTagString() + "/@" + m_Owner.GetTagString() + ")";
    }
    int32_t const fortLevel = GetFortLevel();
    // A fort level below 1 is shown as the "none" text.
    CString const fort = CString("\n") + TooltipLocalise(KEY_FORT_LEVEL) + ": " +
                         (fortLevel < 1 ? TooltipLocalise(KEY_NONE) : CString(static_cast<int>(fortLevel)));

    switch (mode)
    {
    case MAPMODE_TERRAIN:
        if (bLand)
        {
            text += ownership;
        }
        // The range check keeps the index inside KEY_WINTERS; level 0 adds no winter line.
        if (m_nWinterLevel >= 1 && m_nWinterLevel <= 3)
        {
            text += CString("\n") + TooltipLocalise(KEY_WINTERS[m_nWinterLevel - 1]);
        }
        // In terrain mode the fort level is hidden on the frontend and for sea provinces.
        if (!bFrontend && bLand)
        {
            text += fort;
        }
        break;
    case MAPMODE_POLITICAL:
        if (bLand)
        {
            text += ownership + fort;
        }
        break;
    case MAPMODE_RELIGION:
        if (bLand)
        {
            text += CString("\n") + TooltipLocalise(KEY_RELIGION) + ": " + m_pReligion->GetName();
            CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
            // The state religion line appears only when the owner has a religion different from
            // the province's.
            if (pOwner != nullptr && pOwner->GetReligion() != nullptr && pOwner->GetReligion() != m_pReligion)
            {
                text += CString("\n") + TooltipLocalise(KEY_STATE_RELIGION) + ": " + pOwner->GetReligion()->GetName();
            }
            text += fort;
        }
        break;
    case MAPMODE_EMPIRE:
        if (bLand)
        {
            if (m_bEmpireMember)
            {
                text += CString("\n") + TooltipLocalise(KEY_EMPIRE);
            }
            text += fort;
        }
        break;
    case MAPMODE_TRADE:
        // The centre of trade text appears only when the province has a centre of trade with a
        // location. The description goes into the second text.
        if (m_pCenterOfTrade != nullptr && m_pCenterOfTrade->GetLocation() != nullptr)
        {
            text += CString(" - ") + TooltipLocalise(KEY_CENTER_OF_TRADE) + " " + m_pCenterOfTrade->GetLocation()->GetName();
            CText description = CCreateText(__FILE__, __LINE__)(CString(KEY_CENTER_OF_TRADE_DESCRIPTION));
            description.Set(CString("TOTAL"), CString(m_pCenterOfTrade->GetTotalValue(), 2));
            // The centres keep no merchant records per country yet: the player has none there.
            description.Set(CString("NUM"), 0);
            description.Set(CString("VALUE"), CString(CFixedPoint(), 2));
            tooltip.m_SecondText = description.GetString();
        }
        break;
    case MAPMODE_DIPLOMACY:
    {
        CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
        CCountry const* const pPlayer = CountryOfCurrentGame(player);
        // The standing line needs a land province with an owner country. Without a player country
        // the standing shows as neutral.
        if (bLand && pOwner != nullptr)
        {
            text += CString("\n ") + m_Owner.GetName() + ": ";
            text += pPlayer != nullptr ? TooltipLocalise(StandingKey(*pPlayer, *pOwner)) : TooltipLocalise(KEY_NEUTRAL);
            text += fort;
        }
        break;
    }
    default:
        break;
    }
    tooltip.m_MainText = text;
    return tooltip;
}
