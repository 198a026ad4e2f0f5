// Another program holding the write lock of a database file: a child process
// whose own connection runs BEGIN IMMEDIATE and keeps the transaction open
// for AHoldFor, then commits; ending the holder ends the child and its lock.
// Start it while this process has no connection to the file open: SQLite's
// state does not carry over a fork.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "unSQLite.h"

class TLockHolder {
 public:
  explicit TLockHolder(const std::string& AFileName, std::chrono::milliseconds AHoldFor = std::chrono::minutes(10))
      : FReady(OpenPipe()), FChild([this, AFileName, AHoldFor] { return Hold(AFileName, AHoldFor); }) {
    ::close(FReady[1]);
    char signal = 0;
    FHolding = ::read(FReady[0], &signal, 1) == 1;
    ::close(FReady[0]);
  }

  // True once the child holds the lock.
  bool Holding() const { return FHolding; }
  // Ends the child; its lock goes with it.
  void Release() { FChild.Kill(); }

 private:
  static std::array<int, 2> OpenPipe() {
    std::array<int, 2> ends{-1, -1};
    if (::pipe(ends.data()) != 0) throw std::runtime_error("pipe failed");
    return ends;
  }
  // Runs in the child.
  int Hold(const std::string& AFileName, std::chrono::milliseconds AHoldFor) {
    ::close(FReady[0]);
    try {
      const TSQLiteDatabase database = OpenSQLite(AFileName, SQLITE_OPEN_READWRITE);
      ExecuteSQLite(database.get(), "BEGIN IMMEDIATE");
      if (::write(FReady[1], "L", 1) != 1) return 1;
      std::this_thread::sleep_for(AHoldFor);
      ExecuteSQLite(database.get(), "COMMIT");
      return 0;
    } catch (...) {
      return 1;
    }
  }

  std::array<int, 2> FReady;
  bool FHolding = false;
  TChildProcess FChild;
};
