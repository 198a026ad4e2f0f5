/*
 * Builds the INSERT statements that both providers share and retries a new-key insert.
 * ADOColumnList makes the quoted column list and the numbered parameter list in one pass, and the
 * two SQL builders wrap them into statements that answer the stored row. ADOInsertWithNewKey puts
 * the minimum in front of the caller's values so that it binds as parameter 1, which is why the
 * new-key statement numbers its columns from 2.
 */
#include "unAdoProvider.h"

#include "unAdoSql.h"
#include "unExceptions.h"
#include "unFormat.h"

namespace {

// After this many tries that each found their key taken, the insert gives up with an error.
constexpr int NewKeyAttempts = 100;

}  // namespace

// AParameters is appended to, never cleared, and each parameter gets the same separator as its
// column; for example columns a, b with mark '$' and AFirst 2 give "a", "b" and "$2, $3".
std::string ADOColumnList(const std::vector<WideString>& AColumns, char AMark, int AFirst, std::string& AParameters) {
  std::string columns;
  for (size_t i = 0; i < AColumns.size(); ++i) {
    const char* separator = i == 0 ? "" : ", ";
    columns += separator + QuoteIdentifier(AColumns[i]);
    AParameters += separator + std::string(1, AMark) + std::to_string(AFirst + static_cast<int>(i));
  }
  return columns;
}

std::string ADOInsertSql(const WideString& ATable, const std::vector<WideString>& AColumns, char AMark) {
  std::string parameters;
  const std::string columns = ADOColumnList(AColumns, AMark, 1, parameters);
  // With no columns the parameter list stays empty too, so the row takes only defaults.
  const std::string values = columns.empty() ? " DEFAULT VALUES" : " (" + columns + ") VALUES (" + parameters + ")";
  return "INSERT INTO " + QuoteIdentifier(ATable) + values + " RETURNING *";
}

std::string ADONewKeyInsertSql(const WideString& ATable, const WideString& AKey,
                               const std::vector<WideString>& AColumns, char AMark, const char* AGreatest) {
  std::string parameters;
  const std::string columns = ADOColumnList(AColumns, AMark, 2, parameters);
  const std::string key = QuoteIdentifier(AKey), table = QuoteIdentifier(ATable);
  const char* separator = columns.empty() ? "" : ", ";
  // The key is the greater of the minimum and the largest stored key plus one, and coalesce makes
  // an empty table count as 0: minimum 10 with a stored maximum of 4 gives 10, and with a stored
  // maximum of 20 gives 21. When the key is taken meanwhile, ON CONFLICT inserts nothing and
  // RETURNING yields no row.
  return "INSERT INTO " + table + " (" + key + separator + columns + ") VALUES ((SELECT " + AGreatest + "(" + AMark +
         "1, coalesce(max(" + key + "), 0) + 1) FROM " + table + ")" + separator + parameters +
         ") ON CONFLICT DO NOTHING RETURNING *";
}

TADORow ADOInsertWithNewKey(const std::function<std::optional<TADORow>(const TADORow&)>& ATry, const WideString& AKey,
                            int64_t AMinimum, const TADORow& AValues) {
  TADORow values{AMinimum};
  values.insert(values.end(), AValues.begin(), AValues.end());
  // The same values go to every try; the statement derives the key afresh each time, so a later
  // try sees the row that took the earlier key.
  for (int attempt = 0; attempt < NewKeyAttempts; ++attempt)
    if (std::optional<TADORow> stored = ATry(values)) return std::move(*stored);
  throw EDatabaseError(Format("Не удалось выделить новое значение поля \"%s\""_ansi, {AKey}));
}
