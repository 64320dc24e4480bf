// profiler.cpp -- the frame profiler's call tree, frame records, debugger
// block and text report.
#include "engine/core/profiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/timing.h"

// Keeps a tree of timed calls under one root node, fed by nested Push and Pop pairs, and turns it
// into per-frame records, a binary reply for a debugger and a text report. Nodes live in one
// vector and link to each other by index, so growth of the vector breaks no link. BeginFrame
// starts a frame with an empty call stack, BeginStep and EndStep time the step, and EndFrame adds
// the totals and may write a dump. The time Push spends on its own bookkeeping gathers in
// m_overhead and is subtracted from the measured spans. Init must run first, since the recording
// calls do nothing until m_ready is set.
CProfiler g_Profiler;
// BeginFrame alone raises it; Pause, Enable, Init and CleanUp can lower it at once, even in the
// middle of a frame.
bool g_bProfile = false;
// The bookkeeping time gathered up to the latest profiled BeginFrame, copied just before
// m_overhead returns to zero.
int64_t g_ProfileCodeTime = 0;
ProfilerHooks g_ProfilerHooks;

// Indexed by tag number when the report is written, so the order must follow the PROFILE_TAG
// values.
const char* const g_ProfileTagNames[PROFILE_TAG_COUNT] = {
    "HandleCollision",    "Collision_Instance",     "Compute_BoundingBox", "PreciseCollision",
    "HandleStep",         "HandleInstanceMovement", "PhysicsWorldUpdate",  "UpdateActiveLists",
    "HandleAlarm",        "HandleMouse",            "HandleOther",         "ParticleSystem_UpdateAll",
    "DrawRoom",           "DrawTheRoom",            "GraphicsFlush",       "SpriteDraw",
    "SpriteDrawSimple",   "SoundTick",              "ProcessMessages",     "Mainloop_Process",
    "RoomSpeedSync",      "DoAStep",                "RoundTrip",           "ProfileCode",
    "TickDebugger",       "Start_Frame",            "End_Frame"};

namespace {

constexpr size_t kNodeCapacity = 128;
constexpr size_t kStackCapacity = 10;
constexpr size_t kFrameRecordWords = 32768;

// Indexed by the platform code; its 19 entries match the bound tested in DumpProfileData.
const char* const kPlatformNames[] = {"Win32",   "MacOSX",  "PSP",        "iOS",     "Android",
                                      "Symbian", "Linux",   "WindowsPhone", "Tizen", "Windows8Native",
                                      "WiiU",    "3DS",     "PSVita",     "BB10",    "PS4",
                                      "XboxOne", "PS3",     "Xbox360",    "Windows UWP"};

// Both links start at -1, which means no child and no sibling; index 0 is a real node, the root.
ProfileNode RootNode() { return ProfileNode{0, 0, 0, -1, -1, 0}; }

// Low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  PutWord(out, v);
}

// Turns the packed key, kind in the top four bits and index in the other 28, into a decimal id:
// kind 2 with index 5 gives 200005.
uint32_t NodeId(const ProfileNode& n) {
  uint32_t kind = n.key >> 28, index = n.key & 0x0FFFFFFFu;
  return index + kind * 100000u;
}

// First-generation data: records of the file version 14 and below.
bool FirstGenerationData() { return !g_CodeRecordsNew; }

}  // namespace

void CProfiler::Init(const char* dumpFileName, int dumpInterval) {
  m_ready = true;
  m_enabled = m_paused = m_inFrame = false;
  bool named = dumpFileName != nullptr && dumpFileName[0] != '\0';
  // Frame records and a dump file exclude each other: a file name turns the records off, even for
  // first-generation data.
  m_keepFrameRecords = FirstGenerationData() && !named;
  m_dumpToFile = named;
  m_callStack.clear();
  m_callStack.reserve(kStackCapacity);
  m_nodes.clear();
  m_nodes.reserve(kNodeCapacity);
  m_nodes.push_back(RootNode());
  m_currentNode = 0;
  m_overhead = 0;
  m_frameStartKnown = false;
  m_frameCount = m_totalFrameTime = m_totalStepTime = m_totalBetweenFrames = 0;
  m_lastStepTime = 0;
  g_bProfile = false;
  m_frameRecords.clear();
  if (m_keepFrameRecords) m_frameRecords.reserve(kFrameRecordWords);
  m_dumpInterval = named ? dumpInterval : 0;
  m_lastDumpKnown = false;
  m_codeNames.clear();
  m_codeNamesBuilt = false;
  m_dumpFileName.clear();
  if (named) {
    // A named dump file enables profiling without a call to Enable, but measuring begins only at
    // the next BeginFrame, as g_bProfile is still false here.
    m_enabled = true;
    // Only a bare file name goes through the hook; a name containing a slash is used as given.
    if (strchr(dumpFileName, '/') == nullptr && g_ProfilerHooks.saveFileName != nullptr) {
      char path[1024];
      g_ProfilerHooks.saveFileName(path, sizeof path, dumpFileName);
      m_dumpFileName = path;
    } else {
      m_dumpFileName = dumpFileName;
    }
  }
}

// Looks for the key among the children of the current node only, so the same function called from
// two parents gets two nodes. A new node is appended after the last sibling, which keeps children
// in order of first call.
int32_t CProfiler::FindOrCreate(int kind, int index) {
  uint32_t key = Profile_Key(kind, index);
  int32_t last = -1;
  for (int32_t c = m_nodes[m_currentNode].firstChild; c >= 0; c = m_nodes[c].nextSibling) {
    if (m_nodes[c].key == key) return c;
    last = c;
  }
  // Growth may move the nodes, so callers must take a reference only after this method returns.
  if (m_nodes.size() >= m_nodes.capacity() - 1) m_nodes.reserve(m_nodes.capacity() * 2);
  ProfileNode node = RootNode();
  node.key = key;
  m_nodes.push_back(node);
  int32_t created = static_cast<int32_t>(m_nodes.size() - 1);
  if (last < 0)
    m_nodes[m_currentNode].firstChild = created;
  else
    m_nodes[last].nextSibling = created;
  return created;
}

void CProfiler::Push(int kind, int index) {
  if (!m_ready) return;
  int64_t t0 = Timing_Time();
  int32_t node = FindOrCreate(kind, index);
  m_currentNode = node;
  if (m_callStack.size() == m_callStack.capacity()) m_callStack.reserve(m_callStack.capacity() + kStackCapacity);
  m_callStack.push_back(ProfileCallEntry{kind, index, node, 0});
  int64_t t1 = Timing_Time();
  m_overhead += t1 - t0;
  // The start is stored with the overhead so far taken off. With overhead 5 at time 100 it is 95;
  // if nested pushes then cost 3 and Pop comes at 150, the result is 150 - 8 - 95 = 47, the 50
  // elapsed less those 3.
  m_callStack.back().start = static_cast<uint64_t>(t1 - m_overhead);
}

void CProfiler::Pop() {
  if (!m_ready || m_callStack.empty()) return;  // the stack was emptied by a new frame
  ProfileCallEntry entry = m_callStack.back();
  m_callStack.pop_back();
  int64_t elapsed = Timing_Time() - m_overhead - static_cast<int64_t>(entry.start);
  // A negative value would become a huge number in the unsigned totals below.
  if (elapsed < 0) elapsed = 0;
  ProfileNode& n = m_nodes[entry.node];
  n.calls += 1;
  n.totalTime += static_cast<uint64_t>(elapsed);
  n.frameTime += static_cast<uint32_t>(elapsed);
  // Back to the caller's node, or to the root when this was the outermost call.
  m_currentNode = m_callStack.empty() ? 0 : m_callStack.back().node;
}

// Books a time measured elsewhere as one call under the current node. The stack and the current
// node stay as they are, so no Pop may follow; a negative time counts as zero but still as a call.
void CProfiler::AddNodeDirect(int kind, int index, int64_t microseconds) {
  if (!m_ready || !g_bProfile) return;
  int32_t node = FindOrCreate(kind, index);
  ProfileNode& n = m_nodes[node];
  uint64_t t = microseconds > 0 ? static_cast<uint64_t>(microseconds) : 0;
  n.calls += 1;
  n.totalTime += t;
  n.frameTime += static_cast<uint32_t>(t);
}

void CProfiler::BeginStep() {
  if (!m_ready) return;
  // Taken before the Push, whose cost enters m_overhead and so drops out again in EndStep.
  m_stepStart = Timing_Time() - m_overhead;
  m_lastStepTime = 0;
  Push(PROFILE_KIND_TAG, PROFILE_TAG_DO_A_STEP);
}

void CProfiler::EndStep() {
  if (!m_ready) return;
  Pop();
  m_lastStepTime = Timing_Time() - m_overhead - m_stepStart;
  m_totalStepTime += m_lastStepTime;
}

void CProfiler::BeginFrame() {
  if (!m_ready) return;
  if (m_enabled && !m_paused) {
    g_bProfile = true;
    m_inFrame = true;
    g_ProfileCodeTime = m_overhead;
    m_overhead = 0;
    // Entries left from the last frame hold starts based on the old overhead, which has just been
    // zeroed, so they cannot be popped correctly any more.
    m_callStack.clear();
    m_currentNode = 0;
    int64_t t = Timing_Time();
    // Measures from frame start to frame start, so it includes the frame itself. The gap after a
    // pause is not counted, because the other branch forgets the last start.
    if (m_frameStartKnown) m_totalBetweenFrames += t - m_frameStart;
    m_frameStart = t;
    m_frameStartKnown = true;
  } else {
    g_bProfile = false;
    m_frameStartKnown = false;
  }
}

void CProfiler::EndFrame() {
  if (!m_ready) return;
  m_inFrame = false;
  // A frame during which Pause or Enable switched profiling off is left out of the count and the
  // totals.
  if (!g_bProfile) return;
  ++m_frameCount;
  // The start needs no overhead correction, since BeginFrame zeroed m_overhead just before reading
  // the clock.
  int64_t frameTime = Timing_Time() - m_frameStart - m_overhead;
  m_totalFrameTime += frameTime;
  if (m_keepFrameRecords) {
    // Three header words and three per node, so 10 nodes need 33. A tree with only the root writes
    // just the header.
    size_t words = 3 * m_nodes.size() + 3;
    if (m_frameRecords.capacity() - m_frameRecords.size() < words) {
      size_t cap = std::max<size_t>(m_frameRecords.capacity(), kFrameRecordWords);
      while (cap - m_frameRecords.size() < words) cap *= 2;
      m_frameRecords.reserve(cap);
    }
    m_frameRecords.push_back(static_cast<uint32_t>(frameTime));
    m_frameRecords.push_back(static_cast<uint32_t>(m_lastStepTime));
    m_frameRecords.push_back(static_cast<uint32_t>(m_nodes.size()));
    if (m_nodes.size() > 1) {
      for (ProfileNode& n : m_nodes) {
        m_frameRecords.push_back(NodeId(n));
        m_frameRecords.push_back(n.frameTime);
        // Cleared once recorded, so that the next record holds the time of its own frame alone.
        n.frameTime = 0;
        // Sibling in the high half, child in the low half; -1 becomes 0xFFFF, so sibling 3 without
        // a child gives 0x0003FFFF.
        m_frameRecords.push_back((static_cast<uint32_t>(n.nextSibling) << 16) |
                                 (static_cast<uint32_t>(n.firstChild) & 0xFFFFu));
      }
    }
  }
  if (m_dumpToFile && m_dumpInterval > 0) {
    int64_t now = Timing_Time();
    // The first profiled frame only starts the clock; a dump follows once more than the interval
    // has passed. The interval is in seconds and the clock in microseconds, so 5 means over
    // 5000000.
    if (!m_lastDumpKnown) {
      m_lastDumpTime = now;
      m_lastDumpKnown = true;
    } else if (now - m_lastDumpTime > static_cast<int64_t>(m_dumpInterval) * 1000000) {
      DumpProfileData();
      // Read again, so that the time spent writing the report does not count towards the next
      // interval.
      m_lastDumpTime = Timing_Time();
    }
  }
}

// Pausing acts at once, while resuming waits for the next BeginFrame, so no frame is measured from
// its middle.
void CProfiler::Pause(bool flag) {
  m_paused = flag;
  if (flag) g_bProfile = false;
}

void CProfiler::Enable(bool flag) {
  m_enabled = flag;
  if (!flag) g_bProfile = false;
}

void CProfiler::ResetData() {
  m_frameCount = m_totalFrameTime = m_totalStepTime = m_totalBetweenFrames = 0;
  // The entries hold node indexes that mean nothing once the tree is rebuilt; a Pop still to come
  // finds the stack empty and returns.
  m_callStack.clear();
  m_nodes.clear();
  m_nodes.reserve(kNodeCapacity);
  m_nodes.push_back(RootNode());
  m_currentNode = 0;
}

// Appends the totals, the tree and any frame records to the reply, then starts the statistics
// afresh, so each successful reply covers only the time since the one before. Times in the header
// are floats in milliseconds, those of the nodes are microseconds cut to 32 bits.
void CProfiler::WriteProfileData(std::vector<uint8_t>& reply) {
  // During a frame, or before one is counted, the reply is a single zero word and the gathered
  // data is kept for a later request.
  if (m_inFrame || m_frameCount == 0) {
    PutWord(reply, 0);
    return;
  }
  PutWord(reply, static_cast<uint32_t>(m_frameCount));
  PutFloat(reply, static_cast<float>(m_totalFrameTime / 1000.0));
  PutFloat(reply, static_cast<float>(m_totalStepTime / 1000.0));
  PutFloat(reply, static_cast<float>(m_totalBetweenFrames / 1000.0));
  PutWord(reply, static_cast<uint32_t>(m_nodes.size()));
  if (m_nodes.size() > 1) {
    for (const ProfileNode& n : m_nodes) {
      PutWord(reply, NodeId(n));
      PutWord(reply, static_cast<uint32_t>(n.calls));
      PutWord(reply, static_cast<uint32_t>(n.totalTime));
      PutWord(reply, static_cast<uint32_t>(n.firstChild));
      PutWord(reply, static_cast<uint32_t>(n.nextSibling));
    }
  }
  if (m_keepFrameRecords) {
    PutWord(reply, 1);
    // No total length is sent, but the third word of each record is its node count, from which its
    // length follows.
    for (uint32_t w : m_frameRecords) PutWord(reply, w);
    m_frameRecords.clear();
  } else {
    PutWord(reply, 0);
  }
  ResetData();
}

// Overwrites the file with a report on everything since the last reset. It clears no statistics,
// so periodic dumps are cumulative.
void CProfiler::DumpProfileData() {
  FILE* f = fopen(m_dumpFileName.c_str(), "w");
  dbg_csol->Output("Dumping profile data to %s\n", m_dumpFileName.c_str());
  if (f == nullptr) {
    dbg_csol->Output("...FAILED to open file\n");
    return;
  }
  // The names are gathered once and kept until Init or CleanUp; an index without a name stays
  // empty and prints as <?>.
  if (!m_codeNamesBuilt) {
    for (CCode* c = g_pFirstCode; c != nullptr; c = c->m_pNext) {
      if (c->m_CodeIndex < 0 || c->m_pName == nullptr) continue;
      size_t i = static_cast<size_t>(c->m_CodeIndex);
      if (i >= m_codeNames.size()) m_codeNames.resize(i + 1);
      m_codeNames[i] = c->m_pName;
    }
    m_codeNamesBuilt = true;
  }
  struct Merged {
    uint32_t key;
    uint64_t calls;
    uint64_t time;
  };
  std::map<uint32_t, size_t> where;
  std::vector<Merged> merged;
  // Adds up nodes with the same key from different parents, skipping the root: 2 calls of 300 in
  // total and 1 call of 100 become 3 calls and 400. Times include nested calls, so the rows do not
  // sum to the frame time.
  for (size_t i = 1; i < m_nodes.size(); ++i) {
    const ProfileNode& n = m_nodes[i];
    auto it = where.find(n.key);
    if (it == where.end()) {
      where[n.key] = merged.size();
      merged.push_back(Merged{n.key, n.calls, n.totalTime});
    } else {
      merged[it->second].calls += n.calls;
      merged[it->second].time += n.totalTime;
    }
  }
  std::stable_sort(merged.begin(), merged.end(), [](const Merged& a, const Merged& b) { return a.time > b.time; });

  char line[1022];
  auto put = [&](int len) {
    // A negative length means that snprintf failed, and the line is dropped; an overlong line is
    // written cut short.
    if (len < 0) return;
    fputs(line, f);
    fputc('\n', f);
  };
  int platform = g_ProfilerHooks.platformCode ? g_ProfilerHooks.platformCode() : -1;
  const char* platformName = (platform >= 0 && platform < 19) ? kPlatformNames[platform] : "?";
  const char* game = g_ProfilerHooks.gameName ? g_ProfilerHooks.gameName() : nullptr;
  put(snprintf(line, sizeof line, "%s (%s)\n", game ? game : "", platformName));
  // Averages over no frames answer 0.
  double frames = static_cast<double>(m_frameCount);
  double avgFrame = m_frameCount > 0 ? m_totalFrameTime / frames / 1000.0 : 0.0;
  double avgStep = m_frameCount > 0 ? m_totalStepTime / frames / 1000.0 : 0.0;
  put(snprintf(line, sizeof line, "%-30s %d", "Frame Count:", static_cast<int>(m_frameCount)));
  put(snprintf(line, sizeof line, "%-30s %d", "Frame total ms:", static_cast<int>(m_totalFrameTime / 1000)));
  put(snprintf(line, sizeof line, "%-30s %.2f", "Average frame time(ms):", avgFrame));
  put(snprintf(line, sizeof line, "%-30s %.2f", "Average step time(ms):", avgStep));
  line[0] = '\0';
  put(0);
  put(snprintf(line, sizeof line, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME"));
  for (const Merged& m : merged) {
    uint32_t kind = m.key >> 28, index = m.key & 0x0FFFFFFFu;
    std::string name = "<?>";
    if (kind == PROFILE_KIND_BUILTIN) {
      if (static_cast<int64_t>(index) < the_numb && the_functions != nullptr) name = the_functions[index].Name();
    } else if (kind == PROFILE_KIND_CODE) {
      if (index < m_codeNames.size() && !m_codeNames[index].empty()) name = m_codeNames[index];
    } else if (kind == PROFILE_KIND_TAG && index < PROFILE_TAG_COUNT) {
      name = std::string("[") + g_ProfileTagNames[index] + "]";
    }
    // From microseconds to milliseconds: 6000 over 3 frames and 4 calls prints 2.000 per frame,
    // 1.500 per call and 1.333 calls per frame.
    double perFrame = m_frameCount > 0 ? m.time * 0.001 / frames : 0.0;
    double perCall = m.calls > 0 ? static_cast<double>(m.time) / static_cast<double>(m.calls) * 0.001 : 0.0;
    double callsPerFrame = m_frameCount > 0 ? static_cast<double>(m.calls) / frames : 0.0;
    put(snprintf(line, sizeof line, "%-50s %-12.3f %-12.3f %.3f", name.c_str(), perFrame, perCall, callsPerFrame));
  }
  // A report the disk did not take whole is said, as a file that did not open.
  const bool written = !ferror(f);
  // fclose writes out what is still buffered and can fail too, so its result is checked along with
  // the error flag, which had to be read while the file was open.
  if (fclose(f) != 0 || !written) dbg_csol->Output("...FAILED to write file\n");
}

void CProfiler::CleanUp() {
  m_callStack = {};
  m_nodes = {};
  m_frameRecords = {};
  m_codeNames = {};
  m_codeNamesBuilt = false;
  m_dumpFileName.clear();
  m_ready = m_enabled = m_inFrame = false;
  g_bProfile = false;
}

// Must come before Clean, which clears both the ready flag and the file name tested here.
void CProfiler::ProfileDump() {
  if (g_Profiler.m_ready && g_Profiler.m_dumpToFile && !g_Profiler.m_dumpFileName.empty())
    g_Profiler.DumpProfileData();
}

void CProfiler::Clean() {
  if (g_Profiler.m_ready) g_Profiler.CleanUp();
}
