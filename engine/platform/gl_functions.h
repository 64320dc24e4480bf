// gl_functions.h -- the table of OpenGL 2.1 entry points the renderer calls,
// filled by the platform layer; the renderer never includes SDL.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// X(return type, name, parameter list): one row per entry point, loaded as "gl" + name.
#define TUFFET_GL_FUNCTIONS(X)                                                              \
  X(GLenum, GetError, (void))                                                               \
  X(const GLubyte*, GetString, (GLenum))                                                    \
  X(void, GetIntegerv, (GLenum, GLint*))                                                    \
  X(void, GetBooleanv, (GLenum, GLboolean*))                                                \
  X(void, Enable, (GLenum))                                                                 \
  X(void, Disable, (GLenum))                                                                \
  X(void, BlendFunc, (GLenum, GLenum))                                                      \
  X(void, DepthFunc, (GLenum))                                                              \
  X(void, DepthMask, (GLboolean))                                                           \
  X(void, FrontFace, (GLenum))                                                              \
  X(void, CullFace, (GLenum))                                                               \
  X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                          \
  X(void, StencilOp, (GLenum, GLenum, GLenum))                                              \
  X(void, StencilFunc, (GLenum, GLint, GLuint))                                             \
  X(void, StencilMask, (GLuint))                                                            \
  X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                 \
  X(void, ClearDepth, (GLdouble))                                                           \
  X(void, ClearStencil, (GLint))                                                            \
  X(void, Clear, (GLbitfield))                                                              \
  X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                       \
  X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                        \
  X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))              \
  X(void, PixelStorei, (GLenum, GLint))                                                     \
  X(void, Finish, (void))                                                                   \
  X(void, Flush, (void))                                                                    \
  X(void, DrawBuffer, (GLenum))                                                             \
  X(void, DrawBuffers, (GLsizei, const GLenum*))                                            \
  X(void, GenTextures, (GLsizei, GLuint*))                                                  \
  X(void, DeleteTextures, (GLsizei, const GLuint*))                                         \
  X(void, BindTexture, (GLenum, GLuint))                                                    \
  X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
  X(void, TexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)) \
  X(void, TexParameterf, (GLenum, GLenum, GLfloat))                                         \
  X(void, TexParameteri, (GLenum, GLenum, GLint))                                           \
  X(void, ActiveTexture, (GLenum))                                                          \
  X(void, GenFramebuffers, (GLsizei, GLuint*))                                              \
  X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                     \
  X(void, BindFramebuffer, (GLenum, GLuint))                                                \
  X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                    \
  X(GLenum, CheckFramebufferStatus, (GLenum))                                               \
  X(void, GenRenderbuffers, (GLsizei, GLuint*))                                             \
  X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                    \
  X(void, BindRenderbuffer, (GLenum, GLuint))                                               \
  X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                          \
  X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                        \
  X(GLuint, CreateShader, (GLenum))                                                         \
  X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))              \
  X(void, CompileShader, (GLuint))                                                          \
  X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                            \
  X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                           \
  X(void, DeleteShader, (GLuint))                                                           \
  X(GLuint, CreateProgram, (void))                                                          \
  X(void, AttachShader, (GLuint, GLuint))                                                   \
  X(void, LinkProgram, (GLuint))                                                            \
  X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                           \
  X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                          \
  X(void, DeleteProgram, (GLuint))                                                          \
  X(void, UseProgram, (GLuint))                                                             \
  X(GLint, GetAttribLocation, (GLuint, const GLchar*))                                      \
  X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                     \
  X(void, GetActiveUniform, (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*))  \
  X(void, Uniform1i, (GLint, GLint))                                                        \
  X(void, Uniform1iv, (GLint, GLsizei, const GLint*))                                       \
  X(void, Uniform2iv, (GLint, GLsizei, const GLint*))                                       \
  X(void, Uniform3iv, (GLint, GLsizei, const GLint*))                                       \
  X(void, Uniform4iv, (GLint, GLsizei, const GLint*))                                       \
  X(void, Uniform1f, (GLint, GLfloat))                                                      \
  X(void, Uniform1fv, (GLint, GLsizei, const GLfloat*))                                     \
  X(void, Uniform2fv, (GLint, GLsizei, const GLfloat*))                                     \
  X(void, Uniform3fv, (GLint, GLsizei, const GLfloat*))                                     \
  X(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                     \
  X(void, UniformMatrix2fv, (GLint, GLsizei, GLboolean, const GLfloat*))                    \
  X(void, UniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))                    \
  X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                    \
  X(void, EnableVertexAttribArray, (GLuint))                                                \
  X(void, DisableVertexAttribArray, (GLuint))                                               \
  X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))    \
  X(void, DrawArrays, (GLenum, GLint, GLsizei))                                             \
  X(void, GenBuffers, (GLsizei, GLuint*))                                                   \
  X(void, DeleteBuffers, (GLsizei, const GLuint*))                                          \
  X(void, BindBuffer, (GLenum, GLuint))                                                     \
  X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                            \
  X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                       \
  X(void*, MapBuffer, (GLenum, GLenum))                                                     \
  X(GLboolean, UnmapBuffer, (GLenum))                                                       \
  X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))

// Entry points the renderer uses where the driver has them and does without
// otherwise: null when missing.
#define TUFFET_GL_OPTIONAL_FUNCTIONS(X)                                                       \
  X(void, BlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum)) \
  X(void, CopyImageSubData,                                                                   \
    (GLuint, GLenum, GLint, GLint, GLint, GLint, GLuint, GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei,  \
     GLsizei))                                                                                \
  X(GLsync, FenceSync, (GLenum, GLbitfield))                                                  \
  X(GLenum, ClientWaitSync, (GLsync, GLbitfield, GLuint64))                                   \
  X(void, DeleteSync, (GLsync))

// Holds one function pointer for each row of the two lists above, named without the "gl" prefix,
// so a call reads g_GL.Clear(mask). The members and the loading code come from the same rows: a
// new row adds both the field and its lookup, and the two cannot drift apart. It is a plain
// copyable value, which lets the loader build a complete table aside and assign it whole, and lets
// GLContext_Destroy null every pointer by assigning a fresh GLFunctions{}. After that, no entry
// may be called until a context has been created again.
struct GLFunctions {
// Makes one row into a pointer member: X(void, Enable, (GLenum)) becomes void (APIENTRY*
// Enable)(GLenum) = nullptr. The parameter list comes with its own parentheses, which keep its
// commas from splitting it into further macro arguments, so (GLenum, GLenum) still counts as one.
// APIENTRY sets the calling convention and has to agree with the driver's functions, and the
// loader's cast uses the same form. The null initialiser is what makes a default-constructed table
// empty.
#define TUFFET_GL_MEMBER(ret, name, params) ret(APIENTRY* name) params = nullptr;
  // Both lists give members of the same kind; the difference lies in loading. A required entry is
  // non-null after a successful load and can be called directly, while an optional one must be
  // tested for null before each use. A non-null lookup is not proof of support, since a driver may
  // answer an address for any name: GLContext_Create therefore nulls CopyImageSubData and the
  // three sync entries again when the matching extension is not reported. Moving a row from the
  // optional list to the required one makes context creation fail wherever its lookup gives null.
  TUFFET_GL_FUNCTIONS(TUFFET_GL_MEMBER)
  TUFFET_GL_OPTIONAL_FUNCTIONS(TUFFET_GL_MEMBER)
#undef TUFFET_GL_MEMBER
};

// The one table; every field is null until GL_LoadFunctions has run.
extern GLFunctions g_GL;

// Fills g_GL from a lookup (name with its "gl" prefix -> address). Answers
// false, naming the first missing entry point on dbg_csol, when one is absent;
// a missing optional entry point stays null.
bool GL_LoadFunctions(void* (*lookup)(const char* name));
