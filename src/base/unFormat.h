// Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with
// the types d u x e f g n m p s, "*" for index-free width or precision taken
// from the arguments, and "%%". A pattern that does not fit its arguments
// raises EFormatError naming the bad conversion.
#pragma once

#include "unDateTime.h"
#include "unVarRec.h"

AnsiString Format(std::string_view APattern, const TVarRecs& AParams, const TFormatSettings& ASettings);
AnsiString Format(std::string_view APattern, const TVarRecs& AParams);
WideString WideFormat(std::u16string_view APattern, const TVarRecs& AParams, const TFormatSettings& ASettings);
WideString WideFormat(std::u16string_view APattern, const TVarRecs& AParams);
