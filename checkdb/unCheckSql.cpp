/*
 * Finds the CHECK clauses of each column in a CREATE TABLE text and builds keys for comparing SQL.
 * Tokens splits text into words, quoted names, strings and one-character symbols, skipping blanks
 * and comments. Definitions cuts the tokens at top-level commas inside the first bracket pair.
 * Checks takes each top-level CHECK (...) of one column definition, cutting its text from the
 * source by token offsets. Key joins tokens with single spaces, upper-casing all but strings, so
 * spacing, comments, name quotes and case do not count.
 */
#include "unCheckSql.h"

#include <cctype>

#include "unCheckDB.h"

namespace {

struct TToken {
  enum TKind { tkWord, tkName, tkString, tkSymbol } Kind;
  std::string Text;  // a quoted name without its quotes; a string with them
  // Begin and End are byte offsets into the source text, with End one past the last character.
  // They let the CHECK text be cut as written.
  size_t Begin;
  size_t End;
};

bool IsWordChar(char AChar) {
  const auto c = static_cast<unsigned char>(AChar);
  // Bytes of 0x80 and up count as word characters, so Windows-1251 letters stay inside names.
  return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// Only ASCII letters change; other letters keep their case, whatever the locale.
std::string AsciiUpper(std::string AText) {
  for (char& c : AText)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return AText;
}

// The end of a quoted token starting at ABegin; a doubled quote is one
// character of it.
size_t QuotedEnd(const std::string& ASql, size_t ABegin, char AClose) {
  // For 'a''b' starting at 0: 'a' moves i to 2, the doubled quote moves it to 4, 'b' to 5, and the
  // lone quote at 5 returns 6. An unclosed token runs to the end of the text. Brackets have no
  // doubling.
  size_t i = ABegin + 1;
  while (i < ASql.size()) {
    if (ASql[i] != AClose) {
      ++i;
    } else if (AClose != ']' && i + 1 < ASql.size() && ASql[i + 1] == AClose) {
      i += 2;
    } else {
      return i + 1;
    }
  }
  return ASql.size();
}

std::string Unquoted(const std::string& AQuoted) {
  const char close = AQuoted.back();
  std::string text;
  // A doubled quote becomes one character: "a""b" gives a"b, because the second quote is skipped
  // by the extra ++i.
  for (size_t i = 1; i + 1 < AQuoted.size(); ++i) {
    text += AQuoted[i];
    if (AQuoted[i] == close && close != ']') ++i;
  }
  return text;
}

// Returns AAt itself when no comment starts there, which is how Tokens tells. A line comment ends
// after its newline, and an unclosed comment runs to the end.
size_t SkipComment(const std::string& ASql, size_t AAt) {
  if (ASql.compare(AAt, 2, "--") == 0) {
    const size_t end = ASql.find('\n', AAt);
    return end == std::string::npos ? ASql.size() : end + 1;
  }
  if (ASql.compare(AAt, 2, "/*") == 0) {
    const size_t end = ASql.find("*/", AAt + 2);
    return end == std::string::npos ? ASql.size() : end + 2;
  }
  return AAt;
}

std::vector<TToken> Tokens(const std::string& ASql) {
  std::vector<TToken> tokens;
  size_t i = 0;
  while (i < ASql.size()) {
    const size_t begin = i;
    const char c = ASql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (const size_t after = SkipComment(ASql, i); after != i) {
      i = after;
    } else if (c == '\'') {
      i = QuotedEnd(ASql, i, '\'');
      tokens.push_back({TToken::tkString, ASql.substr(begin, i - begin), begin, i});
    } else if (c == '"' || c == '`' || c == '[') {
      i = QuotedEnd(ASql, i, c == '[' ? ']' : c);
      tokens.push_back({TToken::tkName, Unquoted(ASql.substr(begin, i - begin)), begin, i});
    } else if (IsWordChar(c)) {
      while (i < ASql.size() && IsWordChar(ASql[i])) ++i;
      tokens.push_back({TToken::tkWord, ASql.substr(begin, i - begin), begin, i});
    } else {
      // Each other character is its own symbol, so "<=" gives two tokens. Key writes it as "< ="
      // on both sides alike.
      tokens.push_back({TToken::tkSymbol, std::string(1, c), begin, ++i});
    }
  }
  return tokens;
}

bool IsSymbol(const TToken& AToken, char ASymbol) {
  return AToken.Kind == TToken::tkSymbol && AToken.Text[0] == ASymbol;
}

bool IsKeyword(const TToken& AToken, const char* AKeyword) {
  return AToken.Kind == TToken::tkWord && AsciiUpper(AToken.Text) == AKeyword;
}

// Strings keep their quotes and case. Words and quoted names are upper-cased, and names have lost
// their quotes. So check ( "x" > 0 ) gives "CHECK ( X > 0 )".
std::string Key(std::vector<TToken>::const_iterator AFirst, std::vector<TToken>::const_iterator ALast) {
  std::string key;
  for (auto token = AFirst; token != ALast; ++token)
    key += (key.empty() ? "" : " ") + (token->Kind == TToken::tkString ? token->Text : AsciiUpper(token->Text));
  return key;
}

using TTokenRange = std::pair<std::vector<TToken>::const_iterator, std::vector<TToken>::const_iterator>;

// The column definitions and table constraints between the outer brackets.
std::vector<TTokenRange> Definitions(const std::vector<TToken>& ATokens) {
  // Only the first bracket pair is read, and anything after its close is ignored. Commas deeper
  // than depth 1, as in DECIMAL(10,2) or IN (1,2), do not split. Without a closing bracket, the
  // text after the last top-level comma is not returned.
  std::vector<TTokenRange> definitions;
  int depth = 0;
  auto start = ATokens.end();
  for (auto token = ATokens.begin(); token != ATokens.end(); ++token) {
    if (IsSymbol(*token, '(') && depth++ == 0) {
      start = token + 1;
    } else if (IsSymbol(*token, ')') && --depth == 0) {
      definitions.emplace_back(start, token);
      break;
    } else if (IsSymbol(*token, ',') && depth == 1) {
      definitions.emplace_back(start, token);
      start = token + 1;
    }
  }
  return definitions;
}

// A quoted first name such as "Check" is a tkName, not a keyword, so it still counts as a column.
bool IsTableConstraint(const TToken& AFirst) {
  for (const char* keyword : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
    if (IsKeyword(AFirst, keyword)) return true;
  return false;
}

// "CHECK (...)" clauses at the top level of one column definition.
std::vector<TColumnCheck> Checks(const std::string& ASql, const TTokenRange& AColumn) {
  // depth counts brackets so that a CHECK inside a nested expression is not taken.
  std::vector<TColumnCheck> checks;
  int depth = 0;
  for (auto token = AColumn.first; token != AColumn.second; ++token) {
    if (IsSymbol(*token, '(')) ++depth;
    if (IsSymbol(*token, ')')) --depth;
    if (depth != 0 || !IsKeyword(*token, "CHECK")) continue;
    auto last = token + 1;
    // inner finds the bracket that closes the first one after CHECK. Text and Key both run from
    // CHECK through that bracket.
    for (int inner = 0; last != AColumn.second; ++last) {
      if (IsSymbol(*last, '(')) ++inner;
      if (IsSymbol(*last, ')') && --inner == 0) break;
    }
    // A CHECK with no closing bracket ends the search for this column.
    if (last == AColumn.second) break;
    checks.push_back({ASql.substr(token->Begin, last->End - token->Begin), Key(token, last + 1)});
    // The scan resumes after the closing bracket. depth was not changed by the clause's brackets,
    // so it is still 0.
    token = last;
  }
  return checks;
}

}  // namespace

std::map<std::string, std::vector<TColumnCheck>> ColumnChecks(const std::string& ACreateTableSql) {
  const std::vector<TToken> tokens = Tokens(ACreateTableSql);
  std::map<std::string, std::vector<TColumnCheck>> columns;
  for (const TTokenRange& definition : Definitions(tokens)) {
    // Empty definitions, as from "()" or a trailing comma, are skipped, as are table constraints.
    if (definition.first == definition.second || IsTableConstraint(*definition.first)) continue;
    std::vector<TColumnCheck> checks = Checks(ACreateTableSql, definition);
    // The first token is the column name, and a quoted name is already unquoted. A later
    // definition with the same NameKey replaces the earlier one.
    if (!checks.empty()) columns[NameKey(definition.first->Text)] = std::move(checks);
  }
  return columns;
}

std::string SqlKey(const std::string& ASql) {
  const std::vector<TToken> tokens = Tokens(ASql);
  return Key(tokens.begin(), tokens.end());
}
