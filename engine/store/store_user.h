// store_user.h -- the small store operations: the user, the app id, persona
// names, the overlay, the languages and the screenshot hook.
#pragma once

#include <cstdint>
#include <string>

int StoreUser_IsLoggedOn();
uint64_t StoreUser_GetUserId();
uint32_t StoreUser_GetAccountId();
int StoreUtils_GetAppId();
int StoreUtils_IsOverlayEnabled();

// The overlay listener (callback 331).
void StoreFriends_Init();
void StoreFriends_Shutdown();
int StoreFriends_IsOverlayActive();
// Kind 0-5 opens the page of that name; another kind (or no friends
// interface) gives 0.
int StoreFriends_ActivateGameOverlay(int kind);
int StoreFriends_ActivateOverlayBrowser(const char* url);
int StoreFriends_ActivateOverlayUser(const char* dialog, uint64_t user);
int StoreFriends_ActivateOverlayStore(uint32_t app);
// "Unknown" without the friends interface.
std::string StoreFriends_GetPersonaName();
// A request id; when the client knows the name already, an event
// "user_persona_name" with the same id follows.
int StoreFriends_GetUserPersonaName(uint64_t user);

std::string StoreApps_CurrentGameLanguage();
std::string StoreApps_AvailableGameLanguages();

// The screenshot listener (callback 2302) and the hook.
void StoreScreenshots_Init();
void StoreScreenshots_Shutdown();
// 1 once per request, then 0.
int StoreScreenshots_IsScreenshotRequested();
// The screenshot handle, or -1 when the file is in neither the save area
// nor the bundle.
int StoreScreenshots_Send(const char* file, int width, int height);
