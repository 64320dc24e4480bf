// sprite_builtins_capture.h -- what the drawing built-in tests share: the
// vertices the batch hands to OpenGL, captured at each draw call, a call of
// a built-in by name as the function table makes it, and a count of the
// non-fatal error reports with the last message.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/qx_rvalue.h"
#include "engine/gfx/batch.h"
#include "engine/platform/gl_functions.h"

namespace drawtest {

// One vertex of the 24-byte layout, as drawn.
struct Vert {
  float x, y;
  uint32_t colour;
  float u, v;
};

// Captures every vertex drawn from client memory while installed. The
// position attribute (3 floats) gives the base and stride of the vertices.
class VertexCapture {
 public:
  void Install() {
    s_self = this;
    realPointer_ = g_GL.VertexAttribPointer;
    realDraw_ = g_GL.DrawArrays;
    realDrawIndexed_ = g_GL.DrawElements;
    g_GL.VertexAttribPointer = &Pointer;
    g_GL.DrawArrays = &Draw;
    g_GL.DrawElements = &DrawIndexed;
  }
  void Remove() {
    if (s_self != this) return;
    g_GL.VertexAttribPointer = realPointer_;
    g_GL.DrawArrays = realDraw_;
    g_GL.DrawElements = realDrawIndexed_;
    s_self = nullptr;
  }
  // Draws what the batch holds and answers every vertex drawn since the last take.
  std::vector<Vert> Take() {
    Graphics::Flush();
    std::vector<Vert> out;
    out.swap(verts_);
    return out;
  }
  int drawCalls = 0;

 private:
  static void APIENTRY Pointer(GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void* p) {
    if (size == 3 && type == GL_FLOAT) {
      s_self->base_ = static_cast<const uint8_t*>(p);
      s_self->stride_ = stride;
    }
    s_self->realPointer_(index, size, type, norm, stride, p);
  }
  // Vertex n of the block given by the last position pointer.
  void Keep(size_t n) {
    if (base_ == nullptr || stride_ < 16) return;
    const uint8_t* p = base_ + static_cast<size_t>(stride_) * n;
    Vert v{};
    std::memcpy(&v.x, p, 4);
    std::memcpy(&v.y, p + 4, 4);
    std::memcpy(&v.colour, p + 12, 4);
    if (stride_ == 24) {
      std::memcpy(&v.u, p + 16, 4);
      std::memcpy(&v.v, p + 20, 4);
    }
    verts_.push_back(v);
  }
  static void APIENTRY Draw(GLenum mode, GLint first, GLsizei count) {
    VertexCapture* c = s_self;
    ++c->drawCalls;
    for (GLsizei i = 0; i < count; ++i) c->Keep(static_cast<size_t>(first + i));
    c->realDraw_(mode, first, count);
  }
  // Indexed draws (16-bit indices in client memory) are kept in index order,
  // as the vertices the triangles are made of.
  static void APIENTRY DrawIndexed(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    VertexCapture* c = s_self;
    ++c->drawCalls;
    if (type == GL_UNSIGNED_SHORT && indices != nullptr)
      for (GLsizei i = 0; i < count; ++i) c->Keep(static_cast<const uint16_t*>(indices)[i]);
    c->realDrawIndexed_(mode, count, type, indices);
  }

  static inline VertexCapture* s_self = nullptr;
  decltype(GLFunctions::VertexAttribPointer) realPointer_ = nullptr;
  decltype(GLFunctions::DrawArrays) realDraw_ = nullptr;
  decltype(GLFunctions::DrawElements) realDrawIndexed_ = nullptr;
  const uint8_t* base_ = nullptr;
  GLsizei stride_ = 0;
  std::vector<Vert> verts_;
};

// Corners of a quad of six vertices in the drawing order TL, TR, BR, BR, BL, TL.
struct QuadBox {
  float left, top, right, bottom;
};
inline void ExpectQuad(const std::vector<Vert>& v, size_t at, QuadBox b, float tolerance = 1e-4f) {
  ASSERT_GE(v.size(), at + 6);
  const float xs[6] = {b.left, b.right, b.right, b.right, b.left, b.left};
  const float ys[6] = {b.top, b.top, b.bottom, b.bottom, b.bottom, b.top};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(v[at + i].x, xs[i], tolerance) << "vertex " << i;
    EXPECT_NEAR(v[at + i].y, ys[i], tolerance) << "vertex " << i;
  }
}
inline void ExpectUVs(const std::vector<Vert>& v, size_t at, float uL, float vT, float uR, float vB) {
  ASSERT_GE(v.size(), at + 6);
  const float us[6] = {uL, uR, uR, uR, uL, uL}, vs[6] = {vT, vT, vB, vB, vB, vT};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[at + i].u, us[i]) << "vertex " << i;
    EXPECT_FLOAT_EQ(v[at + i].v, vs[i]) << "vertex " << i;
  }
}

inline int& ErrorReports() {
  static int n = 0;
  return n;
}

// Makes non-fatal reports countable (the error path clears input after each).
inline void CountErrorReports() {
  g_ErrorSettings.noErrorWindow = true;
  g_ErrorSettings.launchedFromPlayer = true;
  g_ErrorHooks.clearInput = [] { ++ErrorReports(); };
  ErrorReports() = 0;
}

// The message of the last error report (the line after its heading).
inline std::string LastErrorMessage() {
  std::string r = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  size_t b = r.find("\n\n\n");
  if (b == std::string::npos) return r;
  b += 3;
  return r.substr(b, r.find('\n', b) - b);
}

// Calls a registered built-in by name as the function table does.
inline QXRValue Call(const char* name, std::initializer_list<QXRValue> args, CInstance* self = nullptr) {
  int id = -1;
  EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
  QXRValue result;
  if (id < 0) return result;
  std::vector<RValue> raw(args.size() + 1);
  size_t i = 0;
  for (const QXRValue& a : args) raw[i++] = a;  // borrowed: args own them
  g_pFunction = &the_functions[id];
  the_functions[id].function(result, self, nullptr, static_cast<int>(args.size()), raw.data());
  g_pFunction = nullptr;
  return result;
}

inline QXRValue N(double d) { return QXRValue(d); }
inline QXRValue S(const char* text) {
  QXRValue v;
  QXCreateString(&v, text);
  return v;
}

}  // namespace drawtest
