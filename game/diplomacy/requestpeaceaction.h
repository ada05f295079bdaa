// CRequestPeaceAction: a country at war proposes peace terms to an enemy; the accepted answer carries them out.
#pragma once

#include <cstdint>
#include <memory>

#include "game/diplomacy/diplomaticaction.h"
#include "game/war/peaceoffer.h"

class CAIForeignMinister;
class CReader;
class CWar;
class CWriter;

// The actor offers to give (concessions, a white peace) or demands. The
// request waits for the recipient's answer; the accepted answer applies the
// terms and takes the givers and takers out of the war. Givers, takers and
// the better flag are computed again on every copy, from the war as it
// stands then.
class CRequestPeaceAction final : public CDiplomaticAction
{
public:
    // The factory's empty request between "---" and "---".
    CRequestPeaceAction();
    // A request with the terms (their givers and takers are not copied).
    CRequestPeaceAction(CCountryTag const& Actor, CCountryTag const& Recipient, CPeaceOffer const& Terms,
                        CRZ5Date const& Date);
    // The base fields and the terms, then givers, takers and the better flag of the war now.
    CRequestPeaceAction(CRequestPeaceAction const& Other);
    ~CRequestPeaceAction() override;

    // The accepted answer carries out the terms; the declined one costs the
    // recipient of a better demand its stability. The request changes nothing.
    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override { return CString(); }
    // The two are at war, both sides hold countries, one of the two leads a
    // side, a vassal does not leave its overlord's war, and the terms are
    // readable, not negative and (for the request and the acceptance) each
    // one of the candidates the peace window offers now.
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // The chance a computer-run recipient accepts, weighed over every degree of its patience with a young war
    // that nothing decides; it draws nothing and tells the recipient's opponent nothing.
    int32_t GetAIAcceptance() const override;
    // The recipient's answer: the patience is drawn from the opponents' generator and, on the session master, the
    // recipient's foreign minister records the offer. Terms it asked for itself are always accepted.
    int32_t DecideAIAcceptance() const override;
    bool RequireAcceptance() const override { return IsRequest(); }
    CString GetTag() const override { return CString("PEACE"); }

    CPeaceOffer GetPeaceTerms() const { return m_Terms; }
    CPeaceOffer const& GetTerms() const { return m_Terms; }
    CPeaceOffer& AccessTerms() { return m_Terms; }

    // The base keys, then the terms block.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    int32_t ScoreForComputer(bool answering) const;
    // The foreign minister of the recipient's computer opponent on the session master; null elsewhere.
    CAIForeignMinister* RecipientsForeignMinister() const;
    // The war the actor's status towards the recipient points to, or null.
    CWar* GetWar() const;
    // The rules of the war: sides, a leader among the two, no vassal leaving its overlord's war.
    bool IsWarAllowingPeace() const;
    // The recipient has an overlord whose war with the actor is this very war (both may be none).
    bool IsOverlordsWar() const;
    void ExecuteDeclined();
    void ExecuteAccepted();
    // Posts the answer's news for the local player (the game's log stands for the message).
    void Report(char const* weKey, char const* wereKey, char const* otherKey, CString const& terms) const;

    CPeaceOffer m_Terms;
};
