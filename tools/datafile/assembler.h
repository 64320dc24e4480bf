// assembler.h -- turns a few readable lines of interpreter mnemonics into
// the 32-bit words of a code entry, for tests, benchmarks and test games.
//
// One instruction per line; ';' starts a comment; "name:" defines a label.
//   op[.T1[.T2]] args...      T: d f i l b v s S(debug string) x(delete) u(undefined) e(none)
//   push.d 2.5 | push.i 7 | push.l 9 | push.b 1 | push.s 3 | push.e -2 | pushi 5
//   push.v REF | pushloc REF | pushglb REF | pushbltn REF | pop.T1.T2 REF
//   REF: TARGET.ID with TARGET a number, self, other, all, noone, global, declared,
//   local, localself, member, container, scope, enclosing, argument, unset or
//   stack (popped); "[]" after ID pops an array index; "noconf" sets bit 28.
//   pop.e.T move B0 B1 | dup.T N | dup.v swap A B | popz.T | conv.T1.T2
//   add sub mul div rem mod and or xor shl shr(.T1.T2, R first) neg not (.T)
//   set.T1.T2 KIND (lt le eq ne ge gt or a number) | mode N (bits 8-11) | logical (bit 15)
//   b L | bt L | bf L | pushenv L | pushenv.obj L | popenv L | popenv.exit
//   call ID ARGC | callv ARGC | ret.T | exit | word 0xHEX (a raw word)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

// The words of source; on a malformed line *error names it and the result is empty.
std::vector<uint32_t> Assemble(const std::string& source, std::string* error = nullptr);

}  // namespace datafile
