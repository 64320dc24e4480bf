// variables_instance.cpp -- the per-instance built-in variables: each reads
// or changes a field of the calling instance through its setter so that the
// derived state (speeds, bounding box, depth order, layers) stays consistent.
#include "engine/builtins/variables_instance.h"

#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

// The accessors run for every built-in access of compiled code: no lookups
// beyond the sprite table and no allocation. A null self (no instance) reads
// nothing and writes nothing.
#define GUARD_SELF \
  if (!self) return false

namespace {

inline float RealF(RValue* value) { return static_cast<float>(Variable_Real(value)); }
// Narrowed to float, then rounded to nearest.
inline int32_t RoundF(RValue* value) { return Variable_RoundInt(static_cast<float>(Variable_Real(value))); }
// Narrowed to float, rounded, and true when not 0.
inline bool RoundedNotZero(RValue* value) { return RoundF(value) != 0; }

// The variables that are one field of the instance: the read gives the
// field as a number (a flag as 1 or 0), the write stores Convert(value) in
// the field or passes the value, narrowed to float, to the instance's Setter.
template <auto Field>
bool ReadField(CInstance* self, RValue* value) {
  GUARD_SELF;
  return Variable_Number(value, static_cast<double>(self->*Field));
}
template <auto Field, auto Convert>
bool WriteField(CInstance* self, RValue* value) {
  GUARD_SELF;
  self->*Field = Convert(value);
  return true;
}
template <auto Setter>
bool WriteThrough(CInstance* self, RValue* value) {
  GUARD_SELF;
  (self->*Setter)(RealF(value));
  return true;
}

}  // namespace

#define READ_FIELD(Name, field) \
  BUILTIN_VARIABLE(GV_##Name) { (void)arrayIndex; return ReadField<&CInstance::field>(self, value); }
#define FIELD(Name, field, Convert) \
  READ_FIELD(Name, field)           \
  BUILTIN_VARIABLE(SV_##Name) { (void)arrayIndex; return WriteField<&CInstance::field, Convert>(self, value); }

READ_FIELD(X, m_x)
BUILTIN_VARIABLE(SV_X) {
  (void)arrayIndex;
  GUARD_SELF;
  self->SetPosition(RealF(value), self->m_y);
  return true;
}
READ_FIELD(Y, m_y)
BUILTIN_VARIABLE(SV_Y) {
  (void)arrayIndex;
  GUARD_SELF;
  self->SetPosition(self->m_x, RealF(value));
  return true;
}

FIELD(XPrevious, m_xprevious, RealF)
FIELD(YPrevious, m_yprevious, RealF)
FIELD(XStart, m_xstart, RealF)
FIELD(YStart, m_ystart, RealF)
FIELD(Friction, m_friction, RealF)
FIELD(Gravity, m_gravity, RealF)
FIELD(GravityDirection, m_gravityDirection, RealF)
FIELD(ImageIndex, m_imageIndex, RealF)
FIELD(ImageAlpha, m_imageAlpha, RealF)
FIELD(ImageSpeed, m_imageSpeed, RealF)
FIELD(PathScale, m_pathScale, RealF)
FIELD(PathOrientation, m_pathOrientation, RealF)
FIELD(TimelinePosition, m_timelinePosition, RealF)
FIELD(TimelineSpeed, m_timelineSpeed, RealF)

#define MOTION_FIELD(Name, field, Setter) \
  READ_FIELD(Name, field)                  \
  BUILTIN_VARIABLE(SV_##Name) { (void)arrayIndex; return WriteThrough<&CInstance::Setter>(self, value); }

MOTION_FIELD(HSpeed, m_hspeed, SetHspeed)
MOTION_FIELD(VSpeed, m_vspeed, SetVspeed)
MOTION_FIELD(Direction, m_direction, SetDirection)
MOTION_FIELD(Speed, m_speed, SetSpeed)
MOTION_FIELD(ImageXScale, m_imageScaleX, SetImageScaleX)
MOTION_FIELD(ImageYScale, m_imageScaleY, SetImageScaleY)
MOTION_FIELD(ImageAngle, m_imageAngle, SetImageAngle)
MOTION_FIELD(PathPosition, m_pathPosition, SetPathPosition)
MOTION_FIELD(PathPositionPrevious, m_pathPositionPrevious, SetPathPositionPrevious)
MOTION_FIELD(PathSpeed, m_pathSpeed, SetPathSpeed)

READ_FIELD(ObjectIndex, m_objectIndex)
READ_FIELD(ID, m_id)

BUILTIN_VARIABLE(GV_Alarm) {
  GUARD_SELF;
  return Variable_Number(value, self->m_alarm[Variable_Slot(arrayIndex, INSTANCE_ALARM_COUNT)]);
}
BUILTIN_VARIABLE(SV_Alarm) {
  GUARD_SELF;
  int slot = Variable_Slot(arrayIndex, INSTANCE_ALARM_COUNT);
  self->m_alarm[slot] = RoundF(value);
  return true;
}

FIELD(Solid, m_solid, RoundedNotZero)
FIELD(Visible, m_visible, RoundedNotZero)
FIELD(Persistent, m_persistent, RoundedNotZero)

READ_FIELD(Depth, m_depth)
// A changed depth moves the instance to the layer of its new depth and is
// listed for the frame loop, which re-sorts the room's active list after the
// current stage.
BUILTIN_VARIABLE(SV_Depth) {
  (void)arrayIndex;
  GUARD_SELF;
  float depth = RealF(value);
  if (!(depth != self->m_depth) || depth != depth) return true;
  self->m_depth = depth;
  CLayerManager::ChangeInstanceDepth(Run_Room, self);
  g_InstanceChangeDepth.AddUnique(self);
  return true;
}

#define BOX_SIDE(Name, side)                                       \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)arrayIndex;                                              \
    GUARD_SELF;                                                    \
    if (self->m_bboxDirty) self->Compute_BoundingBox(true);        \
    return Variable_Number(value, self->m_bbox.side);             \
  }

BOX_SIDE(Bbl, left)
BOX_SIDE(Bbr, right)
BOX_SIDE(Bbt, top)
BOX_SIDE(Bbb, bottom)

READ_FIELD(SpriteIndex, m_spriteIndex)
BUILTIN_VARIABLE(SV_SpriteIndex) {
  (void)arrayIndex;
  GUARD_SELF;
  self->SetSpriteIndex(INT32_RValue(value));
  return true;
}

BUILTIN_VARIABLE(GV_ImageSingle) {
  (void)arrayIndex;
  GUARD_SELF;
  return Variable_Number(value, self->m_imageSpeed != 0 ? -1.0 : static_cast<double>(self->m_imageIndex));
}
BUILTIN_VARIABLE(SV_ImageSingle) {
  (void)arrayIndex;
  GUARD_SELF;
  float v = RealF(value);
  if (v >= 0) {
    self->m_imageIndex = v;
    self->m_imageSpeed = 0;
  } else {
    self->m_imageSpeed = 1;
  }
  return true;
}

BUILTIN_VARIABLE(GV_ImageNumber) {
  (void)arrayIndex;
  GUARD_SELF;
  return Variable_Number(value, self->GetImageNumber());
}

#define SPRITE_SIZE(Name, field, scale)                            \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)arrayIndex;                                              \
    GUARD_SELF;                                                    \
    CSprite* sprite = Sprite_Data(self->m_spriteIndex);            \
    float v = sprite ? static_cast<float>(sprite->field) * self->scale : 0.0f; \
    return Variable_Number(value, v);                             \
  }

SPRITE_SIZE(SpriteWidth, m_width, m_imageScaleX)
SPRITE_SIZE(SpriteHeight, m_height, m_imageScaleY)
SPRITE_SIZE(SpriteXOffset, m_xOrigin, m_imageScaleX)
SPRITE_SIZE(SpriteYOffset, m_yOrigin, m_imageScaleY)

BUILTIN_VARIABLE(GV_ImageBlend) {
  (void)arrayIndex;
  GUARD_SELF;
  return Variable_Number(value, self->m_imageBlend);
}
BUILTIN_VARIABLE(SV_ImageBlend) {
  (void)arrayIndex;
  GUARD_SELF;
  double v = Variable_Real(value);
  // Truncated toward zero, then kept as the colour's 32 bits.
  self->m_imageBlend = std::isfinite(v) ? static_cast<uint32_t>(static_cast<int64_t>(std::fmod(std::trunc(v), 4294967296.0)))
                                        : 0u;
  return true;
}

READ_FIELD(MaskIndex, m_maskIndex)
BUILTIN_VARIABLE(SV_MaskIndex) {
  (void)arrayIndex;
  GUARD_SELF;
  self->Set_MaskIndex(RoundF(value));
  return true;
}

READ_FIELD(PathIndex, m_pathIndex)

FIELD(PathEndAction, m_pathEndAction, RoundF)
FIELD(TimelineIndex, m_timelineIndex, RoundF)

// Rounded from the double (not narrowed first), true when above 0.
FIELD(TimelineRunning, m_timelineRunning, Variable_Flag)
FIELD(TimelineLoop, m_timelineLoop, Variable_Flag)

namespace {

CLayer* RoomLayer(int id) {
  if (!Run_Room) return nullptr;
  auto* found = Run_Room->m_LayerLookup.Find(id);
  return found ? found->v : nullptr;
}

}  // namespace

BUILTIN_VARIABLE(GV_Layer) {
  (void)arrayIndex;
  GUARD_SELF;
  // A dynamic layer, made for one depth, is no layer a script names.
  const CLayer* layer = self->m_onLayer ? RoomLayer(self->m_layerId) : nullptr;
  if (!layer || layer->m_dynamic) return Variable_Number(value, -1);
  return Variable_Number(value, self->m_layerId);
}
BUILTIN_VARIABLE(SV_Layer) {
  (void)arrayIndex;
  GUARD_SELF;
  double v = Variable_Real(value);
  if (Run_Room && self->m_onLayer) CLayerManager::RemoveInstance(Run_Room, self);
  self->m_layerId = Variable_TruncInt(v);
  CLayer* layer = RoomLayer(self->m_layerId);
  if (layer) CLayerManager::AddInstanceToLayer(Run_Room, layer, self);
  return true;
}
