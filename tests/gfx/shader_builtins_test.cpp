// shader_builtins_test.cpp -- a written data file's SHDR chunk read by the
// loader with the start-up's chunk readers and built-ins, the 17 shader
// rows as registered, and scripts choosing a shader and setting its
// uniforms and samplers: a textured quad read back against the colours
// the fragment program must give.
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/function_table.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/draw/shader_builtins.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/window_view.h"
#include "gfx_fixture.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/written_game.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/shdr_writer.h"

using gfxtest::GfxTest;

namespace {

using builtin_test::Call;
using builtin_test::Fn;
using test_qx::Num;
using test_qx::Str;

// Draws the base texture's or the second sampler's colour (u_mode), scaled
// by u_scale and the sum of the two u_weights, at the vertex position moved
// by u_offset.
const char* const kVertex =
    "#version 120\n"
    "attribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
    "uniform mat4 zu_Matrices[5]; uniform mat4 u_offset;\n"
    "varying vec2 uv; varying vec4 col;\n"
    "void main() { gl_Position = zu_Matrices[4] * (u_offset * vec4(in_Position, 1.0));"
    " uv = in_TextureCoord; col = in_Colour; }\n";
// The two weights are added per channel, so a test can only get its expected colour if both array
// elements arrived. Output alpha is 1 times the vertex alpha.
const char* const kFragment =
    "#version 120\n"
    "uniform sampler2D zu_BaseTexture; uniform sampler2D u_second;\n"
    "uniform float u_scale; uniform int u_mode; uniform vec3 u_weights[2];\n"
    "varying vec2 uv; varying vec4 col;\n"
    "void main() { vec4 t = texture2D(zu_BaseTexture, uv); vec4 s = texture2D(u_second, uv);\n"
    " vec3 c = u_mode == 1 ? s.rgb : t.rgb;\n"
    " gl_FragColor = vec4(c * u_scale * (u_weights[0] + u_weights[1]), 1.0) * col; }\n";

CompiledFunctionEntry g_rows[] = {{nullptr, nullptr}};
LinkVariableRecord* g_noVars[] = {nullptr};
LinkFunctionRecord* g_noFuncs[] = {nullptr};
// Gives the loader a record with empty function and variable tables, since these tests bring no
// compiled game code.
void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 0, g_noVars, g_noFuncs, 1); }

// Console lines kept for the compile messages.
struct KeptConsole : tagIConsole {
  std::string text;
  bool Create(const wchar_t*, bool) override { return true; }
  // Formats as printf does and appends to text, so a test can search all the output at once. A
  // line longer than the buffer is cut at 4095 characters.
  void Output(const char* format, ...) override {
    char line[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
  }
};

// Loads a written data file on top of the headless device and calls the built-ins by name, as
// scripts do. A case loads the shaders first, then sets state and draws with Quad, and IsColour
// flushes the batch before it reads a pixel.
class ShaderBuiltins : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    builtin_test::ErrorRecorder::Clear();
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorHooks.gameEnd = [] {};
    // The console is replaced before any file is loaded, because the compile messages are written
    // during the load.
    saved = dbg_csol;
    dbg_csol = &console;
  }
  void TearDown() override {
    // The kept console is a member of this fixture and dies with it, so the global pointer must be
    // put back first.
    dbg_csol = saved;
    // No shader may stay selected when the base TearDown frees them all. That call comes last, as
    // it also destroys the OpenGL context.
    Shader_Select(nullptr);
    FINALIZE_Code_Function();
    FINALIZE_Runner_Form();
    ChunkDispatch_Clear();
    // Hooks, caption and camera are globals that outlive the fixture. Resetting them keeps one
    // case's load from reaching into the next.
    g_DataFileHooks = DataFileHooks{};
    g_pInitLLVM = nullptr;
    // What the header set up for the game.
    g_isVireo = false;
    g_CM.Clean();
    g_DefaultCameraID = -1;
    if (g_pWindowCaption != nullptr) MEM_FREE(g_pWindowCaption);
    // Cleared after the free, so that the next TearDown does not free the same block again.
    g_pWindowCaption = nullptr;
    builtin_test::ErrorRecorder::Clear();
    GfxTest::TearDown();
  }

  // The written file: the header and two shaders, the second broken.
  void LoadGame(std::vector<datafile::ShaderRecord> shaders) {
    datafile::DataFileWriter w;
    datafile::HeaderSpec header;
    WriteHeaderChunk(w, header);
    WriteShaderChunk(w, shaders);
    image = w.Finish();
    // The chunk readers and built-ins of the start-up, without the frame
    // loop's and the other modules' hooks the rest of this program does
    // not expect.
    g_pInitLLVM = InitLLVM;
    // The readers must be in place before the load, which hands each chunk to them.
    GameChunks_Install();
    // Keeps what the load prints out of the test log. The capture ends before the assertion, so a
    // failure message is still shown.
    testing::internal::CaptureStdout();
    const bool loaded = written_game::Load(image);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void LoadTwo() {
    datafile::ShaderRecord good{"sh_mix", 1, kVertex, kFragment, {"in_Position", "in_Colour", "in_TextureCoord"}, 2};
    datafile::ShaderRecord broken{"sh_broken", 1, kVertex, "#version 120\nvoid main() { nonsense }\n", {}, -1};
    // The empty record in the middle shows that an unused slot is skipped: the broken shader gets
    // index 1, not 2.
    LoadGame({good, datafile::ShaderRecord{}, broken});
  }

  // A 16 x 16 quad at (0, 0) of the base texture, white vertices.
  void Quad(int texture) {
    Texture* t = GR_Texture_Get_Surface(texture);
    // Six vertices of 24 bytes: three floats of position, a packed colour and two texture
    // coordinates. They are only appended here and reach the target when the batch is flushed.
    auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, t, 24, 6));
    const float k = 16;
    const uint32_t white = 0xFFFFFFFFu;
    // Two triangles share the diagonal from (0, 0) to (16, 16), so a pixel such as (8, 8) is
    // covered once the quad is drawn unmoved.
    v[0] = {0, 0, 0, white, 0, 0};
    v[1] = {k, 0, 0, white, 1, 0};
    v[2] = {k, k, 0, white, 1, 1};
    v[3] = {k, k, 0, white, 1, 1};
    v[4] = {0, k, 0, white, 0, 1};
    v[5] = {0, 0, 0, white, 0, 0};
  }
  // Makes a 4 x 4 texture of one colour. Red is the low byte, so 0xFF0000FF is opaque red and
  // 0xFFFF0000 opaque blue. The last argument is the size in bytes, 4 x 4 x 4 = 64.
  static int Solid(uint32_t abgr) {
    std::vector<uint32_t> px(4 * 4, abgr);
    return GR_Texture_Create_And_Fill(4, 4, px.data(), 4 * 4 * 4);
  }
  // Builds a script array by setting its elements in order. An empty list gives an array of no
  // elements, which the count checks need.
  static QXRValue Numbers(const std::vector<double>& values) {
    QXRValue a;
    CreateArray(&a, 0);
    for (size_t i = 0; i < values.size(); ++i) {
      RValue v;
      RValue_SetReal(&v, values[i]);
      SET_RValue_Array(&a, &v, static_cast<int>(i));
    }
    return a;
  }
  // Returns the numeric field of the result, so it suits only built-ins that answer a number.
  // Names are read through Call.
  static double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }
  static bool Reported(const char* text) { return builtin_test::ErrorRecorder::Reported(text); }

  std::vector<uint8_t> image;
  KeptConsole console;
  tagIConsole* saved = nullptr;
};

TEST_F(ShaderBuiltins, RowsAreRegisteredInTheirOrderWithTheirCounts) {
  LoadTwo();
  const struct {
    const char* name;
    int count;
  } rows[] = {
      {"shader_set", 1},          {"shader_get_name", 1},          {"shader_reset", 1},
      {"shader_current", 0},      {"shader_get_uniform", 2},       {"shader_get_sampler_index", 2},
      {"shader_set_uniform_i", -1}, {"shader_set_uniform_i_array", 2}, {"shader_set_uniform_f", -1},
      {"shader_set_uniform_f_array", 2}, {"shader_set_uniform_matrix", 1}, {"shader_set_uniform_matrix_array", 2},
      {"shader_is_compiled", 1},  {"shaders_are_supported", 0},    {"texture_set_stage", 2},
      {"texture_get_texel_width", 1}, {"texture_get_texel_height", 1},
  };
  int first = -1;
  // The rows are compared by offset from this one, so it must be found: with first left at -1 the
  // loop would read in front of the table.
  ASSERT_TRUE(Code_Function_Find("shader_set", &first));
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(rows[i].name);
    const FunctionTableEntry& row = the_functions[first + i];
    EXPECT_STREQ(row.Name(), rows[i].name);
    // The count -1 stands on shader_set_uniform_i and shader_set_uniform_f, whose compiled forms
    // take a count and an argument array.
    EXPECT_EQ(row.argumentCount, rows[i].count);
    EXPECT_FALSE(row.flag);
  }
}

TEST_F(ShaderBuiltins, DataFileShadersLoadAndABrokenOneSaysSo) {
  LoadTwo();
  ASSERT_EQ(g_ShaderTotal, 2);  // the empty slot takes no index
  EXPECT_EQ(Call(Fn("shader_get_name"), {Num(0)}).pRefString->m_thing, std::string("sh_mix"));
  EXPECT_EQ(Call(Fn("shader_get_name"), {Num(1)}).pRefString->m_thing, std::string("sh_broken"));
  EXPECT_EQ(N("shader_is_compiled", {Num(0)}), 1);
  // A shader that failed to compile keeps its slot and name, so the index stays valid. It only
  // reports itself as not compiled and holds an error text.
  EXPECT_EQ(N("shader_is_compiled", {Num(1)}), 0);
  EXPECT_NE(console.text.find("Error compiling shader:"), std::string::npos);
  EXPECT_NE(GetShader(1)->error, nullptr);
  EXPECT_EQ(N("shaders_are_supported", {}), 1);
  EXPECT_EQ(GetShader(0)->attributeCount, 3);
  EXPECT_STREQ(GetShader(0)->attributeNames[2], "in_TextureCoord");

  // Handles outside the table: not fatal, except the name's.
  EXPECT_EQ(N("shader_is_compiled", {Num(2)}), 0);
  EXPECT_TRUE(Reported("Illegal shader handle"));
  EXPECT_FALSE(builtin_test::ErrorRecorder::LastWasFatal());
  // The recorder is emptied between calls, so each check sees only the report of its own call.
  builtin_test::ErrorRecorder::Clear();
  EXPECT_EQ(N("shader_get_uniform", {Num(-3), Str("u_scale")}), -1);
  EXPECT_TRUE(Reported("Illegal shader handle"));
  builtin_test::ErrorRecorder::Clear();
  N("shader_set", {Num(7)});
  EXPECT_TRUE(Reported("Illegal shader handle"));
  // The refused shader_set(7) selects nothing, so the current shader is still -1.
  EXPECT_EQ(N("shader_current", {}), -1);
  builtin_test::ErrorRecorder::Clear();
  Call(Fn("shader_get_name"), {Num(5)});
  EXPECT_TRUE(Reported("Illegal shader index 5"));
  EXPECT_TRUE(builtin_test::ErrorRecorder::LastWasFatal());
}

TEST_F(ShaderBuiltins, UniformsAndSamplersChangeWhatAQuadDraws) {
  LoadTwo();
  const int red = Solid(0xFF0000FFu), blue = Solid(0xFFFF0000u);
  EXPECT_EQ(N("shader_get_sampler_index", {Num(0), Str("zu_BaseTexture")}), 0);
  const double second = N("shader_get_sampler_index", {Num(0), Str("u_second")});
  // The answer is a sampler index and not a uniform handle. It is what texture_set_stage takes
  // below to bind the blue texture.
  EXPECT_EQ(second, 1);
  const double scale = N("shader_get_uniform", {Num(0), Str("u_scale")});
  const double mode = N("shader_get_uniform", {Num(0), Str("u_mode")});
  const double weights = N("shader_get_uniform", {Num(0), Str("u_weights")});
  const double offset = N("shader_get_uniform", {Num(0), Str("u_offset")});
  for (double h : {scale, mode, weights, offset}) EXPECT_GE(h, 0);
  EXPECT_EQ(N("shader_get_uniform", {Num(0), Str("u_missing")}), -1);

  ClearTo(0);
  // The shader is selected first, because the uniform setters below get only a handle and no
  // shader.
  N("shader_set", {Num(0)});
  EXPECT_EQ(N("shader_current", {}), 0);
  N("texture_set_stage", {Num(second), Num(blue)});
  N("shader_set_uniform_f", {Num(scale), Num(0.5)});
  N("shader_set_uniform_i", {Num(mode), Num(0.9)});  // truncated: 0, the base texture
  // Six numbers fill both vec3 elements. Red sums to 0.25 + 0.75 = 1, and with scale 0.5 the pixel
  // gets 255 x 0.5, about 128.
  N("shader_set_uniform_f_array", {Num(weights), Numbers({0.25, 0.5, 1, 0.75, 0.5, 1})});
  N("shader_set_uniform_matrix", {Num(offset)});  // the world matrix: no move
  Quad(red);
  // red x 0.5 x (0.25 + 0.75) in red, the other channels dark.
  EXPECT_TRUE(IsColour(8, 8, 128, 0, 0, 3));

  // The second sampler at scale 1 with blue weights 0.25 + 0.25.
  N("shader_set_uniform_i", {Num(mode), Num(1)});
  N("shader_set_uniform_f", {Num(scale), Num(1)});
  // Blue sums to 0.5 at scale 1, again about 128. The red and green weights are 0, so only a
  // sample from the blue texture can show.
  N("shader_set_uniform_f_array", {Num(weights), Numbers({0, 0, 0.25, 0, 0, 0.25})});
  Quad(red);
  EXPECT_TRUE(IsColour(8, 8, 0, 0, 128, 3));

  // A translation matrix moves the quad 32 pixels right.
  std::vector<double> m(16, 0);
  m[0] = m[5] = m[10] = m[15] = 1;
  // Element 12 is the x translation, so the quad now covers x from 32 to 48: (40, 8) lies inside
  // and (8, 8) outside.
  m[12] = 32;
  std::vector<double> twenty = m;
  twenty.resize(20, 9);  // a partial matrix after the first is ignored
  // The target is cleared because the earlier quad would otherwise still show at (8, 8).
  ClearTo(0);
  N("shader_set_uniform_matrix_array", {Num(offset), Numbers(twenty)});
  Quad(red);
  EXPECT_TRUE(IsColour(8, 8, 0, 0, 0, 3));
  EXPECT_TRUE(IsColour(40, 8, 0, 0, 128, 3));
  builtin_test::ErrorRecorder::Clear();
  // Fifteen numbers do not make one matrix of 16, so the call is refused. A plain number in place
  // of an array is a type error, and an empty array is a count error.
  N("shader_set_uniform_matrix_array", {Num(offset), Numbers(std::vector<double>(15, 1))});
  EXPECT_TRUE(Reported("Illegal array count"));
  builtin_test::ErrorRecorder::Clear();
  N("shader_set_uniform_f_array", {Num(weights), Num(3)});
  EXPECT_TRUE(Reported("Illegal argument type"));
  builtin_test::ErrorRecorder::Clear();
  N("shader_set_uniform_i_array", {Num(mode), Numbers({})});
  EXPECT_TRUE(Reported("Illegal array count"));

  // The compiled-code forms, then back to the built-in programs.
  QXOSL_shader_reset();
  EXPECT_EQ(N("shader_current", {}), -1);
  QXOSL_shader_set(0);
  EXPECT_EQ(N("shader_current", {}), 0);
  // The compiled forms take pointers to the values, with the uniform handle first. The count of 2
  // includes that handle.
  QXRValue h = Num(mode), one = Num(0);
  QXRValue* args[] = {&h, &one};
  QXOSL_shader_set_uniform_i(2, args);
  QXRValue s = Num(scale), half = Num(0.5);
  QXRValue* fargs[] = {&s, &half};
  QXOSL_shader_set_uniform_f(2, fargs);
  // All weights at 0.5 sum to 1 per channel, so red at scale 0.5 gives about 128 again. Setting
  // the matrix from the world matrix afterwards undoes the 32-pixel move.
  N("shader_set_uniform_f_array", {Num(weights), Numbers({0.5, 0.5, 0.5, 0.5, 0.5, 0.5})});
  N("shader_set_uniform_matrix", {Num(offset)});
  ClearTo(0);
  Quad(red);
  EXPECT_TRUE(IsColour(8, 8, 128, 0, 0, 3));
  N("shader_reset", {Num(0)});
  Quad(red);  // the built-in program: texel times white
  EXPECT_TRUE(IsColour(8, 8, 255, 0, 0, 3));
  // The texture is 4 texels wide, so one texel is 1/4. A texture that does not exist answers 1.
  EXPECT_FLOAT_EQ(static_cast<float>(N("texture_get_texel_width", {Num(red)})), 0.25f);
  EXPECT_EQ(N("texture_get_texel_height", {Num(-1)}), 1);
}

// A record or text that lies outside the image fails the chunk.
TEST_F(ShaderBuiltins, ChunkReaderRefusesOffsetsOutsideTheImage) {
  LoadTwo();
  std::vector<uint8_t> bytes(64, 0);
  // Writes a 32-bit word at a byte offset. The tiny chunk holds the record count at 0, the first
  // record's offset at 4 and, for a record placed at 8, its name offset at 8.
  auto put = [&](size_t at, uint32_t v) { memcpy(&bytes[at], &v, 4); };
  struct Case {
    const char* what;
    uint32_t count, record, name;
  };
  // Each case breaks one step of the walk and keeps the earlier ones valid. A count of 1000 needs
  // 4000 bytes of offsets in a 64-byte chunk, and the other two offsets point far past byte 64.
  const Case cases[] = {{"count beyond the chunk", 1000, 0, 0},
                        {"record beyond the image", 1, 0x7FFFFFF0u, 0},
                        {"name beyond the image", 1, 8, 0xFFFFFF00u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(bytes.begin(), bytes.end(), 0);
    put(0, c.count);
    put(4, c.record);
    put(8, c.name);
    DataChunk chunk;
    chunk.image = bytes.data();
    chunk.imageLength = static_cast<uint32_t>(bytes.size());
    chunk.offset = 0;
    chunk.length = static_cast<uint32_t>(bytes.size());
    // The refusal must show both in the return value and in the chunk's failed mark.
    EXPECT_FALSE(Shader_LoadChunk(chunk));
    EXPECT_TRUE(chunk.failed);
  }
}

}  // namespace
