// The peace window on the sample interface over a single-player game of the sample world played as SRN, at war with
// CRV and VLS from 1453.5.30: the game is made once per suite, the screen per test; and what the tests read of the
// two windows.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/country/peaceterms.h"
#include "views/country/peaceview.h"
#include "views/gameui/gameuiworld.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamescreen.h"
#include "views/province/provinceview.h"

namespace peacesample
{
inline std::string SampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The peace interface with the first line naming pLeftOut left out, and with it the block that line opens (a window
// goes whole).
inline std::string PeaceInterface(char const* pLeftOut = nullptr)
{
    std::string peace = SampleText("interface/peace.gui");
    std::string const quoted = pLeftOut != nullptr ? std::string("name = \"") + pLeftOut + "\"" : std::string();
    if (size_t const at = pLeftOut != nullptr ? peace.find(quoted) : std::string::npos; at != std::string::npos)
    {
        size_t start = peace.rfind('\n', at) + 1;
        // A name on a line of its own names the block the line before opens.
        if (peace.find_first_not_of('\t', start) == at)
        {
            start = peace.rfind('\n', start - 2) + 1;
        }
        size_t end = peace.find('\n', at) + 1;
        int32_t depth = 0;
        for (size_t i = start; i < end; ++i)
        {
            depth += peace[i] == '{' ? 1 : (peace[i] == '}' ? -1 : 0);
        }
        while (depth > 0 && end < peace.size())
        {
            depth += peace[end] == '{' ? 1 : (peace[end] == '}' ? -1 : 0);
            ++end;
        }
        peace.erase(start, end - start);
    }
    return SampleText("interface/core.gui") + SampleText("interface/ingame.gui") +
           SampleText("interface/dialogs.gui") + SampleText("interface/domestic.gui") +
           SampleText("interface/outliner.gui") + SampleText("interface/province.gui") +
           SampleText("interface/ledger.gui") + SampleText("interface/diplomacy.gui") +
           SampleText("interface/spies.gui") + SampleText("interface/goto.gui") + SampleText("interface/papacy.gui") +
           SampleText("interface/military.gui") + SampleText("interface/settings.gui") + peace;
}

inline CCountryTag TagOf(char const* pLetters)
{
    return samplegame::TagOf(pLetters);
}

// Two more provinces of CRV that SRN can demand, for as long as it lives: one occupied by SRN, one a core of SRN
// that CRV holds. Both return to what they were.
class CTwoProvincesInPlay
{
public:
    CTwoProvincesInPlay()
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        CCountryTag const srn = TagOf("SRN");
        CCountry const* const pCrv = pGame->GetCountry(TagOf("CRV"));
        for (int32_t id : pCrv->GetOwnedProvinces())
        {
            CProvince* const pProvince = pGame->GetProvince(id);
            if (id == pCrv->GetCapital() || pProvince->GetController() != pCrv->GetCountryTag() ||
                pProvince->IsCore(srn))
            {
                continue;
            }
            if (m_pOccupied == nullptr)
            {
                m_pOccupied = pProvince;
                pProvince->SetController(srn);
            }
            else if (m_pClaimed == nullptr)
            {
                m_pClaimed = pProvince;
                pProvince->AddAsCore(srn, false);
            }
        }
    }
    ~CTwoProvincesInPlay()
    {
        if (m_pOccupied != nullptr)
        {
            m_pOccupied->SetController(m_pOccupied->GetOwner());
        }
        if (m_pClaimed != nullptr)
        {
            m_pClaimed->RemoveAsCore(TagOf("SRN"), false);
        }
    }
    CTwoProvincesInPlay(CTwoProvincesInPlay const&) = delete;
    CTwoProvincesInPlay& operator=(CTwoProvincesInPlay const&) = delete;

    CProvince* GetOccupied() const { return m_pOccupied; }
    CProvince* GetClaimed() const { return m_pClaimed; }

private:
    CProvince* m_pOccupied = nullptr;
    CProvince* m_pClaimed = nullptr;
};

// The suite's game and the screen of each test.
class peace_screen : public ingamescreen::IngameScreen
{
protected:
    void Build(char const* pLeftOut = nullptr) { ingamescreen::IngameScreen::Build(PeaceInterface(pLeftOut)); }

    static CCountry* Country(char const* pLetters) { return Game()->GetCountry(TagOf(pLetters)); }
    CPeaceView& View() const { return *m_pIdler->GetPeaceView(); }
    CFixedWindow* Pre() const { return View().GetPrePeaceWindow().Get(); }
    CFixedWindow* Peace() const { return View().GetWindow().Get(); }

    // The peace window opened as a player would: the province panel of a province the target owns, then peace.
    void OpenFor(char const* pLetters)
    {
        CCountry* const pTarget = Country(pLetters);
        ASSERT_NE(pTarget, nullptr);
        m_pIdler->SetCityView(pTarget->GetCapital());
        m_pIdler->ShowPeace();
        ASSERT_TRUE(View().IsShown());
        ASSERT_EQ(View().GetTarget(), pTarget->GetCountryTag());
    }
    void Frame() const { View().Update(); }
    void Click(CFixedWindow* pWindow, char const* pButton) const
    {
        ASSERT_NE(pWindow, nullptr);
        TButton* const pFound = pWindow->GetButton(CString(pButton));
        ASSERT_NE(pFound, nullptr) << pButton;
        pFound->NotifyClicked();
        pFound->NotifyClicked(pFound);
    }
    static std::string TextOf(CFixedWindow* pWindow, char const* pBox)
    {
        if (pWindow == nullptr)
        {
            return "<none>";
        }
        if (CInstantTextBox* const pInstant = pWindow->GetInstantTextBox(CString(pBox)))
        {
            return pInstant->GetText().GetCharPtr();
        }
        CTextBox* const pText = pWindow->GetTextBox(CString(pBox));
        return pText != nullptr ? pText->GetText().GetCharPtr() : std::string("<none>");
    }
    bool IsEnabled(CFixedWindow* pWindow, char const* pButton) const
    {
        TButton* const pFound = pWindow != nullptr ? pWindow->GetButton(CString(pButton)) : nullptr;
        EXPECT_NE(pFound, nullptr) << pButton;
        return pFound != nullptr && pFound->GetState() != BUTTON_DISABLED;
    }
    CCheckBox* Box(char const* pName) const { return Peace()->GetCheckbox(CString(pName)); }
    std::vector<CPeaceTermRow*> Rows() const
    {
        std::vector<CPeaceTermRow*> rows;
        for (CStandardlistboxItem* pRow : Peace()->GetListbox(CString("peace_list"))->GetRows())
        {
            rows.push_back(dynamic_cast<CPeaceTermRow*>(pRow));
        }
        return rows;
    }

};
} // namespace peacesample
