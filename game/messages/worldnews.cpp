// What this machine's player learns of the world's slower news.
#include "game/messages/worldnews.h"

#include "engine/app/sound.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/messages/messagehandler.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"
#include "game/world/rz5idler.h"

namespace worldnews
{
namespace
{
// The static modifier the curia's controller carries; its description is the curia message's effect.
constexpr char CURIA_CONTROLLER_MODIFIER[] = "curia_controller";

// This machine's player's country, or null without a game or a player.
CCountry* PlayerCountry()
{
    // The player tag is checked before the lookup, so an unset tag (id 0 or "XXX") yields null
    // without asking the current game.
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr && CMessage::IsTagSet(pGame->GetPlayer()) ? CountryOfCurrentGame(pGame->GetPlayer())
                                                                       : nullptr;
}

// Compares ids, not letters. An unset tag never matches, and without a player every piece of news
// gated on this test is dropped.
bool IsPlayerOf(CCountryTag const& Tag)
{
    CCountry const* const pPlayer = PlayerCountry();
    return pPlayer != nullptr && CMessage::IsTagSet(Tag) && pPlayer->GetCountryTag().GetID() == Tag.GetID();
}

// The player knows where the country's capital lies.
bool KnowsCapitalOf(CCountry const& Player, CCountryTag const& Tag)
{
    // A country whose capital lies outside the game counts as unknown, so news of it never passes
    // this test.
    CProvince const* const pCapital = CMessage::CapitalOf(Tag);
    return pCapital != nullptr && pCapital->IsDiscovered(Player.GetCountryTag());
}

CString NewsText(char const* pKey)
{
    // Formatted without the settings' text condition, unlike Title, which goes through the
    // handler's GetLocalizedTitle.
    return CCreateText(__FILE__, __LINE__)(CString(pKey)).GetString();
}

CString Title(char const* pKey)
{
    return CMessageHandler::AccessInstance().GetLocalizedTitle(CString(pKey));
}

void Append(CList<CMessageValue>& Values, char const* pKey, CString const& Value)
{
    // Values are kept in append order; each key names a placeholder in the type's texts.
    Values.Append(CMessageValue(CString(pKey), Value));
}

// Plays the named sound unless it is playing; a game without sound definitions (a headless one) plays nothing.
void PlayUnlessPlaying(char const* pName)
{
    // GetIdFromName with false gives a negative id for an unknown name, and in that case the sound
    // system is not touched.
    int const id = CSound::GetIdFromName(CString(pName), false);
    CSound* const pSound = id >= 0 ? CSound::AccessInstance() : nullptr;
    if (pSound != nullptr && !pSound->IsPlaying(id))
    {
        pSound->Play(id);
    }
}

// Null without a game or graphics owner. Dispatch then returns at once, so a null idler never
// becomes the object of a kept message.
CRZ5Idler* Idler()
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
}
} // namespace

void TellCentreOfTrade(CProvince& Province, bool bGained)
{
    CCountry const* const pPlayer = PlayerCountry();
    // Any province the player has discovered is news, whether the player owns it or not.
    if (pPlayer == nullptr || !Province.IsDiscovered(pPlayer->GetCountryTag()))
    {
        return;
    }
    CList<CMessageValue> values = pPlayer->GetStandardMessageList();
    Append(values, "PROV", Province.GetName());
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_GOV"));
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // Tag one is the owner, but the province is given, so both the message's place and
    // ZoomToProvince go to the province itself.
    handler.DoMessage(handler.MakeMessage(bGained ? "COTGAIN" : "COTREMOVE", values, Province.GetOwner(), &Province,
                                          CCountryTag()),
                      &handler, &CMessageHandler::ZoomToProvince);
}

void TellCore(CCountry const& Country, CProvince& Province, bool bGained)
{
    if (!IsPlayerOf(Country.GetCountryTag()))
    {
        return;
    }
    // A lost core carries no standard values, only MESSENGER and PROV.
    CList<CMessageValue> values = bGained ? Country.GetStandardMessageList() : CList<CMessageValue>();
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_CHAN"));
    Append(values, "PROV", Province.GetName());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    handler.DoMessage(handler.MakeMessage(bGained ? "COREGAIN" : "CORELOSS", values, Country.GetCountryTag(),
                                          &Province, CCountryTag()),
                      &handler, &CMessageHandler::ZoomToProvince);
}

void TellAcceptedCulture(CCountry& Country, CCulture const& Culture, bool bGained)
{
    if (!IsPlayerOf(Country.GetCountryTag()))
    {
        return;
    }
    CList<CMessageValue> values = Country.GetStandardMessageList();
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_GOV"));
    if (bGained)
    {
        // CULTURES is added only on a gain, while CULTURE is added in both cases.
        Append(values, "CULTURES", Culture.GetName());
    }
    Append(values, "CULTURE", Culture.GetName());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // The explicit <CCountry> is needed because a null member leaves nothing to deduce T from.
    // With a null member, MakeKeptMessage keeps a plain clone, so the message has no click action.
    handler.DoMessage<CCountry>(handler.MakeMessage(bGained ? "ACCEPTEDCULTUREGAINED" : "ACCEPTEDCULTURELOST",
                                                    values, Country.GetCountryTag(), nullptr, CCountryTag()),
                                &Country, nullptr);
}

void TellTriggeredModifier(CCountry& Country, CTriggeredModifier const& Modifier, bool bGained)
{
    if (!IsPlayerOf(Country.GetCountryTag()))
    {
        return;
    }
    CList<CMessageValue> values = Country.GetStandardMessageList();
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_GOV"));
    Append(values, "NAME", Modifier.GetName());
    Append(values, "EFFECT", Modifier.GetFullDescription());
    if (bGained)
    {
        // EXPLANATION is added only on a gain.
        Append(values, "EXPLANATION", Modifier.GetExplanation());
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    handler.DoMessage<CCountry>(handler.MakeMessage(bGained ? "TRIGMOD" : "TRIGMODLOST", values,
                                                    Country.GetCountryTag(), nullptr, CCountryTag()),
                                &Country, nullptr);
}

void TellCuriaController(CCountryTag const& Controller)
{
    CCountry const* const pPlayer = PlayerCountry();
    CCountry const* const pController = CountryOfCurrentGame(Controller);
    if (pPlayer == nullptr || pController == nullptr || !CMessage::IsTagSet(Controller))
    {
        return;
    }
    char const* pType = nullptr;
    // The controller's own player gets CURIACONTROLLER. Another player hears only when it knows
    // the controller's capital; otherwise nobody is told.
    if (pPlayer == pController)
    {
        pType = "CURIACONTROLLER";
    }
    else if (KnowsCapitalOf(*pPlayer, Controller))
    {
        pType = "CURIACONTROLLEROTHER";
    }
    if (pType == nullptr)
    {
        return;
    }
    // The list starts empty here, with no standard values.
    CList<CMessageValue> values;
    Append(values, "CONTROLLER", pController->GetName());
    CMonarch const* const pRuler = pController->GetCurrentMonarch();
    CGovernment const* const pGovernment = pController->GetGovernment();
    // A missing government gives an empty title, and a ruler counts as female only when there is
    // one.
    Append(values, "MONARCHTITLE", pGovernment != nullptr
                                       ? pGovernment->GetRulerTitle(pRuler != nullptr && pRuler->IsFemale())
                                       : CString());
    CStaticModifier const* const pEffect =
        CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString(CURIA_CONTROLLER_MODIFIER));
    // A missing modifier gives an empty EFFECT rather than skipping the message.
    Append(values, "EFFECT", pEffect != nullptr ? pEffect->GetFullDescription() : CString());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // Tag two is the papacy's tag. Without a province, the message's place is the controller's
    // capital, since tag one is set.
    handler.DoMessage(handler.MakeMessage(pType, values, Controller, nullptr,
                                          CCountryDataBase::AccessInstance()->GetTag("PAP")),
                      Idler(), &CRZ5Idler::OnMessageAction);
}

void TellEmperor(CEmpire& Empire)
{
    CCountry const* const pPlayer = PlayerCountry();
    CCountryTag const& emperor = Empire.GetEmperor();
    CCountry const* const pEmperor = CMessage::IsTagSet(emperor) ? CountryOfCurrentGame(emperor) : nullptr;
    // Even the emperor's own player is told only when it knows that capital, and an emperor whose
    // country no longer exists is skipped.
    if (pPlayer == nullptr || pEmperor == nullptr || !pEmperor->Exists() || !KnowsCapitalOf(*pPlayer, emperor))
    {
        return;
    }
    CList<CMessageValue> values;
    CMonarch const* const pRuler = pEmperor->GetCurrentMonarch();
    Append(values, "KING", pRuler != nullptr ? pRuler->GetName() : CString());
    Append(values, "COUNTRY", pEmperor->GetName());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // No click action: a null member makes the kept copy a plain clone.
    handler.DoMessage<CEmpire>(handler.MakeMessage("EMPEROR", values, emperor, nullptr, CCountryTag()), &Empire,
                               nullptr);
}

void TellLeaderDied(CCountry& Country, CLeader const& Leader, CUnit const* pLedUnit)
{
    if (!IsPlayerOf(Country.GetCountryTag()))
    {
        return;
    }
    CList<CMessageValue> values = Country.GetStandardMessageList();
    Append(values, "NAME", Leader.GetName());
    Append(values, "TYPE", Leader.GetTypeName());
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_MARS"));
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountryTag const& tag = Country.GetCountryTag();
    // With a led unit, the message carries the unit's id and the click selects it. Tag one equals
    // tag two, so without a province the place is the country's capital.
    if (pLedUnit != nullptr)
    {
        handler.DoMessage(handler.MakeMessage("LEADERDIED", values, tag, nullptr, tag, pLedUnit->GetID()), &handler,
                          &CMessageHandler::SelectUnit);
        return;
    }
    handler.DoMessage(handler.MakeMessage("LEADERDIED", values, tag, nullptr, tag), Idler(),
                      &CRZ5Idler::OnMessageAction);
}

void TellUnitArrived(CUnit const& Unit, CProvince const* pProvince)
{
    // The place is the given province, else the unit's location, looked up again by id in the
    // current game; -1 is passed when the unit has no location.
    CProvince* const pPlace = ProvinceOfCurrentGame(pProvince != nullptr ? pProvince->GetID()
                                                    : Unit.GetLocation() != nullptr ? Unit.GetLocation()->GetID()
                                                                                    : -1);
    CCountry const* const pPlayer = PlayerCountry();
    // IsPlayerOf being true implies a player, so pPlayer is not null below.
    if (pPlace == nullptr || !IsPlayerOf(Unit.GetCountry()))
    {
        return;
    }
    CList<CMessageValue> values = pPlayer->GetStandardMessageList();
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_MARS"));
    Append(values, "TYPE", NewsText(Unit.IsNavy() ? "NAVY" : "ARMY"));
    Append(values, "NAME", Unit.GetName());
    Append(values, "PROV", pPlace->GetName());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountryTag const& tag = pPlayer->GetCountryTag();
    handler.DoMessage(handler.MakeMessage("UNITARRIVED", values, tag, pPlace, tag, Unit.GetID()), &handler,
                      &CMessageHandler::SelectUnit);
}

void TellTechnology(CCountry& Country, CTechnologyTable const& Table)
{
    CTechnologyStatus const* const pStatus = Country.GetTechnologyStatus();
    if (!IsPlayerOf(Country.GetCountryTag()) || pStatus == nullptr)
    {
        return;
    }
    // The sound plays once the country is known to be the player's, before any value is built.
    PlayUnlessPlaying("techadvance");
    int32_t const level = pStatus->GetLevel(Table);
    CTechnology const* const pLevel = Table.GetTech(level);
    CString bonus = pLevel != nullptr ? pLevel->GetEffectDesc(*pStatus) : CString();
    // An empty effect text is replaced by the localised "none".
    if (bonus.IsEmpty())
    {
        bonus = NewsText("none");
    }
    CMonarch const* const pRuler = Country.GetCurrentMonarch();
    CGovernment const* const pGovernment = Country.GetGovernment();
    CString const key = Table.GetKey();
    CList<CMessageValue> values;
    Append(values, "LEVEL", CString(static_cast<int>(level)));
    Append(values, "TYPE", Table.GetName());
    Append(values, "TITLE", pGovernment != nullptr
                                ? pGovernment->GetRulerTitle(pRuler != nullptr && pRuler->IsFemale())
                                : CString());
    Append(values, "BONUSEFFECT", bonus);
    // A table keyed "land_tech" gives the key "MESS_INFO_land_tech".
    Append(values, "EFFECT", NewsText((CString("MESS_INFO_") + key).GetCharPtr()));
    // land_tech is brought by the MESSAGE_HEAD_MARS messenger, naval_tech by MESSAGE_HEAD_ADM, and
    // every other table by MESSAGE_HEAD_GOV.
    Append(values, "MESSENGER", Title(key == CString("land_tech")    ? "MESSAGE_HEAD_MARS"
                                      : key == CString("naval_tech") ? "MESSAGE_HEAD_ADM"
                                                                     : "MESSAGE_HEAD_GOV"));
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // Built directly rather than through MakeMessage, so that the table's key travels as the
    // message's action text.
    CMessage const message(handler.GetMessageType(CString("TECH")), values, Country.GetCountryTag(), nullptr,
                           CCountryTag(), key, CID());
    handler.DoMessage(message, Idler(), &CRZ5Idler::OnMessageAction);
}

void TellShipsSunk(CCountry const& Owner, CProvince& Province, int32_t nShips)
{
    // Zero or fewer ships is not news.
    if (nShips <= 0 || !IsPlayerOf(Owner.GetCountryTag()))
    {
        return;
    }
    CList<CMessageValue> values = Owner.GetStandardMessageList();
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_ADM"));
    Append(values, "PROV", Province.GetName());
    Append(values, "NUMBER", CString(static_cast<int>(nShips)));
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    handler.DoMessage(handler.MakeMessage("SHIPSUNK", values, Owner.GetCountryTag(), &Province,
                                          Owner.GetCountryTag()),
                      &handler, &CMessageHandler::ZoomToProvince);
}

void TellRegent(CCountry& Country)
{
    CCountry const* const pPlayer = PlayerCountry();
    // Even for its own country, the player hears only when it knows that capital.
    if (pPlayer == nullptr || !KnowsCapitalOf(*pPlayer, Country.GetCountryTag()))
    {
        return;
    }
    CList<CMessageValue> values = Country.GetStandardMessageList();
    Append(values, "ACTOR", Country.GetName());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // The click zooms to the country's capital through that country's own member.
    handler.DoMessage(handler.MakeMessage(pPlayer == &Country ? "REGENT" : "REGENTOTHER", values,
                                          Country.GetCountryTag(), nullptr, CCountryTag()),
                      &Country, &CCountry::MessageZoomToCapital);
}

void TellTieEnded(CCountry const& Country, CCountry const& Other, bool bUnion)
{
    CCountry const* const pPlayer = PlayerCountry();
    // Only the player of Other is told.
    if (pPlayer == nullptr || pPlayer != &Other)
    {
        return;
    }
    CList<CMessageValue> values = pPlayer->GetStandardMessageList();
    Append(values, "COUNTRY", Country.GetName());
    CMonarch const* const pRuler = Country.GetCurrentMonarch();
    Append(values, "KING", pRuler != nullptr ? pRuler->GetName() : CString());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // The place is Country's capital, looked up by id in the current game.
    handler.DoMessage(handler.MakeMessage(bUnion ? "PUEND" : "RMEND", values, Country.GetCountryTag(),
                                          ProvinceOfCurrentGame(Country.GetCapital()), Other.GetCountryTag()),
                      &handler, &CMessageHandler::ZoomToProvince);
}

void TellMerchant(char const* pType, CCountryTag const& Hearer, CProvince* pLocation, CCountry const& Merchant,
                  CCountry const* pOther, CString const& OtherName, int32_t nNumber, char const* pInfoKey)
{
    CCountry const* const pPlayer = PlayerCountry();
    // The player hears only as Hearer, and only when there is a location.
    if (pPlayer == nullptr || pLocation == nullptr || !IsPlayerOf(Hearer))
    {
        return;
    }
    CList<CMessageValue> values = pPlayer->GetStandardMessageList();
    Append(values, "PROV", pLocation->GetName());
    // The optional values are added only when given: OTHER when the name is non-empty, NUMBER when
    // it is 0 or more, INFO when there is a key. A caller passing an empty name, -1 and null gets
    // none of them.
    if (!OtherName.IsEmpty())
    {
        Append(values, "OTHER", OtherName);
    }
    if (nNumber >= 0)
    {
        Append(values, "NUMBER", CString(static_cast<int>(nNumber)));
    }
    if (pInfoKey != nullptr)
    {
        Append(values, "INFO", NewsText(pInfoKey));
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // Tag one is the merchant's country; tag two is pOther's tag when pOther is given, otherwise
    // unset.
    handler.DoMessage(handler.MakeMessage(pType, values, Merchant.GetCountryTag(), pLocation,
                                          pOther != nullptr ? pOther->GetCountryTag() : CCountryTag()),
                      Idler(), &CRZ5Idler::OnMessageAction);
}

void TellCardinalDeath(CCardinal const& Dead, CCardinal const& Successor)
{
    CCountry const* const pPlayer = PlayerCountry();
    // Only players whose religion can play with the papacy hear of a cardinal's death.
    if (pPlayer == nullptr || pPlayer->GetReligion() == nullptr || !pPlayer->GetReligion()->CanPlayWithPapacy())
    {
        return;
    }
    CList<CMessageValue> values = pPlayer->GetStandardMessageList();
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_BISH"));
    Append(values, "NAME", Dead.GetName());
    CString explanation;
    // Ids are compared. If the dead cardinal was the player's, NEW_CARDINAL_EXPL_OURS is used;
    // otherwise NEW_CARDINAL_EXPL is used, with OLD set to the former controller's name, or empty
    // when that controller is not in the game.
    if (Dead.GetController().GetID() == pPlayer->GetCountryTag().GetID())
    {
        explanation = NewsText("NEW_CARDINAL_EXPL_OURS");
    }
    else
    {
        CText text = CCreateText(__FILE__, __LINE__)(CString("NEW_CARDINAL_EXPL"));
        CCountry const* const pOld = CountryOfCurrentGame(Dead.GetController());
        text.Set(CString("OLD"), pOld != nullptr ? pOld->GetName() : CString());
        explanation = text.GetString();
    }
    Append(values, "EXPLANATION", explanation);
    Append(values, "ORIGIN", Successor.GetHome() != nullptr ? Successor.GetHome()->GetName() : CString());
    Append(values, "NEWNAME", Successor.GetName());
    CCountry const* const pController = CountryOfCurrentGame(Successor.GetController());
    Append(values, "CONTROLLER", pController != nullptr ? pController->GetName() : CString());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // Tag one is the papacy's tag, so without a province the place is the papacy's capital.
    handler.DoMessage(handler.MakeMessage("CARDINALDEATH", values, CCountryDataBase::AccessInstance()->GetTag("PAP"),
                                          nullptr, CCountryTag()),
                      Idler(), &CRZ5Idler::OnMessageAction);
}

void TellPersonalUnion(CCountry& Lesser, CCountry const& Senior)
{
    CCountry const* const pPlayer = PlayerCountry();
    if (pPlayer == nullptr)
    {
        return;
    }
    char const* pType = nullptr;
    // Senior is tested first, so a player that is both gets UNIONWEMASTER. Others hear only when
    // they know either capital.
    if (pPlayer == &Senior)
    {
        pType = "UNIONWEMASTER";
    }
    else if (pPlayer == &Lesser)
    {
        pType = "UNIONWELESSER";
    }
    else if (KnowsCapitalOf(*pPlayer, Senior.GetCountryTag()) || KnowsCapitalOf(*pPlayer, Lesser.GetCountryTag()))
    {
        pType = "UNIONOTHER";
    }
    if (pType == nullptr)
    {
        return;
    }
    CMonarch const* const pRuler = Senior.GetCurrentMonarch();
    CGovernment const* const pGovernment = Senior.GetGovernment();
    CString const title = pGovernment != nullptr
                              ? pGovernment->GetRulerTitle(pRuler != nullptr && pRuler->IsFemale())
                              : CString();
    CList<CMessageValue> values;
    // MONARCHTITLE is the localised "MY", a blank and the title, while TITLE is the title alone.
    Append(values, "MONARCHTITLE", NewsText("MY") + CString(" ") + title);
    Append(values, "TITLE", title);
    Append(values, "MESSENGER", Title("MESSAGE_HEAD_CHAN"));
    Append(values, "INHERITED", Lesser.GetName());
    Append(values, "COUNTRY", Senior.GetName());
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // The click zooms to the lesser country's capital.
    handler.DoMessage(handler.MakeMessage(pType, values, Senior.GetCountryTag(), nullptr, Lesser.GetCountryTag()),
                      &Lesser, &CCountry::MessageZoomToCapital);
}
} // namespace worldnews
