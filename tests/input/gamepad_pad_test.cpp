// Tests of the pad objects: thresholds, dead zones, button and axis codes,
// connection, translation of script constants and the slots without
// controllers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/error.h"
#include "engine/input/gamepad.h"
#include "engine/input/gamepad_source.h"
#include "tests/support/script_errors.h"

namespace {

// Feeds readings by hand to a ZUGamePad and compares what its queries return, then does the same
// for script constant translation and the pad slots, so no controller is needed. The fixture owns
// one connected pad with 4 buttons and 2 axes, and Feed gives it one reading per call. Presses and
// releases come from two successive readings, so the number and order of Feed calls matter. The
// translation and slot tests use global state instead, and slots exist only between GamepadInitM
// and GamepadQuitM.
constexpr int kFace1 = 32769, kShoulderLB = 32775, kStart = 32778, kPadR = 32784, kSelect = 32777;
constexpr int kAxisLH = 32785, kAxisRV = 32788;

class GamepadPad : public testing::Test {
 protected:
  // The pad has to be connected here, since a disconnected one reports zero buttons and axes.
  void SetUp() override {
    pad_ = new ZUGamePad(4, 2);
    pad_->SetConnected(true);
  }
  void TearDown() override { delete pad_; }

  // Update is given no lengths, so both arrays have to match the 4 and 2 passed to the
  // constructor.
  void Feed(float b0, float b1, float a0, float a1) {
    const float buttons[4] = {b0, b1, 0, 0};
    const float axes[2] = {a0, a1};
    pad_->Update(buttons, axes);
  }

  ZUGamePad* pad_ = nullptr;
};

TEST_F(GamepadPad, DeadZoneScalesWhatLiesOutsideIt) {
  struct Case {
    float deadzone, value, expected;
  };
  // Outside the dead zone the magnitude becomes (|value| - deadzone) / (1 - deadzone) and the sign
  // is kept: 0.6 with 0.2 gives 0.4 / 0.8 = 0.5. With a dead zone of 1 that would be 0 / 0 at full
  // deflection, where the full value is expected instead.
  const Case cases[] = {
      {0.2f, 0.6f, 0.5f},  {0.2f, 0.1f, 0.0f},  {0.2f, -0.6f, -0.5f}, {0.2f, -0.19f, 0.0f},
      {0.2f, 1.0f, 1.0f},  {0.0f, 0.05f, 0.05f}, {0.0f, -1.0f, -1.0f}, {1.0f, 0.99f, 0.0f},
      {1.0f, -1.0f, -1.0f}, {0.5f, 0.75f, 0.5f},
  };
  for (const Case& c : cases) {
    pad_->m_axisDeadzone = c.deadzone;
    Feed(0, 0, c.value, 0);
    EXPECT_FLOAT_EQ(pad_->AxisValue(0), c.expected) << c.deadzone << " " << c.value;
    EXPECT_FLOAT_EQ(pad_->AxisValue(0 | kGamepadAxisInvert), -c.expected) << c.deadzone << " " << c.value;
  }
}

TEST_F(GamepadPad, AxisCodesOutOfRangeOrButtonsReadAsAxes) {
  Feed(0.25f, 0, 0.5f, -0.5f);
  EXPECT_FLOAT_EQ(pad_->AxisValue(1), -0.5f);
  EXPECT_FLOAT_EQ(pad_->AxisValue(2), 0.0f);
  EXPECT_FLOAT_EQ(pad_->AxisValue(-1), 0.0f);
  // Codes from kGamepadAxisAsButton on make AxisValue read a button, here button 0 with its 0.25.
  // Button 9 lies beyond the pad's 4 and reads 0.
  EXPECT_FLOAT_EQ(pad_->AxisValue(kGamepadAxisAsButton + 0), 0.25f);
  EXPECT_FLOAT_EQ(pad_->AxisValue(kGamepadAxisAsButton + 9), 0.0f);
}

TEST_F(GamepadPad, ButtonPressedInExactlyOneUpdatePerPress) {
  const float presses[] = {0.0f, 0.5f, 0.9f, 1.0f, 0.2f, 0.0f, 0.7f};
  std::string seen;
  for (float v : presses) {
    Feed(v, 0, 0, 0);
    // Pressed is asked before down because a newly pressed button is down as well and would
    // otherwise show as D.
    seen += pad_->ButtonPressed(0) ? 'P' : pad_->ButtonReleased(0) ? 'R' : pad_->ButtonDown(0) ? 'D' : '.';
  }
  // A half-pressed button (0.5) counts as down with the default threshold.
  EXPECT_EQ(seen, ".PDDR.P");
  EXPECT_FLOAT_EQ(pad_->ButtonValue(0), 0.7f);
  EXPECT_FALSE(pad_->ButtonDown(4));
  EXPECT_FALSE(pad_->ButtonDown(-1));
}

TEST_F(GamepadPad, AxesReadAsButtonsInEachDirectionPastTheDeadZone) {
  pad_->m_axisDeadzone = 0.3f;
  Feed(0, 0, 0.8f, -0.2f);
  const int positive0 = kGamepadAxisAsButton + 0;
  const int negative0 = kGamepadAxisAsButton + kGamepadAxisNegative + 0;
  const int negative1 = kGamepadAxisAsButton + kGamepadAxisNegative + kGamepadAxisIgnored + 1;
  // The raw 0.8 comes back, not the 0.5 / 0.7 to which AxisValue would scale it.
  EXPECT_FLOAT_EQ(pad_->ButtonValue(positive0), 0.8f);
  EXPECT_FLOAT_EQ(pad_->ButtonValue(negative0), 0.0f);
  EXPECT_FLOAT_EQ(pad_->ButtonValue(negative1), 0.0f);  // within the dead zone
  EXPECT_TRUE(pad_->ButtonPressed(positive0));
  Feed(0, 0, 0.0f, -0.9f);
  EXPECT_TRUE(pad_->ButtonReleased(positive0));
  EXPECT_FLOAT_EQ(pad_->ButtonValue(negative1), 0.9f);
  EXPECT_FALSE(pad_->ButtonDown(kGamepadAxisAsButton + 2));
}

TEST_F(GamepadPad, DisconnectingZeroesTheValuesAndCountsReadZero) {
  Feed(1, 1, 0.5f, 0.5f);
  EXPECT_EQ(pad_->ButtonCount(), 4);
  pad_->SetConnected(false);
  EXPECT_EQ(pad_->ButtonCount(), 0);
  EXPECT_EQ(pad_->AxisCount(), 0);
  EXPECT_FLOAT_EQ(pad_->ButtonValue(0), 0.0f);
  EXPECT_FLOAT_EQ(pad_->AxisValue(1), 0.0f);
}

TEST_F(GamepadPad, GrowingCountsStartTheNewValuesAtZero) {
  Feed(1, 1, 0.5f, 0.5f);
  pad_->UpdateCounts(1, 1);
  // Shrinking to one button dropped the 1 held by button 1, so it reads 0 after growing again,
  // while button 0 keeps its value throughout.
  pad_->UpdateCounts(6, 3);
  EXPECT_EQ(pad_->ButtonCount(), 6);
  EXPECT_FLOAT_EQ(pad_->ButtonValue(0), 1.0f);
  EXPECT_FLOAT_EQ(pad_->ButtonValue(1), 0.0f);
  EXPECT_FLOAT_EQ(pad_->ButtonValue(5), 0.0f);
  EXPECT_FLOAT_EQ(pad_->AxisValue(2), 0.0f);
}

TEST_F(GamepadPad, DescriptionKeepsRoomForItsTerminator) {
  const std::string longText(600, 'x');
  pad_->SetDeviceId(longText.c_str());
  EXPECT_EQ(std::string(pad_->GetDeviceId()), std::string(511, 'x'));
  pad_->SetDeviceId("Pad");
  EXPECT_STREQ(pad_->GetDeviceId(), "Pad");
  pad_->SetDeviceId(nullptr);
  EXPECT_STREQ(pad_->GetDeviceId(), "");
}

TEST_F(GamepadPad, MotorSpeedsAreClamped) {
  pad_->SetMotorSpeeds(-1.0f, 2.0f);
  EXPECT_FLOAT_EQ(pad_->m_leftMotor, 0.0f);
  EXPECT_FLOAT_EQ(pad_->m_rightMotor, 1.0f);
}

TEST(GamepadTranslate, ScriptConstantsByPadType) {
  // The result depends on the slot's type: kShoulderLB gives 21 for type 2 but -1 for type 1. Type
  // 0 and slot numbers such as 7 have no translation, yet small raw indices pass even for type 0.
  g_PadType[0] = 2;
  g_PadType[1] = 1;
  g_PadType[2] = 0;
  EXPECT_EQ(TranslateGamepadButtonM(0, kFace1), 11);
  EXPECT_EQ(TranslateGamepadButtonM(0, kShoulderLB), 21);
  EXPECT_EQ(TranslateGamepadButtonM(1, kShoulderLB), -1);  // standard profile
  EXPECT_EQ(TranslateGamepadButtonM(1, kStart), 6);
  EXPECT_EQ(TranslateGamepadButtonM(1, kPadR), 20);
  EXPECT_EQ(TranslateGamepadButtonM(0, kSelect), -1);
  EXPECT_EQ(TranslateGamepadButtonM(2, kFace1), -1);  // no pad type
  EXPECT_EQ(TranslateGamepadButtonM(7, kFace1), -1);
  EXPECT_EQ(TranslateGamepadButtonM(2, 5), 5);  // raw indices pass
  EXPECT_EQ(TranslateGamepadAxisM(0, kAxisLH), 0);
  EXPECT_EQ(TranslateGamepadAxisM(0, kAxisRV), 3);
  EXPECT_EQ(TranslateGamepadAxisM(1, kAxisLH), -1);
  EXPECT_EQ(TranslateGamepadAxisM(0, 1), 1);
}

TEST(GamepadSlots, FourDisconnectedSlotsWithoutControllers) {
  GamepadInitM();
  ASSERT_EQ(ZUGamePad::msGamePadCount, 4);
  for (int step = 0; step < 2; ++step) GamepadUpdateM();
  for (int i = 0; i < 4; ++i) {
    ZUGamePad* pad = Gamepad_Get(i);
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_EQ(pad->ButtonCount(), 0);
  }
  EXPECT_EQ(Gamepad_Get(4), nullptr);
  EXPECT_EQ(Gamepad_Get(-1), nullptr);
  GamepadQuitM();
  EXPECT_EQ(ZUGamePad::msGamePadCount, 0);
}

TEST(GamepadSlots, ThresholdAndDeadZoneOutsideZeroToOneShowTheErrorAndKeepTheValue) {
  // The hook's lambda captures nothing, so the text it collects has to be static. Both messages
  // are appended to it and are told apart by their wording.
  static std::string shown;
  test_errors::ClearErrorState();
  g_ErrorHooks.showWindow = [](const char*, const char* text) { shown += text; };
  GamepadInitM();
  EXPECT_FALSE(Gamepad_SetAxisDeadzone(0, 1.5f));
  EXPECT_NE(shown.find("Axis dead zone is outside the accepted range"), std::string::npos);
  EXPECT_FLOAT_EQ(Gamepad_Get(0)->m_axisDeadzone, 0.0f);
  aborterror = false;  // the shown error ended the game; start another
  EXPECT_FALSE(Gamepad_SetButtonThreshold(1, -0.1f));
  EXPECT_NE(shown.find("Button threshold is outside the accepted range"), std::string::npos);
  EXPECT_FLOAT_EQ(Gamepad_Get(1)->m_buttonThreshold, 0.5f);
  EXPECT_TRUE(Gamepad_SetAxisDeadzone(0, 0.25f));
  EXPECT_FLOAT_EQ(Gamepad_Get(0)->m_axisDeadzone, 0.25f);
  EXPECT_FALSE(Gamepad_SetAxisDeadzone(9, 0.25f));
  GamepadQuitM();
  // The hook is global and would otherwise go on collecting text in later tests.
  g_ErrorHooks.showWindow = nullptr;
}

}  // namespace
