// The program entry.
#include <iostream>

#include "unProgramInfo.h"
#include "unRunProgram.h"

int main(int argc, char** argv) {
  if (AnswerInfoSwitch(argc, argv, std::cout)) return 0;
  // Exit code 2 marks an argument that neither the program nor Qt takes.
  if (!ArgumentsKnown(argc, argv, std::cerr)) return 2;
  return RunProgram(argc, argv);
}
