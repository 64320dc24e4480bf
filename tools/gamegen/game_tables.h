// game_tables.h -- the game's own tables, the one source from which the
// generator writes the data file's objects, scripts, code entries,
// variables and functions and the game's link record: objects with their
// parents, sprites and events, scripts by index, variable slots and the
// built-ins the game calls by index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamegen {

// One event of an object: its type and subtype as the object table stores
// them, and the event's part of the code-entry name ("Step_2").
struct GameEvent {
  uint32_t type = 0;
  uint32_t subtype = 0;
  std::string Suffix() const;
};

struct GameObject {
  int index = 0;
  const char* name = "";
  const char* parent = nullptr;  // null: no parent
  const char* events = "";       // event codes, e.g. "C S ES Dr" (see ParseEvents)
  int sprite = -1;
  bool visible = true;
  int depth = 0;
};

// Objects 0-113 in index order.
const std::vector<GameObject>& GameObjects();
// The index of an object by name; -1 when there is none.
int ObjectIndex(const std::string& name);
// Event codes: C Create, D Destroy, An Alarm n, S Step, BS Begin Step,
// ES End Step, Dr Draw, DB Draw Begin, DE Draw End, GE Game End, KPn Key
// Press of key n. Answers the events in table order (by type, then
// subtype), the order of their code entries; throws on an unknown code.
std::vector<GameEvent> ParseEvents(const char* codes);

// A choice the game's behaviour leaves open, with its reason.
struct OpenChoice {
  const char* what;
  const char* choice;
  const char* reason;
};
const std::vector<OpenChoice>& OpenChoices();

// Scripts 0-179 by index (code entries 0-179).
const std::vector<std::string>& ScriptNames();
int ScriptIndex(const std::string& name);

// A code entry: scripts first, then every object's events in object order.
struct CodeEntry {
  std::string name;   // the compiled function's name
  bool script = false;
  int object = -1;    // event rows: the object and its event
  GameEvent event;
};
const std::vector<CodeEntry>& CodeEntries();

// Variable slots: the globals (0-3), then the instance variables sorted by
// name; every name has the same slot as a global and as an instance
// variable.
const std::vector<std::string>& GlobalVariables();
// Every fixed-slot name in slot order: the globals, then the instance
// variables, the most read first (HotInstanceVariables) and the rest in name
// order.
const std::vector<std::string>& SlotVariables();
// The instance variables whose slots come first, most read first.
const std::vector<std::string>& HotInstanceVariables();
// Names the game code refers to without a slot (built-in variables).
const std::vector<std::string>& UnslottedVariables();
// Built-in functions the game calls by index, in table order (the data
// file's function chunk and the link record name the same list).
const std::vector<std::string>& CalledFunctions();

}  // namespace gamegen
