// The process's running time, read from the start the system recorded for it.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/Application.h"

namespace {

// A child made now has run for about as long as it waited; this process for longer.
TEST(Application, ProcessRunningMsCountsFromTheStartOfTheProcess) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const long long fresh = ProcessRunningMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long long values[2] = {fresh, ProcessRunningMs()};
    const bool written = ::write(pipeEnds[1], values, sizeof values) == static_cast<ssize_t>(sizeof values);
    ::_exit(written ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  long long values[2] = {-1, -1};
  const ssize_t got = ::read(pipeEnds[0], values, sizeof values);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof values));
  // The start is recorded in ticks of 10 ms.
  EXPECT_GE(values[0], 0);
  EXPECT_LT(values[0], 1000);
  EXPECT_GE(values[1] - values[0], 280);
  EXPECT_LT(values[1] - values[0], 3000);
  EXPECT_GE(ProcessRunningMs(), values[1] - 20);
}

}  // namespace
