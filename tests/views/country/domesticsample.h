// The domestic panel's tabs on the sample interface files, drawn with the test world's sprites: the screen fixture of
// the court, leaders and economy tab tests, and what those tests look up on a page.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/world/gamestate.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/country/countryview.h"
#include "views/ingame/ingamescreen.h"

namespace domesticsample
{
inline std::string SampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The confirmation the court asks with.
char const CONFIRM_DIALOG[] = R"(guitypes = {
	rz5dialogtype = {
		name = "DefaultConfirm"
		position = { x = 0 y = 0 }
		size = { x = 400 y = 200 }
		orientation = "CENTER"
		guiButtonType = { name = "AgreeButton" quadTextureSprite = "btn" position = { x = 60 y = 160 } }
		guiButtonType = { name = "DeclineButton" quadTextureSprite = "btn" position = { x = 240 y = 160 } }
		textBoxType = { name = "Title" font = "interface_small" position = { x = 20 y = 12 } maxWidth = 360 maxHeight = 24 format = left }
		textBoxType = { name = "Description" font = "interface_small" position = { x = 20 y = 44 } maxWidth = 360 maxHeight = 100 format = left }
	}
}
)";

// The sample interface with every sprite the test world lacks drawn as its four-frame button. A line of the domestic
// file holding pLeftOut is left out, and with it the block it opens.
inline std::string DomesticInterface(char const* pLeftOut = nullptr)
{
    std::string domestic = SampleText("interface/domestic.gui");
    if (size_t const at = pLeftOut != nullptr ? domestic.find(pLeftOut) : std::string::npos; at != std::string::npos)
    {
        size_t start = domestic.rfind('\n', at) + 1;
        // A name on a line of its own names the block the line before opens.
        if (domestic.find_first_not_of('\t', start) == at)
        {
            start = domestic.rfind('\n', start - 2) + 1;
        }
        size_t end = domestic.find('\n', at) + 1;
        std::string const line = domestic.substr(start, end - start);
        // A block opened on the line and closed further down goes whole.
        int32_t depth = 0;
        for (char const c : line)
        {
            depth += c == '{' ? 1 : (c == '}' ? -1 : 0);
        }
        while (depth > 0 && end < domestic.size())
        {
            depth += domestic[end] == '{' ? 1 : (domestic[end] == '}' ? -1 : 0);
            ++end;
        }
        domestic.erase(start, end - start);
    }
    std::string const text = SampleText("interface/core.gui") + SampleText("interface/ingame.gui") + domestic +
                             SampleText("interface/outliner.gui") + CONFIRM_DIALOG;
    static std::regex const sprite(R"(((quadTextureSprite|spriteType) = )\"(?!btn\"|big\"|pip\")[^\"]*\")");
    return std::regex_replace(text, sprite, "$1\"btn\"");
}

inline CFixedWindow* PageOf(CInGameIdler& idler, char const* pPage)
{
    CFixedWindow* const pPanel = idler.GetWindow("domesticpanel");
    return pPanel != nullptr ? dynamic_cast<CFixedWindow*>(pPanel->GetSubWindow(CString(pPage))) : nullptr;
}

inline std::string TextOf(CFixedWindow* pWindow, char const* pBox)
{
    CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr;
    return pText != nullptr ? pText->GetText().GetCharPtr() : std::string("<none>");
}

// Two leaders joining the country, a general and an admiral of different ratings, neither commanding.
inline std::vector<CLeader*> AddFixtureLeaders(CCountry& country)
{
    std::vector<CLeader*> added;
    struct SFixture
    {
        char const* pName;
        LeaderType eType;
        int32_t nFire, nShock, nManoeuvre, nSiege;
    };
    SFixture const fixtures[] = {{"Ansel Harrow", LEADER_GENERAL, 3, 1, 4, 0},
                                 {"Mira Tolvane", LEADER_ADMIRAL, 2, 5, 1, 2}};
    for (SFixture const& fixture : fixtures)
    {
        CLeader* const pLeader = CLeader::CreateLeader();
        pLeader->SetName(CString(fixture.pName));
        pLeader->SetType(fixture.eType);
        pLeader->SetValues(fixture.nFire, fixture.nShock, fixture.nManoeuvre, fixture.nSiege);
        pLeader->SetHistoricalID();
        country.AddLeader(pLeader, CCurrentGameState::AccessInstance()->GetDate(), false);
        added.push_back(pLeader);
    }
    return added;
}
} // namespace domesticsample
