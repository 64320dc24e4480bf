// graphic_family.h -- the drawing family's registration: every drawing
// built-in group adds its rows here, in the family's fixed order.
#pragma once

void InitGraphicFunctions();
