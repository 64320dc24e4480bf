// http_builtins.h -- what the file family does with the HTTP transport at
// shutdown.
#pragma once

// Drops every running transfer (shutdown).
void Http_Shutdown();
