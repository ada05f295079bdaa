// The commands by which countries change the set of countries: an overlord releases a vassal, two claimants go
// to war over a vacant throne; and which machine may give the discovery of a province.
#include <memory>
#include <ostream>

#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/script/eventmanager.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/revoltmanager.h"

namespace
{
// The amount added to the overlord's relation with the released country in step 5.
constexpr int32_t VASSAL_RELATION = 500;
constexpr char MESSAGE_SUCCESSION_WAR[] = "SUCCESSIONWAR";

// The provinces the overlord hands over: the released country's cores that the
// overlord owns and controls, its own capital excepted.
CList<CProvince*> ProvincesToHandOver(CCountry const& released, CCountry const& overlord)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CList<CProvince*> provinces;
    int32_t const overlordId = overlord.GetCountryTag().GetID();
    for (int32_t const id : released.GetCoreProvinces())
    {
        CProvince* const pProvince = eventworld::ProvinceOfGame(*pGame, id);
        // Three kinds of core are skipped: ids that do not resolve, the overlord's capital, and a
        // province already collected.
        if (pProvince == nullptr || id == overlord.GetCapital() || provinces.Find(pProvince).IsValid())
        {
            continue;
        }
        // Both the owner and the controller must be the overlord. With cores 10, 11 and 12, where
        // 11 is the overlord's capital and 12 is occupied by a third country, only 10 is handed
        // over.
        if (pProvince->GetOwner().GetID() == overlordId && pProvince->GetController().GetID() == overlordId)
        {
            provinces.Append(pProvince);
        }
    }
    return provinces;
}

// Whether the local player knows where the country's capital lies.
bool PlayerKnowsCapitalOf(CGameState const& game, CCountry const& country)
{
    CCountryTag const player = game.GetPlayer();
    CProvince const* const pCapital = eventworld::ProvinceOfGame(game, country.GetCapital());
    // A player ID of 0 stands for no local player, and then nothing is known.
    return player.GetID() != 0 && pCapital != nullptr && pCapital->IsDiscovered(player);
}
} // namespace

bool CCreateVassalCommand::IsValid() const
{
    CCountry const* const pReleased = CountryOfCurrentGame(m_Released);
    CCountry const* const pOverlord = CountryOfCurrentGame(m_Overlord);
    // The released country must not exist yet, and the overlord must exist.
    if (pReleased == nullptr || pOverlord == nullptr || pReleased == pOverlord || pReleased->Exists() ||
        !pOverlord->Exists())
    {
        return false;
    }
    // A release that hands nothing over would leave a vassal without land.
    return !ProvincesToHandOver(*pReleased, *pOverlord).IsEmpty();
}

void CCreateVassalCommand::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pReleased = CountryOfCurrentGame(m_Released);
    CCountry* const pOverlord = CountryOfCurrentGame(m_Overlord);
    // Execute checks the countries again and builds the province list afresh instead of reusing
    // the one IsValid built.
    if (pGame == nullptr || pReleased == nullptr || pOverlord == nullptr || pReleased == pOverlord)
    {
        return;
    }
    // 1.
    CList<CProvince*> provinces = ProvincesToHandOver(*pReleased, *pOverlord);
    if (provinces.IsEmpty())
    {
        return;
    }
    // 2. Releasing a people whose faith forbids annexing them earns respect.
    CReligion const* const pReligion = pReleased->GetReligion();
    if (pReligion != nullptr && !pReligion->CanBeAnnexed())
    {
        // One point of badboy comes off for each province handed over: releasing three provinces
        // lowers it by 3.
        pOverlord->AddBadboy(-CFixedPoint(static_cast<int>(provinces.GetCount())));
    }
    // 3. The new country rises with its ruler; it gets no second one, which
    // would send the first to its list of former rulers on the day he came.
    CRevoltManager::AccessInstance().CreateCountry(m_Released, provinces);
    // 4.
    auto pVassal = std::make_unique<CVassal>();
    pVassal->Init(m_Overlord, m_Released, CCurrentGameState::Today());
    // The diplomacy store takes ownership of the vassal record.
    pGame->AccessDiplomacy().AddOwnedActive(std::move(pVassal));
    // 5.
    pOverlord->ChangeRelation(m_Released, CFixedPoint(VASSAL_RELATION));
    // 6.
    CGovernment const* const pOverlordGovernment = pOverlord->GetGovernment();
    CGovernment const* const pVassalGovernment = pReleased->GetGovernment();
    if (pOverlordGovernment != nullptr && pVassalGovernment != nullptr && !pOverlordGovernment->IsReligious() &&
        pVassalGovernment->IsReligious())
    {
        // A religious government of the new vassal is replaced by the overlord's only when the
        // overlord's own government is not religious.
        pReleased->SetGovernment(pOverlordGovernment, true);
    }
    // 8.
    pReleased->RefreshKnowledge();
    // Both countries are refreshed after the provinces, the vassal record and the relation have
    // changed.
    pOverlord->RefreshKnowledge();
}

bool CCreateSuccessionWarCommand::IsValid() const
{
    CCountry const* const pThrone = CountryOfCurrentGame(m_Throne);
    CCountry const* const pFirst = CountryOfCurrentGame(m_Attacker);
    CCountry const* const pSecond = CountryOfCurrentGame(m_Defender);
    // The throne only has to resolve, not to exist; the two claimants must be different countries
    // that both exist.
    if (pThrone == nullptr || pFirst == nullptr || pSecond == nullptr || pFirst == pSecond || !pFirst->Exists() ||
        !pSecond->Exists())
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pFirst->FindRelation(m_Defender);
    // Having no relation at all counts as not being at war.
    return pStatus == nullptr || !pStatus->HasWar();
}

void CCreateSuccessionWarCommand::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pThrone = CountryOfCurrentGame(m_Throne);
    CCountry* const pFirst = CountryOfCurrentGame(m_Attacker);
    CCountry* const pSecond = CountryOfCurrentGame(m_Defender);
    if (pGame == nullptr || pThrone == nullptr || pFirst == nullptr || pSecond == nullptr || pFirst == pSecond)
    {
        return;
    }
    // 1.
    {
        CDeclareWarAction declaration(m_Attacker, m_Defender, true, CCurrentGameState::Today());
        // The declaration object lives only for this block; the war is then found through the
        // attacker's relation to the defender.
        declaration.Execute();
    }
    CDiplomacyStatus const* const pStatus = pFirst->FindRelation(m_Defender);
    CWar* const pWar = pStatus != nullptr ? pStatus->GetWar() : nullptr;
    if (pWar == nullptr)
    {
        // When the declaration opened no war, the error is logged and the throne never joins.
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The succession war of " << m_Attacker.GetTagString()
                                                    << " on " << m_Defender.GetTagString() << " did not begin"
                                                    << std::endl;
        return;
    }
    // 2.
    pWar->AddAttacker(m_Throne, true, false);
    pWar->SetSuccessionTarget(m_Throne);
    // The name is generated only after the throne has joined as an attacker and been set as the
    // succession target.
    pWar->GenerateName(true, false);
    // 3.
    CDiplomacyStatus const* const pThroneStatus = pThrone->FindRelation(m_Defender);
    if (pThroneStatus != nullptr && pThroneStatus->GetAlliance() != nullptr)
    {
        // Any alliance between the throne and the defender is ended, since the throne now fights
        // on the attacking side.
        declarewar::EndRelation(pThroneStatus->GetAlliance());
    }
    // 4. and 5.
    if (PlayerKnowsCapitalOf(*pGame, *pThrone))
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CCountry const* const pPlayer = CountryOfCurrentGame(pGame->GetPlayer());
        // The message values start from the local player's standard list, or from an empty list
        // when the player has no country.
        CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
        values.Append(CMessageValue(CString("FIRST"), pFirst->GetName()));
        values.Append(CMessageValue(CString("SECOND"), pSecond->GetName()));
        values.Append(CMessageValue(CString("TARGET"), m_Throne.GetAdjective()));
        values.Append(CMessageValue(CString("NATION"), pThrone->GetName()));
        // The message is raised about the throne's tag and carries the handler's ZoomToProvince
        // callback.
        handler.DoMessage(handler.MakeMessage(MESSAGE_SUCCESSION_WAR, values, m_Throne, nullptr, CCountryTag()),
                          &handler, &CMessageHandler::ZoomToProvince);
    }
}

int32_t CDiscoverCommand::GetActingMachine() const
{
    // Nobody's machine: only the master may give it.
    constexpr int32_t MASTER_ONLY = -2;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || CountryOfCurrentGame(m_Country) == nullptr ||
        pGame->GetControllerType(m_Country) == CONTROLLER_COMPUTER)
    {
        // A country that does not resolve, or one the computer controls, is answered by the master
        // alone.
        return MASTER_ONLY;
    }
    for (CHuman const& human : pGame->GetHumans())
    {
        // Humans with no session are skipped. The first human who holds the country with a session
        // decides the machine; when there is none, only the master may act.
        if (human.GetSessionID() != CHuman::NO_SESSION_ID && human.GetCountryTag().GetID() == m_Country.GetID())
        {
            return human.GetSessionID();
        }
    }
    return MASTER_ONLY;
}
