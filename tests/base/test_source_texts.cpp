// Narrow text in the sources is Windows-1251 only through "..."_ansi (or the
// descriptors' "..."_dbt): a Cyrillic literal without it would reach files,
// the log and the check library as UTF-8 under every compiler.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One lexer pass: comments and character literals are skipped; adjacent
// string literals form one group, which a suffix on any piece converts.
class TLiteralScanner {
public:
  explicit TLiteralScanner(std::string AText) : FText(std::move(AText)) {}

  // Line numbers of the groups with narrow non-ASCII text and no suffix.
  std::vector<int> Unconverted() {
    std::vector<int> lines;
    while (FAt < FText.size()) {
      if (SkipCommentOrChar())
        continue;
      if (FText[FAt] == '"') {
        // The line is taken before scanning, so a group spread over several lines reports the line
        // where it starts.
        const int line = Line(FAt);
        if (ScanGroup())
          lines.push_back(line);
        continue;
      }
      ++FAt;
    }
    return lines;
  }

private:
  bool StartsWith(const char *APrefix) const {
    return FText.compare(FAt, std::char_traits<char>::length(APrefix),
                         APrefix) == 0;
  }
  // Counts the newlines before AAt, which costs a pass from the start of the text on each call.
  int Line(size_t AAt) const {
    return 1 + static_cast<int>(
                   std::count(FText.begin(), FText.begin() + AAt, '\n'));
  }
  static bool IsIdentifierChar(char AChar) {
    return std::isalnum(static_cast<unsigned char>(AChar)) || AChar == '_';
  }

  // Returns true after moving FAt past what it skipped; an unclosed block comment runs to the end
  // of the text.
  bool SkipCommentOrChar() {
    if (StartsWith("//")) {
      FAt = FText.find('\n', FAt);
      if (FAt == std::string::npos)
        FAt = FText.size();
      return true;
    }
    if (StartsWith("/*")) {
      const size_t end = FText.find("*/", FAt + 2);
      FAt = end == std::string::npos ? FText.size() : end + 2;
      return true;
    }
    // A quote after a digit separates digits (1'000); otherwise it opens a
    // character.
    if (FText[FAt] == '\'' &&
        !(FAt > 0 &&
          std::isxdigit(static_cast<unsigned char>(FText[FAt - 1])))) {
      // A backslash skips the next character, so '\'' ends at its third quote; the final step
      // passes the closing quote.
      for (++FAt; FAt < FText.size() && FText[FAt] != '\''; ++FAt)
        if (FText[FAt] == '\\')
          ++FAt;
      ++FAt;
      return true;
    }
    return false;
  }

  // Stops at the first character that is neither whitespace nor a comment. SkipCommentOrChar runs
  // only after a comment opener is seen, so a quote is never eaten here as a character.
  void SkipSpaceAndComments() {
    while (FAt < FText.size()) {
      if (std::isspace(static_cast<unsigned char>(FText[FAt])))
        ++FAt;
      else if (!(StartsWith("//") || StartsWith("/*")) || !SkipCommentOrChar())
        return;
    }
  }

  // The identifier right before FAt: the literal's prefix (u8, u, U, L, R,
  // ...).
  std::string Prefix() const {
    // Walks back over identifier characters, so u8"x" yields "u8" and a quote after a space yields
    // "".
    size_t start = FAt;
    while (start > 0 && IsIdentifierChar(FText[start - 1]))
      --start;
    return FText.substr(start, FAt - start);
  }

  struct TPiece {
    bool Narrow;
    bool NonAscii;
    bool Suffixed;
  };

  // Reads one literal starting at its quote.
  TPiece ScanLiteral() {
    const std::string prefix = Prefix();
    // A prefix ending in R marks a raw literal, and only an empty prefix or a bare R is narrow.
    const bool raw = !prefix.empty() && prefix.back() == 'R';
    const bool narrow = prefix.empty() || prefix == "R";
    size_t end;
    if (raw) {
      // The delimiter lies between the quote and '(', and the literal ends at ')' + delimiter +
      // '"'; so R"x("A")x" is not cut short by its inner quotes.
      const size_t open = FText.find('(', FAt);
      const std::string close =
          ")" + FText.substr(FAt + 1, open - FAt - 1) + "\"";
      end = FText.find(close, open) + close.size();
    } else {
      // An ordinary literal: a backslash skips the escaped character, so \" does not end it, and
      // end lands just past the closing quote.
      end = FAt + 1;
      while (end < FText.size() && FText[end] != '"')
        end += FText[end] == '\\' ? 2 : 1;
      ++end;
    }
    bool nonAscii = false;
    // Every byte of a UTF-8 multibyte character is 0x80 or above, so Cyrillic text always sets
    // this flag.
    for (size_t i = FAt; i < end; ++i)
      nonAscii |= static_cast<unsigned char>(FText[i]) >= 0x80;
    FAt = end;
    // A user-defined suffix such as _ansi begins with '_' right after the quote; the loop below
    // then skips the whole suffix.
    const bool suffixed = FAt < FText.size() && FText[FAt] == '_';
    while (FAt < FText.size() && IsIdentifierChar(FText[FAt]))
      ++FAt;
    return {narrow, nonAscii, suffixed};
  }

  // A group is narrow when none of its pieces has an encoding prefix.
  bool ScanGroup() {
    // A group is reported only if every piece is narrow, some piece holds non-ASCII bytes and no
    // piece has a suffix; so "Фрейм " "Id=%d"_ansi counts as converted.
    bool narrow = true;
    bool nonAscii = false;
    bool suffixed = false;
    for (;;) {
      const TPiece piece = ScanLiteral();
      narrow &= piece.Narrow;
      nonAscii |= piece.NonAscii;
      suffixed |= piece.Suffixed;
      SkipSpaceAndComments();
      // Looks past any identifier to see whether another literal follows. The identifier must be a
      // valid prefix, so in "a" x "b" the group ends at x.
      size_t next = FAt;
      while (next < FText.size() && IsIdentifierChar(FText[next]))
        ++next;
      if (next >= FText.size() || FText[next] != '"' ||
          !(next == FAt || Prefix(next)))
        return narrow && nonAscii && !suffixed;
      FAt = next;
    }
  }
  // Accepts the encoding and raw prefixes that a following piece may carry.
  bool Prefix(size_t ANext) const {
    const std::string p = FText.substr(FAt, ANext - FAt);
    return p == "u8" || p == "u" || p == "U" || p == "L" || p == "R" ||
           p == "u8R" || p == "uR" || p == "UR" || p == "LR";
  }

  std::string FText;
  size_t FAt = 0;
};

std::vector<int> UnconvertedLines(const std::string &AText) {
  return TLiteralScanner(AText).Unconverted();
}

// The fixtures cover a bare literal, prefixed and suffixed ones, text in comments, a '"'
// character, groups split across lines, raw literals with inner quotes, a digit separator and an
// escaped quote.
TEST(SourceTexts, ScannerFindsOnlyUnconvertedNarrowText) {
  const struct {
    std::u8string_view Source;
    std::vector<int> Lines;
  } cases[] = {
      {u8"f(\"Ошибка\");", {1}},
      {u8"f(\"Ошибка\"_ansi);\ng(u\"Ошибка\", L\"Ошибка\", u8\"Ошибка\");", {}},
      {u8"// \"Ошибка\"\n/* \"Ошибка\" */ f('\"', \"ok\");\nf(\"Ошибка\");",
       {3}},
      {u8"f(\"Фрейм \"\n  \"Id=%d\"_ansi);", {}},
      {u8"f(u\"Фрейм \"\n  \"Старт\");", {}},
      {u8"f(R\"x(\"Старт\")x\");", {1}},
      {u8"f(R\"x(Старт)x\"_ansi, 1'000, \"Старт\");", {1}},
      {u8"#include \"unStrings.h\"\nf(\"a\\\"Старт\");", {2}},
  };
  for (const auto &c : cases) {
    // A u8 view holds char8_t, so its bytes are copied into a std::string for the scanner.
    const std::string source(reinterpret_cast<const char *>(c.Source.data()),
                             c.Source.size());
    EXPECT_EQ(UnconvertedLines(source), c.Lines) << source;
  }
}

TEST(SourceTexts, EveryCyrillicNarrowLiteralIsConverted) {
  // Every .cpp and .h file under the listed folders of VX_SOURCE_DIR is scanned, and each hit is
  // collected as path:line, so a single failure lists them all.
  std::string found;
  for (const char *folder :
       {"src", "checkdb", "tools", "logservice", "tests", "bench", "fuzz"}) {
    for (const auto &entry :
         fs::recursive_directory_iterator(fs::path(VX_SOURCE_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h")
        continue;
      // Binary mode reads the bytes exactly as stored, with no newline translation.
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      for (int line : UnconvertedLines(text.str()))
        found += entry.path().lexically_relative(VX_SOURCE_DIR).string() + ":" +
                 std::to_string(line) + "\n";
    }
  }
  EXPECT_EQ(found, "")
      << "narrow literals with non-ASCII text and no _ansi suffix";
}

} // namespace
