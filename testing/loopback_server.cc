#include "testing/loopback_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace {

// Closes both ends of a pipe that could not be used.
void ClosePipe(const int ends[2]) {
  close(ends[0]);
  close(ends[1]);
}

}  // namespace

LoopbackServer::LoopbackServer(const std::string& script, const std::vector<std::string>& args) {
  int out[2], in[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // A socket rather than a pipe, so that telling a server that has died raises no SIGPIPE.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    ClosePipe(out);
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  const std::string path = std::string(RECTANGULOS_TESTING_DIR) + "/" + script;
  std::vector<std::string> words = {"/usr/bin/python3", path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(in[0]);
  out_ = fdopen(out[0], "r");
  in_ = in[1];
  if (spawned != 0) throw std::runtime_error("cannot start " + script);
  const std::string port = NextLine();
  if (port.empty()) throw std::runtime_error(script + " did not start");
  port_ = std::stoi(port);
}

LoopbackServer::~LoopbackServer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_) std::fclose(out_);
  if (in_ >= 0) close(in_);
}

std::string LoopbackServer::Address(const std::string& scheme, const std::string& path) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackServer::NextLine() {
  std::string line;
  for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) line += static_cast<char>(c);
  return line;
}

bool LoopbackServer::WaitForLine(const std::string& line) {
  for (std::string got; !(got = NextLine()).empty();) {
    if (got == line) return true;
  }
  return false;
}

void LoopbackServer::Stop() {
  if (pid_ <= 0) return;
  const char stop[] = "stop\n";
  if (send(in_, stop, sizeof stop - 1, MSG_NOSIGNAL) < 0) kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

RefusingPort::RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot reserve a port");
  }
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { close(fd_); }
