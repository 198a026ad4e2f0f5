// What a knowledge store keeps of a frame: its content, the frame's XML form
// as text. The element is named after the frame's class, so that a frame
// read back is an object of that class; a keyed frame's key is its first
// child, where a store compares it without reading the rest. Links are left
// out: the store keeps them in its own rows.
//
// The XML dialect escapes only "<" and ">" and trims the ends of a text, so
// every text of the content is escaped first, reversibly: "&" as "&amp;",
// control characters, lone surrogates and a space at either end as
// "&#xH;". Any text of any characters comes back as it was.
#pragma once

#include <string_view>

#include "aiBase.h"

// The content of AFreim, with AKey first when it is not empty.
WideString FreimContent(TAIFreim& AFreim, std::u16string_view AKey = {});
// A new frame of the class the content names (TAIFreim when it names none
// that this program knows), loaded from it; its links are not in it.
// Raises EConvertError when the text is no frame content.
TComPtr<TAIFreim> FreimFromContent(std::u16string_view AContent);
// The key of a content, "" when it has none; reads only the start.
WideString FreimContentKey(std::u16string_view AContent);
// The length of a content as the databases count it: in characters.
int64_t FreimContentLength(std::u16string_view AContent);

// The escaping of one text, and back. Unescaping leaves an "&" that starts
// no escape as it is.
WideString EscapeFreimText(std::u16string_view AText);
WideString UnescapeFreimText(std::u16string_view AText);
