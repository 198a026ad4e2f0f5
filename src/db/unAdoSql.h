// The SQL that the providers share: inserts, with parameters marked "?"
// (SQLite) or "$" (PostgreSQL) and numbered from 1.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "unAdoProvider.h"

// INSERT of the named columns (or DEFAULT VALUES) ... RETURNING *.
std::string ADOInsertSql(const WideString& ATable, const std::vector<WideString>& AColumns, char AMark);
// The same with AKey first, taken as the larger of parameter 1 (the minimum)
// and the largest stored key plus one; AGreatest is the dialect's function
// for the larger of two values. A key taken meanwhile inserts nothing.
std::string ADONewKeyInsertSql(const WideString& ATable, const WideString& AKey,
                               const std::vector<WideString>& AColumns, char AMark, const char* AGreatest);
// Runs ATry (the new-key insert with its values) until it stores a row; a
// try that finds its key taken sees the row that took it, so few are needed.
TADORow ADOInsertWithNewKey(const std::function<std::optional<TADORow>(const TADORow&)>& ATry, const WideString& AKey,
                            int64_t AMinimum, const TADORow& AValues);
