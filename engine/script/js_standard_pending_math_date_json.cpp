// Set-ups of the Math, Boolean, Error, Number, Date and JSON objects not built yet.
#include "engine/script/js_standard.h"

void JS_MathObjectSetup() {}
void JS_BooleanObjectSetup() {}
void JS_ErrorObjectSetup() {}
void JS_NumberObjectSetup() {}
void JS_DateObjectSetup() {}
void JS_JSONObjectSetup() {}
