// debug_structure.cpp -- the game-structure and debug-information replies.
#include "engine/debugger/debug_structure.h"

#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/code_debug.h"
#include "engine/core/script.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/data_file_debug.h"
#include "engine/datafile/string_chunk.h"
#include "engine/debugger/debug_handles.h"
#include "engine/debugger/debug_state.h"
#include "engine/net/socket.h"
#include "engine/object/event.h"
#include "engine/object/object.h"
#include "engine/object/timeline.h"
#include "engine/room/room.h"
#include "engine/room/room_records.h"
#include "engine/room/room_registry.h"

namespace {

// The code index and handle of a code entry.
void WriteCodeRef(DebugReply& out, const CCode* code) {
  // The code pointer must not be null. The index names the entry, while the handle is that of its
  // VM buffer, the same handle the call stack reports.
  out.U32(static_cast<uint32_t>(code->m_CodeIndex));
  out.U64(DebugHandles::Code(code->m_pVM));
}

const char* FunctionName(int i) {
  const FunctionTableEntry& f = the_functions[i];
  // The long name wins when there is one; otherwise the short name is sent.
  return f.longName ? f.longName : f.name;
}

}  // namespace

void WriteData(DebugReply& out, const uint8_t* bytes, uint32_t count) {
  out.U32(count);
  out.Bytes(bytes, count);
  static const uint8_t kZero[4] = {};
  // Pads to a multiple of 4: 5 bytes get 3 zeros, 8 get none because of the outer % 4. The count
  // sent ahead excludes the padding.
  out.Bytes(kZero, (4 - count % 4) % 4);
}

void AddVMCodeBuffers(DebugReply& out) {
  // This count goes ahead of the list and does not come from the walk below, so g_TotalCodeBlocks
  // has to match the chain's length.
  out.U32(static_cast<uint32_t>(g_TotalCodeBlocks));
  int written = 0;
  for (CCode* code = g_pFirstCode; code; code = code->m_pNext) {
    out.U32(static_cast<uint32_t>(code->m_CodeIndex));
    out.String(code->m_pName);
    const VMBuffer* b = code->m_pVM;
    // An entry with an offset starts inside a buffer rather than at its beginning, so it sends
    // length 0 in place of the bytes. Its index and name still go out, which keeps the entry count
    // right.
    if (code->m_offset != 0 || !b || !b->m_pBuffer || b->m_size <= 0)
      out.U32(0);
    else
      WriteData(out, b->m_pBuffer, static_cast<uint32_t>(b->m_size));
    ++written;
  }
  // Logs the number of entries walked, which can be held against the total sent at the start.
  dbg_csol->Output("%d code buffers added (%d)\n", written, static_cast<int>(out.Size()));
}

void TraverseObjects(DebugReply& out) {
  size_t at = out.Reserve();
  uint32_t n = 0;
  if (g_ObjectHash)
    for (auto* node = g_ObjectHash->First(); node; node = g_ObjectHash->Next(node)) {
      const CObjectZU* o = node->m_pObj;
      // A node without an object is left out entirely, so the count is patched in after the walk.
      if (!o) continue;
      out.U32(static_cast<uint32_t>(node->m_ID));
      // Only these three bits are passed on; other object flags stay out of the reply.
      out.U32(o->m_flags & (OBJECT_SOLID | OBJECT_VISIBLE | OBJECT_PERSISTENT));
      out.U32(static_cast<uint32_t>(o->m_spriteIndex));
      out.U32(static_cast<uint32_t>(o->m_maskIndex));
      out.U32(static_cast<uint32_t>(o->m_depth));
      out.U32(static_cast<uint32_t>(o->m_parentIndex));
      out.String(o->m_pName);
      for (int type = 0; type < OBJECT_EVENT_TYPES; ++type) {
        const ObjectEventTable& t = o->m_events[type];
        // The counting pass and the writing pass share this test, so the count sent matches the
        // entries that follow.
        auto present = [&](int s) { return t.events && t.events[s] && t.events[s]->HasCode(); };
        uint32_t count = 0;
        for (int s = 0; s < t.count; ++s) count += present(s) ? 1 : 0;
        out.U32(count);
        for (int s = 0; s < t.count; ++s) {
          if (!present(s)) continue;
          const CCode* code = t.events[s]->m_pCode;
          // The subtype is written because empty slots are skipped and position no longer tells
          // it.
          out.U32(static_cast<uint32_t>(s));
          WriteCodeRef(out, code);
          out.String(code->m_pName);
        }
      }
      ++n;
    }
  out.PatchU32(at, n);
}

void AddScripts(DebugReply& out) {
  size_t at = out.Reserve();
  uint32_t n = 0;
  for (int i = 0; i < Script_Main_number; ++i) {
    const CScript* s = Script_Main_items ? Script_Main_items[i] : nullptr;
    const CCode* code = s ? s->GetCode() : nullptr;
    // Without a VM buffer there is nothing to make a handle from, so the index is -1 and the two
    // handle fields below are left out.
    int index = code && code->m_pVM ? code->m_CodeIndex : -1;
    out.U32(static_cast<uint32_t>(index));
    if (index >= 0) {
      uint64_t h = DebugHandles::Code(code->m_pVM);
      out.U64(h);
      // The second handle is the script's own start: the buffer's handle plus the offset, so at
      // offset 64 it lies 64 above the first. The two are equal for a script at the start of its
      // buffer.
      out.U64(h + static_cast<uint32_t>(code->m_offset));
    }
    // A slot with no script still sends its name from the name table, which keeps list positions
    // equal to script indices.
    out.String(s ? s->m_pName : (Script_Main_names ? Script_Main_names[i] : nullptr));
    ++n;
  }
  out.PatchU32(at, n);
}

void AddFunctionNames(DebugReply& out) {
  out.U32(static_cast<uint32_t>(the_numb));
  for (int i = 0; i < the_numb; ++i) out.String(FunctionName(i));
  if (!g_isVireo) {
    uint32_t named = 0;
    while (named < static_cast<uint32_t>(builtin_numb) && builtin_variables[named].name) ++named;
    // Counts the leading entries that have a name; the list stops at the first unnamed one.
    out.U32(named);
    for (uint32_t i = 0; i < named; ++i) out.String(builtin_variables[i].name);
  }
  const cARRAY_OF_POINTERS& globals = g_VariableGlobalNames;
  // Has to come before the marks below, as it wipes the table. From here on GetGlobalVariables
  // leaves out the names sent in this list.
  Debugger_ResetGlobalNames(globals.count);
  size_t at = out.Reserve();
  uint32_t n = 0;
  for (int i = 0; i < globals.count && globals.items; ++i) {
    // Gaps are skipped, so each name carries its id.
    if (!globals.items[i]) continue;
    out.S32(i);
    out.String(globals.items[i]);
    Debugger_MarkGlobalNameSent(i);
    ++n;
  }
  out.PatchU32(at, n);
  const cARRAY_OF_POINTERS& instances = g_VariableInstanceNames;
  at = out.Reserve();
  n = 0;
  for (int i = 0; i < instances.count && instances.items; ++i) {
    if (!instances.items[i]) continue;
    // Shifted by the same base as the instance variable lists, so ids match between the two
    // replies.
    out.S32(VARIABLE_ID_SLOT + i);
    out.String(instances.items[i]);
    ++n;
  }
  out.PatchU32(at, n);
  out.U32(static_cast<uint32_t>(g_LocalNameRecordCount > 0 ? g_LocalNameRecordCount : 0));
  for (int f = 0; f < g_LocalNameRecordCount; ++f) {
    const LocalNameRecord& r = g_pLocalNameRecords[f];
    out.String(r.functionName);
    out.U32(static_cast<uint32_t>(r.count));
    for (int j = 0; j < r.count; ++j) {
      // Local j of a function is listed as 200000 + j, so the third one is 200002; numbering
      // starts again for each function.
      out.S32(200000 + j);
      out.String(r.names ? r.names[j] : nullptr);
    }
  }
  if (!g_isVireo) {
    // The string table's own handle goes ahead of its strings, which are listed by position, with
    // null passed for each if there is no table.
    out.U64(DebugHandles::Pointer(g_ppQXString));
    out.U32(g_QXStringCount);
    for (uint32_t i = 0; i < g_QXStringCount; ++i) out.String(g_ppQXString ? g_ppQXString[i] : nullptr);
  }
}

void AddCreationCode(DebugReply& out) {
  int rooms = Room_Number();
  out.U32(static_cast<uint32_t>(rooms > 0 ? rooms : 0));
  // Not reset between rooms: with two records in the first room, the next room's first one is
  // named from k = 2.
  uint32_t k = 0;  // instance records written over all rooms
  for (int i = 0; i < rooms; ++i) {
    CRoom* room = Room_Data(i);
    out.String(room ? room->m_pName : nullptr);
    if (room && room->m_pCreationCode)
      WriteCodeRef(out, room->m_pCreationCode);
    else
      out.U32(0xFFFFFFFFu);
    size_t at = out.Reserve();
    uint32_t n = 0;
    const RoomRecordList<QXRoomInstance>* list = room ? room->m_pStoredInstances : nullptr;
    for (int j = 0; list && j < list->count; ++j) {
      const QXRoomInstance* r = list->items ? list->items[j] : nullptr;
      // Instances without an object or without creation code are passed over before k moves, so
      // they use up no name.
      if (!r || r->object < 0) continue;
      const CCode* code = Code_GetEntry(r->creationCode);
      if (!code || code->m_CodeIndex == -1) continue;
      WriteCodeRef(out, code);
      out.String(DebugInstName(k));
      out.U32(static_cast<uint32_t>(r->object));
      ++k;
      ++n;
    }
    out.PatchU32(at, n);
  }
}

void AddTimelineCode(DebugReply& out) {
  int count = TimeLine_Number();
  out.U32(static_cast<uint32_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    out.String(TimeLine_Name(i));
    const CTimeLine* t = TimeLine_Data(i);
    // A missing timeline still sends its name and then a moment count of 0.
    int moments = t ? t->GetCount() : 0;
    // Moments that run a script carry no code entry of their own.
    uint32_t withCode = 0;
    for (int m = 0; m < moments; ++m) {
      const CEvent* e = TimeLine_Event(t->GetEvent(m));
      withCode += e && e->m_pCode ? 1 : 0;
    }
    // The count is needed ahead of the entries, hence two passes with the same test.
    out.U32(withCode);
    for (int m = 0; m < moments; ++m) {
      const CEvent* e = TimeLine_Event(t->GetEvent(m));
      if (!e || !e->m_pCode) continue;
      out.U32(static_cast<uint32_t>(t->GetStep(m)));
      WriteCodeRef(out, e->m_pCode);
    }
  }
}

void Debug_BuildGameStructure(DebugReply& out) {
  out.U32(kNetDebugMagic);
  // The packet length is known only at the end. The value patched in is the stream's whole size,
  // magic and this word included, so the packet should start in an empty reply.
  size_t total = out.Reserve();
  out.U32(2);
  out.U32(kDebugTagVersion);
  out.U32(kDebugStructureVersion);
  out.U32(kDebugPlatformCode);
  // From here a tag word precedes each section. Sections carry no byte length, so a reader has to
  // parse one fully to reach the next.
  out.U32(kDebugTagCode);
  AddVMCodeBuffers(out);
  out.U32(kDebugTagObjects);
  TraverseObjects(out);
  out.U32(kDebugTagScripts);
  AddScripts(out);
  out.U32(kDebugTagNames);
  AddFunctionNames(out);
  out.U32(kDebugTagCreation);
  AddCreationCode(out);
  out.U32(kDebugTagTimelines);
  AddTimelineCode(out);
  out.PatchU32(total, static_cast<uint32_t>(out.Size()));
  dbg_csol->Output("Debug_SendGameStructure: packet size %d\n", static_cast<int>(out.Size()));
}

void Debug_BuildQXDebug(DebugReply& out) {
  out.U32(kNetDebugMagic);
  size_t total = out.Reserve();
  // With no debug file loaded, a zero word takes its place, so the packet still has a body.
  if (g_pDebugFile && g_DebugFileSize > 0)
    out.Bytes(g_pDebugFile, static_cast<size_t>(g_DebugFileSize));
  else
    out.U32(0);
  out.PatchU32(total, static_cast<uint32_t>(out.Size()));
  dbg_csol->Output("Debug_SendQXDebug: packet size %d\n", static_cast<int>(out.Size()));
}
