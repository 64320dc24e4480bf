// GPU render-state, sampler-state and light built-ins of the second
// generation, and the older d3d_ switches: blend modes and their read-back,
// fog, the colour-write mask, argument refusals, the whole state as a map,
// sampler stages, the anisotropy range, and lights read back.
#include <cstring>
#include <string>
#include <vector>

#include "support/draw_recorder.h"
#include "engine/core/ref_array.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/family_3d.h"
#include "engine/draw/gpu_state_builtins.h"
#include "engine/draw/graphic_family.h"
#include "engine/draw/light_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/render_states.h"

using namespace drawtest;

namespace {

// Calls the built-ins by name, as a script would, and checks their effect through the matching
// getters, through g_States and the light record, and through the last error text. Snapshot()
// flattens the render and sampler states into one vector, so a test can show that a call changed
// nothing, or exactly the entries it should. The states, the lights, the function table and the
// generation switch are globals: the fixtures set them up before a test and put them back after
// it. GPUState also owns the arrays and maps its tests create. LegacyStates covers the older
// switches on the base fixture's own registration.
class GPUState : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // The table is emptied and the switch turned before the two Init calls, since
    // Init3DFunctions() chooses its rows by g_isVireo when it runs.
    FINALIZE_Code_Function();
    g_isVireo = true;
    InitGraphicFunctions();
    Init3DFunctions();
    g_States.Reset();
    Lights_ResetRecord();
  }
  // Also runs after a failed ASSERT, so a test may leave arrays, maps or pushed states behind at
  // any point.
  void TearDown() override {
    for (RValue& v : held_) FREE_RValue(&v);
    held_.clear();
    for (int id : maps_) DestroyDsMap(id);
    while (g_States.StackDepth() > 0) g_States.RestoreStates();
    // Follows the unwinding of the stack. In the other order a restore would bring a test's pushed
    // states back over the fresh ones.
    g_States.Reset();
    Lights_ResetRecord();
    g_isVireo = false;
    DrawTest::TearDown();
  }
  // Builds a script array with a single row holding the given numbers. The fixture keeps the value
  // and frees it in TearDown(), so a test must not free what it gets.
  RValue Array(const std::vector<double>& cells) {
    RValue v;
    RValue_SetUndefined(&v);
    CreateArray(&v, 0);
    DynamicArrayOfRValue& row = v.pRefArray->pArray[0];
    ARRAY_ReserveRow(&row, static_cast<int>(cells.size()));
    // Reserving makes the room, and the length is then set by hand. It has to equal the number of
    // cells, because the built-ins tell a short array from a good one by it.
    row.length = static_cast<int>(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) RValue_SetReal(&row.arr[i], cells[i]);
    held_.push_back(v);
    return v;
  }
  // Each gpu_get_state call hands over a map that the caller has to destroy, so the id is noted at
  // once for TearDown().
  int StateMap() {
    const int id = static_cast<int>(Number("gpu_get_state"));
    maps_.push_back(id);
    return id;
  }
  // Render states come first, then the sampler states stage by stage, so state k of stage st is at
  // RS_COUNT + st * SS_COUNT + k. Tests that patch single entries rely on this layout. Floats
  // appear as their raw bits.
  std::vector<uint32_t> Snapshot() {
    std::vector<uint32_t> s;
    for (int r = 0; r < RS_COUNT; ++r) s.push_back(g_States.GetRenderState(r));
    for (int st = 0; st < kSamplerStages; ++st)
      for (int k = 0; k < SS_COUNT; ++k) s.push_back(g_States.GetSamplerState(st, k));
    return s;
  }
  // Arrays made by Array(), freed in TearDown().
  std::vector<RValue> held_;
  // Ids of maps to destroy in TearDown(). A test that creates a map without StateMap() has to add
  // the id itself.
  std::vector<int> maps_;
};

// The table's last row leaves its factors set, and the single-factor checks after the loop read
// them, so a new row belongs before it.
TEST_F(GPUState, BlendModesSetTheirFactorsAndReadBack) {
  struct Case {
    const char* call;
    std::vector<double> args;
    // What gpu_get_blendmode should answer: the mode is recognised from the factors, so the pair
    // 5, 2 reads as mode 1 although gpu_set_blendmode_ext set it, while 2, 2 fits no mode and
    // reads as -1.
    double mode;
    // Source, destination, source alpha, destination alpha. Setters that take one pair give it to
    // the alpha factors too.
    std::vector<double> sepalpha;
  };
  // Mode 17 is unknown and gets the factors of mode 0, and therefore also reads back as 0.
  const Case cases[] = {
      {"gpu_set_blendmode", {0}, 0, {5, 6, 5, 6}},
      {"gpu_set_blendmode", {1}, 1, {5, 2, 5, 2}},
      {"gpu_set_blendmode", {2}, 2, {5, 4, 5, 4}},
      {"gpu_set_blendmode", {3}, 3, {1, 4, 1, 4}},
      {"gpu_set_blendmode", {17}, 0, {5, 6, 5, 6}},
      {"gpu_set_blendmode_ext", {2, 2}, -1, {2, 2, 2, 2}},
      {"gpu_set_blendmode_ext", {5, 2}, 1, {5, 2, 5, 2}},
      {"gpu_set_blendmode_ext_sepalpha", {5, 6, 1, 2}, -1, {5, 6, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double d : c.args) args.push_back(Num(d));
    EXPECT_EQ(CallVector(c.call, args).val, -1);
    EXPECT_EQ(Number("gpu_get_blendmode"), c.mode) << c.call << " " << c.args[0];
    EXPECT_EQ(Cells(CallNumbers("gpu_get_blendmode_ext_sepalpha", {})), c.sepalpha) << c.call;
    EXPECT_EQ(g_States.GetRenderState(RS_SEPARATEALPHABLENDENABLE),
              std::string(c.call) == "gpu_set_blendmode_ext_sepalpha" ? 1u : 0u);
  }
  EXPECT_EQ(Cells(CallNumbers("gpu_get_blendmode_ext", {})), (std::vector<double>{5, 6}));
  EXPECT_EQ(Number("gpu_get_blendmode_src"), 5);
  EXPECT_EQ(Number("gpu_get_blendmode_destalpha"), 2);
  // The array forms.
  Call("gpu_set_blendmode_ext", {Array({2, 2, 9})});
  // The array had three cells, and the third was ignored. The destination was 6 before, so a 2
  // shows that the array was taken.
  EXPECT_EQ(Number("gpu_get_blendmode_dest"), 2);
  Call("gpu_set_blendmode_ext", {Array({3})});
  EXPECT_EQ(LastError(), "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
  Call("gpu_set_blendmode_ext_sepalpha", {Array({3, 4, 5, 6})});
  EXPECT_EQ(Number("gpu_get_blendmode_srcalpha"), 5);
  EXPECT_EQ(LastError(), "");
}

TEST_F(GPUState, FogKeepsItsColourWhenSwitchedOff) {
  CallNumbers("gpu_set_fog", {1, 255, 10, 200});
  // The colour comes back with its high byte filled: 255 is 0x0000FF, and with 0xFF000000 added it
  // is 4278190335.
  EXPECT_EQ(Cells(CallNumbers("gpu_get_fog", {})), (std::vector<double>{1, 4278190335.0, 10, 200}));
  // With the first argument 0, only the switch is taken. The new colour, start and end are
  // dropped, so the read-back still has 10 and 200.
  CallNumbers("gpu_set_fog", {0, 0x00FF00, 0, 100});
  EXPECT_EQ(Cells(CallNumbers("gpu_get_fog", {})), (std::vector<double>{0, 4278190335.0, 10, 200}));
  // An array works like four separate values, and 1.5 shows that the distances keep their
  // fraction.
  Call("gpu_set_fog", {Array({1, 0x00FF00, 1.5, 9})});
  EXPECT_EQ(Cells(CallNumbers("gpu_get_fog", {})), (std::vector<double>{1, 0xFF00FF00u, 1.5, 9}));
  Call("gpu_set_fog", {Array({1, 2, 3})});
  EXPECT_EQ(LastError(), "gpu_set_fog() - invalid array (must be 4 values)");
  CallNumbers("gpu_set_fog", {1, 2});
  EXPECT_EQ(LastError(), "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))");
}

TEST_F(GPUState, ColourWriteMaskHasABitAChannel) {
  CallNumbers("gpu_set_colourwriteenable", {1, 0, 1, 0});
  // The first argument is bit 0 and the fourth bit 3, so 1, 0, 1, 0 gives 1 + 4 = 5.
  EXPECT_EQ(g_States.GetRenderState(RS_COLORWRITEENABLE), 5u);
  EXPECT_EQ(Cells(CallNumbers("gpu_get_colorwriteenable", {})), (std::vector<double>{1, 0, 1, 0}));
  Call("gpu_set_colorwriteenable", {Array({0, 1, 0, 1})});
  EXPECT_EQ(Cells(CallNumbers("gpu_get_colourwriteenable", {})), (std::vector<double>{0, 1, 0, 1}));
}

TEST_F(GPUState, WrongArgumentCountsChangeNothing) {
  const std::vector<uint32_t> before = Snapshot();
  struct Case {
    const char* name;
    int argc;
    const char* message;
  };
  // Messages are compared in full, and they do not always carry the name called:
  // gpu_set_tex_max_aniso reports itself as gpu_set_texmaxaniso.
  const Case cases[] = {
      {"gpu_set_blendenable", 2, "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"},
      {"gpu_set_zfunc", 0, "gpu_set_zfunc() - should be passed a single parameter"},
      {"gpu_set_alphatestref", 3, "gpu_set_alphatestref() - should be passed a single parameter"},
      {"gpu_set_colourwriteenable", 3, "gpu_set_colourwriteenable() - should be passed four parameters"},
      {"gpu_set_texfilter_ext", 1, "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
      {"gpu_set_tex_max_aniso", 2, "gpu_set_texmaxaniso() - should be passed a single parameter"},
      {"gpu_get_zfunc", 1, "gpu_get_zfunc() - shouldn't take any arguments"},
      {"gpu_get_colorwriteenable", 1, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
      {"gpu_get_texrepeat_ext", 0, "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
      {"gpu_set_state", 0, "gpu_set_state() - wrong number of arguments - should take ds_map"},
  };
  for (const Case& c : cases) {
    // Fills the call with as many threes as the case asks for; a count of 0 gives an empty
    // argument list.
    std::vector<RValue> args(static_cast<size_t>(c.argc), Num(3));
    CallVector(c.name, args);
    EXPECT_EQ(LastError(), c.message) << c.name;
  }
  // One comparison after the loop covers the ten refused calls together.
  EXPECT_EQ(Snapshot(), before);
  // Here the count is right but no map has this id, which is a separate refusal with its own text.
  CallNumbers("gpu_set_state", {12345});
  EXPECT_EQ(LastError(), "gpu_set_state() - ds_map index is invalid");
}

TEST_F(GPUState, TheWholeStateRoundTripsThroughAMap) {
  CallNumbers("gpu_set_blendmode", {1});
  CallNumbers("gpu_set_fog", {1, 0x123456, 2.5, 300});
  CallNumbers("gpu_set_tex_mip_bias_ext", {3, -0.5});
  CallNumbers("gpu_set_texrepeat_ext", {7, 1});
  const int id = StateMap();
  CDS_Map* map = GetDsMap(id);
  ASSERT_NE(map, nullptr);
  // Pins the number of keys written, so a state added to the map or dropped from it has to be
  // reflected here.
  EXPECT_EQ(map->Size(), 98);
  const std::vector<uint32_t> before = Snapshot();
  // Writing back a state that is already set must leave each bit as it was, which shows that no
  // value loses precision in the map.
  CallNumbers("gpu_set_state", {static_cast<double>(id)});
  EXPECT_EQ(Snapshot(), before);
  // Another state read from the map puts the whole state back.
  CallNumbers("gpu_set_blendmode", {3});
  // Sets the bias on each stage, wiping out the -0.5 on stage 3, so the map has to restore the
  // stages one by one.
  CallNumbers("gpu_set_tex_mip_bias", {4});
  CallNumbers("gpu_set_state", {static_cast<double>(id)});
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GPUState, AMapSetsOnlyTheKeysItNames) {
  const int id = dsMapCreate();
  maps_.push_back(id);
  dsMapAddDouble(id, "zfunc", 3);
  dsMapAddDouble(id, "mipbias", 1.5);     // no stage: stage 0
  dsMapAddDouble(id, "maxaniso5", 4);
  dsMapAddDouble(id, "mipenable8", 0);    // past the last stage
  dsMapAddDouble(id, "mipenable-1", 0);   // not a stage
  dsMapAddDouble(id, "mipenable4294967297", 0);  // would wrap to stage 1
  // Starts like a fog key but goes on with another letter; a match on the beginning alone would
  // wrongly accept it.
  dsMapAddDouble(id, "fogstartx", 0);
  dsMapAddDouble(id, "nonsense", 7);
  // A key that is a number and not a string has to be passed over as well.
  RValue numberKey = Num(4), value = Num(9);
  GetDsMap(id)->Add(&numberKey, &value);
  // Taken before the map is applied and then patched by hand, so the final comparison also catches
  // a change to an entry that no key named.
  std::vector<uint32_t> want = Snapshot();
  want[RS_ZFUNC] = 3;
  float bias = 1.5f;
  // The snapshot holds the float's bits. Assigning 1.5 to the uint32_t would store the integer 1
  // instead, hence the memcpy.
  std::memcpy(&want[RS_COUNT + 0 * SS_COUNT + SS_MIPBIAS], &bias, 4);
  want[RS_COUNT + 5 * SS_COUNT + SS_MAXANISO] = 4;
  CallNumbers("gpu_set_state", {static_cast<double>(id)});
  EXPECT_EQ(Snapshot(), want);
  EXPECT_EQ(LastError(), "");
}

TEST_F(GPUState, SamplerSettersReachEveryStageOrTheOneGiven) {
  CallNumbers("gpu_set_texrepeat", {0});
  EXPECT_EQ(Number("gpu_get_texrepeat"), 0);
  EXPECT_EQ(Number("gpu_get_texrepeat_ext", {7}), 0);
  // The names with and without the extra underscore work on the same state: one spelling sets
  // stage 7 here, after the other has read it.
  CallNumbers("gpu_set_tex_repeat_ext", {7, 1});
  EXPECT_EQ(Number("gpu_get_tex_repeat_ext", {7}), 1);
  EXPECT_EQ(Number("gpu_get_texrepeat_ext", {8}), 0);  // the preset
  CallNumbers("gpu_set_texfilter", {0});
  // Stages 9 and -1 do not exist. The loop below shows that neither call spilled over into stages
  // 0 to 7.
  CallNumbers("gpu_set_texfilter_ext", {9, 1});
  CallNumbers("gpu_set_texfilter_ext", {-1, 1});
  for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(Number("gpu_get_tex_filter_ext", {double(stage)}), 0);
  CallNumbers("gpu_set_tex_mip_bias", {-0.5});
  EXPECT_EQ(Number("gpu_get_tex_mip_bias"), -0.5);
  CallNumbers("gpu_set_tex_min_mip_ext", {2, 3.25});
  EXPECT_EQ(Number("gpu_get_tex_min_mip_ext", {2}), 3.25);
  EXPECT_EQ(Number("gpu_get_tex_min_mip_ext", {1}), 0);
  CallNumbers("gpu_set_tex_mip_enable", {1});
  EXPECT_EQ(Number("gpu_get_tex_mip_enable_ext", {6}), 1);
  // A stage out of range gives a default that depends on the getter: -1 here, but 0 for the repeat
  // getter above.
  EXPECT_EQ(Number("gpu_get_tex_mip_filter_ext", {12}), -1);
  // The values just outside the accepted range 1 to 16. Both setters ignore them, so the eight
  // stages keep the 16 they started with.
  for (double bad : {0.0, 17.0}) {
    CallNumbers("gpu_set_tex_max_aniso", {bad});
    CallNumbers("gpu_set_tex_max_aniso_ext", {3, bad});
  }
  for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(Number("gpu_get_tex_max_aniso_ext", {double(stage)}), 16);
  // Both ends of the range are accepted. Setting the stages to 1 first makes the 16 on stage 3
  // stand out as a change to that stage alone.
  CallNumbers("gpu_set_tex_max_aniso", {1});
  CallNumbers("gpu_set_tex_max_aniso_ext", {3, 16});
  EXPECT_EQ(Number("gpu_get_tex_max_aniso"), 1);
  EXPECT_EQ(Number("gpu_get_tex_max_aniso_ext", {3}), 16);
}

TEST_F(GPUState, PushAndPopRestoreThePendingStates) {
  const std::vector<uint32_t> before = Snapshot();
  Call("gpu_push_state");
  CallNumbers("gpu_set_ztestenable", {1});
  CallNumbers("gpu_set_cullmode", {2});
  CallNumbers("gpu_set_alphatestenable", {1});
  CallNumbers("gpu_set_alphatestfunc", {5});
  // Read before the pop to show that the setters took effect; otherwise an unchanged snapshot at
  // the end would prove nothing.
  EXPECT_EQ(Number("gpu_get_ztestenable"), 1);
  EXPECT_EQ(Number("gpu_get_cullmode"), 2);
  EXPECT_EQ(Number("gpu_get_alphatestfunc"), 5);
  Call("gpu_pop_state");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GPUState, LightsReadBackAsDefined) {
  EXPECT_EQ(Number("draw_light_get_ambient"), 4294967295.0);
  CallNumbers("draw_light_define_direction", {0, 0, 0, 2, 0xFFFFFF});
  // The cells are enabled, type, x, y, z, range and colour. A direction is stored normalised and
  // reversed, so 0, 0, 2 reads back as 0, 0, -1.
  EXPECT_EQ(Cells(CallNumbers("draw_light_get", {0})), (std::vector<double>{0, 0, 0, 0, -1, 1, 4294967295.0}));
  CallNumbers("draw_light_define_point", {3, 10, 20, 30, 100, 255});
  // A point light has type 1 and keeps its position and range as given. Defining a light does not
  // enable it, so the first cell is still 0.
  EXPECT_EQ(Cells(CallNumbers("draw_light_get", {3})), (std::vector<double>{0, 1, 10, 20, 30, 100, 4278190335.0}));
  CallNumbers("draw_light_enable", {3, 1});
  EXPECT_EQ(Cells(CallNumbers("draw_light_get", {3}))[0], 1);
  EXPECT_EQ(g_LightTypes[3], 1);
  CallNumbers("draw_light_define_ambient", {0x102030});
  // Unlike the colours of the lights, the ambient colour comes back without a filled high byte.
  EXPECT_EQ(Number("draw_light_get_ambient"), 0x102030);
}

TEST_F(GPUState, LightRefusalsChangeNothing) {
  CallNumbers("draw_light_define_direction", {1, 1, 0, 0, 0x0000FF});
  const float colour = g_LightColour[1][0];
  const std::vector<double> light1 = Cells(CallNumbers("draw_light_get", {1}));
  // Indices 8 and -1 lie just outside the valid 0 to 7 on either side.
  CallNumbers("draw_light_enable", {8, 1});
  EXPECT_EQ(LastError(), "Light index out of range - must be between 0 and 7 (inclusive)");
  CallNumbers("draw_light_define_point", {-1, 0, 0, 0, 1, 0});
  EXPECT_EQ(LastError(), "Light index out of range - must be between 0 and 7 (inclusive)");
  EXPECT_EQ(Cells(CallNumbers("draw_light_get", {1})), light1);
  EXPECT_EQ(g_LightColour[1][0], colour);
  // A direction without a length is no refusal: it is taken, and its
  // normalised components are not numbers.
  for (double d : {0.0, 1e300}) {
    // 1e300 is too large for a float and becomes infinity, so x is inf/inf, while y and z are
    // 0/inf, which is plain 0. That is why the check below covers only x for it.
    CallNumbers("draw_light_define_direction", {1, d, 0, 0, 0x00FF00});
    EXPECT_EQ(LastError(), "") << d;
    const std::vector<double> cells = Cells(CallNumbers("draw_light_get", {1}));
    ASSERT_EQ(cells.size(), 7u);
    // x is 0/0 or inf/inf; a zero direction's y and z are 0/0 too.
    for (int k = 2; k < (d == 0 ? 5 : 3); ++k) EXPECT_TRUE(std::isnan(cells[k])) << d << " cell " << k;
    // The colour is stored even so: 0x00FF00 with the high byte filled is 4278255360.
    EXPECT_EQ(cells[6], 4278255360.0);
  }
  CallNumbers("draw_light_get", {8});
  EXPECT_EQ(LastError(), "draw_light_get() - light index out of range");
  CallNumbers("draw_light_get", {});
  EXPECT_EQ(LastError(), "draw_light_get() - wrong number of arguments - should take light index");
}

TEST_F(GPUState, LightingReadsTheRecordNotTheRenderState) {
  Call("gpu_push_state");
  CallNumbers("draw_set_lighting", {1});
  Call("gpu_pop_state");
  // The pop took the render state back to 0, but the record behind draw_get_lighting is not part
  // of the pushed state and keeps the 1.
  EXPECT_EQ(g_States.GetRenderState(RS_LIGHTING), 0u);
  EXPECT_EQ(Number("draw_get_lighting"), 1);
}

// Registers nothing itself and relies on the table of DrawTest's set-up. The d3d_ names exist only
// in the first generation, so these tests cannot run on GPUState.
class LegacyStates : public DrawTest {
 protected:
  void TearDown() override {
    g_States.Reset();
    DrawTest::TearDown();
  }
};

TEST_F(LegacyStates, SwitchesReachTheirStates) {
  CallNumbers("d3d_set_culling", {1});
  EXPECT_EQ(g_States.GetRenderState(RS_CULLMODE), 2u);
  CallNumbers("d3d_set_culling", {0});
  EXPECT_EQ(g_States.GetRenderState(RS_CULLMODE), 0u);
  CallNumbers("d3d_set_shading", {0});
  EXPECT_EQ(g_States.GetRenderState(RS_SHADEMODE), 1u);
  CallNumbers("d3d_set_shading", {1});
  EXPECT_EQ(g_States.GetRenderState(RS_SHADEMODE), 2u);
  CallNumbers("d3d_set_zwriteenable", {0});
  EXPECT_EQ(g_States.GetRenderState(RS_ZWRITEENABLE), 0u);
  CallNumbers("draw_enable_alphablend", {0});
  EXPECT_EQ(g_States.GetRenderState(RS_ALPHABLENDENABLE), 0u);
  CallNumbers("Kopa_EnableAlphaBlend", {1});
  EXPECT_EQ(g_States.GetRenderState(RS_ALPHABLENDENABLE), 1u);
  // The odd values test the conversions: the colour 254.6 is rounded to 255, not cut to 254, and
  // the far distance passes through a short.
  CallNumbers("d3d_set_fog", {1, 254.6, 10, 70000});
  EXPECT_TRUE(set_fog);
  EXPECT_EQ(set_fog_color & 0xFFFFFF, 255u);
  EXPECT_EQ(set_fog_near, 10.0f);
  // 70000 does not fit in 16 bits and wraps to 70000 - 65536 = 4464.
  EXPECT_EQ(set_fog_far, static_cast<float>(static_cast<short>(70000)));
  EXPECT_EQ(Number("draw_flush"), 0);
  EXPECT_EQ(Number("draw_texture_flush"), 0);
}

}  // namespace
