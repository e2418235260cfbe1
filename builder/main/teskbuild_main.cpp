// teskbuild: the command-line builder.
#include "builder/teskbuild.h"

int main(int argc, char** argv) { return teskbuildMain(argc, argv); }
