// address_cap.h -- runs a piece of a test in a forked child whose address
// space may grow only so far, so an allocation a hostile input forces past
// it fails there instead of taking the machine's memory. The sanitizer
// build reserves a vast shadow area, so there the cap cannot apply: the
// cases that need it run in the Release build.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressCapApplies = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressCapApplies = false;
#else
constexpr bool kAddressCapApplies = true;
#endif
#else
constexpr bool kAddressCapApplies = true;
#endif

// The child's exit status: what body answered (a code of the caller's own),
// or -1 when it died (a crash, or an allocation the cap refused left
// unchecked); 2 when the cap could not be set. The child may map at most
// extra bytes beyond what the process has now.
inline int RunUnderAddressCapCode(size_t extra, const std::function<int()>& body) {
  long pages = 0;
  if (FILE* statm = fopen("/proc/self/statm", "r")) {
    if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
    fclose(statm);
  }
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + extra;
    const rlimit limit{cap, cap};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same for a body that answers whether it held: 0 when it answered
// true, 1 when false.
inline int RunUnderAddressCap(size_t extra, const std::function<bool()>& body) {
  return RunUnderAddressCapCode(extra, [&] { return body() ? 0 : 1; });
}

// Runs body under the cap where the build allows one (the Release build),
// else in this process: whether it held. For a case whose inputs are
// refused before they cost memory, but which would take it if let through.
inline bool HoldsUnderAddressCapWhereItApplies(size_t extra, const std::function<bool()>& body) {
  return kAddressCapApplies ? RunUnderAddressCap(extra, body) == 0 : body();
}

// Inside a capped child: the stacks of threads that ended earlier are kept
// for reuse, so a new thread could still start; holding them in threads
// that never end leaves no stack for the next one.
inline void HoldCachedThreadStacks() {
  for (int i = 0; i < 64; ++i) {
    pthread_t held;
    if (pthread_create(&held, nullptr, [](void*) -> void* { for (;;) pause(); }, nullptr) != 0) return;
  }
}
