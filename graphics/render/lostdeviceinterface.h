// What holds device resources that a lost device takes away: told before the device is reset and after.
#pragma once

// Registered with the graphics object while it lives (AddLostDeviceInterface)
// and unregistered before it goes; both calls do nothing unless overridden.
class CLostDeviceInterface
{
public:
    virtual ~CLostDeviceInterface() = default;
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
};
