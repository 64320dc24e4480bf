// debug_server.cpp -- the remote debugger's server, request dispatch,
// serving loops, per-frame tick, tags and the evaluation of debugger code.
#include "engine/debugger/debug_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/core/profiler.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "engine/core/thread.h"
#include "engine/core/timing.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/debugger/debug_handles.h"
#include "engine/debugger/debug_state.h"
#include "engine/debugger/debug_structure.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/object/instance.h"
#include "engine/room/instance_commands.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/vm/vm.h"

// Runs the game's side of a remote debugging session. Debugger_Install puts Admit, Connected,
// Packet and Left into the net layer's hooks; Debugger_CreateServer then opens a port and makes
// the token that Admit checks. TickDebugger serves the socket each frame, and DebuggerMessageLoop
// or the background thread does so while the game is held. ProcessDebugPacket either changes run
// state at once or fills a reply, for data commands through Debug_GetData and Debug_ReadCommand.
// Code from the client is patched by Debug_ReadCodeBlob and run by ExecuteDebugScript, with its
// strings reached through s_patchStrings.
DebuggerHooks g_DebuggerHooks;
DbgServer* g_pServer = nullptr;
bool g_bKillDebugServer = false;
bool g_bWaitForDebuggerConnect = false;
int64_t g_DbgLastTickTime = 0;
bool bDebug_GotBreakpoints = false;
char g_DebuggerTokenSetting[64] = "";

namespace {

bool s_bConnected = false;
qxSocket* s_client = nullptr;
DebugReply s_reply;  // the connection's reply buffer
uint32_t s_token = 0;
int s_refusals = 0;

struct Tag {
  int32_t kind;
  std::string text;
};
std::vector<Tag> s_tags;
bool s_bHasOutputTagWarning = false;

std::vector<float> s_fps;  // second generation
double s_fpsSum = 0;       // first generation
int s_fpsCount = 0;

CInstance* s_dummyInstance = nullptr;

// The patch strings of the code being verified or evaluated, and those of
// each breakpoint condition (by code word).
using Strings = std::vector<std::string>;
// Borrowed, not owned: it points at a local table of the function that opened the PatchScope or at
// one in s_conditionStrings, which must outlive the scope.
const Strings* s_patchStrings = nullptr;
// The key is the code word's address as an integer, the value EvaluateCondition finds in a
// VM::Breakpoint's address.
std::map<uint64_t, Strings> s_conditionStrings;

CThread* s_background = nullptr;
Mutex* s_termMutex = nullptr;

// The interpreter's view of the debugger.
class Interface : public VMDebugger {
 public:
  void MessageLoop() override { DebuggerMessageLoop(); }
  double EvaluateCondition(VMBuffer* condition, bool* failed) override;
  uint32_t PatchStringCount() const override {
    return s_patchStrings ? static_cast<uint32_t>(s_patchStrings->size()) : 0;
  }
  const char* PatchString(uint32_t index) const override {
    return s_patchStrings && index < s_patchStrings->size() ? (*s_patchStrings)[index].c_str() : "";
  }
};
Interface s_interface;

// Patch strings in force for a scope (restored after).
class PatchScope {
 public:
  // Scopes nest: the table in force before is put back, so an evaluation started inside another
  // does not lose the outer one's strings.
  explicit PatchScope(const Strings* strings) : m_saved(s_patchStrings) { s_patchStrings = strings; }
  ~PatchScope() { s_patchStrings = m_saved; }
  PatchScope(const PatchScope&) = delete;
  PatchScope& operator=(const PatchScope&) = delete;

 private:
  const Strings* m_saved;
};

// Debugger code is verified and run with this debugger's patch strings in
// reach even while no server has installed it (it keeps one installed).
class InterfaceScope {
 public:
  InterfaceScope() : m_saved(VM_Debugger()) {
    if (!m_saved) VM_SetDebugger(&s_interface);
  }
  ~InterfaceScope() {
    if (!m_saved) VM_SetDebugger(nullptr);
  }
  InterfaceScope(const InterfaceScope&) = delete;
  InterfaceScope& operator=(const InterfaceScope&) = delete;

 private:
  VMDebugger* m_saved;
};

// ExecuteDebugScript returns nothing, so it leaves its verdict here for Evaluate to pass on.
bool s_evaluationFailed = false;

// Evaluates a verified buffer; whether it raised an error.
bool Evaluate(VMBuffer* buffer, RValue* result) {
  ExecuteDebugScript(buffer, result);
  return s_evaluationFailed;
}

// The interpreter hands over just the condition's buffer, so the strings are found in two steps:
// buffer to breakpoint, then breakpoint address to table. With no match the condition runs without
// strings.
double Interface::EvaluateCondition(VMBuffer* condition, bool* failed) {
  const Strings* strings = nullptr;
  for (const VM::Breakpoint& b : VM::m_breakpoints)
    if (b.condition == condition) {
      auto it = s_conditionStrings.find(b.address);
      if (it != s_conditionStrings.end()) strings = &it->second;
    }
  PatchScope scope(strings);
  RValue result;
  *failed = Evaluate(condition, &result);
  double v = 0;
  uint32_t kind = result.kind & KIND_MASK;
  // Results of other kinds leave v at 0. That includes the error text of a failed evaluation, so
  // the caller has to look at failed as well.
  if (kind == VALUE_REAL || kind == VALUE_BOOL) v = result.val;
  else if (kind == VALUE_INT32) v = result.v32;
  else if (kind == VALUE_INT64) v = static_cast<double>(result.v64);
  FREE_RValue(&result);
  return v;
}

// The memory figure of the ping and the update.
uint32_t MemoryFigure(const DebugReply& reply) {
  // Leaves out what the debugger itself holds: with 1000 bytes in use, a 600-byte reply, 300 in
  // the server and 200 of output the result is -100, and 0 is reported. The figure depends on how
  // much of the reply is written when it is taken.
  int64_t used = MemoryManager::m_InUse - static_cast<int64_t>(reply.Size()) -
                 (g_pServer ? g_pServer->GetBufferSize() : 0) - Debug_OutputBufferSize();
  return used > 0 ? static_cast<uint32_t>(used) : 0;
}

// The second word is 0 until Send, which knows the full size, writes the total length at byte 4.
void WriteHeader(DebugReply& reply, uint32_t command) {
  reply.U32(kNetDebugMagic);
  reply.U32(0);
  reply.U32(command);
}

void Send(void* socket, DebugSend send, DebugReply& reply) {
  // A reply that ran out of room is dropped whole, since its length and counts would not match its
  // bytes.
  if (reply.Overflowed()) {
    rel_csol->Output("Debugger: reply too large, not sent\n");
    return;
  }
  if (reply.Size() >= 8) WriteU32(const_cast<uint8_t*>(reply.Data()) + 4, static_cast<uint32_t>(reply.Size()));
  if (send) send(socket, reply.Data(), reply.Size());
}

void ResetStepMarks() {
  g_SingleStepCurrentLine = -1;
  g_SingleStepCurrentScript = nullptr;
}

// ---- the data commands

void Ping(DebugReply& out, DebugRequest& in) {
  uint32_t echo = in.U32();
  int32_t flags = in.S32();
  if (in.Bad()) return;
  out.U32(Run_Paused ? 1 : 0);
  out.U32(echo);
  if (g_isVireo) {
    out.U32(static_cast<uint32_t>(s_fps.size()));
    for (float f : s_fps) out.F32(f);
    out.S32(Fps);
    // Cleared once sent, so each ping carries the samples recorded since the one before.
    s_fps.clear();
  } else {
    // No frame counted since the last ping: the average is 0.
    out.S32(s_fpsCount > 0 ? static_cast<int32_t>(s_fpsSum / s_fpsCount) : 0);
    s_fpsSum = 0;
    s_fpsCount = 0;
  }
  out.U32(MemoryFigure(out));
  out.U64(0);
  if (g_isVireo) {
    out.U16(static_cast<uint16_t>(s_tags.size()));
    for (const Tag& t : s_tags) {
      out.U16(static_cast<uint16_t>(t.kind));
      out.U32(static_cast<uint32_t>(t.text.size() + 1));
      out.Bytes(t.text.c_str(), t.text.size() + 1);
    }
    Debug_FreeTags();
    s_bHasOutputTagWarning = false;
  }
  Debug_WriteOutput(out);
  // Bit 0 turns the profiler on and bit 1 turns room speed sync off, so flags 3 does both and
  // flags 0 undoes both.
  g_Profiler.Enable((flags & 1) != 0);
  g_bRoomSpeedSync = (flags & 2) == 0;
  std::vector<uint8_t> profile;
  g_Profiler.WriteProfileData(profile);
  out.Bytes(profile.data(), profile.size());
}

void Instances(DebugReply& out, DebugRequest& in) {
  uint32_t n = in.Count(4);
  out.U32(n);
  for (uint32_t i = 0; i < n && !in.Bad(); ++i) {
    int32_t id = in.S32();
    out.U32(static_cast<uint32_t>(id));
    CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
    // An instance that is marked is reported like a missing one, with 0 after its id and no
    // variables.
    if (instance && !instance->m_marked) {
      out.U32(1);
      VM::WriteInstanceBuiltInVariables(out, instance);
    } else {
      out.U32(0);
    }
  }
}

void ScriptObjects(DebugReply& out, DebugRequest& in) {
  uint32_t n = in.Count(8);
  out.U32(n);
  for (uint32_t i = 0; i < n && !in.Bad(); ++i) {
    uint64_t handle = in.U64();
    out.U64(handle);
    QXObjectBase* object = DebugHandles::FindObject(handle);
    if (object) {
      out.U32(1);
      VM::GetObjectBaseVariables(out, object, true);
    } else {
      out.U32(0);
    }
  }
}

void FreeStrings(char** strings, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) MEM_FREE(strings[i]);
  MEM_FREE(strings);
}

Strings ToStrings(char** strings, uint32_t count) {
  Strings s;
  for (uint32_t i = 0; i < count; ++i) s.emplace_back(strings[i] ? strings[i] : "");
  return s;
}

void Watches(DebugReply& out, DebugRequest& in) {
  // id, text, and the smallest blob: five counts.
  uint32_t n = in.Count(4 + 4 + 20);
  out.U32(n);
  for (uint32_t i = 0; i < n && !in.Bad(); ++i) {
    uint32_t id = in.U32();
    MEM_FREE(in.String());
    char** strings = nullptr;
    uint32_t count = 0;
    VMBuffer* code = Debug_ReadCodeBlob(in, &strings, &count);
    // Debug_ReadCodeBlob has marked the request bad by now, which makes Debug_GetData return
    // false, and the whole reply is discarded.
    if (!code) return;
    Strings table = ToStrings(strings, count);
    FreeStrings(strings, count);
    RValue result;
    {
      PatchScope scope(&table);
      // The return value is not needed: on failure result holds the text Unable to evaluate, which
      // is sent as the watch's value.
      Evaluate(code, &result);
    }
    out.U32(id);
    VM::WriteRValueToBuffer(&result, out);
    FREE_RValue(&result);
    delete code;
  }
}

void Update(DebugReply& out, DebugRequest& in) {
  uint32_t flags = in.U32();
  if (in.Bad()) return;
  out.U32(Run_Paused ? 1 : 0);
  if (Run_Paused) {
    out.U32(MemoryFigure(out));
    out.U64(0);
    VM::GetRuntimeState(out, flags);
  } else {
    VM::GetRuntimeStateRealtime(out, flags);
  }
}

constexpr int kArrayRowsSent = 10;

void Arrays(DebugReply& out, DebugRequest& in) {
  uint32_t n = in.Count(12);
  out.U32(n);
  for (uint32_t i = 0; i < n && !in.Bad(); ++i) {
    uint64_t handle = in.U64();
    int32_t start = in.S32();
    out.U64(handle);
    RefDynamicArrayOfRValue* array = DebugHandles::FindArray(handle);
    int rows = array && array->pArray ? array->length : 0;
    int first = 0, sent = 0;
    if (start < 0) {
      // A negative start asks for a small array whole: 10 rows are all sent, while 11 give just
      // the row count and no rows.
      sent = rows <= kArrayRowsSent ? rows : 0;
    } else {
      // From the start row asked for, none when it is at or past the end.
      first = start;
      // Of 25 rows, start 10 sends rows 10 to 19 and start 20 sends the last 5.
      if (start < rows) sent = rows - start < kArrayRowsSent ? rows - start : kArrayRowsSent;
    }
    out.U32(static_cast<uint32_t>(rows));
    out.U32(static_cast<uint32_t>(first));
    out.U32(static_cast<uint32_t>(sent));
    for (int r = first; r < first + sent; ++r) {
      const DynamicArrayOfRValue& row = array->pArray[r];
      int cells = row.arr ? row.length : 0;
      out.U32(static_cast<uint32_t>(cells));
      for (int c = 0; c < cells; ++c) VM::WriteRValueToBuffer(&row.arr[c], out);
    }
  }
}

void Containers(DebugReply& out, DebugRequest& in) {
  uint32_t n = in.Count(12);
  out.U32(n);
  for (uint32_t i = 0; i < n && !in.Bad(); ++i) {
    uint32_t kind = in.U32();
    int32_t id = in.S32();
    int32_t start = in.S32();
    out.U32(kind);
    out.U32(static_cast<uint32_t>(id));
    out.U32(static_cast<uint32_t>(start < 0 ? 0 : start));
    VM::GetDS(out, kind, id, start);
  }
}

constexpr int64_t kBufferPage = 1024;

void Buffers(DebugReply& out, DebugRequest& in) {
  int32_t n = in.SignedCount(8);
  if (in.Bad()) return;
  out.U32(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n && !in.Bad(); ++i) {
    int32_t id = in.S32();
    uint32_t page = in.U32();
    out.U32(static_cast<uint32_t>(id));
    IBuffer* b = GetIBuffer(id);
    if (!b || !b->m_pData || b->m_Size < 0) {
      out.U32(0xFFFFFFFFu);
      continue;
    }
    int64_t size = b->m_Size;
    int64_t start = static_cast<int64_t>(page) * kBufferPage;
    // A page past the end falls back to the last one holding data: for size 2500, page 9 becomes
    // start 2048 and count 452. Using size - 1 puts a buffer of exactly 2048 bytes on start 1024
    // and not on an empty page.
    if (start >= size) start = size > 0 ? ((size - 1) / kBufferPage) * kBufferPage : 0;
    int64_t count = size - start < kBufferPage ? size - start : kBufferPage;
    out.U32(static_cast<uint32_t>(size));
    out.U32(static_cast<uint32_t>(b->m_Type));
    out.U32(static_cast<uint32_t>(b->m_Alignment));
    out.U32(static_cast<uint32_t>(b->m_Cursor));
    out.U32(static_cast<uint32_t>(start));
    out.U32(static_cast<uint32_t>(count));
    out.Bytes(b->m_pData + start, static_cast<size_t>(count));
  }
}

void Poke(DebugReply& out, DebugRequest& in) {
  uint32_t kind = in.U32();
  int32_t id = in.S32();
  int32_t index = in.S32();
  int32_t row = in.S32();
  uint32_t type = in.U32();
  RValue value;
  if (type == 1) {
    char* text = in.String();
    value.kind = VALUE_STRING;
    value.flags = 0;
    value.pRefString = RefString::Create(text ? text : "");
    MEM_FREE(text);
  } else {
    RValue_SetReal(&value, in.F64());
  }
  // Checked after the value is built, so the string reference made above has to be freed on this
  // path too.
  if (in.Bad()) {
    FREE_RValue(&value);
    return;
  }
  bool written = false;
  switch (kind) {
    case DEBUG_DS_LIST: written = VM::PokeDSList(id, index, &value); break;
    case DEBUG_DS_MAP: written = VM::PokeDSMap(id, index, &value); break;
    case DEBUG_DS_STACK: written = VM::PokeDSStack(id, index, &value); break;
    case DEBUG_DS_QUEUE: written = VM::PokeDSQueue(id, index, &value); break;
    case DEBUG_DS_PRIORITY: written = VM::PokeDSPriority(id, index, &value); break;
    case DEBUG_DS_GRID: written = VM::PokeDSGrid(id, index, row, &value); break;
    default: break;
  }
  FREE_RValue(&value);
  out.U32(written ? 1 : 0);
}

void Images(DebugReply& out, DebugRequest& in) {
  int32_t n = in.S32();
  // Each entry takes 8 bytes, an id and a texture flag, so a count the rest of the request cannot
  // hold is refused before the loop.
  if (n > 0 && static_cast<uint64_t>(n) > in.Left() / 8) in.MarkBad();
  if (in.Bad()) return;
  out.U32(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n && !in.Bad(); ++i) {
    int32_t id = in.S32();
    bool texture = in.U32() != 0;
    int32_t surface = -1;
    int32_t textureId = id;
    // For a surface the id names an RSurface, whose texture is then looked up; while graphics are
    // not initialised both lookups are skipped and the entry ends as -1.
    if (!texture) {
      RSurface* s = g_GraphicsInitialised ? GR_Surface_Get(id) : nullptr;
      surface = id;
      textureId = s ? s->texture : -1;
    }
    Texture* t = g_GraphicsInitialised && textureId >= 0 ? GR_Texture_Get_Surface(textureId) : nullptr;
    uint8_t* pixels = nullptr;
    if (t && t->width > 0 && t->height > 0) {
      // Queued drawing is sent out first, so the grabbed pixels include it.
      Graphics::Flush();
      pixels = texture ? Graphics::Texture_GrabRect(t, 0, 0, t->width, t->height)
                       : Graphics::Surface_GrabRect(t, 0, 0, t->width, t->height);
    }
    if (!pixels) {
      out.S32(-1);
      continue;
    }
    out.S32(textureId);
    out.S32(surface);
    out.U32(static_cast<uint32_t>(t->width));
    out.U32(static_cast<uint32_t>(t->height));
    uint32_t bytes = static_cast<uint32_t>(t->width) * static_cast<uint32_t>(t->height) * 4;
    out.U32(bytes);
    out.Bytes(pixels, bytes);
    MEM_FREE(pixels);
  }
}

// Debug_ReadCommand refuses whatever is not listed here. Batch itself is absent, so batches cannot
// nest, and so are the commands that pause, step, restart or quit.
bool InBatch(uint32_t command) {
  switch (command) {
    case eNC_Ping: case eNC_Instances: case eNC_ScriptObjects: case eNC_Watches: case eNC_Update:
    case eNC_Arrays: case eNC_Containers: case eNC_SelectedInstance: case eNC_Buffers: case eNC_Poke:
    case eNC_Images:
      return true;
    default:
      return false;
  }
}

// ---- breakpoints

void SetBreakpoints(DebugRequest& in) {
  uint32_t n = in.Count(12);
  for (uint32_t i = 0; i < n && !in.Bad(); ++i) {
    uint64_t address = in.U64();
    bool set = in.U32() != 0;
    uint32_t m = 0;
    const uint8_t* condition = nullptr;
    if (g_isVireo) {
      m = in.U32();
      // Taken before the address is checked, so skipping an entry with an unknown address leaves
      // the request at the start of the next one.
      condition = in.Take(m);
    }
    if (in.Bad()) break;
    VMBuffer* buffer = nullptr;
    uint32_t offset = 0;
    if (!DebugHandles::CodeWord(address, &buffer, &offset)) {
      rel_csol->Output("Debugger: breakpoint at an unknown code address\n");
      continue;
    }
    auto* word = reinterpret_cast<uint32_t*>(buffer->m_pBuffer + offset);
    uint64_t key = reinterpret_cast<uintptr_t>(word);
    if (!set) {
      VM::ClearBreakpoint(word);
      s_conditionStrings.erase(key);
      continue;
    }
    if (!condition || m == 0) {
      VM::SetBreakpoint(word, 0, nullptr);
      continue;
    }
    // The condition gets a request of its own over its m bytes, so a malformed one spoils this
    // breakpoint and not the entries after it.
    DebugRequest sub(condition, m);
    MEM_FREE(sub.String());
    char** strings = nullptr;
    uint32_t count = 0;
    VMBuffer* code = Debug_ReadCodeBlob(sub, &strings, &count);
    if (!code) {
      rel_csol->Output("Debugger: breakpoint condition does not fit its bytes\n");
      continue;
    }
    Strings table = ToStrings(strings, count);
    FreeStrings(strings, count);
    {
      // The condition is verified while the breakpoint is set, and its strings are looked up
      // through the installed debugger, so both scopes have to be open during the call.
      PatchScope scope(&table);
      InterfaceScope verifier;
      if (VM::SetBreakpoint(word, static_cast<uint32_t>(code->m_size), code->m_pBuffer)) s_conditionStrings[key] = table;
    }
    delete code;
  }
  bDebug_GotBreakpoints = true;
}

void Step(const uint8_t* packet, size_t length) {
  // A packet under 20 bytes has no type and gives -1, which DebuggerMessageLoop treats as a plain
  // resume.
  int32_t type = length >= 20 ? static_cast<int32_t>(ReadU32(packet + 16)) : -1;
  if (VMExec* e = g_pCurrentExec) {
    g_SingleStepCurrentLine = VM::DebugLineNumber(VM::DebugInfo(e->context->debugBuffer, static_cast<int>(e->pc)),
                                                  e->context->sourceText, nullptr);
    g_SingleStepCurrentScript = e->context->sourceText;
    int count = 0;
    // Counts the frames of all nested executions: an inner one at callDepth 2 inside an outer one
    // at 0 gives 3 + 1 = 4.
    for (VMExec* x = e; x; x = x->outer) count += x->callDepth + 1;
    g_SingleStepRetCount = count;
  } else {
    g_SingleStepCurrentLine = -1;
    g_SingleStepCurrentScript = nullptr;
    g_SingleStepRetCount = 0;
  }
  // A step is a resume with marks: the line, script and frame count above record where it began.
  Run_Paused = false;
  g_DebugStepType = type;
}

// ---- the server's side of the connection

bool Admit(const uint8_t* answer, int length) {
  // The length test comes first, since the token is read from bytes 12 to 15 of the answer. The
  // s_token test keeps an answer carrying 0 from matching before a token exists.
  bool ok = length >= kNetAnswerSize && NetHandshake_IsAnswer(answer, length) && s_token != 0 &&
            ReadU32(answer + 12) == s_token;
  if (ok) return true;
  ++s_refusals;
  rel_csol->Output("Debugger: client refused (no valid token)\n");
  // Too many refusals in the life of one server ask TickDebugger to close it. The flag is tested
  // so the message appears once.
  if (s_refusals >= kDebuggerMaxRefusals && !g_bKillDebugServer) {
    rel_csol->Output("Debugger: %d clients refused, closing the server\n", s_refusals);
    g_bKillDebugServer = true;
  }
  return false;
}

void Connected(qxSocket* client) {
  s_client = client;
  DebuggerSetConnected(true);
}

void SendToSocket(void* socket, const uint8_t* data, size_t size) {
  static_cast<qxSocket*>(socket)->Write(data, static_cast<int>(size));
}

void Packet(qxSocket* client, const uint8_t* data, int length) {
  s_reply.Rewind();
  ProcessDebugPacket(client, SendToSocket, s_reply, data, length > 0 ? static_cast<size_t>(length) : 0);
}

void Left(qxSocket* client) {
  if (client != s_client) return;
  s_client = nullptr;
  // With nobody left to resume it, the game would stay held in the current pause or at the next
  // breakpoint, so the breakpoints go and the pause ends.
  Debug_DeleteALLBreakPoints();
  Debug_StartStopTarget(false);
  DebuggerSetConnected(false);
}

// The token of this run: the setting's, else a random one; written for the
// development environment to a file only this user can read.
uint32_t MakeToken() {
  uint32_t token = 0;
  if (g_DebuggerTokenSetting[0]) {
    char* end = nullptr;
    // Base 0 takes decimal, octal and hex: 16, 020 and 0x10 all give 16. The whole text must parse
    // and fit 32 bits, so 12ab falls back to a random token, as does 0.
    unsigned long v = strtoul(g_DebuggerTokenSetting, &end, 0);
    if (end && *end == '\0' && v != 0 && v <= 0xFFFFFFFFul) token = static_cast<uint32_t>(v);
    else rel_csol->Output("Debugger: the token setting is not a number, a random token is used\n");
  }
  if (token == 0) {
    // Zero stands for no token, so a random zero is drawn again.
    std::random_device random;
    while (token == 0) token = random();
  }
  std::string file = Debugger_TokenPath();
  const char* path = file.c_str();
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written = false;
  if (fd >= 0) {
    char text[16];
    int n = snprintf(text, sizeof text, "%u", token);
    // The mode given to open applies to a newly created file; fchmod also narrows one that was
    // there already, before the token is written to it.
    written = fchmod(fd, 0600) == 0 && write(fd, text, static_cast<size_t>(n)) == n;
    written = close(fd) == 0 && written;
  }
  if (!written) rel_csol->Output("Debugger: cannot write the token file %s\n", path);
  return token;
}

void* BackgroundLoop(CThread* thread) {
  for (;;) {
    DebuggerMessageLoopTick();
    // The flag is read under the same mutex that DebuggerStopBackgroundMessageLoop holds to set
    // it. A stop takes effect at this check, after the tick in progress.
    s_termMutex->Lock();
    bool stop = thread->m_bTerminate.load();
    s_termMutex->Unlock();
    if (stop) break;
    CThread::Sleep(16);
  }
  return nullptr;
}

}  // namespace

// ---- the server object

DbgServer::DbgServer(bool flag) : m_pServer(new qxServer(false)), m_bEnabled(g_SocketInitDone || flag), m_bFlag(flag) {}

DbgServer::~DbgServer() { delete m_pServer; }

bool DbgServer::Init() {
  if (!m_bEnabled) return false;
  // Init returning 0 is success. A failure moves g_DebuggerServerPort up by one, so from 100 the
  // ports 100, 101 and 102 are tried in turn, and the global ends on the port that opened or the
  // last one tried.
  for (int attempt = 0; attempt < kDebuggerPortAttempts; ++attempt) {
    dbg_csol->Output("Creating Debugger server port:%d\n", g_DebuggerServerPort);
    if (m_pServer->Init(eSocketType_TCP, g_DebuggerServerPort, 1, true) == 0) {
      rel_csol->Output("[DbgServer]%d\n", m_pServer->Port());
      return true;
    }
    // The next port for the next attempt (none after the last).
    if (attempt + 1 < kDebuggerPortAttempts) ++g_DebuggerServerPort;
  }
  return false;
}

void DbgServer::Process() { m_pServer->Process(); }

int DbgServer::Port() const { return m_pServer->Port(); }

void Debugger_Install() {
  g_NetDebuggerHooks.admit = Admit;
  g_NetDebuggerHooks.connected = Connected;
  g_NetDebuggerHooks.packet = Packet;
  g_NetDebuggerHooks.left = Left;
}

bool Debugger_CreateServer(bool flag) {
  if (g_pServer) return true;
  auto* server = new DbgServer(flag);
  if (!server->Init()) {
    delete server;
    return false;
  }
  // Made once the port is open, so a failed start leaves an earlier token file as it was.
  s_token = MakeToken();
  s_refusals = 0;
  g_bKillDebugServer = false;
  g_pServer = server;
  VM_SetDebugger(&s_interface);
  return true;
}

void Debugger_DestroyServer() {
  // The background thread goes first, because it reads g_pServer and calls into the server that is
  // deleted below.
  DebuggerStopBackgroundMessageLoop();
  DbgServer* server = g_pServer;
  // Cleared before the delete, so that code reached from the destructor, such as Left, finds no
  // server.
  g_pServer = nullptr;
  delete server;  // a connected client leaves through Left
  s_client = nullptr;
  if (s_bConnected) DebuggerSetConnected(false);
  VM_SetDebugger(nullptr);
  VM::ResetBreakpoints();
  s_conditionStrings.clear();
  DebugHandles::Reset();
  Debug_FreeTags();
  Debug_FreeOutput();
  Debug_SetErrorMessage(nullptr);
  s_fps.clear();
  s_fpsSum = 0;
  s_fpsCount = 0;
  s_token = 0;
  s_refusals = 0;
  g_bKillDebugServer = false;
  if (s_dummyInstance) {
    delete s_dummyInstance;
    s_dummyInstance = nullptr;
  }
}

uint32_t Debugger_Token() { return s_token; }

std::string Debugger_TokenPath() { return std::string(GetSavePrePend()) + kDebuggerTokenFile; }

void Debug_InitRemoteInterface() {}

// ---- dispatch

void ProcessDebugPacket(void* socket, DebugSend send, DebugReply& reply, const uint8_t* packet, size_t length) {
  // The header is 16 bytes, with the length at 8 and the command at 12; the payload starts at 16,
  // so nothing shorter can be read.
  if (!packet || length < 16) {
    rel_csol->Output("Debugger: bad request (%d bytes)\n", static_cast<int>(length));
    return;
  }
  // The packet's own length field may only shorten what is read.
  size_t announced = ReadU32(packet + 8);
  if (announced >= 16 && announced < length) length = announced;
  uint32_t command = ReadU32(packet + 12);
  switch (command) {
    case eNC_GameStructure:
      reply.Rewind();
      Debug_BuildGameStructure(reply);
      Send(socket, send, reply);
      return;
    case eNC_DebugInfo:
      reply.Rewind();
      Debug_BuildQXDebug(reply);
      Send(socket, send, reply);
      return;
    case eNC_Pause:
    case eNC_Resume:
      g_Profiler.Pause(command == eNC_Pause);
      Run_Paused = command == eNC_Pause;
      ResetStepMarks();
      return;
    case eNC_Step:
      Step(packet, length);
      return;
    case eNC_Breakpoints: {
      DebugRequest in(packet + 16, length - 16);
      SetBreakpoints(in);
      // Entries handled before the bad one stay in effect, and no reply is sent either way.
      if (in.Bad()) rel_csol->Output("Debugger: bad request (command %u)\n", command);
      return;
    }
    case eNC_Restart:
      Debug_RestartTarget();
      return;
    case eNC_Quit:
      Debug_QuitDebugger();
      return;
    case eNC_SelectedInstance:
      reply.Rewind();
      WriteHeader(reply, command);
      reply.U32(0xFFFFFFFFu);
      Send(socket, send, reply);
      return;
    case eNC_Ping: case eNC_Instances: case eNC_ScriptObjects: case eNC_Watches: case eNC_Update:
    case eNC_Arrays: case eNC_Containers: case eNC_Buffers: case eNC_Poke: case eNC_Images: case eNC_Batch:
      reply.Rewind();
      if (!Debug_GetData(command, reply, packet, length)) {
        // The half-written reply stays unsent; the client gets no answer to a bad request.
        rel_csol->Output("Debugger: bad request (command %u)\n", command);
        return;
      }
      Send(socket, send, reply);
      return;
    default:
      rel_csol->Output("ProcessDebugPacket called with unknown command %d\n", static_cast<int>(command));
      return;
  }
}

bool Debug_GetData(uint32_t command, DebugReply& reply, const uint8_t* packet, size_t length) {
  // The caller must have checked that packet holds at least 16 bytes, or length - 16 would wrap.
  WriteHeader(reply, command);
  DebugRequest in(packet + 16, length - 16);
  if (command == eNC_Batch) {
    int32_t n = in.SignedCount(4);
    if (!in.Bad()) reply.U32(static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n && !in.Bad(); ++i) {
      uint32_t sub = in.U32();
      // The sub-command's number goes out before its data, so an unknown one leaves the number
      // alone and the batch goes on with the next word.
      reply.U32(sub);
      if (!Debug_ReadCommand(sub, reply, in)) dbg_csol->Output("Debug_ReadCommand: unknown command %d\n", static_cast<int>(sub));
    }
  } else {
    Debug_ReadCommand(command, reply, in);
  }
  return !in.Bad();
}

bool Debug_ReadCommand(uint32_t command, DebugReply& reply, DebugRequest& in) {
  if (!InBatch(command)) return false;
  switch (command) {
    case eNC_Ping: Ping(reply, in); break;
    case eNC_Instances: Instances(reply, in); break;
    case eNC_ScriptObjects: ScriptObjects(reply, in); break;
    case eNC_Watches: Watches(reply, in); break;
    case eNC_Update: Update(reply, in); break;
    case eNC_Arrays: Arrays(reply, in); break;
    case eNC_Containers: Containers(reply, in); break;
    case eNC_SelectedInstance: reply.U32(0xFFFFFFFFu); break;
    case eNC_Buffers: Buffers(reply, in); break;
    case eNC_Poke: Poke(reply, in); break;
    case eNC_Images: Images(reply, in); break;
    default: break;
  }
  return true;
}

// ---- code sent by the debugger

VMBuffer* Debug_ReadCodeBlob(DebugRequest& in, char*** stringsOut, uint32_t* countOut) {
  *stringsOut = nullptr;
  *countOut = 0;
  // The blob is read in order: the code, variable names with their patch places, function names
  // with theirs, the strings, then the places where strings are used. All patching is done on a
  // copy; on success the caller gets the buffer and the strings and must free both.
  uint32_t length = in.U32();
  const uint8_t* bytes = in.Take(length);
  if (!bytes || length % 4 != 0 || length > 0x7FFFFFF) {
    in.MarkBad();
    return nullptr;
  }
  std::vector<uint8_t> code;
  try {
    code.assign(bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    rel_csol->Output("Debugger: out of memory for the %u bytes of the code sent; refused\n", length);
    in.MarkBad();
    return nullptr;
  }
  // The word at a byte offset of the code, or null (the request bad) when it
  // is not a whole word inside it.
  auto word = [&](int64_t at) -> uint8_t* {
    // at is 64 bits wide, so an offset near the 32-bit limit plus 4 stays out of range and does
    // not wrap to a small one. Code of 8 bytes accepts 0 and 4.
    if (at < 0 || at % 4 != 0 || at + 4 > static_cast<int64_t>(length)) {
      in.MarkBad();
      return nullptr;
    }
    return code.data() + at;
  };
  uint32_t names = in.Count(8);
  for (uint32_t i = 0; i < names && !in.Bad(); ++i) {
    char* name = in.String();
    uint32_t patches = in.Count(8);
    for (uint32_t k = 0; k < patches && !in.Bad(); ++k) {
      uint32_t scope = in.U32();
      uint32_t offset = in.U32();
      uint8_t* w = word(static_cast<int64_t>(offset) + 4);
      if (!w || !name) break;
      int id = New_Code_Variable_Find(name, scope <= eVT_Any ? static_cast<EVariableType>(scope) : eVT_Any);
      // The top four bits of the operand are kept: 0xA0000001 with id 5 becomes 0xA0000005.
      WriteU32(w, (ReadU32(w) & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu));
    }
    MEM_FREE(name);
  }
  uint32_t functions = in.Count(8);
  for (uint32_t i = 0; i < functions && !in.Bad(); ++i) {
    char* name = in.String();
    uint32_t patches = in.Count(4);
    int id = -1;
    // An unknown function is no error here: its words get -1, stored as 0xFFFFFFFF.
    if (name && !Code_Function_Find(name, &id)) id = -1;
    for (uint32_t k = 0; k < patches && !in.Bad(); ++k) {
      uint8_t* w = word(static_cast<int64_t>(in.U32()) + 4);
      if (w) WriteU32(w, static_cast<uint32_t>(id));
    }
    MEM_FREE(name);
  }
  uint32_t count = in.Count(4);
  // Cleared so that, when reading stops partway, the strings not reached are null for FreeStrings.
  char** strings = count ? static_cast<char**>(MEM_ALLOC_CLEAR(sizeof(char*) * count)) : nullptr;
  if (count && !strings) {
    rel_csol->Output("Debugger: out of memory for the %u strings of the code sent; refused\n", count);
    in.MarkBad();
    return nullptr;
  }
  for (uint32_t i = 0; i < count && !in.Bad(); ++i) strings[i] = in.String();
  uint32_t stringPatches = in.Count(4);
  for (uint32_t k = 0; k < stringPatches && !in.Bad(); ++k) {
    // The place given is 4 bytes past the word to replace: 4 rewrites word 0, and 0 gives -4,
    // which marks the request bad.
    uint8_t* w = word(static_cast<int64_t>(in.U32()) - 4);
    if (w) WriteU32(w, 0xC0070000u);
  }
  if (in.Bad()) {
    FreeStrings(strings, count);
    return nullptr;
  }
  auto* buffer = new VMBuffer;
  buffer->m_size = static_cast<int32_t>(length);
  buffer->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(length > 0 ? length : 1));
  if (buffer->m_pBuffer == nullptr) length = 0, buffer->m_size = 0;  // an empty code the check refuses
  if (length) memcpy(buffer->m_pBuffer, code.data(), length);
  buffer->m_ownsBuffer = true;
  *stringsOut = strings;
  *countOut = count;
  return buffer;
}

// Instructions one evaluation may run at most (a watch that loops ends).
constexpr int64_t kDebugEvaluationSteps = 10000000;

// Runs a buffer the caller still owns and leaves result holding its value or an error text.
// Interpreter-wide flags are saved, changed for the run and restored at the end, so the game's own
// error flag, step mode and step budget are the same after it.
void ExecuteDebugScript(VMBuffer* buffer, RValue* result) {
  RValue_SetUnset(result);
  s_evaluationFailed = false;
  // Serves as self and other when no game code is executing; made on first use and deleted with
  // the server.
  if (!s_dummyInstance) s_dummyInstance = new CInstance(0, 0, 0, -1, false);
  bool savedSuppress = g_fSuppressErrors;
  bool savedOccured = Code_Error_Occured;
  int savedStep = g_DebugStepType;
  int64_t savedBudget = g_VMStepBudget;
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  // With -1 no step is under way, so one the user asked for is not taken up by the watch's own
  // lines.
  g_DebugStepType = -1;
  g_VMStepBudget = kDebugEvaluationSteps;
  VM_ClearLastError();
  InterfaceScope verifier;
  bool ok = VM_PrepareBuffer(buffer, 0, "watch");
  if (ok) {
    // With the game stopped inside code, the watch sees that code's self, other and locals.
    VMExec* current = g_pCurrentExec;
    CCode code(-1, false);
    code.m_pVM = buffer;
    code.m_pName = "watch";
    QXObjectBase* self = current ? current->self : s_dummyInstance;
    QXObjectBase* other = current ? current->other : s_dummyInstance;
    VM::Exec(&code, self, other, result, current ? current->locals : nullptr, 0, nullptr, 0, nullptr);
    // Detached before code goes out of scope, so the buffer stays with the caller.
    code.m_pVM = nullptr;
    g_pCurrentExec = current;
  }
  if (!ok || Code_Error_Occured || VM_LastError()[0] != '\0') {
    FREE_RValue(result);
    result->kind = VALUE_STRING;
    result->flags = 0;
    result->pRefString = RefString::Create("Unable to evaluate");
    s_evaluationFailed = true;
  }
  g_DebugStepType = savedStep;
  g_VMStepBudget = savedBudget;
  g_fSuppressErrors = savedSuppress;
  Code_Error_Occured = savedOccured;
}

double Debug_ExecuteBreakCondition(DebugRequest& in) {
  MEM_FREE(in.String());
  char** strings = nullptr;
  uint32_t count = 0;
  VMBuffer* code = Debug_ReadCodeBlob(in, &strings, &count);
  if (!code) return 0;
  Strings table = ToStrings(strings, count);
  FreeStrings(strings, count);
  bool failed = false;
  double v;
  {
    PatchScope scope(&table);
    // Not a breakpoint's condition: evaluated directly.
    RValue result;
    failed = Evaluate(code, &result);
    uint32_t kind = result.kind & KIND_MASK;
    v = kind == VALUE_REAL || kind == VALUE_BOOL ? result.val : 0;
    FREE_RValue(&result);
  }
  delete code;
  // A condition that fails to evaluate counts as true (1); a blob that cannot be read returned 0
  // above.
  return failed ? 1 : v;
}

// ---- loops and the tick

bool DebuggerMessageLoop() {
  g_DoSingleStep = false;
  Run_Paused = true;
  // Holds the game here until a client resumes it, the game exits or the server is gone, all of
  // which return false. A step returns true.
  while (Run_Paused && !Run_Exit && g_pServer) {
    g_DbgLastTickTime = Timing_Time();
    if (g_DebuggerHooks.processMessages) g_DebuggerHooks.processMessages();
    DebuggerMessageLoopTick();
    if (g_DebugStepType >= 0) return true;
  }
  return false;
}

void DebuggerMessageLoopTick() {
  if (g_pServer && g_pServer->m_bEnabled) g_pServer->Process();
}

void DebuggerRunBackgroundMessageLoop() {
  g_Profiler.Pause(true);
  // A second call finds the thread running and adds none. The profiler pause above happens
  // regardless and is ended by DebuggerStopBackgroundMessageLoop.
  if (s_background || !g_pServer) return;
  g_DoSingleStep = false;
  s_termMutex = new Mutex("TermMutex");
  s_background = new CThread;
  s_background->m_pTermMutex = s_termMutex;
  if (!s_background->Start(BackgroundLoop, nullptr, 0)) {
    delete s_background;
    delete s_termMutex;
    s_background = nullptr;
    s_termMutex = nullptr;
  }
}

void DebuggerStopBackgroundMessageLoop() {
  g_Profiler.Pause(false);
  if (!s_background) return;
  s_termMutex->Lock();
  s_background->m_bTerminate = true;
  s_termMutex->Unlock();
  // The loop locks s_termMutex on each turn, so the mutex may be deleted after the thread has
  // ended and not before.
  s_background->WaitForExit();
  delete s_background;
  delete s_termMutex;
  s_background = nullptr;
  s_termMutex = nullptr;
}

bool DebuggerIsConnected() { return s_bConnected; }

void DebuggerSetConnected(bool connected) {
  s_bConnected = connected;
  g_ConsoleSettings.sendToDebugger = connected;
  if (connected) {
    rel_csol->Output("Debugger connected\n");
    return;
  }
  rel_csol->Output("Debugger disconnected\n");
  // Ping may have switched these two for the client; without it the game goes back to synced room
  // speed and runs unprofiled.
  g_bRoomSpeedSync = true;
  g_Profiler.Enable(false);
  DebugHandles::Reset();
  s_conditionStrings.clear();
}

void Debug_StartStopTarget(bool pause) {
  g_Profiler.Pause(pause);
  Run_Paused = pause;
  ResetStepMarks();
}

void Debug_GetGameStructure(bool pause) {
  Run_Paused = pause;
  ResetStepMarks();
}

void Debug_DoSingleStep(int type) {
  uint8_t packet[20] = {};
  WriteU32(packet + 16, static_cast<uint32_t>(type));
  Step(packet, sizeof packet);
}

void Debug_DeleteALLBreakPoints() {
  VM::ResetBreakpoints();
  s_conditionStrings.clear();
}

void Debug_RestartTarget() { Command_RestartGame(); }

void Debug_QuitDebugger() {
  // Sets the flag and no more: the command arrives while the server is processing its socket, so
  // the server is deleted later by TickDebugger, once the client has gone.
  g_bKillDebugServer = true;
  rel_csol->Output("Got Debugger quit command\n");
}

void Debug_SetRoomSpeedWait(int on) { g_bRoomSpeedSync = on != 0; }

void Debug_RecordFrameRate(float fps) {
  if (g_isVireo) {
    if (s_fps.size() < kDebuggerFpsSamples) s_fps.push_back(fps);
  } else {
    s_fpsSum += fps;
    ++s_fpsCount;
  }
}

void TickDebugger() {
  if (!g_pServer) return;
  g_DbgLastTickTime = Timing_Time();
  // Handles of arrays and pointers last while the game is held.
  if (!Run_Paused) DebugHandles::EndPause();
  // Breakpoint words are taken out of the bytecode while requests are served and put back after,
  // so breakpoints set or cleared in between are taken into account.
  VM::ClearBreakpointsFromMemory();
  g_pServer->Process();
  VM::WriteBreakpointsToMemory();
  if (g_bWaitForDebuggerConnect && !Run_Paused) {
    g_bWaitForDebuggerConnect = false;
    if (!g_fJSGarbageCollection && g_RoomList.count > 0 && g_DebuggerHooks.startRoom)
      g_DebuggerHooks.startRoom(g_RoomList.items[0], true);
    Run_Paused = false;
  }
  if (!Run_Paused) Debug_RecordFrameRate(g_curRoomFPS);
  // Comes last because it destroys the server that Process above was using; with a client still
  // connected the flag waits.
  if (!s_bConnected && g_bKillDebugServer) {
    rel_csol->Output("Killing debug server\n");
    g_bKillDebugServer = false;
    Debugger_DestroyServer();
  }
}

// ---- tags

namespace {
void AddTag(int kind, const char* format, va_list args) {
  if (!g_pServer) return;  // nobody collects them
  // Past the cap, tags are dropped. The warning is logged once and can come again after a ping has
  // reset its flag.
  if (s_tags.size() >= static_cast<size_t>(kDebuggerTagsPerFrame)) {
    if (!s_bHasOutputTagWarning) {
      rel_csol->Output("Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n",
                       kDebuggerTagsPerFrame);
      s_bHasOutputTagWarning = true;
    }
    return;
  }
  char text[512];
  vsnprintf(text, sizeof text, format, args);
  s_tags.push_back({kind, text});
}
}  // namespace

void Debug_AddTag(int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AddTag(kind, format, args);
  va_end(args);
}

void Debug_AddEngineTag(int kind, const char* format, ...) {
  // The engine's own tags are dropped when g_isVireo is false, where Ping does not collect them,
  // and in debug builds.
  if (!g_isVireo || g_DebugBuild) return;
  va_list args;
  va_start(args, format);
  AddTag(kind, format, args);
  va_end(args);
}

void Debug_FreeTags() { s_tags.clear(); }

int Debug_TagCount() { return static_cast<int>(s_tags.size()); }
