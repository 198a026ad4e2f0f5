// What vxkb graph draws: the frames of a store that hold knowledge, with
// their links, as a Graphviz drawing (DOT). Types, base frames and link
// frames are left out as frames of their own; a frame's type is named in
// its label.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "unKbFrameRows.h"

struct TGraphArea {
  // The frame of this key and those within Depth links of it (either way);
  // none: every frame.
  std::optional<WideString> AroundKey;
  int Depth = 2;
};

// Writes the drawing as DOT (UTF-8) to AOut. Raises EDatabaseError when the
// store cannot be read, and when AroundKey names no frame.
void WriteKnowledgeGraph(TKbFrameRows& ARows, const TGraphArea& AArea, std::ostream& AOut);
