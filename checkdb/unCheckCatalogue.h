// What the data check reads of a database: its tables as its catalogue
// describes them, from an SQLite file or a PostgreSQL server. Names and
// texts are Windows-1251.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "unCheckSql.h"
#include "unDBGlobals.h"

struct TColumnInfo {
  std::string Name;
  std::string Type;
  bool NotNull;
  int64_t KeyPosition;      // 1-based place in the primary key, 0 outside it
  std::string Description;  // where the catalogue keeps descriptions
};

struct TIndexInfo {
  std::string Name;
  bool Unique;
  std::vector<std::string> Columns;
};

class TCatalogue {
 public:
  virtual ~TCatalogue() = default;
  // False when there is no such table (letter case ignored).
  virtual bool HasTable(const std::string& ATable) = 0;
  virtual std::vector<TColumnInfo> Columns(const std::string& ATable) = 0;
  // The indexes other than the primary key.
  virtual std::vector<TIndexInfo> Indexes(const std::string& ATable) = 0;
  // NameKey of each column -> its CHECK constraints; where the column types
  // keep the rules themselves there are none.
  virtual std::map<std::string, std::vector<TColumnCheck>> Checks(const std::string& ATable) = 0;
  // What the schema rules declare for a field: its type and its constraint.
  virtual std::string ExpectedType(const TFieldRec& AField) const = 0;
  virtual std::string ExpectedCheck(const TFieldRec& AField) const = 0;
  // Whether column descriptions are kept (and so compared with captions).
  virtual bool KeepsDescriptions() const { return false; }
};

// The catalogue of an SQLite file, opened read-only; raises EDatabaseError
// when the file is no whole database.
std::unique_ptr<TCatalogue> FileCatalogue(const std::string& AFileName);
// The catalogue of the server of a URI; raises EDatabaseError naming the
// cause when it cannot be reached.
std::unique_ptr<TCatalogue> ServerCatalogue(const std::string& AUri);
