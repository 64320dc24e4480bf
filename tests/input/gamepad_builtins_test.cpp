// The gamepad built-ins: their rows in order with argument counts, and what
// they answer for a virtual controller attached through the controller
// layer: connection, description, counts, buttons with the threshold, axes
// with the dead zone, and the mapping database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/event_passes.h"
#include "engine/core/function_table.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/input/gamepad.h"
#include "engine/input/gamepad_builtins.h"
#include "engine/input/gamepad_mapping.h"
#include "engine/input/gamepad_source.h"
#include "engine/platform/gamepad_virtual.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/async_events.h"

namespace {

using builtin_test::Call;
using builtin_test::TextOf;
using test_qx::Num;
using test_qx::Str;

// Codes as scripts pass them, written out as numbers so that a renumbering fails these cases. They
// are doubles because script arguments are.
constexpr double kFace1 = 32769, kShoulderLB = 32775, kStart = 32778, kPadU = 32781;
constexpr double kAxisLH = 32785, kAxisLV = 32786;

using builtin_test::Fn;

// Finds a built-in by its registered name, calls it and reads the result as a number. It suits
// numeric results only; text results go through TextOf.
double Number(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }

class GamepadBuiltins : public builtin_test::ErrorRecorder {
 protected:
  // The built-ins must be registered before a case can look them up by name. Left-over events are
  // drained first, since one case counts the events it finds.
  void SetUp() override {
    ErrorRecorder::SetUp();
    test_async::DrainAsyncEvents({});  // none left by an earlier case
    InitGamepadBuiltins();
    GamepadInitM();
  }
  // Undoes SetUp in reverse, with the virtual pad detached while the controller layer is still
  // running. A case that detached its own pad has set pad_ to -1, which skips that step.
  void TearDown() override {
    if (pad_ >= 0) VirtualPad_Detach(pad_);
    GamepadQuitM();
    Gamepad_FreeDatabase();
    FINALIZE_Code_Function();
    ErrorRecorder::TearDown();
  }
  // Attaches a pad and runs one update, so a case starts with the controller already seen by the
  // layer. A failed assertion here leaves only this helper, not the calling case.
  void Attach() {
    pad_ = VirtualPad_Attach();
    ASSERT_GE(pad_, 0);
    GamepadUpdateM();
  }
  // Handle for the VirtualPad calls, -1 when none is attached. It is not the device number given
  // to the built-ins, which is 0 for the attached pad.
  int pad_ = -1;
};

}  // namespace

TEST(GamepadRegistration, TwentyOneRowsInOrderWithTheirArgumentCounts) {
  // Rows are counted from the table's present end, so anything registered earlier does not disturb
  // the indices.
  const int base = the_numb;
  InitGamepadBuiltins();
  const std::vector<std::pair<const char*, int>> rows = {
      {"gamepad_is_supported", 0},
      {"gamepad_get_device_count", 0},
      {"gamepad_is_connected", 1},
      {"gamepad_get_description", 1},
      {"gamepad_get_button_threshold", 1},
      {"gamepad_set_button_threshold", 2},
      {"gamepad_get_axis_deadzone", 1},
      {"gamepad_set_axis_deadzone", 2},
      {"gamepad_button_count", 1},
      {"gamepad_button_check", 2},
      {"gamepad_button_check_pressed", 2},
      {"gamepad_button_check_released", 2},
      {"gamepad_button_value", 2},
      {"gamepad_axis_count", 1},
      {"gamepad_axis_value", 2},
      {"gamepad_set_vibration", 3},
      {"gamepad_add_hardware_mapping_from_string", 1},
      {"gamepad_add_hardware_mapping_from_file", 1},
      {"gamepad_get_hardware_mappings", 0},
      {"gamepad_set_color", 2},
      {"gamepad_set_colour", 2},
  };
  // Must be an assertion that stops the case, because the loop below indexes the table by the
  // expected number of rows.
  ASSERT_EQ(the_numb - base, static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const FunctionTableEntry& row = the_functions[base + static_cast<int>(i)];
    EXPECT_EQ(std::string(row.Name()), rows[i].first) << i;
    EXPECT_EQ(row.argumentCount, rows[i].second) << rows[i].first;
    EXPECT_TRUE(row.flag) << rows[i].first;
  }
  // Rows 19 and 20 are the two spellings of one built-in and share a single function.
  EXPECT_EQ(the_functions[base + 19].function, the_functions[base + 20].function);
  // This case has no fixture, so it clears the function table itself.
  FINALIZE_Code_Function();
}

TEST_F(GamepadBuiltins, SlotsWithoutControllersAndDevicesOutsideTheTable) {
  EXPECT_EQ(Number("gamepad_is_supported", {}), 1);
  EXPECT_EQ(Number("gamepad_get_device_count", {}), 4);
  // Devices 0 and 3 are the ends of the four slots and are empty; -1, 4 and 99 lie outside them.
  // These queries answer 0 for both kinds.
  for (double device : {0.0, 3.0, -1.0, 4.0, 99.0}) {
    EXPECT_EQ(Number("gamepad_is_connected", {Num(device)}), 0) << device;
    EXPECT_EQ(Number("gamepad_button_count", {Num(device)}), 0) << device;
    EXPECT_EQ(Number("gamepad_axis_count", {Num(device)}), 0) << device;
    EXPECT_EQ(Number("gamepad_button_check", {Num(device), Num(kFace1)}), 0) << device;
    EXPECT_EQ(Number("gamepad_axis_value", {Num(device), Num(kAxisLH)}), 0) << device;
  }
  EXPECT_EQ(TextOf(Call(Fn("gamepad_get_description"), {Num(7)})), "");
  // Here the two kinds differ: a number outside the table gives 0, while an empty slot already has
  // the default threshold of 0.5.
  EXPECT_EQ(Number("gamepad_get_button_threshold", {Num(-1)}), 0);
  EXPECT_EQ(Number("gamepad_get_button_threshold", {Num(0)}), 0.5);
}

TEST_F(GamepadBuiltins, AttachedControllerIsConnectedWithTheExtendedLayout) {
  Attach();
  EXPECT_EQ(Number("gamepad_is_connected", {Num(0)}), 1);
  EXPECT_EQ(Number("gamepad_is_connected", {Num(1)}), 0);
  EXPECT_EQ(TextOf(Call(Fn("gamepad_get_description"), {Num(0)})), "iOS Extended Controller");
  EXPECT_EQ(Number("gamepad_button_count", {Num(0)}), 23);
  EXPECT_EQ(Number("gamepad_axis_count", {Num(0)}), 4);
  VirtualPad_Detach(pad_);
  // Forgets the handle so that TearDown does not detach the same pad a second time.
  pad_ = -1;
  GamepadUpdateM();
  EXPECT_EQ(Number("gamepad_is_connected", {Num(0)}), 0);
  EXPECT_EQ(TextOf(Call(Fn("gamepad_get_description"), {Num(0)})), "");
  // Both changes reach scripts as System events, in order.
  const auto events = test_async::DrainAsyncEvents({"event_type", "pad_index"});
  // One event for each change and no more: the updates report a change of connection, not the
  // state at every step.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].values.at("event_type"), "gamepad discovered");
  EXPECT_EQ(events[0].values.at("pad_index"), "0");
  EXPECT_EQ(events[1].values.at("event_type"), "gamepad lost");
  EXPECT_EQ(events[1].values.at("pad_index"), "0");
}

TEST_F(GamepadBuiltins, ButtonsArePressedInOneStepAndReleasedInAnother) {
  Attach();
  struct Step {
    bool a;
    double down, pressed, released;
  };
  // Each row sets the button and runs one update: down, held, up, still up. Pressed and released
  // are true only in the update where the state changes, so the held row gives 1, 0, 0.
  const Step steps[] = {{true, 1, 1, 0}, {true, 1, 0, 0}, {false, 0, 0, 1}, {false, 0, 0, 0}};
  for (const Step& s : steps) {
    VirtualPad_SetButton(pad_, kVirtualPadA, s.a);
    GamepadUpdateM();
    EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(kFace1)}), s.down);
    EXPECT_EQ(Number("gamepad_button_check_pressed", {Num(0), Num(kFace1)}), s.pressed);
    EXPECT_EQ(Number("gamepad_button_check_released", {Num(0), Num(kFace1)}), s.released);
    EXPECT_EQ(Number("gamepad_button_value", {Num(0), Num(kFace1)}), s.a ? 1 : 0);
  }
  // D-pad and start (a one-step pulse); raw button codes pass unchanged.
  VirtualPad_SetButton(pad_, kVirtualPadUp, true);
  VirtualPad_SetButton(pad_, kVirtualPadStart, true);
  GamepadUpdateM();
  EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(kPadU)}), 1);
  EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(17)}), 1);
  EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(kStart)}), 1);
  // Start was never set back to false, yet it reads 0 after a second update, unlike a held button
  // such as A above.
  GamepadUpdateM();
  EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(kStart)}), 0);
  // A trigger pulled past half counts as down with the default threshold,
  // not with a higher one.
  VirtualPad_SetAxis(pad_, kVirtualPadLeftTrigger, 0.6f);
  GamepadUpdateM();
  EXPECT_NEAR(Number("gamepad_button_value", {Num(0), Num(kShoulderLB)}), 0.6, 1e-3);
  EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(kShoulderLB)}), 1);
  // There is no update after this call: the threshold is applied when the button is checked, so
  // the same 0.6 that passed 0.5 now fails against 0.75.
  Call(Fn("gamepad_set_button_threshold"), {Num(0), Num(0.75)});
  EXPECT_EQ(Number("gamepad_get_button_threshold", {Num(0)}), 0.75);
  EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(kShoulderLB)}), 0);
}

TEST_F(GamepadBuiltins, AxesReadThroughTheDeadZone) {
  Attach();
  VirtualPad_SetAxis(pad_, kVirtualPadLeftX, 0.6f);
  VirtualPad_SetAxis(pad_, kVirtualPadLeftY, -1.0f);  // pushed up
  GamepadUpdateM();
  EXPECT_NEAR(Number("gamepad_axis_value", {Num(0), Num(kAxisLH)}), 0.6, 1e-3);
  // Pushing up gives a negative vertical value, close to -1.
  EXPECT_LT(Number("gamepad_axis_value", {Num(0), Num(kAxisLV)}), -0.99);
  Call(Fn("gamepad_set_axis_deadzone"), {Num(0), Num(0.2)});
  EXPECT_NEAR(Number("gamepad_get_axis_deadzone", {Num(0)}), 0.2, 1e-6);
  // The range beyond the dead zone is stretched to start at 0: (0.6 - 0.2) / (1 - 0.2) = 0.5. It
  // happens on reading, as no update has run since the dead zone was set.
  EXPECT_NEAR(Number("gamepad_axis_value", {Num(0), Num(kAxisLH)}), 0.5, 1e-3);
  VirtualPad_SetAxis(pad_, kVirtualPadLeftX, 0.1f);
  GamepadUpdateM();
  // 0.1 lies inside the dead zone of 0.2 and reads as exactly 0.
  EXPECT_EQ(Number("gamepad_axis_value", {Num(0), Num(kAxisLH)}), 0);
  // Outside 0-1: the error, and the dead zone stays.
  Call(Fn("gamepad_set_axis_deadzone"), {Num(0), Num(1.5)});
  EXPECT_TRUE(Reported("Axis dead zone is outside the accepted range"));
  EXPECT_NEAR(Number("gamepad_get_axis_deadzone", {Num(0)}), 0.2, 1e-6);
}

TEST_F(GamepadBuiltins, MappingsAreAddedAndListedNewestFirst) {
  // Empties the database so that the listing below shows only what this case adds.
  Gamepad_FreeDatabase();
  EXPECT_EQ(TextOf(Call(Fn("gamepad_get_hardware_mappings"), {})), "");
  // One comma is too few for a mapping, so this string must leave no trace in the listing.
  Call(Fn("gamepad_add_hardware_mapping_from_string"), {Str("only,one")});
  Call(Fn("gamepad_add_hardware_mapping_from_string"), {Str("abc,Pad,a:b0,platform:Mac OS X,")});
  // The listing is rebuilt from the parsed mapping, which is why the platform comes before a:b0
  // although it was given after it.
  EXPECT_EQ(TextOf(Call(Fn("gamepad_get_hardware_mappings"), {})), "abc,Pad,platform:Mac OS X,a:b0,\n");
  // A file that exists nowhere adds nothing.
  EXPECT_EQ(Number("gamepad_add_hardware_mapping_from_file", {Str("no_such_mappings.txt")}), 0);
}
