// store_user.cpp -- user, friends, overlay, apps and screenshots.
#include "engine/store/store_user.h"

#include <memory>

#include "engine/core/console.h"
#include "engine/data/ds_native.h"
#include "engine/store/store_client.h"

namespace {

// Passes small requests about the user, the overlay, the languages and screenshots to the store
// client, with a fixed answer when an interface is absent. Two listeners turn client callbacks
// into flags that the game polls: overlay active, and screenshot wanted. Each lives from its init
// to its shutdown function, which also clears the flag. Only the persona name request answers
// through an event.
const char* const kOverlayNames[6] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                      "Achievements"};

bool s_overlayActive = false;
std::unique_ptr<StoreCallback> s_friendsCallback;
bool s_screenshotRequested = false;
std::unique_ptr<StoreCallback> s_screenshotCallback;

// A std::string must not be built from a null pointer, so a null text from the client becomes an
// empty string.
std::string Text(const char* t) { return t ? t : ""; }

}  // namespace

int StoreUser_IsLoggedOn() {
  StoreUserApi* u = g_StoreContext.user;
  return u && u->loggedOn() ? 1 : 0;
}

uint64_t StoreUser_GetUserId() {
  StoreUserApi* u = g_StoreContext.user;
  return u ? u->userId() : 0;
}

// The account id is the low 32 bits of the user id: 0x0110000100000005 gives 5.
uint32_t StoreUser_GetAccountId() { return static_cast<uint32_t>(StoreUser_GetUserId() & 0xFFFFFFFFu); }

int StoreUtils_GetAppId() {
  StoreUtilsApi* u = g_StoreContext.utils;
  return u ? static_cast<int>(u->appId()) : 0;
}

int StoreUtils_IsOverlayEnabled() {
  StoreUtilsApi* u = g_StoreContext.utils;
  return u && u->overlayEnabled() ? 1 : 0;
}

void StoreFriends_Init() {
  s_overlayActive = false;
  s_friendsCallback = std::make_unique<StoreCallback>(STORE_CB_OVERLAY_ACTIVATED, [](void* payload) {
    if (static_cast<StoreOverlayActivated*>(payload)->active != 0) {
      s_overlayActive = true;
      dbg_csol->Output("Steam overlay now active\n");
    } else {
      s_overlayActive = false;
      dbg_csol->Output("Steam overlay now inactive\n");
    }
  });
}

void StoreFriends_Shutdown() {
  s_friendsCallback.reset();
  s_overlayActive = false;
}

int StoreFriends_IsOverlayActive() { return s_friendsCallback && s_overlayActive ? 1 : 0; }

int StoreFriends_ActivateGameOverlay(int kind) {
  StoreFriendsApi* f = g_StoreContext.friends;
  // The cast turns a negative kind into a large number, so -1 fails the same test as 6 and the
  // table is not read outside its six names.
  if (static_cast<unsigned>(kind) > 5 || !f) return 0;
  f->activateOverlay(kOverlayNames[kind]);
  return 1;
}

int StoreFriends_ActivateOverlayBrowser(const char* url) {
  if (StoreFriendsApi* f = g_StoreContext.friends) f->activateOverlayToWebPage(url);
  return 1;
}

int StoreFriends_ActivateOverlayUser(const char* dialog, uint64_t user) {
  if (StoreFriendsApi* f = g_StoreContext.friends) f->activateOverlayToUser(dialog, user);
  return 1;
}

int StoreFriends_ActivateOverlayStore(uint32_t app) {
  if (StoreFriendsApi* f = g_StoreContext.friends) f->activateOverlayToStore(app, 0);
  return 1;
}

std::string StoreFriends_GetPersonaName() {
  StoreFriendsApi* f = g_StoreContext.friends;
  return f ? Text(f->personaName()) : std::string("Unknown");
}

// The event is queued only when the name is known already. While the client still has to fetch it,
// or without the friends interface, the id returned has no event.
int StoreFriends_GetUserPersonaName(uint64_t user) {
  StoreFriendsApi* f = g_StoreContext.friends;
  if (!f || f->requestUserInformation(user, true)) {
    // The client fetches the name; a later call finds it known.
    return StoreClient_NextRequestId();
  }
  const std::string name = Text(f->friendPersonaName(user));
  const int id = StoreClient_NextRequestId();
  const int map = dsMapCreate();
  dsMapAddDouble(map, "id", id);
  dsMapAddString(map, "event_type", "user_persona_name");
  dsMapAddString(map, "persona_name", name.c_str());
  dsMapAddInt64(map, "steamid", static_cast<int64_t>(user));
  StoreClient_QueueEvent(map);
  return id;
}

std::string StoreApps_CurrentGameLanguage() {
  StoreAppsApi* a = g_StoreContext.apps;
  return a ? Text(a->currentLanguage()) : std::string();
}

std::string StoreApps_AvailableGameLanguages() {
  StoreAppsApi* a = g_StoreContext.apps;
  return a ? Text(a->availableLanguages()) : std::string();
}

void StoreScreenshots_Init() {
  s_screenshotRequested = false;
  s_screenshotCallback =
      std::make_unique<StoreCallback>(STORE_CB_SCREENSHOT_REQUESTED, [](void*) { s_screenshotRequested = true; });
  // Hooked after the listener exists, so that the first request is not missed. With the hook on,
  // Steam leaves taking the screenshot to the game.
  if (StoreScreenshotsApi* s = g_StoreContext.screenshots) s->hookScreenshots(true);
}

void StoreScreenshots_Shutdown() {
  s_screenshotCallback.reset();
  s_screenshotRequested = false;
}

int StoreScreenshots_IsScreenshotRequested() {
  if (!s_screenshotRequested) return 0;
  // Reading uses the request up; several requests between two calls count as one.
  s_screenshotRequested = false;
  return 1;
}

int StoreScreenshots_Send(const char* file, int width, int height) {
  char path[1024];
  if (!StoreClient_LocalFile(file, path, sizeof path)) {
    dbg_csol->Output("steam_send_screenshot: failed to find file %s\n", file);
    return -1;
  }
  StoreScreenshotsApi* s = g_StoreContext.screenshots;
  // The client is given the full path found above, not the game's name for the file, and no
  // thumbnail.
  return s ? static_cast<int>(s->addScreenshot(path, nullptr, width, height)) : -1;
}
