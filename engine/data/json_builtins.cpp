// json_builtins.cpp -- json_encode and json_decode: a map with what is nested
// in it as JSON text, and JSON text as a new map.
#include <cstdio>

#include "engine/core/memory_manager.h"
#include "engine/data/file_family.h"
#include "engine/data/json_convert.h"

FILE_BUILTIN(F_JSON_Encode) {
  char* text = nullptr;
  DSMapToJSON(QXGetInt32(args, 0), &text);
  QXCreateString(&result, text ? text : "");
  MEM_FREE(text);
}

FILE_BUILTIN(F_JSON_Decode) {
  int id;
  if (RValue_Kind(&args[0]) == VALUE_STRING) {
    id = JSON_DecodeText(QXGetString(args, 0));
  } else {
    char text[400];
    snprintf(text, sizeof text, "{ \"default\" : \"%.2f\" }", QXGetReal(args, 0));
    id = JSON_DecodeText(text);
  }
  RValue_SetReal(&result, id);
}
