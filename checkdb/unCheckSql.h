// The CHECK constraints of the columns, read from the CREATE TABLE text that
// SQLite keeps for a table (it keeps the text as written; renames rewrite
// the names in it). Texts are Windows-1251.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TColumnCheck {
  std::string Text;  // as written: "CHECK (...)"
  std::string Key;   // see SqlKey
};

// NameKey of each column that has CHECK constraints -> those constraints
// in order. Table constraints are left out.
std::map<std::string, std::vector<TColumnCheck>> ColumnChecks(const std::string& ACreateTableSql);
// What two SQL texts must share to mean the same: blanks and comments do
// not count, nor quotes around names, nor the letter case of names and
// keywords; string literals count as written.
std::string SqlKey(const std::string& ASql);
