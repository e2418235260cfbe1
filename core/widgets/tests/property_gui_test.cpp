#include "core/widgets/property_gui.h"

#include <QFont>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "core/qt/property.h"

namespace {

class PropertyGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "property_gui_test";
            static char* argv[] = {name, nullptr};
            static QGuiApplication* app = new QGuiApplication(argc, argv);
            (void)app;
        }
    }
    PropertyClass colour{"c", PropertyClass::Color, "C", "N", "D", "Automatic"};
    PropertyClass font{"f", PropertyClass::Font, "C", "N", "D", ""};
};

TEST_F(PropertyGui, Colours)
{
    SimplePropertyValue v(&colour, QString());
    EXPECT_FALSE(v.colorValue().isValid());  // the default "Automatic"
    v.setValue(QColor());
    EXPECT_EQ(v.valueText(), "Automatic");
    v.setValue(QColor(0xAB, 0x12, 0xEF));
    EXPECT_EQ(v.valueText(), "#ab12ef");
    EXPECT_EQ(v.colorValue(), QColor(0xAB, 0x12, 0xEF));
    v.setValue("red");
    EXPECT_EQ(v.colorValue(), QColor(255, 0, 0));
    v.setValue("no such colour");
    EXPECT_FALSE(v.colorValue().isValid());
    EXPECT_EQ(colorToText(colorFromText("#FFFFFF")), "#ffffff");
}

TEST_F(PropertyGui, Fonts)
{
    const QFont fallback("Fallback Family", 17);
    SimplePropertyValue v(&font, QString());
    EXPECT_EQ(v.fontValue(fallback), fallback);
    QFont bold("Mono Test", 11);
    bold.setBold(true);
    v.setValue(bold);
    EXPECT_EQ(v.valueText(), bold.toString());
    const QFont back = v.fontValue(fallback);
    EXPECT_EQ(back.family(), "Mono Test");
    EXPECT_EQ(back.pointSize(), 11);
    EXPECT_TRUE(back.bold());
    v.setValue("");
    EXPECT_EQ(v.fontValue(fallback), fallback);
}

}  // namespace
