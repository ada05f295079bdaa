// Idlers: the pluggable behaviour of one phase of the program, run once a frame by the application.
#pragma once

#include <memory>

class CInputEvent;
class CKeyBoard;
class CMouse;

// Everything a frame does besides its own housekeeping is the current idler's
// Idle. The application hands it the frame's input events before Idle runs,
// and swaps idlers only between frames.
class CIdler
{
public:
    CIdler() = default;
    CIdler(CIdler const&) = delete;
    CIdler& operator=(CIdler const&) = delete;
    virtual ~CIdler();

    virtual void Idle() = 0;
    // The devices stay owned by the application.
    virtual void InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard) = 0;
    virtual void RestoreDeviceObjects() = 0;
    virtual void FreeDeviceObjects() = 0;
    virtual void PostGraphicsInit();
    virtual void ReturnFromBehaviour(bool bResult);
    virtual void QueueKeyboardInput(unsigned int nKey, int nMessage);
    virtual void QueueInput(CInputEvent const& Event);

    // A new idler that does nothing.
    static std::unique_ptr<CIdler> CreateNull();
};

// Does nothing: the application's idler until the game sets its first one.
class CNullIdler : public CIdler
{
public:
    void Idle() override;
    void InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard) override;
    void RestoreDeviceObjects() override;
    void FreeDeviceObjects() override;
};
