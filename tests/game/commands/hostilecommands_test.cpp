// Hostile command packets: every command the factory knows, with members both plausible for the game and not, written
// in both forms, cut and damaged, read through the factory and validated, executed when valid, in a prepared game:
// nothing crashes, and a command its validation refuses changes nothing when a session is given it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "engine/session/commandfiletransfer.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/countrycommands.h"
#include "game/commands/economycommands.h"
#include "game/commands/leadercommands.h"
#include "game/commands/policycommands.h"
#include "game/commands/religioncommands.h"
#include "game/commands/setupcommands.h"
#include "game/commands/timecommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/world/digest.h"
#include "support/logrecorder.h"
#include "tests/game/commands/commandfiller.h"
#include "tests/game/commands/commandgame.h"

namespace
{
// Fills a command's members with values of the game: provinces, countries and objects that exist, small amounts, so
// that many commands pass their validation and execute; what it cannot make plausible it leaves to the plain filler.
class CPlausibleFiller
{
public:
    explicit CPlausibleFiller(CGameState const& game, uint32_t seed)
        : m_Game(game)
        , m_nState(seed)
    {
    }

    uint32_t Next()
    {
        m_nState = m_nState * 1103515245u + 12345u;
        return (m_nState >> 8) & 0xFFFFFFu;
    }

    void Fill(int32_t& value)
    {
        // Mostly a province of the game (the commonest id); now and then a small count or the first and last ids.
        uint32_t const provinces = static_cast<uint32_t>(m_Game.GetProvinces().size());
        switch (Next() % 6)
        {
        case 0:
            value = static_cast<int32_t>(Next() % 5);
            break;
        case 1:
            value = static_cast<int32_t>(provinces) - 1;
            break;
        default:
            value = 1 + static_cast<int32_t>(Next() % (provinces > 1 ? provinces - 1 : 1));
        }
    }
    void Fill(bool& value) { value = (Next() & 1u) != 0; }
    void Fill(CFixedPoint& value) { value = commandfiller::Raw(static_cast<int32_t>(Next() % 3000)); }
    void Fill(CCountryTag& tag)
    {
        CArray<CCountry*> const& countries = m_Game.GetCountries();
        CCountry const* const pCountry = countries.size() > 1 ? countries[1 + Next() % (countries.size() - 1)] : nullptr;
        tag = pCountry != nullptr ? pCountry->GetCountryTag() : CCountryTag();
    }
    template<class T>
    void Fill(T& value)
    {
        m_Plain.Fill(value);
    }

    template<class T>
    void operator()(int /*key*/, T&& value)
    {
        Fill(value);
    }
    template<class T>
    void Optional(int /*key*/, bool /*write*/, T&& value)
    {
        Fill(value);
    }
    template<class T>
    void Repeated(int /*key*/, CList<T>& values)
    {
        for (int i = 0; i < 2; ++i)
        {
            T value{};
            Fill(value);
            values.Append(value);
        }
    }

private:
    CGameState const& m_Game;
    uint32_t m_nState;
    commandfiller::CFiller m_Plain;
};

template<class T, class TFiller>
concept CFillableBy = requires(T& command, TFiller& filler) { T::VisitMembers(command, filler); };

using CPlausibleMaker = std::function<std::unique_ptr<CCommand>(CPlausibleFiller&)>;

template<class T>
std::unique_ptr<CCommand> MakePlausiblyFilled(CPlausibleFiller& filler)
{
    auto pCommand = std::make_unique<T>();
    if constexpr (CFillableBy<T, CPlausibleFiller>)
    {
        T::VisitMembers(*pCommand, filler);
    }
    return pCommand;
}

template<class... T>
std::map<int, CPlausibleMaker> PlausibleMakersOf(commandfiller::SCommandClasses<T...>)
{
    std::map<int, CPlausibleMaker> makers;
    (makers.emplace(T().GetSpecificTokenType(), &MakePlausiblyFilled<T>), ...);
    return makers;
}

// The game's command classes, filled plausibly; every other command the factory knows is taken with the members of
// its prototype.
std::map<int, CPlausibleMaker> const& Makers()
{
    static std::map<int, CPlausibleMaker> const MAKERS = PlausibleMakersOf(commandfiller::GameCommandClasses{});
    return MAKERS;
}

// Every token the factory holds a prototype for.
std::vector<int> KnownTokens()
{
    std::vector<int> tokens;
    int32_t const count = CCommandFactory::GetPrototypeCount();
    for (int token = 0; token <= 0xFFFF && static_cast<int32_t>(tokens.size()) < count; ++token)
    {
        if (CCommandFactory::FindPrototype(token) != nullptr)
        {
            tokens.push_back(token);
        }
    }
    return tokens;
}

// A host runs a command it read and sends its own written form on; every other machine runs what that form reads
// as, and a text command log replays what the text form reads as. So each form of a command that read must read back
// as a command that writes the same form again.
void ExpectFormsReadBackUnchanged(CCommand const& command)
{
    std::string const binary = commandtest::Written(command, true);
    std::string const text = commandtest::Written(command, false);
    std::unique_ptr<CCommand> const pFromBinary = commandtest::ReadBack(binary, true);
    ASSERT_NE(pFromBinary, nullptr) << text;
    EXPECT_EQ(commandtest::Written(*pFromBinary, true), binary) << text;
    std::unique_ptr<CCommand> const pFromText = commandtest::ReadBack(text, false);
    ASSERT_NE(pFromText, nullptr) << text;
    EXPECT_EQ(commandtest::Written(*pFromText, false), text);
}

class hostile_commands : public commandtest::command_game
{
protected:
    // Reads the bytes; what reads is validated and, when valid, executed. A refused command is also given to the
    // session now and then (the first few of each command), which must leave the game as it was.
    void Try(std::string const& bytes, bool binary)
    {
        std::unique_ptr<CCommand> const pRead = commandtest::ReadBack(bytes, binary);
        if (pRead == nullptr)
        {
            return;
        }
        ++m_nRead;
        ExpectFormsReadBackUnchanged(*pRead);
        // The command's own members are read into a command of the class its token names.
        CCommand const* const pPrototype = CCommandFactory::FindPrototype(pRead->GetSpecificTokenType());
        ASSERT_NE(pPrototype, nullptr);
        CCommand const& read = *pRead;
        EXPECT_EQ(typeid(read), typeid(*pPrototype));
        if (pRead->IsValid())
        {
            ++m_nExecuted;
            pRead->Execute();
            return;
        }
        if (m_nRefusedChecks-- > 0 && !pRead->IsAsynchronous())
        {
            uint64_t const before = ComputeDigest(*m_pGame);
            Session().Post(pRead->Clone(Session().GetName()).release(), false);
            ExecutePosted();
            EXPECT_EQ(ComputeDigest(*m_pGame), before) << "a refused command changed the game:\n"
                                                       << commandtest::Written(*pRead, false);
        }
    }

    // The command's forms whole, cut at every length and damaged (three bytes overwritten, `runs` times per form).
    void Attack(CCommand const& command, int runs)
    {
        for (bool const binary : { true, false })
        {
            std::string const bytes = commandtest::Written(command, binary);
            Try(bytes, binary);
            for (size_t length = 0; length < bytes.size(); ++length)
            {
                Try(bytes.substr(0, length), binary);
            }
            uint64_t state = static_cast<uint64_t>(command.GetSpecificTokenType()) * 0x9E3779B97F4A7C15ull + (binary ? 3 : 5);
            for (int run = 0; run < runs; ++run)
            {
                std::string damaged = bytes;
                for (int flip = 0; flip < 3; ++flip)
                {
                    state = state * 6364136223846793005ull + 1442695040888963407ull;
                    damaged[(state >> 33) % damaged.size()] = static_cast<char>(state >> 56);
                }
                Try(damaged, binary);
            }
        }
    }

    int64_t m_nRead = 0;
    int64_t m_nExecuted = 0;
    int32_t m_nRefusedChecks = 0;
};

TEST_F(hostile_commands, EveryKnownCommandCutDamagedOrFilledWithGameValuesIsReadValidatedAndRunWithoutHarm)
{
    support::CLogRecorder quiet;
    std::vector<int> const tokens = KnownTokens();
    ASSERT_EQ(static_cast<int32_t>(tokens.size()), CCommandFactory::GetPrototypeCount());
    ASSERT_GT(tokens.size(), 50u);
    std::set<int> executedTokens;
    for (int const token : tokens)
    {
        SCOPED_TRACE(token);
        m_nRefusedChecks = 3;
        int64_t const executedBefore = m_nExecuted;
        // The prototype's own members.
        std::unique_ptr<CCommand> const pDefault = CCommandFactory::CreateCommand(token, CString("game"));
        ASSERT_NE(pDefault, nullptr);
        Attack(*pDefault, 40);
        // Members of the game, several draws of them.
        auto const maker = Makers().find(token);
        if (maker != Makers().end())
        {
            for (uint32_t seed = 1; seed <= 4; ++seed)
            {
                CPlausibleFiller filler(*m_pGame, seed * 7919u + static_cast<uint32_t>(token));
                std::unique_ptr<CCommand> const pFilled = maker->second(filler);
                Attack(*pFilled, 40);
            }
        }
        if (m_nExecuted > executedBefore)
        {
            executedTokens.insert(token);
        }
        if (HasFatalFailure())
        {
            return;
        }
    }
    // The attack reached the commands' rules, not only their readers.
    EXPECT_GT(m_nRead, 1000);
    EXPECT_GT(executedTokens.size(), 10u);
    // The game still runs its days.
    RunDays(3);
}

TEST_F(hostile_commands, ADamagedFormNeverTurnsIntoACommandOfAnotherClassUnlessItsTokenWasHit)
{
    support::CLogRecorder quiet;
    for (int const token : KnownTokens())
    {
        SCOPED_TRACE(token);
        std::unique_ptr<CCommand> const pCommand = CCommandFactory::CreateCommand(token, CString("game"));
        std::string const bytes = commandtest::Written(*pCommand, true);
        // Bytes after the token's two: whatever they become, the token keeps the class.
        uint64_t state = static_cast<uint64_t>(token) + 11;
        for (int run = 0; run < 40 && bytes.size() > 2; ++run)
        {
            std::string damaged = bytes;
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            damaged[2 + (state >> 33) % (damaged.size() - 2)] = static_cast<char>(state >> 56);
            std::unique_ptr<CCommand> const pRead = commandtest::ReadBack(damaged, true);
            if (pRead != nullptr)
            {
                EXPECT_EQ(pRead->GetSpecificTokenType(), token);
            }
        }
    }
}
} // namespace
