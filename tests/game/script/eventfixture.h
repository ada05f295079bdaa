// Test support: the sample world with its map, event files read from text into the event manager, and the logged lines kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/script/event.h"
#include "game/script/eventmanager.h"
#include "game/script/eventscope.h"
#include "game/world/gamelog.h"
#include "game/world/sampleworldgame.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace eventtest
{
class sample_world_events : public worldgame::game_with_map
{
protected:
    void SetUp() override
    {
        worldgame::game_with_map::SetUp();
        m_pRecorder = std::make_unique<support::CLogRecorder>();
    }

    void TearDown() override
    {
        m_pRecorder.reset();
        worldgame::game_with_map::TearDown();
    }

    static CEventManager& Manager() { return CEventManager::AccessInstance(); }

    // Reads the text as an event file of the name.
    static void ReadEvents(std::string const& text, char const* fileName = "test.txt")
    {
        support::CMemoryReader reader(text);
        Manager().ReadEvents(*reader, CString(fileName));
    }

    // The first country event read.
    static CEvent const& FirstCountryEvent()
    {
        EXPECT_FALSE(Manager().GetCountryEvents().empty());
        return *Manager().GetCountryEvents().front();
    }

    // Makes the scope about a country (or none) and a province; the scope
    // stays its own parent.
    static void Place(CEventScope& scope, char const* tag, int32_t province = 0)
    {
        scope.SetCountry(tag != nullptr ? Tag(tag) : CCountryTag());
        scope.SetProvince(province);
    }

    int Logged(CLogCategory const& category, std::string const& text) const
    {
        return m_pRecorder->Count(category.GetKey(), text);
    }

    std::unique_ptr<support::CLogRecorder> m_pRecorder;
};
} // namespace eventtest
