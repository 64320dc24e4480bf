// path_containment.h -- whether a path, with its symbolic links followed,
// stays inside a folder: the last check before a mapped name is handed out.
#pragma once

#include <string>

// The real path of an absolute, standardised path: the existing part with
// every symbolic link resolved, then the missing components as written.
// False when it cannot be told: a missing component that is itself a
// (dangling) link, a loop, or a folder that cannot be searched.
bool CanonicalPath(const std::string& path, std::string& out);

// True when path, resolved, is root or lies below it, compared by whole
// components on the resolved forms of both.
bool PathLiesUnder(const std::string& path, const std::string& root);

// The same comparison without touching the disk: path equals root (trailing
// "/" aside) or continues it with a "/".
bool HasPathPrefix(const std::string& path, const std::string& root);
