// network_builtins.h -- the 15 network_ built-in functions and the
// family's start and end.
#pragma once

// Empties the pool and registers the family's rows.
void InitNetworkingFunctions();
// Frees every slot and the reliable-datagram lists (the game quits).
void QuitNetworkingFunctions();
