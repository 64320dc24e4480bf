// script_layer.h -- wiring of the script object layer into the runtime: the
// value model's ToNumber of strings and objects and the object base's calls
// of callable values go through the layer once it is installed.
#pragma once

// Installs the layer's conversions into the runtime's
// seams (called by the start-up).
void ScriptLayer_Install();
