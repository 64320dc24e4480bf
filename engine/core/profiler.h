// profiler.h -- the frame profiler: engine stages, built-ins and code
// entries open a node when they start and close it when they end; the
// profiler sums calls and time per node of a call tree, writes a text report
// ("-profiledump") and hands the accumulated tree to the debugger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Node kinds (top 4 bits of a node key).
constexpr int PROFILE_KIND_BUILTIN = 0;  // index: built-in function id
constexpr int PROFILE_KIND_CODE = 1;     // index: code index
constexpr int PROFILE_KIND_TAG = 6;      // index: engine tag (below)

// Engine tags opened around engine stages.
enum ProfileTag {
  PROFILE_TAG_HANDLE_COLLISION = 0,
  PROFILE_TAG_COLLISION_INSTANCE = 1,
  PROFILE_TAG_COMPUTE_BOUNDING_BOX = 2,
  PROFILE_TAG_PRECISE_COLLISION = 3,
  PROFILE_TAG_HANDLE_STEP = 4,
  PROFILE_TAG_HANDLE_INSTANCE_MOVEMENT = 5,
  PROFILE_TAG_PHYSICS_WORLD_UPDATE = 6,
  PROFILE_TAG_UPDATE_ACTIVE_LISTS = 7,
  PROFILE_TAG_HANDLE_ALARM = 8,
  PROFILE_TAG_HANDLE_MOUSE = 9,
  PROFILE_TAG_HANDLE_OTHER = 10,
  PROFILE_TAG_PARTICLE_SYSTEM_UPDATE_ALL = 11,
  PROFILE_TAG_DRAW_ROOM = 12,
  PROFILE_TAG_DRAW_THE_ROOM = 13,
  PROFILE_TAG_GRAPHICS_FLUSH = 14,
  PROFILE_TAG_SPRITE_DRAW = 15,
  PROFILE_TAG_SPRITE_DRAW_SIMPLE = 16,
  PROFILE_TAG_SOUND_TICK = 17,
  PROFILE_TAG_PROCESS_MESSAGES = 18,
  PROFILE_TAG_MAINLOOP_PROCESS = 19,
  PROFILE_TAG_ROOM_SPEED_SYNC = 20,
  PROFILE_TAG_DO_A_STEP = 21,
  PROFILE_TAG_ROUND_TRIP = 22,
  PROFILE_TAG_PROFILE_CODE = 23,
  PROFILE_TAG_TICK_DEBUGGER = 24,
  PROFILE_TAG_START_FRAME = 25,
  PROFILE_TAG_END_FRAME = 26,
  PROFILE_TAG_COUNT = 27
};
extern const char* const g_ProfileTagNames[PROFILE_TAG_COUNT];

// One node of the call tree (40 bytes).
struct ProfileNode {
  uint32_t key;         // kind << 28 | index
  uint64_t calls;
  uint64_t totalTime;   // microseconds
  int32_t firstChild;   // node index, -1 none
  int32_t nextSibling;  // node index, -1 none
  uint32_t frameTime;   // microseconds in the current frame
};

struct ProfileCallEntry {
  int32_t kind;
  int32_t index;
  int32_t node;
  uint64_t start;
};

// What the profiler needs from higher layers. Start-up fills every entry
// (engine/app/wiring.cpp) and leaves none null:
//   platformCode: platform built-ins (null: the report names "?")
//   gameName: the data file's display name (null: empty)
//   saveFileName: save-area name of a bare file name (null: kept as given)
struct ProfilerHooks {
  int (*platformCode)() = nullptr;
  const char* (*gameName)() = nullptr;
  void (*saveFileName)(char* dest, size_t size, const char* name) = nullptr;
};
extern ProfilerHooks g_ProfilerHooks;

class CProfiler {
 public:
  void Init(const char* dumpFileName, int dumpInterval);
  void Push(int kind, int index);
  void Pop();
  void AddNodeDirect(int kind, int index, int64_t microseconds);
  void BeginStep();
  void EndStep();
  void BeginFrame();
  void EndFrame();
  void Pause(bool flag);
  void Enable(bool flag);
  void ResetData();
  // Appends the profile block (little-endian words) to reply.
  void WriteProfileData(std::vector<uint8_t>& reply);
  // The text report (when ready, dumping to a file, with a file name).
  void DumpProfileData();

  // The shutdown calls of start-up on the one instance.
  static void ProfileDump();
  static void Clean();

  // State, read by tests and the debugger.
  bool m_ready = false;
  bool m_enabled = false;
  bool m_paused = false;
  bool m_inFrame = false;
  bool m_keepFrameRecords = false;
  bool m_dumpToFile = false;
  std::vector<ProfileCallEntry> m_callStack;  // capacity 10, growing by 10
  std::vector<ProfileNode> m_nodes;           // capacity 128, doubling
  int32_t m_currentNode = 0;
  int64_t m_overhead = 0;
  int64_t m_frameStart = 0;
  bool m_frameStartKnown = false;
  int64_t m_stepStart = 0;
  int64_t m_lastStepTime = 0;
  int64_t m_frameCount = 0;
  int64_t m_totalFrameTime = 0;
  int64_t m_totalStepTime = 0;
  int64_t m_totalBetweenFrames = 0;
  std::vector<uint32_t> m_frameRecords;  // capacity 32768 words, doubling
  std::string m_dumpFileName;
  int m_dumpInterval = 0;
  int64_t m_lastDumpTime = 0;
  bool m_lastDumpKnown = false;
  std::vector<std::string> m_codeNames;  // by code index, built on the first report
  bool m_codeNamesBuilt = false;

 private:
  int32_t FindOrCreate(int kind, int index);
  void CleanUp();
};

extern CProfiler g_Profiler;
extern bool g_bProfile;            // profiling active in this frame
extern int64_t g_ProfileCodeTime;  // the previous frame's overhead

// Node key of a kind and index.
inline uint32_t Profile_Key(int kind, int index) {
  return (static_cast<uint32_t>(kind) << 28) | (static_cast<uint32_t>(index) & 0x0FFFFFFFu);
}

// Opens a node for the life of a scope when profiling is active.
struct ProfileScope {
  bool active;
  ProfileScope(int kind, int index) : active(g_bProfile) {
    if (active) g_Profiler.Push(kind, index);
  }
  ~ProfileScope() {
    if (active) g_Profiler.Pop();
  }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;
};
