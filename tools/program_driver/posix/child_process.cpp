/*
 * Spawns a program with its standard output in a file and its standard error on a pipe, and
 * collects its exit status. Bytes from the pipe gather in one buffer from which lines are cut. The
 * end of the pipe is remembered, and so is the status, since a child can be reaped only once.
 * RunProgram shows the order for a whole run: standard error is drained, then the child is waited
 * for, then the output file is read, complete by then.
 */
#include "tools/program_driver/posix/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace program_driver {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& stdoutPath)
    : stdoutPath_(stdoutPath) {
  int pipeEnds[2];
  // Both ends close on exec, so the child keeps only descriptor 2, the copy that dup2 makes below
  // without the flag.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  errorPipe_ = pipeEnds[0];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int result = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end of its own, the pipe would never report its end.
  close(pipeEnds[1]);
  if (result != 0) {
    close(errorPipe_);
    throw std::runtime_error("cannot start " + program);
  }
}

ChildProcess::~ChildProcess() {
  if (!status_) {
    kill(pid_, SIGKILL);
    int ignored;
    waitpid(pid_, &ignored, 0);
  }
  close(errorPipe_);
}

std::optional<std::string> ChildProcess::ReadErrorLine(std::chrono::seconds guard) {
  auto deadline = std::chrono::steady_clock::now() + guard;
  for (;;) {
    // Buffered lines go out before the pipe or the clock is looked at: after one read of
    // "a\nb\nc", two calls return "a" and "b", and "c" stays.
    std::size_t lf = buffered_.find('\n');
    if (lf != std::string::npos) {
      std::string line = buffered_.substr(0, lf);
      buffered_.erase(0, lf + 1);
      return line;
    }
    if (errorEnded_) return std::nullopt;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{errorPipe_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    ssize_t got = read(errorPipe_, chunk, sizeof chunk);
    if (got <= 0) {
      errorEnded_ = true;
    } else {
      buffered_.append(chunk, static_cast<std::size_t>(got));
    }
  }
}

std::string ChildProcess::ReadErrorToEnd(std::chrono::seconds guard) {
  std::string all;
  while (std::optional<std::string> line = ReadErrorLine(guard)) all += *line + "\n";
  // A last line without a line feed is still in the buffer, as ReadErrorLine gives out finished
  // lines only.
  all += buffered_;
  buffered_.clear();
  return all;
}

void ChildProcess::Signal(int signal) { kill(pid_, signal); }

int ChildProcess::Wait(std::chrono::seconds guard) {
  auto deadline = std::chrono::steady_clock::now() + guard;
  while (!status_) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // An exit with 3 gives 3; a child ended by SIGKILL, which is signal 9, gives 128 + 9 = 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      status_ = -1;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return *status_;
}

std::string ChildProcess::Output() const {
  std::ifstream in(stdoutPath_, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + stdoutPath_);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                    const std::string& scratchFolder) {
  static int runs = 0;
  std::string outPath = scratchFolder + "/run-" + std::to_string(++runs) + ".out";
  ChildProcess child(program, args, outPath);
  // Waiting first could block a child that writes more than the pipe holds, until the guard in
  // Wait killed it.
  std::string err = child.ReadErrorToEnd();
  int code = child.Wait();
  return {code, child.Output(), err};
}

}  // namespace program_driver
