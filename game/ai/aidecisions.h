// CAIDecisions: the computer opponent's country-wide decisions on court, economy and forces, taken without agents.
#pragma once

#include <functional>
#include <memory>

#include "game/country/countrytag.h"
#include "game/rules/modifier.h"

class CAdvisor;
class CAIRandom;
class CCommand;
class CCountry;
class CCurrentGameState;

// Owned by the computer opponent of one country, which calls the decisions
// from its daily and monthly turns. Every decision acts only by posting
// commands, like a player; none changes the game state itself, so a turn
// never sees the effect of its own commands. Every random choice is drawn
// from the opponents' generator given at construction.
class CAIDecisions
{
public:
    // Where the commands go: by default to the session of the running game.
    using CPoster = std::function<void(std::unique_ptr<CCommand> command)>;
    // Whether the country's king prepares a war, which holds back disbanding.
    using CWarPreparation = std::function<bool()>;

    CAIDecisions(CCountryTag const& country, CAIRandom& random);
    CAIDecisions(CAIDecisions const&) = delete;
    CAIDecisions& operator=(CAIDecisions const&) = delete;
    ~CAIDecisions();

    CCountryTag const& GetCountry() const { return m_Country; }
    void SetPoster(CPoster poster) { m_Post = std::move(poster); }
    // Without one, no war is being prepared.
    void SetWarPreparation(CWarPreparation preparing) { m_PreparingWar = std::move(preparing); }

    // One weight per modifier kind, by which advisors are rated: 0 for the
    // research cost and speed kinds of every naval technology table while
    // the country has no port, 1 for everything else.
    void CalcTechWeights();
    CModifier const& GetTechWeights() const { return m_TechWeights; }

    // Court and economy, each posting at most one command.
    void HireAdvisors();
    void ImproveGovernment();
    void ChangePolicies();
    void AddSomeIdeas();
    void SetSliders();
    // The ideas' worths that AddSomeIdeas sums over every opponent for the
    // log start over: a cleared game's sums do not reach the next game's log.
    static void ForgetIdeaStatistics();

    // Housekeeping of the forces.
    void AssignLeaders();
    void DealWithOccupiedColonies();
    void DisbandExtras();
    void DisbandMercenaries();
    void ScuttleOldShips();
    void UpgradeTroops();

private:
    // The country while it is part of a running game; null otherwise.
    CCountry* AccessCountry() const;
    void Post(std::unique_ptr<CCommand> command) const;
    bool IsPreparingWar() const;
    // War, or a war being prepared: no regiment is given up.
    bool HoldsItsForces(CCountry const& country) const;
    // Maintenance of armies and fleets at full sliders plus this month's interest.
    static float FixedCosts(CCountry const& country);
    float AdvisorWorth(CCountry const& country, CAdvisor const& advisor) const;

    CModifier m_TechWeights;
    CCountryTag m_Country;
    CAIRandom& m_Random;
    CPoster m_Post;
    CWarPreparation m_PreparingWar;
};
