// CConsole: the single-player test console, a command line whose replies are kept in a list of the last ten.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/text/textbuffer.h"
#include "graphics/gui/listbox.h"

class CCountry;
class CEditBox;
class CGameState;
class CGraphicsObject;
class CGui;
class CProvince;
class CRZ5Idler;
class CTextBox;

// The last reply line, for the renderer's notice over the map; it reads and empties it.
constexpr int32_t CONSOLE_TEXT_SIZE = 1024;
extern char gLastConsoleText[CONSOLE_TEXT_SIZE];

// One reply line of the console's list: a text box of the type "ChatMemberText", made hidden.
class CConsoleMemberOption : public COption, public TListboxItem
{
public:
    static constexpr char TEXT_TYPE[] = "ChatMemberText";

    // The list type's name is not used: every row takes the one text type.
    CConsoleMemberOption(CGui* pGui, CString const& ListType, CString const& Line);
    ~CConsoleMemberOption() override;
    CConsoleMemberOption(CConsoleMemberOption const&) = delete;
    CConsoleMemberOption& operator=(CConsoleMemberOption const&) = delete;

    void AttachTo(C2dObject* pParent) override;
    void MoveTo(CVector2<short> Position) override;
    void MoveTo(CVector3<float> /*Position*/) override {}
    void KillObject() override;
    CVector2<short> GetSize() override;
    CVector2<short> GetOriginalPosition() override;
    CVector2<short> GetPosition() override;
    void SetPriority(float fPriority) override;
    void Show() override;
    void Hide() override;
    void UpdateInner(CMouse* /*pMouse*/) override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    void Update(CMouse* /*pMouse*/) override {}
    using COption::Update;

    CString const& GetText() const { return m_Text; }
    CTextBox* GetTextBox() const { return m_pTextBox; }

private:
    CTextBox* m_pTextBox; // killed with the row; the GUI root deletes it
    CString m_Text;
};

// Commands change the game state directly, outside the command stream (but
// "tag", which posts a command), so every one is refused in a multiplayer
// game. Being made, shown or hidden changes nothing of the game. Province
// numbers outside the game's provinces are refused with a reply.
class CConsole
{
public:
    static constexpr int32_t LINE_LIMIT = 10;
    // The character of the key that shows and hides the console; never typed into the line.
    static constexpr char TOGGLE_CHARACTER = static_cast<char>(163);
    static constexpr char EDIT_TYPE[] = "console_edit";
    static constexpr char LIST_TYPE[] = "console_list";
    // Extra human entries never take the session past its peers.
    static constexpr int32_t SESSION_PEERS = 32;
    // What "invest" puts in when no amount is typed.
    static constexpr float DEFAULT_INVESTMENT = 500.0f;

    // Neither is owned; both outlive the console. A type missing from the interface is logged and left out.
    CConsole(CGraphicsObject* pGraphics, CGui* pGui);
    ~CConsole();
    CConsole(CConsole const&) = delete;
    CConsole& operator=(CConsole const&) = delete;

    // Shows the input line with the focus, and the list of replies with it.
    void Show();
    void Hide();
    // The input line, and the list while it is shown.
    void MoveToFront();
    bool IsShown() const { return m_bShown; }
    // Appends a reply; past the limit the oldest goes.
    void AddLine(CString const& Line);
    // Runs the line typed into the input line, which is emptied.
    void HandleInput();

    CEditBox* GetInputLine() const { return m_pInputLine; }
    CSimpleListbox<CConsoleMemberOption>* GetList() const { return m_pList.get(); }

private:
    using CCommandHandler = void (CConsole::*)(CArray<CString> const& Words);
    struct SCommand
    {
        char const* pName;
        CCommandHandler pHandler;
    };
    static SCommand const COMMANDS[];

    void Help(CArray<CString> const& Words);
    void Event(CArray<CString> const& Words);
    void Tag(CArray<CString> const& Words);
    void Die(CArray<CString> const& Words);
    void Native(CArray<CString> const& Words);
    void Pirate(CArray<CString> const& Words);
    void Cash(CArray<CString> const& Words);
    void Stability(CArray<CString> const& Words);
    void Prestige(CArray<CString> const& Words);
    void Spy(CArray<CString> const& Words);
    void Diplomat(CArray<CString> const& Words);
    void Missionary(CArray<CString> const& Words);
    void Merchant(CArray<CString> const& Words);
    void Colonist(CArray<CString> const& Words);
    void Fow(CArray<CString> const& Words);
    void Discover(CArray<CString> const& Words);
    void Undiscover(CArray<CString> const& Words);
    void Revolt(CArray<CString> const& Words);
    void Invest(CArray<CString> const& Words);
    void MoreHumans(CArray<CString> const& Words);
    void Fullscreen(CArray<CString> const& Words);

    // Five envoys of the kind for the player's country, with the reply.
    void AddEnvoys(int32_t nKind, char const* pReply);
    static CGameState* Game();
    static CRZ5Idler* Idler();
    // The country of the game's player tag; null when the tag is not set.
    static CCountry* PlayerCountry();
    // The province of the number in the word; null, answered "Invalid province.", outside the game's provinces.
    CProvince* ProvinceArgument(CString const& Word);

    CGraphicsObject* m_pGraphics; // not owned
    CGui* m_pGui;                 // not owned
    std::unique_ptr<CSimpleListbox<CConsoleMemberOption>> m_pList;
    CTextBufferObserverGlue<CConsole> m_InputBinding;
    CEditBox* m_pInputLine = nullptr; // the GUI root's; killed with the console
    int32_t m_nLineLimit = LINE_LIMIT;
    bool m_bShown = false;
};
