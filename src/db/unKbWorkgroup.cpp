#include "unKbWorkgroup.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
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
  insert.Bind(1, AUser)
      .Bind(2, AnsiToWide(WorkgroupScheme))
      .Bind(3, int64_t{WorkgroupIterations})
      .BindBlob(4, salt)
      .BindBlob(5, Pbkdf2Sha256(WideToUtf8(APassword), salt, WorkgroupIterations))
      .Step();
}

bool WorkgroupAdmits(sqlite3* ADatabase, const WideString& AUser, const WideString& APassword) {
  TSQLiteStatement select(
      ADatabase, "SELECT \"Scheme\", \"Iterations\", \"Salt\", \"Hash\" FROM \"Accounts\" WHERE \"Name\" = ?");
  if (!select.Bind(1, AUser).Step()) return false;
  const AnsiString scheme = select.ColumnText(0);
  const auto iterations = static_cast<int>(select.ColumnInteger(1));
  const std::string salt = select.ColumnBlob(2);
  const std::string hash = select.ColumnBlob(3);
  if (scheme != WorkgroupScheme || iterations < 1 || hash.size() != HashSize) return false;
  return SameBytes(Pbkdf2Sha256(WideToUtf8(APassword), salt, iterations), hash);
}

void WorkgroupCheckLogin(const WideString& AFileName, const WideString& AUser, const WideString& APassword) {
  bool admitted = false;
  try {
    const TSQLiteDatabase database = OpenSQLite(ToSysPath(AFileName), SQLITE_OPEN_READONLY);
    admitted = WorkgroupAdmits(database.get(), AUser, APassword);
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(Format("Файл рабочей группы \"%s\" не читается: %s"_ansi, {AFileName, error.Message()}));
  }
  if (!admitted) throw EDatabaseError("Неверное имя пользователя или пароль"_ansi);
}

WideString DataBasePasswordSetting() {
  const char* value = std::getenv(DataBasePasswordVariable);
  return value && *value ? Utf8ToWide(value) : WideString(DataBasePasswordDefault);
}
