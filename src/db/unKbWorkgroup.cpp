/*
 * Keeps workgroup accounts in an SQLite table as salted PBKDF2-HMAC-SHA256 hashes computed by
 * libgcrypt. WorkgroupInitialize creates the table, and WorkgroupAddAccount writes a row with a
 * fresh salt, the current scheme and the current iteration count. WorkgroupAdmits reads the row
 * back, recomputes the hash with that row's own salt and iterations, and compares the results in
 * constant time. WorkgroupCheckLogin opens the file read-only around WorkgroupAdmits and turns
 * both outcomes into fixed messages.
 */
#include "unKbWorkgroup.h"

#include <sqlite3.h>

#include <gcrypt.h>

#include <QRandomGenerator>
#include <cstdlib>

#include "unExceptions.h"
#include "unFormat.h"
#include "unPaths.h"
#include "unSQLite.h"

namespace {

constexpr int SaltSize = 16;
constexpr int HashSize = 32;

std::string RandomSalt() {
  std::string salt(SaltSize, '\0');
  // bounded(256) yields 0 to 255, so each of the 16 salt bytes takes any value.
  for (char& byte : salt) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return salt;
}

// libgcrypt wants its version checked before first use; whoever in the
// process comes first finishes its initialisation.
bool GcryptReady() {
  // The static local runs its initialiser once per process, thread-safely. A failed version check
  // is remembered, and every later Pbkdf2Sha256 call then raises.
  static const bool ready = [] {
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    return true;
  }();
  return ready;
}

// In constant time, so the comparison tells nothing about the hash.
bool SameHash(std::string_view AOne, std::string_view AOther) {
  unsigned char difference = 0;
  // Exactly HashSize bytes are read from both sides. Callers must pass at least 32 bytes:
  // WorkgroupAdmits checks the stored length, and Pbkdf2Sha256 always returns 32.
  for (size_t i = 0; i < HashSize; ++i) difference |= static_cast<unsigned char>(AOne[i] ^ AOther[i]);
  return difference == 0;
}

}  // namespace

std::string Pbkdf2Sha256(std::string_view APassword, std::string_view ASalt, int AIterations) {
  std::string hash(HashSize, '\0');
  // Fewer than one iteration is refused before libgcrypt is reached; every failure gives the same
  // message.
  if (AIterations < 1 || !GcryptReady() ||
      gcry_kdf_derive(APassword.data(), APassword.size(), GCRY_KDF_PBKDF2, GCRY_MD_SHA256, ASalt.data(), ASalt.size(),
                      static_cast<unsigned long>(AIterations), HashSize, hash.data()) != 0)
    throw EDatabaseError("PBKDF2-HMAC-SHA256 failed");
  return hash;
}

void WorkgroupInitialize(sqlite3* ADatabase) {
  ExecuteSQLite(ADatabase,
                "CREATE TABLE \"Accounts\" (\"Name\" text NOT NULL PRIMARY KEY COLLATE NOCASE, "
                "\"Scheme\" text NOT NULL, \"Iterations\" integer NOT NULL, \"Salt\" blob NOT NULL, "
                "\"Hash\" blob NOT NULL)");
}

void WorkgroupAddAccount(sqlite3* ADatabase, const WideString& AUser, const WideString& APassword) {
  const std::string salt = RandomSalt();
  TSQLiteStatement insert(ADatabase,
                          "INSERT INTO \"Accounts\" (\"Name\", \"Scheme\", \"Iterations\", \"Salt\", \"Hash\") "
                          "VALUES (?, ?, ?, ?, ?)");
  // The "Name" key uses COLLATE NOCASE, so "Zel" after "ZEL" counts as the same account and the
  // insert breaks the key.
  insert.Bind(1, AUser)
      .Bind(2, AnsiToWide(WorkgroupScheme))
      .Bind(3, int64_t{WorkgroupIterations})
      .BindBlob(4, salt)
      .BindBlob(5, Pbkdf2Sha256(WideToUtf8(APassword), salt, WorkgroupIterations))
      .Step();
}

bool WorkgroupAdmits(sqlite3* ADatabase, const WideString& AUser, const WideString& APassword) {
  TSQLiteStatement select(ADatabase,
                          "SELECT \"Scheme\", \"Iterations\", \"Salt\", \"Hash\" FROM \"Accounts\" WHERE \"Name\" = ?");
  // The comparison uses the column's NOCASE collation. An unknown account gives false, just like a
  // wrong password.
  if (!select.Bind(1, AUser).Step()) return false;
  const AnsiString scheme = select.ColumnText(0);
  const auto iterations = static_cast<int>(select.ColumnInteger(1));
  const std::string salt = select.ColumnBlob(2);
  const std::string hash = select.ColumnBlob(3);
  // A row with another scheme, a nonpositive iteration count or a hash of the wrong length is
  // refused without hashing; fewer than one iteration would make Pbkdf2Sha256 raise.
  if (scheme != WorkgroupScheme || iterations < 1 || hash.size() != HashSize) return false;
  const std::string computed = Pbkdf2Sha256(WideToUtf8(APassword), salt, iterations);
  return SameHash(computed, hash);
}

void WorkgroupCheckLogin(const WideString& AFileName, const WideString& AUser, const WideString& APassword) {
  bool admitted = false;
  try {
    // Opening read-only means a login check never creates or alters the file.
    const TSQLiteDatabase database = OpenSQLite(ToSysPath(AFileName), SQLITE_OPEN_READONLY);
    admitted = WorkgroupAdmits(database.get(), AUser, APassword);
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(Format("Файл рабочей группы \"%s\" не читается: %s"_ansi, {AFileName, error.Message()}));
  }
  if (!admitted) throw EDatabaseError("Неверное имя пользователя или пароль"_ansi);
}

WideString DataBasePasswordSetting() {
  const char* value = std::getenv(DataBasePasswordVariable);
  // An empty variable counts as unset.
  return value && *value ? Utf8ToWide(value) : WideString(DataBasePasswordDefault);
}
