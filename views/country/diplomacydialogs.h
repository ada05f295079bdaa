// The dialogs that answer another country's request (one kind each, peace offers with their terms), the choice of a
// side in a succession war, and the table that makes the right dialog for each kind of request.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/text/internationalizedtext.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/rz5dialog.h"
#include "views/messages/diplomessagehandler.h"

class CCallAllyAction;
class CDiplomaticAction;
class CSellProvince;
class CSession;
class CWar;

// What an answer dialog is made with: the root and set it draws in, the session its answers go to (null: nothing is
// posted) and the screen's height, which its growth never passes (0: unknown, no bound).
struct SAnswerContext
{
    CRZ5Gui* m_pGui = nullptr;
    CGraphicsSet* m_pSet = nullptr;
    CSession* m_pSession = nullptr;
    int32_t m_nScreenHeight = 0;
};

namespace answerdialogs
{
// A dialog's title and description together taller than the threshold grow its window and move its buttons down by
// their height less this.
inline constexpr int32_t GROWTH_ALLOWANCE = 170;
inline constexpr int32_t REQUEST_GROWTH_THRESHOLD = 400;
inline constexpr int32_t PEACE_GROWTH_THRESHOLD = 200;
// A request left open this long after its date is declined.
inline constexpr int32_t MONTHS_TO_ANSWER = 2;

// How much a dialog grows for the summed height of its rendered title and description: 0 up to the threshold,
// else the height less the allowance, but never more than the room left below the window (a negative room: none
// known, no bound).
int32_t Growth(int32_t textHeight, int32_t threshold, int32_t room);
// The last day a request of that date can be answered in its dialog.
CRZ5Date Deadline(CRZ5Date const& requested);
// The side text of a call to arms and whether the enemies are listed: the actor's enemies are the defenders when it
// attacks, the attackers when it defends; a caller on neither side gets the attackers' text and no list.
struct SCallSide
{
    char const* m_pKey;
    CList<CCountryTag> const* m_pEnemies; // the war's; null: no list
};
SCallSide CallSide(CWar const& war, CCountryTag const& actor);
} // namespace answerdialogs

// A request of another country to the player's country, answered by the buttons ("ACCEPT", "DECLINE") with the
// request's own command, accepted (type 2) or declined (type 1), posted once. The request is the dialog's own copy.
// Left open past two months after its date, or once the kind's own condition fails, it declines itself.
class CAskDialog : public CRZ5Dialog
{
public:
    static constexpr char const* DIALOG_TYPE = gameinterfacenames::DEFAULT_DIALOG;

    ~CAskDialog() override;

    void OnAccept() override;
    void OnDecline() override;
    // Within the deadline and the kind's condition: whether the request still waits (type 0). Past either, the
    // dialog declines itself and ends.
    bool IsValid() override;

    CDiplomaticAction const& GetRequest() const { return *m_pRequest; }
    // The text the description shows, before it goes to the window.
    CString const& GetDescriptionText() const { return m_Description; }
    // How far the window grew for its texts.
    int32_t GetGrowth() const { return m_nGrowth; }
    // Whether the description is longer than the screen lets the window grow; it then scrolls.
    bool DescriptionScrolls() const { return m_bScrolls; }
    // Turns the description by wheel notches: a notch away from the reader (positive) goes a line back up, one towards
    // the reader a line down; the box shows the description from that line, between the first and the last. Nothing
    // for a description that fits.
    void ScrollDescription(int32_t notches);
    // The first line of the description the box shows.
    int32_t GetFirstShownLine() const { return m_nFirstLine; }

protected:
    // Copies the request; a request that was already answered is logged with the error line and left bare.
    CAskDialog(SAnswerContext const& context, CDiplomaticAction const& request, char const* pErrorLine,
               bool bFilled = true);

    // Fills shields, title, description and captions, then grows by the threshold.
    void Fill(CString const& description, int32_t threshold = answerdialogs::REQUEST_GROWTH_THRESHOLD);
    // The kind's own condition for the request to stay open.
    virtual bool StillAsked() const { return true; }
    CDiplomaticAction& AccessRequest() { return *m_pRequest; }
    // The actor's display name, the countries' "ACTOR" or "COUNTRY" parameter.
    CString ActorName() const;
    // The key's text with the actor's name under the parameter.
    CString ActorText(char const* pKey, char const* pParameter) const;

private:
    void Answer(bool bAccept);

    std::unique_ptr<CDiplomaticAction> m_pRequest;
    CSession* m_pSession;
    int32_t m_nScreenHeight;
    CString m_Description;
    int32_t m_nGrowth = 0;
    bool m_bScrolls = false;
    int32_t m_nFirstLine = 0;
};

class CAskRoyalMarriage final : public CAskDialog
{
public:
    CAskRoyalMarriage(SAnswerContext const& context, CDiplomaticAction const& request);
};

// Declines itself once the two countries are allied by other means.
class CAskAlliance final : public CAskDialog
{
public:
    CAskAlliance(SAnswerContext const& context, CDiplomaticAction const& request);

protected:
    bool StillAsked() const override;
};

class CAskTradeAgreement final : public CAskDialog
{
public:
    CAskTradeAgreement(SAnswerContext const& context, CDiplomaticAction const& request);
};

class CAskAnnexation final : public CAskDialog
{
public:
    CAskAnnexation(SAnswerContext const& context, CDiplomaticAction const& request);
};

class CAskVassal final : public CAskDialog
{
public:
    CAskVassal(SAnswerContext const& context, CDiplomaticAction const& request);
};

// Asking for access and offering it: the title comes from the request.
class CAskMilitaryAccess final : public CAskDialog
{
public:
    CAskMilitaryAccess(SAnswerContext const& context, CDiplomaticAction const& request);
};

// A call into the actor's war, with the side it fights on and the enemies it fights.
class CAskJoinWar final : public CAskDialog
{
public:
    CAskJoinWar(SAnswerContext const& context, CCallAllyAction const& request);
};

// A province offered for a price, the price a whole number.
class CSellProvinceRequest final : public CAskDialog
{
public:
    CSellProvinceRequest(SAnswerContext const& context, CSellProvince const& request);
    // The description's text with its parameters.
    static CText DescriptionText(CSellProvince const& request);
};

// A peace offered or demanded by the enemy, with who leads each side and the terms. Filled only for a request of
// an active war between the two; it stays open while the two are still in an active war: a war that ended, or that
// no longer has both sides, declines it.
class CAskPeaceOffer final : public CAskDialog
{
public:
    CAskPeaceOffer(SAnswerContext const& context, CDiplomaticAction const& request);
    // The active war between the two, null without one.
    static CWar const* ActiveWar(CDiplomaticAction const& request);

protected:
    bool StillAsked() const override;
};

// Which of two claimants the player's country backs in the succession war for its throne: the agree button names
// the first and posts (player, first, second), the decline button names the second and posts (player, second,
// first). After a press both buttons are disabled; the dialog ends once the two are at war, or a claimant is gone.
// No deadline.
class CSetupSuccessionWar final : public CRZ5Dialog
{
public:
    static constexpr char const* DIALOG_TYPE = gameinterfacenames::DEFAULT_DIALOG;

    CSetupSuccessionWar(SAnswerContext const& context, CCountryTag const& player, CCountryTag const& first,
                        CCountryTag const& second);

    void OnAccept() override;
    void OnDecline() override;
    bool IsValid() override;

    bool HasChosen() const { return m_bChosen; }

private:
    void Back(CCountryTag const& attacker, CCountryTag const& defender);

    CSession* m_pSession;
    CCountryTag m_Player;
    CCountryTag m_First;
    CCountryTag m_Second;
    bool m_bChosen = false;
};

// The dialog of an incoming request and the icon it waits behind; no dialog for a kind that makes none, or for a
// call to arms whose war is gone or already fought by the recipient.
struct SRequestDialog
{
    std::unique_ptr<CRZ5Dialog> m_pDialog;
    EDiplomacyDialogIndex m_eKind = static_cast<EDiplomacyDialogIndex>(0);
};
SRequestDialog CreateDiplomaticDialog(SAnswerContext const& context, CDiplomaticAction const& request);
// The icon of a kind of request; 0 for a kind that waits behind none.
EDiplomacyDialogIndex DialogKindOf(CDiplomaticAction const& request);
