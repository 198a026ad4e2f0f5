#include "unKbWorkgroup.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <cstdlib>
#include <memory>

#include "unExceptions.h"
#include "unFormat.h"
#include "unPaths.h"

namespace {

constexpr int SaltSize = 16;
constexpr int HashSize = 32;

struct TStatementCloser {
  void operator()(sqlite3_stmt* AStatement) const { sqlite3_finalize(AStatement); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, TStatementCloser>;

struct TDatabaseCloser {
  void operator()(sqlite3* ADatabase) const { sqlite3_close(ADatabase); }
};

[[noreturn]] void RaiseSQLite(sqlite3* ADatabase) {
  throw EDatabaseError(Utf8ToAnsi(ADatabase ? sqlite3_errmsg(ADatabase) : "out of memory"));
}

TStatement Prepare(sqlite3* ADatabase, std::string_view ASql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(ADatabase, ASql.data(), static_cast<int>(ASql.size()), &statement, nullptr) != SQLITE_OK)
    RaiseSQLite(ADatabase);
  return TStatement(statement);
}

void BindText(sqlite3* ADatabase, sqlite3_stmt* AStatement, int AIndex, const std::string& AText) {
  if (sqlite3_bind_text(AStatement, AIndex, AText.data(), static_cast<int>(AText.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    RaiseSQLite(ADatabase);
}

void BindBlob(sqlite3* ADatabase, sqlite3_stmt* AStatement, int AIndex, const std::string& ABytes) {
  if (sqlite3_bind_blob(AStatement, AIndex, ABytes.data(), static_cast<int>(ABytes.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    RaiseSQLite(ADatabase);
}

std::string ColumnBytes(sqlite3_stmt* AStatement, int AIndex) {
  const void* bytes = sqlite3_column_blob(AStatement, AIndex);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(AStatement, AIndex)))
               : std::string();
}

std::string RandomSalt() {
  std::string salt(SaltSize, '\0');
  for (char& byte : salt) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return salt;
}

bool SameBytes(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < A.size(); ++i) difference |= static_cast<unsigned char>(A[i] ^ B[i]);
  return difference == 0;
}

}  // namespace

// HMAC-SHA256 with the padded key blocks prepared once: each of the many
// rounds is then two plain hashes.
class THmacSha256 {
 public:
  explicit THmacSha256(std::string_view AKey) {
    QByteArray key(AKey.data(), static_cast<qsizetype>(AKey.size()));
    if (key.size() > BlockSize) key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    key.resize(BlockSize, '\0');
    FInner = key;
    FOuter = key;
    for (qsizetype i = 0; i < BlockSize; ++i) {
      FInner[i] = static_cast<char>(FInner[i] ^ 0x36);
      FOuter[i] = static_cast<char>(FOuter[i] ^ 0x5c);
    }
  }

  QByteArray Sign(const QByteArray& AMessage) const {
    return QCryptographicHash::hash(FOuter + QCryptographicHash::hash(FInner + AMessage, QCryptographicHash::Sha256),
                                    QCryptographicHash::Sha256);
  }

 private:
  static constexpr qsizetype BlockSize = 64;
  QByteArray FInner;
  QByteArray FOuter;
};

std::string Pbkdf2Sha256(std::string_view APassword, std::string_view ASalt, int AIterations) {
  const THmacSha256 hmac(APassword);
  // One block: the result is exactly the hash size.
  QByteArray block = hmac.Sign(QByteArray(ASalt.data(), static_cast<qsizetype>(ASalt.size())) +
                               QByteArray::fromHex("00000001"));
  QByteArray result = block;
  for (int i = 1; i < AIterations; ++i) {
    block = hmac.Sign(block);
    for (qsizetype k = 0; k < result.size(); ++k) result[k] = static_cast<char>(result[k] ^ block[k]);
  }
  return std::string(result.constData(), static_cast<size_t>(result.size()));
}

void WorkgroupInitialize(sqlite3* ADatabase) {
  const char* sql =
      "CREATE TABLE \"Accounts\" (\"Name\" text NOT NULL PRIMARY KEY COLLATE NOCASE, \"Scheme\" text NOT NULL, "
      "\"Iterations\" integer NOT NULL, \"Salt\" blob NOT NULL, \"Hash\" blob NOT NULL)";
  if (sqlite3_exec(ADatabase, sql, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSQLite(ADatabase);
}

void WorkgroupAddAccount(sqlite3* ADatabase, const WideString& AUser, const WideString& APassword) {
  const std::string salt = RandomSalt();
  TStatement insert = Prepare(ADatabase,
                              "INSERT INTO \"Accounts\" (\"Name\", \"Scheme\", \"Iterations\", \"Salt\", \"Hash\") "
                              "VALUES (?, ?, ?, ?, ?)");
  BindText(ADatabase, insert.get(), 1, WideToUtf8(AUser));
  BindText(ADatabase, insert.get(), 2, WorkgroupScheme);
  sqlite3_bind_int(insert.get(), 3, WorkgroupIterations);
  BindBlob(ADatabase, insert.get(), 4, salt);
  BindBlob(ADatabase, insert.get(), 5, Pbkdf2Sha256(WideToUtf8(APassword), salt, WorkgroupIterations));
  if (sqlite3_step(insert.get()) != SQLITE_DONE) RaiseSQLite(ADatabase);
}

bool WorkgroupAdmits(sqlite3* ADatabase, const WideString& AUser, const WideString& APassword) {
  TStatement select = Prepare(
      ADatabase, "SELECT \"Scheme\", \"Iterations\", \"Salt\", \"Hash\" FROM \"Accounts\" WHERE \"Name\" = ?");
  BindText(ADatabase, select.get(), 1, WideToUtf8(AUser));
  const int step = sqlite3_step(select.get());
  if (step == SQLITE_DONE) return false;
  if (step != SQLITE_ROW) RaiseSQLite(ADatabase);
  const auto scheme = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
  const int iterations = sqlite3_column_int(select.get(), 1);
  const std::string salt = ColumnBytes(select.get(), 2);
  const std::string hash = ColumnBytes(select.get(), 3);
  if (scheme == nullptr || std::string_view(scheme) != WorkgroupScheme || iterations < 1 || hash.size() != HashSize)
    return false;
  return SameBytes(Pbkdf2Sha256(WideToUtf8(APassword), salt, iterations), hash);
}

void WorkgroupCheckLogin(const WideString& AFileName, const WideString& AUser, const WideString& APassword) {
  bool admitted = false;
  try {
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(ToSysPath(AFileName).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, TDatabaseCloser> database(handle);
    if (opened != SQLITE_OK) RaiseSQLite(handle);
    admitted = WorkgroupAdmits(handle, AUser, APassword);
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(Format("Файл рабочей группы \"%s\" не читается: %s"_ansi, {AFileName, error.Message()}));
  }
  if (!admitted) throw EDatabaseError("Неверное имя пользователя или пароль"_ansi);
}

WideString DataBasePasswordSetting() {
  const char* value = std::getenv(DataBasePasswordVariable);
  return value && *value ? Utf8ToWide(value) : WideString(DataBasePasswordDefault);
}
