// game_chunks.h -- installs the readers of the chunks that describe the game
// and its code (header, code, strings, variables, functions, scripts) and
// the loader's hooks that bind the compiled code while a game loads.
#pragma once

// Registers the chunk readers, the script preparation step and the hooks of
// the loader, the function table and the value getters. Idempotent.
void GameChunks_Install();

// The loader's steps around the second pass (its beforeSecondPass and
// afterSecondPass hooks).
void GameChunks_BeforeSecondPass();
void GameChunks_AfterSecondPass();
