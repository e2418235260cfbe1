#pragma once
// The product's identity, fixed in this one place. Plain C texts, constant and never freed, safe to call
// at any time (also before an application object exists). Qt-free, so that the tools can print target
// addresses with addressFormat.
#include <string>

const char* productName();
const char* productShortName();
const char* productFamilyName();
const char* companyName();
const char* defaultAssemblerExtension();  // without its dot
// The suffixes, with their dot, of KVAX object files, object libraries and executables.
const char* objectFileSuffix();
const char* libraryFileSuffix();
const char* executableFileSuffix();
// A suffix or extension in capitals (".KVO"), the other spelling the tools take.
std::string inCapitals(const char* text);
const char* productVersion();
const char* targetName();
const char* addressFormat();  // printf format of a target address
const char* codeSectionName();
const char* constSectionName();
const char* idataSectionName();
const char* udataSectionName();
const char* vectorSectionName();
// "Release build on ", the build date (month abbreviation, day without padding, year), " at " and the
// build time: the last line of every tool's version banner.
const char* buildLine();
