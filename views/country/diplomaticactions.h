// The diplomatic actions the player starts from the foreign-country page: one row per action the player's country
// offers, and the confirmation dialog of most kinds with its estimate of the answer.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gui/tooltip.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/gameui/rz5dialog.h"

class CDiplomacyView;
class CDiplomaticAction;
class CGuiObject;
class CSession;

namespace diplomaticactions
{
// The key of the estimate of an acceptance score: impossible at 0 or less, then very unlikely to 9, unlikely to 19,
// maybe to 49, likely to 74 and very likely above.
char const* ChanceKey(int32_t chance);
// The estimate's text for an action: empty when the recipient need not answer.
CString ChanceText(CDiplomaticAction const& action);
// The same band's text for a score.
CString ChanceTextOf(int32_t chance);
// Whether two actions are the same offer: kind, recipient, actor and form.
bool SameOffer(CDiplomaticAction const& a, CDiplomaticAction const& b);
} // namespace diplomaticactions

// A row of the action list ("diploactionentry"): its button "button_diploaction" carries the action's name and is
// enabled while the action can be started and no diplomat of the actor is on the way to the recipient.
class CDiplomaticActionItem : public CStandardlistboxItem
{
public:
    static constexpr char ROW_TYPE[] = "diploactionentry";
    static constexpr char BUTTON[] = "button_diploaction";

    // Keeps its own copy of the action.
    CDiplomaticActionItem(CDiplomacyView& view, CDiplomaticAction const& action);
    ~CDiplomaticActionItem() override;

    void Refresh();
    // The button clicked, or the row chosen in its list: the page opens what the action needs.
    void Select() override;
    bool HasObject(CGuiObject const* pObject) const;
    // The action's description.
    CToolTip GetToolTip() const;
    CDiplomaticAction const& GetAction() const { return *m_pAction; }
    // Whether the button is enabled.
    bool IsEnabled() const;

private:
    TButton* Button() const;

    CButtonObserverGlue<CDiplomaticActionItem> m_Glue;
    std::unique_ptr<CDiplomaticAction> m_pAction;
    CDiplomacyView* m_pView; // not owned
};

// Most kinds' confirmation ("DefaultDiplomacyDialog"): both countries, the action's name and request, and in
// "chance_string" the estimate of the moment it opened. Agreeing dates the copy today and posts its command once;
// either answer refreshes the page's action list. It ends unanswered once the page is hidden or the action is no
// longer valid.
class CStandadDiplomacyDialogue : public CRZ5Dialog
{
public:
    static constexpr char DIALOG_TYPE[] = "DefaultDiplomacyDialog";
    static constexpr char CHANCE_BOX[] = "chance_string";

    // The session is not owned (null: nothing is posted).
    CStandadDiplomacyDialogue(CRZ5Gui* pGui, CGraphicsSet& set, CSession* pSession, CDiplomaticAction const& action,
                              CDiplomacyView& view);
    ~CStandadDiplomacyDialogue() override;

    void OnAccept() override;
    void OnDecline() override;
    bool IsValid() override;

    CDiplomaticAction const& GetAction() const { return *m_pAction; }
    // The estimate written into "chance_string".
    CString const& GetChanceText() const { return m_ChanceText; }

private:
    std::unique_ptr<CDiplomaticAction> m_pAction;
    CSession* m_pSession;
    CDiplomacyView* m_pView; // not owned
    CString m_ChanceText;
};

namespace diplomaticactions
{
// Writes the text into the dialog window's text or instant text box of that name; nothing when it has neither.
void SetDialogText(CRZ5Dialog& dialog, char const* pBox, CString const& text);
// Posts the action's command to the session; nothing without a session.
void Post(CSession* pSession, CDiplomaticAction& action);
} // namespace diplomaticactions
