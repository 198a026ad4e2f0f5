#include "unAdoProvider.h"

std::string ADOColumnList(const std::vector<WideString>& AColumns, char AMark, int AFirst, std::string& AParameters) {
  std::string columns;
  for (size_t i = 0; i < AColumns.size(); ++i) {
    const char* separator = i == 0 ? "" : ", ";
    columns += separator + QuoteIdentifier(AColumns[i]);
    AParameters += separator + std::string(1, AMark) + std::to_string(AFirst + static_cast<int>(i));
  }
  return columns;
}
