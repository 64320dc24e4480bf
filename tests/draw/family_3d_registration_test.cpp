// The 3D family's registration by generation: every row in order, with its
// argument count and flag, as the real registration makes it; the draw
// colour and the matrix stack the second generation starts with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/family_3d.h"
#include "engine/draw/matrix_builtins.h"
#include "engine/gfx/draw.h"

namespace {

// Compares the global function table, after a fresh registration, with hand-written rows. The
// expectation lies in three arrays: the rows of either generation alone and the rows they share.
// All() turns an array into a block of pointers, and ExpectRows() walks the blocks end to end
// against the copy that Registered() takes of the_functions. The tests work on shared globals, so
// the table has to be emptied and g_isVireo set before Init3DFunctions() runs, and the fixture
// puts both back afterwards.
struct Row {
  // Only a pointer is kept, so a row read from the table is used while the table still stands:
  // ExpectRows() finishes with its copy before TearDown() empties the table.
  const char* name;
  // Minus one stands in the rows of five setters, such as gpu_set_fog, which scripts can call with
  // separate values or with one array; the other rows hold an exact count.
  int arguments;
  // False in four rows only: the two alpha-blend switches and the two flush calls.
  bool flag;
};

// Only first-generation data.
const Row kFirstOnly[] = {
    {"d3d_start", 0, true},
    {"d3d_end", 0, true},
    {"d3d_set_perspective", 1, true},
    {"d3d_set_hidden", 1, true},
    {"d3d_set_depth", 1, true},
    {"d3d_set_shading", 1, true},
    {"d3d_set_fog", 4, true},
    {"d3d_set_culling", 1, true},
    {"d3d_set_zwriteenable", 1, true},
    {"d3d_primitive_begin", 1, true},
    {"d3d_primitive_begin_texture", 2, true},
    {"d3d_primitive_end", 0, true},
    {"d3d_vertex", 3, true},
    {"d3d_vertex_color", 5, true},
    {"d3d_vertex_colour", 5, true},
    {"d3d_vertex_texture", 5, true},
    {"d3d_vertex_texture_color", 7, true},
    {"d3d_vertex_texture_colour", 7, true},
    {"d3d_vertex_normal", 6, true},
    {"d3d_vertex_normal_color", 8, true},
    {"d3d_vertex_normal_colour", 8, true},
    {"d3d_vertex_normal_texture", 8, true},
    {"d3d_vertex_normal_texture_color", 10, true},
    {"d3d_vertex_normal_texture_colour", 10, true},
    {"d3d_draw_block", 9, true},
    {"d3d_draw_cylinder", 11, true},
    {"d3d_draw_cone", 11, true},
    {"d3d_draw_ellipsoid", 10, true},
    {"d3d_draw_wall", 9, true},
    {"d3d_draw_floor", 9, true},
    {"d3d_set_projection", 9, true},
    {"d3d_set_projection_ext", 13, true},
    {"d3d_set_projection_ortho", 5, true},
    {"d3d_set_projection_perspective", 5, true},
    {"d3d_transform_set_identity", 0, true},
    {"d3d_transform_set_translation", 3, true},
    {"d3d_transform_set_scaling", 3, true},
    {"d3d_transform_set_rotation_x", 1, true},
    {"d3d_transform_set_rotation_y", 1, true},
    {"d3d_transform_set_rotation_z", 1, true},
    {"d3d_transform_set_rotation_axis", 4, true},
    {"d3d_transform_add_translation", 3, true},
    {"d3d_transform_add_scaling", 3, true},
    {"d3d_transform_add_rotation_x", 1, true},
    {"d3d_transform_add_rotation_y", 1, true},
    {"d3d_transform_add_rotation_z", 1, true},
    {"d3d_transform_add_rotation_axis", 4, true},
    {"d3d_transform_stack_clear", 0, true},
    {"d3d_transform_stack_empty", 0, true},
    {"d3d_transform_stack_push", 0, true},
    {"d3d_transform_stack_pop", 0, true},
    {"d3d_transform_stack_top", 0, true},
    {"d3d_transform_stack_discard", 0, true},
    {"d3d_transform_vertex", 3, true},
    {"d3d_model_create", 0, true},
    {"d3d_model_destroy", 1, true},
    {"d3d_model_clear", 1, true},
    {"d3d_model_load", 2, true},
    {"d3d_model_save", 2, true},
    {"d3d_model_load_buffer", 2, true},
    {"d3d_model_save_buffer", 2, true},
    {"d3d_model_draw", 5, true},
    {"d3d_model_primitive_begin", 2, true},
    {"d3d_model_primitive_end", 1, true},
    {"d3d_model_vertex", 4, true},
    {"d3d_model_vertex_color", 6, true},
    {"d3d_model_vertex_colour", 6, true},
    {"d3d_model_vertex_texture", 6, true},
    {"d3d_model_vertex_texture_color", 8, true},
    {"d3d_model_vertex_texture_colour", 8, true},
    {"d3d_model_vertex_normal", 7, true},
    {"d3d_model_vertex_normal_color", 9, true},
    {"d3d_model_vertex_normal_colour", 9, true},
    {"d3d_model_vertex_normal_texture", 9, true},
    {"d3d_model_vertex_normal_texture_color", 11, true},
    {"d3d_model_vertex_normal_texture_colour", 11, true},
    {"d3d_model_block", 9, true},
    {"d3d_model_cylinder", 11, true},
    {"d3d_model_cone", 11, true},
    {"d3d_model_ellipsoid", 10, true},
    {"d3d_model_wall", 9, true},
    {"d3d_model_floor", 9, true},
    {"d3d_light_define_ambient", 1, true},
    {"d3d_light_define_direction", 5, true},
    {"d3d_light_define_point", 6, true},
    {"d3d_light_enable", 2, true},
    {"d3d_set_lighting", 1, true},
    {"Kopa_EnableAlphaBlend", 1, false},
    {"draw_enable_alphablend", 1, false},
};
// Both generations.
const Row kBoth[] = {
    {"matrix_get", 1, true},
    {"matrix_set", 2, true},
    {"matrix_build_identity", 0, true},
    {"matrix_build", 9, true},
    {"matrix_build_lookat", 9, true},
    {"matrix_build_projection_ortho", 4, true},
    {"matrix_build_projection_perspective", 4, true},
    {"matrix_build_projection_perspective_fov", 4, true},
    {"matrix_multiply", 2, true},
    {"matrix_transform_vertex", 4, true},
    {"frustum_build", 0, true},
    {"frustum_test_sphere", 4, true},
    {"draw_texture_flush", 0, false},
    {"draw_flush", 0, false},
};
// Only second-generation data.
const Row kSecondOnly[] = {
    {"matrix_stack_push", 0, true},
    {"matrix_stack_pop", 0, true},
    {"matrix_stack_set", 1, true},
    {"matrix_stack_clear", 0, true},
    {"matrix_stack_top", 0, true},
    {"matrix_stack_is_empty", 0, true},
    {"gpu_set_blendenable", 1, true},
    {"gpu_set_ztestenable", 1, true},
    {"gpu_set_zfunc", 1, true},
    {"gpu_set_zwriteenable", 1, true},
    {"gpu_set_fog", -1, true},
    {"gpu_set_cullmode", 1, true},
    {"gpu_set_blendmode", 1, true},
    {"gpu_set_blendmode_ext", -1, true},
    {"gpu_set_blendmode_ext_sepalpha", -1, true},
    {"gpu_set_colorwriteenable", -1, true},
    {"gpu_set_colourwriteenable", -1, true},
    {"gpu_set_alphatestenable", 1, true},
    {"gpu_set_alphatestref", 1, true},
    {"gpu_set_alphatestfunc", 1, true},
    {"gpu_set_texfilter", 1, true},
    {"gpu_set_texfilter_ext", 2, true},
    {"gpu_set_texrepeat", 1, true},
    {"gpu_set_texrepeat_ext", 2, true},
    {"gpu_set_tex_filter", 1, true},
    {"gpu_set_tex_filter_ext", 2, true},
    {"gpu_set_tex_repeat", 1, true},
    {"gpu_set_tex_repeat_ext", 2, true},
    {"gpu_set_tex_mip_filter", 1, true},
    {"gpu_set_tex_mip_filter_ext", 2, true},
    {"gpu_set_tex_mip_bias", 1, true},
    {"gpu_set_tex_mip_bias_ext", 2, true},
    {"gpu_set_tex_min_mip", 1, true},
    {"gpu_set_tex_min_mip_ext", 2, true},
    {"gpu_set_tex_max_mip", 1, true},
    {"gpu_set_tex_max_mip_ext", 2, true},
    {"gpu_set_tex_max_aniso", 1, true},
    {"gpu_set_tex_max_aniso_ext", 2, true},
    {"gpu_set_tex_mip_enable", 1, true},
    {"gpu_set_tex_mip_enable_ext", 2, true},
    {"gpu_get_blendenable", 0, true},
    {"gpu_get_ztestenable", 0, true},
    {"gpu_get_zfunc", 0, true},
    {"gpu_get_zwriteenable", 0, true},
    {"gpu_get_fog", 0, true},
    {"gpu_get_cullmode", 0, true},
    {"gpu_get_blendmode", 0, true},
    {"gpu_get_blendmode_ext", 0, true},
    {"gpu_get_blendmode_ext_sepalpha", 0, true},
    {"gpu_get_blendmode_src", 0, true},
    {"gpu_get_blendmode_dest", 0, true},
    {"gpu_get_blendmode_srcalpha", 0, true},
    {"gpu_get_blendmode_destalpha", 0, true},
    {"gpu_get_colorwriteenable", 0, true},
    {"gpu_get_colourwriteenable", 0, true},
    {"gpu_get_alphatestenable", 0, true},
    {"gpu_get_alphatestref", 0, true},
    {"gpu_get_alphatestfunc", 0, true},
    {"gpu_get_texfilter", 0, true},
    {"gpu_get_texfilter_ext", 1, true},
    {"gpu_get_texrepeat", 0, true},
    {"gpu_get_texrepeat_ext", 1, true},
    {"gpu_get_tex_filter", 0, true},
    {"gpu_get_tex_filter_ext", 1, true},
    {"gpu_get_tex_repeat", 0, true},
    {"gpu_get_tex_repeat_ext", 1, true},
    {"gpu_get_tex_mip_filter", 0, true},
    {"gpu_get_tex_mip_filter_ext", 1, true},
    {"gpu_get_tex_mip_bias", 0, true},
    {"gpu_get_tex_mip_bias_ext", 1, true},
    {"gpu_get_tex_min_mip", 0, true},
    {"gpu_get_tex_min_mip_ext", 1, true},
    {"gpu_get_tex_max_mip", 0, true},
    {"gpu_get_tex_max_mip_ext", 1, true},
    {"gpu_get_tex_max_aniso", 0, true},
    {"gpu_get_tex_max_aniso_ext", 1, true},
    {"gpu_get_tex_mip_enable", 0, true},
    {"gpu_get_tex_mip_enable_ext", 1, true},
    {"gpu_push_state", 0, true},
    {"gpu_pop_state", 0, true},
    {"gpu_get_state", 0, true},
    {"gpu_set_state", 1, true},
    {"draw_light_define_ambient", 1, true},
    {"draw_light_define_direction", 5, true},
    {"draw_light_define_point", 6, true},
    {"draw_light_enable", 2, true},
    {"draw_set_lighting", 1, true},
    {"draw_light_get_ambient", 0, true},
    {"draw_light_get", 1, true},
    {"draw_get_lighting", 0, true},
};

// Copies the table in id order, so the index of a row in the result is its function id. An empty
// table gives an empty vector.
std::vector<Row> Registered() {
  std::vector<Row> rows;
  // the_numb is the number of registered rows, and entries from that index on are not read.
  for (int id = 0; id < the_numb; ++id)
    rows.push_back({the_functions[id].Name(), the_functions[id].argumentCount, the_functions[id].flag});
  return rows;
}

// Checks the table against the blocks laid end to end. Position matters as much as content: one
// row missing or added in the middle shifts the rest, and the name check then fails from that row
// on.
void ExpectRows(const std::vector<std::vector<const Row*>>& want) {
  const std::vector<Row> got = Registered();
  // Runs on across the blocks instead of restarting in each. With the 89 first-generation rows in
  // front, matrix_get is expected at index 89.
  size_t i = 0;
  for (const auto& block : want)
    for (const Row* r : block) {
      // Has to be an ASSERT, because the next lines index got[i] and a table that is too short
      // would be read past its end. It leaves this function only; the calling test carries on.
      ASSERT_LT(i, got.size()) << r->name;
      // The std::string makes this a comparison of text. Two const char* would be compared by
      // address.
      EXPECT_EQ(std::string(got[i].name), r->name) << "row " << i;
      EXPECT_EQ(got[i].arguments, r->arguments) << r->name;
      EXPECT_EQ(got[i].flag, r->flag) << r->name;
      ++i;
    }
  // The loop sees only the wanted rows, so surplus rows at the end of the table show up here and
  // nowhere else.
  EXPECT_EQ(got.size(), i);
}

// Taking the array by reference keeps its length in the type, so N is deduced and no row count has
// to be kept up by hand when rows are added.
template <size_t N>
std::vector<const Row*> All(const Row (&rows)[N]) {
  std::vector<const Row*> out;
  // The reference is essential: with a copy, &r would be the address of the loop variable and
  // dangle. As it is, the pointers lead into the namespace-level arrays, which outlive the tests.
  for (const Row& r : rows) out.push_back(&r);
  return out;
}

// Undoes the two globals that the tests here change, even when an ASSERT ends a test early, so
// that a later test starts with an empty table and the first-generation switch.
class Family3DRegistration : public ::testing::Test {
 protected:
  void TearDown() override {
    FINALIZE_Code_Function();
    g_isVireo = false;
  }
};

// 103 is the 89 rows of kFirstOnly plus the 14 of kBoth. A row added to either array changes this
// number, and one added to kBoth changes the other test's number too.
TEST_F(Family3DRegistration, FirstGenerationRegistersItsHundredAndThreeRowsInOrder) {
  // The expected count is a total and ids start at 0, so rows left by an earlier test would upset
  // both.
  FINALIZE_Code_Function();
  // Must come before Init3DFunctions(), which picks its rows by this switch.
  g_isVireo = false;
  Init3DFunctions();
  EXPECT_EQ(the_numb, 103);
  ExpectRows({All(kFirstOnly), All(kBoth)});
}

// 104 is the 14 shared rows plus the 90 of kSecondOnly.
TEST_F(Family3DRegistration, SecondGenerationRegistersItsHundredAndFourRowsInOrder) {
  FINALIZE_Code_Function();
  g_isVireo = true;
  // This and the next two lines plant values that differ from the expected ones, so the checks at
  // the end can pass only if the registration itself writes the colour, the stack top and the
  // first matrix.
  Draw_Color = 0xFF000000u;
  g_matstacktop = 7;
  g_matstack[0].m[0][0] = 5;
  Init3DFunctions();
  EXPECT_EQ(the_numb, 104);
  // The shared rows come first here but last in the first generation, so the same built-in has
  // another id in each: matrix_get is 0 here and 89 there.
  ExpectRows({All(kBoth), All(kSecondOnly)});
  EXPECT_EQ(Draw_Color, 0xFFFFFFFFu);
  EXPECT_EQ(g_matstacktop, 0);
  // Two cells stand for the identity matrix: one on the diagonal, which held 5 before, and one off
  // it.
  EXPECT_EQ(g_matstack[0].m[0][0], 1.0f);
  EXPECT_EQ(g_matstack[0].m[3][0], 0.0f);
}

}  // namespace
