// Documents and their files: reading line by line, saving without ever
// leaving a broken file, and bad input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fstream>

#include "ChildProcess.h"
#include "XmlReference.h"
#include "XmlTestSupport.h"
#include "unExceptions.h"
#include "unGlobals.h"
#include "unPaths.h"

namespace {

// Converts to UTF-8 so that comparisons are made on std::string, whose values gtest prints
// readably when an expectation fails.
std::string Utf8(std::u16string_view AText) { return WideToUtf8(AText); }

// Each test gets a folder of its own, and Entries() lists what it holds, so a test can prove that
// no temporary file was left beside the saved one.
class XmlFiles : public ::testing::Test {
 protected:
  TTempFolder Folder;
};

TEST_F(XmlFiles, NewDocumentSavedAtOnce) {
  const WideString name = Folder.WideFile("new.config");
  TVornXmlDocument1 document(WideString(), nullptr);
  EXPECT_TRUE(document.SaveToFile(name));
  // An unloaded document still saves a declaration (with a space after "<?"), an empty Config root
  // and a closing blank line, in Windows-1251.
  EXPECT_EQ(ReadBytes(name),
            "<? xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
            "<Config></Config>\r\n"
            "\r\n");
  EXPECT_EQ(Folder.Entries().size(), 1u);
}

// GetChild creates the children it is asked for, so this tree is built by writing alone; Dump of
// the file read back must then match, text and attribute included.
TEST_F(XmlFiles, SavedFileReadsBackToTheSameTree) {
  const WideString name = Folder.WideFile("VXAgentChat.config");
  {
    TVornXmlDocument1 document(WideString(), nullptr);
    TVornXmlNode1* form = document.Root->GetChild(u"FormMain");
    form->WriteInteger(u"Left", 191);
    form->WriteString(u"Caption", u"Окно <главное>");
    document.Root->GetChild(u"Logs")->SetAttribute(u"kind", u"all");
    EXPECT_TRUE(document.SaveToFile(name));
    // The file is Windows-1251.
    EXPECT_NE(ReadBytes(name).find(AnsiString("Окно &lt;главное&gt;"_ansi)), std::string::npos);
  }
  TRecordingXmlDocument read(name);
  EXPECT_TRUE(read.LoadResult);
  EXPECT_EQ(XmlReference::Dump(*read.Root),
            "[Config] text=\"\"\n"
            "  [FormMain] text=\"\"\n"
            "    [Left] text=\"191\"\n"
            "    [Caption] text=\"" + WideToUtf8(u"Окно <главное>") + "\"\n"
            "  [Logs] {kind=all} text=\"\"\n");
  // Encoding and Version come from the declaration that SaveToFile wrote, not from defaults.
  EXPECT_EQ(Utf8(read.Encoding), "Windows-1251");
  EXPECT_EQ(Utf8(read.Version), "1.0");
  // Exactly one message, the loading notice: a clean save reads back without warnings.
  EXPECT_EQ(read.Log.Messages,
            (std::vector<TLoggedMessage>{{lgGeneral, ltInformation, u"Загрузка XML файла \"" + name + u"\""}}));
}

// Traced: "first line   " loses its trailing spaces and "   second\tline  </Text>" loses its
// leading ones, and the two are joined with nothing between, so the value is "first
// linesecond\tline  "; the tab and the spaces before the closing tag are inside a line, so they
// stay.
TEST_F(XmlFiles, LinesAreTrimmedAndJoined) {
  const WideString name = Folder.WideFile("lines.config");
  WriteBytes(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\n  <Text>first line   \r\n"
                   "   second\tline  </Text>\r\n  <B>\r\n</B>\n</Config>");
  TRecordingXmlDocument document(name);
  EXPECT_TRUE(document.LoadResult);
  EXPECT_EQ(Utf8(document.Encoding), "UTF-8");
  WideString text;
  EXPECT_TRUE(document.Root->ReadString(u"Text", text));
  EXPECT_EQ(Utf8(text), "first linesecond\tline  ");
}

// Files from other systems: every kind of line end ends a line, and none is
// left inside a value.
TEST_F(XmlFiles, CrLfAndCrLfAllEndALine) {
  const struct {
    const char* Kind;
    const char* End;
  } cases[] = {{"CR", "\r"}, {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR CR LF", "\r\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    const std::string end = c.End;
    const WideString name = Folder.WideFile("ends.config");
    // " 191" sits on a line of its own, and trimming leaves "191", so ReadInteger still parses it.
    WriteBytes(name, "<Config>" + end + "  <Left>" + end + " 191" + end + "</Left>" + end + "  <Text>first line   " +
                         end + "   second</Text>" + end + "</Config>" + end);
    TRecordingXmlDocument document(name);
    EXPECT_TRUE(document.LoadResult);
    int32_t left = 0;
    EXPECT_TRUE(document.Root->ReadInteger(u"Left", left));
    EXPECT_EQ(left, 191);
    WideString text;
    EXPECT_TRUE(document.Root->ReadString(u"Text", text));
    EXPECT_EQ(Utf8(text), "first linesecond");
  }
}

// A failed load leaves the bare Config root but keeps the name, so a save with an empty name
// writes to that name and creates the file.
TEST_F(XmlFiles, MissingFile) {
  const WideString name = Folder.WideFile("missing.config");
  TRecordingXmlDocument document(name);
  EXPECT_FALSE(document.LoadResult);
  EXPECT_EQ(XmlReference::Dump(*document.Root), "[Config] text=\"\"\n");
  EXPECT_EQ(Utf8(document.FileName), Utf8(name));
  EXPECT_EQ(document.Log.Messages.size(), 1u);  // only the loading message
  EXPECT_TRUE(document.SaveToFile(WideString()));
  EXPECT_EQ(ReadBytes(name).substr(0, 5), "<? xm");
}

// FileName is taken from the first load only, because it is empty then; the second load keeps it,
// and its elements are added beside the first file's.
TEST_F(XmlFiles, LoadFromFileNames) {
  const WideString first = Folder.WideFile("first.config"), second = Folder.WideFile("second.config");
  WriteBytes(first, "<Config><A>1</A></Config>");
  WriteBytes(second, "<Config><B>2</B></Config>");
  TVornXmlDocument1 document(WideString(), nullptr);
  EXPECT_TRUE(document.LoadFromFile(first));
  EXPECT_EQ(Utf8(document.FileName), Utf8(first));  // an empty FileName takes the name used
  EXPECT_TRUE(document.LoadFromFile(second));
  EXPECT_EQ(Utf8(document.FileName), Utf8(first));
  EXPECT_TRUE(document.Root->HasChild(u"A"));  // reading adds to the tree
  EXPECT_TRUE(document.Root->HasChild(u"B"));
  EXPECT_FALSE(document.LoadFromFile(Utf8ToWide(Folder.Path().string())));  // a folder cannot be opened
}

// Lets this process map at most AGrowth more bytes than it has now (measured
// from what it has: a sanitized build has reserved terabytes already).
void LimitMemoryGrowth(rlim_t AGrowth) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line) && !line.starts_with("VmSize:")) {
  }
  const rlim_t now = std::stoull(line.substr(line.find_first_of("0123456789"))) * 1024;
  const struct rlimit memory = {now + AGrowth, now + AGrowth};
  ::setrlimit(RLIMIT_AS, &memory);
}

// Only regular files are read, and none larger than a configuration can be;
// nothing else may hang or exhaust the program. Each read runs in a child
// that is ended when it takes too long or too much memory.
TEST_F(XmlFiles, OnlyRegularFilesOfAConfigurationsSizeAreRead) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo((Folder / "fifo.config").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Folder / "zero.config");
  fs::create_symlink("fifo.config", Folder / "fifo-link.config");
  const std::string large = Folder.File("large.config");
  WriteBytes(large, "<Config><A>1</A></Config>");
  // 64 << 20 is 67,108,864, so the file is one byte over the 64 MB named in the refusal;
  // resize_file pads it with zero bytes.
  fs::resize_file(large, (64u << 20) + 1);
  for (const char* file : {"fifo.config", "fifo-link.config", "zero.config", "large.config"}) {
    SCOPED_TRACE(file);
    const WideString name = Folder.WideFile(file);
    TChildProcess reader([&] {
      LimitMemoryGrowth(1u << 30);
      try {
        TRecordingXmlDocument document(name);
        if (document.LoadResult || XmlReference::Dump(*document.Root) != "[Config] text=\"\"\n") return 1;
        const bool tooLarge = std::string(file) == "large.config";
        const WideString refusal = u"XML файл \"" + name + u"\" не загружен: он больше 64 МБ";
        // Only the oversized file may log the size refusal; the other three must fail without it.
        return document.Log.Contains(refusal) == tooLarge ? 0 : 2;
      } catch (...) {
        return 3;
      }
    });
    EXPECT_EQ(reader.Wait(std::chrono::seconds(30)), 0);
  }
}

// A save under another name writes only that file: FileName stays, and no file appears at that
// name.
TEST_F(XmlFiles, SaveToOtherNameKeepsFileName) {
  TVornXmlDocument1 document(WideString(), nullptr);
  document.FileName = Folder.WideFile("own.config");
  EXPECT_TRUE(document.SaveToFile(Folder.WideFile("other.config")));
  EXPECT_EQ(Utf8(document.FileName), Utf8(Folder.WideFile("own.config")));
  EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "own.config"));
}

// Failed saves: the old file stays byte for byte, no temporary file stays.
class XmlFailedSave : public XmlFiles {
 protected:
  // The 100,000-character value makes the new file far larger than the 4096-byte size limit that
  // the disk-full test sets, so that save must fail part way through writing.
  void SetUp() override {
    Name = Folder.WideFile("keep.config");
    WriteBytes(Name, OldContents);
    Document.Root->GetChild(u"Big")->WriteString(u"Value", WideString(100000, u'x'));
  }
  // The old bytes are unchanged and keep.config is the only entry, so no temporary file survived
  // the failure.
  void ExpectOldFileKept() {
    EXPECT_EQ(ReadBytes(Name), OldContents);
    EXPECT_EQ(Folder.Entries(), std::vector<std::string>{"keep.config"});
  }

  const std::string OldContents = "<Config><Old>1</Old></Config>\r\n";
  WideString Name;
  TVornXmlDocument1 Document{WideString(), nullptr};
};

TEST_F(XmlFailedSave, DiskFullKeepsTheOldFile) {
  // A file size limit makes the writes fail as a full disk would, whoever
  // runs the test.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, writing past the size limit makes the write fail with an error instead
  // of ending the process.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The limit and the handler are restored at once, before any expectation, so nothing after the
  // save runs under them.
  const bool saved_ok = Document.SaveToFile(Name);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved_ok);
  ExpectOldFileKept();
}

TEST_F(XmlFailedSave, UnwritableFolderKeepsTheOldFile) {
  namespace fs = std::filesystem;
  // Readable and enterable by everyone, writable by nobody; the file too, or
  // its owner's save rewrites it in place.
  fs::permissions(ToSysPath(Name), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The file is made read-only as well; a writable file would be rewritten in place and the save
  // would succeed.
  fs::permissions(Folder.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The lambda returns the save's bool, so 0 here means the save reported failure.
  const int answer = RunUnprivileged([&] { return Document.SaveToFile(Name); });
  // Write access is given back before any assertion can end the test.
  fs::permissions(Folder.Path(), fs::perms::owner_all);
  ASSERT_NE(answer, ChildStillPrivileged) << "could not drop privileges";
  EXPECT_EQ(answer, 0);
  ExpectOldFileKept();
}

// A missing parent folder, a directory under the target name (which must stay a directory) and an
// empty name given to a document without a FileName all fail without touching keep.config.
TEST_F(XmlFailedSave, MissingFolderOrFolderInTheWay) {
  EXPECT_FALSE(Document.SaveToFile(Folder.WideFile("no/such/folder.config")));
  std::filesystem::create_directory(Folder.Path() / "dir.config");
  EXPECT_FALSE(Document.SaveToFile(Folder.WideFile("dir.config")));
  EXPECT_TRUE(std::filesystem::is_directory(Folder.Path() / "dir.config"));
  std::filesystem::remove(Folder.Path() / "dir.config");
  TVornXmlDocument1 unnamed(WideString(), nullptr);
  EXPECT_FALSE(unnamed.SaveToFile(WideString()));
  ExpectOldFileKept();
}

// Each case uses a fresh document, so its log holds exactly one error: the file name and the cause
// that the save gives for it.
TEST_F(XmlFailedSave, SaysWhyInTheLog) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo((Folder / "fifo.config").c_str(), 0600), 0);
  const struct {
    const char* File;
    AnsiString Cause;
  } cases[] = {{"no/such/folder.config", SystemErrorText(ENOENT)},
               {"fifo.config", "это не обычный файл"_ansi},
               {"", "имя файла не задано"_ansi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TRecordingXmlDocument document;
    const WideString name = *c.File ? Folder.WideFile(c.File) : WideString();
    EXPECT_FALSE(document.SaveToFile(name));
    EXPECT_EQ(document.Log.Messages,
              (std::vector<TLoggedMessage>{
                  {lgGeneral, ltError, u"Ошибка сохранения XML файла \"" + name + u"\": " + AnsiToWide(c.Cause)}}));
  }
  // The failed save left the fifo a fifo; it is removed so that the folder check sees only
  // keep.config.
  EXPECT_TRUE(fs::is_fifo(Folder / "fifo.config"));
  fs::remove(Folder / "fifo.config");
  ExpectOldFileKept();
}

// A configuration linked from elsewhere stays linked: the save goes to the
// end of the chain, its temporary file beside that, and the links stay.
TEST_F(XmlFiles, SaveThroughLinksWritesTheirTarget) {
  namespace fs = std::filesystem;
  fs::create_directories(Folder / "dotfiles" / "chat");
  WriteBytes(Folder / "dotfiles" / "chat" / "real.config", "old");
  fs::create_symlink("chat/real.config", Folder / "dotfiles" / "middle.config");
  fs::create_symlink(Folder / "dotfiles" / "middle.config", Folder / "VXAgentChat.config");
  fs::create_symlink("dotfiles/chat/new.config", Folder / "dangling.config");
  TRecordingXmlDocument document;
  document.Root->GetChild(u"FormMain")->WriteInteger(u"Left", 191);
  // The saved bytes are the tree's text in ANSI with a final CR LF.
  const std::string expected = WideToAnsi(document.GetXml()) + "\r\n";
  for (const char* link : {"VXAgentChat.config", "dangling.config"}) {
    SCOPED_TRACE(link);
    EXPECT_TRUE(document.SaveToFile(Folder.WideFile(link)));
    EXPECT_TRUE(fs::is_symlink(Folder / link));
    EXPECT_EQ(ReadBytes(Folder / link), expected);
  }
  EXPECT_TRUE(fs::is_symlink(Folder / "dotfiles" / "middle.config"));
  EXPECT_EQ(ReadBytes(Folder / "dotfiles" / "chat" / "real.config"), expected);
  EXPECT_EQ(ReadBytes(Folder / "dotfiles" / "chat" / "new.config"), expected);
  EXPECT_EQ(fs::read_symlink(Folder / "VXAgentChat.config"), Folder / "dotfiles" / "middle.config");
  // Only real.config and new.config remain in chat: the temporary files created beside the targets
  // are gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder / "dotfiles" / "chat"), fs::directory_iterator()), 2);

  // A link to itself cannot be resolved, and the save fails with the system's ELOOP text.
  fs::create_symlink("loop.config", Folder / "loop.config");
  EXPECT_FALSE(document.SaveToFile(Folder.WideFile("loop.config")));
  EXPECT_TRUE(document.Log.Contains(u"Ошибка сохранения XML файла \"" + Folder.WideFile("loop.config") + u"\": " +
                                    AnsiToWide(SystemErrorText(ELOOP))));
}

// A file the user may write in a folder the user may not: the file is
// rewritten in place.
TEST_F(XmlFiles, WritableFileInAnUnwritableFolderIsRewrittenInPlace) {
  namespace fs = std::filesystem;
  const WideString name = Folder.WideFile("shared.config");
  // The 5000 leading spaces make the old file longer than the new text, so an in-place rewrite
  // must also cut it short for the bytes to match exactly.
  WriteBytes(name, std::string(5000, ' ') + "<Config><Old>1</Old></Config>");
  fs::permissions(ToSysPath(name), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                       ~fs::perms::others_exec);
  fs::permissions(Folder.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  TVornXmlDocument1 document(WideString(), nullptr);
  document.Root->GetChild(u"FormMain")->WriteInteger(u"Left", 191);
  // Unlike the failed-save test, this lambda maps success to 0.
  const int answer = RunUnprivileged([&] { return document.SaveToFile(name) ? 0 : 1; });
  fs::permissions(Folder.Path(), fs::perms::owner_all);
  ASSERT_NE(answer, ChildStillPrivileged) << "could not drop privileges";
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(ReadBytes(name), WideToAnsi(document.GetXml()) + "\r\n");
  EXPECT_EQ(Folder.Entries(), std::vector<std::string>{"shared.config"});
}

// Temporary files of saves that were killed half-way go at the next read;
// those a live copy of the program may be writing stay, as do other files.
TEST_F(XmlFiles, ReadingRemovesLeftoversOfKilledSaves) {
  namespace fs = std::filesystem;
  const std::string file = "VXAgentChat.config";
  WriteBytes(Folder / file, "<Config><A>1</A></Config>");
  const auto temporary = [&](pid_t AProcess, int ACounter) {
    return file + ".~" + std::to_string(AProcess) + "." + std::to_string(ACounter);
  };
  // The pid of a child that has exited and been waited for no longer names a running process.
  pid_t gone = 0;
  {
    TChildProcess ended([] { return 0; });
    gone = ended.Pid();
    ASSERT_EQ(ended.Wait(), 0);
  }
  // This child runs another program, so its pid is alive but not a copy of this program.
  TChildProcess otherProgram([] {
    ::execl("/bin/sleep", "sleep", "600", nullptr);
    return 127;
  });
  // A paused fork of this test binary stands for a running copy of the program, whose temporary
  // file must stay.
  TChildProcess liveCopy([] {
    ::pause();
    return 0;
  });
  const fs::path otherExe = "/proc/" + std::to_string(otherProgram.Pid()) + "/exe";
  // Waits up to 3000 × 10 ms for the exec to take effect, so the other program's pid really shows
  // "sleep" when the load runs.
  for (int wait = 0; wait < 3000 && fs::read_symlink(otherExe).filename() != "sleep"; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  const std::vector<std::string> removed = {temporary(gone, 0), temporary(gone, 17), temporary(otherProgram.Pid(), 0)};
  // Besides the live copy's and this process's own files, these names differ from the pattern by
  // another base file, an added suffix, a missing counter or a pid that is not a number.
  const std::vector<std::string> kept = {file,
                                         temporary(liveCopy.Pid(), 0),
                                         temporary(::getpid(), 3),
                                         "other.config.~" + std::to_string(gone) + ".0",
                                         temporary(gone, 0) + ".bak",
                                         file + ".~" + std::to_string(gone),
                                         file + ".~x.0",
                                         file + ".old"};
  for (const auto& name : removed) WriteBytes(Folder / name, "half");
  for (const auto& name : kept) WriteBytes(Folder / name, "kept");
  TRecordingXmlDocument document(Folder.WideFile(file));
  EXPECT_TRUE(document.LoadResult);
  std::vector<std::string> entries = Folder.Entries(), expected = kept;
  std::sort(entries.begin(), entries.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

// The system's error texts come in the locale's encoding (UTF-8) and go into
// messages converted like every other text. /proc/self/mem is a regular
// file whose first page cannot be read.
TEST_F(XmlFiles, SystemErrorTextsInMessagesAreConverted) {
  // The child changes the environment and the locale, so nothing leaks into the other tests; code
  // 3 means the system has no Russian texts and the test is skipped.
  constexpr int NoTranslations = 3;
  const WideString unsaved = Folder.WideFile("no/such.config");
  TChildProcess child([&] {
    ::setenv("LANGUAGE", "ru", 1);
    if (!std::setlocale(LC_ALL, "C.UTF-8") || std::string(std::strerror(EIO)) == "Input/output error")
      return NoTranslations;
    TRecordingXmlDocument document;
    try {
      // /proc/self/mem opens as a regular file but its first page cannot be read; the read error
      // must come as an exception whose text is converted from the locale's UTF-8.
      document.LoadFromFile(u"/proc/self/mem");
      return 1;
    } catch (const std::exception& error) {
      if (AnsiString(error.what()) != "Ошибка чтения файла \"/proc/self/mem\": Ошибка ввода/вывода"_ansi) return 1;
    }
    document.SaveToFile(unsaved);
    return document.Log.Contains(u"Ошибка сохранения XML файла \"" + unsaved + u"\": Нет такого файла или каталога")
               ? 0
               : 2;
  });
  const int answer = child.Wait();
  if (answer == NoTranslations) GTEST_SKIP() << "no translated system texts here";
  EXPECT_EQ(answer, 0);
}

// The file is replaced, but its 0600 mode is carried over to the new one.
TEST_F(XmlFiles, SaveKeepsPermissionsOfTheOldFile) {
  const WideString name = Folder.WideFile("private.config");
  WriteBytes(name, "old");
  std::filesystem::permissions(ToSysPath(name),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  TVornXmlDocument1 document(WideString(), nullptr);
  EXPECT_TRUE(document.SaveToFile(name));
  EXPECT_EQ(std::filesystem::status(ToSysPath(name)).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The file text as the reader sees it: lines end at CR, LF or CR LF, each
// is trimmed, and they are joined with nothing between.
WideString JoinedLines(const std::string& ABytes) {
  // Worked example: the bytes "ab \r\n cd" become "ab" and "cd", joined as "abcd".
  WideString result;
  size_t start = 0;
  while (start < ABytes.size()) {
    size_t end = ABytes.find_first_of("\r\n", start);
    // The last line is taken even without a line end; start then reaches the size and the loop
    // ends.
    if (end == std::string::npos) end = ABytes.size();
    result += XmlReference::Trim(AnsiToWide(ABytes.substr(start, end - start)), 3);
    // CR LF counts as one end and a lone CR or LF as one, so "\r\r\n" leaves only an empty piece,
    // which adds nothing.
    start = end + (ABytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return result;
}

// Bad files give a clear answer: a result, no crash, no hang; the tree is
// the one the rules give for the file's text.
TEST_F(XmlFiles, BadFiles) {
  std::string binary;
  // Fixed, repeatable bytes; 70000 of them, more than 65536.
  for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>((i * 7919 + i / 300) % 256));
  // The declaration line with its CR LF takes 23 bytes and "<Config>\r\n" another 10, so byte 33
  // starts "  <A b=\"1\">x</A>\r\n".
  const std::string wellFormed = "<?xml version=\"1.0\"?>\r\n<Config>\r\n  <A b=\"1\">x</A>\r\n</Config>\r\n";
  const struct {
    const char* Name;
    std::string Bytes;
    bool Result;
  } cases[] = {
      {"empty", "", true},
      {"truncated in a tag", wellFormed.substr(0, 40), false},
      {"truncated in a quote", wellFormed.substr(0, 41), false},
      {"truncated after a child", wellFormed.substr(0, 50), true},
      {"binary", binary, false},
      {"lone <", "<", false},
      {"lone >", ">", true},
      {"unterminated quote", "<Config a=\"1><B>2</B></Config>", true},
      {"only declaration", "<?xml version=\"1.0\"?>", true},
      {"zero bytes", std::string(10, '\0'), true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const WideString name = Folder.WideFile("bad.config");
    WriteBytes(name, test.Bytes);
    TRecordingXmlDocument document(name);
    TRecordingXmlDocument reference;
    // The reference reader, given the text as the file reader joins it, decides the expected
    // result; the binary case has no fixed result, only this agreement.
    const bool expected = XmlReference::LoadXml(reference, JoinedLines(test.Bytes));
    EXPECT_EQ(document.LoadResult, expected);
    if (test.Name != std::string("binary")) {
      EXPECT_EQ(document.LoadResult, test.Result);
    }
    EXPECT_EQ(XmlReference::Dump(*document.Root), XmlReference::Dump(*reference.Root));
  }
}

TEST_F(XmlFiles, LargeFile) {
  // Fifty megabytes of configuration-shaped text.
  std::string text = "<?xml version=\"1.0\"?>\r\n<Config>\r\n";
  const std::string item = "  <Item id=\"12345\" kind=\"setting\">\r\n    <Left>191</Left>\r\n"
                           "    <Caption>Text &lt;value&gt;</Caption>\r\n  </Item>\r\n";
  while (text.size() < 50u * 1024 * 1024) text += item;
  text += "</Config>\r\n";
  const WideString name = Folder.WideFile("large.config");
  WriteBytes(name, text);
  // A name given to the constructor loads that file at once.
  TVornXmlDocument1 document(name, nullptr);
  const int32_t items = document.Root->ChildCount();
  EXPECT_GT(items, 400000);
  WideString caption;
  // Reading the last item's Caption shows that the file was read to its end and that the entities
  // were decoded.
  EXPECT_TRUE(document.Root->Children.GetItem(items - 1)->ReadString(u"Caption", caption));
  EXPECT_EQ(Utf8(caption), "Text <value>");
}

TEST_F(XmlFiles, EveryByteOfATextSurvivesLoadAndSave) {
  // Every byte value but the line ends and the tag brackets, and a name a
  // UTF-8 editor wrote ("Иван": D0 98 D0 B2 D0 B0 D0 BD).
  std::string text = "a";
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r' && b != '<' && b != '>') text.push_back(static_cast<char>(b));
  text += "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBDz";
  const WideString name = Folder.WideFile("bytes.config");
  WriteBytes(name, "<Config><Text>" + text + "</Text></Config>");
  std::string saved;
  // The first round reads the written file and saves it; the second reads that save and saves
  // again, so the text must appear as written both times and the second file must equal the first
  // byte for byte.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TVornXmlDocument1 document(name, nullptr);
    ASSERT_TRUE(document.SaveToFile(WideString()));
    const std::string bytes = ReadBytes(name);
    EXPECT_NE(bytes.find("<Text>" + text + "</Text>"), std::string::npos);
    if (round > 0) {
      EXPECT_EQ(bytes, saved);
    }
    saved = bytes;
  }
}

}  // namespace
