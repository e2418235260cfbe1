#include "core/base/hexception.h"

#include <gtest/gtest.h>

namespace {

void throwAt(const std::string& text) { throw HException(text); }

TEST(HException, MessageSurvivesThrowAndCopy)
{
    for (const std::string& text :
         std::initializer_list<std::string>{"", "Cannot open /tmp/x.kvo", std::string(1000, 'x')}) {
        try {
            throwAt(text);
            FAIL() << "not thrown";
        } catch (const HException& e) {
            HException copy(e);
            EXPECT_EQ(copy.message, text);
            {
                HException other(copy);
            }
            EXPECT_EQ(copy.message, e.message);
        }
    }
}

}  // namespace
