/*
 * Tests the MSAccess_Check wrappers that load the check library from a folder. A missing or
 * unloadable library gives false with nothing logged, and the folder may lack its trailing
 * separator. The stub library shows how answers, log calls and thrown exceptions come back.
 * LibraryParams, which turns library log arguments into format values, is tested on each tag.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "checkdb/CheckFixture.h"
#include "unExceptions.h"

using ::testing::HasSubstr;

namespace {

class Wrappers : public CheckFiles {
 protected:
  void SetUp() override { CreateDataDatabase(File("data.mdb")); }
  struct TAnswers {
    bool User, Data, Descr;
  };
  TAnswers CheckAll(const WideString& ADllPath, const TAddToLog& ALogProc) {
    return {MSAccess_CheckUser(ADllPath, File("data.mdb"), ALogProc),
            MSAccess_CheckData(ADllPath, File("data.mdb"), SourceAdoStruct, ALogProc),
            MSAccess_CheckDescr(ADllPath, File("data.mdb"), SourceAdoStruct, ALogProc)};
  }
};

TEST_F(Wrappers, MissingOrBrokenLibraryAnswersFalseSilently) {
  std::filesystem::create_directory(SysFile("broken"));
  // The file exists under the library's name but is no loadable library.
  std::ofstream(SysFile("broken/ZEL_CheckDB_MSAccess.dll")) << "MZ not a library";
  for (const WideString& folder : {File("nowhere"), File("broken"), File("broken/")}) {
    SCOPED_TRACE(WideToUtf8(folder));
    const TAnswers answers = CheckAll(folder, Log.AddHandler());
    EXPECT_FALSE(answers.User);
    EXPECT_FALSE(answers.Data);
    EXPECT_FALSE(answers.Descr);
  }
  EXPECT_EQ(Log.All(), "");
}

TEST_F(Wrappers, FolderWithOrWithoutTrailingSeparator) {
  WideString folder = ModulesFolder();
  // Drops the trailing separator that BuildFolder appends.
  folder.pop_back();
  EXPECT_TRUE(MSAccess_CheckUser(folder, File("data.mdb"), Log.AddHandler())) << Log.All();
  EXPECT_TRUE(MSAccess_CheckData(ModulesFolder(), File("data.mdb"), SourceAdoStruct, Log.AddHandler())) << Log.All();
}

TEST_F(Wrappers, StandInLibrary) {
  // CheckDBUser answers 0x101 and only its low byte 0x01 counts, so User is true; CheckDBData's
  // exception becomes one error under lgDataBase that quotes its text.
  const TAnswers answers = CheckAll(BuildFolder("tests/checkdb-stub"), Log.AddHandler());
  EXPECT_TRUE(answers.User) << "the low byte of the answer";
  EXPECT_FALSE(answers.Data);
  EXPECT_FALSE(answers.Descr) << "missing export";
  ASSERT_EQ(Log.Messages.size(), 2u) << Log.All();
  EXPECT_EQ(Log.Messages[0].Group, lgUser);
  EXPECT_EQ(Log.Messages[0].Utf8(), "stub " + SysFile("data.mdb") + " 1099511627776");
  EXPECT_EQ(Log.Messages[1].Group, lgDataBase);
  EXPECT_EQ(Log.Messages[1].Type, ltError);
  EXPECT_EQ(Log.Messages[1].Utf8(), Utf8("Ошибка при проверке БД \"boom\" <unDBGlobals.MSAccess_CheckData>"_ansi));
}

TEST_F(Wrappers, LogProcedureMayBeEmptyOrFail) {
  // With the file gone every check fails and tries to log, so both the null procedure and the
  // throwing one are reached; the wrappers still just answer false.
  std::filesystem::remove(SysFile("data.mdb"));
  const TAnswers silent = CheckAll(ModulesFolder(), nullptr);
  EXPECT_FALSE(silent.User || silent.Data || silent.Descr);
  const TAnswers failing = CheckAll(ModulesFolder(), [](TLogGroupMessage, TLogTypeMessage, const AnsiString&,
                                                        const TVarRecs&) -> bool { throw Exception("log is down"); });
  EXPECT_FALSE(failing.User || failing.Data || failing.Descr);
}

TEST_F(Wrappers, PathsTravelAsWindows1251) {
  // The file name holds Cyrillic letters, so the path must survive conversion on its way to the
  // library.
  const WideString file = FromSysPath(Folder.File(Utf8("База знаний.mdb"_ansi)));
  CreateDataDatabase(file);
  EXPECT_TRUE(MSAccess_CheckUser(ModulesFolder(), file, Log.AddHandler())) << Log.All();
  EXPECT_TRUE(MSAccess_CheckData(ModulesFolder(), file, SourceAdoStruct, Log.AddHandler())) << Log.All();
}

TEST(LibraryParams, ConvertsEachTag) {
  TLibraryVarRec params[4]{};
  params[0].VType = lvtInteger;
  params[0].VInteger = -7;
  params[1].VType = lvtInt64;
  params[1].VInt64 = 1LL << 40;
  params[2].VType = lvtAnsiString;
  params[2].VAnsiString = "Фрейм"_ansi;
  params[3].VType = lvtExtended;
  params[3].VExtended = 2.5;
  // The count is the last index, so 3 converts all four values; 1 << 40 prints as 1099511627776.
  EXPECT_EQ(Format("%d %d %s %g", LibraryParams(params, 3)), "-7 1099511627776 Фрейм 2.5"_ansi);
  // A count of -1 or a null array yields no values.
  EXPECT_TRUE(LibraryParams(params, -1).empty());
  EXPECT_TRUE(LibraryParams(nullptr, 3).empty());
  // Count 0 still converts params[0], so its unknown tag 99 raises EConvertError.
  params[0].VType = 99;
  EXPECT_THROW(LibraryParams(params, 0), EConvertError);
}

}  // namespace
