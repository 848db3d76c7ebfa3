#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace TestSupport {

/// Puts a named pipe at `path` (nothing writes to it: opening it for reading blocks).
inline void MakeFifo(const std::string& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

/// Runs `call` on a thread of its own and answers its result. A call that is still blocked after
/// a generous wait cannot be cancelled: the program ends with a message naming `what`, so that a
/// hang fails the test run instead of stalling it.
template <typename F>
auto ReturnsOrExits(const char* what, F call) {
  auto result = std::async(std::launch::async, std::move(call));
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not return: it is blocked on a named pipe\n", what);
    std::fflush(stderr);
    std::_Exit(1);
  }
  return result.get();
}

}  // namespace TestSupport
