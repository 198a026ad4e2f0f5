// The program entry.
#include "unRunProgram.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
