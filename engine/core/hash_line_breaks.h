// hash_line_breaks.h -- the "#" line-break convention of first-generation
// text: "#" is a carriage return and "\#" a literal "#".
#pragma once

// Rewrites text in place (it only shrinks) unless secondGeneration is set,
// and answers the character count of the result; 0 for a null text.
int String_Replace_Hash(char* text, bool secondGeneration);
