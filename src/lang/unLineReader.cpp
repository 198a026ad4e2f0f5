#include "unLineReader.h"

TLineReader::TLineReader() = default;
TLineReader::~TLineReader() = default;

TMeaning TLineReader::Read(std::u16string_view /*ALine*/) const { return {}; }
