#include "unServerAddress.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using TKeywordValues = std::vector<std::pair<WideString, WideString>>;

constexpr std::u16string_view HiddenValue = u"***";

bool IsUri(std::u16string_view AText) {
  return AText.starts_with(u"postgresql://") || AText.starts_with(u"postgres://");
}

// libpq's idea of a blank between pairs.
bool IsBlank(char16_t AChar) {
  return AChar == u' ' || AChar == u'\t' || AChar == u'\n' || AChar == u'\r' || AChar == u'\f' || AChar == u'\v';
}

bool IsSecretKeyword(std::u16string_view AKeyword) { return AKeyword == u"password" || AKeyword == u"sslpassword"; }

bool IsKeyword(std::u16string_view AText) {
  return !AText.empty() &&
         std::all_of(AText.begin(), AText.end(), [](char16_t c) { return (c >= u'a' && c <= u'z') || c == u'_'; });
}

void SkipBlanks(std::u16string_view AText, size_t& APos) {
  while (APos < AText.size() && IsBlank(AText[APos])) ++APos;
}

// A value after "=": in single quotes up to the closing one, or bare up to a
// blank; a backslash takes the next character as it is. None when a quote
// or an escape is left open.
std::optional<WideString> ReadValue(std::u16string_view AText, size_t& APos) {
  const bool quoted = APos < AText.size() && AText[APos] == u'\'';
  if (quoted) ++APos;
  WideString value;
  while (APos < AText.size()) {
    const char16_t c = AText[APos++];
    if (c == u'\\') {
      if (APos == AText.size()) return std::nullopt;
      value += AText[APos++];
    } else if (quoted && c == u'\'') {
      return value;
    } else if (!quoted && IsBlank(c)) {
      return value;
    } else {
      value += c;
    }
  }
  if (quoted) return std::nullopt;
  return value;
}

// The pairs of a keyword/value string, or none when AText is not one.
std::optional<TKeywordValues> ReadKeywordValues(std::u16string_view AText) {
  TKeywordValues pairs;
  size_t pos = 0;
  for (SkipBlanks(AText, pos); pos < AText.size(); SkipBlanks(AText, pos)) {
    const size_t start = pos;
    while (pos < AText.size() && !IsBlank(AText[pos]) && AText[pos] != u'=') ++pos;
    const std::u16string_view keyword = AText.substr(start, pos - start);
    SkipBlanks(AText, pos);
    if (!IsKeyword(keyword) || pos == AText.size() || AText[pos] != u'=') return std::nullopt;
    ++pos;
    SkipBlanks(AText, pos);
    std::optional<WideString> value = ReadValue(AText, pos);
    if (!value) return std::nullopt;
    pairs.emplace_back(WideString(keyword), std::move(*value));
  }
  if (pairs.empty()) return std::nullopt;
  return pairs;
}

WideString QuotedValue(std::u16string_view AValue) {
  const bool bare = !AValue.empty() && std::none_of(AValue.begin(), AValue.end(), [](char16_t c) {
    return IsBlank(c) || c == u'\'' || c == u'\\';
  });
  if (bare) return WideString(AValue);
  WideString quoted = u"'";
  for (char16_t c : AValue) {
    if (c == u'\'' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return quoted + u"'";
}

// A value may itself be a server address (libpq expands a "dbname" that is one).
WideString KeywordValuesForDisplay(const TKeywordValues& APairs) {
  WideString shown;
  for (const auto& [keyword, value] : APairs) {
    if (IsSecretKeyword(keyword)) continue;
    shown += (shown.empty() ? u"" : u" ") + keyword + u"=" + QuotedValue(DataBaseNameForDisplay(value));
  }
  return shown;
}

int HexDigit(char16_t AChar) {
  if (AChar >= u'0' && AChar <= u'9') return AChar - u'0';
  if (AChar >= u'a' && AChar <= u'f') return AChar - u'a' + 10;
  if (AChar >= u'A' && AChar <= u'F') return AChar - u'A' + 10;
  return -1;
}

// libpq decodes "%HH" in a query's keywords too.
WideString PercentDecoded(std::u16string_view AText) {
  WideString decoded;
  for (size_t i = 0; i < AText.size(); ++i) {
    const int high = AText[i] == u'%' && i + 2 < AText.size() ? HexDigit(AText[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(AText[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char16_t>(high * 16 + low);
      i += 2;
    } else {
      decoded += AText[i];
    }
  }
  return decoded;
}

// The parameters of a URI's query but its passwords, "?" and "&" included.
WideString QueryWithoutPassword(std::u16string_view AQuery) {
  WideString kept;
  size_t start = 0;
  while (start < AQuery.size()) {
    const size_t end = std::min(AQuery.find(u'&', start), AQuery.size());
    const std::u16string_view parameter = AQuery.substr(start, end - start);
    const std::u16string_view keyword = parameter.substr(0, parameter.find(u'='));
    if (!IsSecretKeyword(PercentDecoded(keyword))) kept += (kept.empty() ? u"?" : u"&") + WideString(parameter);
    start = end + 1;
  }
  return kept;
}

// The user part of "scheme://user:password@host" without ":password".
WideString WithoutUserPassword(WideString AUri) {
  const size_t start = AUri.find(u"://") + 3;
  const size_t authorityEnd = std::min(AUri.find_first_of(u"/?", start), AUri.size());
  const size_t at = AUri.rfind(u'@', authorityEnd);
  if (at != WideString::npos && at >= start) {
    const size_t colon = AUri.find(u':', start);
    if (colon < at) AUri.erase(colon, at - colon);
  }
  return AUri;
}

WideString UriForDisplay(std::u16string_view AUri) {
  const WideString uri = WithoutUserPassword(WideString(AUri));
  const size_t query = uri.find(u'?');
  if (query == WideString::npos) return uri;
  return uri.substr(0, query) + QueryWithoutPassword(std::u16string_view(uri).substr(query + 1));
}

// Where the value after a "password=" found at APos ends: at its closing
// quote, or at a blank, "&" or ";" when bare; the end when a quote is left open.
size_t SecretValueEnd(std::u16string_view AText, size_t APos) {
  if (APos < AText.size() && (AText[APos] == u'\'' || AText[APos] == u'"')) {
    const char16_t quote = AText[APos];
    for (size_t i = APos + 1; i < AText.size(); ++i) {
      if (AText[i] == u'\\') ++i;
      else if (AText[i] == quote) return i + 1;
    }
    return AText.size();
  }
  while (APos < AText.size() && !IsBlank(AText[APos]) && AText[APos] != u'&' && AText[APos] != u';') ++APos;
  return APos;
}

// Every "password=" value of a text that is no address, in any letter case
// and with blanks around "=", replaced by HiddenValue.
WideString SecretValuesHidden(std::u16string_view AText) {
  const WideString upper = WideUpperCase(AText);
  constexpr std::u16string_view Word = u"PASSWORD";
  WideString shown;
  size_t copied = 0;
  for (size_t found = upper.find(Word); found != WideString::npos; found = upper.find(Word, found + 1)) {
    if (found < copied) continue;
    size_t pos = found + Word.size();
    SkipBlanks(AText, pos);
    if (pos == AText.size() || AText[pos] != u'=') continue;
    ++pos;
    SkipBlanks(AText, pos);
    shown += AText.substr(copied, pos - copied);
    shown += HiddenValue;
    copied = SecretValueEnd(AText, pos);
  }
  return shown + WideString(AText.substr(copied));
}

}  // namespace

bool IsServerUri(std::u16string_view AText) { return IsUri(AText) || ReadKeywordValues(AText).has_value(); }

WideString DataBaseNameForDisplay(std::u16string_view AName) {
  if (IsUri(AName)) return UriForDisplay(AName);
  if (const std::optional<TKeywordValues> pairs = ReadKeywordValues(AName)) return KeywordValuesForDisplay(*pairs);
  const WideString hidden = SecretValuesHidden(AName);
  return hidden.find(u"://") == WideString::npos ? hidden : WithoutUserPassword(hidden);
}
