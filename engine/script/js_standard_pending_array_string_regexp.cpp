// Set-ups of the Array, String and RegExp objects not built yet.
#include "engine/script/js_standard.h"

void JS_ArrayObjectSetup() {}
void JS_StringSetup() {}
void JS_RegExpObjectSetup() {}
