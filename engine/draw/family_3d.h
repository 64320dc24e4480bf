// family_3d.h -- the 3D family's registration: the legacy d3d_ names for
// first-generation data, the matrix names for both, the gpu_ names for the
// second generation, group after group in the family's fixed order.
#pragma once

void Init3DFunctions();
