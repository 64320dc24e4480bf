// rvalue.h -- the script value: its 16-byte layout, its kinds, the shared
// string record, release and copy (inline for the hot kinds), typed argument
// getters, conversions for compiled code and the text form of any value.
#pragma once

#include <cstddef>
#include <cstdint>

struct RefDynamicArrayOfRValue;
struct QXObjectBase;  // script objects; laid out by the object layer
class IBuffer;        // byte buffer of engine/data/buffer.h

// Value kinds (low 24 bits of RValue::kind).
enum : uint32_t {
  VALUE_REAL = 0,
  VALUE_STRING = 1,
  VALUE_ARRAY = 2,
  VALUE_PTR = 3,
  VALUE_VEC3 = 4,
  VALUE_UNDEFINED = 5,
  VALUE_OBJECT = 6,
  VALUE_INT32 = 7,
  VALUE_VEC4 = 8,
  VALUE_VEC44 = 9,
  VALUE_INT64 = 10,
  VALUE_ACCESSOR = 11,
  VALUE_NULL = 12,
  VALUE_BOOL = 13,
  VALUE_ITERATOR = 14,
  VALUE_UNSET = 0x00FFFFFF,
};
constexpr uint32_t KIND_MASK = 0x00FFFFFF;
// Flag value of a ptr value that owns its pointee.
constexpr uint32_t RVALUE_FLAG_OWNED_PTR = 8;

// The longest text the engine makes, in bytes: every builder of a text
// (concatenation, the string built-ins, the script layer's String and Array
// methods) works out the size first and refuses a longer result with an
// error. g_TextBytesLimit is the limit in force; tests lower it so the
// refusals show without building half a gigabyte.
constexpr size_t kTextBytesMax = size_t(1) << 29;
extern size_t g_TextBytesLimit;
inline bool Text_Fits(uint64_t bytes) { return bytes <= g_TextBytesLimit; }
// Whether a text of that many bytes may be built; past the limit, reports
// "<name> : the result would be too long" (not fatal) and answers false.
bool Text_Allow(uint64_t bytes, const char* name);

template <typename T>
struct _RefThing;

// Shared, immutable text; counted by the values that hold it.
template <>
struct _RefThing<const char*> {
  const char* m_thing;  // memory-manager text, or null
  int32_t m_refCount;
  int32_t m_size;  // bytes without the terminating zero

  // A new record with a copy of text (null text gives a record without text).
  static _RefThing* Create(const char* text);
  void inc() { ++m_refCount; }
  // Drops one reference; the last one frees the text and the record.
  void dec() {
    if (--m_refCount <= 0) Destroy();
  }
  ~_RefThing();

 private:
  _RefThing() = default;
  void Destroy();
};
using RefString = _RefThing<const char*>;

struct RValue {
  union {
    double val;
    int64_t v64;
    int32_t v32;
    void* ptr;
    RefString* pRefString;
    RefDynamicArrayOfRValue* pRefArray;
    QXObjectBase* pObj;
  };
  uint32_t flags;
  uint32_t kind;
};
static_assert(sizeof(RValue) == 16, "RValue is the 16-byte cell of arrays and object pools");

inline uint32_t RValue_Kind(const RValue* v) { return v->kind & KIND_MASK; }
// Kinds 1-4 own what they point to and are released before an overwrite.
inline bool RValue_IsOwning(const RValue* v) { return ((v->kind - 1) & KIND_MASK) < 4; }

inline void RValue_SetUndefined(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}
inline void RValue_SetUnset(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNSET;
}
inline void RValue_SetReal(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}

// Base of the objects a ptr value may own (flags value 8): releasing such a
// value deletes the pointee through its virtual destructor.
struct QXOwnedObject {
  virtual ~QXOwnedObject() = default;
};

// Slow paths of release, out of line.
void RValue_ReleaseArray(RValue* v);
void RValue_DeleteOwnedPtr(RValue* v);

// Releases what the value owns; kind and flags stay, the caller overwrites.
inline void FREE_RValue__Pre(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case VALUE_STRING:
      if (v->pRefString) v->pRefString->dec();
      v->pRefString = nullptr;
      break;
    case VALUE_ARRAY:
      if (v->pRefArray) RValue_ReleaseArray(v);
      break;
    case VALUE_PTR:
      if (v->flags == RVALUE_FLAG_OWNED_PTR && v->ptr) RValue_DeleteOwnedPtr(v);
      break;
    default:
      break;
  }
}

// The number a numeric kind holds: real and bool their double, int32 and
// int64 widened. False for every other kind, whose number each reader's own
// rule gives (the grid's conversion, the script layer's NaN).
inline bool RValue_NumberPayload(const RValue* v, double* out) {
  switch (v->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_BOOL:
      *out = v->val;
      return true;
    case VALUE_INT32:
      *out = v->v32;
      return true;
    case VALUE_INT64:
      *out = static_cast<double>(v->v64);
      return true;
    default:
      return false;
  }
}

// Release before an overwrite: the one test every overwrite makes.
inline void FREE_RValue(RValue* v) {
  if (RValue_IsOwning(v)) FREE_RValue__Pre(v);
}

// Counts an array up for a new holder; a record without owner takes it.
void RValue_ShareArray(RValue* dst, RefDynamicArrayOfRValue* array);

// The value copy rule: never releases dst; strings and arrays are shared by
// count, int32 copies only its low 4 bytes, payload-less kinds copy nothing.
inline void COPY_RValue(RValue* dst, const RValue* src) {
  dst->kind = src->kind;
  dst->flags = src->flags;
  switch (src->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_ITERATOR:
      dst->v64 = src->v64;
      break;
    case VALUE_STRING:
      dst->pRefString = src->pRefString;
      if (dst->pRefString) dst->pRefString->inc();
      break;
    case VALUE_ARRAY:
      RValue_ShareArray(dst, src->pRefArray);
      break;
    case VALUE_OBJECT:
      dst->pObj = src->pObj;
      break;
    case VALUE_INT32:
      dst->v32 = src->v32;
      break;
    default:
      break;
  }
}

// The value copy rule with three differences: dst keeps its flags, an array
// becomes a fresh one-level copy owned by dst, and bool, object, iterator and
// the payload-less kinds take only the kind.
void DEEP_COPY_RValue(RValue* dst, const RValue* src);

// Typed argument getters of built-in functions: argument index of args.
double QXGetReal(const RValue* args, int index);
int32_t QXGetInt32(const RValue* args, int index);
uint32_t QXGetUint32(const RValue* args, int index);
int64_t QXGetInt64(const RValue* args, int index);
float QXGetFloat(const RValue* args, int index);
bool QXGetBool(const RValue* args, int index);
const char* QXGetString(const RValue* args, int index);
void* QXGetPtr(const RValue* args, int index);
int64_t QXGetPtrOrInt(const RValue* args, int index);

// Texts that QXGetString makes for non-string arguments live in a scratch
// list. The built-in call path takes a mark before a call and releases back
// to it after the call returns; texts stay valid until then.
size_t QXGetString_ScratchMark();
void QXGetString_ScratchRelease(size_t mark);

// Conversions for compiled code. A number is read in line; every other
// kind goes through the conversion.
double REAL_RValue_Convert(RValue* v);
inline double REAL_RValue_Ex(RValue* v) { return RValue_Kind(v) == VALUE_REAL ? v->val : REAL_RValue_Convert(v); }
int32_t INT32_RValue(RValue* v);
int64_t INT64_RValue(RValue* v);
int64_t PTR_RValue(RValue* v);
bool BOOL_RValue(RValue* v);
uint32_t HASH_RValue(const RValue* v);
const char* KindName(const RValue* v);

// Appends the text form of v at *cursor of a growing memory-manager block.
// Arrays and objects nested deeper than kValueTextMaxNesting (a chain a
// script makes as long as it likes) are refused: "string : the value nests
// deeper than 1024 levels", the empty text.
constexpr int kValueTextMaxNesting = 1024;
void STRING_RValue(char** cursor, char** buffer, int* capacity, const RValue* v);
// Guard of the text form against endless nesting (process-wide).
extern uint32_t g_countSTRING_RValue;
extern int32_t g_countInOutSTRING_RValue;
extern uint32_t g_comparisonSTRING_RValue;
// For the object layer: true when an object with this visit stamp is to be
// printed in the running text form, and stamps it.
bool STRING_RValue_Visit(uint32_t* stamp);

// Strings.
void QXCreateString(RValue* v, const char* text);
void QXCreateString(RValue* v, const RefString* s);
void QXSetString(RValue* v, const char* text);
char* QXStrDup(const char* text);
void QXStrFree(const char* text);
// Replaces the copy a slot holds with a copy of text (null: none), freeing
// the old one after copying, so text may point into it.
void QXStrReplace(char** slot, const char* text);
// A new memory-manager text of a then b; null when the result would pass
// the text limit or the block cannot be had.
char* QXOSL_AddString(const char* a, const char* b);
int QXstrnlen(const char* s, int max);

// Allocation through the memory manager with this module's source position.
void* QXAlloc(int size);
void* QXRealloc(void* p, int size);
void QXFree(const void* p);

// Relative flag of the action built-ins.
extern uint8_t Argument_Relative;
void Code_Main_SET_Argument_Relative(int value);
bool Code_Main_GET_Argument_Relative();

// Seams for the layers built on the value model; null means the default.
// The name of the built-in function that is running, for argument errors.
extern const char* (*g_pfnRunningFunctionName)();
// ECMAScript ToNumber of a string or object into result (a number). The
// default parses strings by the ECMAScript rules and gives NaN for objects.
extern void (*g_pfnJSToNumber)(RValue* result, const RValue* value);
// Whether an object is callable (it is then named "method"). Default: a
// script reference (script_object.h).
extern bool (*g_pfnJSIsCallableObject)(QXObjectBase* object);
// The text form of a non-null object: test its stamp with STRING_RValue_Visit,
// call its "toString" and leave the result in result (left unset when none).
// Default: the object's "toString" member through the object layer's
// property read and call (script_object.h).
extern void (*g_pfnObjectToString)(QXObjectBase* object, RValue* result);
