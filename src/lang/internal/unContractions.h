// English contractions written out ("isn't" -> "is not", "it's" -> "it is",
// "cannot" -> "can not"), so that the forms see one spelling of each.
#pragma once

#include <vector>

#include "unLineTokens.h"

std::vector<TLineToken> WithoutContractions(std::vector<TLineToken> ATokens);
