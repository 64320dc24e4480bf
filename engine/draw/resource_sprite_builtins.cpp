// resource_sprite_builtins.cpp -- sprite queries and property setters:
// size, origin, box, flags and playback speed read and changed by index. An
// index that names no sprite answers -1 ("<undefined>" for names) and
// changes nothing.
#include <cstdint>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/draw/resource_builtins.h"
#include "engine/object/collision.h"
#include "engine/object/instance.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

// Called after a sprite changes in a way that affects collisions. It walks the instances of the
// current room and marks those showing the sprite, so the cost grows with the number of instances,
// not with how many use the sprite. It stands outside the unnamed namespace because the run-time
// sprite built-ins install it as their g_pfnSpriteReplaced hook.
void MarkInstancesAsDirty(int sprite) {
  // Without a current room there are no instance lists to walk.
  if (Run_Room == nullptr) return;
  // Deactivated instances are marked too; otherwise one could come back into play with a box that
  // belongs to the sprite's old shape.
  for (const RoomInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive}) {
    for (CInstance* inst = list->first; inst != nullptr; inst = inst->m_pNext) {
      if (inst->m_spriteIndex != sprite) continue;
      // Two marks are needed: the flag on the instance for its own box, and CollisionMarkDirty for
      // the collision side.
      inst->m_bboxDirty = true;
      CollisionMarkDirty(inst);
    }
  }
}

namespace {

// Counts skeleton sprites as vector sprites, so the messages below that speak of vector sprites
// appear for skeletons as well.
bool IsVectorKind(const CSprite* s) { return s->m_kind == SPRITE_VECTOR || s->m_kind == SPRITE_SKELETON; }

void F_SpriteExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Sprite_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

void F_SpriteGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, Sprite_Name(QXGetInt32(args, 0)));
}

// One getter per field: -1 for an index that names no sprite.
template <double (*Field)(const CSprite&)>
void F_SpriteGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  SetNumber(result, s != nullptr ? Field(*s) : -1.0);
}
// The adapters from here on bring int and bool fields to the one signature that F_SpriteGet takes
// as its template argument.
double Number(const CSprite& s) { return s.m_numb; }
double Width(const CSprite& s) { return s.m_width; }
double Height(const CSprite& s) { return s.m_height; }
// The origin may itself be -1, since F_SpriteSetOffset stores any number, so this answer alone
// does not prove that the sprite is missing.
double XOffset(const CSprite& s) { return s.m_xOrigin; }
double YOffset(const CSprite& s) { return s.m_yOrigin; }
double BBoxMode(const CSprite& s) { return s.m_bboxMode; }
double BBoxLeft(const CSprite& s) { return s.m_bbox.left; }
double BBoxRight(const CSprite& s) { return s.m_bbox.right; }
double BBoxTop(const CSprite& s) { return s.m_bbox.top; }
double BBoxBottom(const CSprite& s) { return s.m_bbox.bottom; }
// Flags are turned into 1 or 0, which leaves -1 free to mean a missing sprite.
double Transparent(const CSprite& s) { return s.m_transparent ? 1 : 0; }
double Smooth(const CSprite& s) { return s.m_smooth ? 1 : 0; }
double Preload(const CSprite& s) { return s.m_preload ? 1 : 0; }
double Precise(const CSprite& s) { return s.m_precise ? 1 : 0; }

void F_SpriteSetOffset(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  // Offsets are read as whole numbers and not held to the image size, so an origin outside the
  // sprite is accepted.
  const int x = QXGetInt32(args, 1), y = QXGetInt32(args, 2);
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  s->m_xOrigin = x;
  s->m_yOrigin = y;
  // The boxes of instances follow the sprite's origin, so those worked out with the old one have
  // to be marked.
  MarkInstancesAsDirty(index);
}

void F_SpriteSetBBoxMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const int mode = QXGetInt32(args, 1);
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  // The mode is passed on unchecked; what an unknown mode does is up to SetBoundingBoxMode.
  s->SetBoundingBoxMode(mode);
  MarkInstancesAsDirty(index);
}

void F_SpriteSetBBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  // The four arguments fill the rectangle in the order its fields are declared, so a change to the
  // layout of tagQXRECT would change the meaning of the script arguments.
  const tagQXRECT box{QXGetInt32(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4)};
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  s->SetBoundingBox(&box);
  MarkInstancesAsDirty(index);
}

void F_SpriteSetPrecise(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const int precise = QXGetInt32(args, 1);
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  // Only switching precise checking on is refused, and only for a vector or skeleton sprite
  // without masks. Switching it off, with 0 or a negative number, passes this test for every kind.
  if (precise > 0 && IsVectorKind(s) && s->m_numMasks == 0) {
    Error_Show_Action("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated",
                      false);
    return;
  }
  s->SetCollisionChecking(precise > 0);
  MarkInstancesAsDirty(index);
}

void F_SpriteSetAlphaFromSprite(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  CSprite* source = Sprite_Data(QXGetInt32(args, 1));
  if (s == nullptr || source == nullptr) return;
  // The sprite to change is tested before the source, so when both are vector sprites the message
  // names the first.
  if (IsVectorKind(s)) {
    Error_Show_Action("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite",
                      false);
    return;
  }
  if (IsVectorKind(source)) {
    Error_Show_Action(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a vector "
        "sprite",
        false);
    return;
  }
  s->SetAlphaFromSprite(source);
}

// Reads nine arguments: the sprite, whether masks are separate, the box mode, four box values at 3
// to 6, then the kind and the tolerance.
void F_SpriteCollisionMask(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  const bool separate = QXGetInt32(args, 1) > 0;
  const int mode = QXGetInt32(args, 2);
  const tagQXRECT box{QXGetInt32(args, 3), QXGetInt32(args, 4), QXGetInt32(args, 5), QXGetInt32(args, 6)};
  const int kind = QXGetInt32(args, 7);
  const int tolerance = QXGetInt32(args, 8);
  // A sprite without frames has no image to make a mask from, so it is passed over like a missing
  // one, without an error.
  if (s == nullptr || s->m_numb <= 0) return;
  if (IsVectorKind(s)) {
    Error_Show_Action("sprite_collision_mask: not supported for vector sprites", false);
    return;
  }
  // Asking for a mask also turns precise checking on. The flag is set before ComputeMask runs, so
  // it is already in place if the mask code looks at it.
  s->m_precise = true;
  s->ComputeMask(separate, mode, box, kind, tolerance);
}

}  // namespace

// Reads no arguments and answers 0, which lets it stand behind rows with two and with three
// arguments.
void F_ResourceCacheStub(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, 0); }

void QXOSL_sprite_set_cache_size(int, int) {}

// Registers the queries and property setters; sprites made or replaced at run time have their own
// registration. F_SpriteCollisionMask has the highest count, 9, matching its last read of args[8].
void Resource_RegisterSpriteQueries() {
  static const FunctionRow kRows[] = {
      {"sprite_name", F_SpriteGetName, 1, false},
      {"sprite_exists", F_SpriteExists, 1, false},
      {"sprite_get_name", F_SpriteGetName, 1, false},
      {"sprite_get_number", F_SpriteGet<Number>, 1, false},
      {"sprite_get_width", F_SpriteGet<Width>, 1, false},
      {"sprite_get_height", F_SpriteGet<Height>, 1, false},
      {"sprite_get_transparent", F_SpriteGet<Transparent>, 1, false},
      {"sprite_get_smooth", F_SpriteGet<Smooth>, 1, false},
      {"sprite_get_preload", F_SpriteGet<Preload>, 1, false},
      {"sprite_get_xoffset", F_SpriteGet<XOffset>, 1, false},
      {"sprite_get_yoffset", F_SpriteGet<YOffset>, 1, false},
      {"sprite_get_bbox_mode", F_SpriteGet<BBoxMode>, 1, false},
      {"sprite_get_bbox_left", F_SpriteGet<BBoxLeft>, 1, false},
      {"sprite_get_bbox_right", F_SpriteGet<BBoxRight>, 1, false},
      {"sprite_get_bbox_top", F_SpriteGet<BBoxTop>, 1, false},
      {"sprite_get_bbox_bottom", F_SpriteGet<BBoxBottom>, 1, false},
      {"sprite_get_precise", F_SpriteGet<Precise>, 1, false},
      {"sprite_collision_mask", F_SpriteCollisionMask, 9, false},
      {"sprite_set_cache_size", F_ResourceCacheStub, 2, false},
      {"sprite_set_cache_size_ext", F_ResourceCacheStub, 3, false},
      {"font_set_cache_size", F_ResourceCacheStub, 2, false},
      {"sprite_get_tpe", F_ResourceCacheStub, 2, false},
      {"sprite_set_offset", F_SpriteSetOffset, 3, true},
      {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2, true},
      {"sprite_set_bbox", F_SpriteSetBBox, 5, true},
      {"sprite_set_precise", F_SpriteSetPrecise, 2, true},
      {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, true},
  };
  Function_AddRows(kRows);
}
