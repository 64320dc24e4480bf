// Skeleton sprites over the engine's skeleton layer: a fixture skeleton
// (bones, a region, a mesh and a bounding box, two animations with an event,
// two skins) from a data-file payload and from files; frame stepping, poses
// skipped when nothing changed, flips, event maps and their clean-up, made
// attachments, bone maps, collision tests, drawing read back from the
// device, refusal of damaged documents, and states released while an event
// script runs.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "skeleton_fixture.h"
#include "sprite_test_file.h"
#include "tests/gfx/gfx_fixture.h"

using namespace spritetest;

namespace {

// Every test here runs against engine globals, so the fixture swaps in its own consoles, hooks,
// filter and cull settings before a test and puts consoles, hooks and culling back afterwards. A
// test normally loads one sprite through Load, builds a CSkeletonInstance on its
// m_pSkeletonSprite, and then checks the posed bones, the log or the pixels.
class SkeletonSprite : public gfxtest::GfxTest {
 protected:
  // The base fixture comes first because the texture setting and ClearTo need its device. The old
  // console pointers and hooks are copied before they are overwritten, or TearDown would have
  // nothing to restore.
  void SetUp() override {
    GfxTest::SetUp();
    saved_ = dbg_csol;
    savedRel_ = rel_csol;
    dbg_csol = &log_;
    rel_csol = &log_;
    hooks_ = g_SkeletonHooks;
    // Starting from an empty set means a hook runs only if the test itself installs it.
    g_SkeletonHooks = SkeletonHooks{};
    // Seconds and frames are tied together by this rate: at 30 a second the event at 0.1 s falls
    // on frame 3, and the two-second "idle" has 60 frames.
    g_SkeletonHooks.framesPerSecond = [] { return 30; };
    // Without filtering, a pixel read back is a plain page colour, not a blend with its neighbour,
    // so the colour checks can be exact.
    GR_D3D_Set_Texture_Interpolation(false);
    CSprite::ms_ignoreCull = true;
    ClearTo(0);
  }
  // Undoes SetUp roughly backwards. The draw instance must be cleared because tests point it at
  // objects that are gone by now, and the consoles go back before log_ is destroyed with the
  // fixture. Sprites are finalized while the base fixture is still up.
  void TearDown() override {
    CSkeletonSprite::ms_drawInstance = nullptr;
    CSprite::ms_ignoreCull = false;
    g_SkeletonHooks = hooks_;
    dbg_csol = saved_;
    rel_csol = savedRel_;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  // Packs the two documents into a data-file record, loads the file and hands back sprite 0, the
  // only one added. A test can replace either document to vary the fixture. The load is checked
  // with EXPECT because an ASSERT cannot be used in a function that returns a value.
  CSprite* Load(const std::string& json = SkeletonJson(), const std::string& atlas = kAtlas) {
    file_.AddSprite(SkeletonRecord(json, atlas), {});
    EXPECT_TRUE(file_.Load());
    return Sprite_Data(0);
  }

  SpriteFile file_;
  // Takes the output of both consoles from SetUp on and is not emptied between steps, so a search
  // of its text covers everything the test has logged so far.
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
  tagIConsole* savedRel_ = nullptr;
  SkeletonHooks hooks_;
};

TEST_F(SkeletonSprite, PayloadLoadsWithItsAnimationsSkinsAndSlots) {
  CSprite* s = Load();
  ASSERT_NE(s->m_pSkeletonSprite, nullptr);
  ASSERT_TRUE(s->m_pSkeletonSprite->HasData()) << s->m_pSkeletonSprite->m_error;
  const int list = dsListCreate();
  // Both calls write to one list: two animations and two skins make the 4 checked below, which
  // also shows that the second call does not clear what the first one added.
  s->m_pSkeletonSprite->GetAnimationList(list);
  s->m_pSkeletonSprite->GetSkinList(list);
  CDS_List* l = F_DsListGetCDS(list);
  ASSERT_EQ(l->Size(), 4);
  const int slots = dsListCreate();
  s->m_pSkeletonSprite->GetSlotData(slots);
  ASSERT_EQ(F_DsListGetCDS(slots)->Size(), 4);
  // Each slot's map: its name, its bone and its attachment, "(none)" for the
  // slot without one.
  std::vector<std::string> rows;
  for (int i = 0; i < 4; ++i) {
    // The list holds map ids as numbers, so each value is cast back to an int and looked up.
    CDS_Map* m = GetDsMap(static_cast<int>(F_DsListGetCDS(slots)->GetValue(i)->val));
    ASSERT_NE(m, nullptr);
    std::string row;
    for (const char* key : {"name", "bone", "attachment"}) {
      RValue k{};
      QXCreateString(&k, key);
      MapStore* e = m->Find(&k);
      // The key string belongs to this test and is freed straight after the lookup; the entry
      // found belongs to the map and stays valid.
      FREE_RValue(&k);
      ASSERT_NE(e, nullptr) << key;
      row += std::string(row.empty() ? "" : " ") + e->m_value.pRefString->m_thing;
    }
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"body root body", "arm arm armmesh", "hit root hitbox", "empty root (none)"}));
  // Nothing has been selected yet, so the next two checks pin the defaults: the first animation on
  // track 0 and the skin named "default".
  CSkeletonInstance state(s->m_pSkeletonSprite);
  EXPECT_STREQ(state.GetAnimation(0), "walk");
  EXPECT_STREQ(state.GetSkin(), "default");
  EXPECT_EQ(state.FrameCount(0), 10);
  // 2 seconds at the hook's 30 frames a second give 60.
  EXPECT_EQ(state.GetFrames("idle"), 60);
  EXPECT_FLOAT_EQ(state.GetDuration("idle"), 2.0f);
  // An unknown animation answers 0 frames and leaves a warning in the log instead of failing.
  EXPECT_EQ(state.GetFrames("nope"), 0);
  EXPECT_NE(std::string(log_.Text()).find("WARNING: Could not find animation \"nope\""), std::string::npos);
  EXPECT_STREQ(state.GetAttachment("body"), "body");
  EXPECT_STREQ(state.GetAttachment("empty"), "");
  EXPECT_EQ(state.GetAnimation(16), nullptr);  // tracks past the table answer as missing
  EXPECT_EQ(state.GetAnimation(-1), nullptr);
  // Selecting on a track past the table must be harmless too: the track still reports no frames
  // afterwards.
  state.SelectAnimationExt("idle", 99);
  EXPECT_EQ(state.FrameCount(99), 0);
  DestroyDsList(list);
  DestroyDsList(slots);
}

// "walk" has ten frames, 0 to 9. A move from the last frame to the first counts as one step on,
// while other moves to a lower frame run the time backwards.
TEST_F(SkeletonSprite, FrameSteppingWrapsForwardAndGoesBack) {
  CSprite* s = Load();
  CSkeletonInstance state(s->m_pSkeletonSprite);
  const float frame = 1.0f / 30.0f;
  state.SetAnimationTransform(9, 0, 0, 1, 1, 0, nullptr);
  const float at9 = state.m_pAnimationState->tracks[0].time;
  EXPECT_NEAR(at9, 9 * frame, 1e-4);
  // Track time is not wrapped with the frame: it goes from 9/30 to 10/30 s, so only the one frame
  // in between is played.
  state.SetAnimationTransform(0, 0, 0, 1, 1, 0, nullptr);  // 9 to 0: one step on
  EXPECT_NEAR(state.m_pAnimationState->tracks[0].time - at9, frame, 1e-4);
  state.SetAnimationTransform(9, 0, 0, 1, 1, 0, nullptr);
  // Read afresh, since the wrap above has carried the time past the first round and at9 no longer
  // describes frame 9 here.
  const float before = state.m_pAnimationState->tracks[0].time;
  state.SetAnimationTransform(1, 0, 0, 1, 1, 0, nullptr);  // 9 to 1: eight back
  EXPECT_NEAR(state.m_pAnimationState->tracks[0].time - before, -8 * frame, 1e-4);
  // The same pose again is not computed again; a new image index forces it.
  const int poses = state.m_poses;
  state.SetAnimationTransform(1, 0, 0, 1, 1, 0, nullptr);
  EXPECT_EQ(state.m_poses, poses);
  state.SetImageIndex(0, 1);
  state.SetAnimationTransform(1, 0, 0, 1, 1, 0, nullptr);
  EXPECT_EQ(state.m_poses, poses + 1);
  EXPECT_NEAR(state.ImageIndex(0), 1.0f, 1e-3);
}

TEST_F(SkeletonSprite, NegativeScaleFlipsAndTheRootScaleStaysPositive) {
  CSprite* s = Load();
  CSkeletonInstance state(s->m_pSkeletonSprite);
  state.SetAnimationTransform(0, 20, 20, -2, 1, 0, nullptr);
  EXPECT_TRUE(state.m_pSkeleton->flipX);
  EXPECT_FALSE(state.m_pSkeleton->flipY);
  // The sign of the scale goes into flipX and the root bone keeps the size alone, so -2 becomes a
  // flip and a scale of 2.
  EXPECT_FLOAT_EQ(state.m_pSkeleton->bones[0].scaleX, 2.0f);
  // The arm (8 to the right of the root) now lies 16 to the left.
  EXPECT_NEAR(state.m_pSkeleton->bones[1].worldX, 4.0f, 1e-3);
  // The same frame, place and size the other way round is posed again.
  state.SetAnimationTransform(0, 20, 20, 2, 1, 0, nullptr);
  EXPECT_FALSE(state.m_pSkeleton->flipX);
  // Unflipped, the arm is at 20 + 8 x 2 = 36. Had the pose been skipped because frame, place and
  // size match, it would still be at 4.
  EXPECT_NEAR(state.m_pSkeleton->bones[1].worldX, 36.0f, 1e-3);
}

TEST_F(SkeletonSprite, AnimationEventsBuildAMapForTheDrawInstanceAndCleanUp) {
  CSprite* s = Load();
  CSkeletonInstance state(s->m_pSkeletonSprite);
  // The hooks are lambdas without captures, so what they see is kept in statics. These outlive the
  // test body and are therefore reset before use.
  static int seenMap;
  static std::string seen;
  static int events;
  seenMap = -1;
  seen.clear();
  events = 0;
  g_SkeletonHooks.setEventData = [](int map) {
    // Negative ids are passed over, so seenMap still holds the last real map id once the pose has
    // returned.
    if (map >= 0) seenMap = map;
  };
  g_SkeletonHooks.performEvent = [](CInstance*, int subtype) {
    if (subtype != kSkeletonAnimationEvent) return;
    ++events;
    CDS_Map* m = GetDsMap(seenMap);
    ASSERT_NE(m, nullptr);
    // The five entries are name, string, integer, float and track; the next test reads their
    // values.
    EXPECT_EQ(m->Size(), 5);
  };
  // No draw instance: no event and no map.
  state.SetAnimationTransform(5, 0, 0, 1, 1, 0, nullptr);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(seenMap, -1);
  auto* fake = reinterpret_cast<CInstance*>(&state);  // only handed to the hook
  CSkeletonSprite::ms_drawInstance = fake;
  // From frame 5 the state goes to 9 and wraps to 0 without meeting the event; only the step to 4
  // crosses frame 3. That is why exactly one event is expected.
  state.SetAnimationTransform(9, 0, 0, 1, 1, 0, nullptr);
  state.SetAnimationTransform(0, 0, 0, 1, 1, 0, nullptr);
  state.SetAnimationTransform(4, 0, 0, 1, 1, 0, nullptr);  // passes 0.1 s (frame 3)
  EXPECT_EQ(events, 1);
  ASSERT_GE(seenMap, 0);
  EXPECT_EQ(GetDsMap(seenMap), nullptr);  // destroyed once the event returned
  // A script that destroys the map itself: the call does not destroy it again.
  g_SkeletonHooks.performEvent = [](CInstance*, int subtype) {
    if (subtype == kSkeletonAnimationEvent) DestroyDsMap(seenMap);
  };
  const int keep = dsMapCreate();  // may take the freed id: it must survive
  // Going back to 0 and on to 4 crosses frame 3 again, this time with the hook that destroys the
  // map.
  state.SetAnimationTransform(0, 0, 0, 1, 1, 0, nullptr);
  state.SetAnimationTransform(4, 0, 0, 1, 1, 0, nullptr);
  EXPECT_NE(GetDsMap(keep), nullptr);
  DestroyDsMap(keep);
}

TEST_F(SkeletonSprite, EventMapHoldsTheEventsValues) {
  CSprite* s = Load();
  CSkeletonInstance state(s->m_pSkeletonSprite);
  static int map;
  static double integer, real, track;
  static std::string name, text;
  map = -1;
  g_SkeletonHooks.setEventData = [](int m) {
    if (m >= 0) map = m;
  };
  g_SkeletonHooks.performEvent = [](CInstance*, int subtype) {
    if (subtype != kSkeletonAnimationEvent) return;
    CDS_Map* m = GetDsMap(map);
    // Returns the map's own entry, not a copy, so it may be read only while the event is running.
    auto get = [m](const char* key) {
      RValue k{};
      QXCreateString(&k, key);
      MapStore* e = m->Find(&k);
      FREE_RValue(&k);
      return e;
    };
    // Values are copied out here because the map is destroyed when the event returns, before the
    // checks below run.
    name = get("name")->m_value.pRefString->m_thing;
    text = get("string")->m_value.pRefString->m_thing;
    integer = get("integer")->m_value.val;
    real = get("float")->m_value.val;
    track = get("track")->m_value.val;
  };
  CSkeletonSprite::ms_drawInstance = reinterpret_cast<CInstance*>(&state);
  state.SetAnimationTransform(4, 0, 0, 1, 1, 0, nullptr);
  EXPECT_EQ(name, "step");
  EXPECT_EQ(text, "left");
  EXPECT_EQ(integer, 7);
  EXPECT_FLOAT_EQ(static_cast<float>(real), 0.25f);
  EXPECT_EQ(track, 0);
}

TEST_F(SkeletonSprite, SkinsAttachmentsAndMadeAttachments) {
  CSprite* s = Load();
  CSkeletonInstance state(s->m_pSkeletonSprite);
  state.SelectSkin("red");
  EXPECT_STREQ(state.GetSkin(), "red");
  state.SetAttachment("body", "body", false);
  // Both skins have an attachment called "body", so comparing names would prove nothing. The
  // pointer shows that the name was looked up in the selected skin.
  EXPECT_EQ(state.m_pSkeleton->slots[0].attachment, s->m_pSkeletonSprite->m_pData->FindSkin("red")->Get(0, "body"));
  // A null name empties the slot, which then reads back as an empty string.
  state.SetAttachment("body", nullptr, false);
  EXPECT_STREQ(state.GetAttachment("body"), "");
  EXPECT_STREQ(state.FindAttachment("arm", "armmesh"), "armmesh");
  EXPECT_EQ(state.FindAttachment("arm", "nothing"), nullptr);
  ASSERT_TRUE(state.CreateAttachment("patch", "page", 1, 4, 4, 0, 0, 0.5f, 0.5f, 0, 0, 1, 1, 0));
  // The made attachment is found by slot and name just like one from the document.
  EXPECT_STREQ(state.FindAttachment("body", "patch"), "patch");
  state.SetAttachment("body", "patch", true);
  EXPECT_STREQ(state.GetAttachment("body"), "patch");
  // A copy keeps the made attachment and the slot's choice.
  CSkeletonInstance copy(&state);
  EXPECT_STREQ(copy.GetAttachment("body"), "patch");
  // The copy has a list entry of its own for the made attachment, besides the slot that shows it.
  EXPECT_EQ(copy.m_attachments.size(), 1u);
  // A sprite without page entries is refused with the error line.
  CSprite plain;
  plain.m_pName = "spr_plain";
  EXPECT_FALSE(state.CreateAttachment("bad", &plain, 0, 0, 0, 1, 1, 0));
  EXPECT_NE(std::string(log_.Text()).find("ERROR: Sprite 'spr_plain' is not valid for use as an attachment"),
            std::string::npos);
}

TEST_F(SkeletonSprite, BoneValuesThroughMaps) {
  CSprite* s = Load();
  CSkeletonInstance state(s->m_pSkeletonSprite);
  const int map = dsMapCreate();
  ASSERT_TRUE(state.GetBoneData("arm", map));
  CDS_Map* m = GetDsMap(map);
  EXPECT_EQ(m->Size(), 7);  // six values and the parent
  dsMapClear(map);
  // The map now holds one key only, so this also shows that a bone can be set from a partial map.
  dsMapAddDouble(map, "angle", 45);
  ASSERT_TRUE(state.SetBoneState("arm", map));
  EXPECT_FLOAT_EQ(state.m_pSkeleton->bones[1].rotation, 45);
  ASSERT_TRUE(state.GetBoneState("arm", map));
  EXPECT_EQ(GetDsMap(map)->Size(), 15);
  // The map still holds the arm's 15 entries at this point. Finding 14 afterwards shows that the
  // arm's parent entry does not linger when the map is reused.
  ASSERT_TRUE(state.GetBoneState("root", map));
  EXPECT_EQ(GetDsMap(map)->Size(), 14);  // no parent
  EXPECT_FALSE(state.GetBoneData("leg", map));
  // The bone exists here and the map id does not; either one missing makes the call answer false.
  EXPECT_FALSE(state.GetBoneData("arm", map + 1000));
  DestroyDsMap(map);
}

TEST_F(SkeletonSprite, CollisionTestsAgainstTheBoundingBox) {
  CSprite* s = Load();
  CSkeletonInstance state(s->m_pSkeletonSprite), other(s->m_pSkeletonSprite);
  // The box is 8 x 8 around the root, at (30, 30): 26 .. 34.
  struct Case {
    const char* what;
    // Filled in while the table is built, so every collision call has already run, in table order,
    // when the loop starts. Each call gives its own place and scale: at scale 2 the box grows to
    // 22 .. 38 and x = 37 lies inside, and a second skeleton at x = 36 spans 32 .. 40 and overlaps
    // 26 .. 34.
    bool want, got;
  } cases[] = {
      {"point inside", true, state.PointCollision(0, 30, 30, 1, 1, 0, 31, 29)},
      {"point outside", false, state.PointCollision(0, 30, 30, 1, 1, 0, 35, 30)},
      {"point scaled", true, state.PointCollision(0, 30, 30, 2, 2, 0, 37, 30)},
      {"line across", true, state.LineCollision(0, 30, 30, 1, 1, 0, 20, 30, 40, 30)},
      {"line beside", false, state.LineCollision(0, 30, 30, 1, 1, 0, 20, 40, 40, 40)},
      {"rectangle around", true, state.RectangleCollision(0, 30, 30, 1, 1, 0, 20, 20, 40, 40)},
      {"rectangle apart", false, state.RectangleCollision(0, 30, 30, 1, 1, 0, 40, 40, 50, 50)},
      // No edges cross when one shape lies wholly inside the other.
      {"rectangle inside the box", true, state.RectangleCollision(0, 30, 30, 1, 1, 0, 29, 29, 31, 31)},
      {"box inside the rectangle", true, state.RectangleCollision(0, 30, 30, 1, 1, 0, 0, 25, 35, 100)},
      {"skeletons overlapping", true, state.SkeletonCollision(0, 30, 30, 1, 1, 0, &other, 0, 36, 30, 1, 1, 0)},
      {"skeletons apart", false, state.SkeletonCollision(0, 30, 30, 1, 1, 0, &other, 0, 50, 30, 1, 1, 0)},
      {"skeleton inside the other", true, state.SkeletonCollision(0, 30, 30, 1, 1, 0, &other, 0, 30, 30, 0.5f, 0.5f, 0)},
      {"skeleton around the other", true, state.SkeletonCollision(0, 30, 30, 0.5f, 0.5f, 0, &other, 0, 30, 30, 1, 1, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The ellipse in the near rectangle has its centre at (34, 34), right on the box's corner, so
  // the two overlap; the far one starts 16 past the box.
  const tagQXRECT near{28, 28, 40, 40}, far{50, 50, 60, 60};
  EXPECT_TRUE(state.EllipseCollision(0, 30, 30, 1, 1, 0, &near));
  EXPECT_FALSE(state.EllipseCollision(0, 30, 30, 1, 1, 0, &far));
  // A bare sprite with one 4 x 4 frame and no pixels: with m_precise off, its rectangle is what
  // the test relies on. The near rectangle starts at 32, inside the box's 26 .. 34.
  CSprite square;
  square.m_numb = 1;
  square.m_width = square.m_height = 4;
  square.m_precise = false;
  const tagQXRECT spriteBox{32, 32, 35, 35}, spriteFar{50, 50, 53, 53};
  EXPECT_TRUE(state.SpriteCollision(0, 30, 30, 1, 1, 0, &square, &spriteBox, 0, 32, 32, 1, 1, 0));
  EXPECT_FALSE(state.SpriteCollision(0, 30, 30, 1, 1, 0, &square, &spriteFar, 0, 50, 50, 1, 1, 0));
  tagQXRECT box{};
  ASSERT_TRUE(state.ComputeBoundingBox(&box, 0, 30, 30, 1, 1, 0));
  // 30 - 4 on the left and 30 + 4 at the bottom.
  EXPECT_EQ(box.left, 26);
  EXPECT_EQ(box.bottom, 34);
  // Of the four slots only "hit" counts: the others hold a region, a mesh and nothing.
  EXPECT_EQ(state.GetNumBoundingBoxAttachments(), 1);
  const char* name = nullptr;
  int points = 0;
  // Four points with an x and a y each take eight floats.
  float xy[8];
  ASSERT_TRUE(state.GetBoundingBoxAttachment(0, &name, &points, xy));
  EXPECT_STREQ(name, "hitbox");
  EXPECT_EQ(points, 4);
  EXPECT_FALSE(state.GetBoundingBoxAttachment(1, &name, &points, nullptr));
}

TEST_F(SkeletonSprite, DrawingPutsTheRegionOnItsPixels) {
  CSprite* s = Load();
  // No draw instance: a pose of its own, setup skin: the green body 8 x 8
  // around (20, 20), the blue arm mesh from x 28.
  s->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  // The body covers 16 .. 24, so 17 and 23 test just inside two opposite corners and 15 tests just
  // outside the left edge.
  EXPECT_TRUE(IsColour(17, 17, 0, 255, 0));
  EXPECT_TRUE(IsColour(23, 23, 0, 255, 0));
  EXPECT_TRUE(IsColour(15, 20, 0, 0, 0));
  EXPECT_TRUE(IsColour(30, 20, 0, 0, 255));
  // Wipes the green body, so the red read below can come only from the second draw.
  ClearTo(0);
  // Names the skin directly and passes no animation, again without an instance.
  s->m_pSkeletonSprite->Draw(nullptr, "red", 0, 20, 20, 1, 1, 0, 0xFFFFFF, 1, nullptr);
  EXPECT_TRUE(IsColour(20, 20, 255, 0, 0));
}

// A skeleton sprite is given the frame wrapped into its frame count, as
// every sprite is: frame -1 draws what the frame before 2147483647 draws.
TEST_F(SkeletonSprite, DrawingTakesTheWrappedFrame) {
  CSprite* s = Load();
  auto picture = [&](int frame) {
    ClearTo(0);
    s->Draw(frame, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
    // Queued drawing has to reach the device before the screen is read, or the picture could miss
    // it.
    Graphics::Flush();
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    EXPECT_TRUE(Graphics_GrabScreenRect(0, 0, kSize, kSize, px.data()));
    return px;
  };
  // Modulo the walk's ten frames, 2147483646 is frame 6. The last check expects -1 to give this
  // same picture, so a negative frame does not simply count back from the end to frame 9.
  const std::vector<uint8_t> wrapped = picture(2147483646);
  // Guards the comparison below: if all frames looked alike, equal pictures would say nothing
  // about wrapping.
  EXPECT_NE(wrapped, picture(0));  // the walk has moved the arm
  EXPECT_EQ(picture(-1), wrapped);
}

TEST_F(SkeletonSprite, AMeshPastTheBatchLimitIsDrawnInPieces) {
  std::string tris = "[0, 1, 2";
  // Repeats one triangle 6000 times: 3 + 18000 = 18003 indices. The mesh covers the same pixels as
  // before, so the colour check still applies.
  for (int i = 0; i < 6000; ++i) tris += ", 2, 3, 0";
  tris += "]";
  CSprite* s = Load(SkeletonJson(tris));
  ASSERT_TRUE(s->m_pSkeletonSprite->HasData()) << s->m_pSkeletonSprite->m_error;
  s->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(30, 20, 0, 0, 255));
  // Leaving off the first letter matches both "Batch" and "batch" in a logged complaint.
  EXPECT_EQ(std::string(log_.Text()).find("atch"), std::string::npos);
}

TEST_F(SkeletonSprite, DamagedDocumentsLeaveTheSpriteWithoutData) {
  struct Case {
    const char* what;
    // Each row damages one document and keeps the other sound, so the refusal can be put down to
    // that one fault. In "region outside page", for example, x 12 plus width 8 reaches 20 on a
    // page 16 wide.
    std::string json, atlas;
  } cases[] = {
      {"not JSON", "{\"bones\": [", kAtlas},
      {"unknown parent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "zz"}]})", kAtlas},
      {"second root", R"({"bones": [{"name": "root"}, {"name": "a"}]})", kAtlas},
      {"slot on no bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "x"}]})", kAtlas},
      {"triangle past vertices", SkeletonJson("[0, 1, 9]"), kAtlas},
      {"partial triangle", SkeletonJson("[0, 1]"), kAtlas},
      {"region outside page", SkeletonJson(), R"({"pages": [{"name": "p.png", "width": 16, "height": 16,
          "regions": [{"name": "body", "x": 12, "y": 0, "width": 8, "height": 8}]}]})"},
      {"no pages", SkeletonJson(), R"({"pages": []})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSkeletonSprite skeleton(nullptr, 0, 0, 0, 0, 0);
    std::vector<uint8_t> png = datafile::PNGPage(SkeletonPage(), 16, 16).blob;
    std::vector<uint8_t> buf;
    // Copies, because the scrambling works in place and the table's strings are const.
    std::vector<uint8_t> j(c.json.begin(), c.json.end()), a(c.atlas.begin(), c.atlas.end());
    datafile::ScrambleSkeletonText(j.data(), j.size());
    datafile::ScrambleSkeletonText(a.data(), a.size());
    // The order matters: the constructor gets one buffer and three lengths, with skeleton, atlas
    // and page image following each other without gaps.
    buf.insert(buf.end(), j.begin(), j.end());
    buf.insert(buf.end(), a.begin(), a.end());
    buf.insert(buf.end(), png.begin(), png.end());
    CSkeletonSprite built(buf.data(), static_cast<unsigned>(j.size()), static_cast<unsigned>(a.size()),
                          static_cast<unsigned>(png.size()), 16, 16);
    EXPECT_FALSE(built.HasData());
    built.Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);  // draws nothing
  }
}

TEST_F(SkeletonSprite, FilesLoadAndPagePathsStayInsideTheGamesFolders) {
  TemporarySaveArea area("tuffet_skel_");
  const std::vector<uint8_t> png = datafile::PNGPage(SkeletonPage(), 16, 16).blob;
  const std::string json = SkeletonJson(), atlas = kAtlas;
  ASSERT_TRUE(LoadSave::WriteFile("hero.png", png.data(), static_cast<int>(png.size())));
  ASSERT_TRUE(LoadSave::WriteFile("hero.json", json.data(), static_cast<int>(json.size())));
  ASSERT_TRUE(LoadSave::WriteFile("hero.atlas", atlas.data(), static_cast<int>(atlas.size())));
  std::string escaping = atlas;
  // 8 is the length of "hero.png". Only the page's name changes, so the atlas still parses and the
  // path is the one thing to refuse.
  escaping.replace(escaping.find("hero.png"), 8, "../../x.png");
  ASSERT_TRUE(LoadSave::WriteFile("out.json", json.data(), static_cast<int>(json.size())));
  ASSERT_TRUE(LoadSave::WriteFile("out.atlas", escaping.data(), static_cast<int>(escaping.size())));
  {
    // Only the skeleton document is named; the atlas is found beside it under the same base name,
    // which is why the files are written in pairs.
    CSkeletonSprite fromFiles("hero.json");
    ASSERT_TRUE(fromFiles.HasData()) << fromFiles.m_error;
    EXPECT_EQ(fromFiles.m_pAtlas->pages[0].width, 16);
    EXPECT_GT(fromFiles.m_pAtlas->pages[0].texture, 0);
    EXPECT_NE(std::string(log_.Text()).find("Default skin name: default"), std::string::npos);
    CSkeletonSprite escaped("out.json");
    ASSERT_TRUE(escaped.HasData());  // the documents are sound; the page image is not read
    // -1 marks a page without a texture. A page that cannot be read does not take the skeleton
    // data with it.
    EXPECT_EQ(escaped.m_pAtlas->pages[0].texture, -1);
    EXPECT_NE(std::string(log_.Text()).find("refused: it leaves the game's folders"), std::string::npos);
  }
  // Sprite_Add puts its sprite in the sprite table, so the table is set up first. The checks above
  // built their objects directly and did not need it.
  Sprite_Init();
  const int index = Sprite_Add("hero.json", 1, false, false, false, true, 0, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Sprite_Data(index)->m_kind, SPRITE_SKELETON);
}

TEST_F(SkeletonSprite, AnimationOfNoLengthStaysAtFrameZero) {
  std::string json = SkeletonJson();
  // Replaces 13 characters, the length of the text searched for, and so turns the two-second
  // "idle" into an animation of no length.
  json.replace(json.find("\"duration\": 2"), 13, "\"duration\": 0");
  CSprite* s = Load(json);
  CSkeletonInstance state(s->m_pSkeletonSprite);
  state.SelectAnimation("idle");
  state.SetImageIndex(0, 5);
  EXPECT_EQ(state.ImageIndex(0), 0.0f);
  state.SetAnimationTransformTime(1.5f, 0, 0, 1, 1, 0);
  EXPECT_EQ(state.m_frame, 0);
  // Working out a position within a length of zero can end in 0/0, and a NaN time would spoil each
  // pose after it.
  EXPECT_FALSE(std::isnan(state.m_pAnimationState->tracks[0].time));
}

// An event script that changes the sprite or destroys the instance releases
// the state being posed: it must live until the pose returns.
TEST_F(SkeletonSprite, StateReleasedInsideItsEventsLivesUntilThePoseReturns) {
  CSprite* s = Load();
  static CSkeletonInstance* doomed;
  doomed = new CSkeletonInstance(s->m_pSkeletonSprite);
  g_SkeletonHooks.performEvent = [](CInstance*, int subtype) {
    if (subtype == kSkeletonUpdateEvent || subtype == kSkeletonAnimationEvent) {
      // Clearing the pointer keeps the second event of the same pose from releasing the state
      // twice.
      CSkeletonInstance::Release(doomed);
      doomed = nullptr;
    }
  };
  CSkeletonSprite::ms_drawInstance = reinterpret_cast<CInstance*>(s);
  // The handler sets doomed to null in the middle of the call, so the test keeps its own pointer
  // to call through. It must not be used once the pose has returned.
  CSkeletonInstance* state = doomed;
  // Frame 4 lies past the event on frame 3, so both kinds of event reach the handler within this
  // one call.
  state->SetAnimationTransform(4, 0, 0, 1, 1, 0, reinterpret_cast<CInstance*>(s));  // event 59, then 58
  EXPECT_EQ(doomed, nullptr);  // released inside the event and gone after the pose (the sanitizer checks the use)
}

}  // namespace
