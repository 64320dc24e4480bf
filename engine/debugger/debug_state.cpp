// debug_state.cpp -- the debugger's state writers and container pokes.
#include "engine/debugger/debug_state.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_priority.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_stack.h"
#include "engine/data/ds_tables.h"
#include "engine/debugger/debug_handles.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture_table.h"
#include "engine/object/instance.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_for_in.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "engine/vm/vm.h"

// Serialises the game's live state into a reply stream and writes single container cells back.
// GetRuntimeState and GetRuntimeStateRealtime run the section writers in a fixed order, and
// variable values go through WriteRValueToBuffer, which puts a kind word ahead of the payload. A
// section whose length is known only after a walk reserves a word and patches the count in
// afterwards; a section switched off still writes a placeholder word. Console text, the error
// message and the sent-names table are shared statics, and sending either of the first two empties
// it. Dumps and pokes number a container's entries alike.
char* g_pszDebuggerErrorMsg = nullptr;

namespace {

char* s_output = nullptr;  // the output buffer, made on first use
// Offset of the terminator in s_output, so also the length of the pending text. Read and changed
// under s_outputLock.
int s_outputPos = 0;
// Console lines may come from any thread.
std::recursive_mutex s_outputLock;
// One byte per global id, 1 once its name has gone out; grows when a larger id turns up.
std::vector<uint8_t> s_globalNamesSent;
// Tells "no table" from "a table with no entries yet", which the vector's size alone cannot.
bool s_haveGlobalNameTable = false;

// Records at most the call-stack block walks per frame.
constexpr int kCallStackRecords = 100;

uint32_t IdOf(const QXObjectBase* object) {
  // Null and objects that are not instances give 0, which makes the downcast below valid.
  if (!object || object->m_kind != OBJECT_KIND_INSTANCE) return 0;
  return static_cast<uint32_t>(static_cast<const CInstance*>(object)->m_id);
}

// Each set cell of an object: flat slots in order, then the slot map.
template <typename F>
void ForEachCell(const QXObjectBase* object, F&& visit) {
  if (!object) return;
  // Flat slots are visited whether or not they hold a value, so a caller that wants only set ones
  // has to test with IsSet.
  if (object->m_yyvars)
    for (int i = 0; i < object->m_numVars; ++i) visit(i, &object->m_yyvars[i]);
  // Map entries pass their key as the slot number, so the visitor sees one numbering for both
  // stores.
  if (object->m_yyvarsMap) object->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) { visit(e.k, e.v); });
}

bool IsSet(const RValue* v) { return v && (v->kind & KIND_MASK) != VALUE_UNSET; }

// Reads a built-in through the getter scripts use and narrows it to float. An unknown name, a
// variable without a getter or a result that is neither real nor bool gives 0.
float Getter(CInstance* instance, const char* name) {
  int id = Variable_BuiltIn_Find(name);
  if (id < 0 || id >= builtin_numb || !builtin_variables[id].getter) return 0;
  RValue v;
  RValue_SetReal(&v, 0);
  builtin_variables[id].getter(instance, VM_NO_INDEX, &v);
  double d = (v.kind & KIND_MASK) == VALUE_REAL || (v.kind & KIND_MASK) == VALUE_BOOL ? v.val : 0;
  // The getter may have left a counted value in v, so it is released after the number is taken
  // out.
  FREE_RValue(&v);
  return static_cast<float>(d);
}

// Replaces a container cell by the value-copy rule (the container, a root
// of the collector, then holds what the value refers to).
void PokeCell(RValue* cell, const RValue* value) { DS_SetValue(cell, value); }

// The index-th entry of a map in its walk order, or null.
MapStore* MapEntryAt(CDS_Map* map, int index) {
  // The range test also covers an empty map, where index 0 is already out of range.
  if (index < 0 || index >= map->Size()) return nullptr;
  MapStore* e = map->FindFirst();
  // There is no random access: index 3 costs FindFirst and three FindNext calls, each finding its
  // way from the previous key.
  for (int i = 0; e && i < index; ++i) e = map->FindNext(&e->m_key);
  return e;
}

// The all-ones word stands where a size or width would be, so a missing container differs from an
// empty one, which sends 0.
void NotFound(DebugReply& out) { out.U32(0xFFFFFFFFu); }

}  // namespace

void WriteString(DebugReply& out, const char* text) { out.String(text); }

void Debug_SetErrorMessage(const char* text) {
  // The old text is freed before the new one is copied, so the argument must not point into the
  // current message.
  MEM_FREE(g_pszDebuggerErrorMsg);
  g_pszDebuggerErrorMsg = nullptr;
  if (text) {
    size_t n = strlen(text) + 1;
    g_pszDebuggerErrorMsg = static_cast<char*>(MEM_ALLOC(n));
    memcpy(g_pszDebuggerErrorMsg, text, n);
  }
}

void Debug_BufferOutput(const char* text) {
  if (!text) return;
  std::lock_guard<std::recursive_mutex> lock(s_outputLock);
  if (!s_output) {
    s_output = static_cast<char*>(MEM_ALLOC_CLEAR(kDebugOutputBufferSize));
    s_outputPos = 0;
  }
  size_t n = strlen(text);
  // Two bytes stay in reserve, which keeps room for the terminator and the difference from going
  // negative. At position 32760 a text of 6 bytes fits and moves the position to 32766; one of 7
  // is dropped and leaves the buffer as it was.
  if (n > static_cast<size_t>(kDebugOutputBufferSize - 2 - s_outputPos)) return;  // dropped whole
  memcpy(s_output + s_outputPos, text, n);
  s_outputPos += static_cast<int>(n);
  s_output[s_outputPos] = '\0';
}

void Debug_FreeOutput() {
  // The lock keeps a thread that is appending from writing into freed memory. Later text simply
  // makes a new buffer.
  std::lock_guard<std::recursive_mutex> lock(s_outputLock);
  MEM_FREE(s_output);
  s_output = nullptr;
  s_outputPos = 0;
}

int Debug_OutputBufferSize() {
  std::lock_guard<std::recursive_mutex> lock(s_outputLock);
  return s_output ? kDebugOutputBufferSize : 0;
}

void Debug_WriteOutput(DebugReply& out) {
  std::lock_guard<std::recursive_mutex> lock(s_outputLock);
  if (!s_output) {
    out.String("");
    return;
  }
  s_output[s_outputPos] = '\0';
  // The length counts the terminator, so a buffer that exists but is empty sends length 1 and one
  // zero byte.
  out.U32(static_cast<uint32_t>(s_outputPos + 1));
  out.Bytes(s_output, static_cast<size_t>(s_outputPos) + 1);
  // Sending consumes the text: the position goes back to the start while the allocation is kept,
  // and the next reply carries only what came later.
  s_outputPos = 0;
  s_output[0] = '\0';
}

void Debug_WriteErrorMessage(DebugReply& out) {
  out.String(g_pszDebuggerErrorMsg ? g_pszDebuggerErrorMsg : "");
  // Cleared only after it has been written, so a message is reported once.
  Debug_SetErrorMessage(nullptr);
}

void Debug_WriteSurfaceIds(DebugReply& out, bool flag) {
  if (!flag) {
    out.U32(0);
    return;
  }
  out.S32(tex_numb);
  // Without textures the reply ends after this count; the application surface and the id list
  // follow only a positive one.
  if (tex_numb <= 0) return;
  out.S32(g_ApplicationSurface);
  // Ids can have gaps, so the number of live surfaces is known only after probing the whole range.
  size_t at = out.Reserve();
  uint32_t n = 0;
  for (int id = 0; id < g_currSurfID; ++id) {
    if (!GR_Surface_Exists(id)) continue;
    out.U32(static_cast<uint32_t>(id));
    ++n;
  }
  out.PatchU32(at, n);
}

void Debugger_ResetGlobalNames(int slots) {
  // Forgets what was sent before: after a reset each name counts as unsent until marked or asked
  // for.
  s_globalNamesSent.assign(slots > 0 ? static_cast<size_t>(slots) : 0, 0);
  // Zero slots still make a table, which grows on demand; a negative count switches tracking off.
  s_haveGlobalNameTable = slots >= 0;
}

void Debugger_MarkGlobalNameSent(int id) {
  if (id < 0 || !s_haveGlobalNameTable) return;
  // Grows with 64 spare entries so that rising ids do not resize each time: id 100 in a table of
  // 40 makes it 165 long.
  if (static_cast<size_t>(id) >= s_globalNamesSent.size()) s_globalNamesSent.resize(static_cast<size_t>(id) + 64, 0);
  s_globalNamesSent[static_cast<size_t>(id)] = 1;
}

bool DebuggerNeedsGlobalName(int id) {
  // Ids that cannot be tracked answer true, so their name is sent on each request rather than left
  // out.
  if (id >= VARIABLE_ID_SLOT || id < 0 || !s_haveGlobalNameTable) return true;
  if (static_cast<size_t>(id) >= s_globalNamesSent.size()) s_globalNamesSent.resize(static_cast<size_t>(id) + 64, 0);
  uint8_t& sent = s_globalNamesSent[static_cast<size_t>(id)];
  if (sent) return false;
  // Asking also marks the name as sent. A caller that gets true must write the name, because the
  // next call for this id answers false.
  sent = 1;
  return true;
}

void VM::WriteRValueToBuffer(const RValue* value, DebugReply& out) {
  // The kind goes out with its flag bits, while the switch drops the top four. The reader needs it
  // to know the payload's width: 8 bytes for a real, 4 for an int32.
  out.U32(value->kind);
  switch (value->kind & 0x0FFFFFFF) {
    case VALUE_REAL:
    case VALUE_BOOL:
      out.F64(value->val);
      break;
    case VALUE_STRING:
      out.String(value->pRefString ? value->pRefString->m_thing : nullptr);
      break;
    case VALUE_ARRAY:
      out.U64(DebugHandles::Array(value->pRefArray));
      break;
    case VALUE_PTR:
      out.U64(DebugHandles::Pointer(value->ptr));
      break;
    case VALUE_OBJECT:
      out.U64(DebugHandles::Object(value->pObj));
      break;
    case VALUE_INT64:
      out.U64(static_cast<uint64_t>(value->v64));
      break;
    case VALUE_INT32:
      out.S32(value->v32);
      break;
    default:
      // Kinds without a case consist of the kind word alone.
      break;
  }
}

void VM::GetLocalVariables(DebugReply& out, QXObjectBase* scope, bool flag) {
  // Reserved even when nothing will be listed, so a null scope or a cleared flag reads as a list
  // of 0 entries.
  size_t at = out.Reserve();
  uint32_t n = 0;
  if (flag && scope)
    ForEachCell(scope, [&](int slot, const RValue* v) {
      // No IsSet test here: unset locals are listed too, unlike in the instance and global lists.
      out.S32(slot);
      WriteRValueToBuffer(v, out);
      ++n;
    });
  out.PatchU32(at, n);
}

void VM::GetInstanceVariables(DebugReply& out, QXObjectBase* object, bool flag, int idBase) {
  size_t at = out.Reserve();
  uint32_t n = 0;
  if (flag && object)
    ForEachCell(object, [&](int slot, const RValue* v) {
      // Leaves only the visitor, so the walk goes on; a skipped cell is neither written nor
      // counted.
      if (!IsSet(v)) return;
      // The base moves slots into the id range of the name list: with kDebugInstanceIdBase slot 3
      // becomes VARIABLE_ID_SLOT + 3, the id AddFunctionNames gives instance name 3.
      out.S32(slot + idBase);
      WriteRValueToBuffer(v, out);
      ++n;
    });
  out.PatchU32(at, n);
}

void VM::GetObjectBaseVariables(DebugReply& out, QXObjectBase* object, bool flag) {
  size_t at = out.Reserve();
  uint32_t n = 0;
  if (flag && object) {
    // Every own member, then the elements, as the name listing gives them.
    QXObject_PropertyNameIterator names(object, 0);
    RValue name, value;
    // Members found this way are identified by name, so a string takes the place of the slot
    // number used in the other lists.
    while (names.NextInternal(&name, &value)) {
      const char* text = JS_StringText(&name);
      // The layer's own internal members ("[[Class]]") are no properties.
      if (IsSet(&value) && !(text && strncmp(text, "[[", 2) == 0 && strlen(text) >= 3)) {
        out.String(text);
        WriteRValueToBuffer(&value, out);
        ++n;
      }
      // Released on each pass, for skipped members too, since the iterator fills the same two
      // values again.
      FREE_RValue(&name);
      FREE_RValue(&value);
    }
  }
  out.PatchU32(at, n);
}

void VM::GetGlobalVariables(DebugReply& out, bool flag) {
  size_t at = out.Reserve();
  uint32_t n = 0;
  if (flag && g_pGlobal)
    ForEachCell(g_pGlobal, [&](int slot, const RValue* v) {
      if (!IsSet(v)) return;
      out.S32(slot);
      // With g_isVireo set, a name field sits between slot and value: the text when it is still
      // owed, otherwise a zero word. Without it there is no such field.
      if (g_isVireo) {
        if (DebuggerNeedsGlobalName(slot)) {
          const cARRAY_OF_POINTERS& names = g_VariableGlobalNames;
          // A slot past the end of the name table gives null instead of reading beyond it.
          const char* name = slot < names.count && names.items ? names.items[slot] : nullptr;
          out.String(name);
          dbg_csol->Output("Sending global name: varind:%d name:%s\n", slot, name ? name : "<null>");
        } else {
          out.U32(0);
        }
      }
      WriteRValueToBuffer(v, out);
      ++n;
    });
  out.PatchU32(at, n);
}

// Writes a record without tags, so order and width of the fields are the format. A branch that
// lacks data writes zeros of the same length to keep later fields in place.
void VM::WriteInstanceBuiltInVariables(DebugReply& out, CInstance* in) {
  out.U32(static_cast<uint32_t>(in->m_id));
  out.U32(static_cast<uint32_t>(in->m_objectIndex));
  for (float f : {in->m_x, in->m_y, in->m_direction, in->m_friction, in->m_gravity, in->m_gravityDirection,
                  in->m_hspeed, in->m_vspeed, in->m_speed, in->m_xprevious, in->m_yprevious})
    out.F32(f);
  // Indices are cast bit for bit, so -1 arrives as 0xFFFFFFFF.
  out.U32(static_cast<uint32_t>(in->m_spriteIndex));
  out.F32(in->m_imageAlpha);
  out.F32(in->m_imageAngle);
  out.U32(in->m_imageBlend);
  out.F32(in->m_imageIndex);
  out.U32(static_cast<uint32_t>(in->GetImageNumber()));
  out.F32(in->m_imageSpeed);
  out.F32(in->m_imageScaleX);
  out.F32(in->m_imageScaleY);
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) out.U32(static_cast<uint32_t>(in->m_alarm[i]));
  out.U32(static_cast<uint32_t>(in->m_pathIndex));
  out.F32(in->m_pathPosition);
  out.F32(in->m_pathPositionPrevious);
  out.U32(static_cast<uint32_t>(in->m_pathEndAction));
  out.F32(in->m_pathScale);
  out.F32(in->m_pathSpeed);
  out.F32(in->m_pathOrientation);
  out.F32(in->m_xstart);
  out.F32(in->m_ystart);
  out.U32(in->m_persistent ? 1 : 0);
  out.F32(in->m_depth);
  out.U32(in->m_visible ? 1 : 0);
  out.S32(in->m_maskIndex);
  out.U32(in->m_solid ? 1 : 0);
  // The stored box can be stale after a change to the instance; it is brought up to date before
  // its edges are read.
  if (in->m_bboxDirty) in->Compute_BoundingBox(true);
  out.S32(in->m_bbox.top);
  out.S32(in->m_bbox.bottom);
  out.S32(in->m_bbox.left);
  out.S32(in->m_bbox.right);
  if (CSprite* s = Sprite_Data(in->m_spriteIndex)) {
    // Size and origin are sent scaled: a sprite 32 wide at x scale 1.5 gives 48, and a negative
    // scale gives a negative size.
    out.F32(static_cast<float>(s->m_width) * in->m_imageScaleX);
    out.F32(static_cast<float>(s->m_height) * in->m_imageScaleY);
    out.F32(static_cast<float>(s->m_xOrigin) * in->m_imageScaleX);
    out.F32(static_cast<float>(s->m_yOrigin) * in->m_imageScaleY);
  } else {
    for (int i = 0; i < 4; ++i) out.F32(0);
  }
  if (!in->m_pPhysicsObject) {
    // Eighteen words, one for each of the flags and reals written in the other branch; a property
    // added there needs another zero here.
    for (int i = 0; i < 18; ++i) out.U32(0);
  } else {
    auto flag = [&](const char* name) { out.U32(Getter(in, name) != 0 ? 1 : 0); };
    auto real = [&](const char* name) { out.F32(Getter(in, name)); };
    flag("phy_active");
    flag("phy_fixed_rotation");
    real("phy_angular_velocity");
    for (const char* name : {"phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y",
                             "phy_position_x", "phy_position_y", "phy_rotation"})
      real(name);
    flag("phy_bullet");
    real("phy_com_x");
    real("phy_com_y");
    flag("phy_dynamic");
    flag("phy_kinematic");
    real("phy_inertia");
    real("phy_mass");
    flag("phy_sleeping");
  }
  out.U32(static_cast<uint32_t>(in->m_timelineIndex));
  out.U32(in->m_timelineRunning ? 1 : 0);
  out.F32(in->m_timelineSpeed);
  out.F32(in->m_timelinePosition);
  out.U32(in->m_timelineLoop ? 1 : 0);
  if (g_isVireo) out.F32(static_cast<float>(in->m_layerId));
  // The instance's own variables close the record as a counted list, always requested whatever the
  // caller's flags were.
  GetInstanceVariables(out, in, true, kDebugInstanceIdBase);
}

void VM::GetStructureCounts(DebugReply& out) {
  // Stacks come before maps here, although the DEBUG_DS_ kinds number maps 1 and stacks 2.
  out.U32(static_cast<uint32_t>(thelists.numb));
  out.U32(static_cast<uint32_t>(thestacks.numb));
  out.U32(static_cast<uint32_t>(themaps.numb));
  out.U32(static_cast<uint32_t>(thequeues.numb));
  out.U32(static_cast<uint32_t>(theprio.numb));
  out.U32(static_cast<uint32_t>(thegrids.numb));
}

void VM::GetAllInstanceIDs(DebugReply& out, bool flag) {
  size_t at = out.Reserve();
  uint32_t n = 0;
  if (flag && Run_Room)
    for (CInstance* in = Run_Room->m_Active.first; in; in = in->m_pNext) {
      out.U32(static_cast<uint32_t>(in->m_id));
      out.U32(static_cast<uint32_t>(in->m_objectIndex));
      ++n;
    }
  out.PatchU32(at, n);
}

namespace {

void WriteArguments(DebugReply& out, const RValue* args, int count) {
  // A missing argument array or negative count becomes an empty list, so the loop never touches
  // args.
  if (!args || count < 0) count = 0;
  out.U32(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) VM::WriteRValueToBuffer(&args[i], out);
}

// The frame records of one frame, newest first.
uint32_t WriteRecords(DebugReply& out, VMExec* exec) {
  uint32_t n = 0;
  // The cap bounds the reply under deep recursion: at depth 250 the newest 100 records are
  // written.
  int most = exec->callDepth < kCallStackRecords ? exec->callDepth : kCallStackRecords;
  VMFrameRecord* r = exec->record;
  for (int k = 0; r && k < most && r->recordPos >= 0; ++k) {
    // Each record gives back its caller: the code of the record beneath.
    auto* caller = reinterpret_cast<VMFrameRecord*>(VM_FromDistance(exec, r->recordPos));
    out.U64(DebugHandles::Code(caller->context ? caller->context->buffer : nullptr));
    // A record holds what a return restores, so pc, self, other and locals come from r, while the
    // code and arguments they belong to come from the caller's record.
    out.U32(r->pc);
    out.U32(IdOf(r->self));
    out.U32(IdOf(r->other));
    // The caller's arguments lie in memory directly behind its record, hence caller + 1.
    WriteArguments(out, reinterpret_cast<const RValue*>(caller + 1), caller->argumentCount);
    VM::GetLocalVariables(out, r->locals, true);
    ++n;
    r = caller;
  }
  return n;
}

}  // namespace

void VM::WriteCallStack(DebugReply& out, VMExec* frame, bool flag) {
  if (!flag) {
    // All ones rather than 0, since 0 here would read as a call stack whose current function has
    // no arguments.
    out.U32(0xFFFFFFFFu);
    return;
  }
  WriteArguments(out, Argument, g_ArgumentCount);
  size_t at = out.Reserve();
  uint32_t n = 0;
  for (VMExec* e = frame; e; e = e->outer) {
    // The starting frame's code, pc, self and locals are already in GetRuntimeState's header, so
    // it adds only its records. Outer executions have no such header and get a full entry first.
    if (e != frame) {
      out.U64(DebugHandles::Code(e->context ? e->context->buffer : nullptr));
      out.U32(e->pc);
      out.U32(IdOf(e->self));
      out.U32(IdOf(e->other));
      WriteArguments(out, e->arguments, e->argumentCount);
      GetLocalVariables(out, e->locals, true);
      ++n;
    }
    // Records of one execution go out before the next outer one, which keeps the whole list newest
    // first.
    n += WriteRecords(out, e);
  }
  out.PatchU32(at, n);
}

void VM::WriteRenderStates(DebugReply& out, bool flag) {
  if (!flag) {
    out.U32(0);
    return;
  }
  uint32_t states[64] = {};
  int count = g_States.WriteStatesToBuffer(states);
  // A count outside 0 to 35 is taken as 35, and the zeroed array supplies whatever was not filled
  // in.
  if (count < 0 || count > 35) count = 35;
  // The word count is 35 states plus colour, alpha and the 3D flag. The section keeps this length
  // when fewer states exist: with 30, five zeros follow.
  out.U32(38);
  for (int i = 0; i < 35; ++i) out.U32(i < count ? states[i] : 0);
  out.U32(Draw_Color);
  out.U32(Draw_Alpha);
  out.U32(GR_3DMode ? 1 : 0);
}

void VM::GetRuntimeState(DebugReply& out, uint32_t flags) {
  if (VMExec* e = g_pCurrentExec) {
    out.U64(DebugHandles::Code(e->context ? e->context->buffer : nullptr));
    out.U32(e->pc);
    // In this mode self and other go out as full object values, a kind and a handle each;
    // otherwise each is a single instance id, 0 for anything that is no instance.
    if (g_fJSGarbageCollection) {
      RValue self, other;
      self.kind = other.kind = VALUE_OBJECT;
      self.flags = other.flags = 0;
      self.pObj = e->self;
      other.pObj = e->other;
      WriteRValueToBuffer(&self, out);
      WriteRValueToBuffer(&other, out);
    } else {
      out.U32(IdOf(e->self));
      out.U32(IdOf(e->other));
    }
    GetLocalVariables(out, e->locals, (flags & DEBUG_STATE_LOCALS) != 0);
    if ((flags & DEBUG_STATE_SELF) && e->self && e->self->m_kind == OBJECT_KIND_INSTANCE) {
      // A presence word: 1 means the instance record follows, 0 that the reply goes straight on to
      // the call stack.
      out.U32(1);
      WriteInstanceBuiltInVariables(out, static_cast<CInstance*>(e->self));
    } else {
      out.U32(0);
    }
    WriteCallStack(out, e, (flags & DEBUG_STATE_CALL_STACK) != 0);
  } else {
    // No code is running: the all-ones handle replaces the whole frame part, and the reply
    // continues with the globals.
    out.U64(0xFFFFFFFFFFFFFFFFull);
  }
  GetGlobalVariables(out, (flags & DEBUG_STATE_GLOBALS) != 0);
  // Not a pure read: this call empties the console buffer, and the last section clears the error
  // message.
  Debug_WriteOutput(out);
  GetStructureCounts(out);
  GetAllInstanceIDs(out, (flags & DEBUG_STATE_INSTANCE_IDS) != 0);
  WriteRenderStates(out, (flags & DEBUG_STATE_RENDER_STATES) != 0);
  Debug_WriteSurfaceIds(out, (flags & DEBUG_STATE_SURFACES) != 0);
  Debug_WriteErrorMessage(out);
}

void VM::GetRuntimeStateRealtime(DebugReply& out, uint32_t flags) {
  // The light variant has no frame part and leaves the pending console text and error message for
  // the next full reply.
  GetGlobalVariables(out, (flags & DEBUG_STATE_GLOBALS) != 0);
  GetStructureCounts(out);
  GetAllInstanceIDs(out, (flags & DEBUG_STATE_INSTANCE_IDS) != 0);
}

int VM::WriteDSSizeCount(DebugReply& out, int size, int* start) {
  int n;
  // A negative start asks for everything at once, granted only up to 50 entries. Size 30 sends 30;
  // size 120 sends 0, and the size word tells the reader to page. From start 100 the same
  // container sends 20.
  if (*start < 0) {
    *start = 0;
    n = size <= kDebugDumpEntries ? size : 0;
  } else {
    n = size - *start;
    if (n > kDebugDumpEntries) n = kDebugDumpEntries;
    if (n < 0) n = 0;  // a start beyond the size sends nothing
  }
  out.U32(static_cast<uint32_t>(size));
  out.U32(static_cast<uint32_t>(n));
  return n;
}

void VM::GetDSList(DebugReply& out, int id, int start) {
  CDS_List* list = thelists.Get(id);
  if (!list) return NotFound(out);
  int n = WriteDSSizeCount(out, list->Size(), &start);
  for (int i = 0; i < n; ++i) WriteRValueToBuffer(list->GetValue(start + i), out);
}

void VM::GetDSMap(DebugReply& out, int id, int start) {
  // Held for the whole walk, since each step looks up the next entry from the current one's key.
  DS_AutoMutex lock;
  CDS_Map* map = themaps.Get(id);
  if (!map) return NotFound(out);
  int size = map->Size();
  int n = WriteDSSizeCount(out, size, &start);
  MapStore* e = MapEntryAt(map, start);
  for (int i = 0; i < n; ++i) {
    if (!e) {
      dbg_csol->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, n);
      continue;
    }
    WriteRValueToBuffer(&e->m_key, out);
    WriteRValueToBuffer(&e->m_value, out);
    e = map->FindNext(&e->m_key);
  }
}

void VM::GetDSStack(DebugReply& out, int id, int start) {
  CDS_Stack* stack = thestacks.Get(id);
  if (!stack) return NotFound(out);
  int size = stack->Size();
  int n = WriteDSSizeCount(out, size, &start);
  // Entry 0 is the top of the stack: with size 5 and start 0 the first one written is m_items[4].
  for (int i = 0; i < n; ++i) WriteRValueToBuffer(&stack->m_items[size - 1 - start - i], out);
}

void VM::GetDSQueue(DebugReply& out, int id, int start) {
  DS_AutoMutex lock;
  CDS_Queue* queue = thequeues.Get(id);
  if (!queue) return NotFound(out);
  int n = WriteDSSizeCount(out, queue->Size(), &start);
  // Counted from m_head, so entry 0 is the front of the queue rather than the start of the
  // storage.
  for (int i = 0; i < n; ++i) WriteRValueToBuffer(&queue->m_items[queue->m_head + start + i], out);
}

void VM::GetDSPriority(DebugReply& out, int id, int start) {
  CDS_Priority* prio = theprio.Get(id);
  if (!prio) return NotFound(out);
  int n = WriteDSSizeCount(out, prio->Size(), &start);
  for (int i = 0; i < n; ++i) {
    WriteRValueToBuffer(&prio->m_values[start + i], out);
    const RValue* p = &prio->m_priorities[start + i];
    // The priority follows its value as a bare double with no kind word; one that is not a real is
    // sent as 0.
    out.F64((p->kind & KIND_MASK) == VALUE_REAL ? p->val : 0);
  }
}

void VM::GetDSGrid(DebugReply& out, int id, int start) {
  CDS_Grid* grid = thegrids.Get(id);
  if (!grid) return NotFound(out);
  int w = grid->m_width, h = grid->m_height;
  out.U32(static_cast<uint32_t>(w));
  out.U32(static_cast<uint32_t>(h));
  int first = 0, c = 0;
  if (start < 0) {
    // Widened before multiplying so that large sides cannot overflow. A 20 by 20 grid holds
    // exactly 400 cells and goes out whole; 21 by 20 sends no columns, and the reader then asks
    // for them one at a time by start.
    c = static_cast<int64_t>(w) * h <= kDebugDumpGridCells ? w : 0;
  } else if (start < w) {
    first = start;
    c = 1;
  }  // a column at or beyond the width: nothing
  out.U32(static_cast<uint32_t>(c));
  // Cells go out column by column, so a single-column request has the same layout as a full dump.
  for (int x = first; x < first + c; ++x)
    for (int y = 0; y < h; ++y) WriteRValueToBuffer(grid->Cell(x, y), out);
}

void VM::GetDS(DebugReply& out, uint32_t kind, int id, int start) {
  switch (kind) {
    case DEBUG_DS_LIST: return GetDSList(out, id, start);
    case DEBUG_DS_MAP: return GetDSMap(out, id, start);
    case DEBUG_DS_STACK: return GetDSStack(out, id, start);
    case DEBUG_DS_QUEUE: return GetDSQueue(out, id, start);
    case DEBUG_DS_PRIORITY: return GetDSPriority(out, id, start);
    case DEBUG_DS_GRID: return GetDSGrid(out, id, start);
    default: return NotFound(out);
  }
}

bool VM::PokeDSList(int id, int index, const RValue* value) {
  CDS_List* list = thelists.Get(id);
  // A null from GetValue serves as the index test.
  if (!list || !list->GetValue(index)) return false;
  list->Replace(index, value);  // the list notes what it now holds
  return true;
}

bool VM::PokeDSMap(int id, int index, const RValue* value) {
  DS_AutoMutex lock;
  CDS_Map* map = themaps.Get(id);
  MapStore* e = map ? MapEntryAt(map, index) : nullptr;
  if (!e) return false;
  // Through the map, so that a nested container the value held is let go.
  RValue key;
  // The key is copied so that Replace does not work from a reference into the very entry it is
  // changing.
  COPY_RValue(&key, &e->m_key);
  bool written = map->Replace(&key, value);
  FREE_RValue(&key);
  return written;
}

bool VM::PokeDSStack(int id, int index, const RValue* value) {
  CDS_Stack* stack = thestacks.Get(id);
  if (!stack || index < 0 || index >= stack->Size()) return false;
  // Mirrors GetDSStack: index 0 is the top, so an index taken from a dump hits the same cell.
  PokeCell(&stack->m_items[stack->Size() - 1 - index], value);
  return true;
}

bool VM::PokeDSQueue(int id, int index, const RValue* value) {
  DS_AutoMutex lock;
  CDS_Queue* queue = thequeues.Get(id);
  if (!queue || index < 0 || index >= queue->Size()) return false;
  PokeCell(&queue->m_items[queue->m_head + index], value);
  return true;
}

bool VM::PokeDSPriority(int id, int index, const RValue* value) {
  CDS_Priority* prio = theprio.Get(id);
  if (!prio || index < 0 || index >= prio->Size()) return false;
  // Only the value is replaced; the priority stays, and with it the entry's rank.
  PokeCell(&prio->m_values[index], value);
  return true;
}

bool VM::PokeDSGrid(int id, int x, int y, const RValue* value) {
  CDS_Grid* grid = thegrids.Get(id);
  if (!grid || !grid->Inside(x, y)) return false;
  grid->Set(x, y, value);
  return true;
}
