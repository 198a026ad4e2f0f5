/*
 * Tests TProgram, which parses an executable path and command-line switches, is reported by
 * GetProgram as the current program from construction until it is disposed, and passes messages
 * under its Lock to an optional Log document. Each test builds the object from an explicit
 * argument vector whose first element is the executable path. The tests then attach logs derived
 * from TRecordingDocument or TLogDocument to see what reaches the log and what the program
 * answers. They also check how exceptions, reentrant calls and concurrent writers interact with
 * the lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "RecordingDocument.h"
#include "unPaths.h"
#include "unProgram.h"

namespace {

// A program object that is always disposed, also when a test fails.
using TProgramPtr = std::unique_ptr<TProgram>;

TEST(Program, DescribesItsExecutableAndSwitches) {
  // Started is expected to fall between the two readings, so it must be taken while the
  // constructor runs.
  const TDateTime before = Now();
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/opt/app/chat", "-debug", "/NoSplash"});
  const TDateTime after = Now();
  // The path is split at its last slash: the folder keeps the trailing slash and the name has
  // none, and with no extension ProgramName and LogName equal the name.
  EXPECT_EQ(program->ExePath, u"/opt/app/chat");
  EXPECT_EQ(program->ExeName, u"chat");
  EXPECT_EQ(program->ExeFolder, u"/opt/app/");
  EXPECT_EQ(program->ProgramName, u"chat");
  EXPECT_EQ(program->LogName, u"chat");
  // A freshly built program is expected to report LogID 1000.
  EXPECT_EQ(program->LogID, 1000);
  // Both a leading dash (-debug) and a leading slash (/NoSplash) mark a switch, regardless of
  // case, so Debug turns on and Splash, which is on by default, turns off.
  EXPECT_TRUE(program->Debug);
  EXPECT_FALSE(program->Splash);
  EXPECT_FALSE(program->Console);
  EXPECT_FALSE(program->Silent);
  EXPECT_FALSE(program->Teach);
  EXPECT_GE(program->Started, before);
  EXPECT_LE(program->Started, after);
  // Construction attaches no log; Log tests false until one is assigned.
  EXPECT_FALSE(program->Log);
}

TEST(Program, ReadsEachSwitchItsWay) {
  // Each row traces one rule. Case is ignored (/CONSOLE, -silent, /Teach). Only a single - or /
  // prefix counts, so --debug, a bare debug, /nosplash- and a lone - change nothing. The first
  // argument is the executable and is never read as a switch, so /DEBUG on its own leaves Debug
  // off. Unknown switches such as -TEST are skipped without disturbing -NOSPLASH.
  const struct {
    std::vector<AnsiString> Arguments;
    bool Console, Debug, Silent, Splash, Teach;
  } cases[] = {
      {{"/opt/app/chat"}, false, false, false, true, false},
      {{"/opt/app/chat", "/CONSOLE", "-silent", "/Teach"}, true, false, true, true, true},
      {{"/opt/app/chat", "--debug", "debug", "/nosplash-", "-"}, false, false, false, true, false},
      {{"/DEBUG"}, false, false, false, true, false},
      {{"/opt/app/chat", "-TEST", "/INSTALL", "/START", "-NOSPLASH"}, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The trace names the row by its argument count and first element, so a failing expectation
    // inside the loop shows which row it came from.
    SCOPED_TRACE(testing::Message() << "arguments: " << c.Arguments.size() << " from " << c.Arguments.front());
    TProgramPtr program = std::make_unique<TProgram>(c.Arguments);
    EXPECT_EQ(program->Console, c.Console);
    EXPECT_EQ(program->Debug, c.Debug);
    EXPECT_EQ(program->Silent, c.Silent);
    EXPECT_EQ(program->Splash, c.Splash);
    EXPECT_EQ(program->Teach, c.Teach);
  }
}

TEST(Program, NamesWithExtensionsAndTheProcessItself) {
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/opt/my.app/my.chat.exe"});
  // Only a trailing .exe is removed, so my.chat.exe becomes my.chat, and the dot in the folder
  // my.app is kept.
  EXPECT_EQ(program->ExeName, u"my.chat.exe");
  EXPECT_EQ(program->ProgramName, u"my.chat");
  EXPECT_EQ(program->ExeFolder, u"/opt/my.app/");
  // Executables have no extension here: only a Windows one is cut.
  program = std::make_unique<TProgram>(std::vector<AnsiString>{"/opt/app/my.chat"});
  EXPECT_EQ(program->ProgramName, u"my.chat");
  EXPECT_EQ(program->LogName, u"my.chat");
  // The cut ignores case: CHAT.EXE gives CHAT.
  program = std::make_unique<TProgram>(std::vector<AnsiString>{"/opt/app/CHAT.EXE"});
  EXPECT_EQ(program->ProgramName, u"CHAT");

  // With no arguments the program describes the running test binary itself, as ExecutablePath and
  // ExecutableFolder report it.
  program = std::make_unique<TProgram>();
  EXPECT_EQ(program->ExePath, ExecutablePath());
  EXPECT_EQ(program->ExeName, u"test_program");
  EXPECT_EQ(program->ExeFolder, ExecutableFolder());
}

TEST(Program, IsCurrentFromCreationToDispose) {
  // No program is current at the start, because every earlier test released its object before it
  // ended.
  EXPECT_EQ(GetProgram(), nullptr);
  // A raw pointer is used so that Dispose alone clears the current program; the pointer is not
  // touched afterwards.
  auto* first = new TProgram(std::vector<AnsiString>{"/a"});
  EXPECT_EQ(GetProgram(), first);
  first->Dispose();
  EXPECT_EQ(GetProgram(), nullptr);

  TProgramPtr second = std::make_unique<TProgram>(std::vector<AnsiString>{"/b"});
  EXPECT_EQ(GetProgram(), second.get());
  TProgramPtr third = std::make_unique<TProgram>(std::vector<AnsiString>{"/c"});
  EXPECT_EQ(GetProgram(), third.get()) << "a previous one is simply replaced";
  // Resetting the newest object clears the slot although second is still alive, so the slot does
  // not fall back to an older program; second is destroyed at scope end with the slot already
  // empty.
  third.reset();
  EXPECT_EQ(GetProgram(), nullptr);
}

TEST(Program, WithoutALogNothingIsTaken) {
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/a"});
  // With no Log there is nothing to forward to: AddToLog answers false, and WriteToLog and
  // CloseLog answer -1.
  EXPECT_FALSE(program->AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_EQ(program->WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
  EXPECT_EQ(program->CloseLog(), -1);
}

TEST(Program, HandsMessagesToItsLog) {
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/a"});
  // The raw pointer is kept before ownership moves into the program, so the test can still read
  // what the log received.
  auto log = MakeLog<TRecordingDocument>(0);
  TRecordingDocument* recorder = log.get();
  program->Log = std::move(log);
  EXPECT_TRUE(program->AddToLog(lgUser, ltWarning, "Пользователь %s"_ansi, {"Иван"_ansi})) << "0 counts as taken";
  recorder->Answer = -1;
  // With Answer set to -1, WriteToLog passes -1 through and AddToLog turns it into false.
  EXPECT_EQ(program->WriteToLog(lgGeneral, ltError, u"n=%d", {3}), -1);
  EXPECT_FALSE(program->AddToLog(lgGeneral, ltError, "x", {}));
  // All three messages reach the recorder, including the refused ones; only the answer differs.
  ASSERT_EQ(recorder->Log.Messages.size(), 3u);
  EXPECT_EQ(recorder->Log.Messages[0].Text, u"Пользователь Иван");
  EXPECT_EQ(recorder->Log.Messages[0].Group, lgUser);
  EXPECT_EQ(recorder->Log.Messages[1].Text, u"n=3");
}

// A log that tells when it was closed.
class TClosingLog : public TRecordingDocument {
 public:
  // Closed records whether the object had not yet been disposed when Close ran, which proves that
  // Close comes before disposal.
  TClosingLog(bool* AClosed, bool* ADisposed) : TRecordingDocument(1, ADisposed), Closed(AClosed) {}
  int32_t Close() override {
    *Closed = !*Disposed;
    return TRecordingDocument::Close();
  }
  bool* Closed;
};

TEST(Program, CloseLogClosesAndReleasesTheLog) {
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/a"});
  bool closed = false, disposed = false;
  program->Log = MakeLog<TClosingLog>(&closed, &disposed);
  EXPECT_EQ(program->CloseLog(), -1);
  EXPECT_TRUE(closed) << "closed before it was disposed";
  EXPECT_TRUE(disposed);
  // After CloseLog the program holds no log, so a later write behaves as in the no-log case and
  // answers -1.
  EXPECT_FALSE(program->Log);
  EXPECT_EQ(program->WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
}

// A log whose Close or WriteToLog raises.
class TFailingLog : public TRecordingDocument {
 public:
  using TRecordingDocument::TRecordingDocument;
  int32_t Close() override { throw std::runtime_error("close failed"); }
  int32_t WriteToLog(TLogGroupMessage, TLogTypeMessage, const WideString&, const TVarRecs&) override {
    throw std::runtime_error("write failed");
  }
};

TEST(Program, ErrorsOfTheLogReachTheCallerAfterTheLockIsLeft) {
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/a"});
  bool disposed = false;
  program->Log = MakeLog<TFailingLog>(1, &disposed);
  EXPECT_THROW(program->WriteToLog(lgGeneral, ltInformation, u"x", {}), std::runtime_error);
  EXPECT_THROW(program->AddToLog(lgGeneral, ltInformation, "x", {}), std::runtime_error);
  // The lock is probed from a second thread because a reentrant lock would let this thread take it
  // again even if a throw had left it held; try_lock from another thread succeeds only if the lock
  // was truly released.
  const bool free = std::async(std::launch::async, [&] {
                      const bool locked = program->Lock->try_lock();
                      if (locked) program->Lock->unlock();
                      return locked;
                    }).get();
  EXPECT_TRUE(free);

  // CloseLog lets the exception from Close through, yet it still drops and disposes the log, so a
  // failed close leaves no log attached.
  EXPECT_THROW(program->CloseLog(), std::runtime_error);
  EXPECT_FALSE(program->Log) << "cleared although Close raised";
  EXPECT_TRUE(disposed);
}

// A log that logs back into the program object while it is being written to.
class TEchoLog : public TRecordingDocument {
 public:
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override {
    const int32_t answer = TRecordingDocument::WriteToLog(AGroup, AType, AStrMsg, AParams);
    // Only the first message triggers a write back through the current program, so the echo adds
    // exactly one more message and recursion stops; that call re-enters the program's lock on the
    // same thread.
    if (Log.Messages.size() == 1) GetProgram()->WriteToLog(AGroup, AType, u"echo", {});
    return answer;
  }
};

TEST(Program, TheLockIsReentrant) {
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/a"});
  auto log = MakeLog<TEchoLog>();
  TEchoLog* recorder = log.get();
  program->Log = std::move(log);
  // If the lock were not reentrant, the echo would block forever inside this call; the outer call
  // is expected to return 1.
  EXPECT_EQ(program->WriteToLog(lgGeneral, ltInformation, u"first", {}), 1);
  ASSERT_EQ(recorder->Log.Messages.size(), 2u);
  EXPECT_EQ(recorder->Log.Messages[1].Text, u"echo");
}

// A log that notices two writers inside it at once.
class TOverlapLog : public TLogDocument {
 public:
  TOverlapLog() : TLogDocument(lUnknown, WideString(), nullptr) {}
  int32_t WriteToLog(TLogGroupMessage, TLogTypeMessage, const WideString&, const TVarRecs&) override {
    // A writer that finds Inside already set counts an overlap. The yield widens the window in
    // which a second writer could enter, and Count is a plain int, so lost increments would show
    // as well.
    if (Inside.exchange(true)) Overlaps.fetch_add(1);
    std::this_thread::yield();
    ++Count;  // unguarded on purpose: the program object's lock must guard it
    Inside.store(false);
    return 1;
  }
  std::atomic<bool> Inside{false};
  std::atomic<int> Overlaps{0};
  int Count = 0;
};

TEST(Program, MessagesFromSeveralThreadsReachTheLogOneAtATime) {
  TProgramPtr program = std::make_unique<TProgram>(std::vector<AnsiString>{"/a"});
  auto log = MakeLog<TOverlapLog>();
  TOverlapLog* recorder = log.get();
  program->Log = std::move(log);
  // Four threads of 2000 calls each should give Count 8000 and no overlaps, provided AddToLog
  // holds the program's lock around the log call.
  constexpr int Threads = 4, PerThread = 2000;
  std::vector<std::thread> writers;
  for (int t = 0; t < Threads; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < PerThread; ++i) program->AddToLog(lgGeneral, ltInformation, "m", {});
    });
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(recorder->Overlaps.load(), 0);
  EXPECT_EQ(recorder->Count, Threads * PerThread);
}

}  // namespace
