// variables_registration.h -- fills the built-in variable table in its fixed
// row order: the per-instance rows first, then the global ones.
#pragma once

// Module initialiser: empties the table, then registers the per-instance
// rows (0-84) and the global rows (85 on, the platform rows last).
void INITIALIZE_Variable_BuiltIn();
void InitLocalVariables();
void InitGlobalVariables();
