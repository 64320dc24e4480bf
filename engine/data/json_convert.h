// json_convert.h -- script values, maps and lists turned into JSON trees and
// text and back: the node of each value kind, the text form, and the
// "default" wrapping that lets text which is not a JSON object decode too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/rvalue.h"

struct json_object;

// Inputs longer than this are not parsed (the decode answers -1); the parser
// itself refuses nesting deeper than kJsonMaxDepth.
constexpr size_t kJsonMaxText = 64u << 20;
constexpr int kJsonMaxDepth = 32;
// Nested maps and lists deeper than this (or a container that holds itself)
// encode as null instead of recursing on.
constexpr int kJsonMaxEncodeDepth = 256;

// One encoding run's account of the text it is going to write: at least a
// byte for every value and the bytes of every text and member name. The
// encoders a run passes through (maps, lists, script objects inside them
// and back) join the outermost run, so values shared many times over cannot
// multiply the work past the text limit; once the account passes it, every
// encoder gives null from then on and the outermost caller refuses the
// whole text.
class JSONEncodeRun {
 public:
  JSONEncodeRun();
  ~JSONEncodeRun();
  JSONEncodeRun(const JSONEncodeRun&) = delete;
  JSONEncodeRun& operator=(const JSONEncodeRun&) = delete;
  // Adds bytes to the run's account; false once it is past the text limit.
  static bool Spend(uint64_t bytes);
  // Whether the run in progress has passed the text limit, and its account.
  static bool Over();
  static uint64_t Bytes();
};

// The node of one value (a new json-c reference the caller puts), the
// nesting marks followed into the containers they name.
json_object* EncodeValue(const RValue* value);
// An object of the map's entries in iteration order; null for an id that
// names no map.
json_object* EncodeDSMap(int id);
// The text form: "{ \"a\": 1.000000, \"b\": \"x\" }", "[ 1, 2 ]". A
// memory-manager block the caller frees.
char* JSON_ToText(json_object* node);

// How a tree is written as text: compact ({"a":1,"b":[2]}) or spaced
// ({ "a": 1, "b": [ 2 ] }), whether "/" is escaped, and the number form.
struct JSONTextStyle {
  bool compact;
  bool escapeSlash;
  void (*number)(std::string& out, double value);
};
void JSON_WriteText(std::string& out, json_object* node, const JSONTextStyle& style);

// Replaces *text (freeing what it held) with a new copy of the map's JSON
// text; an id naming no map leaves *text alone.
void DSMapToJSON(int id, char** text);
// Parses text (a JSON object) into a new map (id -1: the new id is the
// result) or into the existing map id (the result is then -1). -1 too when
// the text does not parse or is not an object.
int JSONToDSMap(const char* text, int id);
// The script value of a scalar node (boolean, number, string, null).
void json_value(json_object* node, RValue* out);

// json_decode's reading of a text: a JSON object as it is; an array, or any
// other text as a string, under the key "default". A new map id, or -1.
int JSON_DecodeText(const char* text);

// Encodes script objects (the object layer sets it); without it a script
// object is an empty JSON object.
extern json_object* (*g_pfnEncodeObject)(QXObjectBase* object);
