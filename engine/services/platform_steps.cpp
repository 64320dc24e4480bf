// platform_steps.cpp -- per-step and shutdown work of the platform services.
#include "engine/services/platform_steps.h"

#include "engine/core/console.h"
#include "engine/services/achievement_cache.h"
#include "engine/services/url_open.h"

// Turns a pause report from any thread into a flag that scripts see for one step, and passes
// start-up, step and shutdown on to the achievement cache and URL services.
std::atomic<bool> g_OSPauseEventRaised{false};
bool g_OSPauseEvent = false;

void PlatformServices_Init() {
  AchievementCache_Init();
  Set_AchievementSystem(false);  // no online achievement service on this platform
}

void UpdateOSEvents() {
  // exchange reads and clears the report in one atomic action, so one arriving meanwhile is kept
  // for the next call.
  if (g_OSPauseEventRaised.exchange(false)) {
    dbg_csol->Output("Pause event has been registered for this frame\n");
    g_OSPauseEvent = true;
  } else if (g_OSPauseEvent) {
    dbg_csol->Output("Pause event has been unregistered\n");
    g_OSPauseEvent = false;
  }
}

void UpdateKopaFunctions() {
  UpdateAchievementCache();
  UpdateOSEvents();
  UrlOpen_Step();
}

void QuitKopaFunctions() { FlushAchievementCache(); }

void RaiseOSPauseEvent() { g_OSPauseEventRaised = true; }
