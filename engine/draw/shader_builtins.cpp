// shader_builtins.cpp -- script front ends of the shader table: selection,
// names, uniform and sampler lookups, uniform setters, the compile state,
// and the sampler-stage texture binding with its texel sizes.
#include "engine/draw/shader_builtins.h"

#include <vector>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/transform.h"

namespace {

// Stores a script return value as a real. Several built-ins below call it first with a default and
// overwrite that on success, so an early return still leaves a defined result.
void Result(RValue& result, double value) { RValue_SetReal(&result, value); }
void NotFatal(const char* message) { Error_Show_Action(message, false); }

// The shader an index names; the non-fatal "Illegal shader handle" and null
// for one outside the table.
Shader* ShaderArg(RValue* args) {
  // The index comes from argument 0, so a built-in that uses this helper must take its shader
  // first. The error does not stop the caller, which has to test for null itself.
  Shader* s = GetShader(QXGetInt32(args, 0));
  if (s == nullptr) NotFatal("Illegal shader handle");
  return s;
}

// The first row of an array argument, or null after "Illegal argument type"
// (no array) or "Illegal array count" (fewer than minimum cells).
const DynamicArrayOfRValue* ArrayRow(RValue* array, int minimum) {
  // The kind is tested before pRefArray is read, because that pointer means something only in a
  // value that holds an array.
  if (RValue_Kind(array) != VALUE_ARRAY || array->pRefArray == nullptr) {
    NotFatal("Illegal argument type");
    return nullptr;
  }
  const RefDynamicArrayOfRValue* a = array->pRefArray;
  // The order of the tests matters: a first row must be known to exist before its length is read.
  // With a minimum of 16, a row of 15 cells ends here and a row of 16 passes.
  if (a->length < 1 || a->pArray == nullptr || a->pArray[0].length < minimum) {
    NotFatal("Illegal array count");
    return nullptr;
  }
  // The row still belongs to the script's array. Callers read it during the call, must not free
  // it, and should not keep the pointer.
  return &a->pArray[0];
}

// Shared by the script row and the direct entry. Index -1 selects no shader; another index must
// exist in the table, and a bad one leaves the current selection as it was.
void SelectShader(int index) {
  if (index != -1 && !ShaderExists(index)) {
    NotFatal("Illegal shader handle");
    return;
  }
  Shader_Select(index == -1 ? nullptr : GetShader(index));
}

// The flush comes first so that geometry already batched is drawn with the shader that was
// selected for it, not with none.
void ResetShader() {
  Graphics::Flush();
  Shader_Select(nullptr);
}

// Sets a vector uniform from a handle and 1-4 values (more are ignored).
template <typename Value>
void SetUniformValues(int argc, int handle, Value value, bool integer) {
  // Batched geometry goes out before the uniform changes, or it would be drawn with the new value.
  Graphics::Flush();
  // A selected shader can still be waiting to take effect. It is applied before the write so that
  // the uniform reaches the shader chosen last.
  Shader_ApplyPending();
  // Argument 0 is the handle, so the value count is one less than argc. With argc 3 and values 5
  // and 6, n is 2 and v becomes 5, 6, 0, 0. With argc 7, n is 6 and is cut to 4. A handle alone
  // sets nothing, though the flush and the pending shader have been dealt with by then.
  int n = argc - 1;
  if (n < 1) return;
  if (n > 4) n = 4;
  double v[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i) v[i] = value(1 + i);
  // Both branches pass four doubles plus the count n; the cells past n are the zeros from the
  // initialiser.
  if (integer) {
    Shader_Set_Uniform_I(handle, n, v[0], v[1], v[2], v[3]);
  } else {
    Shader_Set_Uniform_F(handle, n, v[0], v[1], v[2], v[3]);
  }
}

void F_shader_set(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, -1);
  SelectShader(QXGetInt32(args, 0));
}

void F_shader_get_name(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  Shader* s = GetShader(index);
  if (s == nullptr) {
    // The -1 is stored before the error is raised, so the result is set whatever the error
    // handling does next.
    Result(result, -1);
    QXError("Illegal shader index %d", index);
    return;
  }
  // A shader without a name answers an empty string, so a null pointer is never passed on.
  QXCreateString(&result, s->name != nullptr ? s->name : "");
}

void F_shader_reset(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Result(result, -1);
  ResetShader();
}

void F_shader_current(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Result(result, -1);
  // This is the shader last asked for. With none requested, the result stays -1, which is also the
  // index that shader_set takes for no shader.
  Shader* requested = Shader_Requested();
  if (requested == nullptr) return;
  // The requested shader is turned back into a table index by comparing ids. Empty table entries
  // are skipped, and -1 remains if no entry matches.
  for (int i = 0; i < g_ShaderTotal; ++i)
    if (g_ShaderArray[i] != nullptr && g_ShaderArray[i]->id == requested->id) {
      Result(result, i);
      return;
    }
}

void F_shader_get_uniform(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, -1);
  // The uniform name is read only once the shader is known to exist. After a bad index, the result
  // is the -1 stored above.
  if (Shader* s = ShaderArg(args)) Result(result, Shader_Get_Uniform_Handle(s, QXGetString(args, 1)));
}

void F_shader_get_sampler_index(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, -1);
  if (Shader* s = ShaderArg(args)) Result(result, Shader_Get_Sampler_Index(s, QXGetString(args, 1)));
}

void F_shader_set_uniform_i(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Result(result, -1);
  // The row is registered with -1 arguments, so the count is not fixed and argument 0 must be
  // checked before it is read.
  if (argc < 1) return;
  // The lambda reads each value on demand, after the flush, and hands it on as a real even for an
  // integer uniform.
  SetUniformValues(argc, QXGetInt32(args, 0), [&](int i) { return QXGetReal(args, i); }, true);
}

void F_shader_set_uniform_f(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Result(result, -1);
  if (argc < 1) return;
  SetUniformValues(argc, QXGetInt32(args, 0), [&](int i) { return QXGetReal(args, i); }, false);
}

// An array uniform from the first row of the second argument.
template <typename T>
void SetUniformArray(RValue& result, RValue* args, T (*read)(const RValue*, int), bool (*set)(int, int, const T*)) {
  Result(result, -1);
  // Argument 1 holds the array and argument 0 the uniform handle. An empty row fails the minimum
  // of one cell, so the code below has at least one value to send.
  const DynamicArrayOfRValue* row = ArrayRow(&args[1], 1);
  if (row == nullptr) return;
  // The cells are script values of mixed kinds, while the setter wants a packed array of T, so
  // they are converted into a temporary that lives until the call returns.
  std::vector<T> values(static_cast<size_t>(row->length));
  for (int i = 0; i < row->length; ++i) values[static_cast<size_t>(i)] = read(row->arr, i);
  set(QXGetInt32(args, 0), row->length, values.data());
}

void F_shader_set_uniform_i_array(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetUniformArray<int>(result, args, QXGetInt32, Shader_Set_Uniform_IA);
}

void F_shader_set_uniform_f_array(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetUniformArray<float>(result, args, QXGetFloat, Shader_Set_Uniform_FA);
}

void F_shader_set_uniform_matrix(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, -1);
  Graphics::Flush();
  // Takes no matrix from the script: it sends the world matrix as it stands at this moment. A
  // later change of that matrix does not reach the uniform until this is called again.
  Shader_Set_Uniform_Matrix_N(QXGetInt32(args, 0), 1, m_CurrentMatrix[MATRIX_WORLD].Data());
}

void F_shader_set_uniform_matrix_array(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, -1);
  const DynamicArrayOfRValue* row = ArrayRow(&args[1], 16);
  if (row == nullptr) return;
  // Whole matrices only: a row of 40 cells gives a count of 2, and the last 8 cells are ignored.
  // The minimum of 16 above keeps the count at 1 or more.
  const int count = row->length / 16;
  std::vector<float> values(static_cast<size_t>(count) * 16);
  for (int i = 0; i < count * 16; ++i) values[static_cast<size_t>(i)] = QXGetFloat(row->arr, i);
  Graphics::Flush();
  Shader_Set_Uniform_Matrix_N(QXGetInt32(args, 0), count, values.data());
}

void F_shader_is_compiled(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, 0);
  // A shader counts as compiled when it carries no error text. An illegal handle shows the error
  // and answers 0, the same value as a failed compile.
  if (Shader* s = ShaderArg(args)) Result(result, s->error == nullptr ? 1 : 0);
}

void F_shaders_are_supported(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Result(result, Graphics::ShadersSupported() ? 1 : 0);
}

void F_texture_set_stage(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, -1);
  // The texture argument may arrive as a pointer or as a plain integer, so it is not forced
  // through an int32 as the stage is.
  Shader_Texture_Set_Stage(QXGetInt32(args, 0), QXGetPtrOrInt(args, 1));
}

void F_texture_get_texel_width(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, Shader_Texture_Texel_Width(QXGetPtrOrInt(args, 0)));
}

void F_texture_get_texel_height(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Result(result, Shader_Texture_Texel_Height(QXGetPtrOrInt(args, 0)));
}

}  // namespace

void InitShaderFunctions() {
  // Each row gives the script name, the function and its argument count, where -1 means a variable
  // number that the function checks itself.
  static const FunctionRow kRows[] = {
      {"shader_set", F_shader_set, 1, false},
      {"shader_get_name", F_shader_get_name, 1, false},
      {"shader_reset", F_shader_reset, 1, false},
      {"shader_current", F_shader_current, 0, false},
      {"shader_get_uniform", F_shader_get_uniform, 2, false},
      {"shader_get_sampler_index", F_shader_get_sampler_index, 2, false},
      {"shader_set_uniform_i", F_shader_set_uniform_i, -1, false},
      {"shader_set_uniform_i_array", F_shader_set_uniform_i_array, 2, false},
      {"shader_set_uniform_f", F_shader_set_uniform_f, -1, false},
      {"shader_set_uniform_f_array", F_shader_set_uniform_f_array, 2, false},
      {"shader_set_uniform_matrix", F_shader_set_uniform_matrix, 1, false},
      {"shader_set_uniform_matrix_array", F_shader_set_uniform_matrix_array, 2, false},
      {"shader_is_compiled", F_shader_is_compiled, 1, false},
      {"shaders_are_supported", F_shaders_are_supported, 0, false},
      {"texture_set_stage", F_texture_set_stage, 2, false},
      {"texture_get_texel_width", F_texture_get_texel_width, 1, false},
      {"texture_get_texel_height", F_texture_get_texel_height, 1, false},
  };
  Function_AddRows(kRows);
}

void QXOSL_shader_set(int shader) { SelectShader(shader); }
void QXOSL_shader_reset() { ResetShader(); }

void QXOSL_shader_set_uniform_i(int argc, QXRValue** args) {
  // The handle sits in args[0], so both the count and the array pointer must be good before
  // anything is read.
  if (argc < 1 || args == nullptr) return;
  // Each value passes through an int32 before it is widened to the double that the shared setter
  // takes.
  SetUniformValues(argc, INT32_RValue(args[0]), [&](int i) { return static_cast<double>(INT32_RValue(args[i])); },
                   true);
}

void QXOSL_shader_set_uniform_f(int argc, QXRValue** args) {
  if (argc < 1 || args == nullptr) return;
  // Values are read as reals here, while the handle is still an int32.
  SetUniformValues(argc, INT32_RValue(args[0]), [&](int i) { return REAL_RValue_Ex(args[i]); }, false);
}
