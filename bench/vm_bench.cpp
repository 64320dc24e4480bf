// vm_bench.cpp -- the interpreter's release loop on an arithmetic loop and a
// call-heavy recursive script, against the same code in plain C++ and in
// Lua 5.4 in the same run, and the debug loop against the release loop.
// Ratios: VmArith/CppArith, VmFib/CppFib, VmArith/LuaArith, VmFib/LuaFib,
// VmArithDebug/VmArith.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/vm/vm.h"
#include "tools/datafile/assembler.h"

#ifdef TUFFET_BENCH_LUA
#include <lua5.4/lua.hpp>
#endif

namespace {

// With n = 100000 the loop sums to n * n - 2 * n = 9999800000, past 32 bits but exact in a double.
// fib(20) is 6765 and takes 21891 calls, counting the first.
constexpr int kLoop = 100000;
constexpr int kFib = 20;

// sum = 0; for (i = 0; i < n; i++) sum += i * 2 - 1;  (locals 1 = i, 2 = sum)
const char* kArith =
    "push.d 0\npop.i.d local.100002\n"
    "push.d 0\npop.i.d local.100001\n"
    "top: push.v local.100001\n"
    "push.v argument.0\n"
    "set.v.v lt\n"
    "bf done\n"
    "push.v local.100002\n"
    "push.v local.100001\n"
    "push.d 2\nmul.d.v\npush.d 1\nsub.d.v\n"
    "add.v.v\npop.i.v local.100002\n"
    "push.v local.100001\npush.d 1\nadd.d.v\npop.i.v local.100001\n"
    "b top\n"
    "done: push.v local.100002\nret.v\n";

// fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2)
const char* kFibCode =
    "push.v argument.0\npush.d 2\nset.d.v lt\nbf rec\npush.v argument.0\nret.v\n"
    "rec: push.v argument.0\npush.d 1\nsub.d.v\ncall 100000 1\n"
    "push.v argument.0\npush.d 2\nsub.d.v\ncall 100000 1\n"
    "add.v.v\nret.v\n";

// Holds what the interpreter benchmarks share: the two assembled code entries and one object that
// serves as both self and other. The VM has to be up before Run executes anything, so the
// constructor starts it first.
struct Program {
  CCode* arith = nullptr;
  CCode* fib = nullptr;
  QXObjectBase* self = nullptr;
  Program() {
    g_fSuppressErrors = true;
    VM::Init();
    VM_Install();
    arith = Make(kArith, "osl_arith");
    fib = Make(kFibCode, "osl_fib");
    // The one script in the table wraps the same fib entry that Run starts directly, which gives
    // the calls inside that code a script to recurse into.
    Script_Table_Begin(1);
    auto* script = new CScript("fib");
    script->m_pCode = fib;
    Script_Table_Set(0, script);
    self = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  }
  // Assembles the source and copies the words to a block of their own, because the vector is gone
  // on return. Sizes are in bytes, four to a word. The block comes from MEM_ALLOC and is marked as
  // owned by the buffer. Four locals are enough for the arithmetic code, which uses 1 and 2.
  static CCode* Make(const char* source, const char* name) {
    std::vector<uint32_t> words = datafile::Assemble(source);
    auto* code = new CCode(-1, false);
    code->m_pVM = new VMBuffer;
    code->m_pVM->m_size = static_cast<int32_t>(words.size() * 4);
    code->m_pVM->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(words.size() * 4));
    memcpy(code->m_pVM->m_pBuffer, words.data(), words.size() * 4);
    code->m_pVM->m_ownsBuffer = true;
    code->m_pName = name;
    code->m_locals = 4;
    return code;
  }
  // Passes n as the single argument, argument.0 in the code. The answer is read straight from the
  // real field, so the code run here has to return a real, as both programs do.
  double Run(CCode* code, double n) {
    RValue arg;
    RValue_SetReal(&arg, n);
    RValue result;
    RValue_SetUndefined(&result);
    VM::Exec(code, self, self, &result, nullptr, 1, &arg, 0, nullptr);
    return result.val;
  }
};
// Built on the first call and not during static initialisation, so the VM starts only once a
// benchmark asks for it.
Program& P() {
  static Program p;
  return p;
}

// Answers every debugger request at once and without work, so VmArithDebug times the loop itself
// and not a debugger's handling.
class NullDebugger : public VMDebugger {
 public:
  void MessageLoop() override {}
  double EvaluateCondition(VMBuffer*, bool*) override { return 1; }
  uint32_t PatchStringCount() const override { return 0; }
  const char* PatchString(uint32_t) const override { return ""; }
};

void VmArith(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(P().Run(P().arith, kLoop));
}
BENCHMARK(VmArith)->Unit(benchmark::kMillisecond);

void VmArithDebug(benchmark::State& state) {
  NullDebugger debugger;
  VM_SetDebugger(&debugger);
  for (auto _ : state) benchmark::DoNotOptimize(P().Run(P().arith, kLoop));
  // The debugger lives on this function's stack, so it must be detached before the return;
  // otherwise the VM would keep a dangling pointer and later benchmarks would run with it.
  VM_SetDebugger(nullptr);
}
BENCHMARK(VmArithDebug)->Unit(benchmark::kMillisecond);

void VmFib(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(P().Run(P().fib, kFib));
}
BENCHMARK(VmFib)->Unit(benchmark::kMillisecond);

double __attribute__((noinline)) CppArithLoop(double n) {
  double sum = 0;
  for (double i = 0; i < n; i += 1) {
    // Forces the counter to exist on each turn, which keeps the compiler from folding or
    // vectorising the loop away.
    benchmark::DoNotOptimize(i);
    sum += i * 2 - 1;
  }
  return sum;
}
void CppArith(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CppArithLoop(kLoop));
}
BENCHMARK(CppArith)->Unit(benchmark::kMillisecond);

double __attribute__((noinline)) CppFibOf(double n) { return n < 2 ? n : CppFibOf(n - 1) + CppFibOf(n - 2); }
void CppFib(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CppFibOf(kFib));
}
BENCHMARK(CppFib)->Unit(benchmark::kMillisecond);

#ifdef TUFFET_BENCH_LUA
// The state is made and the two functions are compiled on the first call, then kept for the life
// of the process, so later calls only look up and run them.
lua_State* Lua() {
  static lua_State* L = [] {
    lua_State* s = luaL_newstate();
    luaL_openlibs(s);
    luaL_dostring(s,
                  "function arith(n) local sum = 0 local i = 0 while i < n do sum = sum + (i * 2 - 1) i = i + 1 end "
                  "return sum end\n"
                  "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n");
    return s;
  }();
  return L;
}
double LuaCall(const char* name, double n) {
  lua_State* L = Lua();
  lua_getglobal(L, name);
  lua_pushnumber(L, n);
  lua_call(L, 1, 1);
  double r = lua_tonumber(L, -1);
  // lua_call has replaced the function and its argument with one result; popping it leaves the
  // stack as it was found, where otherwise it would grow by one slot per iteration.
  lua_pop(L, 1);
  return r;
}
void LuaArith(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LuaCall("arith", kLoop));
}
BENCHMARK(LuaArith)->Unit(benchmark::kMillisecond);
void LuaFib(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LuaCall("fib", kFib));
}
BENCHMARK(LuaFib)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
