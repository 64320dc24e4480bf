// sandbox_text.h -- the whole file of a script name as text, from the save
// area when it is there, else from the bundle.
#pragma once

// A memory-manager block (the caller frees it) holding the file's bytes and
// a zero byte after them; *length gets the byte count. Null when neither the
// save area nor the bundle has the file, or it cannot be read.
char* ReadSaveOrBundleText(const char* name, int* length);
