#include "core/base/identity.h"

const char* productName() { return "Kelvane for MSP430"; }
const char* productShortName() { return "Kelvane"; }
const char* productFamilyName() { return "Orvanta for MSP430"; }
const char* companyName() { return "Brackwen Associates Limited"; }
const char* defaultAssemblerExtension() { return "s43"; }
const char* productVersion() { return "1.4"; }
const char* targetName() { return "MSP430"; }
const char* addressFormat() { return "%04x"; }
const char* codeSectionName() { return "CODE"; }
const char* constSectionName() { return "CONST"; }
const char* idataSectionName() { return "IDATA0"; }
const char* udataSectionName() { return "UDATA0"; }
const char* vectorSectionName() { return "INTVEC"; }
