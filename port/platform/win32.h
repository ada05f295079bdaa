// The whole Win32-style layer in one include: the calls through which the engine meets the machine.
#pragma once

#include "port/platform/criticalsection.h"
#include "port/platform/debugoutput.h"
#include "port/platform/files.h"
#include "port/platform/keyboardcursor.h"
#include "port/platform/stringcompare.h"
#include "port/platform/timing.h"
#include "port/platform/win32types.h"
#include "port/platform/window.h"
#include "port/platform/windowmessages.h"
