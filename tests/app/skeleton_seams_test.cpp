// The start-up's seams give skeleton sprites what they need of the shell:
// Other events on the instance, the event-data map, the frames a second of
// the game and the instance's own skeleton state.
#include <gtest/gtest.h>

#include "engine/app/wiring.h"
#include "engine/builtins/variables_game.h"
#include "engine/datafile/game_header.h"
#include "engine/object/instance.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/skeleton_sprite.h"

namespace {

TEST(SkeletonSeams, StartUpFillsTheSkeletonHooks) {
  const SkeletonHooks before = g_SkeletonHooks;
  const bool vireo = g_isVireo;
  Wiring_Install();
  ASSERT_NE(g_SkeletonHooks.performEvent, nullptr);
  ASSERT_NE(g_SkeletonHooks.setEventData, nullptr);
  ASSERT_NE(g_SkeletonHooks.framesPerSecond, nullptr);
  ASSERT_NE(g_SkeletonHooks.instanceState, nullptr);
  // First-generation data without a room: 30 frames a second.
  g_isVireo = false;
  CRoom* room = Run_Room;
  Run_Room = nullptr;
  EXPECT_EQ(g_SkeletonHooks.framesPerSecond(), 30);
  Run_Room = room;
  g_SkeletonHooks.setEventData(7);
  EXPECT_EQ(g_EventDataMap, 7);
  g_SkeletonHooks.setEventData(-1);
  EXPECT_EQ(g_EventDataMap, -1);
  // An instance without a skeleton sprite has no state; an Other event on an
  // instance of no object does nothing.
  CInstance plain{0, 0, 100001, -1, false};
  EXPECT_EQ(g_SkeletonHooks.instanceState(&plain), nullptr);
  g_SkeletonHooks.performEvent(&plain, kSkeletonUpdateEvent);
  g_isVireo = vireo;
  g_SkeletonHooks = before;
}

}  // namespace
