#include "core/base/identity.h"

#include <cstdio>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Identity, TextsAndTheIdentitiesComposedFromThem)
{
    const std::string root = std::string("/") + companyName() + "/" + productName() + "/";
    EXPECT_EQ(root, "/Brackwen Associates Limited/Kelvane for MSP430/");
    EXPECT_EQ(std::string(companyName()) + " " + productName() + " " + productVersion(),
              "Brackwen Associates Limited Kelvane for MSP430 1.4");
    std::string session = std::string(productName()) + " Session File";
    for (char& c : session)
        if (c == ' ')
            c = '_';
    EXPECT_EQ(session, "Kelvane_for_MSP430_Session_File");
    EXPECT_EQ(std::string(productShortName()) + "_Project_File", "Kelvane_Project_File");

    EXPECT_STREQ(productFamilyName(), "Orvanta for MSP430");
    EXPECT_STREQ(defaultAssemblerExtension(), "s43");
    EXPECT_STREQ(objectFileSuffix(), ".kvo");
    EXPECT_STREQ(libraryFileSuffix(), ".kva");
    EXPECT_STREQ(executableFileSuffix(), ".kvx");
    EXPECT_EQ(inCapitals(".kvo"), ".KVO");
    EXPECT_EQ(inCapitals("s43_x.Y"), "S43_X.Y");
    EXPECT_STREQ(targetName(), "MSP430");
    const char* sections[] = {codeSectionName(), constSectionName(), idataSectionName(), udataSectionName(),
                              vectorSectionName()};
    const char* expected[] = {"CODE", "CONST", "IDATA0", "UDATA0", "INTVEC"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(sections[i], expected[i]);
    EXPECT_EQ(productName(), productName());  // the same text every time
}

TEST(Identity, AddressFormat)
{
    char text[32];
    std::snprintf(text, sizeof text, addressFormat(), 0x1Au);
    EXPECT_STREQ(text, "001a");
    std::snprintf(text, sizeof text, addressFormat(), 0x12345u);
    EXPECT_STREQ(text, "12345");
}

// The tools' banners end with this line: the day of the month without a padding blank.
TEST(Identity, BuildLine)
{
    const std::string line = buildLine();
    const std::regex form(
        R"(Release build on (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([1-9]|[12][0-9]|3[01]) )"
        R"([0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2})");
    EXPECT_TRUE(std::regex_match(line, form)) << line;
    EXPECT_EQ(buildLine(), buildLine());
}

}  // namespace
