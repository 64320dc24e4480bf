// debug_packet_fuzz.cpp -- libFuzzer target: any body for every debugger
// command, handed to the request dispatch on a small fixture (a code entry,
// containers holding an array, a buffer). The first word picks the command;
// a batch, code blobs and pokes arrive as the body says.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/debugger/debug_handles.h"
#include "engine/debugger/debug_server.h"
#include "engine/debugger/debug_state.h"
#include "engine/net/socket.h"
#include "engine/room/run_state.h"
#include "engine/vm/vm.h"

namespace {

volatile size_t g_sink;

void Sink(void*, const uint8_t* data, size_t size) {
  if (size < 12 || ReadU32(data) != kNetDebugMagic) __builtin_trap();
  g_sink = g_sink + size;
}

struct Fixture {
  Fixture() {
    code = new CCode(0, false);
    code->m_pVM = new VMBuffer;
    static const uint32_t kWords[] = {0xC0020000u, 0x00000002u, 0x9C000000u};  // a few words
    code->m_pVM->m_size = sizeof kWords;
    code->m_pVM->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(sizeof kWords));
    memcpy(code->m_pVM->m_pBuffer, kWords, sizeof kWords);
    code->m_pVM->m_ownsBuffer = true;
    code->m_pName = "osl_fuzz";
    codeHandle = DebugHandles::Code(code->m_pVM);
    int list = thelists.FindFree();
    thelists.slots[list] = new CDS_List;
    RValue v;
    for (int i = 0; i < 60; ++i) {
      RValue_SetReal(&v, i);
      thelists.slots[list]->Add(&v);
    }
    RValue array;
    RValue_SetUndefined(&array);
    for (int r = 0; r < 12; ++r) {
      RValue_SetReal(&v, r);
      SET_RValue(&array, &v, r * ARRAY_INDEX_ROW);
    }
    thelists.slots[list]->Add(&array);
    FREE_RValue(&array);
    int map = themaps.FindFree();
    themaps.slots[map] = new CDS_Map;
    for (int i = 0; i < 5; ++i) {
      RValue k, value;
      RValue_SetReal(&k, i);
      RValue_SetReal(&value, i * 2);
      themaps.slots[map]->Add(&k, &value);
    }
    int grid = thegrids.FindFree();
    thegrids.slots[grid] = new CDS_Grid(20, 21);
    buffer = CreateBuffer(3000, buffer_fixed, 1);
  }
  CCode* code;
  uint64_t codeHandle;
  int buffer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture;
  if (size < 4) return 0;
  bool suppress = g_fSuppressErrors;
  g_fSuppressErrors = true;
  g_ErrorHooks.stopExec = VM_StopExec;
  uint32_t command = ReadU32(data) % 22;
  std::vector<uint8_t> packet(16 + (size - 4));
  WriteU32(packet.data(), kNetDebugMagic);
  WriteU32(packet.data() + 4, kNetDebugHeader);
  WriteU32(packet.data() + 8, static_cast<uint32_t>(packet.size()));
  WriteU32(packet.data() + 12, command);
  memcpy(packet.data() + 16, data + 4, size - 4);
  // A body word equal to 0xC0DEC0DE stands for the fixture's code handle, so
  // that breakpoints can name live code.
  for (size_t at = 16; at + 8 <= packet.size(); at += 4)
    if (ReadU32(packet.data() + at) == 0xC0DEC0DEu) {
      uint64_t h = fixture->codeHandle + (ReadU32(packet.data() + at + 4) & 0xFF);
      WriteU32(packet.data() + at, static_cast<uint32_t>(h));
      WriteU32(packet.data() + at + 4, static_cast<uint32_t>(h >> 32));
    }
  DebugReply reply;
  ProcessDebugPacket(nullptr, Sink, reply, packet.data(), packet.size());
  // Everything a request changes goes back as a new run of the game has it.
  Run_Paused = false;
  g_DebugStepType = -1;
  g_bKillDebugServer = false;
  Debug_DeleteALLBreakPoints();
  DebugHandles::EndPause();
  Debug_FreeTags();
  g_fSuppressErrors = suppress;
  g_fDoExceptionUnwind = false;
  return 0;
}
