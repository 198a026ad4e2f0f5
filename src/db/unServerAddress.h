// Where a knowledge base lies, as the setting names it: a PostgreSQL server,
// named by a connection URI (postgresql://... or postgres://...) or by
// libpq's keyword/value string ("host=/run/x port=5499 dbname=kb ..."), or
// else a file. Either may carry a password; the forms for messages leave
// every password out, so that no log or window ever shows one.
#pragma once

#include <string_view>

#include "unStrings.h"

// Whether AText names a server: a connection URI, or a text that reads
// wholly as keyword=value pairs (keywords of lower-case letters and "_";
// values bare or in single quotes, with backslash escapes), as libpq reads
// it.
bool IsServerUri(std::u16string_view AText);
// A knowledge-base name as messages show it: a server address without its
// passwords ("password" and "sslpassword", in the user part of a URI, its
// query or a keyword/value pair); any other text (a file name, or a
// connection string too damaged to read) with the value of every
// "password=" hidden and no password in a "://user:password@" part.
WideString DataBaseNameForDisplay(std::u16string_view AName);
