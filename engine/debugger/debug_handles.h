// debug_handles.h -- what the debugger is told in place of memory addresses:
// opaque handles the engine issues for code buffers, script objects, arrays
// and other pointers, and looks up again in its live tables. A handle the
// engine did not issue, or whose thing is gone, is not found.
//
// A code handle names word 0 of a code buffer; the handle plus a byte offset
// names the code word at that offset. Code and object handles last the whole
// session; array and pointer handles last until the game runs on (the array
// is held meanwhile, so a handle never outlives what it names).
#pragma once

#include <cstdint>

struct VMBuffer;
struct QXObjectBase;
struct RefDynamicArrayOfRValue;

namespace DebugHandles {

uint64_t Code(const VMBuffer* buffer);  // 0 for null
// The code buffer and word offset a code handle plus offset names: the
// buffer must still be a code entry's bytecode, the offset a whole word
// inside it. False otherwise.
bool CodeWord(uint64_t address, VMBuffer** buffer, uint32_t* offset);

uint64_t Object(QXObjectBase* object);  // 0 for null
// The object of a handle while it is still registered, else null.
QXObjectBase* FindObject(uint64_t handle);

uint64_t Array(RefDynamicArrayOfRValue* array);  // 0 for null (or the table full)
RefDynamicArrayOfRValue* FindArray(uint64_t handle);

uint64_t Pointer(const void* pointer);  // never looked up again

// The game runs on: array and pointer handles are dropped (held arrays let go).
void EndPause();
// Every handle is dropped (the debugger left).
void Reset();

}  // namespace DebugHandles
