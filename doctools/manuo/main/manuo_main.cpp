// manuo: the help preparer.
#include "doctools/manuo/helppreparer.h"

int main(int argc, char** argv) { return manuoMain(argc, argv); }
