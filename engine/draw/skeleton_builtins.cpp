// skeleton_builtins.cpp -- the skeleton animation built-ins: animations per
// track, frames, skins, attachments, bone maps and bounds of the calling
// instance's skeleton state, the lists a skeleton sprite offers, and direct
// skeleton drawing. They read arguments and forward to the skeleton sprite
// layer (engine/sprite/skeleton_sprite.h).
#include "engine/draw/skeleton_builtins.h"

#include <vector>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_list.h"
#include "engine/object/instance.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Gives each built-in the same signature with fixed parameter names, so the bodies can use result,
// self, argc and args without declaring them. The prefix F_ is joined to the script name.
#define SKELETON_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)

// Null covers both a call without an instance and an instance without skeleton state. The callers
// test only this one result, and a non-null answer also proves that self may be used.
CSkeletonInstance* StateOf(CInstance* self) { return self != nullptr ? self->SkeletonAnimation() : nullptr; }

// The skeleton of a sprite index of kind 2 with data, else null.
CSkeletonSprite* SkeletonSpriteOf(int index) {
  CSprite* s = Sprite_Data(index);
  // The kind is checked along with the pointer, so a sprite of another kind is turned away even if
  // its skeleton pointer were set.
  if (s == nullptr || s->m_kind != SPRITE_SKELETON || s->m_pSkeletonSprite == nullptr) return nullptr;
  return s->m_pSkeletonSprite;
}

void Real(RValue& r, double v) { RValue_SetReal(&r, v); }
// A null text from the skeleton layer becomes an empty string.
void Text(RValue& r, const char* t) { QXCreateString(&r, t != nullptr ? t : ""); }

SKELETON_BUILTIN(skeleton_animation_set) {
  // Failure is 0 here, whereas the _ext form below answers -1. Scripts can tell the two apart, so
  // the defaults should not be unified.
  Real(result, 0);
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  s->SelectAnimation(QXGetString(args, 0));
  // The instance's frame counter goes back to the start together with the new animation; otherwise
  // the old position would carry over.
  self->m_imageIndex = 0;
  Real(result, 1);
}

// skeleton_animation_get and skeleton_animation_get_ext: the track only
// with exactly one argument.
SKELETON_BUILTIN(skeleton_animation_get) {
  Text(result, "");
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  // Two rows lead here. The plain one has no arguments and gets track 0; the _ext one has one
  // argument and names its track. Reading args[0] without the test would go past the end in the
  // plain form.
  Text(result, s->GetAnimation(argc == 1 ? QXGetInt32(args, 0) : 0));
}

SKELETON_BUILTIN(skeleton_animation_set_ext) {
  Real(result, -1);
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  const int track = QXGetInt32(args, 1);
  s->SelectAnimationExt(QXGetString(args, 0), track);
  // Only track 0 is tied to the instance's image index. Choosing an animation on track 1, for
  // example, leaves the frame counter alone.
  if (track == 0) self->m_imageIndex = 0;
  Real(result, 1);
}

SKELETON_BUILTIN(skeleton_animation_mix) {
  Real(result, -1);
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  // Two animation names and a number; the result becomes 1 once they are handed on, without any
  // check that the names exist.
  s->SetAnimationMix(QXGetString(args, 0), QXGetString(args, 1), QXGetFloat(args, 2));
  Real(result, 1);
}

SKELETON_BUILTIN(skeleton_animation_get_duration) {
  Real(result, 0);
  // Without skeleton state the result stays 0, which a script cannot tell from a real duration of
  // 0.
  if (CSkeletonInstance* s = StateOf(self)) Real(result, s->GetDuration(QXGetString(args, 0)));
}

SKELETON_BUILTIN(skeleton_animation_get_frames) {
  Real(result, 0);
  if (CSkeletonInstance* s = StateOf(self)) Real(result, s->GetFrames(QXGetString(args, 0)));
}

SKELETON_BUILTIN(skeleton_animation_clear) {
  Real(result, 0);
  // The result is 0 whether or not there was a state to clear.
  if (CSkeletonInstance* s = StateOf(self)) s->ClearAnimation(QXGetInt32(args, 0));
}

SKELETON_BUILTIN(skeleton_animation_get_frame) {
  Real(result, -1);
  // Here -1 marks a missing state, because 0 is a valid frame.
  if (CSkeletonInstance* s = StateOf(self)) Real(result, s->ImageIndex(QXGetInt32(args, 0)));
}

SKELETON_BUILTIN(skeleton_animation_set_frame) {
  Real(result, 0);
  // The track is a whole number while the frame is a float, so a position between two frames can
  // be passed.
  if (CSkeletonInstance* s = StateOf(self)) s->SetImageIndex(QXGetInt32(args, 0), QXGetFloat(args, 1));
}

SKELETON_BUILTIN(skeleton_skin_set) {
  Real(result, -1);
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  // The call's outcome is not looked at: the 1 below says only that the instance has a skeleton
  // state.
  s->SelectSkin(QXGetString(args, 0));
  Real(result, 1);
}

SKELETON_BUILTIN(skeleton_skin_get) {
  Text(result, "");
  if (CSkeletonInstance* s = StateOf(self)) Text(result, s->GetSkin());
}

SKELETON_BUILTIN(skeleton_attachment_set) {
  const char* slot = QXGetString(args, 0);
  Real(result, -1);
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  // Stays null when argument 1 names no usable sprite. The null is then passed to SetAttachment
  // and the result is still 1.
  const char* name = nullptr;
  // Argument 1 may be the name of an attachment or the index of a sprite. A string is used as it
  // is; anything else is read as an index.
  if (RValue_Kind(&args[1]) == VALUE_STRING) {
    name = QXGetString(args, 1);
  } else {
    CSprite* sprite = Sprite_Data(QXGetInt32(args, 1));
    if (sprite != nullptr && sprite->m_pName != nullptr) {
      // The sprite's own name serves as the attachment name, so a later call with the same sprite
      // finds the attachment and does not build it again.
      name = sprite->m_pName;
      // Made once: the sprite's frame 0 about its origin.
      if (s->FindAttachment(slot, name) == nullptr)
        s->CreateAttachment(name, sprite, 0, static_cast<float>(sprite->m_xOrigin),
                            static_cast<float>(sprite->m_yOrigin), 1, 1, 0);
    }
  }
  s->SetAttachment(slot, name, false);
  Real(result, 1);
}

SKELETON_BUILTIN(skeleton_attachment_get) {
  Text(result, "");
  if (CSkeletonInstance* s = StateOf(self)) Text(result, s->GetAttachment(QXGetString(args, 0)));
}

SKELETON_BUILTIN(skeleton_attachment_create) {
  Real(result, -1);
  CSkeletonInstance* s = StateOf(self);
  const char* name = QXGetString(args, 0);
  CSprite* sprite = Sprite_Data(QXGetInt32(args, 1));
  const int frame = QXGetInt32(args, 2);
  // All three are checked together after the reads. A negative frame is refused here, but there is
  // no upper limit at this point.
  if (s == nullptr || sprite == nullptr || frame < 0) return;
  // Arguments 3 to 7 are passed in the same places that skeleton_attachment_set fills with the
  // sprite origin, 1, 1 and 0. The result is 1 only if the attachment was made.
  if (s->CreateAttachment(name, sprite, frame, QXGetFloat(args, 3), QXGetFloat(args, 4), QXGetFloat(args, 5),
                          QXGetFloat(args, 6), QXGetFloat(args, 7)))
    Real(result, 1);
}

SKELETON_BUILTIN(skeleton_collision_draw_set) {
  Real(result, -1);
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  // The flag is stored in the state, so it holds for this instance until it is set again.
  s->m_drawBounds = QXGetBool(args, 0);
  Real(result, 1);
}

// The four bone members: 1 or 0 from the state, -1 without one.
template <typename Op>
void BoneMember(RValue& result, CInstance* self, RValue* args, Op op) {
  Real(result, -1);
  CSkeletonInstance* s = StateOf(self);
  if (s == nullptr) return;
  // The operation is a parameter so that the four built-ins share the reading of arguments and the
  // result codes. A script can tell a refused operation, 0, from a missing skeleton, -1.
  Real(result, op(s, QXGetString(args, 0), QXGetInt32(args, 1)) ? 1 : 0);
}
SKELETON_BUILTIN(skeleton_bone_data_get) {
  // The lambda only picks the member function; the bone name and the integer come from arguments 0
  // and 1.
  BoneMember(result, self, args, [](CSkeletonInstance* s, const char* b, int m) { return s->GetBoneData(b, m); });
}
SKELETON_BUILTIN(skeleton_bone_data_set) {
  BoneMember(result, self, args, [](CSkeletonInstance* s, const char* b, int m) { return s->SetBoneData(b, m); });
}
SKELETON_BUILTIN(skeleton_bone_state_get) {
  BoneMember(result, self, args, [](CSkeletonInstance* s, const char* b, int m) { return s->GetBoneState(b, m); });
}
SKELETON_BUILTIN(skeleton_bone_state_set) {
  BoneMember(result, self, args, [](CSkeletonInstance* s, const char* b, int m) { return s->SetBoneState(b, m); });
}

void SetCell(RValue& result, int i, double v) {
  // The array access may give no cell, in which case the value is dropped.
  if (RValue* cell = ARRAY_LVAL_RValue(&result, i)) RValue_SetReal(cell, v);
}

SKELETON_BUILTIN(skeleton_get_minmax) {
  // The zeros are the answer when there is no skeleton state. A failed query sets them again, in
  // case it had already written some of the four.
  float box[4] = {0, 0, 0, 0};
  if (CSkeletonInstance* s = StateOf(self))
    if (!s->GetBoundingBox(box[0], box[1], box[2], box[3])) box[0] = box[1] = box[2] = box[3] = 0;
  // The old value is cleared first so that the cell writes start a new array.
  RValue_SetUndefined(&result);
  // Filling from the last index down lets the first write set the full size of four cells, instead
  // of growing the array step by step.
  for (int i = 3; i >= 0; --i) SetCell(result, i, box[i]);
}

SKELETON_BUILTIN(skeleton_get_num_bounds) {
  Real(result, 0);
  if (CSkeletonInstance* s = StateOf(self)) Real(result, s->GetNumBoundingBoxAttachments());
}

SKELETON_BUILTIN(skeleton_get_bounds) {
  const char* name = nullptr;
  // These start out empty so that the code that builds the array works the same with or without an
  // attachment.
  int points = 0;
  std::vector<float> xy;
  CSkeletonInstance* s = StateOf(self);
  const int index = QXGetInt32(args, 0);
  // First of two passes: with a null buffer the call reports only the name and the number of
  // points, which is needed to size the buffer.
  if (s != nullptr && s->GetBoundingBoxAttachment(index, &name, &points, nullptr)) {
    // An attachment without points still answers its name.
    if (points > 0) {
      // Each point takes two floats, so 4 points need 8. The second pass must have this room,
      // because it writes the coordinates through the raw pointer.
      xy.resize(static_cast<size_t>(points) * 2);
      s->GetBoundingBoxAttachment(index, &name, &points, xy.data());
    } else {
      // Brings a negative count to 0 too, which keeps the loop below from running on an empty
      // buffer.
      points = 0;
    }
    if (name == nullptr) name = "";
  } else {
    // A missing state or an unknown index answers a two-cell array with 0 and an empty name, not
    // an error code.
    name = "";
    points = 0;
  }
  RValue_SetUndefined(&result);
  // Cell 0 holds the count, cell 1 the name, and the coordinates follow from cell 2. With 4
  // points, i runs from 9 down to 2 and reads xy[7] to xy[0]; with none, it starts at 1 and the
  // loop is skipped.
  for (int i = 2 * points + 1; i >= 2; --i) SetCell(result, i, xy[static_cast<size_t>(i - 2)]);
  if (RValue* cell = ARRAY_LVAL_RValue(&result, 1)) QXCreateString(cell, name);
  SetCell(result, 0, points);
}

SKELETON_BUILTIN(draw_skeleton) {
  Real(result, -1);
  CSkeletonSprite* sk = SkeletonSpriteOf(QXGetInt32(args, 0));
  // Direct drawing works from a sprite index and needs no skeleton state on the caller. An index
  // that is no skeleton is passed over without a message, and the result is -1 in either case.
  if (sk == nullptr) return;
  sk->Draw(QXGetString(args, 1), QXGetString(args, 2), QXGetInt32(args, 3), QXGetFloat(args, 4), QXGetFloat(args, 5),
           QXGetFloat(args, 6), QXGetFloat(args, 7), QXGetFloat(args, 8), static_cast<unsigned>(QXGetInt32(args, 9)),
           QXGetFloat(args, 10), self);
}

SKELETON_BUILTIN(draw_skeleton_time) {
  Real(result, -1);
  CSkeletonSprite* sk = SkeletonSpriteOf(QXGetInt32(args, 0));
  if (sk == nullptr) return;
  // Argument 3 is a float here, where draw_skeleton reads a whole number, and the calling instance
  // is not passed on.
  sk->DrawTime(QXGetString(args, 1), QXGetString(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
               QXGetFloat(args, 5), QXGetFloat(args, 6), QXGetFloat(args, 7), QXGetFloat(args, 8),
               static_cast<unsigned>(QXGetInt32(args, 9)), QXGetFloat(args, 10));
}

SKELETON_BUILTIN(draw_skeleton_instance) {
  Real(result, -1);
  const int id = QXGetInt32(args, 0);
  // Negative values are not looked up at all, so they end in the same message as an id that is not
  // found.
  CInstance* inst = id >= 0 ? Instance_Find(id) : nullptr;
  if (inst == nullptr) {
    // The failure goes to the console only; the script continues without an error.
    dbg_csol->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    return;
  }
  CSkeletonInstance* state = inst->SkeletonAnimation();
  if (state == nullptr) {
    dbg_csol->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    return;
  }
  // The state comes from the instance's animation, but the skeleton to draw with comes from its
  // current sprite, so both must be present.
  CSkeletonSprite* sk = SkeletonSpriteOf(inst->m_spriteIndex);
  if (sk == nullptr) return;
  sk->DrawFrame(state, QXGetString(args, 1), QXGetString(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                QXGetFloat(args, 5), QXGetFloat(args, 6), QXGetFloat(args, 7), QXGetFloat(args, 8),
                static_cast<unsigned>(QXGetInt32(args, 9)), QXGetFloat(args, 10));
}

SKELETON_BUILTIN(draw_skeleton_collision) {
  Real(result, -1);
  CSkeletonSprite* sk = SkeletonSpriteOf(QXGetInt32(args, 0));
  if (sk == nullptr) return;
  // One string fewer than in draw_skeleton, so the whole number is argument 2 and the last value
  // is argument 8.
  sk->DrawCollision(QXGetString(args, 1), QXGetInt32(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                    QXGetFloat(args, 5), QXGetFloat(args, 6), QXGetFloat(args, 7),
                    static_cast<unsigned>(QXGetInt32(args, 8)));
}

// The three list members: a sprite that is no skeleton and a list that does
// not exist are non-fatal errors.
template <void (CSkeletonSprite::*Op)(int)>
void ListMember(RValue& result, RValue* args, const char* notSkeleton) {
  // The result stays -1 even on success, because the answer is what the operation puts into the
  // list.
  Real(result, -1);
  CSkeletonSprite* sk = SkeletonSpriteOf(QXGetInt32(args, 0));
  if (sk == nullptr) {
    Error_Show(notSkeleton, false);
    return;
  }
  // The list is looked at only after the sprite is accepted, so a call with both wrong shows just
  // the sprite error.
  const int list = QXGetInt32(args, 1);
  // Checked before the operation runs, so that it is not given the id of a list that does not
  // exist.
  if (F_DsListGetCDS(list) == nullptr) return;  // the id error is shown there
  (sk->*Op)(list);
}
SKELETON_BUILTIN(skeleton_animation_list) {
  // The member function is a template argument, fixed at compile time; the message is passed in
  // because it names the built-in.
  ListMember<&CSkeletonSprite::GetAnimationList>(result, args, "skeleton_animation_list: Sprite is not a Skeleton");
}
SKELETON_BUILTIN(skeleton_skin_list) {
  ListMember<&CSkeletonSprite::GetSkinList>(result, args, "skeleton_skin_list: Sprite is not a Skeleton");
}
SKELETON_BUILTIN(skeleton_slot_data) {
  ListMember<&CSkeletonSprite::GetSlotData>(result, args, "skeleton_slot_map: Sprite is not a Skeleton");
}

}  // namespace

void InitSkeletonFunctions() {
  // skeleton_animation_get and its _ext form share one function and differ only in the argument
  // count, 0 against 1, which that function uses to tell them apart. Changing either count changes
  // which track is read.
  static const FunctionRow kRows[] = {
      {"skeleton_animation_set", F_skeleton_animation_set, 1, true},
      {"skeleton_animation_get", F_skeleton_animation_get, 0, true},
      {"skeleton_animation_get_ext", F_skeleton_animation_get, 1, true},
      {"skeleton_animation_set_ext", F_skeleton_animation_set_ext, 2, true},
      {"skeleton_animation_mix", F_skeleton_animation_mix, 3, true},
      {"skeleton_animation_get_duration", F_skeleton_animation_get_duration, 1, true},
      {"skeleton_animation_get_frames", F_skeleton_animation_get_frames, 1, true},
      {"skeleton_animation_clear", F_skeleton_animation_clear, 1, true},
      {"skeleton_animation_get_frame", F_skeleton_animation_get_frame, 1, true},
      {"skeleton_animation_set_frame", F_skeleton_animation_set_frame, 2, true},
      {"skeleton_skin_set", F_skeleton_skin_set, 2, true},
      {"skeleton_skin_get", F_skeleton_skin_get, 2, true},
      {"skeleton_attachment_set", F_skeleton_attachment_set, 2, true},
      {"skeleton_attachment_get", F_skeleton_attachment_get, 2, true},
      {"skeleton_attachment_create", F_skeleton_attachment_create, 8, true},
      {"skeleton_collision_draw_set", F_skeleton_collision_draw_set, 1, true},
      {"skeleton_bone_data_get", F_skeleton_bone_data_get, 2, true},
      {"skeleton_bone_data_set", F_skeleton_bone_data_set, 2, true},
      {"skeleton_bone_state_get", F_skeleton_bone_state_get, 2, true},
      {"skeleton_bone_state_set", F_skeleton_bone_state_set, 2, true},
      {"skeleton_get_minmax", F_skeleton_get_minmax, 0, true},
      {"skeleton_get_num_bounds", F_skeleton_get_num_bounds, 0, true},
      {"skeleton_get_bounds", F_skeleton_get_bounds, 1, true},
      {"draw_skeleton", F_draw_skeleton, 11, true},
      {"draw_skeleton_time", F_draw_skeleton_time, 11, true},
      {"draw_skeleton_instance", F_draw_skeleton_instance, 11, true},
      {"draw_skeleton_collision", F_draw_skeleton_collision, 9, true},
      {"skeleton_animation_list", F_skeleton_animation_list, 2, true},
      {"skeleton_skin_list", F_skeleton_skin_list, 2, true},
      {"skeleton_slot_data", F_skeleton_slot_data, 2, true},
  };
  Function_AddRows(kRows);
}
