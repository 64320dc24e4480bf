// instance_save.cpp -- the saved form of an instance (a fixed sequence of
// 4-byte little-endian items, then its variable slots) and its debug dump.
#include <cstring>

#include "engine/core/builtin_variables.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer.h"
#include "engine/data/value_serialise.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Every item of the saved form is four bytes; floats and colours travel as
// the s32 item holding their bit pattern, which is the same byte sequence.
void PutS32(IBuffer* b, int32_t v) {
  // The value travels as a double, which holds each 32-bit integer exactly.
  RValue r;
  RValue_SetReal(&r, static_cast<double>(v));
  b->Write(buffer_s32, &r);
}
void PutU32(IBuffer* b, uint32_t v) {
  // The bits are copied, not converted, so 0xFFFFFFFF travels as -1 and U32 gets the same bits
  // back.
  int32_t s;
  memcpy(&s, &v, 4);
  PutS32(b, s);
}
void PutF32(IBuffer* b, float v) {
  // A cast would drop the fraction. Copied as bits, 1.0f is written as the integer 1065353216.
  int32_t s;
  memcpy(&s, &v, 4);
  PutS32(b, s);
}
void PutBool(IBuffer* b, bool v) { PutS32(b, v ? 1 : 0); }

// Sequential reads that stop at the first short item.
struct Reader {
  // Once a read fails, ok stays false and later reads give 0 without touching the buffer. A caller
  // can therefore read a long run of items and check ok once at the end.
  IBuffer* b;
  bool ok = true;
  int32_t S32() {
    int32_t v = 0;
    if (ok && !b->ReadS32(&v)) ok = false;
    return ok ? v : 0;
  }
  uint32_t U32() {
    int32_t s = S32();
    uint32_t v;
    memcpy(&v, &s, 4);
    return v;
  }
  float F32() {
    int32_t s = S32();
    float v;
    memcpy(&v, &s, 4);
    return v;
  }
  bool Bool() { return S32() != 0; }
};

}  // namespace

// The items carry no names or tags, so their order is the format. An item added, removed or moved
// here needs the same change at the same place in DeSerialise, or each later item is read into the
// wrong field.
void CInstance::Serialise(IBuffer* b) {
  // The box and m_precise are written below, and both come from this computation, so a dirty box
  // is brought up to date first.
  if (m_bboxDirty) Compute_BoundingBox(true);
  PutS32(b, m_id);
  PutBool(b, m_deactivated);
  PutS32(b, m_objectIndex);
  PutS32(b, m_spriteIndex);
  for (float v : {m_imageIndex, m_imageSpeed, m_imageScaleX, m_imageScaleY, m_imageAngle, m_imageAlpha}) PutF32(b, v);
  PutU32(b, m_imageBlend);
  PutS32(b, m_maskIndex);
  PutF32(b, m_depth);
  PutBool(b, m_precise);
  for (float v : {m_x, m_y, m_xstart, m_ystart, m_xprevious, m_yprevious, m_direction, m_speed, m_friction,
                  m_gravityDirection, m_gravity, m_hspeed, m_vspeed})
    PutF32(b, v);
  // The box goes out as left, right, top, bottom, which is not the member order of tagQXRECT
  // (left, top, right, bottom).
  PutS32(b, m_bbox.left);
  PutS32(b, m_bbox.right);
  PutS32(b, m_bbox.top);
  PutS32(b, m_bbox.bottom);
  PutBool(b, m_visible);
  PutBool(b, m_solid);
  PutBool(b, m_persistent);
  for (int32_t a : m_alarm) PutS32(b, a);
  PutBool(b, m_marked);
  PutS32(b, m_pathIndex);
  for (float v : {m_pathPosition, m_pathPositionPrevious, m_pathSpeed, m_pathScale, m_pathOrientation}) PutF32(b, v);
  PutS32(b, m_pathEndAction);
  PutF32(b, m_pathXStart);
  PutF32(b, m_pathYStart);
  PutS32(b, m_timelineIndex);
  for (float v : {m_timelinePositionPrevious, m_timelinePosition, m_timelineSpeed}) PutF32(b, v);
  PutBool(b, m_timelineRunning);
  PutBool(b, m_timelineLoop);
  PutBool(b, m_outsideRoom);
  PutS32(b, m_layerId);
  // An instance without slots writes nothing more, not even a count of 0. DeSerialise makes the
  // same test on its own slots to know whether a count follows.
  if (m_yyvars && m_numVars > 0) {
    PutS32(b, m_numVars);
    // A value that cannot be kept whole is reported by object, variable and instance, and saving
    // goes on with the next slot.
    for (int i = 0; i < m_numVars; ++i)
      if (const char* lost = Value_Serialise(m_yyvars[i], b))
        dbg_csol->Output("game_save: %s.%s of instance %d is not kept whole: it holds %s\n", Object_Name(m_objectIndex),
                         Code_Variable_Find_Name(nullptr, VARIABLE_SCOPE_INSTANCE, VARIABLE_ID_SLOT + i), m_id, lost);
  }
}

// On false the instance is left half loaded: fields already read keep their new values, and after
// a late failure the object has been set as well. The caller has to deal with such an instance.
bool CInstance::DeSerialise(IBuffer* b, bool joinLists) {
  Reader r{b};
  m_id = r.S32();
  m_deactivated = r.Bool();
  int objectIndex = r.S32();
  // An instance of an object the game does not have would run no events
  // and break every object query: the record is refused.
  if (!r.ok || !Object_Exists(objectIndex)) return false;
  // A deactivated instance is not joined to the lists, whatever the caller asks for. The object is
  // set before the remaining fields, so the saved values written below have the last word.
  SetObjectIndex(objectIndex, joinLists && !m_deactivated);
  // The fields are written directly, not through the setters. SetSpriteIndex could reset the image
  // index, and SetDirection would recompute hspeed and vspeed from a speed not yet read.
  m_spriteIndex = r.S32();
  m_imageIndex = r.F32();
  m_imageSpeed = r.F32();
  m_imageScaleX = r.F32();
  m_imageScaleY = r.F32();
  m_imageAngle = r.F32();
  m_imageAlpha = r.F32();
  m_imageBlend = r.U32();
  m_maskIndex = r.S32();
  m_depth = r.F32();
  m_precise = r.Bool();
  for (float* f : {&m_x, &m_y, &m_xstart, &m_ystart, &m_xprevious, &m_yprevious, &m_direction, &m_speed,
                   &m_friction, &m_gravityDirection, &m_gravity, &m_hspeed, &m_vspeed})
    *f = r.F32();
  m_bbox.left = r.S32();
  m_bbox.right = r.S32();
  m_bbox.top = r.S32();
  m_bbox.bottom = r.S32();
  m_visible = r.Bool();
  m_solid = r.Bool();
  m_persistent = r.Bool();
  for (int32_t& a : m_alarm) a = r.S32();
  m_marked = r.Bool();
  m_pathIndex = r.S32();
  for (float* f : {&m_pathPosition, &m_pathPositionPrevious, &m_pathSpeed, &m_pathScale, &m_pathOrientation})
    *f = r.F32();
  m_pathEndAction = r.S32();
  m_pathXStart = r.F32();
  m_pathYStart = r.F32();
  m_timelineIndex = r.S32();
  for (float* f : {&m_timelinePositionPrevious, &m_timelinePosition, &m_timelineSpeed}) *f = r.F32();
  m_timelineRunning = r.Bool();
  m_timelineLoop = r.Bool();
  m_outsideRoom = r.Bool();
  m_layerId = r.S32();
  // One check covers all the fields above. In a record that ends early the remaining fields have
  // been set to 0 by the time it is refused.
  if (!r.ok) return false;
  // Without slots there is no count to read, and the record is complete here.
  if (!m_yyvars || m_numVars <= 0) return true;
  int32_t n = r.S32();
  if (!r.ok) return false;
  if (n != m_numVars) {
    // Values saved for another slot layout would land in the wrong slots or
    // past the last one: the saved variables are refused.
    dbg_csol->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
    return false;
  }
  for (int i = 0; i < n; ++i) {
    // The value is read into a local first, so a failed read leaves slot i with its old value,
    // while the slots before it already hold loaded ones.
    RValue v;
    if (!Value_DeSerialise(v, b)) return false;
    // The old value is released before the slot is overwritten, as nothing else here would release
    // it.
    FREE_RValue(&m_yyvars[i]);
    m_yyvars[i] = v;
  }
  return true;
}

// Prints the fields as they stand. Unlike Serialise it does not recompute a dirty box, so the box
// shown can lag behind the position.
void CInstance::Dump(tagIConsole* c) {
  if (!c) return;
  c->Output("i_id                   = %d\n", m_id);
  c->Output("i_spriteindex          = %d(%s)\n", m_spriteIndex, Sprite_Name(m_spriteIndex));
  c->Output("i_imageindex           = %f\n", m_imageIndex);
  c->Output("i_imagespeed           = %f\n", m_imageSpeed);
  c->Output("i_imagescalex          = %f\n", m_imageScaleX);
  c->Output("i_imagescaley          = %f\n", m_imageScaleY);
  c->Output("i_imageangle           = %f\n", m_imageAngle);
  c->Output("i_imagealpha           = %f\n", m_imageAlpha);
  // The colour is printed as a signed number, so one with its top bit set shows as negative.
  c->Output("i_imageblend           = %d\n", static_cast<int>(m_imageBlend));
  c->Output("i_maskindex            = %d\n", m_maskIndex);
  c->Output("i_depth                = %f\n", m_depth);
  c->Output("i_precise              = %d\n", m_precise);
  c->Output("i_x                    = %f\n", m_x);
  c->Output("i_y                    = %f\n", m_y);
  c->Output("i_xstart               = %f\n", m_xstart);
  c->Output("i_ystart               = %f\n", m_ystart);
  c->Output("i_xprevious            = %f\n", m_xprevious);
  c->Output("i_yprevious            = %f\n", m_yprevious);
  c->Output("i_direction            = %f\n", m_direction);
  c->Output("i_speed                = %f\n", m_speed);
  c->Output("i_friction             = %f\n", m_friction);
  c->Output("i_gravitydir           = %f\n", m_gravityDirection);
  c->Output("i_gravity              = %f\n", m_gravity);
  c->Output("i_hspeed               = %f\n", m_hspeed);
  c->Output("i_vspeed               = %f\n", m_vspeed);
  c->Output("i_bbox.left            = %d\n", m_bbox.left);
  c->Output("i_bbox.right           = %d\n", m_bbox.right);
  c->Output("i_bbox.top             = %d\n", m_bbox.top);
  c->Output("i_bbox.bottom          = %d\n", m_bbox.bottom);
  c->Output("i_visible              = %d\n", m_visible);
  c->Output("i_solid                = %d\n", m_solid);
  c->Output("i_persistent           = %d\n", m_persistent);
  c->Output("i_objindex             = %d\n", m_objectIndex);
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) c->Output("i_timer[%d]           = %d\n", i, m_alarm[i]);
  c->Output("i_marked               = %d\n", m_marked);
  c->Output("i_deactivated          = %d\n", m_deactivated);
  c->Output("i_pathindex            = %d\n", m_pathIndex);
  c->Output("i_pathposition         = %f\n", m_pathPosition);
  c->Output("i_pathpositionprevious = %f\n", m_pathPositionPrevious);
  c->Output("i_pathspeed            = %f\n", m_pathSpeed);
  c->Output("i_pathscale            = %f\n", m_pathScale);
  c->Output("i_pathorientation      = %f\n", m_pathOrientation);
  c->Output("i_pathend              = %d\n", m_pathEndAction);
  c->Output("i_pathxstart           = %f\n", m_pathXStart);
  c->Output("i_pathystart           = %f\n", m_pathYStart);
  c->Output("i_timelineindex        = %d\n", m_timelineIndex);
  c->Output("i_timelineposition     = %f\n", m_timelinePosition);
  c->Output("i_timelinespeed        = %f\n", m_timelineSpeed);
  c->Output("i_timelinerunning\t     = %d\n", m_timelineRunning);
  c->Output("i_timelineloop         = %d\n", m_timelineLoop);
  // Variables that are set, by name, in their text form.
  auto dumpCell = [c](int slot, const RValue* v) {
    // Unset slots are passed over, so a variable missing from the dump has no value.
    if (RValue_Kind(v) == VALUE_UNSET) return;
    int capacity = 0;
    // STRING_RValue starts with no buffer and a capacity of 0. The text it leaves belongs to this
    // call and is freed after printing; a buffer still null prints as an empty string.
    char* buffer = nullptr;
    char* cursor = nullptr;
    STRING_RValue(&cursor, &buffer, &capacity, v);
    // Slots count from 0 while variable ids start at VARIABLE_ID_SLOT, so slot 3 is looked up as
    // VARIABLE_ID_SLOT + 3.
    const char* name = Variable_GetName(VARIABLE_ID_SLOT + slot);
    c->Output("%s = ", name ? name : "<unknown>");
    c->Output("%s\n", buffer ? buffer : "");
    MEM_FREE(buffer);
  };
  if (m_yyvars)
    for (int i = 0; i < m_numVars; ++i) dumpCell(i, &m_yyvars[i]);
  // The map's keys are slot numbers too, so the same lambda names and prints its entries, after
  // those of the array.
  if (m_yyvarsMap) m_yyvarsMap->ForEach([&](const SlotMap::Element& e) { dumpCell(e.k, e.v); });
}
