// The reader's entry for texts the root's arena already keeps (a file's).
// Not part of the public interface of unXml.
#pragma once

#include <string_view>

#include "unXml.h"

// LoadXml on a text that lies in what the root's arena keeps: the tree's
// names and texts are views into it rather than copies.
bool LoadHeldXml(TVornXmlDocument1& ADocument, std::u16string_view AText);
