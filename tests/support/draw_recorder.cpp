// draw_recorder.cpp -- the recording layer: wrapped glVertexAttribPointer
// calls give the client-memory vertex block and its stride, the wrapped
// glDrawArrays and glDrawElements copy the vertices out (indexed ones in
// index order) before the real call draws them.
#include "support/draw_recorder.h"

#include <cstring>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/family_3d.h"
#include "engine/draw/graphic_family.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/texture.h"
#include "engine/sprite/text.h"

namespace drawtest {
namespace {

std::vector<RecordedDraw> s_draws;
size_t s_taken = 0;
const uint8_t* s_base = nullptr;
int s_stride = 0;
// Set when the attributes are offsets into a bound buffer object: there is
// no client memory to read the vertices from.
bool s_fromBuffer = false;
decltype(GLFunctions::VertexAttribPointer) s_realPointer = nullptr;
decltype(GLFunctions::DrawArrays) s_realDraw = nullptr;
decltype(GLFunctions::DrawElements) s_realDrawIndexed = nullptr;

void APIENTRY RecordPointer(GLuint index, GLint size, GLenum type, GLboolean normalised, GLsizei stride,
                            const void* pointer) {
  // The position attribute comes first and starts the vertex: the lowest
  // address of a draw's attribute pointers is the vertex block.
  const auto* p = static_cast<const uint8_t*>(pointer);
  if (reinterpret_cast<uintptr_t>(p) < 65536) s_fromBuffer = true;
  if (s_base == nullptr || p < s_base) {
    s_base = p;
    s_stride = stride;
  }
  s_realPointer(index, size, type, normalised, stride, pointer);
}

// The vertex at index n of the block the attribute pointers gave.
RecordedVertex VertexAt(size_t n) {
  const uint8_t* v = s_base + static_cast<size_t>(s_stride) * n;
  RecordedVertex r{};
  std::memcpy(&r.x, v, 12);
  const int colourAt = s_stride == 36 ? 24 : 12;
  std::memcpy(&r.colour, v + colourAt, 4);
  if (s_stride != 16) std::memcpy(&r.u, v + colourAt + 4, 8);
  return r;
}

bool Readable() { return !s_fromBuffer && s_base != nullptr && (s_stride == 16 || s_stride == 24 || s_stride == 36); }

void APIENTRY RecordDraw(GLenum mode, GLint first, GLsizei count) {
  RecordedDraw d{mode, Texture_BoundAt(g_DefaultTextureStage), s_stride, {}};
  if (Readable())
    for (GLsizei i = 0; i < count; ++i) d.vertices.push_back(VertexAt(static_cast<size_t>(first + i)));
  s_draws.push_back(std::move(d));
  s_base = nullptr;
  s_fromBuffer = false;
  s_realDraw(mode, first, count);
}

// An indexed draw is kept as the vertices its indices name, in index order:
// the same record as the draw of those vertices in order.
void APIENTRY RecordDrawIndexed(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  RecordedDraw d{mode, Texture_BoundAt(g_DefaultTextureStage), s_stride, {}};
  if (Readable() && type == GL_UNSIGNED_SHORT && indices != nullptr)
    for (GLsizei i = 0; i < count; ++i) d.vertices.push_back(VertexAt(static_cast<const uint16_t*>(indices)[i]));
  s_draws.push_back(std::move(d));
  s_base = nullptr;
  s_fromBuffer = false;
  s_realDrawIndexed(mode, count, type, indices);
}

}  // namespace

std::vector<RecordedDraw>& Recorded() { return s_draws; }

void Recorder_Install() {
  s_draws.clear();
  s_taken = 0;
  s_base = nullptr;
  s_fromBuffer = false;
  s_realPointer = g_GL.VertexAttribPointer;
  s_realDraw = g_GL.DrawArrays;
  s_realDrawIndexed = g_GL.DrawElements;
  g_GL.VertexAttribPointer = &RecordPointer;
  g_GL.DrawArrays = &RecordDraw;
  g_GL.DrawElements = &RecordDrawIndexed;
}

void Recorder_Uninstall() {
  if (s_realDraw != nullptr) g_GL.DrawArrays = s_realDraw;
  if (s_realDrawIndexed != nullptr) g_GL.DrawElements = s_realDrawIndexed;
  if (s_realPointer != nullptr) g_GL.VertexAttribPointer = s_realPointer;
  s_realDraw = nullptr;
  s_realDrawIndexed = nullptr;
  s_realPointer = nullptr;
}

std::vector<RecordedDraw> Recorder_Take() {
  Graphics::Flush();
  std::vector<RecordedDraw> out(s_draws.begin() + static_cast<std::ptrdiff_t>(s_taken), s_draws.end());
  s_taken = s_draws.size();
  return out;
}

void DrawTest::SetUp() {
  GfxTest::SetUp();
  test_errors::ClearErrorState();  // no error an earlier case left pending
  g_ErrorSettings.launchedFromPlayer = true;
  g_ErrorSettings.noErrorWindow = true;
  // The function table (first-generation names), the font and the text
  // alignment as a program starts them, whatever earlier cases left.
  FINALIZE_Code_Function();
  g_isVireo = false;
  Graphics_Text::fontid = -1;
  Graphics_Text::halign = Graphics_Text::valign = 0;
  InitGraphicFunctions();
  Init3DFunctions();
  RValue_SetUndefined(&result_);
  Recorder_Install();
}

void DrawTest::TearDown() {
  FREE_RValue(&result_);
  Recorder_Uninstall();
  test_errors::TakeLastErrorMessage();
  GfxTest::TearDown();
}

const RValue& DrawTest::Call(const char* name, std::initializer_list<RValue> args) {
  std::vector<RValue> argv(args);
  return CallVector(name, argv);
}

const RValue& DrawTest::CallVector(const char* name, std::vector<RValue>& argv) {
  int id = -1;
  EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
  FREE_RValue(&result_);
  RValue_SetUndefined(&result_);
  if (id < 0 || id >= the_numb) return result_;
  FunctionTableEntry* saved = g_pFunction;
  g_pFunction = &the_functions[id];
  the_functions[id].function(result_, self_, self_, static_cast<int>(argv.size()), argv.data());
  g_pFunction = saved;
  return result_;
}

const RValue& DrawTest::CallNumbers(const char* name, std::initializer_list<double> args) {
  std::vector<RValue> argv;
  for (double d : args) argv.push_back(Num(d));
  return CallVector(name, argv);
}

double DrawTest::Number(const char* name, std::initializer_list<double> args) {
  const RValue& r = CallNumbers(name, args);
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << name;
  return r.val;
}

std::vector<double> DrawTest::Cells(const RValue& v) {
  std::vector<double> out;
  if (RValue_Kind(&v) != VALUE_ARRAY || v.pRefArray == nullptr || v.pRefArray->length < 1) return out;
  const DynamicArrayOfRValue& row = v.pRefArray->pArray[0];
  for (int i = 0; i < row.length; ++i) out.push_back(row.arr[i].val);
  return out;
}

}  // namespace drawtest
