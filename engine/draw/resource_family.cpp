// resource_family.cpp -- InitResourceFunctions: the resource family's
// groups in their fixed order; the data file's version and generation pick
// the rows that differ between layouts.
#include "engine/draw/resource_builtins.h"

#include "engine/core/console.h"
#include "engine/datafile/data_file.h"

void F_ResourceUnsupported(RValue& result, CInstance*, CInstance*, int, RValue*) {
  dbg_csol->Output("unsupported function\n");
  RValue_SetReal(&result, -1);
}

void InitResourceFunctions() {
  const bool older = g_fileVersion < 800;
  Resource_RegisterSpriteQueries();
  Resource_RegisterRuntimeSprites(older);
  Resource_RegisterSpriteCopies(g_isVireo);
  Resource_RegisterBackgrounds(older);
  Resource_RegisterSounds();
  Resource_RegisterFonts();
  Resource_RegisterScripts();
  Resource_RegisterPaths();
  Resource_RegisterTimelines();
  Resource_RegisterObjects(g_isVireo);
  Resource_RegisterRooms(g_isVireo);
  Resource_RegisterAssets();
}
