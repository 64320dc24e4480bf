// http_builtins.h -- the HTTP transport put behind the asynchronous request
// list, and what the file family does with it at shutdown.
#pragma once

// Points the request list's front end at the libcurl transport.
void Http_Install();
// Drops every running transfer (shutdown).
void Http_Shutdown();
