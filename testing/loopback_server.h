// A test's own server on the loopback interface (testing/http_test_server.py,
// testing/rtsp_test_server.py), started as a Debian python3 program: it writes its port on its
// first line, then what it has done, one line at a time, and takes "stop" on its standard input.
// Started and waited for on one thread; the server is killed, if still running, when this ends.
#ifndef TESTING_LOOPBACK_SERVER_H_
#define TESTING_LOOPBACK_SERVER_H_

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

/// A running test server.
class LoopbackServer {
 public:
  /// Starts testing/SCRIPT with args and waits for its port; throws when it cannot start.
  LoopbackServer(const std::string& script, const std::vector<std::string>& args);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  /// scheme://127.0.0.1:PORT followed by path.
  std::string Address(const std::string& scheme, const std::string& path) const;
  /// The next line it writes, without its newline; empty once it has ended.
  std::string NextLine();
  /// Reads lines until one equals line; false if it ends first.
  bool WaitForLine(const std::string& line);
  /// Tells it to stop, and waits until it has: its connections are closed then.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
  int in_ = -1;
  int port_ = 0;
};

/// A TCP port on 127.0.0.1 that refuses connections: bound, never listening, for as long as
/// this lives.
class RefusingPort {
 public:
  RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  ~RefusingPort();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

#endif  // TESTING_LOOPBACK_SERVER_H_
