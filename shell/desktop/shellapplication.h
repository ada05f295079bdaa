// The program's start and its one loop: platform events between game frames, and the hooks into the game.
#pragma once

#include <cstdint>
#include <functional>

namespace Mvask
{
// How the shell calls into the game.
struct SGameHooks
{
    // The game's earliest set-up; false: the game does not start.
    std::function<bool()> m_SystemInits;
    // Installs what must be in place before the game reads its data (update packages).
    std::function<void()> m_BeforeStart;
    // The game's start (WinMain): shows the launch dialog when asked, loads
    // its data. False ends the program at once with the exit code it set.
    std::function<bool(int32_t& nExitCode)> m_MainEntryPoint;
    // One frame; false when the game is to end.
    std::function<bool()> m_MainTick;
    // The game's shutdown (settings are saved here).
    std::function<void()> m_MainShutdown;
};

// Runs the program and returns its exit code, in this order: the game's
// earliest set-up, what comes before the start, the user's data folder
// becomes the working folder (when it cannot, that is logged and the game
// goes on), the folders that "defaults.txt" lists under "dataDirs" are made,
// the game starts, the message it left at the front of the queue is dropped
// (never a close or quit request), and then the loop: the machine's events,
// then one frame, until a frame answers false; then the game's shutdown and
// the window closes. While frames are suspended the loop only takes events.
int32_t RunApplication(SGameHooks const& Hooks);

// Frames stop (true) or run again (false); the loop keeps taking events.
void suspendGameThread(bool bSuspend);
bool isGameActive();

// The vertex programs the emulated device may use at once.
int32_t getMaxVertexPrograms();

// How long the loop rests while frames are suspended, waiting for events.
constexpr uint32_t SUSPENDED_WAIT_MILLISECONDS = 100;
} // namespace Mvask
