// gl_functions.cpp -- fills the OpenGL entry-point table from a lookup
// function (the context layer passes its own).
#include "engine/platform/gl_functions.h"

#include "engine/core/console.h"

// Looks up every entry point into a local table and publishes it in one assignment, so a failed
// load leaves the previous g_GL untouched.
GLFunctions g_GL;

bool GL_LoadFunctions(void* (*lookup)(const char* name)) {
  GLFunctions table;
  bool ok = true;
// Clearing ok limits the message to the first missing name, while the remaining rows are still
// looked up.
#define TUFFET_GL_LOAD(ret, name, params)                                       \
  table.name = reinterpret_cast<ret(APIENTRY*) params>(lookup("gl" #name));     \
  if (table.name == nullptr && ok) {                                            \
    dbg_csol->Output("OpenGL entry point gl%s is missing\n", #name);            \
    ok = false;                                                                 \
  }
  // Each row becomes one lookup: Enable is asked for as "glEnable".
  TUFFET_GL_FUNCTIONS(TUFFET_GL_LOAD)
#undef TUFFET_GL_LOAD
#define TUFFET_GL_LOAD_OPTIONAL(ret, name, params) \
  table.name = reinterpret_cast<ret(APIENTRY*) params>(lookup("gl" #name));
  TUFFET_GL_OPTIONAL_FUNCTIONS(TUFFET_GL_LOAD_OPTIONAL)
#undef TUFFET_GL_LOAD_OPTIONAL
  if (ok) g_GL = table;
  return ok;
}
