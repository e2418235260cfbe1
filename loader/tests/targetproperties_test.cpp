// A target's properties on the command line: the listing by title with descriptions and values,
// and setting one by its title, with the value checked against the property's kind.
#include "loader/targetproperties.h"
#include "core/base/hexception.h"
#include "testsupport/qtprint.h"
#include "loadertest.h"
#include "targets/targetinterface.h"

namespace {

// A target with a property of each kind the command line tells apart.
class PanelTarget : public TargetInterface {
    Q_OBJECT
    Q_PROPERTY(ClockControl clockControl MEMBER clockControl)
    Q_PROPERTY(QStringList searchPaths MEMBER searchPaths)
    Q_PROPERTY(int speed MEMBER speed)
    Q_PROPERTY(uint retries MEMBER retries)
    Q_PROPERTY(int window MEMBER window)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString undocumented MEMBER undocumented)
    Q_PROPERTY(QString serial READ serial)
public:
    enum ClockControl { None, Standard, Extended_Mode };
    Q_ENUM(ClockControl)

    PanelTarget() : TargetInterface(0, nullptr, "Panel")
    {
        const char* const rows[][3] = {
            {"clockControl", "Clock Control", "How the clocks run while stopped."},
            {"searchPaths", "Search Paths", "Where the driver looks."},
            {"speed", "Speed", "The link's speed."},
            {"retries", "Retries", "How often a packet is sent again."},
            {"label", "Label", "A name of the user's."},
            {"serial", "Serial Number", "The adapter's serial number."},
        };
        for (const auto& r : rows)
            declareProperty(
                QString::fromLatin1(r[0]),
                {QStringLiteral("Connection"), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), {}, 0});
        declareProperty(QStringLiteral("window"), {QStringLiteral("Connection"), QStringLiteral("Window"),
                                                   QStringLiteral("Packets in flight."), {}, 0});
        declarePropertyRange(QStringLiteral("window"), {1, 64});
    }
    QString serial() const { return QStringLiteral("L1234"); }

    void connectTarget() override {}
    void disconnectTarget() override {}
    bool isConnected() const override { return false; }
    TargetMemoryInterface* memory() override { return nullptr; }
    TargetMemoryInterface* dataMemory() override { return nullptr; }
    bool reset(bool) override { return true; }
    void go() override {}
    void goFrom(uint32_t, bool) override {}
    void step() override {}
    bool waitForStop(int, int, int) override { return true; }

    ClockControl clockControl = Extended_Mode;
    QStringList searchPaths = {"/opt/a", "b;c"};
    int speed = 3;
    uint retries = 2;
    int window = 8;
    QString label;
    QString undocumented;
};

TEST(TargetProperties, ListedByTitleFromTheBaseClassDown)
{
    PanelTarget target;
    EXPECT_EQ(
        targetPropertyListing(target, "panel"),
        QStringLiteral("\"panel\" Properties:\n\n"
                       "  Name:        Erase All\n"
                       "  Description: Erase all erasable memory rather than individual segments when downloading.\n"
                       "  Value      : No\n\n"
                       "  Name:        Clock Control\n"
                       "  Description: How the clocks run while stopped.\n"
                       "  Value      : Extended Mode\n\n"
                       "  Name:        Search Paths\n"
                       "  Description: Where the driver looks.\n"
                       "  Value      : /opt/a;b\\;c\n\n"
                       "  Name:        Speed\n"
                       "  Description: The link's speed.\n"
                       "  Value      : 3\n\n"
                       "  Name:        Retries\n"
                       "  Description: How often a packet is sent again.\n"
                       "  Value      : 2\n\n"
                       "  Name:        Window\n"
                       "  Description: Packets in flight.\n"
                       "  Value      : 8\n\n"
                       "  Name:        Label\n"
                       "  Description: A name of the user's.\n"
                       "  Value      : \n\n"));
}

QString range(const char* title, const char* values)
{
    return QStringLiteral("\n\nThe value for \"%1\" must be from %2").arg(QLatin1String(title), QLatin1String(values));
}

TEST(TargetProperties, SetByTitleWithTheValueCheckedAgainstTheKind)
{
    const QString yesNo = QStringLiteral("\"\n\nThe only valid values for \"Erase All\" are \"Yes\" or \"No\"");
    const QString format = QStringLiteral("format for option should be \"-setprop PROPERTY=VALUE\"");
    const struct {
        const char* assignment;
        QString outcome;  // empty: set
        const char* property;
        QVariant value;  // what the property holds afterwards
    } cases[] = {
        {"Erase All=yes", {}, "loaderEraseAll", true},
        {"Erase All=NO", {}, "loaderEraseAll", false},
        {"Erase All=Yes", {}, "loaderEraseAll", true},
        {"Erase All=maybe", "invalid value \"maybe" + yesNo, "loaderEraseAll", true},
        {"Erase All=1", "invalid value \"1" + yesNo, "loaderEraseAll", true},
        {"Clock Control=standard", {}, "clockControl", int(PanelTarget::Standard)},
        {"Clock Control=EXTENDED_MODE", {}, "clockControl", int(PanelTarget::Extended_Mode)},
        {"Clock Control=Fast",
         "invalid value \"Fast\"\n\nThe only valid values for \"Clock Control\" are \"None\", \"Standard\", "
         "\"Extended_Mode\"",
         "clockControl", int(PanelTarget::Extended_Mode)},
        {"Search Paths=x;y\\;z", {}, "searchPaths", QStringList({"x", "y;z"})},
        {"Speed=250", {}, "speed", 250},
        {"Speed=010", {}, "speed", 10},  // decimal, not octal
        {"Speed=-4", {}, "speed", -4},
        {"Speed=fast", "invalid value \"fast\"\n\nThe value for \"Speed\" must be a decimal number", "speed", -4},
        // Nothing wraps: a value is in the property's declared range, else in its type's.
        {"Speed=2147483647", {}, "speed", 2147483647},
        {"Speed=-2147483648", {}, "speed", int(-2147483647 - 1)},
        {"Speed=2147483648", "invalid value \"2147483648\"" + range("Speed", "-2147483648 to 2147483647"), "speed",
         int(-2147483647 - 1)},
        {"Speed=4294967295", "invalid value \"4294967295\"" + range("Speed", "-2147483648 to 2147483647"), "speed",
         int(-2147483647 - 1)},
        {"Retries=4294967295", {}, "retries", 4294967295u},
        {"Retries=4294967296", "invalid value \"4294967296\"" + range("Retries", "0 to 4294967295"), "retries",
         4294967295u},
        {"Retries=99999999999999999999", "invalid value \"99999999999999999999\"" + range("Retries", "0 to 4294967295"),
         "retries", 4294967295u},
        {"Retries=-1", "invalid value \"-1\"" + range("Retries", "0 to 4294967295"), "retries", 4294967295u},
        {"Window=64", {}, "window", 64},
        {"Window=1", {}, "window", 1},
        {"Window=0", "invalid value \"0\"" + range("Window", "1 to 64"), "window", 1},
        {"Window=65", "invalid value \"65\"" + range("Window", "1 to 64"), "window", 1},
        {"Label=a=b", {}, "label", QStringLiteral("a=b")},  // split at the first "="
        {"Serial Number=L9", "unknown property: Serial Number", "serial", QStringLiteral("L1234")},
        {"Undocumented=x", "unknown property: Undocumented", "undocumented", QString()},
        {"speed=1", "unknown property: speed", "speed", int(-2147483647 - 1)},  // titles, not the Qt names
        {"Erase All", format, nullptr, {}},
        {"=yes", format, nullptr, {}},
        {"Erase All=", format, nullptr, {}},
    };
    PanelTarget target;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        QString outcome;
        try {
            setTargetPropertyText(target, QString::fromUtf8(c.assignment));
        } catch (const HException& e) {
            outcome = QString::fromStdString(e.message);
        }
        EXPECT_EQ(outcome, c.outcome);
        if (!c.property)
            continue;
        const QVariant now = target.property(c.property);
        if (c.value.metaType().id() == QMetaType::Int && now.metaType().id() != QMetaType::Int)
            EXPECT_EQ(now.toInt(), c.value.toInt());
        else
            EXPECT_EQ(now, c.value);
    }
}

}  // namespace

#include "targetproperties_test.moc"
