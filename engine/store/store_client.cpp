// store_client.cpp -- loading and starting the store client library, its
// per-step callbacks and shutdown, and the listener helpers.
#include "engine/store/store_client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/mutex.h"
#include "engine/core/string_helpers.h"
#include "engine/data/async_requests.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/platform/dynamic_library.h"
#include "engine/store/store_cloud.h"
#include "engine/store/store_stats.h"
#include "engine/store/store_user.h"
#include "engine/store/store_workshop.h"

StoreContext g_StoreContext{};
StoreEntryPoints g_StoreEntry{};
bool g_bStoreUse = false;
bool g_bStoreInitialised = false;
bool g_bStoreInitFailed = false;

const char* const kStoreInterfaceVersions[20] = STORE_INTERFACE_VERSIONS;

namespace {

void* s_hLib = nullptr;
std::string s_errorMsg;  // the reason of the last failed start

// The context field each requested version fills, in request order.
void** ContextField(int request) {
  StoreContext& c = g_StoreContext;
  void** fields[20] = {
      reinterpret_cast<void**>(&c.user),       reinterpret_cast<void**>(&c.friends),
      reinterpret_cast<void**>(&c.utils),      &c.matchmaking,
      &c.matchmakingServers,                   reinterpret_cast<void**>(&c.stats),
      reinterpret_cast<void**>(&c.apps),       &c.networking,
      reinterpret_cast<void**>(&c.cloud),      reinterpret_cast<void**>(&c.screenshots),
      &c.http,                                 &c.unifiedMessages,
      &c.controller,                           reinterpret_cast<void**>(&c.workshop),
      &c.appList,                              &c.music,
      &c.musicRemote,                          &c.htmlSurface,
      &c.inventory,                            &c.video,
  };
  return fields[request];
}

// Fills the context in request order up to the first interface the client
// does not supply; false then.
bool ContextInit() {
  StoreClientObject* client = g_StoreEntry.client ? g_StoreEntry.client() : nullptr;
  if (!client || !client->getInterface) return false;
  const int32_t user = g_StoreEntry.user ? g_StoreEntry.user() : 0;
  const int32_t pipe = g_StoreEntry.pipe ? g_StoreEntry.pipe() : 0;
  for (int i = 0; i < 20; ++i) {
    const bool utilities = i == 2;  // asked with the pipe alone
    void* api = client->getInterface(utilities ? 0 : user, pipe, kStoreInterfaceVersions[i]);
    if (!api) return false;
    *ContextField(i) = api;
  }
  return true;
}

void* GetFunc(const char* name) {
  std::string error;
  void* symbol = DynamicLibrarySymbol(s_hLib, name, &error);
  if (!symbol) dbg_csol->Output("ERROR: Failed to find function %s :error %s\n", name, error.c_str());
  return symbol;
}

template <class F>
void Bind(F& slot, const char* name) {
  slot = reinterpret_cast<F>(GetFunc(name));
}

void InitFunctions() {
  Bind(g_StoreEntry.init, "StoreClient_Init");
  Bind(g_StoreEntry.initSafe, "StoreClient_InitSafe");
  Bind(g_StoreEntry.client, "StoreClient_Client");
  Bind(g_StoreEntry.runCallbacks, "StoreClient_RunCallbacks");
  Bind(g_StoreEntry.shutdown, "StoreClient_Shutdown");
  Bind(g_StoreEntry.user, "StoreClient_GetUser");
  Bind(g_StoreEntry.pipe, "StoreClient_GetPipe");
  Bind(g_StoreEntry.registerCallback, "StoreClient_RegisterCallback");
  Bind(g_StoreEntry.unregisterCallback, "StoreClient_UnregisterCallback");
  Bind(g_StoreEntry.registerCallResult, "StoreClient_RegisterCallResult");
  Bind(g_StoreEntry.unregisterCallResult, "StoreClient_UnregisterCallResult");
}

// The program's folder, with its trailing "/"; empty when the program's
// path cannot be read.
std::string ProgramFolder() {
  std::string exe = GetExeName();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

// The client library is taken from the program's folder and nowhere else:
// a folder beside the data file may be one scripts or downloads write to.
bool LoadStoreLib() {
  if (s_hLib) {
    InitFunctions();
    return true;
  }
  const std::string path = ProgramFolder() + STORE_CLIENT_LIBRARY;
  std::string error;
  s_hLib = ProgramFolder().empty() ? nullptr : DynamicLibraryOpen(path.c_str(), &error);
  if (s_hLib) {
    InitFunctions();
    return true;
  }
  dbg_csol->Output("Error: Failed to load " STORE_CLIENT_LIBRARY " from  %s\n", path.c_str());
  if (!error.empty()) dbg_csol->Output("dlerror:%s\n", error.c_str());
  s_errorMsg = "Error loading " STORE_CLIENT_LIBRARY;
  return false;
}

void StoreDebugTextHook(int32_t severity, const char* text) {
  dbg_csol->Output("%d: %s\n", severity, text ? text : "");
}

void FailStart() {
  g_bStoreInitFailed = true;
  if (!s_errorMsg.empty()) {
    dbg_csol->Output("SteamInit failed: %s\n", s_errorMsg.c_str());
  } else {
    dbg_csol->Output("SteamInit failed with no msg\n");
  }
  // The library stays loaded until the process ends.
}

struct OneShot : StoreListener {
  StoreCallResult::Handler handler;
};
std::set<OneShot*>& PendingOneShots() {
  static std::set<OneShot*> pending;
  return pending;
}

void Register(StoreListener* l, uint64_t call) {
  if (call == 0) return;
  l->awaited = call;
  if (g_StoreEntry.registerCallResult) g_StoreEntry.registerCallResult(l, call);
  l->registered = 1;
}
void Unregister(StoreListener* l) {
  if (l->registered && l->awaited != 0 && g_StoreEntry.unregisterCallResult)
    g_StoreEntry.unregisterCallResult(l, l->awaited);
  l->registered = 0;
  l->awaited = 0;
}

void OneShotRun(StoreListener* self, void* payload, bool ioFailure, uint64_t call) {
  auto* o = static_cast<OneShot*>(self);
  if (call != o->awaited) return;  // another call's result
  Unregister(o);
  StoreCallResult::Handler handler = std::move(o->handler);
  PendingOneShots().erase(o);
  delete o;
  handler(payload, ioFailure);
}

void DropOneShots() {
  std::set<OneShot*> pending = std::exchange(PendingOneShots(), {});
  for (OneShot* o : pending) {
    Unregister(o);
    delete o;
  }
}

}  // namespace

void StoreClient_InitFromText(const char* text) {
  const int value = Text_ToInt(text);
  dbg_csol->Output("MacAppSteamInit %d\n", value);
  if (value == 0) return;
  g_SteamAppId = static_cast<uint32_t>(value < 0 ? value : -value);
  StoreClient_Init();
}

void StoreClient_Init() {
  if (g_bStoreInitialised || g_bStoreInitFailed) {
    dbg_csol->Output("Steam already initialised\n");
    return;
  }
  const int32_t appId = static_cast<int32_t>(g_SteamAppId);
  if (appId != 0) {
    const std::string file = ProgramFolder() + "store_appid.txt";
    dbg_csol->Output("steamfile:%s\n", file.c_str());
    g_bStoreUse = true;
    if (appId < 0) {
      dbg_csol->Output("Steam being initialised with appId %d\n", -appId);
    } else if (FILE* f = fopen(file.c_str(), "wb")) {
      fprintf(f, "%d", appId);
      fclose(f);
    } else {
      dbg_csol->Output("Failed to open %s\n", file.c_str());
    }
  }
  if (!g_bStoreUse) return;

  dbg_csol->Output("Steam_Init\n");
  s_errorMsg.clear();
  if (!LoadStoreLib()) {
    dbg_csol->Output("Failed LoadSteamLib() call: %s\n", s_errorMsg.c_str());
    FailStart();
    return;
  }
  dbg_csol->Output("Steam - StoreClient_InitSafe\n");
  if (!g_StoreEntry.initSafe || !g_StoreEntry.initSafe()) {
    dbg_csol->Output("StoreClient_InitSafe() failed\n");
    s_errorMsg = "StoreClient_InitSafe() returned false";
    dbg_csol->Output("Steam_Init\n");
    FailStart();
    return;
  }
  g_StoreContext = StoreContext{};
  ContextInit();  // a missing interface leaves it and the later ones null
  dbg_csol->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
  StoreClientObject* client = g_StoreEntry.client ? g_StoreEntry.client() : nullptr;
  if (client && client->setWarningMessageHook) client->setWarningMessageHook(StoreDebugTextHook);

  dbg_csol->Output("Steam - Steam_UserStats_Init()\n");
  StoreStats_Init();
  dbg_csol->Output("Steam - Steam_RemoteStorage_Init()\n");
  StoreCloud_Init();
  dbg_csol->Output("Steam - Steam_Screenshots_Init()\n");
  StoreScreenshots_Init();
  dbg_csol->Output("Steam - Steam_Friends_Init()\n");
  StoreFriends_Init();
  dbg_csol->Output("Steam - Steam_UGC_Init()\n");
  StoreWorkshop_Init();

  g_bStoreInitialised = true;
  dbg_csol->Output("g_bSteamInitialised being set to true");
  dbg_csol->Output("Steam_Init\n");
  dbg_csol->Output("LoadSteamLib and _steamInit both ok\n");
}

bool StoreClient_IsInitialised() { return g_bStoreInitialised; }

void StoreClient_Process() {
  if (!g_bStoreInitialised) return;
  if (g_StoreEntry.runCallbacks) g_StoreEntry.runCallbacks();
  StoreStats_Process();
}

void Steam_Shutdown() {
  if (!g_bStoreInitialised) return;
  dbg_csol->Output("Steam_Shutdown\n");
  StoreStats_Shutdown();
  StoreCloud_Shutdown();
  StoreScreenshots_Shutdown();
  StoreFriends_Shutdown();
  StoreWorkshop_Shutdown();
  DropOneShots();
  if (g_StoreEntry.shutdown) g_StoreEntry.shutdown();
  g_bStoreInitialised = false;
}

void StoreClient_Forget() {
  Steam_Shutdown();
  DropOneShots();
  g_bStoreUse = false;
  g_bStoreInitFailed = false;
  g_StoreContext = StoreContext{};
  s_errorMsg.clear();
}

bool StoreClient_LocalFile(const char* name, char* path, size_t size) {
  if (LoadSave::SaveFileExists(name)) {
    LoadSave::_GetSaveFileName(path, size, name);
  } else if (LoadSave::BundleFileExists(name)) {
    LoadSave::_GetBundleFileName(path, size, name);
  } else {
    return false;
  }
  return true;
}

int StoreClient_NextRequestId() {
  HTTP_Mutex().Lock();
  const int id = g_HTTP_ID++;
  HTTP_Mutex().Unlock();
  return id;
}

void StoreClient_QueueEvent(int map) { CreateAsynEventWithDSMap(map, 69); }

StoreCallback::StoreCallback(int callbackId, std::function<void(void*)> handler)
    : StoreListener{Run, nullptr, callbackId, 0, 0}, m_handler(std::move(handler)) {
  if (g_StoreEntry.registerCallback) {
    g_StoreEntry.registerCallback(this, callbackId);
    registered = 1;
  }
}

StoreCallback::~StoreCallback() {
  if (registered && g_StoreEntry.unregisterCallback) g_StoreEntry.unregisterCallback(this);
}

void StoreCallback::Run(StoreListener* self, void* payload) {
  static_cast<StoreCallback*>(self)->m_handler(payload);
}

StoreCallResult::StoreCallResult(int callbackId, Handler handler)
    : StoreListener{nullptr, RunResult, callbackId, 0, 0}, m_handler(std::move(handler)) {}

StoreCallResult::~StoreCallResult() { Cancel(); }

void StoreCallResult::Await(uint64_t call) {
  Cancel();
  Register(this, call);
}

void StoreCallResult::Cancel() { Unregister(this); }

void StoreCallResult::RunResult(StoreListener* self, void* payload, bool ioFailure, uint64_t call) {
  auto* r = static_cast<StoreCallResult*>(self);
  if (call != r->awaited) return;  // another call's result
  Unregister(r);
  Handler handler = r->m_handler;  // the handler may aim the listener again
  handler(payload, ioFailure);
}

void StoreClient_AwaitOnce(uint64_t call, int callbackId, size_t payloadSize, StoreCallResult::Handler handler) {
  if (call == 0) {
    // No handle, no result will come: the result is a failure, now.
    std::vector<unsigned char> zeroed(payloadSize, 0);
    handler(zeroed.data(), true);
    return;
  }
  auto* o = new OneShot{};
  o->runResult = OneShotRun;
  o->callbackId = callbackId;
  o->handler = std::move(handler);
  PendingOneShots().insert(o);
  Register(o, call);
}

int StoreClient_PendingResults() { return static_cast<int>(PendingOneShots().size()); }
