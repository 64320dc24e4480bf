// registry_test.cpp -- the game's lists: removal in place from the world's
// own arrays, ignore lists, beam connections, the static marking of
// colliders and the culling of far instances, with each collider listed
// once in the registry or, while culled, nowhere.
#include <cmath>

#include "tests/game/game_room.h"

// Checks the scripts that add, move and remove ids in the game's array-and-count lists, where the
// count slot says how many leading cells are live. The tests make instances through the fixture,
// list colliders with Register, run a script and read the lists back as vectors, so order is
// compared as well as membership. The lists sit on the world, or on one beam or ball for ignore
// lists and connections. Steps within a test build on the state that earlier calls left. The link
// records declared here give the container test its built-in list functions.
extern LinkFunctionRecord g_FUNC_ds_list_create, g_FUNC_ds_list_add;

namespace {

using namespace gametest;
using game::kWorld;

class Registry : public GameRoom {
 protected:
  // The count slot alone decides where the list ends, so cells past it, such as leftovers of a
  // removal, do not show up in the result.
  static std::vector<double> List(int slot, int countSlot, int owner = kWorld) {
    std::vector<double> out;
    for (int i = 0; i < static_cast<int>(game::Get(owner, countSlot)); ++i) out.push_back(game::GetAt(owner, slot, i));
    return out;
  }
  static std::vector<double> Balls() { return List(kSlot_ball_obj, kSlot_ball_count); }
  static std::vector<double> StaticBalls() { return List(kSlot_static_ball_obj, kSlot_static_ball_count); }
  static std::vector<double> Beams() { return List(kSlot_capsule_obj, kSlot_capsule_count); }
  static std::vector<double> StaticBeams() { return List(kSlot_static_capsule_obj, kSlot_static_capsule_count); }
  static std::vector<double> Posts() { return List(kSlot_misc_collider, kSlot_misc_collider_count); }
  static std::vector<double> Culled() { return List(kSlot_culled_obj, kSlot_culled_obj_count); }
  // Lists id as the collider objects' Create events do; a collider whose
  // own Create listed it already stays listed once.
  static void Register(int slot, int countSlot, int id) {
    for (double listed : List(slot, countSlot))
      if (listed == id) return;
    // The old count is the index of the first free cell: with two ids listed, the new one goes to
    // cell 2 and the count becomes 3.
    double n = game::Get(kWorld, countSlot);
    game::SetAt(kWorld, slot, static_cast<int>(n), id);
    game::Set(kWorld, countSlot, n + 1);
  }
  // Widens the ids to double so that they compare directly with what List returns; an int fits a
  // double exactly, so no tolerance is needed.
  static std::vector<double> Ids(std::initializer_list<int> ids) { return std::vector<double>(ids.begin(), ids.end()); }
  double Id(int id) { return static_cast<double>(id); }
  // Tells whether a walk over an object's instances reaches id. The tests see deactivation this
  // way: a culled instance can still be read by id but drops out of the walk.
  bool Visited(int object, int id) {
    SWithIterator it;
    CInstance* s = nullptr;
    CInstance* o = nullptr;
    bool found = false;
    // The body reads s before the first call for a next instance, so the loop may be entered only
    // when the walk has at least one.
    if (QXOSL_NewWithIterator(&it, &s, &o, object) > 0) {
      do found = found || game::SelfId(s) == id;
      while (QXOSL_WithIteratorNext(&it, &s, &o));
    }
    // Runs for an empty walk too, so the iterator is deleted on either path.
    QXOSL_DeleteWithIterator(&it, &s, &o);
    return found;
  }
};

// The script returns the shortened count and moves the cells behind the first match down by one.
// Removing 7 from 5, 7, 9, 7 shifts 9 and the second 7 and leaves the last cell as it was: 5, 9,
// 7, 7 with a count of 3. An absent value such as 8 changes nothing, and neither does 9 with a
// count of 2, since it lies in cell 2, past the end.
TEST_F(Registry, RemovalChangesTheWorldsOwnArrayInPlace) {
  struct Case {
    double count, value, newCount;
    std::vector<double> after;
  } cases[] = {
      {4, 7, 3, {5, 9, 7, 7}},
      {4, 8, 4, {5, 7, 9, 7}},
      {2, 9, 2, {5, 7, 9, 7}},
  };
  for (const Case& c : cases) {
    double cells[] = {5, 7, 9, 7};
    for (int i = 0; i < 4; ++i) game::SetAt(kWorld, kSlot_ball_obj, i, cells[i]);
    QXRValue arr, count(c.count), value(c.value), result;
    // ARRAY_INDEX_NONE asks for the whole array instead of one cell. The script is handed this
    // value while the check below reads the world's slot, so a change made to a copy would fail
    // the test.
    game::GetValueAt(kWorld, kSlot_ball_obj, ARRAY_INDEX_NONE, &arr);
    QXRValue* args[] = {&arr, &count, &value};
    osl_Script_remove_from_array(Self(), Self(), result, 3, args);
    EXPECT_EQ(REAL_RValue_Ex(&result), c.newCount);
    // Puts the count back to 4 so that Balls also returns the cell behind the new end; with 3 the
    // leftover 7 would go unchecked.
    game::Set(kWorld, kSlot_ball_count, 4);
    EXPECT_EQ(Balls(), c.after) << "value " << c.value;
  }
}

TEST_F(Registry, IgnoreListsAnswerForEitherSideAndKeepRepeats) {
  int a = Node(kObject_obj_ball, 0, 0, 0), b = Node(kObject_obj_ball, 0, 0, 0), c = Node(kObject_obj_ball, 0, 0, 0);
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(a), Id(b)}), 0);
  Call(osl_Script_add_to_ignore_list, {Id(a), Id(b)});
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(a), Id(b)}), 1);
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(b), Id(a)}), 1);
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(a), Id(c)}), 0);
  // The pair is stored on a alone, so the query with the sides swapped has to look at both lists.
  EXPECT_EQ(game::Get(b, kSlot_ignore_list_length), 0);
  // A second add stores b on a's list again, so it takes two removals to forget the pair. The
  // second removal names the sides in the other order and must still find the entry on a.
  Call(osl_Script_add_to_ignore_list, {Id(a), Id(b)});
  Call(osl_Script_remove_from_ignore_list, {Id(a), Id(b)});
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(a), Id(b)}), 1);
  Call(osl_Script_remove_from_ignore_list, {Id(b), Id(a)});
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(a), Id(b)}), 0);
}

// A connection is spread over parallel arrays on the first beam that share an index: partner,
// place along each beam, distance and lerp. Beside them go an ignore entry on the first beam and a
// my_cons entry on both. A disconnect has to shorten them together, or one partner's values would
// end up beside another's id.
TEST_F(Registry, TiedBeamsKeepOneWholeRecordEachOnTheFirstBeam) {
  int a = Beam({0, 0, 0}, {100, 0, 0});
  int b = Beam({50, 30, 40}, {50, 80, 40});
  int c = Beam({0, 0, 0}, {0, 10, 0});
  int d = Beam({0, 0, 0}, {0, 0, 10});
  Call(osl_Script_connect_capsules, {Id(a), 0.5, Id(b), 0});
  EXPECT_EQ(List(kSlot_connections_capsules, kSlot_connect_list_length, a), Ids({b}));
  EXPECT_EQ(game::Get(b, kSlot_connect_list_length), 0);
  EXPECT_EQ(List(kSlot_ignore_list, kSlot_ignore_list_length, a), Ids({b}));
  EXPECT_EQ(game::Get(b, kSlot_ignore_list_length), 0);
  EXPECT_EQ(List(kSlot_my_cons, kSlot_my_cons_count, a), Ids({b}));
  EXPECT_EQ(List(kSlot_my_cons, kSlot_my_cons_count, b), Ids({a}));
  // A's midpoint (50, 0, 0) to B's own position (50, 30, 40): 50.
  EXPECT_NEAR(game::GetAt(a, kSlot_connections_dist, 0), 50, 1e-4);
  EXPECT_EQ(game::GetAt(a, kSlot_connections_t1, 0), 0.5);
  EXPECT_EQ(game::GetAt(a, kSlot_connections_t2, 0), 0);
  EXPECT_EQ(game::GetAt(a, kSlot_connections_lerp, 0), 0);

  Call(osl_Script_connect_capsules, {Id(a), 0.25, Id(c), 1});
  Call(osl_Script_connect_capsules, {Id(a), 0.75, Id(d), 1});
  // Gives d's record, at index 2, a lerp that can be recognised. Once c is cut out of index 1, the
  // 0.5 must turn up there along with d's other values.
  game::SetAt(a, kSlot_connections_lerp, 2, 0.5);
  Call(osl_Script_disconnect_capsules, {Id(a), Id(c)});
  EXPECT_EQ(List(kSlot_connections_capsules, kSlot_connect_list_length, a), Ids({b, d}));
  EXPECT_EQ(game::GetAt(a, kSlot_connections_t1, 1), 0.75);
  EXPECT_EQ(game::GetAt(a, kSlot_connections_lerp, 1), 0.5);
  // Beam a at 0.75 is (75, 0, 0) and d at 1 is its far end (0, 0, 10), so the distance is about
  // 75.66.
  EXPECT_NEAR(game::GetAt(a, kSlot_connections_dist, 1), std::sqrt(75.0 * 75 + 100), 1e-4);
  EXPECT_EQ(List(kSlot_my_cons, kSlot_my_cons_count, a), Ids({b, d}));
  EXPECT_EQ(game::Get(c, kSlot_my_cons_count), 0);
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(a), Id(c)}), 0);
  // Untying from the other side finds the record on the first beam.
  Call(osl_Script_disconnect_capsules, {Id(b), Id(a)});
  EXPECT_EQ(List(kSlot_connections_capsules, kSlot_connect_list_length, a), Ids({d}));
  EXPECT_EQ(Call(osl_Script_is_in_ignore_list, {Id(a), Id(b)}), 0);
}

TEST_F(Registry, ListContainmentUsesTheContainerPrecision) {
  double list = game::Builtin(Self(), Self(), g_FUNC_ds_list_create, {});
  game::Builtin(Self(), Self(), g_FUNC_ds_list_add, {list, 3});
  EXPECT_EQ(Call(osl_Script_ds_list_contains, {list, 3}), 1);
  // Lies 1e-9 from the stored 3 and still counts as found; an exact comparison would answer 0.
  EXPECT_EQ(Call(osl_Script_ds_list_contains, {list, 3.000000001}), 1);
  EXPECT_EQ(Call(osl_Script_ds_list_contains, {list, 4}), 0);
}

// Taking an id out closes the gap and keeps the others in order, while putting one in appends it:
// b1, b2, b3 becomes b1, b3 and, after b2 returns, b1, b3, b2.
TEST_F(Registry, MarkingMovesBallsAndBeamsBetweenTheirDynamicAndStaticLists) {
  int b1 = Node(kObject_obj_ball, 0, 0, 0), b2 = Node(kObject_obj_ball, 0, 0, 0), b3 = Node(kObject_obj_ball, 0, 0, 0);
  for (int b : {b1, b2, b3}) Register(kSlot_ball_obj, kSlot_ball_count, b);
  int beam = Beam({0, 0, 0}, {100, 0, 0});
  Register(kSlot_capsule_obj, kSlot_capsule_count, beam);

  Call(osl_Script_mark_as_static, {Id(b2)});
  EXPECT_EQ(Balls(), Ids({b1, b3}));
  EXPECT_EQ(StaticBalls(), Ids({b2}));
  Call(osl_Script_mark_as_static, {Id(beam)});
  EXPECT_EQ(Beams(), Ids({}));
  EXPECT_EQ(StaticBeams(), Ids({beam}));
  // A beam is two instances with one entry in the list, so the flag has to be carried to the
  // second end separately.
  EXPECT_EQ(game::Get(game::Ander(beam), kSlot_is_static), 1);
  // Already static: nothing changes.
  Call(osl_Script_mark_as_static, {Id(b2)});
  EXPECT_EQ(StaticBalls(), Ids({b2}));
  // Unmarked, the ball comes back at the end of its list.
  Call(osl_Script_unmark_as_static, {Id(b2)});
  EXPECT_EQ(Balls(), Ids({b1, b3, b2}));
  EXPECT_EQ(StaticBalls(), Ids({}));
  EXPECT_EQ(game::Get(b2, kSlot_is_static), 0);
  // A beam whose second end is gone still moves back.
  game::Set(beam, kSlot_ander, 99999999);
  Call(osl_Script_unmark_as_static, {Id(beam)});
  EXPECT_EQ(Beams(), Ids({beam}));
  EXPECT_EQ(StaticBeams(), Ids({}));
}

TEST_F(Registry, DescendantsOfTheColliderObjectsCountAsTheirKind) {
  int log = Node(kObject_obj_balk, 0, 0, 0);
  // The log is made as a single node, so its second end is set by hand before it is handled as a
  // beam.
  game::Set(log, kSlot_ander, Node(kObject_obj_moveable, 0, 0, 0));
  Register(kSlot_capsule_obj, kSlot_capsule_count, log);
  int stick = Node(kObject_obj_stok, 0, 0, 0);
  Register(kSlot_ball_obj, kSlot_ball_count, stick);
  int fencePost = Node(kObject_obj_paaltje, 0, 0, 0);
  Register(kSlot_misc_collider, kSlot_misc_collider_count, fencePost);
  Call(osl_Script_mark_as_static, {Id(log)});
  Call(osl_Script_mark_as_static, {Id(stick)});
  EXPECT_EQ(StaticBeams(), Ids({log}));
  EXPECT_EQ(StaticBalls(), Ids({stick}));
  Call(osl_Script_cull_object, {Id(fencePost)});
  EXPECT_EQ(Posts(), Ids({}));
  Call(osl_Script_uncull_object, {Id(fencePost)});
  EXPECT_EQ(Posts(), Ids({fencePost}));
  // The post's trip through culling and back must leave the ball lists alone.
  EXPECT_EQ(StaticBalls(), Ids({stick}));
}

TEST_F(Registry, AColliderFlaggedDirectlyIsNeverListedTwice) {
  // A ball that set its flag itself while staying in ball_obj.
  int ball = Node(kObject_obj_ball, 0, 0, 0);
  Register(kSlot_ball_obj, kSlot_ball_count, ball);
  // Flag and list now disagree: is_static says 1 while the id is still in ball_obj. An unmark that
  // simply appended would list the ball twice.
  game::Set(ball, kSlot_is_static, 1);
  Call(osl_Script_unmark_as_static, {Id(ball)});
  EXPECT_EQ(Balls(), Ids({ball}));
  // Culling it while flagged takes it out of every ball list; unculling
  // lists it once, where its flag says.
  game::Set(ball, kSlot_is_static, 1);
  Call(osl_Script_cull_object, {Id(ball)});
  EXPECT_EQ(Balls(), Ids({}));
  Call(osl_Script_uncull_object, {Id(ball)});
  EXPECT_EQ(StaticBalls(), Ids({ball}));
  EXPECT_EQ(Balls(), Ids({}));
}

TEST_F(Registry, CullingTakesCollidersOutRecordsAndDeactivatesThemAndUncullingReturnsThem) {
  int b1 = Node(kObject_obj_ball, 0, 0, 0), b2 = Node(kObject_obj_ball, 0, 0, 0), b3 = Node(kObject_obj_ball, 0, 0, 0);
  for (int b : {b1, b2, b3}) Register(kSlot_ball_obj, kSlot_ball_count, b);
  int post = Node(kObject_obj_cylinder, 0, 0, 0);
  // The flag must not send the post to a static ball list when it returns; the last check of this
  // test covers that.
  game::Set(post, kSlot_is_static, 1);
  Register(kSlot_misc_collider, kSlot_misc_collider_count, post);
  // Is put in no collider list here, yet culling must still record it.
  int decoration = Node(kObject_obj_moveable, 0, 0, 0);

  EXPECT_EQ(Call(osl_Script_obj_is_culled, {Id(b2)}), 0);
  Call(osl_Script_cull_object, {Id(b2)});
  EXPECT_EQ(Balls(), Ids({b1, b3}));
  EXPECT_EQ(Culled(), Ids({b2}));
  EXPECT_EQ(Call(osl_Script_obj_is_culled, {Id(b2)}), 1);
  EXPECT_FALSE(Visited(kObject_obj_ball, b2));
  EXPECT_EQ(game::Get(b2, kSlot_mass), 10);  // still readable by id
  // Culled once: a second call records nothing more.
  Call(osl_Script_cull_object, {Id(b2)});
  EXPECT_EQ(Culled(), Ids({b2}));

  Call(osl_Script_cull_object, {Id(post)});
  Call(osl_Script_cull_object, {Id(decoration)});
  EXPECT_EQ(Posts(), Ids({}));
  // Culled ids stand in the order of the calls, whatever their kind.
  EXPECT_EQ(Culled(), Ids({b2, post, decoration}));

  Call(osl_Script_uncull_object, {Id(b2)});
  EXPECT_EQ(Balls(), Ids({b1, b3, b2}));
  EXPECT_TRUE(Visited(kObject_obj_ball, b2));
  EXPECT_EQ(Call(osl_Script_obj_is_culled, {Id(b2)}), 0);
  Call(osl_Script_uncull_object, {Id(post)});
  EXPECT_EQ(Posts(), Ids({post}));
  EXPECT_EQ(Culled(), Ids({decoration}));
  EXPECT_EQ(StaticBalls(), Ids({}));
}

TEST_F(Registry, CullingLeavesInstancesThatShouldNotCullAndTreatsUnflaggedOnesAsDynamic) {
  int keep = Node(kObject_obj_ball, 0, 0, 0);
  // With should_cull at 0 the cull call must do nothing: the ball stays listed, is not recorded
  // and remains active.
  game::Set(keep, kSlot_should_cull, 0);
  Register(kSlot_ball_obj, kSlot_ball_count, keep);
  Call(osl_Script_cull_object, {Id(keep)});
  EXPECT_EQ(Balls(), Ids({keep}));
  EXPECT_EQ(Culled(), Ids({}));
  EXPECT_TRUE(Visited(kObject_obj_ball, keep));
  // A ball without any is_static variable comes back as a dynamic ball.
  int bare = Make(kObject_obj_ball, 0, 0);
  // Lets the cull go ahead, so that the missing is_static is what the case tests.
  game::Set(bare, kSlot_should_cull, 1);
  Call(osl_Script_cull_object, {Id(bare)});
  Call(osl_Script_uncull_object, {Id(bare)});
  EXPECT_EQ(Balls(), Ids({keep, bare}));
}

}  // namespace
