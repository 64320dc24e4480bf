// action_builtins_test.cpp -- the action family on a headless room: the 136
// rows in their order with counts and flags, action_move's keypad, the
// relative flag scoped to its event, relative alarms, no-more-lives and
// no-more-health raised once, dice, alignment, instance counts, timelines,
// the health-bar colour tables, random moves of an instance larger than the
// room, the particle slot errors, and the particle actions' real systems,
// types, emitters, particles and effects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/rvalue.h"
#include "engine/core/game_format.h"
#include "engine/draw/action_builtins.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"
#include "engine/object/event.h"
#include "room/instance_commands_fixture.h"

namespace {

using commands_test::Room;

// The text is allocated by QXCreateString and belongs to the caller. Act releases it after the
// call; a value made here and passed some other way needs its own FREE_RValue.
RValue S(const char* text) {
  RValue v{};
  QXCreateString(&v, text);
  return v;
}

// Fixture for the action cases. The actions keep their state in globals and in Function_Action's
// static slots, which outlive a case, so SetUp gives them known values and TearDown clears them
// again before the room goes.
class Actions : public Room {
 protected:
  // The room comes first because Object and Add put things into it. The instance stands at (100,
  // 100), the base of the relative results below: an x of 5 with the flag set gives 105.
  void SetUp() override {
    Room::SetUp();
    savedVireo_ = g_isVireo;
    g_isVireo = false;
    // A fixed seed makes the random actions give the same results on each run.
    InitRandom(99);
    INITIALIZE_Particle_Main();
    InitActionFunctions();
    Argument_Relative = 0;
    // Known starting values: the life tests below count on 3, and the health test on 100 being
    // greater than 50.
    Lives = 3;
    Health = 100;
    obj = Object();
    self = Add(obj, 100, 100);
  }
  // Undoes SetUp in reverse: the room is taken down last. Setting part_syst to -1 keeps the next
  // case from starting with the id of a system made in this one.
  void TearDown() override {
    Argument_Relative = 0;
    INITIALIZE_Particle_Main();
    Function_Action::part_syst = -1;
    g_isVireo = savedVireo_;
    Room::TearDown();
  }
  // Calls the action on self; the text arguments made by S are released.
  RValue Act(const char* name, std::initializer_list<RValue> args) {
    // The arguments are released only after the call, so the action can still read its texts. An
    // initializer_list holds const elements, so the loop takes each one as a copy to have
    // something FREE_RValue can write to. The result is handed to the caller unreleased.
    RValue result = Call(name, args, self);
    for (RValue a : args) FREE_RValue(&a);
    return result;
  }
  int obj = -1;
  // The instance Act passes as the caller of each action; the cases read its position, speed,
  // alarms and timeline to see what the action did.
  CInstance* self = nullptr;
  bool savedVireo_ = false;
};

// Looks each name up and compares its id with the one before, so a row that is registered out of
// order fails under its own name. The ids have to rise but need not be adjacent.
TEST_F(Actions, TheRowsRegisterInTheirOrderWithCountsAndFlags) {
  struct Row {
    const char* name;
    int count;
    bool flag;
  };
  // Every row of the family in order: name, argument count, flag.
  const Row rows[] = {
      {"action_path_old", 3, false}, {"action_set_sprite", 2, false}, {"action_draw_font", 1, false},
      {"action_draw_font_old", 6, false}, {"action_fill_color", 1, false}, {"action_fill_colour", 1, false},
      {"action_line_color", 1, false}, {"action_line_colour", 1, false}, {"action_highscore", 0, false},
      {"action_set_relative", 1, false}, {"action_move", 2, false}, {"action_set_motion", 2, false},
      {"action_set_hspeed", 1, false}, {"action_set_vspeed", 1, false}, {"action_set_gravity", 2, false},
      {"action_set_friction", 1, false}, {"action_move_point", 3, false}, {"action_move_to", 2, false},
      {"action_move_start", 0, false}, {"action_move_random", 2, false}, {"action_snap", 2, false},
      {"action_wrap", 1, false}, {"action_reverse_xdir", 0, false}, {"action_reverse_ydir", 0, false},
      {"action_move_contact", 3, false}, {"action_bounce", 2, false}, {"action_path", 4, false},
      {"action_path_end", 0, false}, {"action_path_position", 1, false}, {"action_path_speed", 1, false},
      {"action_linear_step", 4, false}, {"action_potential_step", 4, false}, {"action_kill_object", 0, false},
      {"action_create_object", 3, false}, {"action_create_object_motion", 5, false},
      {"action_create_object_random", 6, false}, {"action_change_object", 2, false},
      {"action_kill_position", 2, false}, {"action_sprite_set", 3, false}, {"action_sprite_transform", 4, true},
      {"action_sprite_color", 2, true}, {"action_sprite_colour", 2, true}, {"action_sound", 2, false},
      {"action_end_sound", 1, false}, {"action_if_sound", 1, false}, {"action_another_room", 1, false},
      {"action_current_room", 0, false}, {"action_previous_room", 0, false}, {"action_next_room", 0, false},
      {"action_if_previous_room", 0, false}, {"action_if_next_room", 0, false}, {"action_set_alarm", 2, false},
      {"action_sleep", 2, false}, {"action_set_timeline", 2, false}, {"action_set_timeline_position", 1, false},
      {"action_set_timeline_speed", 1, false}, {"action_timeline_set", 4, false},
      {"action_timeline_start", 0, false}, {"action_timeline_pause", 0, false}, {"action_timeline_stop", 0, false},
      {"action_message", 1, false}, {"action_show_info", 0, false}, {"action_show_video", 3, true},
      {"action_end_game", 0, false}, {"action_restart_game", 0, false}, {"action_save_game", 1, false},
      {"action_load_game", 1, false}, {"action_replace_sprite", 3, true}, {"action_replace_sound", 2, true},
      {"action_replace_background", 2, true}, {"action_if_empty", 3, false}, {"action_if_collision", 3, false},
      {"action_if", 1, false}, {"action_if_number", 3, false}, {"action_if_object", 3, false},
      {"action_if_question", 1, false}, {"action_if_dice", 1, false}, {"action_if_mouse", 1, false},
      {"action_if_aligned", 2, false}, {"action_execute_script", 6, false}, {"action_inherited", 0, false},
      {"action_if_variable", 3, false}, {"action_draw_variable", 3, false}, {"action_set_score", 1, false},
      {"action_if_score", 2, false}, {"action_draw_score", 3, false}, {"action_highscore_show", 11, false},
      {"action_highscore_clear", 0, false}, {"action_set_life", 1, false}, {"action_if_life", 2, false},
      {"action_draw_life", 3, false}, {"action_draw_life_images", 3, false}, {"action_set_health", 1, false},
      {"action_if_health", 2, false}, {"action_draw_health", 6, false}, {"action_set_caption", 6, false},
      {"action_partsyst_create", 1, true}, {"action_partsyst_destroy", 0, true}, {"action_partsyst_clear", 0, true},
      {"action_parttype_create_old", 6, true}, {"action_parttype_create", 6, true},
      {"action_parttype_color", 6, true}, {"action_parttype_colour", 6, true}, {"action_parttype_life", 3, true},
      {"action_parttype_speed", 6, true}, {"action_parttype_gravity", 3, true},
      {"action_parttype_secondary", 5, true}, {"action_partemit_create", 6, true},
      {"action_partemit_destroy", 1, true}, {"action_partemit_burst", 3, true}, {"action_partemit_stream", 3, true},
      {"action_cd_play", 2, true}, {"action_cd_stop", 0, true}, {"action_cd_pause", 0, true},
      {"action_cd_resume", 0, true}, {"action_cd_present", 0, true}, {"action_cd_playing", 0, true},
      {"action_set_cursor", 2, true}, {"action_webpage", 1, true}, {"action_draw_sprite", 4, false},
      {"action_draw_background", 4, false}, {"action_draw_text", 3, false},
      {"action_draw_text_transformed", 6, true}, {"action_draw_rectangle", 5, false},
      {"action_draw_gradient_hor", 6, true}, {"action_draw_gradient_vert", 6, true},
      {"action_draw_ellipse", 5, false}, {"action_draw_ellipse_gradient", 6, true}, {"action_draw_line", 4, false},
      {"action_draw_arrow", 5, false}, {"action_color", 1, false}, {"action_colour", 1, false},
      {"action_font", 2, false}, {"action_fullscreen", 1, false}, {"action_snapshot", 1, true},
      {"action_effect", 6, true},
  };
  // Guards the table itself: a row dropped from or added to the list above fails here, before the
  // function table is looked at.
  ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 136u);
  // Starts below zero so that a first row with id 0 passes the greater-than check.
  int previous = -1;
  for (const Row& r : rows) {
    int id = -1;
    // This has to be an ASSERT, since the id indexes the_functions in the lines below and stays -1
    // when the name is not found.
    ASSERT_TRUE(Code_Function_Find(r.name, &id)) << r.name;
    EXPECT_GT(id, previous) << r.name;
    previous = id;
    EXPECT_EQ(the_functions[id].argumentCount, r.count) << r.name;
    EXPECT_EQ(the_functions[id].flag, r.flag) << r.name;
  }
  // Paired names share one function.
  int a = -1, b = -1;
  // The lookups go unchecked here because the loop above has already found both names, or the case
  // would have ended there.
  Code_Function_Find("action_sprite_color", &a);
  Code_Function_Find("action_sprite_colour", &b);
  EXPECT_EQ(the_functions[a].function, the_functions[b].function);
}

// Character i of the text stands for column i % 3 and row i / 3, counted from the bottom left.
// Index 0 is down-left (225 degrees), index 5 is right (0) and index 8 is up-right (45). The
// centre, index 4, stops the instance: the speed of 5 passed in is ignored and both values become
// 0.
TEST_F(Actions, MoveReadsTheKeypadFromTheBottomRowUp) {
  struct Case {
    const char* keys;
    float speed, wantSpeed, wantDirection;
  };
  const Case cases[] = {
      {"100000000", 4, 4, 225}, {"010000000", 3, 3, 270}, {"001000000", 3, 3, 315}, {"000100000", 3, 3, 180},
      {"000001000", 3, 3, 0},   {"000000100", 3, 3, 135}, {"000000010", 3, 3, 90},  {"000000001", 3, 3, 45},
      {"000010000", 5, 0, 0},
  };
  for (const Case& c : cases) {
    // Speed 1 and direction 33 are not among the wanted values, so each row passes only if the
    // action has written both.
    self->SetSpeed(1);
    self->SetDirection(33);
    Act("action_move", {S(c.keys), N(c.speed)});
    EXPECT_NEAR(self->m_speed, c.wantSpeed, 1e-4) << c.keys;
    EXPECT_NEAR(self->m_direction, c.wantDirection, 1e-4) << c.keys;
  }
  // No "1" changes nothing; a text of another length is refused.
  self->SetSpeed(2);
  self->SetDirection(10);
  // Nine characters are a valid keypad, so this call is accepted without effect; the next text has
  // eight and is refused with the error. Speed 2 and direction 10 have to survive both calls.
  Act("action_move", {S("000000000"), N(9)});
  Act("action_move", {S("10000000"), N(9)});
  EXPECT_EQ(LastError(), "Wrong argument to action_move().");
  EXPECT_NEAR(self->m_speed, 2, 1e-4);
  EXPECT_NEAR(self->m_direction, 10, 1e-4);
}

// Follows x through both modes: absolute 10 moves it from 100 to 10, then relative 10 moves it on
// to 20. The event handler then asks for 10 once more, and the result tells which mode was in
// force.
TEST_F(Actions, TheRelativeFlagLastsOnlyForItsEvent) {
  Act("action_move_to", {N(10), N(0)});
  EXPECT_EQ(self->m_x, 10);
  EXPECT_EQ(self->m_y, 0);
  Act("action_set_relative", {N(1)});
  Act("action_move_to", {N(10), N(0)});
  EXPECT_EQ(self->m_x, 20);
  // An event starts with the flag clear and gives it back when it ends.
  static CInstance* s_self;
  // The handler is a lambda without captures, so it cannot reach the fixture's members; a static
  // local can be named inside it without a capture.
  s_self = self;
  // Calls the action through the function table, since Act is a member of the fixture. Both
  // arguments are numbers, so there is no text to release.
  object_test::g_onRun = [](CInstance*, CInstance*) {
    RValue ten{}, zero{};
    RValue_SetReal(&ten, 10);
    RValue_SetReal(&zero, 0);
    RValue args[2] = {ten, zero};
    int id = -1;
    Code_Function_Find("action_move_to", &id);
    RValue result{};
    the_functions[id].function(result, s_self, s_self, 2, args);
  };
  Record(obj, EVENT_STEP, 0);
  Perform_Event(self, self, EVENT_STEP, 0);
  // From x = 20, a relative move would have given 30.
  EXPECT_EQ(self->m_x, 10);  // absolute inside the event
  EXPECT_EQ(Argument_Relative, 1);
  // The hook is global and its handler uses this case's instance, so it is taken out before that
  // instance goes.
  object_test::g_onRun = nullptr;
}

// The first argument is the number of steps and the second the alarm. Alarm 2 has 5 steps left and
// becomes 5 + 30 = 35. Alarm 3 is off at -1, which is not counted as time left: it becomes 30, not
// 29.
TEST_F(Actions, RelativeAlarmsAddToARunningAlarmOnly) {
  Act("action_set_relative", {N(1)});
  self->SetTimer(2, 5);
  Act("action_set_alarm", {N(30), N(2)});
  EXPECT_EQ(self->GetTimer(2), 35);
  self->SetTimer(3, -1);
  Act("action_set_alarm", {N(30), N(3)});
  EXPECT_EQ(self->GetTimer(3), 30);
}

// The events come from the change, not from the value: lives going from 1 to 0 raise event 6 and
// health going from 50 to -1 raises event 9, while the repeated calls at or below zero raise
// nothing. The last value is stored all the same, and health is not held at zero, hence -5.
TEST_F(Actions, NoMoreLivesAndNoMoreHealthAreRaisedOnce) {
  Record(obj, EVENT_OTHER, 6);
  Record(obj, EVENT_OTHER, 9);
  Act("action_set_life", {N(1)});
  Act("action_set_life", {N(0)});
  Act("action_set_life", {N(0)});
  Act("action_set_health", {N(50)});
  Act("action_set_health", {N(-1)});
  Act("action_set_health", {N(-5)});
  // Stops the case here if the count is wrong, as the next lines index both entries.
  ASSERT_EQ(object_test::g_ran.size(), 2u);
  EXPECT_EQ(object_test::g_ran[0].number, 6);
  EXPECT_EQ(object_test::g_ran[1].number, 9);
  EXPECT_EQ(Lives, 0);
  EXPECT_EQ(Health, -5);
}

// In the comparing actions the last argument picks the test: 0 is equal, 1 is less and 2 is
// greater. With two instances, {0, 2, 0} asks 2 == 2 and {0, 3, 1} asks 2 < 3, both true, while
// {0, 2, 1} asks 2 < 2 and gives 0. The rows name the object as a literal 0, so they rely on the
// fixture's object having that index.
TEST_F(Actions, TestsAnswerOneOrZero) {
  Add(obj, 0, 0);  // two instances of the object
  struct Case {
    const char* name;
    std::vector<double> args;
    double want;
  };
  // Alignment allows a small error: 0.0005 off the grid line at 2 * 16 still counts as aligned,
  // while 0.01 off, tested after the loop, does not. A grid size of 0 leaves that axis out of the
  // test.
  self->SetPosition(32.0005f, 0);
  const Case cases[] = {
      {"action_if_dice", {1}, 1},          {"action_if_dice", {0.5}, 1},         {"action_if_number", {0, 2, 0}, 1},
      {"action_if_number", {0, 3, 1}, 1},  {"action_if_number", {0, 1, 2}, 1},  {"action_if_number", {0, 2, 1}, 0},
      {"action_if_aligned", {16, 0}, 1},   {"action_if_aligned", {0, 0}, 1},     {"action_if_score", {0, 0}, 1},
      {"action_if_life", {3, 0}, 1},       {"action_if_life", {5, 1}, 1},        {"action_if_health", {50, 2}, 1},
  };
  // The rows hold vectors of varying length, which cannot be turned into the initializer_list Act
  // takes, so the function is called through the table.
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double d : c.args) args.push_back(N(d));
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &id));
    RValue result{};
    the_functions[id].function(result, self, self, static_cast<int>(args.size()), args.data());
    EXPECT_EQ(Real(result), c.want) << c.name << " " << c.args[0];
  }
  self->SetPosition(32.01f, 0);
  EXPECT_EQ(Real(Act("action_if_aligned", {N(16), N(0)})), 0);
  // Dice of many sides come up true about once in that many throws.
  InitRandom(5);
  int hits = 0;
  // A quarter of 2000 throws is 500; the tolerance of 0.05 accepts roughly 400 to 600 hits.
  for (int i = 0; i < 2000; ++i) hits += Real(Act("action_if_dice", {N(4)})) == 1;
  EXPECT_NEAR(hits / 2000.0, 0.25, 0.05);
}

// The arguments of action_timeline_set are index, position, start and loop. For start, 0 runs the
// timeline and 1 leaves it standing; for loop, 1 loops and 2 does not. action_set_timeline has no
// such choice and starts a stopped timeline.
TEST_F(Actions, TimelinesStartStopAndLoop) {
  Act("action_timeline_set", {N(2), N(5), N(1), N(2)});
  EXPECT_EQ(self->m_timelineIndex, 2);
  EXPECT_EQ(self->m_timelinePosition, 5);
  EXPECT_FALSE(self->m_timelineRunning);
  EXPECT_FALSE(self->m_timelineLoop);
  Act("action_timeline_set", {N(2), N(0), N(0), N(1)});
  EXPECT_TRUE(self->m_timelineRunning);
  EXPECT_TRUE(self->m_timelineLoop);
  Act("action_timeline_stop", {});
  EXPECT_FALSE(self->m_timelineRunning);
  EXPECT_EQ(self->m_timelinePosition, 0);
  Act("action_set_timeline", {N(4), N(3)});
  EXPECT_TRUE(self->m_timelineRunning);
}

// Spot checks of the tables: bar 0 has three different colours, bar 17 has the same colour at both
// ends. The back table reaches 0xFFFF00 one index earlier, at 16, and a negative index gives 0.
TEST_F(Actions, HealthBarColourTables) {
  uint32_t lo, mid, hi;
  Action_HealthBarColours(0, &lo, &mid, &hi);
  EXPECT_EQ(lo, 0x0000FFu);
  EXPECT_EQ(mid, 0x00FFFFu);
  EXPECT_EQ(hi, 0x00FF00u);
  Action_HealthBarColours(1, &lo, &mid, &hi);
  EXPECT_EQ(hi, 0xFFFFFFu);
  Action_HealthBarColours(17, &lo, &mid, &hi);
  EXPECT_EQ(lo, 0xFFFF00u);
  EXPECT_EQ(hi, 0xFFFF00u);
  Action_HealthBarColours(18, &lo, &mid, &hi);
  EXPECT_EQ(mid, 0u);
  EXPECT_EQ(Action_HealthBackColour(0), 0u);
  EXPECT_EQ(Action_HealthBackColour(4), 0xFFFFFFu);
  EXPECT_EQ(Action_HealthBackColour(16), 0xFFFF00u);
  EXPECT_EQ(Action_HealthBackColour(-1), 0u);
}

// The room is 8 wide and the sprite 16, so the room left for the move is 8 - 16 = -8. The instance
// ends at 0 on both axes; starting from 3 shows that the action really wrote the position.
TEST_F(Actions, ARandomMoveOfAnInstanceLargerThanTheRoomStaysInTheRange) {
  room->m_width = 8;
  room->m_height = 8;
  self->SetSpriteIndex(0);  // 16 x 16: the allowed range is empty
  self->SetPosition(3, 3);
  Act("action_move_random", {N(0), N(0)});
  EXPECT_EQ(self->m_x, 0);
  EXPECT_EQ(self->m_y, 0);
}

// Takes emitter slot 3 through empty, filled, and empty again, with the burst refused at both
// ends, then tries slot numbers outside the table.
TEST_F(Actions, EmitterSlotsMustHoldAnEmitterAndSlotsStayInTheTable) {
  Act("action_partemit_burst", {N(3), N(0), N(5)});
  EXPECT_EQ(LastError(), "The particle emitter must first be created.");
  // Read after the refused burst: the action makes the system before it finds the slot empty. The
  // id is kept to show that the next action uses the same system.
  int system = Function_Action::part_syst;
  ASSERT_TRUE(ParticleSystem_Exists(system)) << "made by the first particle action";
  Act("action_partemit_create", {N(3), N(0), N(0), N(10), N(0), N(10)});
  EXPECT_EQ(Function_Action::part_syst, system);
  EXPECT_TRUE(ParticleSystem_Emitter_Exists(system, Function_Action::part_emit[3]));
  Act("action_partemit_burst", {N(3), N(0), N(5)});
  EXPECT_EQ(LastError(), "");
  Act("action_partemit_destroy", {N(3)});
  EXPECT_EQ(Function_Action::part_emit[3], -1);
  Act("action_partemit_burst", {N(3), N(0), N(5)});
  EXPECT_EQ(LastError(), "The particle emitter must first be created.");
  // Setting a property of an empty type slot makes the type first, so no create call is needed.
  Act("action_parttype_life", {N(2), N(10), N(20)});
  EXPECT_TRUE(ParticleType_Exists(Function_Action::part_type[2]));
  // The values are the last one below the table, the first one above it and one far outside; type
  // slots and emitter slots have the same limits.
  for (double slot : {-1.0, 16.0, 1000.0}) {
    Act("action_parttype_life", {N(slot), N(1), N(2)});
    EXPECT_EQ(LastError(), "The particle slot must lie between 0 and 15.") << slot;
    Act("action_partemit_create", {N(slot), N(0), N(0), N(1), N(0), N(1)});
    EXPECT_EQ(LastError(), "The particle slot must lie between 0 and 15.") << slot;
  }
  // Creating the system empties the slots, so slot 2, filled above, goes back to -1.
  Act("action_partsyst_create", {N(0)});
  EXPECT_EQ(Function_Action::part_type[2], -1);
}

// The type actions set the slot's real type as their rows say.
TEST_F(Actions, TypeActionsSetTheSlotTypes) {
  // The old form takes slot, shape, smallest and largest size and two colours. The newer one takes
  // slot, shape, sprite, the two sizes and the size change per step.
  Act("action_parttype_create_old", {N(0), N(2), N(1), N(3), N(0x0000FF), N(0x00FF00)});
  Act("action_parttype_create", {N(1), N(4), N(0), N(0.5), N(2), N(0.25)});
  ASSERT_TRUE(ParticleSystem_Exists(Function_Action::part_syst));
  // These pointers are read again after the later actions, so the case also relies on those
  // actions changing a slot's type in place and not replacing it.
  const RParticleType* a = ParticleType_Get(Function_Action::part_type[0]);
  const RParticleType* b = ParticleType_Get(Function_Action::part_type[1]);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, b);
  EXPECT_EQ(a->shape, 2);
  EXPECT_EQ(a->sizeMin, 1);
  EXPECT_EQ(a->sizeMax, 3);
  EXPECT_EQ(a->sizeIncrement, 0);
  EXPECT_EQ(a->colourMode, kPartColourTwo);
  EXPECT_EQ(a->colour[0], 0x0000FF);
  EXPECT_EQ(a->colour[1], 0x00FF00);
  EXPECT_EQ(b->shape, 4);
  EXPECT_EQ(b->sprite, 0);
  EXPECT_TRUE(b->animate);
  EXPECT_FALSE(b->stretch);
  EXPECT_FALSE(b->randomFrame);
  EXPECT_EQ(b->sizeMin, 0.5f);
  EXPECT_EQ(b->sizeMax, 2);
  EXPECT_EQ(b->sizeIncrement, 0.25f);

  // The second argument picks how the colours are used: 1 changes from the first to the second
  // over the particle's life, 0 mixes them. The last two are the alpha at the start and at the
  // end.
  Act("action_parttype_color", {N(0), N(1), N(0x102030), N(0x405060), N(0.75), N(0.25)});
  Act("action_parttype_color", {N(1), N(0), N(0x102030), N(0x405060), N(1), N(0.5)});
  EXPECT_EQ(a->colourMode, kPartColourTwo) << "changing";
  EXPECT_EQ(a->colour[1], 0x405060);
  EXPECT_EQ(a->alphaStart, 0.75f);
  EXPECT_EQ(a->alphaEnd, 0.25f);
  EXPECT_EQ(b->colourMode, kPartColourMix) << "mixed";
  EXPECT_EQ(b->alphaEnd, 0.5f);

  Act("action_parttype_life", {N(0), N(10), N(20)});
  // Slot, speed range, direction range, then friction. Friction is stored as a negative speed
  // change, so 0.5 becomes -0.5.
  Act("action_parttype_speed", {N(0), N(1), N(2), N(10), N(20), N(0.5)});
  Act("action_parttype_gravity", {N(0), N(0.3), N(180)});
  // The second and fourth arguments are slot numbers, and the type stores the ids found in those
  // slots: slot 1 becomes part_type[1] for both step and death.
  Act("action_parttype_secondary", {N(0), N(1), N(2), N(1), N(3)});
  EXPECT_EQ(a->lifeMin, 10);
  EXPECT_EQ(a->lifeMax, 20);
  EXPECT_EQ(a->speedMin, 1);
  EXPECT_EQ(a->speedMax, 2);
  EXPECT_EQ(a->speedIncrement, -0.5f) << "friction slows";
  EXPECT_EQ(a->directionMin, 10);
  EXPECT_EQ(a->directionMax, 20);
  EXPECT_EQ(a->directionIncrement, 0);
  // 0.3 has no exact float value, so this one is compared with a tolerance; 0.25, 0.5 and 0.75
  // above are exact.
  EXPECT_NEAR(a->gravityAmount, 0.3, 1e-6);
  EXPECT_EQ(a->gravityDirection, 180);
  EXPECT_EQ(a->stepType, Function_Action::part_type[1]);
  EXPECT_EQ(a->stepNumber, 2);
  EXPECT_EQ(a->deathType, Function_Action::part_type[1]);
  EXPECT_EQ(a->deathNumber, 3);
}

// The system and emitter actions: depth, region, a burst that makes
// particles, a stream, clearing that keeps the emitters, and destruction.
TEST_F(Actions, SystemAndEmitterActionsMakeRealParticles) {
  Act("action_partsyst_create", {N(40)});
  int system = Function_Action::part_syst;
  ASSERT_TRUE(ParticleSystem_Exists(system));
  EXPECT_EQ(ParticleSystem_Get(system)->depth, 40);
  Act("action_parttype_life", {N(0), N(30), N(30)});
  // Slot, shape, then the region as xmin, xmax, ymin, ymax; the numbers all differ so that a
  // swapped pair shows.
  Act("action_partemit_create", {N(2), N(1), N(10), N(20), N(30), N(40)});
  int emitter = Function_Action::part_emit[2];
  ASSERT_TRUE(ParticleSystem_Emitter_Exists(system, emitter));
  // A reference into the system's own emitters, used up to the stream check below. No emitter is
  // added in between, which might move the storage under it.
  const RParticleEmitter& e = ParticleSystem_Get(system)->emitters[emitter];
  EXPECT_EQ(e.xmin, 10);
  EXPECT_EQ(e.xmax, 20);
  EXPECT_EQ(e.ymin, 30);
  EXPECT_EQ(e.ymax, 40);
  EXPECT_EQ(e.shape, 1);
  EXPECT_EQ(e.distribution, kPsDistrLinear);

  Act("action_partemit_burst", {N(2), N(0), N(6)});
  ASSERT_EQ(ParticleSystem_Particles_Count(system), 6);
  for (int i = 0; i < ParticleSystem_Particles_Count(system); ++i) {
    const RParticle p = ParticleSystem_Particle(system, i);
    EXPECT_EQ(p.type, Function_Action::part_type[0]);
    EXPECT_GE(p.x, 10);
    EXPECT_LE(p.x, 20);
  }
  // No step is run here, so the stream is checked by what the emitter has recorded, not by new
  // particles.
  Act("action_partemit_stream", {N(2), N(0), N(3)});
  EXPECT_EQ(e.streamNumber, 3);
  EXPECT_EQ(e.streamType, Function_Action::part_type[0]);

  Act("action_partsyst_clear", {});
  EXPECT_EQ(ParticleSystem_Particles_Count(system), 0);
  EXPECT_TRUE(ParticleSystem_Emitter_Exists(system, emitter)) << "clearing keeps the emitters";
  Act("action_partemit_destroy", {N(2)});
  EXPECT_FALSE(ParticleSystem_Emitter_Exists(system, emitter));

  // Creating again clears the same system and empties the slots.
  int type = Function_Action::part_type[0];
  Act("action_partemit_create", {N(2), N(0), N(0), N(1), N(0), N(1)});
  Act("action_partemit_burst", {N(2), N(0), N(4)});
  EXPECT_EQ(ParticleSystem_Particles_Count(system), 4);
  // The system already exists, so it is reused under the same id: its 4 particles go and its depth
  // changes from 40 to -5.
  Act("action_partsyst_create", {N(-5)});
  EXPECT_EQ(Function_Action::part_syst, system);
  EXPECT_EQ(ParticleSystem_Particles_Count(system), 0);
  EXPECT_EQ(ParticleSystem_Get(system)->depth, -5);
  EXPECT_EQ(Function_Action::part_type[0], -1);
  EXPECT_EQ(Function_Action::part_emit[2], -1);
  EXPECT_TRUE(ParticleType_Exists(type)) << "the old type is only forgotten";

  Act("action_parttype_life", {N(5), N(1), N(1)});
  int kept = Function_Action::part_type[5];
  Act("action_partsyst_destroy", {});
  EXPECT_FALSE(ParticleSystem_Exists(system));
  EXPECT_EQ(Function_Action::part_syst, -1);
  EXPECT_EQ(Function_Action::part_type[5], kept) << "the slots keep their ids";
  // Unlike the emitter and type actions, which make a system when there is none, clearing leaves
  // part_syst at -1.
  Act("action_partsyst_clear", {});
  EXPECT_EQ(Function_Action::part_syst, -1) << "clearing makes no system";
}

// action_effect makes the built-in effect below or above the instances,
// relative to the instance when the flag is set.
TEST_F(Actions, TheEffectActionMakesEffectParticles) {
  room->m_speed = 30;
  // Kind, x, y, size, colour, and a last argument that puts the effect below the instances when 1
  // and above them when 0.
  Act("action_effect", {N(1), N(5), N(6), N(0), N(0x00FF00), N(1)});
  ASSERT_TRUE(ParticleSystem_Exists(ps_below));
  ASSERT_EQ(ParticleSystem_Particles_Count(ps_below), 1) << "a ring is one particle";
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_above), 0);
  EXPECT_EQ(ParticleSystem_Particle(ps_below, 0).x, 5);
  EXPECT_EQ(ParticleSystem_Particle(ps_below, 0).y, 6);
  EXPECT_EQ(ParticleSystem_Particle(ps_below, 0).colour, 0x00FF00u);
  Act("action_set_relative", {N(1)});
  // With the flag set, the position is added to the instance's (100, 100), giving (105, 106). The
  // last argument is now 0, so the particle lands in ps_above.
  Act("action_effect", {N(1), N(5), N(6), N(2), N(0xFF), N(0)});
  ASSERT_EQ(ParticleSystem_Particles_Count(ps_above), 1);
  EXPECT_EQ(ParticleSystem_Particle(ps_above, 0).x, 105);
  EXPECT_EQ(ParticleSystem_Particle(ps_above, 0).y, 106);
}

// The four numbers, 50 to 53, name no object here, so whichever is picked nothing is made and no
// error is raised. The second half makes a real object to show the relative position and the
// motion.
TEST_F(Actions, CreateObjectRandomWithNoRealObjectDoesNothing) {
  size_t before = Active().size();
  Act("action_create_object_random", {N(50), N(51), N(52), N(53), N(0), N(0)});
  EXPECT_EQ(Active().size(), before);
  EXPECT_EQ(LastError(), "");
  Act("action_set_relative", {N(1)});
  Act("action_create_object_motion", {N(obj), N(5), N(6), N(3), N(90)});
  ASSERT_EQ(Active().size(), before + 1);
  // Only self and the new instance are in the list, so the new one is whichever end is not self. A
  // further instance in this case would break that shortcut.
  CInstance* made = room->m_Active.last->m_id == self->m_id ? room->m_Active.first : room->m_Active.last;
  EXPECT_EQ(made->m_x, 105);
  EXPECT_EQ(made->m_y, 106);
  EXPECT_NEAR(made->m_speed, 3, 1e-4);
  EXPECT_NEAR(made->m_direction, 90, 1e-4);
}

}  // namespace
