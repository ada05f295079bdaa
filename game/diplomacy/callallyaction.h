// The call to allies: a country at war asks an ally (or its overlord) to join its war against an enemy.
#pragma once

#include <cstdint>
#include <memory>

#include "game/diplomacy/diplomaticaction.h"

class CWar;

// The actor calls the recipient into its war against the enemy ("versus").
// The recipient answers: accepting puts it on the actor's side, declining
// breaks the alliance and gives the actor a claim on it.
class CCallAllyAction final : public CDiplomaticAction
{
public:
    CCallAllyAction();
    CCallAllyAction(CCountryTag const& Actor, CCountryTag const& Recipient, CCountryTag const& Versus,
                    CRZ5Date const& Date);
    CCallAllyAction(CCallAllyAction const& Other);

    // Nothing for the request; the answers join the war or break the alliance.
    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    bool IsValid() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override;
    bool RequireAcceptance() const override { return IsRequest(); }
    CString GetTag() const override;

    // The base keys, then versus.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

    CCountryTag const& GetVersus() const { return m_Versus; }
    // The war the actor fights against the enemy; null when there is none.
    CWar* GetWar() const;

private:
    void ExecuteAccepted();
    void ExecuteDeclined();

    CCountryTag m_Versus;
};
