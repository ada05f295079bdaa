// CEventManager: the events of the data files and their daily test.
#pragma once

// One for the whole process, made on first use.
class CEventManager
{
public:
    static CEventManager& AccessInstance();

    CEventManager(CEventManager const&) = delete;
    CEventManager& operator=(CEventManager const&) = delete;

    // Tests every event once a day and fires those whose time has come.
    void ProcessDaily();

private:
    CEventManager() = default;
};
