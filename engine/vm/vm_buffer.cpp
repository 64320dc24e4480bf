// vm_buffer.cpp -- operand sizes, the once-only check of a code buffer and
// its handler and index tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/builtin_variables.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script.h"
#include "engine/core/target_ids.h"
#include "engine/datafile/code_chunk.h"
#include "engine/datafile/string_chunk.h"
#include "engine/vm/vm_handlers.h"

int ParamSize(int type) { return static_cast<int>(Code_OperandSize(static_cast<uint32_t>(type & 0xF) << 16)); }


namespace {

// The fewest arguments a built-in takes: its registered count, except for
// the rows that also take a shorter form (a layer made without a name, a
// tile element asked for without its layer) or do not read their argument
// (the shader reset).
int FewestArguments(int id) {
  struct Shorter {
    const char* name;
    int fewest;
  };
  static constexpr Shorter kShorter[] = {{"layer_create", 1},
                                         {"layer_tile_exists", 1},
                                         {"shader_reset", 0},
                                         {"display_set_gui_maximise", 0},
                                         {"display_set_gui_maximize", 0},
                                         {"url_get_domain", 0},
                                         {"qxk_player_run", 2}};
  const FunctionTableEntry& row = the_functions[id];
  for (const Shorter& s : kShorter)
    if (std::strcmp(row.Name(), s.name) == 0) return s.fewest;
  return row.argumentCount;
}

// Words that get a handler of their own: a pop of a variable into a local
// (both types variable, the local target as the immediate), and a
// conversion from an int to a variable (bits 8-11 of the word clear).
constexpr uint32_t kPopVariableToLocal =
    (VMT_VARIABLE << 20) | (VMT_VARIABLE << 16) | static_cast<uint16_t>(VMTARGET_LOCAL);
constexpr uint32_t kConvTypesMask = 0xFF0F00;
constexpr uint32_t kConvIntToVariable = (VMT_VARIABLE << 20) | (VMT_INT << 16);

VMHandler HandlerFor(uint32_t word, const uint8_t* operand, uint16_t* form) {
  *form = VMF_CALL;
  int op = VM_Opcode(word);
  if (op == OP_POP && (word & 0xFFFFFF) == kPopVariableToLocal && (word & VM_HAS_OPERAND)) return DoPopLocalVariable;
  if (op == OP_CONV && (word & kConvTypesMask) == kConvIntToVariable) return DoConvIntToVariable;
  if (op == OP_CALL && VM_Type1(word) == VMT_INT && (word & VM_HAS_OPERAND)) {
    int32_t id = VM_Read<int32_t>(operand);
    if (id < FUNCTION_ID_SCRIPT) return DoCallLibrary;
    if (id < FUNCTION_ID_EXTENSION && id != FUNCTION_ID_SCRIPT_EXECUTE) {
      *form = VMF_CALL_SCRIPT;
      return DoCallOSL;
    }
    return DoCall;  // script_execute and every extension function, 0 included
  }
  if (VMHandler fast = VM_NumberHandler(word, form)) return fast;
  if (VMHandler fast = VM_SlotHandler(word, operand, form)) return fast;
  if (op == OP_BRANCH) *form = VMF_BRANCH;
  if (op == OP_BRANCH_TRUE) *form = VMF_BRANCH_TRUE;
  if (op == OP_BRANCH_FALSE) *form = VMF_BRANCH_FALSE;
  if (op == OP_RET && VM_Type1(word) == VMT_VARIABLE) *form = VMF_RET_VALUE;
  return g_instructions[op];
}

// The operands of an inline form; a form whose operands do not fit (code
// that is never verified) goes back to the handler.
void DecodeForm(VMInstr& in, const uint8_t* code, uint32_t size, const std::vector<char>& starts,
                const uint32_t* index) {
  const uint32_t word = in.word;
  in.t1 = static_cast<uint8_t>(VM_Type1(word));
  in.t2 = static_cast<uint8_t>(VM_Type2(word));
  auto id = [&] { return VM_Read<uint32_t>(code + in.at + 4) & VMREF_ID_MASK; };
  switch (in.form) {
    case VMF_PUSH_LOCAL:
    case VMF_PUSH_SELF:
    case VMF_POP_LOCAL:
      in.a = static_cast<int32_t>(id()) - VARIABLE_ID_SLOT;
      break;
    case VMF_PUSH_ARG:
      in.a = static_cast<int32_t>(id() & 0xFF);
      break;
    case VMF_COMPARE:
      in.a = VM_SubKind(word);
      break;
    case VMF_CALL_SCRIPT:
      in.a = VM_Read<int32_t>(code + in.at + 4) - FUNCTION_ID_SCRIPT;
      break;
    case VMF_BRANCH:
    case VMF_BRANCH_TRUE:
    case VMF_BRANCH_FALSE: {
      int64_t target = static_cast<int64_t>(in.at) + VM_BranchBytes(word);
      if (target < 0 || target > size || (target & 3) != 0 || !starts[static_cast<size_t>(target / 4)]) {
        in.form = VMF_CALL;
        break;
      }
      in.a = static_cast<int32_t>(index[target / 4]);
      break;
    }
    default:
      break;
  }
}

// ---- the check
//
// The verifier follows every path from the entry with an abstract stack: one
// class letter per item, top last: '4' a 4-byte scalar, '8' an 8-byte
// scalar, 's' a string record, 'v' a 16-byte value. Every pop must find
// exactly the items it reads, so no handler ever takes bytes of one kind for
// a pointer of another.

char ClassOf(int type) {
  switch (type) {
    case VMT_DOUBLE:
    case VMT_LONG:
      return '8';
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
      return '4';
    case VMT_VARIABLE:
      return 'v';
    case VMT_STRING:
    case VMT_DEBUG_STRING:
      return 's';
    default:
      return 0;
  }
}
int WidthOf(char c) { return c == '4' ? 4 : c == 'v' ? 16 : c ? 8 : 0; }
std::string Cls(int type) {
  char c = ClassOf(type);
  return c ? std::string(1, c) : std::string();
}

// The classes an instruction takes, top first, as runs of one class.
struct Items {
  std::vector<std::pair<char, uint32_t>> runs;
  void Add(char c, uint32_t n = 1) {
    if (!c || !n) return;
    if (!runs.empty() && runs.back().first == c) runs.back().second += n;
    else runs.emplace_back(c, n);
  }
  void Add(const std::string& classes) {
    for (char c : classes) Add(c);
  }
};

struct Effect {
  Items pops;          // classes taken, top first
  std::string pushes;  // classes left, bottom first
  int withDelta = 0;
  bool fallsThrough = true;
  bool jumps = false;
  int jumpWithDelta = 0;
  int64_t jumpTarget = 0;
  int moveB0 = 0, moveB1 = 0, moveWidth = 0;
  bool move = false;
};

// The stacks the checker meets, each made once: a run of items of one class
// on top of the stack beneath it. Two stacks are the same exactly when their
// numbers are, and the stacks of a whole code buffer take memory in
// proportion to the instructions walked, however deep they grow. The runs
// of one class on one stack form a chain, kept by length: a push or pop
// within the top run finds the next stack by its length, without a search.
class Stacks {
 public:
  struct Run {
    uint32_t below;   // the stack beneath the run
    uint32_t count;   // items in the run; 0 only for the empty stack
    uint32_t items;   // items in the whole stack
    uint32_t bytes;   // bytes of the whole stack
    uint32_t owning;  // strings and values in the whole stack
    uint32_t chain;   // the runs of this class on below
    char cls;         // the run's class; 0 for the empty stack
  };
  static constexpr uint32_t kEmpty = 0;
  // A stack may hold at most this many items (its bytes fit in 31 bits).
  static constexpr uint32_t kMaxItems = 1u << 26;

  Stacks() { runs_.push_back(Run{0, 0, 0, 0, 0, 0, 0}); }
  const Run& operator[](uint32_t stack) const { return runs_[stack]; }
  size_t Size() const { return runs_.size(); }
  void Reserve(size_t stacks) {
    runs_.reserve(stacks);
    size_t slots = 16;
    while (slots < 2 * stacks) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
  }

  // The stack of count items of class c on below (whose top run is of
  // another class).
  uint32_t Make(uint32_t below, char c, uint32_t count) {
    if (count == 0) return below;
    return At(ChainOf(below, c), count);
  }
  // count more items of class c on top; kEmpty's count stays 0.
  uint32_t Push(uint32_t stack, char c, uint32_t count) {
    const Run& top = runs_[stack];
    if (top.cls != c) return Make(stack, c, count);
    return At(top.chain, top.count + count);
  }
  // The stack of count fewer items of the top run (fewer than it holds).
  uint32_t Shorten(uint32_t stack, uint32_t count) {
    const Run& top = runs_[stack];
    return At(top.chain, top.count - count);
  }

 private:
  struct Chain {
    uint32_t below;
    char cls;
    std::vector<uint32_t> runs;  // by length; 0 where not made yet
    bool hasFar = false;         // some of its runs are in the table of far runs
  };
  // The run of a chain of that length, made when new. A chain's table
  // covers the lengths it reached in small steps; a length far beyond them
  // (a run grown by a few long pushes) is looked up in the table of far runs
  // instead, so no table grows faster than the runs made.
  uint32_t At(uint32_t chain, uint32_t count) {
    std::vector<uint32_t>& byLength = chains_[chain].runs;
    if (count >= byLength.size() && count < byLength.size() + kNearStep)
      byLength.resize(std::max<size_t>(count + 1, byLength.size() * 2), 0);
    const bool near = count < byLength.size();
    size_t farAt = 0;
    if (near && byLength[count]) return byLength[count];
    // A length the chain's table has grown over since may still be a far run.
    if (!near || chains_[chain].hasFar) {
      if (2 * (farCount_ + 1) > far_.size()) RehashFar(far_.size() < 16 ? 16 : 2 * far_.size());
      const size_t mask = far_.size() - 1;
      for (farAt = Hash(chain, count) & mask; far_[farAt] != kFree; farAt = (farAt + 1) & mask) {
        const Run& r = runs_[far_[farAt]];
        if (r.chain != chain || r.count != count) continue;
        if (near) byLength[count] = far_[farAt];
        return far_[farAt];
      }
    }
    const uint32_t below = chains_[chain].below;
    const char c = chains_[chain].cls;
    const Run& b = runs_[below];
    const bool owns = c == 's' || c == 'v';
    const Run run{below, count, b.items + count, b.bytes + count * static_cast<uint32_t>(WidthOf(c)),
                  b.owning + (owns ? count : 0), chain, c};
    const uint32_t id = static_cast<uint32_t>(runs_.size());
    runs_.push_back(run);
    if (near) {
      byLength[count] = id;
    } else {
      far_[farAt] = id;
      ++farCount_;
      chains_[chain].hasFar = true;
    }
    return id;
  }
  void RehashFar(size_t slots) {
    std::vector<uint32_t> old(slots, kFree);
    old.swap(far_);
    const size_t mask = slots - 1;
    for (uint32_t id : old) {
      if (id == kFree) continue;
      size_t at = Hash(runs_[id].chain, runs_[id].count) & mask;
      while (far_[at] != kFree) at = (at + 1) & mask;
      far_[at] = id;
    }
  }
  // The chain of class c on below, made when new.
  uint32_t ChainOf(uint32_t below, char c) {
    if (2 * (chains_.size() + 1) > slots_.size()) Rehash(slots_.size() < 16 ? 16 : 2 * slots_.size());
    const size_t mask = slots_.size() - 1;
    size_t at = Hash(below, static_cast<uint8_t>(c)) & mask;
    for (; slots_[at] != kFree; at = (at + 1) & mask) {
      const Chain& k = chains_[slots_[at] - 1];
      if (k.below == below && k.cls == c) return slots_[at] - 1;
    }
    chains_.push_back(Chain{below, c, {}, false});
    slots_[at] = static_cast<uint32_t>(chains_.size());
    return static_cast<uint32_t>(chains_.size() - 1);
  }
  static constexpr uint32_t kFree = 0;  // chain slots hold chain numbers + 1; far slots run numbers (never 0)
  static constexpr uint32_t kNearStep = 16;
  static size_t Hash(uint32_t a, uint32_t b) {
    uint64_t h = (static_cast<uint64_t>(a) << 32 | b) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  // An open table of the chain numbers, by what makes each.
  void Rehash(size_t slots) {
    slots_.assign(slots, kFree);
    const size_t mask = slots - 1;
    for (uint32_t i = 0; i < chains_.size(); ++i) {
      size_t at = Hash(chains_[i].below, static_cast<uint8_t>(chains_[i].cls)) & mask;
      while (slots_[at] != kFree) at = (at + 1) & mask;
      slots_[at] = i + 1;
    }
  }
  std::vector<Run> runs_;
  std::vector<Chain> chains_;
  std::vector<uint32_t> slots_;
  std::vector<uint32_t> far_;
  size_t farCount_ = 0;
};

class Checker {
 public:
  Checker(VMBuffer* buffer, const char* name) : buffer_(buffer), name_(name ? name : "<unnamed>") {}

  // Follows every path from entry, which starts with the items of initial
  // (classes, bottom first) on the stack. A block the walk cannot have
  // refuses the code.
  bool Run(uint32_t entry, const std::string& initial = std::string()) {
    try {
      return Walk(entry, initial);
    } catch (const std::bad_alloc&) {
      failed_ = false;
      return Fail(entry, "out of memory while checking the code");
    }
  }

  const std::string& Error() const { return error_; }
  int MaxDepth() const { return maxDepth_; }
  int MaxWith() const { return maxWith_; }
  const std::vector<int32_t>& Depths() const { return depth_; }
  const std::vector<int32_t>& Withs() const { return with_; }
  const Stacks& AllStacks() const { return stacks_; }
  // The stack at an instruction start; false when unreached.
  bool StackAt(uint32_t word, uint32_t* stack) const {
    if (word >= reached_.size() || !reached_[word]) return false;
    *stack = states_[word];
    return true;
  }

 private:
  bool Walk(uint32_t entry, const std::string& initial) {
    const uint32_t size = static_cast<uint32_t>(buffer_->m_size);
    if (buffer_->m_size < 0 || (size & 3) != 0) return Fail(0, "code length is not a whole number of words");
    if (size && !buffer_->m_pBuffer) return Fail(0, "code has no bytes");
    words_ = size / 4;
    start_.assign(words_ + 1, 0);
    for (uint32_t pos = 0; pos < size;) {
      uint32_t word = Word(pos);
      if (VM_IsBreakWord(word)) return Fail(pos, "break word in code");
      uint32_t length = VM_InstructionSize(word);
      if (length > size - pos) return Fail(pos, "operand runs past the end of the code");
      start_[pos / 4] = 1;
      pos += length;
    }
    start_[words_] = 1;  // the end
    if ((entry & 3) != 0 || entry > size || !start_[entry / 4]) return Fail(entry, "entry is not an instruction start");
    stacks_.Reserve(words_ + 1);
    states_.assign(words_ + 1, Stacks::kEmpty);
    reached_.assign(words_ + 1, 0);
    with_.assign(words_ + 1, -1);
    depth_.assign(words_ + 1, -1);
    std::vector<uint32_t> work;
    uint32_t first = Stacks::kEmpty;
    if (!PushAll(entry, &first, initial)) return false;
    Join(entry, first, 0, entry);
    Track(first, 0);
    work.push_back(entry);
    while (!work.empty() && !failed_) {
      uint32_t pos = work.back();
      work.pop_back();
      if (pos >= size) continue;
      uint32_t word = Word(pos);
      const int op = VM_Opcode(word);
      Effect e;
      if (!EffectOf(pos, word, &e)) return false;
      uint32_t stack = states_[pos / 4];
      int w = with_[pos / 4];
      if (e.move) {
        if (!Move(pos, &stack, e.moveB0, e.moveB1, e.moveWidth)) return false;
      } else {
        for (const auto& run : e.pops.runs)
          if (!Pop(pos, &stack, run.first, run.second)) return false;
        if (!PushAll(pos, &stack, e.pushes)) return false;
      }
      if (w + e.withDelta < 0) return Fail(pos, "pop-env without an open with block");
      Track(stack, w + e.withDelta);
      if (op == OP_EXIT && !Returnable(stack)) return Fail(pos, "exit leaves a stack item it can neither return nor release");
      if (op == OP_RET && Owning(stack)) return Fail(pos, "return leaves a string or value beneath its result");
      if (e.fallsThrough) {
        uint32_t next = pos + VM_InstructionSize(word);
        if (next == size && !Returnable(stack))
          return Fail(pos, "code ends with a stack item it can neither return nor release");
        if (Join(next, stack, w + e.withDelta, pos)) work.push_back(next);
      }
      if (e.jumps && !failed_) {
        if (e.jumpTarget < 0 || e.jumpTarget > size || (e.jumpTarget & 3) != 0 ||
            !start_[static_cast<uint32_t>(e.jumpTarget) / 4])
          return Fail(pos, "jump target is not an instruction start");
        Track(stack, w + e.jumpWithDelta);
        if (e.jumpTarget == size && !Returnable(stack))
          return Fail(pos, "code ends with a stack item it can neither return nor release");
        if (Join(static_cast<uint32_t>(e.jumpTarget), stack, w + e.jumpWithDelta, pos))
          work.push_back(static_cast<uint32_t>(e.jumpTarget));
      }
    }
    return !failed_;
  }

  // Takes count items of class c from the top of *stack.
  bool Pop(uint32_t pos, uint32_t* stack, char c, uint32_t count) {
    while (count > 0) {
      const Stacks::Run& top = stacks_[*stack];
      if (top.count == 0) return Fail(pos, "stack would drop below the frame");
      if (top.cls != c) return Fail(pos, "stack item is not of the type the instruction reads");
      if (top.count > count) {
        *stack = stacks_.Shorten(*stack, count);
        return true;
      }
      count -= top.count;
      *stack = top.below;
    }
    return true;
  }
  // Leaves the classes (bottom first) on *stack.
  bool PushAll(uint32_t pos, uint32_t* stack, const std::string& classes) {
    for (size_t i = 0; i < classes.size();) {
      size_t j = i;
      while (j < classes.size() && classes[j] == classes[i]) ++j;
      const uint32_t n = static_cast<uint32_t>(j - i);
      if (stacks_[*stack].items > Stacks::kMaxItems - n) return Fail(pos, "stack grows past 67108864 items");
      *stack = stacks_.Push(*stack, classes[i], n);
      i = j;
    }
    return true;
  }

  uint32_t Word(uint32_t pos) const { return VM_OriginalWord(buffer_->m_pBuffer + pos); }

  bool Fail(uint32_t pos, const char* what) {
    if (failed_) return false;
    char text[256];
    snprintf(text, sizeof text, "%s at offset %u", what, pos);
    error_ = text;
    failed_ = true;
    return false;
  }

  // A run that stops here (an exit or the end of the code at the bottom
  // frame) hands the top 16 bytes of its stack to the caller as the result:
  // they must be one whole value, or the stack must be empty. Nothing else
  // on the stack is released when a script stops, so no string or value may
  // lie beneath (scalars, such as a loop's counter, may).
  bool Returnable(uint32_t stack) const {
    const Stacks::Run& top = stacks_[stack];
    return top.items == 0 || (top.cls == 'v' && top.owning == 1);
  }
  bool Owning(uint32_t stack) const { return stacks_[stack].owning != 0; }

  void Track(uint32_t stack, int w) {
    int d = static_cast<int>(stacks_[stack].bytes);
    if (d > maxDepth_) maxDepth_ = d;
    if (w > maxWith_) maxWith_ = w;
  }

  // Records the stack at pos; true when pos is new (to be walked).
  bool Join(uint32_t pos, uint32_t stack, int w, uint32_t from) {
    uint32_t k = pos / 4;
    if (!reached_[k]) {
      reached_[k] = 1;
      states_[k] = stack;
      with_[k] = w;
      depth_[k] = static_cast<int32_t>(stacks_[stack].bytes);
      return true;
    }
    if (pos == static_cast<uint32_t>(buffer_->m_size)) return false;  // the end takes any stack
    if (states_[k] != stack || with_[k] != w) Fail(from, "stack depths differ where paths join");
    return false;
  }

  // The byte move of a pop with first type 15, done on item labels: every
  // item must stay whole, and no string or value may be left twice. Only the
  // top items the move reaches are labelled; those beneath stay as they are.
  bool Move(uint32_t pos, uint32_t* stack, int b0, int b1, int w) {
    const int64_t total = stacks_[*stack].bytes;
    const int at = 4 * b0;
    if (at - w < 0 || at + w > total || 4 * b1 > total || b1 < 0) return Fail(pos, "stack move outside the stack");
    const int reach = at + w > 4 * b1 ? at + w : 4 * b1;
    std::vector<int> label;  // per byte from the top: item number
    std::vector<char> cls;
    uint32_t rest = *stack;  // the stack beneath the labelled items
    while (static_cast<int>(label.size()) < reach) {
      const Stacks::Run top = stacks_[rest];
      const int width = WidthOf(top.cls);
      const uint32_t wanted = static_cast<uint32_t>((reach - static_cast<int>(label.size()) + width - 1) / width);
      const uint32_t taken = wanted < top.count ? wanted : top.count;
      for (uint32_t i = 0; i < taken; ++i) {
        int id = static_cast<int>(cls.size());
        cls.push_back(top.cls);
        for (int b = 0; b < width; ++b) label.push_back(id);
      }
      rest = taken < top.count ? stacks_.Shorten(rest, taken) : top.below;
    }
    std::vector<int> saved(label.begin(), label.begin() + w);
    for (int b = 0; b < w; ++b) label[static_cast<size_t>(at - w + b)] = label[static_cast<size_t>(at + b)];
    for (int b = 0; b < w; ++b) label[static_cast<size_t>(at + b)] = saved[static_cast<size_t>(b)];
    label.erase(label.begin(), label.begin() + 4 * b1);
    std::string out;
    std::vector<int> seen(cls.size(), 0);
    for (size_t b = 0; b < label.size();) {
      int id = label[b];
      int width = WidthOf(cls[static_cast<size_t>(id)]);
      if (b + static_cast<size_t>(width) > label.size()) return Fail(pos, "stack move splits an item");
      for (int k = 0; k < width; ++k)
        if (label[b + static_cast<size_t>(k)] != id) return Fail(pos, "stack move splits an item");
      char c = cls[static_cast<size_t>(id)];
      if ((c == 's' || c == 'v') && seen[static_cast<size_t>(id)]++) return Fail(pos, "stack move copies a value");
      out.insert(out.begin(), c);
      b += static_cast<size_t>(width);
    }
    *stack = rest;
    return PushAll(pos, stack, out);
  }

  // Variable reference of push and pop: the items read for index, target
  // and the object forms, top first.
  bool Reference(uint32_t pos, uint32_t word, const uint8_t* operand, Items* pops, bool isPop) {
    uint32_t ref = VM_Read<uint32_t>(operand);
    if (!(ref & VMREF_SCALAR)) pops->Add('4');
    int target = VM_Immediate(word);
    bool dynamic = !(ref & VMREF_TARGET_IMMEDIATE);
    if (dynamic) pops->Add('4');
    int id = static_cast<int>(ref & VMREF_ID_MASK);
    if (!dynamic) {
      if (ref & VMREF_ADD_INSTANCE) target += INSTANCE_FIRST_ID;
      if (target == VMTARGET_MEMBER) pops->Add('v');
      if (target == VMTARGET_CONTAINER) pops->Add('v', 2);
      // A store to all, noone, unset or a target past them is the pop's own
      // error when it runs; a read of such a target names nothing.
      if (target < VMTARGET_UNSET && !isPop) return Fail(pos, "unknown instance target");
      bool slotForm = target == VMTARGET_LOCAL || target == VMTARGET_MEMBER || target == VMTARGET_ENCLOSING;
      if (slotForm && id < VARIABLE_ID_SLOT) return Fail(pos, "variable id is not a slot");
      if (target == VMTARGET_ARGUMENT || target == VMTARGET_CONTAINER || target == VMTARGET_UNSET) return true;
    }
    if (id < VARIABLE_ID_SLOT && id >= builtin_numb) return Fail(pos, "built-in variable id out of range");
    return true;
  }

// GCC 12 warns, through the standard library's inlined string assignment,
// that assigning a one-letter literal to e->pops or e->pushes may overlap
// (-Wrestrict); a literal never overlaps a string's own buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  bool EffectOf(uint32_t pos, uint32_t word, Effect* e) {
    const int op = VM_Opcode(word);
    const int t1 = VM_Type1(word);
    const int t2 = VM_Type2(word);
    const int mode = VM_SubKind(word);
    const bool hasOperand = (word & VM_HAS_OPERAND) != 0;
    const uint8_t* operand = buffer_->m_pBuffer + pos + 4;
    switch (op) {
      case OP_PUSH:
        if (t1 == VMT_NONE) {
          e->pushes = "4";
        } else if (t1 <= VMT_BOOL) {
          if (!hasOperand) return Fail(pos, "push without its operand");
          e->pushes = Cls(t1);
        } else if (t1 == VMT_STRING || t1 == VMT_DEBUG_STRING) {
          if (!hasOperand) return Fail(pos, "push without its operand");
          uint32_t n = VM_Read<uint32_t>(operand);
          if (t1 == VMT_STRING && n >= g_QXStringCount) return Fail(pos, "string index out of range");
          if (t1 == VMT_DEBUG_STRING && (!VM_Debugger() || n >= VM_Debugger()->PatchStringCount()))
            return Fail(pos, "debug string index out of range");
          e->pushes = "s";
        } else if (t1 == VMT_VARIABLE) {
          if (!hasOperand) {
            if (VM_Immediate(word) != VMTARGET_UNSET) return Fail(pos, "variable push without a reference");
          } else if (!Reference(pos, word, operand, &e->pops, false)) {
            return false;
          }
          e->pushes = "v";
        }
        return true;
      case OP_PUSH_LOCAL:
      case OP_PUSH_GLOBAL:
      case OP_PUSH_BUILTIN: {
        if (!hasOperand || t1 != VMT_VARIABLE) return Fail(pos, "variable push without a reference");
        // A built-in id past the table is the push's own error when it runs.
        int id = static_cast<int>(VM_Read<uint32_t>(operand) & VMREF_ID_MASK);
        if (op != OP_PUSH_BUILTIN && id < VARIABLE_ID_SLOT) return Fail(pos, "variable id out of range");
        e->pushes = "v";
        return true;
      }
      case OP_PUSH_IMMEDIATE:
        e->pushes = "4";
        return true;
      case OP_POP:
        if (t1 == VMT_NONE) {
          if (!ClassOf(t2)) return Fail(pos, "malformed stack move");
          e->move = true;
          e->moveB0 = static_cast<int8_t>(word & 0xFF);
          e->moveB1 = static_cast<int8_t>((word >> 8) & 0xFF);
          e->moveWidth = ParamSizeOnStack(t2);
          return true;
        }
        // Another first type is the pop's own error when it runs; it takes nothing.
        if (t1 != VMT_INT && t1 != VMT_VARIABLE) return true;
        if (!hasOperand) return Fail(pos, "malformed pop");
        if (t2 == VMT_DELETE || t2 == VMT_UNDEFINED) {
          // delete and declare: the reference alone; delete of a member, a
          // property or a scope variable answers a value
          uint32_t ref = VM_Read<uint32_t>(operand);
          int target = VM_Immediate(word) + ((ref & VMREF_ADD_INSTANCE) ? INSTANCE_FIRST_ID : 0);
          if (!(ref & VMREF_TARGET_IMMEDIATE)) return Fail(pos, "delete or declare of a computed target");
          bool known = t2 == VMT_DELETE ? (target == VMTARGET_MEMBER || target == VMTARGET_CONTAINER ||
                                           target == VMTARGET_SCOPE || target == VMTARGET_ENCLOSING)
                                        : target == VMTARGET_ENCLOSING;
          if (!known) return Fail(pos, "delete or declare of an unsupported target");
          if (!Reference(pos, word, operand, &e->pops, false)) return false;
          if (t2 == VMT_DELETE && target != VMTARGET_ENCLOSING) e->pushes = "v";
          return true;
        }
        if (t2 == VMT_FLOAT || t2 == VMT_DEBUG_STRING || t2 > VMT_STRING) return Fail(pos, "pop of an unsupported value type");
        if (t1 == VMT_INT) e->pops.Add(Cls(t2));
        if (!Reference(pos, word, operand, &e->pops, true)) return false;
        if (t1 == VMT_VARIABLE) e->pops.Add(Cls(t2));
        return true;
      case OP_DUP: {
        int n = static_cast<int>(word & 0xFF) + 1;
        char c = ClassOf(t1);
        if ((word & 0xFF00) == 0) {
          if (!c) return true;
          e->pops.Add(c, static_cast<uint32_t>(n));
          e->pushes.assign(static_cast<size_t>(2 * n), c);
          return true;
        }
        // a swap of a kind past the string changes nothing; a swap of any
        // other kind but the value is the swap's own error when it runs
        if (t1 != VMT_VARIABLE) return true;
        int a = static_cast<int>((word >> 4) & 0xF), b = static_cast<int>(word & 0xF);
        e->pops.Add('v', static_cast<uint32_t>(a + b));
        e->pushes.assign(static_cast<size_t>(a + b), 'v');
        return true;
      }
      case OP_CONV:
        if (t1 > VMT_STRING || t2 > VMT_STRING) return Fail(pos, "conversion between unsupported types");
        e->pops.Add(Cls(t1));
        if (mode == 0) e->pushes = Cls(t2);
        else if (mode == 1) e->pushes = "4";
        else if (mode == 2) e->pushes = "v";
        else return Fail(pos, "unknown conversion mode");
        return true;
      case OP_MUL: case OP_DIV: case OP_REM: case OP_MOD: case OP_ADD: case OP_SUB:
      case OP_AND: case OP_OR: case OP_XOR: case OP_SHL: case OP_SHR: {
        int width = VM_BinaryResultWidth(op, t1, t2, mode);
        if (width < 0) return Fail(pos, "no rule for these operand types");
        e->pops.Add(Cls(t1));
        e->pops.Add(Cls(t2));
        bool text = width == 8 && (t1 == VMT_STRING);
        e->pushes = width == 16 ? "v" : width == 4 ? "4" : text ? "s" : "8";
        return true;
      }
      case OP_NEG:
      case OP_NOT:
        if (t1 > VMT_VARIABLE) return Fail(pos, "unary operation on an unsupported type");
        e->pops.Add(Cls(t1));
        if (mode == 0) e->pushes = Cls(t1);
        else if (op == OP_NOT && mode == 1) e->pushes = "4";
        else if (mode == 1 || mode == 2) e->pushes = "v";
        else return Fail(pos, "unknown operation mode");
        return true;
      case OP_SET:
        if (mode < 1 || mode > 15) return Fail(pos, "unknown comparison kind");
        if ((t1 > VMT_STRING && t1 != VMT_UNDEFINED) || (t2 > VMT_STRING && t2 != VMT_UNDEFINED))
          return Fail(pos, "comparison of unsupported types");
        e->pops.Add(Cls(t1));
        e->pops.Add(Cls(t2));
        e->pushes = "4";
        return true;
      case OP_BRANCH_TRUE:
      case OP_BRANCH_FALSE:
        e->pops.Add('4');
        [[fallthrough]];
      case OP_BRANCH:
        e->jumps = true;
        e->jumpTarget = static_cast<int64_t>(pos) + VM_BranchBytes(word);
        e->fallsThrough = op != OP_BRANCH;
        return true;
      case OP_CALL: {
        int n = static_cast<int>(word & 0xFFFF);
        if (t1 == VMT_VARIABLE) {
          e->pops.Add('v', static_cast<uint32_t>(n) + 2);
          e->pushes = "v";
          return true;
        }
        if (t1 != VMT_INT || !hasOperand) return Fail(pos, "malformed call");
        int32_t id = VM_Read<int32_t>(operand);
        e->pops.Add('v', static_cast<uint32_t>(n));
        e->pushes = "v";
        if (id < 0) return Fail(pos, "function id out of range");
        if (id < FUNCTION_ID_SCRIPT) {
          if (id >= the_numb) return Fail(pos, "built-in function id out of range");
          // A built-in reads the count it is given and never more than it is
          // registered with: more arguments are its own to read (the
          // construct built-ins take any number), fewer would be read past
          // unless its own check takes a shorter form.
          int count = FewestArguments(id);
          if (count >= 0 && n < count) return Fail(pos, "built-in called with fewer arguments than it takes");
        } else if (id == FUNCTION_ID_SCRIPT_EXECUTE) {
          if (n < 1) return Fail(pos, "script_execute without a script");
        }
        // A script index past the table is the call's own error when it
        // runs; an extension id no package binds answers undefined.
        return true;
      }
      case OP_PUSH_ENV:
        e->pops.Add((word & (1u << 23)) ? 'v' : '4');
        e->withDelta = 1;
        e->jumps = true;
        e->jumpWithDelta = 1;
        e->jumpTarget = static_cast<int64_t>(pos) + VM_BranchBytes(word & ~(1u << 23));
        return true;
      case OP_POP_ENV:
        e->withDelta = -1;
        if (((word >> 16) & 0xFF) == VM_EARLY_POP_ENV) return true;
        e->jumps = true;
        e->jumpWithDelta = 0;
        e->jumpTarget = static_cast<int64_t>(pos) + VM_BranchBytes(word);
        return true;
      case OP_RET:
        if (t1 != VMT_NONE && t1 > VMT_STRING) return Fail(pos, "return of an unsupported type");
        e->pops.Add(Cls(t1));
        e->fallsThrough = false;
        return true;
      case OP_EXIT:
        e->fallsThrough = false;
        return true;
      default:  // OP_POP_NULL, OP_POP_NULL_BREAK
        e->pops.Add(Cls(t1));
        return true;
    }
  }
#pragma GCC diagnostic pop

  VMBuffer* buffer_;
  const char* name_;
  uint32_t words_ = 0;
  std::vector<uint8_t> start_;
  Stacks stacks_;
  std::vector<uint32_t> states_;
  std::vector<uint8_t> reached_;
  std::vector<int32_t> with_;
  std::vector<int32_t> depth_;
  int maxDepth_ = 0;
  int maxWith_ = 0;
  bool failed_ = false;
  std::string error_;
};

// The arithmetic form of a family (ADD, SUB, MUL, DIV in order) moved to
// the family of base.
uint16_t Family(uint16_t arith, uint16_t base) { return static_cast<uint16_t>(base + (arith - VMF_ADD)); }
bool Arith(uint16_t form) { return form >= VMF_ADD && form <= VMF_DIV; }
bool BranchOnTruth(uint16_t form) { return form == VMF_BRANCH_TRUE || form == VMF_BRANCH_FALSE; }

// The forms that take the instructions after an instruction along.
void Fuse(VMInstr* in, uint32_t k, uint32_t count) {
  VMInstr& first = in[k];
  const VMInstr* next = k + 1 < count ? &in[k + 1] : nullptr;
  const VMInstr* after = k + 2 < count ? &in[k + 2] : nullptr;
  const VMInstr* third = k + 3 < count ? &in[k + 3] : nullptr;
  const bool valueUnderConstant = next && next->t1 == VMT_DOUBLE && next->t2 == VMT_VARIABLE;
  // A local and the argument compared, and the branch on the comparison.
  if (first.form == VMF_PUSH_LOCAL && next && next->form == VMF_PUSH_ARG && after && after->form == VMF_COMPARE &&
      after->t1 == VMT_VARIABLE && after->t2 == VMT_VARIABLE && third && BranchOnTruth(third->form)) {
    first.form = third->form == VMF_BRANCH_TRUE ? VMF_LOCAL_ARG_COMPARE_BT : VMF_LOCAL_ARG_COMPARE_BF;
    return;
  }
  // A local pushed before a local and a constant of the LOCAL_ forms.
  if (first.form == VMF_PUSH_LOCAL && next && next->form == VMF_PUSH_LOCAL && after && after->form == VMF_PUSH8 &&
      after->t1 == VMT_DOUBLE && third && Arith(third->form) && third->t1 == VMT_DOUBLE &&
      third->t2 == VMT_VARIABLE) {
    first.form = Family(third->form, VMF_LOCAL_LOCAL_ADD_K);
    return;
  }
  // An argument, a constant and the arithmetic or the comparison and branch.
  if (first.form == VMF_PUSH_ARG && next && next->form == VMF_PUSH8 && next->t1 == VMT_DOUBLE && after &&
      after->t1 == VMT_DOUBLE && after->t2 == VMT_VARIABLE) {
    if (Arith(after->form)) {
      first.form = Family(after->form, VMF_ARG_ADD_K);
    } else if (after->form == VMF_COMPARE && third && BranchOnTruth(third->form)) {
      first.form = third->form == VMF_BRANCH_TRUE ? VMF_ARG_COMPARE_K_BT : VMF_ARG_COMPARE_K_BF;
    }
    return;
  }
  // A local or an argument pushed onto a value, and the arithmetic on the two.
  if ((first.form == VMF_PUSH_LOCAL || first.form == VMF_PUSH_ARG) && next && Arith(next->form) &&
      next->t1 == VMT_VARIABLE && next->t2 == VMT_VARIABLE) {
    first.form = Family(next->form, first.form == VMF_PUSH_LOCAL ? VMF_ADD_LOCAL : VMF_ADD_ARG);
    return;
  }
  // A local, a constant and the arithmetic (with its store) or the
  // comparison and branch.
  if (first.form == VMF_PUSH_LOCAL && next && next->form == VMF_PUSH8 && next->t1 == VMT_DOUBLE && after &&
      after->t1 == VMT_DOUBLE && after->t2 == VMT_VARIABLE &&
      (Arith(after->form) || (after->form == VMF_COMPARE && third && BranchOnTruth(third->form)))) {
    if (after->form == VMF_COMPARE) {
      first.form = third->form == VMF_BRANCH_TRUE ? VMF_LOCAL_COMPARE_K_BT : VMF_LOCAL_COMPARE_K_BF;
    } else {
      bool store = third && third->form == VMF_POP_LOCAL;
      first.form = Family(after->form, store ? VMF_LOCAL_ADD_K_POP : VMF_LOCAL_ADD_K);
    }
  } else if (first.form == VMF_PUSH8 && first.t1 == VMT_DOUBLE && valueUnderConstant) {
    if (Arith(next->form)) {
      bool store = after && after->form == VMF_POP_LOCAL;
      first.form = Family(next->form, store ? VMF_ADD_K_POP : VMF_ADD_K);
    } else if (next->form == VMF_COMPARE) {
      first.form = after && BranchOnTruth(after->form)
                       ? (after->form == VMF_BRANCH_TRUE ? VMF_COMPARE_K_BT : VMF_COMPARE_K_BF)
                       : VMF_COMPARE_K;
    }
  } else if (Arith(first.form) && first.t1 == VMT_VARIABLE && first.t2 == VMT_VARIABLE) {
    // Two values is the form of the instruction alone too.
    first.single = Family(first.form, VMF_ADD_VV);
    first.form = Family(first.form, next && next->form == VMF_POP_LOCAL ? VMF_ADD_VV_POP : VMF_ADD_VV);
  } else if (first.form == VMF_COMPARE && next && BranchOnTruth(next->form)) {
    const bool values = first.t1 == VMT_VARIABLE && first.t2 == VMT_VARIABLE;
    if (next->form == VMF_BRANCH_TRUE) first.form = values ? VMF_COMPARE_VV_BT : VMF_COMPARE_BT;
    else first.form = values ? VMF_COMPARE_VV_BF : VMF_COMPARE_BF;
  }
}

// The code the release loop runs for a record: its form, or for a form that
// compares and branches the entry of its comparison's kind.
uint16_t EntryOf(const VMInstr* in, uint32_t k) {
  const uint16_t form = in[k].form;
  uint16_t first = form;
  switch (form) {
#define VM_KIND_CASE(name) \
  case VMF_##name:         \
    first = VME_##name##_1; \
    break;
    VM_KIND_FORMS(VM_KIND_CASE)
#undef VM_KIND_CASE
    default:
      return form;
  }
  // The comparison is the form's first instruction, or the one after the
  // constant.
  uint32_t compare = k;
  if (form == VMF_COMPARE_K_BT || form == VMF_COMPARE_K_BF) compare = k + 1;
  else if (form != VMF_COMPARE_BT && form != VMF_COMPARE_BF && form != VMF_COMPARE_VV_BT && form != VMF_COMPARE_VV_BF)
    compare = k + 2;
  const int kind = in[compare].a;
  return kind >= 1 && kind <= 6 ? static_cast<uint16_t>(first + kind - 1) : form;
}

}  // namespace

void VMBuffer_Convert(VMBuffer* buffer) {
  if (!buffer || buffer->m_pConvertedBuffer) return;
  const uint32_t size = buffer->m_size > 0 ? static_cast<uint32_t>(buffer->m_size) : 0;
  uint32_t count = 0;
  for (uint32_t pos = 0; pos + 4 <= size; pos += VM_InstructionSize(VM_OriginalWord(buffer->m_pBuffer + pos))) ++count;
  auto* handlers = static_cast<VMInstr*>(MEM_ALLOC_CLEAR(sizeof(VMInstr) * (count + 1)));
  auto* index = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(sizeof(uint32_t) * (size / 4 + 1)));
  if (!handlers || !index) {
    // The preparing caller refuses the code.
    MEM_FREE(handlers);
    MEM_FREE(index);
    throw std::bad_alloc();
  }
  std::vector<char> starts(size / 4 + 1, 0);
  uint32_t k = 0;
  for (uint32_t pos = 0; pos + 4 <= size && k < count; ++k) {
    uint32_t word = VM_OriginalWord(buffer->m_pBuffer + pos);
    index[pos / 4] = k;
    starts[pos / 4] = 1;
    handlers[k].handler = HandlerFor(word, buffer->m_pBuffer + pos + 4, &handlers[k].form);
    handlers[k].word = word;
    handlers[k].at = pos;
    pos += VM_InstructionSize(word);
    // An operand running past the end (code that is never verified) leaves
    // the instruction to its handler.
    if (pos > size) handlers[k].form = VMF_CALL;
    handlers[k].next = pos;
  }
  index[size / 4] = count;
  starts[size / 4] = 1;
  handlers[count].form = VMF_END;
  handlers[count].at = size;
  handlers[count].next = size;
  for (k = 0; k < count; ++k) {
    DecodeForm(handlers[k], buffer->m_pBuffer, size, starts, index);
    handlers[k].single = handlers[k].form;
  }
  for (k = 0; k < count; ++k) Fuse(handlers, k, count);
  for (k = 0; k < count; ++k) handlers[k].entry = EntryOf(handlers, k);
  buffer->m_pConvertedBuffer = handlers;
  buffer->m_pJumpBuffer = index;
}

namespace {
bool Numeric(int t) { return t == VMT_DOUBLE || t == VMT_INT || t == VMT_LONG; }
}  // namespace

int VM_BinaryResultWidth(int op, int r, int l, int mode) {
  if (mode != 0) {
    bool boxable = (r <= VMT_STRING || r == VMT_UNDEFINED) && (l <= VMT_STRING || l == VMT_UNDEFINED);
    bool known = op == OP_ADD ? mode <= 2
                 : (op == OP_SUB || op == OP_MUL || op == OP_DIV || op == OP_MOD) ? mode == 1
                 : (op == OP_AND || op == OP_OR || op == OP_XOR || op == OP_SHL || op == OP_SHR);
    return boxable && known ? 16 : -1;
  }
  bool addLike = op == OP_ADD || op == OP_SUB || op == OP_MUL;
  bool andOr = op == OP_AND || op == OP_OR;
  bool bitwise = andOr || op == OP_XOR;
  if (r == VMT_VARIABLE || l == VMT_VARIABLE) {
    int other = r == VMT_VARIABLE ? l : r;
    if (Numeric(other) || other == VMT_VARIABLE) return 16;
    if (addLike && other == VMT_STRING) return 16;
    if (andOr && other == VMT_BOOL) return 16;
    return -1;
  }
  if (Numeric(r) && Numeric(l)) return (r == VMT_INT && l == VMT_INT) ? 4 : 8;
  if (op == OP_ADD && r == VMT_STRING && l == VMT_STRING) return 8;
  if (op == OP_MUL && r == VMT_STRING && (l == VMT_DOUBLE || l == VMT_INT)) return 8;
  if (bitwise && r == VMT_BOOL && l == VMT_BOOL) return 4;
  if (andOr && ((r == VMT_BOOL && l == VMT_DOUBLE) || (r == VMT_DOUBLE && l == VMT_BOOL))) return 8;
  return -1;
}

namespace {

// The shape table of a buffer: the word count, one stack number per code
// word (kUnknown where no checked path reaches), the count of stacks, then
// each stack as a run of one class on a lower-numbered stack: below, count,
// bytes, class. Stack 0 is the empty one.
constexpr uint32_t kUnknown = 0xFFFFFFFFu;
constexpr uint32_t kConflict = 0xFFFFFFFEu;  // reached with different stacks
constexpr uint32_t kRunWords = 4;

// The stacks of one table or checker, each run read by number.
struct RunSource {
  uint32_t count = 0;
  std::function<Stacks::Run(uint32_t)> run;
};

// Copies the stacks of source that the words named in use stand on into
// pool, each once; answers where each went (kUnknown for those left out).
std::vector<uint32_t> CopyStacks(const RunSource& source, const std::vector<uint32_t>& use, Stacks* pool) {
  std::vector<char> needed(source.count, 0);
  for (uint32_t s : use)
    if (s < source.count) needed[s] = 1;
  std::vector<Stacks::Run> runs(source.count);
  for (uint32_t i = source.count; i-- > 1;) {
    if (!needed[i]) continue;
    runs[i] = source.run(i);
    if (runs[i].below < i) needed[runs[i].below] = 1;
  }
  std::vector<uint32_t> to(source.count, kUnknown);
  if (source.count) to[0] = Stacks::kEmpty;
  for (uint32_t i = 1; i < source.count; ++i)
    if (needed[i] && runs[i].below < i && to[runs[i].below] != kUnknown)
      to[i] = pool->Make(to[runs[i].below], runs[i].cls, runs[i].count);
  return to;
}

// Adds the stacks of every word the checker reached to those known. A word
// that the entry's paths and a handler's reach with different stacks has no
// one shape: it becomes unknown (nothing is released there).
void StoreShapes(VMBuffer* buffer, const Checker& checker) {
  const uint32_t words = static_cast<uint32_t>(buffer->m_size) / 4 + 1;
  const uint32_t* before = buffer->m_pShapes;
  std::vector<uint32_t> old(words, kUnknown), fresh(words, kUnknown);
  RunSource oldRuns;
  if (before) {
    const uint32_t known = before[0] < words ? before[0] : words;
    for (uint32_t k = 0; k < known; ++k) old[k] = before[1 + k];
    const uint32_t* rows = before + 2 + before[0];
    oldRuns.count = before[1 + before[0]];
    oldRuns.run = [rows](uint32_t i) {
      const uint32_t* r = rows + kRunWords * i;
      return Stacks::Run{r[0], r[1], 0, r[2], 0, 0, static_cast<char>(r[3])};
    };
  }
  for (uint32_t k = 0; k < words; ++k) checker.StackAt(k, &fresh[k]);
  const Stacks& all = checker.AllStacks();
  RunSource newRuns{static_cast<uint32_t>(all.Size()), [&all](uint32_t i) { return all[i]; }};
  Stacks pool;
  pool.Reserve(all.Size() + oldRuns.count);
  const std::vector<uint32_t> oldTo = CopyStacks(oldRuns, old, &pool);
  const std::vector<uint32_t> newTo = CopyStacks(newRuns, fresh, &pool);
  std::vector<uint32_t> index(words, kUnknown);
  for (uint32_t k = 0; k < words; ++k) {
    const uint32_t a = old[k] == kConflict ? kConflict : old[k] < oldTo.size() ? oldTo[old[k]] : kUnknown;
    const uint32_t b = fresh[k] < newTo.size() ? newTo[fresh[k]] : kUnknown;
    if (a == kConflict || (a != kUnknown && b != kUnknown && a != b)) index[k] = kConflict;
    else index[k] = a != kUnknown ? a : b;
  }
  const uint32_t count = static_cast<uint32_t>(pool.Size());
  auto* table = static_cast<uint32_t*>(MEM_ALLOC(sizeof(uint32_t) * (2 + words + kRunWords * size_t{count})));
  if (!table) throw std::bad_alloc();  // the checking caller refuses the code
  table[0] = words;
  memcpy(table + 1, index.data(), sizeof(uint32_t) * words);
  table[1 + words] = count;
  uint32_t* rows = table + 2 + words;
  for (uint32_t i = 0; i < count; ++i) {
    const Stacks::Run& r = pool[i];
    uint32_t* row = rows + kRunWords * i;
    row[0] = r.below;
    row[1] = r.count;
    row[2] = r.bytes;
    row[3] = static_cast<uint8_t>(r.cls);
  }
  MEM_FREE(buffer->m_pShapes);
  buffer->m_pShapes = table;
}

// Whether no instruction of the prepared code reads or writes the locals or
// could make a closure over them: pushes and pops name arguments or
// variables of self, other or the globals only, and every call is a script.
bool LocalsFree(const VMBuffer* buffer) {
  const auto* instrs = static_cast<const VMInstr*>(buffer->m_pConvertedBuffer);
  const auto* index = static_cast<const uint32_t*>(buffer->m_pJumpBuffer);
  const uint32_t size = static_cast<uint32_t>(buffer->m_size);
  for (uint32_t k = 0, count = index[size / 4]; k < count; ++k) {
    const uint32_t word = instrs[k].word;
    const int op = VM_Opcode(word);
    const int t1 = VM_Type1(word);
    const uint8_t* operand = buffer->m_pBuffer + instrs[k].at + 4;
    // Words no path reaches are not checked: an operand must lie inside.
    const bool hasOperand = (word & VM_HAS_OPERAND) && instrs[k].next <= size;
    switch (op) {
      case OP_PUSH:
      case OP_POP: {
        if (op == OP_PUSH ? t1 != VMT_VARIABLE || !(word & VM_HAS_OPERAND) : t1 == VMT_NONE) break;
        if (!hasOperand) return false;
        if (op == OP_POP && (VM_Type2(word) == VMT_DELETE || VM_Type2(word) == VMT_UNDEFINED)) return false;
        const uint32_t ref = VM_Read<uint32_t>(operand);
        if (!(ref & VMREF_TARGET_IMMEDIATE) || (ref & VMREF_ADD_INSTANCE)) return false;
        const int target = VM_Immediate(word);
        if (target == VMTARGET_ARGUMENT) break;
        const bool plain = target == VMTARGET_SELF || target == VMTARGET_OTHER || target == VMTARGET_GLOBAL ||
                           target == VMTARGET_DECLARED_GLOBAL;
        if (!plain || static_cast<int>(ref & VMREF_ID_MASK) < VARIABLE_ID_SLOT) return false;
        break;
      }
      case OP_CALL: {
        if (t1 != VMT_INT || !hasOperand) return false;
        const int32_t id = VM_Read<int32_t>(operand);
        if (id < FUNCTION_ID_SCRIPT || id >= FUNCTION_ID_SCRIPT_EXECUTE) return false;
        break;
      }
      case OP_PUSH_LOCAL: case OP_PUSH_GLOBAL: case OP_PUSH_BUILTIN: case OP_POP_NULL_BREAK:
      case OP_PUSH_ENV: case OP_POP_ENV:
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

bool VM_StackItems(const VMBuffer* buffer, uint32_t offset, uint32_t skip,
                   const std::function<void(char item, uint32_t end)>& visit) {
  const uint32_t* table = buffer ? buffer->m_pShapes : nullptr;
  if (!table || (offset & 3) != 0 || offset / 4 >= table[0]) return false;
  uint32_t at = table[1 + offset / 4];
  if (at == kUnknown || at == kConflict) return false;
  const uint32_t* rows = table + 2 + table[0];
  while (at != Stacks::kEmpty) {
    const uint32_t* row = rows + kRunWords * at;
    const char item = static_cast<char>(row[3]);
    const uint32_t width = static_cast<uint32_t>(WidthOf(item));
    uint32_t end = row[2];
    for (uint32_t i = 0; i < row[1]; ++i, end -= width) {
      if (skip > 0) {
        --skip;
        continue;
      }
      visit(item, end);
    }
    at = row[0];
  }
  return true;
}

int VM_ShapeWidth(char item) { return WidthOf(item); }

namespace {

bool PrepareBuffer(VMBuffer* buffer, uint32_t entryOffset, const char* name) {
  if (VM_BufferReady(buffer, entryOffset)) return true;
  // Calls resolved before may have read what changes here (the entry the
  // buffer is verified for, its depth).
  ++g_CodeGeneration;
  if (buffer->m_verified == 1 && buffer->m_verifiedEntry == static_cast<int32_t>(entryOffset)) {
    VMBuffer_Convert(buffer);
    return true;
  }
  if (buffer->m_verified == -1 && buffer->m_verifiedEntry == static_cast<int32_t>(entryOffset)) return false;
  Checker checker(buffer, name);
  bool ok = checker.Run(entryOffset);
  buffer->m_verifiedEntry = static_cast<int32_t>(entryOffset);
  if (!ok) {
    buffer->m_verified = -1;
    dbg_csol->Output("Refused code %s: %s\n", name ? name : "<unnamed>", checker.Error().c_str());
    return false;
  }
  buffer->m_verified = 1;
  buffer->m_maxDepth = checker.MaxDepth();
  buffer->m_maxWith = checker.MaxWith();
  MEM_FREE(buffer->m_pDepths);
  const auto& depths = checker.Depths();
  // Depths of every word, then the open with blocks of every word.
  buffer->m_pDepths = static_cast<int32_t*>(MEM_ALLOC(2 * sizeof(int32_t) * depths.size()));
  if (!buffer->m_pDepths) throw std::bad_alloc();
  memcpy(buffer->m_pDepths, depths.data(), sizeof(int32_t) * depths.size());
  memcpy(buffer->m_pDepths + depths.size(), checker.Withs().data(), sizeof(int32_t) * depths.size());
  // The shapes are the new entry's; handler checks run again to add theirs.
  MEM_FREE(buffer->m_pShapes);
  buffer->m_pShapes = nullptr;
  MEM_FREE(buffer->m_pHandlerChecks);
  buffer->m_pHandlerChecks = nullptr;
  StoreShapes(buffer, checker);
  VMBuffer_Convert(buffer);
  buffer->m_localsFree = LocalsFree(buffer);
  return true;
}

}  // namespace

bool VM_PrepareBuffer(VMBuffer* buffer, uint32_t entryOffset, const char* name) {
  if (!buffer) return false;
  try {
    return PrepareBuffer(buffer, entryOffset, name);
  } catch (const std::bad_alloc&) {
    // The tables could not be had: the code is refused as unchecked code is.
    buffer->m_verified = -1;
    buffer->m_verifiedEntry = static_cast<int32_t>(entryOffset);
    dbg_csol->Output("Refused code %s: out of memory while checking the code\n", name ? name : "<unnamed>");
    return false;
  }
}

int VM_CheckHandler(VMBuffer* buffer, int32_t offset, std::string* why) {
  if (!buffer || buffer->m_size <= 0 || !buffer->m_pBuffer) {
    if (why) *why = "no code";
    return -1;
  }
  const uint32_t words = static_cast<uint32_t>(buffer->m_size) / 4;
  if (offset < 0 || (offset & 3) != 0 || static_cast<uint32_t>(offset) >= static_cast<uint32_t>(buffer->m_size)) {
    if (why) *why = "offset outside the code";
    return -1;
  }
  if (!buffer->m_pHandlerChecks)
    buffer->m_pHandlerChecks = static_cast<int32_t*>(MEM_ALLOC_CLEAR(sizeof(int32_t) * (words + 1)));
  if (!buffer->m_pHandlerChecks) {
    if (why) *why = "out of memory while checking the code";
    return -1;
  }
  int32_t& known = buffer->m_pHandlerChecks[static_cast<uint32_t>(offset) / 4];
  if (known == 0 || (known < 0 && why)) {
    // The handler begins with the exception value alone on the stack.
    Checker checker(buffer, "exception handler");
    bool ok = checker.Run(static_cast<uint32_t>(offset), "v");
    if (!ok && why) *why = checker.Error();
    if (ok) {
      try {
        StoreShapes(buffer, checker);
      } catch (const std::bad_alloc&) {
        ok = false;
        if (why) *why = "out of memory while checking the code";
      }
    }
    known = ok ? 1 + checker.MaxDepth() : -1;
  }
  return known < 0 ? -1 : known - 1;
}

// Refusal text of the last check, for tests and the error report.
std::string VM_CheckBuffer(VMBuffer* buffer, uint32_t entryOffset, const char* name) {
  Checker checker(buffer, name);
  if (!checker.Run(entryOffset)) return checker.Error();
  // The walk may pass where the tables made after it could not be had.
  if (buffer->m_verified == -1 && buffer->m_verifiedEntry == static_cast<int32_t>(entryOffset))
    return "out of memory while checking the code";
  return std::string();
}
