// Idlers: the pluggable behaviour of one phase of the program, run once a frame by the application.
#include "engine/app/idler.h"

CIdler::~CIdler() = default;

void CIdler::PostGraphicsInit()
{
}

void CIdler::ReturnFromBehaviour(bool /*bResult*/)
{
}

void CIdler::QueueKeyboardInput(unsigned int /*nKey*/, int /*nMessage*/)
{
}

void CIdler::QueueInput(CInputEvent const& /*Event*/)
{
}

std::unique_ptr<CIdler> CIdler::CreateNull()
{
    return std::make_unique<CNullIdler>();
}

void CNullIdler::Idle()
{
}

void CNullIdler::InitInput(CMouse* /*pMouse*/, CKeyBoard* /*pKeyBoard*/)
{
}

void CNullIdler::RestoreDeviceObjects()
{
}

void CNullIdler::FreeDeviceObjects()
{
}
