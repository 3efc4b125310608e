// A file's times, for tests that replace or rewrite an input and must leave what a careless or
// hostile user would: the same size and the same modification time. Any thread.
#ifndef TESTING_FILE_TIMES_H_
#define TESTING_FILE_TIMES_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

/// Returns once the clock that stamps files (the kernel's coarse one) has passed time, so that a
/// file changed from then on gets a later change time than one stamped at time.
inline void AwaitClockPast(const struct timespec& time) {
  for (struct timespec now{};
       clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
       (now.tv_sec < time.tv_sec || (now.tv_sec == time.tv_sec && now.tv_nsec <= time.tv_nsec));) {
  }
}

/// Gives the file at path the access and modification times info holds, to the nanosecond.
inline bool SetTimes(const std::string& path, const struct stat& info) {
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

#endif  // TESTING_FILE_TIMES_H_
