/*
 * Tests the file log. Each message becomes one line: a 23-character "yyyy.mm.dd hh:nn:ss:zzz"
 * stamp, a padded type word, a group name when written through TLogFileText, the text, then CRLF,
 * all in system code page bytes. WriteLogFile takes the type, the text, the file name, an old-file
 * name and a folder to enter. When a file is larger than LogFileSizeLimit, the next write moves it
 * to the old file first. Further cases cover two processes crossing the limit together, failures
 * answered with false or -1, and default names and folders. The fixture's Output creates the logs
 * folder when it is constructed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "unLogFile.h"
#include "unPaths.h"

namespace fs = std::filesystem;

namespace {

// TDateTime counts days, so one millisecond is 1/86,400,000 of a day.
constexpr TDateTime OneMs = 1.0 / 86400000.0;
// regex_match must cover the whole content, so the file has to hold exactly one line. The dot
// stops at the \r, which keeps the CRLF out of the captured text.
const std::regex LineShape(R"((\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d:\d{3})(.*)\r\n)");

WideString Wide(const fs::path& APath) { return FromSysPath(APath.string()); }

// The single line of AContent without its time stamp; checks the stamp lies
// between ABefore and AAfter.
std::string LineAfterStamp(const std::string& AContent, TDateTime ABefore, TDateTime AAfter) {
  std::smatch m;
  if (!std::regex_match(AContent, m, LineShape)) {
    ADD_FAILURE() << "not one log line: " << AContent;
    return {};
  }
  const AnsiString format = "yyyy.mm.dd hh:nn:ss:zzz";
  // The stamps compare correctly as strings because their fixed-width fields run from year to
  // millisecond. The 2 ms allowance covers rounding of the millisecond field.
  EXPECT_GE(m[1].str(), FormatDateTime(format, ABefore - 2 * OneMs));
  EXPECT_LE(m[1].str(), FormatDateTime(format, AAfter + 2 * OneMs));
  return m[2].str();
}

class LogFile : public testing::Test {
 protected:
  TTempFolder Folder;
  // Members are initialised in declaration order, so Folder exists before the paths and Output are
  // built from it.
  fs::path LogPath = Folder / "logs" / "chat.log";
  fs::path OldPath = Folder / "logs" / "chat.log.old";
  TLogPtr<TLogFileText> Output = MakeLog<TLogFileText>(Wide(LogPath));

  // Write passes no group and leaves the old-file and folder arguments empty, so its lines read "
  // INFO    text" and a move goes to chat.log.old.
  bool Write(TLogTypeMessage AType, const AnsiString& AText) {
    return WriteLogFile(AType, AText, Wide(LogPath), WideString(), WideString());
  }
};

TEST_F(LogFile, CreatesItsFolderAndWritesOneStampedLinePerMessage) {
  EXPECT_EQ(Output->LogType(), lFile);
  EXPECT_TRUE(fs::is_directory(LogPath.parent_path()));
  const TDateTime before = Now();
  EXPECT_TRUE(Output->AddToLog(lgGeneral, ltInformation, "Start %s %d", {"run", 1}));
  const TDateTime after = Now();
  EXPECT_EQ(LineAfterStamp(ReadBytes(LogPath), before, after), " INFO    Gen: Start run 1");
  EXPECT_EQ(Output->WriteToLog(lgDataBase, ltError, u"Нет таблицы %s", {u"Freims"}), 1);
  const std::string content = ReadBytes(LogPath);
  // The size is two 23-byte stamps plus both texts, with the Cyrillic counted in the code page's
  // bytes rather than UTF-8.
  ASSERT_EQ(content.size(), 2 * 23 + std::string(" INFO    Gen: Start run 1\r\n ERROR   DB: ").size() +
                                std::string("Нет таблицы Freims\r\n"_ansi).size());
  // The 33 is the last line in a single-byte code page: 13 bytes of " ERROR   DB: ", 18 of text
  // and 2 for CRLF.
  EXPECT_EQ(content.substr(content.size() - 33), " ERROR   DB: Нет таблицы Freims\r\n"_ansi)
      << "the file holds system code page bytes";
}

// Type words are padded to eight columns, ltNone writes none, and numbers outside the known types
// print "UNCNOWN". Removing the file each time leaves one line, so substr(23) drops only its
// stamp.
TEST_F(LogFile, TypeWordsAndGroupNames) {
  const struct {
    TLogTypeMessage Type;
    TLogGroupMessage Group;
    const char* Expected;
  } cases[] = {
      {ltNone, lgNone, " Non: x"},          {ltError, lgNetwork, " ERROR   Net: x"},
      {ltWarning, lgSetup, " WARNING Set: x"}, {ltInformation, lgGeneral, " INFO    Gen: x"},
      {TLogTypeMessage(4), lgDataBase, " UNCNOWN DB: x"}, {TLogTypeMessage(200), lgKey, " UNCNOWN Key: x"},
      {ltNone, lgEquipment, " Equ: x"},     {ltNone, lgAlgorithm, " Alg: x"},
      {ltNone, lgSystem, " Sys: x"},        {ltNone, lgUser, " Usr: x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    fs::remove(LogPath);
    ASSERT_TRUE(Output->AddToLog(c.Group, c.Type, "x", {}));
    EXPECT_EQ(ReadBytes(LogPath).substr(23), std::string(c.Expected) + "\r\n");
  }
}

// Only a text that is exactly "=" or "-" becomes 61 copies of itself. Through Output the text is
// "Gen: =", which is longer than one character and so stays as it is.
TEST_F(LogFile, SeparatorsReplaceALoneEqualsSignOrHyphenOnly) {
  const struct {
    const char* Text;
    std::string Expected;
  } cases[] = {{"=", std::string(61, '=')}, {"-", std::string(61, '-')}, {"==", "=="}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    fs::remove(LogPath);
    ASSERT_TRUE(Write(ltInformation, c.Text));
    EXPECT_EQ(ReadBytes(LogPath).substr(23), " INFO    " + c.Expected + "\r\n");
  }
  fs::remove(LogPath);
  ASSERT_TRUE(Output->AddToLog(lgGeneral, ltNone, "=", {}));
  EXPECT_EQ(ReadBytes(LogPath).substr(23), " Gen: =\r\n") << "the output's line text is longer than one character";
}

// A wrong argument type, too few arguments, a lone % or an unknown conversion still writes the raw
// pattern, and the write answers true.
TEST_F(LogFile, PatternThatDoesNotFitIsWrittenUnformatted) {
  const struct {
    const char* Pattern;
    TVarRecs Params;
  } cases[] = {{"Value %d", {"text"}}, {"Two %s %s", {"one"}}, {"Bad %", {}}, {"%5.2z", {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    fs::remove(LogPath);
    EXPECT_TRUE(Output->AddToLog(lgGeneral, ltWarning, c.Pattern, c.Params));
    EXPECT_EQ(ReadBytes(LogPath).substr(23), std::string(" WARNING Gen: ") + c.Pattern + "\r\n");
  }
}

// A move happens only when the size exceeds the limit, so a file of exactly LogFileSizeLimit bytes
// is appended to and no old file appears.
TEST_F(LogFile, AFileOfExactlyTheLimitIsAppendedTo) {
  const std::string full(LogFileSizeLimit, 'a');
  WriteBytes(LogPath, full);
  ASSERT_TRUE(Write(ltInformation, "next"));
  const std::string content = ReadBytes(LogPath);
  EXPECT_EQ(content.substr(0, full.size()), full);
  EXPECT_EQ(content.substr(full.size() + 23), " INFO    next\r\n");
  EXPECT_FALSE(fs::exists(OldPath));
}

// One byte over the limit is enough: the file replaces the old file's earlier content, and the new
// log holds only the fresh line.
TEST_F(LogFile, ALargerFileMovesToTheOldFileWhichItReplaces) {
  const std::string large(LogFileSizeLimit + 1, 'b');
  WriteBytes(LogPath, large);
  WriteBytes(OldPath, "content of an earlier move");
  ASSERT_TRUE(Write(ltError, "fresh"));
  EXPECT_EQ(ReadBytes(OldPath), large);
  EXPECT_EQ(ReadBytes(LogPath).substr(23), " ERROR   fresh\r\n");
}

// The size is checked before a write, so a first line of more than a megabyte is written whole,
// and only the next write moves that file aside.
TEST_F(LogFile, AMegabyteArgumentIsWrittenWholeAndMovedAsideLater) {
  const AnsiString big(1 << 20, 'z');
  EXPECT_TRUE(Output->AddToLog(lgGeneral, ltInformation, "big %s", {big}));
  const std::string first = ReadBytes(LogPath);
  EXPECT_EQ(first.size(), 23 + std::string(" INFO    Gen: big ").size() + big.size() + 2);
  EXPECT_TRUE(Output->AddToLog(lgGeneral, ltInformation, "small", {}));
  EXPECT_EQ(ReadBytes(OldPath), first);
  EXPECT_EQ(ReadBytes(LogPath).substr(23), " INFO    Gen: small\r\n");
}

// With a non-empty folder in the way of the old file, the move fails, yet the line is still
// appended and the write answers true.
TEST_F(LogFile, ALogThatCannotBeMovedAsideStaysAndGrows) {
  const std::string large(LogFileSizeLimit + 10, 'c');
  WriteBytes(LogPath, large);
  fs::create_directories(OldPath / "occupied");  // neither a rename nor a copy can replace it
  ASSERT_TRUE(Write(ltInformation, "kept"));
  const std::string content = ReadBytes(LogPath);
  EXPECT_EQ(content.substr(0, large.size()), large);
  EXPECT_EQ(content.substr(large.size() + 23), " INFO    kept\r\n");
}

// A rename cannot cross file systems, so the old file here must be produced by a copy. The test
// skips when /dev/shm lies on the same device as the temporary folder.
TEST_F(LogFile, AnOldFileOnAnotherFileSystemGetsACompleteCopy) {
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system";
  TTempFolder other("/dev/shm");
  struct stat here {}, there {};
  ::stat(Folder.Path().c_str(), &here);
  ::stat(other.Path().c_str(), &there);
  if (here.st_dev == there.st_dev) GTEST_SKIP() << "both folders lie on one file system";
  const fs::path oldPath = other / "chat.log.old";
  const std::string large(LogFileSizeLimit + 100, 'd');
  WriteBytes(LogPath, large);
  ASSERT_TRUE(WriteLogFile(ltInformation, "after", Wide(LogPath), Wide(oldPath), WideString()));
  EXPECT_EQ(ReadBytes(oldPath), large);
  EXPECT_EQ(ReadBytes(LogPath).substr(23), " INFO    after\r\n");
}

// Writers in two processes cross the limit together, many times over: the
// log is moved aside once, and no line written by either is lost.
TEST_F(LogFile, TwoWritersMoveAFullLogAsideOnceAndLoseNoLine) {
  // The log starts 10 bytes below the limit, so the first lines from either writer push it over
  // and both may try to move it.
  constexpr int Trials = 60, LinesPerWriter = 150;
  const std::string earlier(LogFileSizeLimit - 10, 'e');
  for (int trial = 0; trial < Trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    WriteBytes(LogPath, earlier);
    fs::remove(OldPath);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    // The lambda runs in each forked child. The read returns only once every write end of the pipe
    // is closed, which happens after the parent closes its own, so both writers start together.
    const auto writer = [&](char AWriter) {
      ::close(start[1]);
      char ignored;
      (void)!::read(start[0], &ignored, 1);  // every writer starts when the pipe closes
      for (int i = 0; i < LinesPerWriter; ++i)
        if (!Write(ltInformation, AWriter + std::to_string(i))) return 1;
      return 0;
    };
    TChildProcess first([&] { return writer('a'); }), second([&] { return writer('b'); });
    ::close(start[0]);
    ::close(start[1]);
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);

    // The old file must begin with the earlier log; anything after that prefix is lines appended
    // before the move.
    const std::string old = ReadBytes(OldPath);
    ASSERT_TRUE(old.compare(0, earlier.size(), earlier) == 0)
        << "the earlier log is what was moved aside, not " << old.size() << " bytes of another";
    const std::string both = old.substr(earlier.size()) + ReadBytes(LogPath);
    for (const char* name : {"a", "b"})
      for (int i = 0; i < LinesPerWriter; ++i)
        ASSERT_NE(both.find(" INFO    " + (name + std::to_string(i)) + "\r\n"), std::string::npos)
            << name << i << " is lost";
    // The earlier log holds no newline, so exactly 300 newlines across both files means no line
    // was written twice or lost.
    ASSERT_EQ(std::count(both.begin(), both.end(), '\n'), 2 * LinesPerWriter) << "no line twice, none lost";
  }
}

TEST_F(LogFile, AFileDeletedWhileRunningIsStartedAgain) {
  ASSERT_TRUE(Output->AddToLog(lgGeneral, ltInformation, "one", {}));
  // Deleting the file between writes makes the next write create it again, holding only the second
  // line.
  fs::remove(LogPath);
  ASSERT_TRUE(Output->AddToLog(lgGeneral, ltInformation, "two", {}));
  EXPECT_EQ(ReadBytes(LogPath).substr(23), " INFO    Gen: two\r\n");
}

// The folder is made only when the output is constructed, so once it is removed writes answer
// false and -1 and no file appears.
TEST_F(LogFile, AMissingFolderIsReportedAsNotWritten) {
  fs::remove_all(LogPath.parent_path());
  EXPECT_FALSE(Output->AddToLog(lgGeneral, ltInformation, "lost", {}));
  EXPECT_EQ(Output->WriteToLog(lgGeneral, ltInformation, u"lost", {}), -1);
  EXPECT_FALSE(fs::exists(LogPath));
}

// The folder cannot be created through a plain file; the writes fail and leave that file
// unchanged.
TEST_F(LogFile, AFolderThatCannotBeCreatedGivesFailedWrites) {
  WriteBytes(Folder / "plain-file", "x");
  auto output = MakeLog<TLogFileText>(Wide(Folder / "plain-file" / "sub" / "chat.log"));
  EXPECT_FALSE(output->AddToLog(lgGeneral, ltInformation, "lost", {}));
  EXPECT_EQ(output->WriteToLog(lgGeneral, ltInformation, u"lost", {}), -1);
  EXPECT_EQ(ReadBytes(Folder / "plain-file"), "x");
}

TEST_F(LogFile, ADirectoryWhereTheFileShouldBeIsReportedAsNotWritten) {
  fs::create_directories(LogPath);
  EXPECT_FALSE(Output->AddToLog(lgGeneral, ltInformation, "lost", {}));
  EXPECT_EQ(Output->WriteToLog(lgGeneral, ltInformation, u"lost", {}), -1);
  EXPECT_TRUE(fs::is_directory(LogPath));
}

TEST_F(LogFile, AFileThatCannotBeOpenedForAppendingKeepsItsContent) {
  WriteBytes(LogPath, "earlier lines\r\n");
  // The file is made read-only while its folders are opened to everyone, so the unprivileged child
  // can reach the file but not append to it. An answer of 0 is AddToLog's false.
  fs::permissions(LogPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(Folder.Path(), fs::perms::all);
  fs::permissions(LogPath.parent_path(), fs::perms::all);
  const int answer = RunUnprivileged([&] { return Output->AddToLog(lgGeneral, ltInformation, "new", {}); });
  ASSERT_NE(answer, ChildStillPrivileged) << "could not drop privileges";
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(ReadBytes(LogPath), "earlier lines\r\n");
}

TEST_F(LogFile, ANameWithoutFolderLiesInTheExecutablesFolder) {
  // The process id in the name keeps parallel runs from sharing a file in the executable's folder.
  const AnsiString name = "vx-log-test-" + IntToStr(::getpid()) + ".log";
  const fs::path expected = fs::path(ToSysPath(ExecutableFolder())) / name;
  ASSERT_TRUE(WriteLogFile(ltInformation, "here", name, "", ""));
  EXPECT_EQ(ReadBytes(expected).substr(23), " INFO    here\r\n");
  fs::remove(expected);
}

// An empty name becomes the executable's path with a .log extension.
TEST_F(LogFile, AnEmptyNameIsTheExecutablesNameWithLog) {
  const fs::path expected = fs::path(ToSysPath(ChangeFileExt(ExecutablePath(), u".log")));
  fs::remove(expected);
  ASSERT_TRUE(WriteLogFile(ltWarning, "default", "", "", ""));
  EXPECT_EQ(ReadBytes(expected).substr(23), " WARNING default\r\n");
  fs::remove(expected);
}

// The first name holds characters outside a Cyrillic code page and goes through the wide path. The
// second reaches the file system after narrowing to the code page and back.
TEST_F(LogFile, NamesOutsideTheCodePageReachTheFileSystem) {
  const fs::path path = Folder / WideToUtf8(u"журнал-日本.log");
  auto output = MakeLog<TLogFileText>(FromSysPath(path.string()));
  ASSERT_TRUE(output->AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_TRUE(fs::exists(path));
  const fs::path cyrillic = Folder / WideToUtf8(u"журнал.log");
  ASSERT_TRUE(WriteLogFile(ltInformation, "y", WideToAnsi(Wide(cyrillic)), "", ""));
  EXPECT_TRUE(fs::exists(cyrillic));
}

TEST_F(LogFile, ADirIsEnteredBeforeWritingOrTheWriteFails) {
  // A folder to enter that does not exist makes the write fail before any file is made, even with
  // a full path.
  EXPECT_FALSE(WriteLogFile(ltInformation, "x", Wide(Folder / "a.log"), WideString(), Wide(Folder / "missing")));
  EXPECT_FALSE(fs::exists(Folder / "a.log"));

  // The current folder is saved and restored around the call, in case it leaves the process inside
  // Folder. The relative name is resolved there.
  const fs::path saved = fs::current_path();
  const bool written = WriteLogFile(ltInformation, "x", u"./relative.log", WideString(), Wide(Folder.Path()));
  fs::current_path(saved);
  EXPECT_TRUE(written);
  EXPECT_TRUE(fs::exists(Folder / "relative.log"));
}

// The node is the root's first, so its number 1 appears as ParentNodeID in the file line.
TEST(LogFileInTree, ARootWithAFileOutputWritesMessagesAndNodeMessages) {
  TTempFolder folder;
  const fs::path logPath = folder / "root.log";
  auto root = MakeLog<TLogDocuments>();
  root->AddDocument(MakeLog<TLogFileText>(Wide(logPath)));
  EXPECT_TRUE(root->AddToLog(lgGeneral, ltInformation, "Start", {}));
  TLogNode* node = root->AddNode(ltNone, u"node", 0, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->AddToLog(lgNetwork, ltInformation, "Connected", {}));
  const std::string content = ReadBytes(logPath);
  EXPECT_NE(content.find(" INFO    Gen: Start\r\n"), std::string::npos);
  EXPECT_NE(content.find(" INFO    Net: ###<NewNode ParentNodeID=1>Connected</NewNode>\r\n"), std::string::npos);
}

}  // namespace
