// debugger_fixture.h -- the remote debugger's tests: requests built as the
// development environment sends them, replies read back field by field, a
// sink that keeps every reply sent, and a fixture that gives back the
// containers, buffers, code and handles a case made.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/game_format.h"
#include "engine/core/ref_array.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_priority.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_stack.h"
#include "engine/data/ds_tables.h"
#include "engine/debugger/debug_handles.h"
#include "engine/debugger/debug_server.h"
#include "engine/debugger/debug_state.h"
#include "engine/net/socket.h"
#include "engine/room/run_state.h"
#include "tests/vm/vm_fixture.h"

namespace debugger_test {

// Little-endian words and text of a request or an expected reply.
struct Bytes {
  std::string b;
  Bytes& U32(uint32_t v) {
    uint8_t w[4];
    WriteU32(w, v);
    b.append(reinterpret_cast<char*>(w), 4);
    return *this;
  }
  Bytes& U64(uint64_t v) { return U32(static_cast<uint32_t>(v)).U32(static_cast<uint32_t>(v >> 32)); }
  Bytes& F64(double d) {
    uint64_t v;
    memcpy(&v, &d, 8);
    return U64(v);
  }
  Bytes& Str(const std::string& text) {
    U32(static_cast<uint32_t>(text.size() + 1));
    b.append(text);
    b.push_back('\0');
    return *this;
  }
  Bytes& Raw(const std::string& raw) {
    b.append(raw);
    return *this;
  }
};

// A whole request: the 16-byte header and the body.
inline std::string Request(uint32_t command, const Bytes& body = {}) {
  Bytes p;
  p.U32(kNetDebugMagic).U32(kNetDebugHeader).U32(static_cast<uint32_t>(16 + body.b.size())).U32(command);
  return p.b + body.b;
}

// A request as the development environment sends it over the socket: at
// least the 44 bytes of a bare command packet (the stream reader takes
// nothing shorter as a debugger packet).
inline std::string Padded(uint32_t command, const Bytes& body = {}) {
  Bytes b = body;
  while (b.b.size() < 28) b.U32(0);
  return Request(command, b);
}

// A bare command packet: 44 bytes, the argument first among seven words.
inline std::string Bare(uint32_t command, uint32_t argument = 0) {
  Bytes p;
  p.U32(kNetDebugMagic).U32(kNetDebugHeader).U32(44).U32(command).U32(argument);
  for (int i = 0; i < 6; ++i) p.U32(0);
  return p.b;
}

// Reads a reply from a position.
struct Reader {
  const std::string& s;
  size_t at = 0;
  bool Has(size_t n) const { return at + n <= s.size(); }
  uint32_t U32() {
    if (!Has(4)) {
      ADD_FAILURE() << "reply too short at " << at;
      at = s.size();
      return 0;
    }
    uint32_t v = ReadU32(reinterpret_cast<const uint8_t*>(s.data()) + at);
    at += 4;
    return v;
  }
  uint64_t U64() {
    uint64_t lo = U32();
    return lo | (static_cast<uint64_t>(U32()) << 32);
  }
  double F64() {
    uint64_t v = U64();
    double d;
    memcpy(&d, &v, 8);
    return d;
  }
  float F32() {
    uint32_t v = U32();
    float f;
    memcpy(&f, &v, 4);
    return f;
  }
  std::string Str() {
    uint32_t n = U32();
    if (!Has(n) || n == 0) {
      ADD_FAILURE() << "bad string at " << at;
      at = s.size();
      return "";
    }
    std::string t = s.substr(at, n - 1);
    at += n;
    return t;
  }
  bool AtEnd() const { return at == s.size(); }
};

inline std::vector<std::string> g_sent;
inline void Keep(void*, const uint8_t* data, size_t size) {
  g_sent.emplace_back(reinterpret_cast<const char*>(data), size);
}

inline RValue Text(const char* text) {
  RValue v;
  v.kind = VALUE_STRING;
  v.flags = 0;
  v.pRefString = RefString::Create(text);
  return v;
}

struct DebuggerFixture : vm_test::VMFixture {
  void SetUp() override {
    VMFixture::SetUp();
    g_sent.clear();
    g_isVireo = false;
    Run_Paused = false;
    g_DebugStepType = -1;
    DebugHandles::Reset();
    Debug_FreeOutput();
    Debug_SetErrorMessage(nullptr);
    Debugger_ResetGlobalNames(-1);
  }
  void TearDown() override {
    Run_Paused = false;
    g_DebugStepType = -1;
    g_isVireo = false;
    DebugHandles::Reset();
    Debug_FreeOutput();
    Debug_FreeTags();
    Debug_SetErrorMessage(nullptr);
    FreeAllDataStructures();
    FreeAllBuffers();
    VMFixture::TearDown();
  }
  // Sends one request and answers the replies it produced.
  std::vector<std::string> Send(const std::string& request) {
    g_sent.clear();
    DebugReply reply;
    ProcessDebugPacket(nullptr, Keep, reply, reinterpret_cast<const uint8_t*>(request.data()), request.size());
    return g_sent;
  }
  // The one reply of a request (its 12-byte header checked and dropped).
  std::string Reply(const std::string& request, uint32_t command) {
    std::vector<std::string> r = Send(request);
    EXPECT_EQ(r.size(), 1u) << "command " << command;
    if (r.size() != 1 || r[0].size() < 12) return "";
    Reader h{r[0]};
    EXPECT_EQ(h.U32(), kNetDebugMagic);
    EXPECT_EQ(h.U32(), r[0].size());
    EXPECT_EQ(h.U32(), command);
    return r[0].substr(12);
  }
  static int NewList(int count) {
    int id = thelists.FindFree();
    thelists.slots[id] = new CDS_List;
    for (int i = 0; i < count; ++i) {
      RValue v;
      RValue_SetReal(&v, i);
      thelists.slots[id]->Add(&v);
    }
    return id;
  }
  static int NewGrid(int w, int h) {
    int id = thegrids.FindFree();
    thegrids.slots[id] = new CDS_Grid(w, h);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        RValue v;
        RValue_SetReal(&v, x * 100 + y);
        thegrids.slots[id]->Set(x, y, &v);
      }
    return id;
  }
};

}  // namespace debugger_test
