// Runs an action in a child process without root's right to ignore file
// modes, for tests of files and folders a user cannot write. The tests run
// as root on CI.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

// Answers the child's exit code: 1 for true, 0 for false, 99 when the
// privileges could not be dropped.
template <class F>
int RunUnprivileged(F AAction) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(AAction() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
