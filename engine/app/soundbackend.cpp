// What the sound and music players need of the machine's audio: playable clips and a pass that keeps them going.
#include "engine/app/soundbackend.h"

CSoundClip::~CSoundClip() = default;

CSoundBackend::~CSoundBackend() = default;
