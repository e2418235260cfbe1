// glossa: the source colouriser.
#include <iostream>

#include "doctools/glossa/glossa.h"
#include "ide/editors/text/colourisers.h"

int main(int argc, char** argv)
{
    CodeEditCParser parser;
    // An argc of 0 passes a count of 0 and leaves argv unmoved.
    return runGlossa(argc > 0 ? argc - 1 : 0, argv + (argc > 0 ? 1 : 0), parser, std::cout);
}
