// target_ids.h -- what a target number names, wherever a target is read
// (variable access by target, with, the instance built-ins, compiled code):
// one of the special targets below, an object index below OBJECT_INDEX_LIMIT,
// or an instance id from INSTANCE_FIRST_ID on.
#pragma once

constexpr int TARGET_SELF = -1;
constexpr int TARGET_OTHER = -2;
constexpr int TARGET_ALL = -3;
constexpr int TARGET_NOONE = -4;
constexpr int TARGET_GLOBAL = -5;
constexpr int TARGET_LOCAL = -7;

// Instance ids start here; object indices lie below.
constexpr int INSTANCE_FIRST_ID = 100000;
constexpr int OBJECT_INDEX_LIMIT = INSTANCE_FIRST_ID;
