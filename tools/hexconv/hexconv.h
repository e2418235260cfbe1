#pragma once
// The hex converter: lays the loadable sections of a KVAX executable out as byte images and writes
// them, split over the byte lanes of the target's data bus, as load files of one format; EEPROM
// sections go to a parallel set of files.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "objformat/kvax/kvax_model.h"
#include "objformat/loadfile/codebuffer.h"  // hexFileName: the file of one lane

// Exit statuses.
inline constexpr int kHexOk = 0;
inline constexpr int kHexFailed = 1;

struct HexSettings {
    std::string format = "bin";
    uint8_t blank = 0xFF;
    long busWidth = 1;
    std::string prefix;
    KVAXNameSet sections;  // empty: every section with the load flag
};

// Writes every file of the conversion; throws HException (the writers' OutputFileError among them).
void convertModule(KVAXModule* module, const HexSettings& settings);

// The whole program; diagnostics, banner and usage go to `err`. Without releaseModel the model read
// is left to the system (a program about to exit).
int hexMain(int argc, const char* const* argv, std::ostream& err, bool releaseModel = true);
