// resource_table.h -- the table each kind of resource keeps: slots by index,
// each holding the resource (null for an empty or deleted slot) and its
// name, with the count, existence, names, the find by name and the freeing
// every kind shares; and the row by which a kind offers its count, names and
// find to the lookups by name above it. Every kind but the objects (whose
// registry is a hash by index, engine/object/object.h) keeps one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"

// What a name of an empty, deleted or unknown slot reads as.
constexpr const char* kResourceNoName = "<undefined>";

// How a table lets go of a resource it owns.
template <typename T>
void ResourceTable_Delete(T* item) {
  delete item;
}

// Which slot a find by name answers when several share the name: the lowest
// (most kinds) or the highest (sound assets, whose later entries replace the
// earlier ones).
enum class ResourceFindOrder { First, Last };

// Where a slot's name is kept: in the table's own copy (most kinds), or in
// the resource itself, read through the given function (shaders, whose
// record starts with its name as the data file gave it).
template <typename T>
struct ResourceOwnNames {
  static constexpr bool kInResource = false;
  static const char* Of(const T*) { return nullptr; }
};
template <typename T, const char* (*Name)(const T*)>
struct ResourceNamesInResource {
  static constexpr bool kInResource = true;
  static const char* Of(const T* item) { return Name(item); }
};

// Slots 0 .. number - 1 are in use, capacity are allocated; the resources
// are the table's own, and so are the names unless Names reads them from
// the resources. A kind keeps what is its own (its loading, its other
// lookups) beside the table.
template <typename T, void (*Release)(T*) = ResourceTable_Delete<T>,
          ResourceFindOrder Order = ResourceFindOrder::First, typename Names = ResourceOwnNames<T>>
struct ResourceTable {
  T** items = nullptr;
  char** names = nullptr;
  int number = 0;
  int capacity = 0;

  int Number() const { return number; }
  bool Exists(int index) const { return items != nullptr && index >= 0 && index < number && items[index] != nullptr; }
  // The slot's resource, null out of range or for an empty slot.
  T* At(int index) const { return items != nullptr && index >= 0 && index < number ? items[index] : nullptr; }
  // The slot's name: null for a slot not in use or one without a name.
  const char* NameOrNull(int index) const {
    if (!Exists(index)) return nullptr;
    if constexpr (Names::kInResource)
      return Names::Of(items[index]);
    else
      return names[index];
  }
  const char* Name(int index) const {
    const char* name = NameOrNull(index);
    return name != nullptr ? name : kResourceNoName;
  }
  // The slot in use whose name is name (the first or the last, by Order),
  // or -1.
  int Find(const char* name) const {
    if (name == nullptr) return -1;
    auto matches = [&](int i) {
      const char* n = NameOrNull(i);
      return n != nullptr && std::strcmp(n, name) == 0;
    };
    if constexpr (Order == ResourceFindOrder::Last) {
      for (int i = number - 1; i >= 0; --i)
        if (matches(i)) return i;
    } else {
      for (int i = 0; i < number; ++i)
        if (matches(i)) return i;
    }
    return -1;
  }
  // The slots in use and empty, in index order.
  T* const* begin() const { return items; }
  T* const* end() const { return items != nullptr ? items + number : nullptr; }

  // Allocates slots slots (never below one, so the arrays exist); the new
  // ones are empty. False, and the table as it was, when memory runs out.
  bool Resize(int slots) {
    const size_t n = static_cast<size_t>(slots > 0 ? slots : 1);
    auto* grownItems = static_cast<T**>(MEM_REALLOC(items, sizeof(T*) * n));
    if (grownItems == nullptr) return false;
    items = grownItems;
    auto* grownNames = static_cast<char**>(MEM_REALLOC(names, sizeof(char*) * n));
    if (grownNames == nullptr) return false;
    names = grownNames;
    for (int i = capacity; i < slots; ++i) {
      items[i] = nullptr;
      names[i] = nullptr;
    }
    capacity = slots;
    return true;
  }
  // count slots in use, every one empty past the earlier ones. For the data
  // file's readers: a count memory cannot hold throws std::bad_alloc, which
  // their walk turns into a refused file.
  void SetNumber(int count) {
    if (!Resize(count)) throw std::bad_alloc();
    number = count;
  }
  // A new last slot holding item under a copy of name; the allocation
  // grows by step slots when full, and a table that cannot grow ends the
  // program with the memory manager's report.
  int AppendNamed(T* item, const char* name, int step) {
    if (number >= capacity && !Resize(capacity + step))
      MemoryManager::OutOfMemory(sizeof(T*) * static_cast<size_t>(capacity + step), __FILE__, __LINE__);
    const int index = number++;
    items[index] = item;
    names[index] = Names::kInResource ? nullptr : QXStrDup(name);
    return index;
  }
  // Puts item in slot index (within number) under a copy of name, freeing
  // what the slot held.
  void Put(int index, T* item, const char* name) {
    if (items[index] != nullptr) Release(items[index]);
    MEM_FREE(names[index]);
    items[index] = item;
    names[index] = Names::kInResource ? nullptr : QXStrDup(name);
  }
  // A new last slot holding item under prefix followed by its index.
  int Append(T* item, const char* prefix, int step) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%d", prefix, number);
    return AppendNamed(item, name, step);
  }
  // Frees the slot's resource and name; false for a slot not in use.
  bool Delete(int index) {
    if (!Exists(index)) return false;
    Release(items[index]);
    items[index] = nullptr;
    MEM_FREE(names[index]);
    names[index] = nullptr;
    return true;
  }
  // Frees every resource and name, and the slots (those past number are
  // always empty).
  void FreeAll() {
    for (int i = 0; i < number; ++i) {
      if (items[i] != nullptr) Release(items[i]);
      MEM_FREE(names[i]);
    }
    MEM_FREE(items);
    MEM_FREE(names);
    items = nullptr;
    names = nullptr;
    number = capacity = 0;
  }
};

// What the lookups by name above a kind read of it: the find by name (index
// or -1), the number of slots, and the name of a slot in use (null for any
// other). constantKind and scriptKind are the kind's place in the constant
// lookup's and in the script layer's resource lists.
struct ResourceKindRow {
  int constantKind;
  int scriptKind;
  int (*find)(const char* name);
  int (*count)();
  const char* (*nameIfExists)(int index);
};

// A row's name of a slot in use, from a kind's existence and name.
template <auto Exists, auto Name>
const char* ResourceTable_NameIfExists(int index) {
  return Exists(index) ? Name(index) : nullptr;
}
