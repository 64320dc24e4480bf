// draw_recorder.h -- a recording layer under the renderer for drawing tests:
// it wraps the OpenGL draw entry points of the headless device and keeps,
// for every draw call the batch makes, its mode, texture and exact vertices;
// plus a fixture that registers the drawing built-ins and calls them by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "gfx/gfx_fixture.h"
#include "support/script_errors.h"

namespace drawtest {

struct RecordedVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;  // 0 for the 16-byte layout
};

struct RecordedDraw {
  unsigned mode;            // GL_POINTS, GL_LINES, GL_TRIANGLES, ...
  const Texture* texture;   // bound at the default stage when drawn
  int stride;               // bytes per vertex
  std::vector<RecordedVertex> vertices;
};

// Everything drawn since Install or the last Clear, in order.
std::vector<RecordedDraw>& Recorded();
void Recorder_Install();
void Recorder_Uninstall();
// Draws what the batch holds and answers the draws recorded since the last take.
std::vector<RecordedDraw> Recorder_Take();

// The headless device with the recorder, the drawing and 3D families
// registered, script errors returned instead of ending the test program.
class DrawTest : public gfxtest::GfxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls the first row of that name with the given arguments; the result
  // is released by the fixture at the next call or at the end.
  const RValue& Call(const char* name, std::initializer_list<RValue> args = {});
  const RValue& CallNumbers(const char* name, std::initializer_list<double> args);
  const RValue& CallVector(const char* name, std::vector<RValue>& args);
  double Number(const char* name, std::initializer_list<double> args = {});
  // The cells of an array result as numbers.
  std::vector<double> Cells(const RValue& v);
  std::string LastError() { return test_errors::TakeLastErrorMessage(); }

  RValue result_{};
  // The calling instance of the calls, null for none.
  CInstance* self_ = nullptr;
};

inline RValue Num(double d) {
  RValue v;
  RValue_SetReal(&v, d);
  return v;
}
inline RValue PtrValue(int64_t address) {
  RValue v;
  v.v64 = address;
  v.flags = 0;
  v.kind = VALUE_PTR;
  return v;
}

}  // namespace drawtest
