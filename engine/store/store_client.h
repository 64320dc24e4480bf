// store_client.h -- the store client layer: loading the optional client
// library from the program's folder, starting it when the game has an app
// id, its interfaces, running its callbacks once per step and shutting it
// down; the listener helpers and the event plumbing its sub-modules share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/store/store_client_api.h"

// The interfaces the client object supplied, in this field order; null when
// it did not supply one (and every one after the first it did not supply).
struct StoreContext {
  StoreUserApi* user;
  StoreFriendsApi* friends;
  StoreUtilsApi* utils;
  void* matchmaking;
  StoreStatsApi* stats;
  StoreAppsApi* apps;
  void* matchmakingServers;
  void* networking;
  StoreCloudApi* cloud;
  StoreScreenshotsApi* screenshots;
  void* http;
  void* unifiedMessages;
  void* controller;
  StoreWorkshopApi* workshop;
  void* appList;
  void* music;
  void* musicRemote;
  void* htmlSurface;
  void* inventory;
  void* video;
};
extern StoreContext g_StoreContext;

// The library's entry points; null when the library lacks one.
struct StoreEntryPoints {
  StoreInitFn init;
  StoreInitFn initSafe;
  StoreClientFn client;
  StoreVoidFn runCallbacks;
  StoreVoidFn shutdown;
  StoreHandleFn user;
  StoreHandleFn pipe;
  StoreRegisterCallbackFn registerCallback;
  StoreUnregisterCallbackFn unregisterCallback;
  StoreCallResultFn registerCallResult;
  StoreCallResultFn unregisterCallResult;
};
extern StoreEntryPoints g_StoreEntry;

// The version names the client object is asked for, in request order.
extern const char* const kStoreInterfaceVersions[20];

extern bool g_bStoreUse;          // an app id was seen
extern bool g_bStoreInitialised;  // started and not shut down
extern bool g_bStoreInitFailed;   // a start failed; not tried again this run

// The id of the start-up information text (a decimal number, 0 or no
// digits: none): kept negative, then the layer starts.
void StoreClient_InitFromText(const char* text);
// Starts the layer when an app id is known (the header's, or a negative one
// from the information text); once started or failed it only says so.
void StoreClient_Init();
bool StoreClient_IsInitialised();
// Once per step: the library's callbacks, then the stats store.
void StoreClient_Process();
// At the end of the program: the sub-modules, then the library.
void Steam_Shutdown();
// Forgets every state of the layer (the library stays loaded).
void StoreClient_Forget();

// The real path of a script's file name into path (size bytes): the save
// area's when the file is there, else the bundle's; false when neither has it.
bool StoreClient_LocalFile(const char* name, char* path, size_t size);

// The next request id from the shared request counter.
int StoreClient_NextRequestId();
// Queues a map as a store event (subtype 69); the event owns it.
void StoreClient_QueueEvent(int map);

// A long-lived listener of one callback id; registered while it lives.
class StoreCallback : public StoreListener {
 public:
  StoreCallback(int callbackId, std::function<void(void*)> handler);
  ~StoreCallback();
  StoreCallback(const StoreCallback&) = delete;
  StoreCallback& operator=(const StoreCallback&) = delete;

 private:
  static void Run(StoreListener* self, void* payload);
  std::function<void(void*)> m_handler;
};

// A call-result listener that can be aimed at one call handle after another.
class StoreCallResult : public StoreListener {
 public:
  using Handler = std::function<void(void* payload, bool ioFailure)>;
  StoreCallResult(int callbackId, Handler handler);
  ~StoreCallResult();
  StoreCallResult(const StoreCallResult&) = delete;
  StoreCallResult& operator=(const StoreCallResult&) = delete;
  // Stops awaiting the current handle (if any) and awaits call (when not 0).
  void Await(uint64_t call);
  void Cancel();

 private:
  static void RunResult(StoreListener* self, void* payload, bool ioFailure, uint64_t call);
  Handler m_handler;
};

// A one-shot result of one call: the handler runs once, with the payload,
// when the result comes; a call that gave no handle runs it at once as a
// failed result over a zeroed payload of payloadSize bytes.
void StoreClient_AwaitOnce(uint64_t call, int callbackId, size_t payloadSize, StoreCallResult::Handler handler);
// Results still awaited by one-shot handlers (shutdown leaves them).
int StoreClient_PendingResults();
