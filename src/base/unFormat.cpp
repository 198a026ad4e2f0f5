/*
 * Expands Delphi-style format patterns against tagged arguments, in 8-bit or wide text from one
 * template. Run copies text up to each '%' and hands the spec to Conversion, which reads index,
 * '-', width and precision, takes an argument, converts it by type and pads it. FNext is the
 * shared argument cursor: '*' counts and conversions advance it, and an index moves it. Number
 * text is built as ASCII by the free helpers and appended through AppendAs.
 */
#include "unFormat.h"

#include <cmath>

#include "unExceptions.h"
#include "unFloatText.h"

namespace {

template <class Ch>
using Str = std::basic_string<Ch>;

// Quotes the pattern from AStart to AEnd; wide characters go through WideCharToAnsi, so the
// message is always 8-bit.
template <class Ch>
[[noreturn]] void ThrowBadConversion(std::basic_string_view<Ch> APattern, size_t AStart, size_t AEnd) {
  const auto spec = APattern.substr(AStart, AEnd - AStart);
  AnsiString text;
  for (Ch c : spec) text.push_back(sizeof(Ch) == 1 ? static_cast<char>(c) : WideCharToAnsi(static_cast<char16_t>(c)));
  throw EFormatError("Format '" + text + "' invalid or incompatible with argument");
}

// A conversion's text is built as 8-bit or wide; these append either kind.
void AppendAs(AnsiString& AOut, std::string_view AText) { AOut.append(AText); }
void AppendAs(AnsiString& AOut, std::u16string_view AText) { AOut.append(WideToAnsi(AText)); }
void AppendAs(WideString& AOut, std::string_view AText) { AOut.append(AnsiToWide(AText)); }
void AppendAs(WideString& AOut, std::u16string_view AText) { AOut.append(AText); }

// Digits come least significant first and are answered reversed; the do-while gives "0" for zero.
// ABase must lie in 2..16.
std::string DigitsOf(uint64_t AValue, unsigned ABase) {
  char buffer[24];
  int len = 0;
  do {
    buffer[len++] = "0123456789ABCDEF"[AValue % ABase];
    AValue /= ABase;
  } while (AValue);
  return std::string(std::make_reverse_iterator(buffer + len), std::make_reverse_iterator(buffer));
}

// "7" with precision 3 gives "007"; longer text, and a precision of 0 or less, stay as they are.
std::string ZeroPad(std::string ADigits, int APrecision) {
  if (APrecision > 0 && ADigits.size() < static_cast<size_t>(APrecision))
    ADigits.insert(0, static_cast<size_t>(APrecision) - ADigits.size(), '0');
  return ADigits;
}

// A separator goes before each position i > 0 whose count of digits left, n - i, is a multiple of
// three: "1234567" becomes "1,234,567". Expects bare digits.
std::string WithThousands(const std::string& AInteger, char ASeparator) {
  std::string out;
  const size_t n = AInteger.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(ASeparator);
    out.push_back(AInteger[i]);
  }
  return out;
}

// The number in the "C" notation, exact ties rounded away from zero.
std::string CText(double AValue, std::chars_format AForm, int APrecision) {
  std::string text(FloatCTextRoom(APrecision), '\0');
  text.resize(FloatCText(AValue, AForm, APrecision, text.data()));
  return text;
}

// Formats the magnitude so grouping sees only digits, then adds the minus unless the rounded text
// is all zeros: -0.001 with 2 decimals and -0.0 both give "0.00".
std::string FixedText(double AValue, int ADecimals, char ADecimalSeparator, char AThousandSeparator) {
  const std::string text = CText(std::fabs(AValue), std::chars_format::fixed, ADecimals);
  const size_t dot = text.find('.');
  std::string integer = text.substr(0, dot);
  if (AThousandSeparator) integer = WithThousands(integer, AThousandSeparator);
  const bool roundsToZero = text.find_first_not_of("0.") == std::string::npos;
  std::string result = (std::signbit(AValue) && !roundsToZero ? "-" : "") + integer;
  if (dot != std::string::npos) result += ADecimalSeparator + text.substr(dot + 1);
  return result;
}

// APrecision counts significant digits, so one fewer goes after the point. The exponent keeps C's
// sign and is zero-filled to three digits: 1234.5 with 3 gives "1.23e+03", then "1.23E+003".
std::string ExponentText(double AValue, int APrecision, char ADecimalSeparator) {
  const std::string text = CText(AValue, std::chars_format::scientific, std::max(APrecision, 1) - 1);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const size_t dot = mantissa.find('.');
  if (dot != std::string::npos) mantissa[dot] = ADecimalSeparator;
  const char sign = text[e + 1];
  std::string digits = text.substr(e + 2);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return mantissa + 'E' + sign + digits;
}

// Default precisions are 15 digits for 'e' and 'g', 2 decimals for 'f' and 'n', and
// CurrencyDecimals for 'm'. The default branch serves 'g', as Convert passes only e, f, g, n and
// m.
std::string FloatConversion(char AType, double AValue, int APrecision, const TFormatSettings& ASettings) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue > 0 ? "INF" : "-INF";
  switch (AType) {
    case 'e': return ExponentText(AValue, APrecision < 0 ? 15 : APrecision, ASettings.DecimalSeparator);
    case 'f': return FixedText(AValue, APrecision < 0 ? 2 : APrecision, ASettings.DecimalSeparator, 0);
    case 'n': return FixedText(AValue, APrecision < 0 ? 2 : APrecision, ASettings.DecimalSeparator, ASettings.ThousandSeparator);
    case 'm': {
      const int decimals = APrecision < 0 ? ASettings.CurrencyDecimals : APrecision;
      const std::string amount = FixedText(std::fabs(AValue), decimals, ASettings.DecimalSeparator, ASettings.ThousandSeparator);
      return (AValue < 0 ? "-" : "") + ASettings.CurrencyString + amount;
    }
    default:  // 'g'
      return FloatToStrGeneral(AValue, APrecision < 0 ? 15 : APrecision, ASettings);
  }
}

// Keeps references to the caller's arguments and settings and a view of the pattern, so it must
// not outlive them.
template <class Ch>
class TFormatter {
 public:
  TFormatter(std::basic_string_view<Ch> APattern, const TVarRecs& AParams, const TFormatSettings& ASettings)
      : FPattern(APattern), FParams(AParams), FSettings(ASettings) {}

  Str<Ch> Run() {
    Str<Ch> out;
    out.reserve(FPattern.size() + 16 * FParams.size());
    size_t i = 0;
    while (i < FPattern.size()) {
      const size_t percent = FPattern.find(Ch('%'), i);
      if (percent == std::basic_string_view<Ch>::npos) {
        out.append(FPattern.substr(i));
        break;
      }
      out.append(FPattern.substr(i, percent - i));
      i = Conversion(out, percent);
    }
    return out;
  }

 private:
  // Handles the conversion starting at AStart; answers the position after it.
  size_t Conversion(Str<Ch>& AOut, size_t AStart) {
    // On failure the quoted slice runs from '%' through the character at i, or to the pattern's
    // end.
    size_t i = AStart + 1;
    auto bad = [&] { ThrowBadConversion(FPattern, AStart, std::min(i + 1, FPattern.size())); };
    if (i >= FPattern.size()) bad();
    if (FPattern[i] == Ch('%')) {
      AOut.push_back(Ch('%'));
      return i + 1;
    }
    int number = -1;
    if (!ReadCount(i, number)) bad();
    if (i < FPattern.size() && FPattern[i] == Ch(':')) {
      if (number < 0) bad();
      // The index moves the shared cursor, so later conversions follow it: "%1:s %s" uses
      // arguments 1 and 2.
      FNext = static_cast<size_t>(number);
      ++i;
      number = -1;
      if (!ReadCount(i, number)) bad();
    }
    bool left = false;
    // '-' counts only before the width; in "%5-s" it is read as the type and rejected.
    if (number < 0 && i < FPattern.size() && FPattern[i] == Ch('-')) {
      left = true;
      ++i;
      if (!ReadCount(i, number)) bad();
    }
    const int width = number;
    int precision = -1;
    if (i < FPattern.size() && FPattern[i] == Ch('.')) {
      ++i;
      precision = 0;
      if (!ReadCount(i, precision)) bad();
      // A negative precision from '*' counts as 0, and a bare "." leaves 0, so "%.s" writes
      // nothing of the string.
      if (precision < 0) precision = 0;
    }
    if (i >= FPattern.size()) bad();
    const Ch type = FPattern[i];
    const char lower = static_cast<char>(type >= Ch('A') && type <= Ch('Z') ? type + 32 : type);
    if (FNext >= FParams.size()) bad();
    const TVarRec& arg = FParams[FNext++];
    Str<Ch> text;
    if (!Convert(lower, arg, precision, text)) bad();
    Pad(AOut, text, width, left);
    return i + 1;
  }

  // A number or "*" (taken from the arguments); -1 stays when there is none.
  // Either way a count above MaxCount does not fit: it would ask for
  // megabytes of padding or digits.
  bool ReadCount(size_t& APos, int& AValue) {
    // '*' consumes the next argument, which must be vtInteger; a negative value passes, so a
    // negative width pads nothing.
    if (APos < FPattern.size() && FPattern[APos] == Ch('*')) {
      ++APos;
      if (FNext >= FParams.size() || FParams[FNext].VType() != TVarType::vtInteger) return false;
      AValue = FParams[FNext++].AsInteger();
      return AValue <= MaxCount;
    }
    if (APos < FPattern.size() && FPattern[APos] >= Ch('0') && FPattern[APos] <= Ch('9')) {
      int64_t value = 0;
      while (APos < FPattern.size() && FPattern[APos] >= Ch('0') && FPattern[APos] <= Ch('9')) {
        value = value * 10 + (FPattern[APos++] - Ch('0'));
        // Checked per digit, so a long digit run stops before int64_t could overflow.
        if (value > MaxCount) return false;
      }
      AValue = static_cast<int>(value);
    }
    return true;
  }

  // Each type demands an exact argument kind: floating types take vtExtended only, so an integer
  // for "%f" fails.
  bool Convert(char AType, const TVarRec& AArg, int APrecision, Str<Ch>& AText) {
    switch (AType) {
      case 'd':
      case 'u':
      case 'x': return Integer(AType, AArg, APrecision, AText);
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm':
        if (AArg.VType() != TVarType::vtExtended) return false;
        AppendAs(AText, FloatConversion(AType, AArg.AsExtended(), APrecision, FSettings));
        return true;
      case 'p':
        if (AArg.VType() != TVarType::vtPointer) return false;
        AppendAs(AText, ZeroPad(DigitsOf(reinterpret_cast<uintptr_t>(AArg.AsPointer()), 16), 2 * sizeof(void*)));
        return true;
      case 's': return String(AArg, APrecision, AText);
      default: return false;
    }
  }

  // A vtInteger is sign-extended for 'd' but zero-extended from 32 bits for 'u' and 'x', so -1
  // gives "4294967295" and "FFFFFFFF".
  bool Integer(char AType, const TVarRec& AArg, int APrecision, Str<Ch>& AText) {
    int64_t value;
    uint64_t bits;
    if (AArg.VType() == TVarType::vtInteger) {
      value = AArg.AsInteger();
      bits = static_cast<uint32_t>(AArg.AsInteger());
    } else if (AArg.VType() == TVarType::vtInt64) {
      value = AArg.AsInt64();
      bits = static_cast<uint64_t>(value);
    } else {
      return false;
    }
    std::string text;
    // Precision counts digits after the sign is split off, so "%.3d" of -7 gives "-007"; the
    // unsigned negation handles the smallest int64_t.
    if (AType == 'x') text = ZeroPad(DigitsOf(bits, 16), APrecision);
    else if (AType == 'u') text = ZeroPad(DigitsOf(bits, 10), APrecision);
    else text = (value < 0 ? "-" : "") + ZeroPad(DigitsOf(value < 0 ? 0 - static_cast<uint64_t>(value) : value, 10), APrecision);
    AppendAs(AText, std::string_view(text));
    return true;
  }

  // Precision caps the result in characters of the output type, counted after conversion.
  bool String(const TVarRec& AArg, int APrecision, Str<Ch>& AText) {
    switch (AArg.VType()) {
      case TVarType::vtAnsiString: AppendAs(AText, std::string_view(AArg.AsAnsiString())); break;
      case TVarType::vtWideString: AppendAs(AText, std::u16string_view(AArg.AsWideString())); break;
      case TVarType::vtChar: {
        const char c = AArg.AsChar();
        AppendAs(AText, std::string_view(&c, 1));
        break;
      }
      case TVarType::vtWideChar: {
        const char16_t c = AArg.AsWideChar();
        AppendAs(AText, std::u16string_view(&c, 1));
        break;
      }
      default: return false;
    }
    if (APrecision >= 0 && AText.size() > static_cast<size_t>(APrecision)) AText.resize(static_cast<size_t>(APrecision));
    return true;
  }

  // Width is a minimum: spaces go before the text, or after it for '-', and longer text is not
  // cut.
  static void Pad(Str<Ch>& AOut, const Str<Ch>& AText, int AWidth, bool ALeft) {
    const size_t fill = AWidth > 0 && AText.size() < static_cast<size_t>(AWidth) ? AWidth - AText.size() : 0;
    if (!ALeft) AOut.append(fill, Ch(' '));
    AOut.append(AText);
    if (ALeft) AOut.append(fill, Ch(' '));
  }

  static constexpr int MaxCount = 1'000'000;

  std::basic_string_view<Ch> FPattern;
  const TVarRecs& FParams;
  const TFormatSettings& FSettings;
  size_t FNext = 0;
};

}  // namespace

AnsiString Format(std::string_view APattern, const TVarRecs& AParams, const TFormatSettings& ASettings) {
  return TFormatter<char>(APattern, AParams, ASettings).Run();
}

AnsiString Format(std::string_view APattern, const TVarRecs& AParams) {
  return Format(APattern, AParams, FormatSettings());
}

WideString WideFormat(std::u16string_view APattern, const TVarRecs& AParams, const TFormatSettings& ASettings) {
  return TFormatter<char16_t>(APattern, AParams, ASettings).Run();
}

WideString WideFormat(std::u16string_view APattern, const TVarRecs& AParams) {
  return WideFormat(APattern, AParams, FormatSettings());
}
