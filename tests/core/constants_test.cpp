// constants_test.cpp -- the built-in constants by generation and mode,
// newest-wins lookup, resources before constants, the name rule and
// constants given as text.
#include "engine/core/constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/error.h"
#include "tests/support/script_errors.h"

namespace {

std::string g_shown;

class Constants : public ::testing::Test {
 protected:
  void SetUp() override {
    test_errors::ClearErrorState();
    g_shown.clear();
    g_ErrorHooks.showWindow = [](const char*, const char* text) { g_shown = text; };
  }
  void TearDown() override {
    FINALIZE_Code_Constant();
    for (auto& f : g_ConstantResourceFind) f = nullptr;
    g_ErrorHooks = ErrorHooks{};
  }
  // The number a name stands for; NAN-free marker -12345 when not found.
  static double Number(const char* name) {
    RValue v;
    if (!Code_Constant_Find(name, &v)) return -12345;
    EXPECT_EQ(RValue_Kind(&v), VALUE_REAL) << name;
    return v.val;
  }
};

TEST_F(Constants, BuiltInValuesInTheNormalStartUp) {
  INITIALIZE_Code_Constant();
  struct Case {
    const char* name;
    double value;
  };
  for (Case c : {Case{"self", -1}, {"local", -7}, {"c_red", 255}, {"c_silver", 12632256}, {"c_orange", 4235519},
                 {"vk_f11", 128}, {"vk_f12", 129}, {"bm_inv_dest_colour", 10}, {"ev_clean_up", 12},
                 {"ev_close_button", 30}, {"cr_size_all", -22}, {"os_psp", 2}, {"os_tvos", 20},
                 {"dll_stdcall", 1}, {"phy_joint_angle", 8}, {"buffer_seek_end", 2}, {"audio_3d", 2},
                 {"ugc_match_ControllerBindings", 11}})
    EXPECT_EQ(Number(c.name), c.value) << c.name;
  for (const char* absent : {"ev_gesture", "ev_cleanup", "ev_pre_create", "tf_point", "mip_on", "ev_gesture_tap",
                             "os_19", "C_RED"})
    EXPECT_EQ(Number(absent), -12345) << absent;
  EXPECT_EQ(Number("pi"), static_cast<double>(3.14159265358979323846f));
  EXPECT_NE(Number("pi"), 3.141592653589793);
}

TEST_F(Constants, SecondGenerationAndWorkshopFamilies) {
  Code_Constant_RegisterBuiltIns(true, true);
  EXPECT_EQ(Number("ev_gesture"), 13);
  EXPECT_EQ(Number("ev_cleanup"), 12);
  EXPECT_EQ(Number("ev_pre_create"), 14);
  EXPECT_EQ(Number("tf_anisotropic"), 2);
  EXPECT_EQ(Number("ev_global_gesture_rotate_end"), 76);
  EXPECT_EQ(Number("os_psp"), -12345);
  EXPECT_EQ(Number("dll_cdecl"), -12345);
}

TEST_F(Constants, AudioBlockIsRegisteredTwice) {
  Code_Constant_RegisterBuiltIns(false, false);
  int falloff = 0, third = 0;
  for (int i = 0; i < const_numb; ++i) {
    falloff += strcmp(const_names[i], "audio_falloff_none") == 0;
    third += strcmp(const_names[i], "audio_3d") == 0;
  }
  EXPECT_EQ(falloff, 2);
  EXPECT_EQ(third, 2);
}

TEST_F(Constants, NewestEntryOfANameWinsBothLookups) {
  AddRealConstant("speed", 1);
  AddRealConstant("Speed", 2);
  AddRealConstant("speed", 3);
  EXPECT_EQ(Number("speed"), 3);
  EXPECT_EQ(Number("Speed"), 2);
  RValue* folded = Code_Constant_Find_IgnoreCase("SPEED");
  ASSERT_NE(folded, nullptr);
  EXPECT_EQ(folded->val, 3);
  EXPECT_EQ(Code_Constant_Find_IgnoreCase("speeds"), nullptr);
}

TEST_F(Constants, IgnoreCaseFindsKeyNames) {
  INITIALIZE_Code_Constant();
  RValue* v = Code_Constant_Find_IgnoreCase("VK_SPACE");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->val, 32);
}

TEST_F(Constants, ResourcesComeFirstInTheirOrder) {
  AddRealConstant("spr_hero", 99);
  AddRealConstant("c_thing", 5);
  g_ConstantResourceFind[CONSTANT_RESOURCE_ROOM] = [](const char* n) { return strcmp(n, "spr_hero") ? -1 : 7; };
  EXPECT_EQ(Number("spr_hero"), 7);
  g_ConstantResourceFind[CONSTANT_RESOURCE_SPRITE] = [](const char* n) { return strcmp(n, "spr_hero") ? -1 : 0; };
  EXPECT_EQ(Number("spr_hero"), 0);  // index 0 is a resource too; sprites before rooms
  EXPECT_EQ(Number("c_thing"), 5);
  RValue v;
  EXPECT_FALSE(Code_Constant_Find("nothing", &v));
  EXPECT_EQ(RValue_Kind(&v), VALUE_REAL);
  EXPECT_EQ(v.val, -1);
}

TEST_F(Constants, StringConstantIsSharedByLookups) {
  AddStringConstant("greeting", "hello");
  RValue v;
  ASSERT_TRUE(Code_Constant_Find("greeting", &v));
  ASSERT_EQ(RValue_Kind(&v), VALUE_STRING);
  EXPECT_STREQ(v.pRefString->m_thing, "hello");
  EXPECT_EQ(v.pRefString->m_refCount, 2);
  FREE_RValue(&v);
}

TEST_F(Constants, NameRule) {
  for (const char* ok : {"a", "_", "_a1", "Zz_09"}) EXPECT_TRUE(CheckConstName(ok)) << ok;
  for (const char* bad : {"", "1a", "a-b", "a b", "é", "a.b"}) EXPECT_FALSE(CheckConstName(bad)) << bad;
}

TEST_F(Constants, AddTrimsTheNameAndRejectsInvalidOnes) {
  EXPECT_TRUE(Code_Constant_Add("  LIMIT \t", "10"));
  EXPECT_EQ(Number("LIMIT"), 10);
  EXPECT_TRUE(g_shown.empty());
  EXPECT_FALSE(Code_Constant_Add(" 9lives ", "1"));
  EXPECT_EQ(g_shown, "Constant name 9lives  is not valid.");
  EXPECT_EQ(const_numb, 1);
}

TEST_F(Constants, ValueTextBecomesTheValue) {
  AddRealConstant("base", 42);
  struct Case {
    const char* text;
    double value;
  };
  for (Case c : {Case{"12", 12}, {" -2.5e1 ", -25}, {"$FF", 255}, {"0x10", 16}, {"base", 42}, {"", 0},
                 {"base + 1", 0}, {"unknown_name", 0}, {"1x", 0}, {".", 0}}) {
    ASSERT_TRUE(Code_Constant_Add("k", c.text));
    EXPECT_EQ(Number("k"), c.value) << "'" << c.text << "'";
  }
  ASSERT_TRUE(Code_Constant_Add("title", "\"My game\""));
  RValue v;
  ASSERT_TRUE(Code_Constant_Find("title", &v));
  ASSERT_EQ(RValue_Kind(&v), VALUE_STRING);
  EXPECT_STREQ(v.pRefString->m_thing, "My game");
  FREE_RValue(&v);
}

TEST_F(Constants, PrepareStopsAtTheFirstInvalidName) {
  const char* names[] = {"ONE", "TWO", "bad name", "FOUR"};
  const char* values[] = {"1", "2", "3", "4"};
  EXPECT_FALSE(Code_Constant_Prepare(4, names, values));
  EXPECT_EQ(Number("ONE"), 1);
  EXPECT_EQ(Number("TWO"), 2);
  EXPECT_EQ(Number("FOUR"), -12345);
  EXPECT_TRUE(Code_Constant_Prepare(2, names, values));
}

TEST_F(Constants, FinalizeReleasesValuesAndEmptiesTheTable) {
  AddStringConstant("s", "text");
  RValue v;
  ASSERT_TRUE(Code_Constant_Find("s", &v));
  FINALIZE_Code_Constant();
  EXPECT_EQ(v.pRefString->m_refCount, 1);  // the table's reference is gone
  FREE_RValue(&v);
  EXPECT_EQ(const_numb, 0);
  EXPECT_EQ(Number("s"), -12345);
  EXPECT_EQ(Code_Constant_Find_IgnoreCase("s"), nullptr);
}

}  // namespace
