#include "core/base/identity.h"

#include <string>

const char* productName() { return "Kelvane for MSP430"; }
const char* productShortName() { return "Kelvane"; }
const char* productFamilyName() { return "Orvanta for MSP430"; }
const char* companyName() { return "Brackwen Associates Limited"; }
const char* defaultAssemblerExtension() { return "s43"; }
const char* objectFileSuffix() { return ".kvo"; }
const char* libraryFileSuffix() { return ".kva"; }
const char* executableFileSuffix() { return ".kvx"; }
const char* productVersion() { return "1.4"; }
const char* targetName() { return "MSP430"; }
const char* addressFormat() { return "%04x"; }
const char* codeSectionName() { return "CODE"; }
const char* constSectionName() { return "CONST"; }
const char* idataSectionName() { return "IDATA0"; }
const char* udataSectionName() { return "UDATA0"; }
const char* vectorSectionName() { return "INTVEC"; }

namespace {

// __DATE__ is "Mmm dd yyyy" with a blank in front of a day below 10: the banner shows the day plain.
std::string dateWithoutPadding(const char* date)
{
    std::string d = date;
    if (d.size() > 4 && d[4] == ' ')
        d.erase(4, 1);
    return d;
}

}  // namespace

std::string inCapitals(const char* text)
{
    std::string s = text;
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return s;
}

const char* buildLine()
{
    static const std::string line = "Release build on " + dateWithoutPadding(__DATE__) + " at " + __TIME__;
    return line.c_str();
}
