// path_containment.cpp -- resolves the symbolic links of a path so that a
// link inside the save area or the bundle cannot lead a name out of it.
#include "engine/data/path_containment.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool RealPath(const std::string& path, std::string& out) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return false;
  out = real;
  free(real);
  return true;
}

}  // namespace

bool CanonicalPath(const std::string& path, std::string& out) {
  std::string head = path;
  while (head.size() > 1 && head.back() == '/') head.pop_back();
  if (head.empty() || head[0] != '/') return false;
  size_t cut = head.size();  // head[0, cut) is tried; the rest is missing
  for (;;) {
    std::string existing = head.substr(0, cut);
    if (RealPath(existing, out)) break;
    if (errno != ENOENT) return false;
    // Missing as a whole; the entry itself present means a dangling link.
    struct stat st;
    if (lstat(existing.c_str(), &st) == 0) return false;
    size_t slash = existing.rfind('/');
    cut = slash == 0 ? 1 : slash;  // "/" always resolves
  }
  if (cut < head.size()) {
    size_t from = head[cut] == '/' ? cut + 1 : cut;
    if (out.back() != '/') out += '/';
    out.append(head, from, std::string::npos);
  }
  return true;
}

bool HasPathPrefix(const std::string& path, const std::string& root) {
  size_t n = root.size();
  while (n > 1 && root[n - 1] == '/') --n;
  if (n == 1 && root[0] == '/') return !path.empty() && path[0] == '/';
  if (path.compare(0, n, root, 0, n) != 0) return false;
  return path.size() == n || path[n] == '/';
}

bool PathLiesUnder(const std::string& path, const std::string& root) {
  std::string real_path, real_root;
  if (!CanonicalPath(path, real_path) || !CanonicalPath(root, real_root)) return false;
  return HasPathPrefix(real_path, real_root);
}
