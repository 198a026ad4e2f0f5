/*
 * Tests the path and file helpers against a real temporary folder: command-line switch matching,
 * the 1-based last-character search, folder checks and creation, whole-file copies and the local
 * host name. Filesystem paths are turned into the wide strings the helpers take through Wide. The
 * named-pipe test uses a writer thread, a SIGUSR1 handler and /proc thread states to interrupt a
 * read in the middle of a copy.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "TempFolder.h"
#include "unGlobals.h"
#include "unPaths.h"

namespace fs = std::filesystem;

namespace {

WideString Wide(const fs::path& APath) { return FromSysPath(APath.string()); }

// The first argument is the program name and is never searched, so {"/debug"} alone is not found.
// Exactly one '-' or '/' must precede the name, in any case; "--debug", "/debugs" and a bare "-"
// fail.
TEST(Globals, SwitchesNeedOneDashOrSlashAndIgnoreCase) {
  const struct {
    std::vector<AnsiString> Arguments;
    bool Found;
  } cases[] = {
      {{"prog", "/debug"}, true},  {{"prog", "-Debug"}, true},   {{"prog", "/DEBUG"}, true},
      {{"prog", "x", "-dEbUg"}, true}, {{"prog", "--debug"}, false}, {{"prog", "debug"}, false},
      {{"prog", "/debugs"}, false}, {{"prog", "-"}, false},       {{"/debug"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Arguments.empty() ? "(none)" : c.Arguments.back()));
    EXPECT_EQ(FindSwitch(c.Arguments, SwitchNames[swDebug]), c.Found);
  }
}

// The result is the 1-based position of the last match, or 0 when there is none: in a\b\c the last
// backslash is the 4th character.
TEST(Globals, LastCharPosCountsFromOne) {
  const struct {
    std::u16string_view Text;
    WideChar Char;
    int32_t Expected;
  } cases[] = {{u"a\\b\\c", u'\\', 4}, {u"abc", u'\\', 0}, {u"", u'\\', 0}, {u"my.chat.exe", u'.', 8}, {u".", u'.', 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Text));
    EXPECT_EQ(LastCharPos(c.Text, c.Char), c.Expected);
  }
}

// Only an existing directory counts; a regular file, a missing path and the empty string all give
// false.
TEST(Globals, FolderExistsOnlyForFolders) {
  TTempFolder folder;
  WriteBytes(folder / "file", "x");
  EXPECT_TRUE(FolderExists(Wide(folder.Path())));
  EXPECT_FALSE(FolderExists(Wide(folder / "file")));
  EXPECT_FALSE(FolderExists(Wide(folder / "missing")));
  EXPECT_FALSE(FolderExists(u""));
}

// Works with or without a trailing slash; an existing folder, the root and the empty string all
// count as success.
TEST(Globals, ForceFolderCreatesEveryMissingLevel) {
  TTempFolder folder;
  const fs::path deep = folder / "one" / "two" / "three";
  EXPECT_TRUE(ForceFolder(Wide(deep) + u"/"));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(ForceFolder(Wide(deep))) << "an existing folder is fine";
  EXPECT_TRUE(ForceFolder(u"/"));
  EXPECT_TRUE(ForceFolder(u""));
}

// A file standing where a folder is needed fails the call. A 300-character name exceeds the
// 255-byte name limit of common Linux filesystems, so only the last level fails, and "made" stays
// behind.
TEST(Globals, ForceFolderFailsButKeepsWhatItCreated) {
  TTempFolder folder;
  WriteBytes(folder / "file", "x");
  EXPECT_FALSE(ForceFolder(Wide(folder / "file" / "sub")));
  const fs::path tooLong = folder / "made" / std::string(300, 'n');
  EXPECT_FALSE(ForceFolder(Wide(tooLong)));
  EXPECT_TRUE(fs::is_directory(folder / "made"));
}

// The source holds an embedded NUL, so bytes past it must be copied too. The 1000-byte destination
// must shrink to 11 bytes, not keep its old tail.
TEST(Globals, CopyFileContentsReplacesTheWholeDestination) {
  TTempFolder folder;
  WriteBytes(folder / "source", std::string("short\0bytes", 11));
  WriteBytes(folder / "destination", std::string(1000, 'x'));
  EXPECT_TRUE(CopyFileContents(Wide(folder / "source"), Wide(folder / "destination")));
  EXPECT_EQ(ReadBytes(folder / "destination"), std::string("short\0bytes", 11));

  EXPECT_TRUE(CopyFileContents(Wide(folder / "source"), Wide(folder / "new")));
  EXPECT_EQ(ReadBytes(folder / "new").size(), 11u);

  EXPECT_FALSE(CopyFileContents(Wide(folder / "missing"), Wide(folder / "destination")));
  EXPECT_EQ(ReadBytes(folder / "destination").size(), 11u) << "a missing source changes nothing";
  // A missing parent folder is not created, so the copy fails.
  EXPECT_FALSE(CopyFileContents(Wide(folder / "source"), Wide(folder / "no-folder" / "x")));
  EXPECT_FALSE(fs::exists(folder / "no-folder"));
}

// The state letter of a thread of this process ('S' while it waits).
char ThreadState(pid_t AThread) {
  // The name in a stat line sits in parentheses and may hold spaces, so the state letter is found
  // two characters after the last ')'. An unreadable or short file gives '?'.
  std::ifstream stat("/proc/self/task/" + std::to_string(AThread) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');
  return name == std::string::npos || name + 2 >= text.size() ? '?' : text[name + 2];
}

// Set by the SIGUSR1 handler and polled by the writer thread, hence atomic.
std::atomic<bool> Interrupted{false};

// A signal that interrupts the copy while it waits for bytes (a handler
// without SA_RESTART makes the read fail with EINTR) must not end it.
TEST(Globals, CopyFileContentsGoesOnAfterAnInterruptedRead) {
  TTempFolder folder;
  const fs::path pipe = folder / "pipe";
  // A FIFO makes the copier's read block until the writer thread writes or closes it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct sigaction interrupt {}, previous {};
  interrupt.sa_handler = [](int) { Interrupted = true; };
  ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &previous), 0);
  // gettid names the test thread for /proc, and pthread_self targets it for pthread_kill; that
  // same thread runs the copy.
  const pid_t copier = ::gettid();
  const pthread_t copierThread = ::pthread_self();
  std::thread writer([&] {
    // A copy that gave up must fail the test, not end it.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    // Opening a FIFO for writing blocks until the copier opens it for reading.
    const int out = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    // The destination opens just before the copy starts reading.
    while (!fs::exists(folder / "copy") || ThreadState(copier) != 'S') std::this_thread::yield();
    ::pthread_kill(copierThread, SIGUSR1);
    // Bytes written before the handler ran could end the wait instead.
    while (!Interrupted) std::this_thread::yield();
    // These bytes reach the copy only if the copier kept reading after the interrupted read.
    EXPECT_TRUE(WriteAll(out, "late bytes"));
    ::close(out);
  });
  // Runs on the test thread and returns once the writer closes its end, which the copier reads as
  // end of file.
  EXPECT_TRUE(CopyFileContents(Wide(pipe), Wide(folder / "copy")));
  writer.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(ReadBytes(folder / "copy"), "late bytes");
}

TEST(Globals, HostNameIsNeverEmpty) { EXPECT_FALSE(GetLocalHostName().empty()); }

}  // namespace
