// What the device asks of the effect in control while it draws with the fixed-function pipeline.
#pragma once

namespace Mvask
{
class dxEffectControl
{
public:
    // Takes the effect out of control, putting back what its pass changed.
    virtual void Pause() = 0;
    // Makes it the effect in control again and begins its current pass anew.
    virtual void Resume() = 0;

protected:
    ~dxEffectControl() = default;
};
} // namespace Mvask
