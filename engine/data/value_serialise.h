// value_serialise.h -- the byte form of a script value in a buffer (the kind
// word as s32, then its payload; arrays recursively) and of the globals of a
// saved game.
#pragma once

#include <cstdint>

struct RValue;
class IBuffer;

// Appends the byte form of value at the buffer's cursor. Answers null when
// the form keeps the whole value, else what it does not keep (a struct,
// method or accessor, a pointer, a vector or an iterator: written as its
// kind alone and read back as undefined; an array inside itself: written
// without rows), for the caller's message.
const char* Value_Serialise(const RValue& value, IBuffer* buffer);
// Reads one value of that form at the cursor into value, which owns
// nothing. The form ends at the buffer's used size (the bytes written or
// loaded), not at its allocation. A truncated or malformed form is refused:
// false, the value is undefined and the cursor is back where the value
// began.
bool Value_DeSerialise(RValue& value, IBuffer* buffer);

// Saved games: the global count, every global slot's value, the declared
// flags. Saving names on the debug console each global whose value is not
// kept whole. Restoring checks the whole block before it changes anything:
// a count other than the game's raises the fatal script error "Save game
// format has changed" (and fails, should the error path return); a flag
// count the stream cannot hold, or a damaged value, fails with nothing
// changed, and the game goes on.
void Variable_Global_Serialise(IBuffer* buffer);
bool Variable_Global_DeSerialise(IBuffer* buffer);

// The same block in two stages, for a loader that changes nothing until a
// whole stream has been read: Read checks and keeps the block (false with
// nothing kept and the cursor back), Apply moves it into the globals, and
// Discard frees a block that is not applied.
struct GlobalsBlock {
  RValue* values = nullptr;
  int count = 0;
  uint8_t* flags = nullptr;
  int32_t flagCount = 0;
};
bool Variable_Global_Read(IBuffer* buffer, GlobalsBlock* block);
void Variable_Global_Apply(GlobalsBlock* block);
void Variable_Global_Discard(GlobalsBlock* block);
