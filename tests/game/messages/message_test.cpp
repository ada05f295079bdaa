// The message record and the messages' click actions: the province a message takes from its countries, copies,
// the log line, and selecting and centring through the idler, with ids that name no unit and a missing map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/messages/message.h"
#include "game/messages/messagehandler.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "game/world/rulesworld.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace
{
using support::TextOf;

// Notes every selection, centring and map text, in order.
class CMessageScreenIdler : public CRZ5Idler
{
public:
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCountryTag(); }
    // CenterToProvince is const in the idler's interface, which is why m_Calls is mutable: a
    // centring must still be recorded.
    void CenterToProvince(CProvince const* pProvince) const override
    {
        m_Calls.push_back("centre " + Number(pProvince));
    }
    void DeselectAll() override { m_Calls.push_back("deselect"); }
    // Selection is judged only against the last province given to SelectProvince, so the handler
    // can tell that a province is already selected and skip re-selecting it.
    bool IsProvinceSelected(CProvince const* pProvince) const override { return pProvince == m_pSelected; }
    void SelectProvince(CProvince* pProvince) override
    {
        m_pSelected = pProvince;
        m_Calls.push_back("select province " + Number(pProvince));
    }
    // The unit is recorded by the province it stands in, not by its message's province, so a unit
    // call names where the army is; pUnit is dereferenced, so the handler must never pass a null
    // unit here.
    void SelectUnit(CUnit* pUnit) override { m_Calls.push_back("select unit " + Number(pUnit->GetLocation())); }
    // Only MAP_TEXT_SHOWN is recorded; the other results go back to the handler unrecorded, so the
    // handler's reaction to them can be seen only in the log.
    EMapText ShowMapText(CString const& type, CProvince const* pProvince, CString const& text) override
    {
        if (m_eMapText == MAP_TEXT_SHOWN)
        {
            m_Calls.push_back("text " + TextOf(type) + " " + Number(pProvince) + " " + TextOf(text));
        }
        return m_eMapText;
    }

    mutable std::vector<std::string> m_Calls;
    CProvince* m_pSelected = nullptr;
    // Tests set MAP_TEXT_NO_TYPE or MAP_TEXT_NO_MAP here to steer the handler down its failure
    // paths.
    EMapText m_eMapText = MAP_TEXT_SHOWN;

private:
    static std::string Number(CProvince const* pProvince)
    {
        // A null province reads as "none", so expected call lists stay plain text.
        return pProvince != nullptr ? std::to_string(pProvince->GetID()) : std::string("none");
    }
};

// A registered object that is no unit.
class CNotAUnit : public CReferenceObject
{
};

// The sample world's rules and countries on twelve provinces, with texts, an idler and a message type.
class message_world : public rulesworld::rules_world
{
protected:
    // Twelve provinces give the ids 0 to 11 that Province(n) takes; 11 is the highest any case
    // uses.
    int32_t NumberOfProvinces() const override { return 12; }
    bool WithTexts() const override { return true; }

    void SetUp() override
    {
        rulesworld::rules_world::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        // Month and day count from zero: (1453, 4, 29) prints as "30 May, 1453", and (1460, 0, 0)
        // as "1 January, 1460".
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1453, 4, 29));
        // Every select, centre and map text the handler makes goes to m_Idler through this owner;
        // TearDown clears it so the game state keeps no pointer to a fixture member that is about
        // to go.
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(&m_Idler);
        // Dropping the handler first gives each test only the two types below, since a type read
        // earlier would keep its first definition.
        CMessageHandler::UninitialiseInstance();
        // PROVINCELOST and UNITARRIVED are the only names defined; any other name falls to the
        // null type.
        support::CInput const Types("PROVINCELOST = { popup = yes }\nUNITARRIVED = { }\n");
        CMessageHandler::AccessInstance().InitTypes(Types.MakeReader(false).release());
        // These capitals are what a message without a province of its own falls back on: SRN gives
        // 7, CRV gives 3.
        ASSERT_TRUE(Country("SRN").SetCapital(7, false));
        ASSERT_TRUE(Country("CRV").SetCapital(3, false));
    }
    void TearDown() override
    {
        // The owner is cleared before the handler and the base world go, so nothing can call into
        // the idler while they are torn down.
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        CMessageHandler::UninitialiseInstance();
        rulesworld::rules_world::TearDown();
    }

    static CMessageType* Type(char const* pName)
    {
        return CMessageHandler::AccessInstance().GetMessageType(CString(pName));
    }
    // A message of PROVINCELOST with the values, tags, province and id.
    static CMessage Message(CCountryTag const& One, CProvince* pProvince, CCountryTag const& Two,
                            CID const& Id = CID(), CList<CMessageValue> const& Values = CList<CMessageValue>())
    {
        return CMessage(Type("PROVINCELOST"), Values, One, pProvince, Two, CString(), Id);
    }
    // It keeps CRV's id but carries the text XXX, and the cases show it counts as no country: with
    // an empty first tag it gives no province at all, rather than CRV's capital.
    static CCountryTag NoCountryXXX() { return CCountryTag("XXX", Tag("CRV").GetID()); }

    CMessageScreenIdler m_Idler;
};

std::string NumberOf(CProvince const* pProvince)
{
    // The same rendering as the idler's own, so the tests' expectations and recorded calls compare
    // as like for like.
    return pProvince != nullptr ? std::to_string(pProvince->GetID()) : std::string("none");
}
} // namespace

TEST_F(message_world, AMessageWithoutProvinceTakesTheCapitalOfItsFirstSetCountry)
{
    struct SCase
    {
        char const* m_pWhat;
        CCountryTag m_One;
        int32_t m_nProvince;
        CCountryTag m_Two;
        char const* m_pExpected;
    };
    // Worked case: "XXX, then tag two" skips the first tag, because XXX is no country, and takes
    // CRV's capital 3; an explicit province such as 11 always wins over both tags.
    SCase const Cases[] = {
        { "tag one", Tag("SRN"), -1, Tag("CRV"), "7" },
        { "XXX, then tag two", NoCountryXXX(), -1, Tag("CRV"), "3" },
        { "no country, then tag two", CCountryTag(), -1, Tag("CRV"), "3" },
        { "neither", CCountryTag(), -1, NoCountryXXX(), "none" },
        { "a province of its own", Tag("SRN"), 11, Tag("CRV"), "11" },
        { "a province without countries", CCountryTag(), 2, CCountryTag(), "2" },
        // An id outside the countries, or a capital outside the provinces: no province, no crash.
        { "a tag outside the countries", CCountryTag("ZZZ", 9999), -1, Tag("CRV"), "none" },
        { "a negative tag", CCountryTag("ZZZ", -4), -1, Tag("CRV"), "none" },
    };
    for (SCase const& Case : Cases)
    {
        // A negative number means the message is built with no province at all.
        CProvince* const pProvince = Case.m_nProvince >= 0 ? &Province(Case.m_nProvince) : nullptr;
        CMessage const Built = Message(Case.m_One, pProvince, Case.m_Two);
        EXPECT_EQ(NumberOf(Built.GetProvince()), Case.m_pExpected) << Case.m_pWhat;
    }
    // A capital beyond the game's provinces gives none: here the game holds no provinces at all.
    CArray<CProvince*> const Provinces = CCurrentGameState::AccessInstance()->GetProvinces();
    // With no provinces, SRN's capital 7 lies beyond the game's provinces, so the message is
    // expected to find none.
    CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>());
    EXPECT_EQ(Message(Tag("SRN"), nullptr, CCountryTag()).GetProvince(), nullptr);
    // Putting the provinces back keeps TearDown and any later step working on the full map.
    CCurrentGameState::AccessInstance()->AssignProvincesFromMap(Provinces);
}

TEST_F(message_world, TheProvinceIsFixedWhenTheMessageIsMade)
{
    CMessage const Built = Message(Tag("SRN"), nullptr, CCountryTag());
    // The capital moves after the message was built, yet the message still gives 7: its province
    // is resolved once, in the constructor.
    ASSERT_TRUE(Country("SRN").SetCapital(9, false));
    EXPECT_EQ(NumberOf(Built.GetProvince()), "7");
}

TEST_F(message_world, CopiesAndClonesKeepEveryField)
{
    CList<CMessageValue> Values;
    Values.Append(CMessageValue(CString("PROV"), CString("PROV12")));
    Values.Append(CMessageValue(CString("COUNTRY"), CString("SRN")));
    CMessage const Original(Type("UNITARRIVED"), Values, Tag("SRN"), &Province(5), Tag("CRV"), CString("land"),
                            CID(38, 4));
    std::unique_ptr<CMessage> const pClone = Original.Clone();
    CMessage const Copy(Original);
    // The clone and the copy go through the same checks, so neither may drop a field.
    for (CMessage const* pMessage : { static_cast<CMessage const*>(pClone.get()), &Copy })
    {
        EXPECT_EQ(pMessage->GetType(), Original.GetType());
        EXPECT_EQ(pMessage->GetTagOne().GetID(), Tag("SRN").GetID());
        EXPECT_EQ(pMessage->GetTagTwo().GetID(), Tag("CRV").GetID());
        EXPECT_EQ(pMessage->GetProvince(), &Province(5));
        EXPECT_EQ(TextOf(pMessage->m_Text), "land");
        EXPECT_EQ(pMessage->m_MessageId, CID(38, 4));
        std::vector<std::string> Pairs;
        for (CMessageValue const& Value : pMessage->m_Values)
        {
            Pairs.push_back(TextOf(Value.m_Key) + "=" + TextOf(Value.m_Value));
        }
        EXPECT_EQ(Pairs, (std::vector<std::string>{ "PROV=PROV12", "COUNTRY=SRN" }));
    }
    // A message without a type takes the null type.
    EXPECT_EQ(CMessage(nullptr, Values, CCountryTag(), nullptr, CCountryTag(), CString(), CID()).GetType(),
              CNullMessageType::GetType());
}

TEST_F(message_world, TheLogLineIsTheDateAndTheTypesTextWithItsValues)
{
    // The values are texts of their own: "PROV1" is the province's name.
    CList<CMessageValue> Values;
    // The value is itself a text key, so the province's localised name is what appears in the
    // line.
    Values.Append(CMessageValue(CString("PROV"), CString("PROV2")));
    EXPECT_EQ(TextOf(Message(CCountryTag(), nullptr, CCountryTag(), CID(), Values).GetLogText()),
              "30 May, 1453 We have lost Hrolmark.");
    // The later of two values of one key shows.
    Values.Append(CMessageValue(CString("PROV"), CString("a lost cause")));
    EXPECT_EQ(TextOf(Message(CCountryTag(), nullptr, CCountryTag(), CID(), Values).GetLogText()),
              "30 May, 1453 We have lost a lost cause.");
    // The date is the game's when the line is made.
    CMessage const Later = Message(CCountryTag(), nullptr, CCountryTag(), CID(), Values);
    // The date changes after the message was built, and the line follows it: the date is read when
    // GetLogText runs.
    CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1460, 0, 0));
    EXPECT_EQ(TextOf(Later.GetLogText()).substr(0, 16), "1 January, 1460 ");
    // A type without a log text writes the key itself.
    CMessage const Unknown(Type("NO_SUCH_TYPE"), CList<CMessageValue>(), CCountryTag(), nullptr, CCountryTag(),
                           CString(), CID());
    // The unknown name resolves to the null type, and its log key is printed as it stands because
    // it has no text.
    EXPECT_EQ(TextOf(Unknown.GetLogText()), "1 January, 1460 NULL_MESSAGE_LOG");
}

TEST_F(message_world, SelectingAProvinceSelectsItOnceAndAlwaysCentres)
{
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    // Trace: the first call deselects, selects and centres 4; the second finds 4 already selected
    // and only centres; the third falls from XXX to CRV's capital 3; the fourth has no province
    // and does nothing.
    Handler.SelectProvince(Message(CCountryTag(), &Province(4), CCountryTag()));
    Handler.SelectProvince(Message(CCountryTag(), &Province(4), CCountryTag()));
    Handler.SelectProvince(Message(NoCountryXXX(), nullptr, Tag("CRV")));
    Handler.SelectProvince(Message(CCountryTag(), nullptr, CCountryTag()));
    EXPECT_EQ(m_Idler.m_Calls, (std::vector<std::string>{ "deselect", "select province 4", "centre 4", "centre 4",
                                                           "deselect", "select province 3", "centre 3" }));
}

TEST_F(message_world, ZoomingCentresWithoutSelecting)
{
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    // This message centres on CRV's capital 3; the next one has no country and no province, so it
    // adds nothing.
    Handler.ZoomToProvince(Message(NoCountryXXX(), nullptr, Tag("CRV")));
    Handler.ZoomToProvince(Message(CCountryTag(), nullptr, NoCountryXXX()));
    EXPECT_EQ(m_Idler.m_Calls, (std::vector<std::string>{ "centre 3" }));
}

TEST_F(message_world, SelectingAUnitNeedsAnIdThatNamesAUnit)
{
    CArmy Army;
    Army.Create(CID(), CString());
    Army.SetLocation(&Province(6));
    // Create registers the object and gives it an id, but it is not a unit, so its id must not
    // select anything.
    CNotAUnit Other;
    Other.Create(CID(), CString());
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    // An empty id, an id of no object, a non-unit object and the army's type with an unused number
    // must all leave the idler untouched.
    Handler.SelectUnit(Message(CCountryTag(), &Province(1), CCountryTag(), CID()));
    Handler.SelectUnit(Message(CCountryTag(), &Province(1), CCountryTag(), CID(65534, 1)));
    Handler.SelectUnit(Message(CCountryTag(), &Province(1), CCountryTag(), Other.GetID()));
    Handler.SelectUnit(Message(CCountryTag(), &Province(1), CCountryTag(), CID(Army.GetID().GetType(), 999999)));
    EXPECT_TRUE(m_Idler.m_Calls.empty());
    // The call centres on the army's province 6, not on the message's province 1.
    Handler.SelectUnit(Message(CCountryTag(), &Province(1), CCountryTag(), Army.GetID()));
    EXPECT_EQ(m_Idler.m_Calls, (std::vector<std::string>{ "deselect", "select unit 6", "centre 6" }));
}

TEST_F(message_world, TheActionsDoNothingWithoutAnIdler)
{
    // With no graphics owner, neither action has anything to call.
    CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    Handler.SelectProvince(Message(Tag("SRN"), nullptr, CCountryTag()));
    Handler.ZoomToProvince(Message(Tag("SRN"), nullptr, CCountryTag()));
    EXPECT_TRUE(m_Idler.m_Calls.empty());
}

TEST_F(message_world, AMapTextNeedsTheMapAndItsTypeElseOneLogLine)
{
    support::CLogRecorder Log;
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    Handler.AddText(&Province(8), CString("Siege lifted"));
    // The handler uses the graphics type MessageMapText, and this first call logs no error.
    EXPECT_EQ(m_Idler.m_Calls, (std::vector<std::string>{ "text MessageMapText 8 Siege lifted" }));
    EXPECT_EQ(Log.Count(GameError.GetKey(), ""), 0);
    m_Idler.m_eMapText = CRZ5Idler::MAP_TEXT_NO_TYPE;
    Handler.AddText(&Province(8), CString("Siege lifted"));
    EXPECT_EQ(Log.Count(GameError.GetKey(), "no graphics type MessageMapText"), 1);
    m_Idler.m_eMapText = CRZ5Idler::MAP_TEXT_NO_MAP;
    Handler.AddText(&Province(8), CString("Siege lifted"));
    EXPECT_EQ(Log.Count(GameError.GetKey(), "no graphical map"), 1);
    // With no owner at all, the handler logs the same as when the map is missing, so that count
    // rises to two.
    CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
    Handler.AddText(&Province(8), CString("Siege lifted"));
    EXPECT_EQ(Log.Count(GameError.GetKey(), "no graphical map"), 2);
    // Four calls were made and one succeeded, so three error lines in all: one for each failure.
    EXPECT_EQ(Log.Count(GameError.GetKey(), ""), 3);
}

TEST_F(message_world, ATitleIsTheKeysLocalisedText)
{
    // The title is the localised text of the key it is given.
    EXPECT_EQ(TextOf(CMessageHandler::AccessInstance().GetLocalizedTitle(CString("PROVINCELOST_SETUP"))),
              "We lose a province");
}
