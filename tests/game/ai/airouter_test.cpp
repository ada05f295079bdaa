// The computer opponents' router: subscribers of a kind hear of its events, in order, until they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/airouter.h"
#include "game/country/country.h"
#include "game/military/unit.h"

namespace
{
// A test subscriber that appends one line per event it hears, of the form "<name> war <attacker>
// <defender>" or "<name> army", to a shared vector. The test can then check who heard what, and in
// which order.
class CListener : public CAISubscriber
{
public:
    CListener(std::string name, std::vector<std::string>* pHeard)
        : m_Name(std::move(name))
        , m_pHeard(pHeard)
    {
    }
    void NotifyWar(CCountry& attacker, CCountry& defender) override
    {
        m_pHeard->push_back(m_Name + " war " + attacker.GetCountryTag().GetTag() + " " + defender.GetCountryTag().GetTag());
    }
    void NotifyArmyDeleted(CArmy& /*army*/) override { m_pHeard->push_back(m_Name + " army"); }

private:
    std::string m_Name;
    // Not owned: it points at the test's local vector, which is declared before the listeners and
    // so outlives them.
    std::vector<std::string>* m_pHeard;
};

class router : public ::testing::Test
{
protected:
    // The router's subscriptions are static. Clearing them after every test stops a listener that
    // has already been destroyed from being called in a later test.
    void TearDown() override { CAIRouter::Clear(); }
};
} // namespace

TEST_F(router, SubscribersOfAKindHearItInTheOrderTheySubscribed)
{
    std::vector<std::string> heard;
    CListener first("first", &heard);
    CListener second("second", &heard);
    CAIRouter::Subscribe(AI_NOTIFY_WAR, &first);
    CAIRouter::Subscribe(AI_NOTIFY_WAR, &second);
    // Only second subscribes to army deletions, so first must not appear after the war lines.
    CAIRouter::Subscribe(AI_NOTIFY_ARMY_DELETED, &second);
    CCountry attacker(CCountryTag("SRN", 2));
    CCountry defender(CCountryTag("CRV", 3));
    CAIRouter::Notify(AI_NOTIFY_WAR, &CAISubscriber::NotifyWar, attacker, defender);
    CArmy army;
    CAIRouter::NotifyArmyDeleted(army);
    // War lines come in subscription order, first then second, and are followed by the single army
    // line.
    EXPECT_EQ(std::vector<std::string>({ "first war SRN CRV", "second war SRN CRV", "second army" }), heard);
}

TEST_F(router, ASubscriberThatIsGoneHearsNothing)
{
    std::vector<std::string> heard;
    {
        // The listener is destroyed at the end of this block while still subscribed. The empty
        // result below requires that the router never calls it afterwards.
        CListener gone("gone", &heard);
        CAIRouter::Subscribe(AI_NOTIFY_WAR, &gone);
    }
    CCountry attacker(CCountryTag("SRN", 2));
    CCountry defender(CCountryTag("CRV", 3));
    CAIRouter::Notify(AI_NOTIFY_WAR, &CAISubscriber::NotifyWar, attacker, defender);
    // A kind outside the table is ignored.
    CAIRouter::Notify(static_cast<CAINotificationType>(99), &CAISubscriber::NotifyWar, attacker, defender);
    // Neither the destroyed subscriber nor the out-of-range kind may produce a line.
    EXPECT_TRUE(heard.empty());
}
