// The skeleton animation built-ins through their registered rows: the
// answers without a skeleton state, track 0 resetting image_index, tracks of
// their own, frames from the game speed, attachments from sprites, bounds as
// arrays, the list members' errors and direct skeleton drawing.
#include <string>

#include "engine/core/console.h"
#include "engine/core/ref_array.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_native.h"
#include "engine/draw/graphic_family.h"
#include "engine/object/instance.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "sprite_builtins_capture.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/sprite/skeleton_fixture.h"

using namespace drawtest;

namespace {

// Runs the skeleton built-ins by name on a sprite file with one skeleton sprite, which is sprite 0
// in every test. SetUp swaps the global console and skeleton hooks for the fixture's own, and
// TearDown puts them back before the sprites are finalised. The tests pass a Self instance to the
// calls; its animation state is made on first need and then shared by the calls that follow.
// Answers are checked as numbers, strings or arrays, and warnings by searching the captured
// console text.
class SkeletonBuiltins : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    file_.AddSprite(spritetest::SkeletonRecord(), {});
    // The console is swapped before the file is loaded, so output from loading is captured as
    // well.
    saved_ = dbg_csol;
    dbg_csol = &log_;
    ASSERT_TRUE(file_.Load());
    hooks_ = g_SkeletonHooks;
    // Starts from an empty set, so just the two hooks below are filled in. The fixed 30 frames per
    // second makes the frame counts predictable.
    g_SkeletonHooks = SkeletonHooks{};
    g_SkeletonHooks.framesPerSecond = [] { return 30; };
    // SkeletonAnimation makes the state when it is first needed, so a built-in that asks through
    // this hook can bring one into being.
    g_SkeletonHooks.instanceState = [](CInstance* i) { return i->SkeletonAnimation(); };
    FINALIZE_Code_Function();
    InitGraphicFunctions();
    CountErrorReports();
    // This global is not saved like the console and the hooks: TearDown simply sets it to false.
    CSprite::ms_ignoreCull = true;
    ClearTo(0);
  }
  void TearDown() override {
    CSprite::ms_ignoreCull = false;
    g_SkeletonHooks = hooks_;
    // The log is a member and dies with the fixture, so the global must not keep pointing at it.
    dbg_csol = saved_;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  std::string Str(const QXRValue& v) {
    // A number or a null string gives a marker text instead of an empty one, so a check against ""
    // cannot pass on an answer of the wrong kind.
    return RValue_Kind(&v) == VALUE_STRING && v.pRefString != nullptr ? v.pRefString->m_thing : "<not a string>";
  }

  spritetest::SpriteFile file_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
  SkeletonHooks hooks_;
};

// An instance of no object at (20, 20) with the skeleton sprite, or none.
struct Self {
  // Writes the field directly after the instance is built. SetSpriteIndex, by contrast, also drops
  // an existing skeleton state, which the track test relies on.
  explicit Self(int sprite) { instance.m_spriteIndex = sprite; }
  CInstance instance{20, 20, 100001, -1, false};
};

// The reader refuses a bounding box of fewer than three points; the built-in
// still answers one that has none with its name.
TEST_F(SkeletonBuiltins, BoundsOfAnAttachmentWithoutPointsAnswerItsName) {
  skel::SkeletonData* data = Sprite_Data(0)->m_pSkeletonSprite->m_pData;
  skel::Attachment* box = data->defaultSkin->Get(data->FindSlot("hit"), "hitbox");
  ASSERT_NE(box, nullptr);
  // Emptied after loading, so the reader's check on the number of points is not involved. The box
  // stays in the skin under its name.
  box->vertices.clear();
  Self hero(0);
  CInstance* self = &hero.instance;
  self->SkeletonAnimation()->SetAnimationTransform(0, 20, 20, 1, 1, 0, nullptr);
  // A box without points still counts as one, so index 0 below is within range.
  ASSERT_EQ(Call("skeleton_get_num_bounds", {}, self).val, 1);
  QXRValue b = Call("skeleton_get_bounds", {N(0)}, self);
  EXPECT_EQ(ARRAY_RVAL_RValue(&b, 0)->val, 0);
  EXPECT_EQ(Str(*static_cast<QXRValue*>(ARRAY_RVAL_RValue(&b, 1))), "hitbox");
  // Coordinates would start at element 2, so the array must end after the point count and the
  // name.
  EXPECT_EQ(ARRAY_RVAL_RValue(&b, 2), nullptr);
}

TEST_F(SkeletonBuiltins, WithoutAStateEachRowGivesItsMissingAnswer) {
  // Sprite -1 has no skeleton, so no state can be made for this instance.
  Self none(-1);
  CInstance* self = &none.instance;
  struct Case {
    const char* name;
    // The argument lists live as long as the table because it is brace-initialised in place.
    // Filling a Case by assignment would leave the list pointing at values already gone.
    std::initializer_list<QXRValue> args;
    // The missing answer is 0 for some rows and -1 for others, so each row states its own.
    double real;
  } reals[] = {
      {"skeleton_animation_set", {S("walk")}, 0},
      {"skeleton_animation_set_ext", {S("walk"), N(0)}, -1},
      {"skeleton_animation_mix", {S("walk"), S("idle"), N(1)}, -1},
      {"skeleton_animation_get_duration", {S("walk")}, 0},
      {"skeleton_animation_get_frames", {S("walk")}, 0},
      {"skeleton_animation_clear", {N(0)}, 0},
      {"skeleton_animation_get_frame", {N(0)}, -1},
      {"skeleton_animation_set_frame", {N(0), N(3)}, 0},
      {"skeleton_skin_set", {S("red"), N(0)}, -1},
      {"skeleton_attachment_set", {S("body"), S("body")}, -1},
      {"skeleton_attachment_create", {S("a"), N(0), N(0), N(0), N(0), N(1), N(1), N(0)}, -1},
      {"skeleton_collision_draw_set", {N(1)}, -1},
      {"skeleton_bone_data_get", {S("root"), N(0)}, -1},
      {"skeleton_bone_data_set", {S("root"), N(0)}, -1},
      {"skeleton_bone_state_get", {S("root"), N(0)}, -1},
      {"skeleton_bone_state_set", {S("root"), N(0)}, -1},
      {"skeleton_get_num_bounds", {}, 0},
  };
  for (const Case& c : reals) EXPECT_EQ(Call(c.name, c.args, self).val, c.real) << c.name;
  // All three get the same arguments, though not every one needs them: skeleton_animation_get is
  // called with none in the next test.
  for (const char* name : {"skeleton_animation_get", "skeleton_skin_get", "skeleton_attachment_get"})
    EXPECT_EQ(Str(Call(name, {S("body"), N(0)}, self)), "") << name;
  QXRValue box = Call("skeleton_get_minmax", {}, self);
  // Without a state the answer is still an array of four numbers, so a caller can index it without
  // testing first.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ARRAY_RVAL_RValue(&box, i)->val, 0) << i;
  QXRValue bounds = Call("skeleton_get_bounds", {N(0)}, self);
  EXPECT_EQ(ARRAY_RVAL_RValue(&bounds, 0)->val, 0);
  EXPECT_EQ(Str(*static_cast<QXRValue*>(ARRAY_RVAL_RValue(&bounds, 1))), "");
  EXPECT_EQ(ARRAY_RVAL_RValue(&bounds, 2), nullptr);
  // None of the calls above may leave a state behind on an instance without a skeleton.
  EXPECT_EQ(none.instance.m_pSkeletonAnimation, nullptr);
}

TEST_F(SkeletonBuiltins, TracksFramesAndImageIndex) {
  Self hero(0);
  CInstance* self = &hero.instance;
  // Any value but 0 would do: it makes the reset by track 0 visible.
  self->m_imageIndex = 4;
  EXPECT_EQ(Call("skeleton_animation_set", {S("idle")}, self).val, 1);
  ASSERT_NE(self->m_pSkeletonAnimation, nullptr);  // made on first need
  EXPECT_EQ(self->m_imageIndex, 0);
  self->m_imageIndex = 4;
  EXPECT_EQ(Call("skeleton_animation_set_ext", {S("walk"), N(2)}, self).val, 1);
  EXPECT_EQ(self->m_imageIndex, 4);  // another track leaves image_index alone
  EXPECT_EQ(Str(Call("skeleton_animation_get_ext", {N(2)}, self)), "walk");
  EXPECT_EQ(Str(Call("skeleton_animation_get", {}, self)), "idle");
  EXPECT_EQ(Str(Call("skeleton_animation_get_ext", {N(40)}, self)), "");  // outside the track table
  // The form with a track number resets image_index as well when that track is 0. The index was
  // still 4 before this call.
  Call("skeleton_animation_set_ext", {S("walk"), N(0)}, self);
  EXPECT_EQ(self->m_imageIndex, 0);
  EXPECT_EQ(Call("skeleton_animation_get_frames", {S("idle")}, self).val, 60);  // 2 s at 30
  EXPECT_FLOAT_EQ(static_cast<float>(Call("skeleton_animation_get_duration", {S("idle")}, self).val), 2.0f);
  // An unknown animation counts 0 frames and leaves a warning in the console, which the next check
  // looks for.
  EXPECT_EQ(Call("skeleton_animation_get_frames", {S("nope")}, self).val, 0);
  EXPECT_NE(std::string(log_.Text()).find("WARNING: Could not find animation \"nope\""), std::string::npos);
  Call("skeleton_animation_set_frame", {N(0), N(3)}, self);
  // Frame 3 is 0.1 s at 30 frames per second. The tolerance allows for rounding between frames and
  // time.
  EXPECT_NEAR(Call("skeleton_animation_get_frame", {N(0)}, self).val, 3.0, 1e-3);
  // The answer is 0 here and also without a state, so it does not prove the clear. The empty name
  // on the next line does.
  EXPECT_EQ(Call("skeleton_animation_clear", {N(2)}, self).val, 0);
  EXPECT_EQ(Str(Call("skeleton_animation_get_ext", {N(2)}, self)), "");
  EXPECT_EQ(Call("skeleton_skin_set", {S("red"), N(0)}, self).val, 1);
  EXPECT_EQ(Str(Call("skeleton_skin_get", {N(0), N(0)}, self)), "red");
  // Another sprite: the state goes.
  self->SetSpriteIndex(-1);
  EXPECT_EQ(self->m_pSkeletonAnimation, nullptr);
}

TEST_F(SkeletonBuiltins, AttachmentsBoundsAndBones) {
  Self hero(0);
  CInstance* self = &hero.instance;
  EXPECT_EQ(Call("skeleton_attachment_set", {S("body"), N(-1)}, self).val, 1);  // no sprite -1: cleared
  EXPECT_EQ(Str(Call("skeleton_attachment_get", {S("body"), N(0)}, self)), "");
  // A string names an attachment of the skeleton, while a number, as in the call above, is taken
  // as a sprite index.
  Call("skeleton_attachment_set", {S("body"), S("body")}, self);
  EXPECT_EQ(Str(Call("skeleton_attachment_get", {S("body"), N(0)}, self)), "body");
  // A sprite without page entries cannot be made into an attachment.
  EXPECT_EQ(Call("skeleton_attachment_create", {S("a"), N(0), N(0), N(0), N(0), N(1), N(1), N(0)}, self).val, -1);
  EXPECT_EQ(Call("skeleton_attachment_create", {S("a"), N(0), N(-1), N(0), N(0), N(1), N(1), N(0)}, self).val, -1);
  // Bounds after a pose at (20, 20): the 8 x 8 box around it.
  self->m_pSkeletonAnimation->SetAnimationTransform(0, 20, 20, 1, 1, 0, nullptr);
  EXPECT_EQ(Call("skeleton_get_num_bounds", {}, self).val, 1);
  QXRValue box = Call("skeleton_get_minmax", {}, self);
  // An 8 x 8 box around 20 runs from 16 to 24. Element 0 is its left side and element 3 its
  // bottom.
  EXPECT_FLOAT_EQ(static_cast<float>(ARRAY_RVAL_RValue(&box, 0)->val), 16);
  EXPECT_FLOAT_EQ(static_cast<float>(ARRAY_RVAL_RValue(&box, 3)->val), 24);
  QXRValue b = Call("skeleton_get_bounds", {N(0)}, self);
  EXPECT_EQ(ARRAY_RVAL_RValue(&b, 0)->val, 4);
  EXPECT_EQ(Str(*static_cast<QXRValue*>(ARRAY_RVAL_RValue(&b, 1))), "hitbox");
  // Four points take eight numbers after the count and the name, so the elements are 0 to 9 and 10
  // is past the end.
  EXPECT_NE(ARRAY_RVAL_RValue(&b, 9), nullptr);
  EXPECT_EQ(ARRAY_RVAL_RValue(&b, 10), nullptr);
  // There is one box, so index 3 is out of range and gets the short array of count and name.
  QXRValue missing = Call("skeleton_get_bounds", {N(3)}, self);
  EXPECT_EQ(ARRAY_RVAL_RValue(&missing, 2), nullptr);
  // The built-in writes into a map that belongs to the caller, so the test destroys it at the end.
  const int map = dsMapCreate();
  EXPECT_EQ(Call("skeleton_bone_data_get", {S("arm"), N(map)}, self).val, 1);
  // A bone that does not exist gives 0, whereas a missing state gives -1.
  EXPECT_EQ(Call("skeleton_bone_data_get", {S("leg"), N(map)}, self).val, 0);
  // The instance's box is its skeleton's bounding box in the current pose.
  self->Compute_BoundingBox(false);
  // The instance's box agrees with skeleton_get_minmax above: 16 on the left and 24 at the bottom.
  EXPECT_EQ(self->m_bbox.left, 16);
  EXPECT_EQ(self->m_bbox.bottom, 24);
  EXPECT_EQ(Call("skeleton_collision_draw_set", {N(1)}, self).val, 1);
  EXPECT_TRUE(self->m_pSkeletonAnimation->m_drawBounds);
  DestroyDsMap(map);
}

TEST_F(SkeletonBuiltins, ListMembersAndDrawing) {
  const int list = dsListCreate();
  Call("skeleton_animation_list", {N(0), N(list)});
  Call("skeleton_skin_list", {N(0), N(list)});
  Call("skeleton_slot_data", {N(0), N(list)});
  // The calls append to the same list without clearing it: two animations, two skins and four
  // slots make 8.
  EXPECT_EQ(F_DsListGetCDS(list)->Size(), 2 + 2 + 4);
  struct Case {
    const char* name;
    // A list of 0 in the table stands for the real list made above, put in when the call is made.
    // 999 is passed on as it is.
    double sprite, list;
    const char* error;
  } cases[] = {
      {"skeleton_animation_list", 5, 0, "skeleton_animation_list: Sprite is not a Skeleton"},
      {"skeleton_skin_list", -1, 0, "skeleton_skin_list: Sprite is not a Skeleton"},
      {"skeleton_slot_data", 5, 0, "skeleton_slot_map: Sprite is not a Skeleton"},
      {"skeleton_slot_data", 0, 999, "Data structure with index does not exist."},
  };
  for (const Case& c : cases) {
    // Comparing with the count before the call shows that each case reports exactly once, whatever
    // earlier cases did.
    const int before = ErrorReports();
    EXPECT_EQ(Call(c.name, {N(c.sprite), N(c.list == 0 ? list : c.list)}).val, -1);
    EXPECT_EQ(ErrorReports(), before + 1) << c.name;
    EXPECT_EQ(LastErrorMessage(), c.error);
  }
  DestroyDsList(list);
  Self hero(0);
  // The skin argument turns the pixel at (30, 30) red. The time form below is called without that
  // skin and gives green at the same place.
  Call("draw_skeleton", {N(0), S("walk"), S("red"), N(0), N(30), N(30), N(1), N(1), N(0), N(0xFFFFFF), N(1)},
       &hero.instance);
  EXPECT_TRUE(IsColour(30, 30, 255, 0, 0));
  ClearTo(0);
  Call("draw_skeleton_time", {N(0), S("walk"), S(""), N(0), N(30), N(30), N(1), N(1), N(0), N(0xFFFFFF), N(1)});
  EXPECT_TRUE(IsColour(30, 30, 0, 255, 0));
  // -4 matches no instance. The miss is looked for in the console text, and the message names
  // skeleton_draw_instance rather than the called row.
  Call("draw_skeleton_instance", {N(-4), S("walk"), S(""), N(0), N(0), N(0), N(1), N(1), N(0), N(0xFFFFFF), N(1)});
  EXPECT_NE(std::string(log_.Text()).find("skeleton_draw_instance: could not find specified instance -4"),
            std::string::npos);
  // The green pixel has to go first, or the check for black below would fail even when nothing is
  // drawn.
  ClearTo(0);
  Call("draw_skeleton", {N(5), S("walk"), S(""), N(0), N(30), N(30), N(1), N(1), N(0), N(0xFFFFFF), N(1)});
  EXPECT_TRUE(IsColour(30, 30, 0, 0, 0));  // not a skeleton: nothing drawn
}

}  // namespace
