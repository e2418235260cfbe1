#pragma once
// The settings that later panes own and the option pages find by key: the symbol browser's and the
// terminal emulator's, defined as their owners define them (type codes as the owners give them). The
// target page's options are the catalogue's own and need no stand-in.
#include <QStringList>

#include <memory>

#include "core/settings/environment_settings.h"

inline void definePaneOptions(EnvironmentSettings* s)
{
    auto choice = [s](const char* key, const char* name, QStringList choices, const char* def) {
        s->defineOption(std::make_unique<PropertyClass>(QString::fromUtf8(key), PropertyClass::Enumeration, choices,
                                                        QStringLiteral("Pane Options"), QString::fromUtf8(name),
                                                        QString::fromUtf8(name) + QStringLiteral("."),
                                                        QString::fromUtf8(def)),
                        false);
    };
    auto boolean = [s](const char* key, const char* name, QStringList choices, int def) {
        s->defineOption(std::make_unique<PropertyClass>(QString::fromUtf8(key), QStringLiteral("Pane Options"),
                                                        QString::fromUtf8(name),
                                                        QString::fromUtf8(name) + QStringLiteral("."), quint8(def),
                                                        choices),
                        false);
    };
    const QStringList noYes{QStringLiteral("No"), QStringLiteral("Yes")};
    choice("Environment/Symbol Browser/Grouping", "Grouping", {"None", "Type", "Section"}, "None");
    for (const char* field : {"Value", "Range", "Size", "Section", "Data Type"}) {
        const QByteArray key = QByteArray("Environment/Symbol Browser/Display ") + field;
        boolean(key.constData(), field, {QStringLiteral("Hide"), QStringLiteral("Show")}, 1);
    }
    s->defineOption(std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Communications/Port"),
                                                    PropertyClass::Text, QStringLiteral("Terminal Options"),
                                                    QStringLiteral("Port"), QStringLiteral("The serial port."),
                                                    QStringLiteral("COM1")),
                    false);
    choice("Terminal Emulator/Communications/Baud Rate", "Baud Rate", {"9600", "19200", "38400", "57600", "115200"},
           "9600");
    choice("Terminal Emulator/Communications/Data Bits", "Data Bits", {"7", "8"}, "8");
    choice("Terminal Emulator/Communications/Stop Bits", "Stop Bits", {"1", "2"}, "1");
    choice("Terminal Emulator/Communications/Parity", "Parity", {"None", "Odd", "Even"}, "None");
    boolean("Terminal Emulator/Local Echo", "Local Echo", noYes, 0);
    s->defineOption(std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Backscroll Buffer Lines"),
                                                    PropertyClass::IntegerRange, 10, 10000,
                                                    QStringLiteral("Terminal Options"),
                                                    QStringLiteral("Backscroll Buffer Lines"),
                                                    QStringLiteral("Lines kept."), 1000),
                    false);
}
