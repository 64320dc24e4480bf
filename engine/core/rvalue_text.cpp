// rvalue_text.cpp -- the text form of a value (STRING_RValue), appended into
// a growing memory-manager buffer, with the guard against endless nesting.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"

uint32_t g_countSTRING_RValue = 0;
int32_t g_countInOutSTRING_RValue = 0;
uint32_t g_comparisonSTRING_RValue = 0;

namespace {

// Call counter at the start of the outermost conversion: stamps older than
// it are stale, whatever their value after the counter wrapped.
uint32_t s_startSTRING_RValue = 0;

// The arrays and objects whose text is being written, innermost first. A
// container met again on this path is written as already visited, so a
// container that holds itself ends even where the stamps would print it
// again (after a ",").
struct PathNode {
  const void* container;
  const PathNode* outer;
};
const PathNode* s_path = nullptr;

bool OnPath(const void* container) {
  for (const PathNode* n = s_path; n; n = n->outer)
    if (n->container == container) return true;
  return false;
}

// A conversion whose text would pass the text limit, or whose block could
// not grow, stops adding to it; the outermost conversion then gives the
// empty text and reports why.
bool s_tooLong = false;
bool s_noMemory = false;
bool s_tooDeep = false;
static_assert(kValueTextMaxNesting == 1024, "the refusal names the limit");

// Once a conversion stops adding, the walk goes no further either: arrays
// shared over and over would otherwise be walked whole, however far past
// the limit their text would reach.
bool Stopped() { return s_tooLong || s_noMemory || s_tooDeep; }

void Append(char** cursor, char** buffer, int* capacity, const char* piece, size_t n) {
  if (s_tooLong || s_noMemory || s_tooDeep) return;
  size_t used = static_cast<size_t>(*cursor - *buffer);
  if (!Text_Fits(uint64_t(used) + n)) {
    s_tooLong = true;
    return;
  }
  if (static_cast<size_t>(*capacity) < used + 1 + n) {
    // Within the limit the block never needs more than it holds + 1.
    size_t grown = std::min(std::max(2 * static_cast<size_t>(*capacity), used + n + 2), g_TextBytesLimit + 1);
    auto* block = static_cast<char*>(MEM_REALLOC(*buffer, grown));
    if (!block) {
      s_noMemory = true;
      return;
    }
    *buffer = block;
    *cursor = *buffer + used;
    *capacity = static_cast<int>(grown);
  }
  memcpy(*cursor, piece, n);
  (*cursor)[n] = '\0';
  *cursor += n;
}

void Append(char** cursor, char** buffer, int* capacity, const char* piece) {
  Append(cursor, buffer, capacity, piece, strlen(piece));
}

void AppendNumber(char** cursor, char** buffer, int* capacity, double d) {
  char text[512];
  if (std::isnan(d)) {
    // Printed as the C library prints it, without a sign.
    snprintf(text, sizeof text, "nan");
  } else {
    int64_t t = (d >= -9223372036854775808.0 && d < 9223372036854775808.0) ? static_cast<int64_t>(d) : INT64_MIN;
    if (d == static_cast<double>(t))
      snprintf(text, sizeof text, "%lld", static_cast<long long>(t));
    else
      snprintf(text, sizeof text, "%.2f", d);
  }
  Append(cursor, buffer, capacity, text);
}

void AppendArray(char** cursor, char** buffer, int* capacity, const RValue* v) {
  Append(cursor, buffer, capacity, "{ ");
  RefDynamicArrayOfRValue* r = v->pRefArray;
  if (r && STRING_RValue_Visit(&r->visited) && !OnPath(r)) {
    PathNode node{r, s_path};
    s_path = &node;
    for (int i = 0; i < r->length && !Stopped(); ++i) {
      Append(cursor, buffer, capacity, "{ ");
      const DynamicArrayOfRValue& row = r->pArray[i];
      for (int j = 0; j < row.length && !Stopped(); ++j) {
        if (j > 0) {
          Append(cursor, buffer, capacity, ",");
          g_comparisonSTRING_RValue = g_countSTRING_RValue;
        }
        STRING_RValue(cursor, buffer, capacity, &row.arr[j]);
      }
      Append(cursor, buffer, capacity, " }, ");
    }
    s_path = node.outer;
  }
  Append(cursor, buffer, capacity, " }");
}

void AppendObject(char** cursor, char** buffer, int* capacity, const RValue* v) {
  if (!v->pObj) {
    Append(cursor, buffer, capacity, "null");
    return;
  }
  if (!g_pfnObjectToString || OnPath(v->pObj)) return;
  PathNode node{v->pObj, s_path};
  s_path = &node;
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNSET;
  g_pfnObjectToString(v->pObj, &result);
  s_path = node.outer;
  if (RValue_Kind(&result) == VALUE_STRING && result.pRefString && result.pRefString->m_thing)
    Append(cursor, buffer, capacity, result.pRefString->m_thing);
  FREE_RValue(&result);
}

}  // namespace

bool STRING_RValue_Visit(uint32_t* stamp) {
  uint32_t age = *stamp - s_startSTRING_RValue;
  bool visitedSinceMark = age <= g_countSTRING_RValue - s_startSTRING_RValue &&
                          age >= g_comparisonSTRING_RValue - s_startSTRING_RValue;
  if (visitedSinceMark) return false;
  *stamp = g_countSTRING_RValue;
  return true;
}

void STRING_RValue(char** cursor, char** buffer, int* capacity, const RValue* v) {
  ++g_countSTRING_RValue;
  if (g_countInOutSTRING_RValue++ == 0) {
    g_comparisonSTRING_RValue = g_countSTRING_RValue;
    s_startSTRING_RValue = g_countSTRING_RValue;
  }
  char text[32];
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
      AppendNumber(cursor, buffer, capacity, v->val);
      break;
    case VALUE_STRING:
      if (v->pRefString && v->pRefString->m_thing) Append(cursor, buffer, capacity, v->pRefString->m_thing);
      break;
    case VALUE_ARRAY:
      if (g_countInOutSTRING_RValue > kValueTextMaxNesting) s_tooDeep = true;
      else AppendArray(cursor, buffer, capacity, v);
      break;
    case VALUE_PTR:
      snprintf(text, sizeof text, "%p", v->ptr);
      Append(cursor, buffer, capacity, text);
      break;
    case VALUE_UNDEFINED:
      Append(cursor, buffer, capacity, "undefined");
      break;
    case VALUE_OBJECT:
      if (g_countInOutSTRING_RValue > kValueTextMaxNesting) s_tooDeep = true;
      else AppendObject(cursor, buffer, capacity, v);
      break;
    case VALUE_INT32:
      snprintf(text, sizeof text, "%d", v->v32);
      Append(cursor, buffer, capacity, text);
      break;
    case VALUE_INT64:
      snprintf(text, sizeof text, "%lld", static_cast<long long>(v->v64));
      Append(cursor, buffer, capacity, text);
      break;
    case VALUE_BOOL:
      Append(cursor, buffer, capacity, v->val != 0.0 && !std::isnan(v->val) ? "1" : "0");
      break;
    case VALUE_UNSET:
      QXError("STRING argument is unset");
      break;
    default:
      break;
  }
  if (--g_countInOutSTRING_RValue == 0 && (s_tooLong || s_noMemory || s_tooDeep)) {
    // A conversion that was given no block and could not make one leaves
    // none.
    *cursor = *buffer;
    if (*buffer) **buffer = '\0';
    Error_Show_Action(s_tooDeep    ? "string : the value nests deeper than 1024 levels"
                      : s_tooLong ? "string : the result would be too long"
                                  : "string : out of memory",
                      false);
    s_tooLong = s_noMemory = s_tooDeep = false;
  }
}
