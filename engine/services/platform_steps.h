// platform_steps.h -- the platform-service family's step and shutdown hooks
// and the operating system's pause notification.
#pragma once

#include <atomic>

extern std::atomic<bool> g_OSPauseEventRaised;  // set by a platform layer on suspension
extern bool g_OSPauseEvent;                     // visible to scripts for one step

// Start-up half of the family: empties and loads the achievement cache and
// records that this platform has no online achievement service.
void PlatformServices_Init();
// Once per step: the achievement upload step, then the pause notification.
void UpdateKopaFunctions();
// Once at shutdown: writes the achievement cache.
void QuitKopaFunctions();
// A platform layer's report of a suspension (any thread).
void RaiseOSPauseEvent();
// The pause step of UpdateKopaFunctions alone.
void UpdateOSEvents();
