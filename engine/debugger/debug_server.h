// debug_server.h -- the remote debugger: its server (one client on this
// machine, admitted with the run's token), the request dispatch, the loops
// that serve it while the game is held or a modal box is open, the per-frame
// tick, the frame's tags and the evaluation of code the debugger sends.
// Start-up creates no server; Debugger_CreateServer makes one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/rvalue.h"
#include "engine/debugger/debug_wire.h"

class qxServer;
class qxSocket;
struct VMBuffer;

// Request commands.
enum eNetworkCommand : uint32_t {
  eNC_Ping = 1,
  eNC_GameStructure = 2,
  eNC_Pause = 3,
  eNC_Resume = 4,
  eNC_Unused = 5,
  eNC_Step = 6,
  eNC_Instances = 7,
  eNC_ScriptObjects = 8,
  eNC_Breakpoints = 9,
  eNC_Watches = 10,
  eNC_Update = 11,
  eNC_Arrays = 12,
  eNC_Containers = 13,
  eNC_Restart = 14,
  eNC_SelectedInstance = 15,
  eNC_Buffers = 16,
  eNC_Poke = 17,
  eNC_Images = 18,
  eNC_Batch = 19,
  eNC_Quit = 20,
  eNC_DebugInfo = 21,
};

constexpr int kDebuggerPortAttempts = 5;
constexpr int kDebuggerServerBufferSize = 131072;
// Wrong handshake answers after which the server closes.
constexpr int kDebuggerMaxRefusals = 5;
constexpr int kDebuggerTagsPerFrame = 4096;
constexpr int kDebuggerFpsSamples = 128;
// The file in the save area that holds the run's token.
constexpr const char* kDebuggerTokenFile = "debugger_token";

class DbgServer {
 public:
  explicit DbgServer(bool flag);
  ~DbgServer();
  DbgServer(const DbgServer&) = delete;
  DbgServer& operator=(const DbgServer&) = delete;
  // Starts listening on g_DebuggerServerPort (up to five consecutive ports).
  bool Init();
  void Process();
  int GetBufferSize() const { return kDebuggerServerBufferSize; }
  int Port() const;

  qxServer* m_pServer;
  bool m_bEnabled;
  bool m_bFlag;
};

// The shell's services the debugger calls up to (start-up fills them). Its
// clock and its background thread's wait are the engine's own (Timing_Time
// and CThread::Sleep over g_TimingClock, which tests replace).
struct DebuggerHooks {
  void (*processMessages)() = nullptr;         // the platform message pump
  void (*startRoom)(int room, bool startingGame) = nullptr;  // the wait for the debugger ends
};
extern DebuggerHooks g_DebuggerHooks;

extern DbgServer* g_pServer;
extern bool g_bKillDebugServer;
extern bool g_bWaitForDebuggerConnect;
extern int64_t g_DbgLastTickTime;
extern bool bDebug_GotBreakpoints;
// The token a debugger client must send (text of a 32-bit number); empty: a
// random one for each run.
extern char g_DebuggerTokenSetting[64];

// The server's side of the debugger connections the network layer accepts:
// the token answer, the connection, its packets and its end. Only a socket of
// the debugger's server reaches them.
void Debugger_Install();
// Makes, starts and installs the server; false (none made) when it cannot listen.
bool Debugger_CreateServer(bool flag);
void Debugger_DestroyServer();
// The token of this run (0 before a server was made).
uint32_t Debugger_Token();
// The token file in the save area.
std::string Debugger_TokenPath();

void Debug_InitRemoteInterface();  // start-up's hook: makes no server
void TickDebugger();
bool DebuggerMessageLoop();
void DebuggerMessageLoopTick();
void DebuggerRunBackgroundMessageLoop();
void DebuggerStopBackgroundMessageLoop();
bool DebuggerIsConnected();
void DebuggerSetConnected(bool connected);
void Debug_StartStopTarget(bool pause);
void Debug_GetGameStructure(bool pause);
void Debug_DoSingleStep(int type);
void Debug_DeleteALLBreakPoints();
void Debug_RestartTarget();
void Debug_QuitDebugger();
void Debug_SetRoomSpeedWait(int on);

// Dispatches one request; the reply (when there is one) is built in reply
// and handed to send. A request that does not fit its packet is logged and
// answered with nothing.
using DebugSend = void (*)(void* socket, const uint8_t* data, size_t size);
void ProcessDebugPacket(void* socket, DebugSend send, DebugReply& reply, const uint8_t* packet, size_t length);
// The shared reply path of the data commands: false when the request was bad.
bool Debug_GetData(uint32_t command, DebugReply& reply, const uint8_t* packet, size_t length);
// Serves one data command from the request; false for one it does not serve.
bool Debug_ReadCommand(uint32_t command, DebugReply& reply, DebugRequest& request);

// Evaluates debugger code; the result is "Unable to evaluate" on an error.
void ExecuteDebugScript(VMBuffer* code, RValue* result);
// Reads a code blob (bytecode and its patches) into a new verified-ready
// buffer and its patch strings; null (nothing kept) when it does not fit.
VMBuffer* Debug_ReadCodeBlob(DebugRequest& request, char*** strings, uint32_t* stringCount);
double Debug_ExecuteBreakCondition(DebugRequest& request);

void Debug_AddTag(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A tag of the engine's own doings (messages and dialogs, game flow,
// graphics): kept for second-generation data outside debug builds only.
// Start-up puts it in g_pDebugAddTag for the layers below the debugger.
void Debug_AddEngineTag(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Debug_FreeTags();
int Debug_TagCount();

// Reads the request's frame-rate fields for the ping (exposed for tests).
void Debug_RecordFrameRate(float fps);
