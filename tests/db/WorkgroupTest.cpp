/*
 * Tests the workgroup account file: the PBKDF2-SHA256 hashing it relies on, login checks against a
 * file made by WorkgroupInitialize and WorkgroupAddAccount, how passwords are stored, accounts
 * written by earlier builds, and the errors for missing or non-database files. The WorkgroupFile
 * fixture makes the file in a temporary folder with the standard account and the default password.
 * It closes its handle before each test body, so WorkgroupCheckLogin opens the file by name.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "db/RawSqlite.h"
#include "unExceptions.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

// Gives two lowercase hex digits per byte, high nibble first, so byte 0x1f becomes "1f"; unsigned
// char keeps bytes above 127 from yielding a negative index.
std::string Hex(const std::string& ABytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : ABytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

// Each expected hash has 64 hex digits, so each derivation must yield 32 bytes; the 2- and
// 4096-iteration cases check that iterations are chained.
TEST(Workgroup, Pbkdf2KnownAnswers) {
  const struct {
    const char* Password;
    const char* Salt;
    int Iterations;
    const char* Hash;
  } cases[] = {
      {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
      {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
  };
  for (const auto& c : cases) {
    // The trace shows the iteration count, which picks out the case apart from the two 1-iteration
    // ones, told apart by their passwords.
    SCOPED_TRACE(c.Iterations);
    EXPECT_EQ(Hex(Pbkdf2Sha256(c.Password, c.Salt, c.Iterations)), c.Hash);
  }
}

class WorkgroupFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FileName = Folder.File("tuvek.mdw");
    TSQLiteDatabase database = OpenOrCreateSqlite(FileName);
    WorkgroupInitialize(database.get());
    // Adds the standard account with the default password; the tests below log in as ZEL with that
    // password.
    WorkgroupAddAccount(database.get(), WorkgroupAccountName, DataBasePasswordDefault);
  }
  TTempFolder Folder;
  std::string FileName;
};

TEST_F(WorkgroupFile, AdmitsTheAccountWithItsPasswordOnly) {
  const WideString file = FromSysPath(FileName);
  EXPECT_NO_THROW(WorkgroupCheckLogin(file, u"ZEL", u"mabrutel"));
  // Account names match in any case, but passwords must match exactly: the capitalized password
  // below is refused.
  EXPECT_NO_THROW(WorkgroupCheckLogin(file, u"zel", u"mabrutel")) << "account names ignore letter case";
  // Each refusal carries the same message whether the account exists or only the password is
  // wrong, so the two cases read alike.
  for (const auto& [user, password] : {std::pair<WideString, WideString>{u"ZEL", u"Mabrutel"}, {u"ZEL", u""},
                                       {u"Admin", u""}, {u"Admin", u"mabrutel"}}) {
    SCOPED_TRACE(WideToUtf8(user + u"/" + password));
    try {
      WorkgroupCheckLogin(file, user, password);
      // Reached only when the check returns instead of throwing.
      ADD_FAILURE() << "admitted";
    } catch (const EDatabaseError& error) {
      EXPECT_EQ(error.Message(), "Неверное имя пользователя или пароль"_ansi);
    }
  }
}

TEST_F(WorkgroupFile, NeverHoldsThePasswordInClear) {
  // The raw bytes of the whole file are searched, free pages included, for the password text.
  std::ifstream in(FileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("mabrutel"), std::string::npos);

  TSQLiteDatabase database = OpenOrCreateSqlite(FileName);
  // A second account with the same password must still get its own salt and therefore its own
  // hash.
  WorkgroupAddAccount(database.get(), u"Other", u"mabrutel");
  TSQLiteStatement count(database.get(), "SELECT count(DISTINCT Salt), count(DISTINCT Hash) FROM Accounts");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnInteger(0), 2) << "each account has its own salt";
  EXPECT_EQ(count.ColumnInteger(1), 2);
  // zel clashes with ZEL: account names are unique regardless of letter case.
  EXPECT_THROW(WorkgroupAddAccount(database.get(), u"zel", u"x"), EDatabaseError);
}

// An account as the earlier hand-written PBKDF2 stored it (the salt the
// bytes 0..15, the setting's default password): files made then still admit.
TEST_F(WorkgroupFile, AccountsStoredByEarlierBuildsStillAdmit) {
  {
    // The inner block closes this handle before WorkgroupCheckLogin opens the file.
    TSQLiteDatabase database = OpenOrCreateSqlite(FileName);
    // The row is written directly with its scheme, iteration count, salt and hash, without
    // WorkgroupAddAccount, so the login below depends only on these stored columns.
    ExecAll(database.get(), {"INSERT INTO Accounts (Name, Scheme, Iterations, Salt, Hash) VALUES ('Earlier', "
                             "'pbkdf2-sha256', 10000, x'000102030405060708090a0b0c0d0e0f', "
                             "x'a059ae485831deab5b40ea75f37d35c85fff924289afba07db02d0ceae084d50')"});
  }
  const WideString file = FromSysPath(FileName);
  EXPECT_NO_THROW(WorkgroupCheckLogin(file, u"Earlier", u"mabrutel"));
  // A trailing space makes it a different password.
  EXPECT_THROW(WorkgroupCheckLogin(file, u"Earlier", u"mabrutel "), EDatabaseError);
}

TEST_F(WorkgroupFile, UnreadableFilesNameTheFile) {
  // The text file is one that exists but is not an SQLite database.
  std::ofstream(Folder.File("text.mdw")) << "not a database";
  // Both the missing file and the non-database file must appear by name in the message.
  for (const char* name : {"missing.mdw", "text.mdw"}) {
    SCOPED_TRACE(name);
    try {
      WorkgroupCheckLogin(FromSysPath(Folder.File(name)), u"ZEL", u"mabrutel");
      ADD_FAILURE() << "admitted";
    } catch (const EDatabaseError& error) {
      EXPECT_NE(error.Message().find(name), std::string::npos) << error.Message();
    }
  }
  // Checking a login must not create the missing file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(Folder.File("missing.mdw"))) << "a check never creates a file";
}

}  // namespace
