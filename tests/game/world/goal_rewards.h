// goal_rewards.h -- what a met area goal leaves behind in the level in
// play: its flag set for good, its one treasure-map piece of the right
// quarter waiting in the mailbox, and its one goal sound.
#pragma once

#include <vector>

#include "game/world/world_support.h"
#include "tests/game/sound_log.h"

namespace gametest {

// The treasure-map pieces, those culled by distance as well (a piece is
// made at the world's origin, often far from the camera).
inline std::vector<int> TreasureMapPieces() {
  std::vector<int> out;
  game::With(nullptr, nullptr, game_ids::kObject_obj_treasure_map,
             [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
  for (int i = 0; i < game::Get(game::kWorld, game_ids::kSlot_culled_obj_count); ++i) {
    int id = static_cast<int>(game::GetAt(game::kWorld, game_ids::kSlot_culled_obj, i));
    if (game::GetBuiltin(id, g_VAR_object_index) == game_ids::kObject_obj_treasure_map) out.push_back(id);
  }
  return out;
}

// The goal sounds asked for so far (no other sound plays at gain 0.05
// without a place in the world).
inline std::vector<SoundRequest> GoalSounds(const SoundLog& sounds) {
  std::vector<SoundRequest> out;
  for (const SoundRequest& r : sounds.requests())
    if (!r.world && (r.asset == 95 || r.asset == 96)) out.push_back(r);
  return out;
}

// The goal of the flag met once and for good, with its piece of the
// quarter and its one sound; the piece waits in the mailbox. The piece's
// id, or -1 when there is not exactly one piece and one sound. The piece
// is made at the world's origin; looked at steps after the goal was met
// it may lie up to settled off it, nudged in its first step.
inline int ExpectRewarded(const SoundLog& sounds, int flag, int quarter, double settled = 0) {
  EXPECT_EQ(game::Get(game::kWorld, flag), 1);
  EXPECT_EQ(game::GetGlobal(game_ids::kSlot_treasure_maps_spawned), quarter + 1);
  std::vector<int> pieces = TreasureMapPieces();
  EXPECT_EQ(pieces.size(), 1u);
  std::vector<SoundRequest> played = GoalSounds(sounds);
  EXPECT_EQ(played.size(), 1u);
  if (pieces.size() != 1 || played.size() != 1) return -1;
  int piece = pieces[0];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(game::GetAt(piece, game_ids::kSlot_pieces, i), i == quarter ? 1 : 0) << i;
  EXPECT_EQ(game::GetBuiltin(piece, g_VAR_image_index), quarter);
  EXPECT_EQ(game::Get(piece, game_ids::kSlot_in_brievenbus), 1);
  EXPECT_NEAR(game::X(piece), 0, settled);
  EXPECT_NEAR(game::Y(piece), 0, settled);
  EXPECT_EQ(played[0].gain, 0.05);
  if (quarter == 3) {
    EXPECT_EQ(played[0].asset, 95);
    EXPECT_EQ(played[0].pitch, 1);
  } else {
    EXPECT_EQ(played[0].asset, 96);
    EXPECT_TRUE(played[0].pitch >= 0.9 && played[0].pitch <= 1.1) << played[0].pitch;
  }
  return piece;
}

}  // namespace gametest
