// compiled_calls.cpp -- the calls from compiled code into built-ins, scripts
// and extension functions, and the local scopes of script calls.
#include "engine/core/compiled_calls.h"

#include <cstring>

#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/core/profiler.h"

ExtensionCallHooks g_ExtensionCallHooks;

namespace {

// Arguments copied into a stack array up to this many; more take a block.
constexpr int kStackArguments = 16;

// A contiguous array of argc values, on the stack when it fits.
struct ArgumentArray {
  explicit ArgumentArray(int argc)
      : cells(argc <= kStackArguments ? stack : static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * static_cast<size_t>(argc)))) {}
  ~ArgumentArray() {
    if (cells != stack) MEM_FREE(cells);
  }
  ArgumentArray(const ArgumentArray&) = delete;
  ArgumentArray& operator=(const ArgumentArray&) = delete;
  RValue stack[kStackArguments];
  RValue* cells;
};

void ResetResult(QXRValue& result, uint32_t kind) {
  FREE_RValue(&result);
  result.v64 = 0;
  result.flags = 0;
  result.kind = kind;
}

}  // namespace

QXRValue& QXOSL_CallLegacyFunction(CInstance* self, CInstance* other, QXRValue& result, int argc, int index,
                                   QXRValue** args) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(the_numb)) {
    if (index >= FUNCTION_ID_EXTENSION) return QXOSL_CallExtensionFunction(self, other, result, argc, index, args);
    if (index >= FUNCTION_ID_SCRIPT)
      return QXOSL_CallScriptFunction(self, other, result, argc, index - FUNCTION_ID_SCRIPT, args);
    ResetResult(result, VALUE_UNDEFINED);
    QXError("Compiled code called a built-in function that is not registered (function index %d)", index);
    return result;
  }
  if (argc < 0 || !args) argc = 0;
  ArgumentArray copy(argc);
  // The result may be passed as an argument too (v = f(v)): the copy of that
  // one argument holds its own reference, or releasing the result below
  // would free the string or array the built-in is about to read.
  bool resultPassed = false;
  for (int i = 0; i < argc; ++i) {
    if (args[i] == &result) {
      RValue_SetUndefined(&copy.cells[i]);
      COPY_RValue(&copy.cells[i], args[i]);
      resultPassed = true;
    } else {
      memcpy(&copy.cells[i], static_cast<RValue*>(args[i]), sizeof(RValue));
    }
  }
  ResetResult(result, VALUE_UNDEFINED);

  FunctionTableEntry* saved = g_pFunction;
  g_pFunction = &the_functions[index];
  size_t mark = QXGetString_ScratchMark();
  {
    ProfileScope node(PROFILE_KIND_BUILTIN, index);
    g_pFunction->function(result, self, other, argc, copy.cells);
  }
  QXGetString_ScratchRelease(mark);
  g_pFunction = saved;
  if (resultPassed)
    for (int i = 0; i < argc; ++i)
      if (args[i] == &result) FREE_RValue(&copy.cells[i]);
  return result;
}

QXRValue& QXOSL_CallScriptFunction(CInstance* self, CInstance* other, QXRValue& result, int argc, int index,
                                   QXRValue** args) {
  CScript* script = Script_Data(index);
  if (argc < 0 || !args) argc = 0;
  // The result may be passed as an argument too (v = scr(v)): the script
  // reads that argument as it was before the result became 0.
  QXRValue before;
  QXRValue* stackPointers[kStackArguments];
  QXRValue** pointers = args;
  for (int i = 0; i < argc; ++i) {
    if (args[i] != &result) continue;
    if (pointers == args) {
      pointers = argc <= kStackArguments
                     ? stackPointers
                     : static_cast<QXRValue**>(MEM_ALLOC(sizeof(QXRValue*) * static_cast<size_t>(argc)));
      memcpy(pointers, args, sizeof(QXRValue*) * static_cast<size_t>(argc));
      COPY_RValue(&before, &result);
    }
    pointers[i] = &before;
  }
  ResetResult(result, VALUE_REAL);
  if (script && script->m_CodeIndex >= 0 && script->m_pFunc && script->m_pFunc->pFunc)
    script->m_pFunc->Script()(self, other, result, argc, pointers);
  if (pointers != args && pointers != stackPointers) MEM_FREE(pointers);
  return result;
}

QXRValue& QXOSL_CallExtensionFunction(CInstance*, CInstance*, QXRValue& result, int argc, int id, QXRValue** args) {
  if (argc < 0 || !args) argc = 0;
  ArgumentArray copy(argc);
  for (int i = 0; i < argc; ++i) {
    RValue_SetUndefined(&copy.cells[i]);
    // Strings and arrays are counted for the copy; a script object needs no
    // more than its pointer here (the collector keeps no potential roots).
    COPY_RValue(&copy.cells[i], args[i]);
  }
  int extension = id - FUNCTION_ID_EXTENSION;
  int kind = g_ExtensionCallHooks.callKind ? g_ExtensionCallHooks.callKind(extension) : -1;
  if (kind == 0 && g_ExtensionCallHooks.dllCall) {
    g_ExtensionCallHooks.dllCall(extension, argc, copy.cells, &result);
  } else if (kind == 2 && g_ExtensionCallHooks.extCall) {
    g_ExtensionCallHooks.extCall(extension, argc, copy.cells, &result);
  }
  // Only the references the copy took are given back: releasing a copied
  // owning pointer would delete what the caller still holds.
  for (int i = 0; i < argc; ++i) {
    uint32_t kind = RValue_Kind(&copy.cells[i]);
    if (kind == VALUE_STRING || kind == VALUE_ARRAY) FREE_RValue(&copy.cells[i]);
    RValue_SetUndefined(&copy.cells[i]);
  }
  return result;
}

QXObjectBase* QXAllocLocalStackNew(int count) {
  QXObjectBase* locals = QXObjectBase::Alloc(count > 0 ? static_cast<unsigned>(count) : 0u, VALUE_UNSET, false);
  locals->m_className = "Locals";
  locals->m_pScope = nullptr;
  return locals;
}
