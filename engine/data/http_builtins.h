// http_builtins.h -- what the HTTP built-ins hand their finished replies to.
#pragma once

// Queues an asynchronous event with its map; the default is the engine's
// asynchronous event queue. Tests look at the maps here.
extern void (*g_pfnHttpDeliver)(int map, int subtype);
// Moves the running requests on (called from the asynchronous pass).
void Http_Poll();
// Drops every running request without an event (shutdown).
void Http_Shutdown();
