// store_client_builtins.h -- the store client's built-in family: each
// built-in calls its store operation while the store client layer is
// running and its interface is there, else answers a fixed value of its own.
#pragma once

#include "engine/core/function_table.h"

// Starts the store client layer (when the game has an app id), then
// registers the family's 82 built-ins.
void InitSteamFunctions();

// The family's rows in registration order.
extern const FunctionRow kFunctionRows[82];
