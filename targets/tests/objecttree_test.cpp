// Tree objects: property declarations and the grid values bound to Qt properties.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/qt/objectxml.h"
#include "sim_fixture.h"
#include "targets/objecttreeobject.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetfactory.h"
#include "targets/tidll/msp430targetinterface.h"

namespace {

class Sample : public ObjectTreeObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(Speed speed READ speed WRITE setSpeed)
    Q_PROPERTY(int count READ count WRITE setCount)
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths)
    Q_PROPERTY(QString file READ file WRITE setFile)
    Q_PROPERTY(QString fixed READ fixed)
public:
    enum Speed { Very_Slow, Fast };
    Q_ENUM(Speed)
    Sample() : ObjectTreeObject(nullptr, "Sample") {}
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    Speed speed() const { return speed_; }
    void setSpeed(Speed s) { speed_ = s; }
    int count() const { return count_; }
    void setCount(int n) { count_ = n; }
    QStringList paths() const { return paths_; }
    void setPaths(const QStringList& p) { paths_ = p; }
    QString file() const { return file_; }
    void setFile(const QString& f) { file_ = f; }
    QString fixed() const { return QStringLiteral("const"); }

private:
    bool enabled_ = false;
    Speed speed_ = Fast;
    int count_ = 0;
    QStringList paths_;
    QString file_;
};

QMetaProperty property(const QObject& o, const char* name)
{
    return o.metaObject()->property(o.metaObject()->indexOfProperty(name));
}

TEST(ObjectTreeObject, TheSecondDeclarationHolds)
{
    Sample s;
    EXPECT_EQ(s.objectName(), QStringLiteral("Sample"));
    s.declareProperty(QStringLiteral("count"), {QStringLiteral("A"), QStringLiteral("First"), QString(), {}, 0});
    s.declareProperty(QStringLiteral("count"), {QString(), QStringLiteral("Second"), QStringLiteral("d"), {}, 0});
    ObjectPropertyInfo info;
    info.category = QStringLiteral("Kept");
    const QMetaProperty p = property(s, "count");
    s.getPropertyInfo(&p, info);
    EXPECT_EQ(info.title, QStringLiteral("Second"));
    EXPECT_EQ(info.category, QStringLiteral("Kept"));  // an empty category leaves the caller's
}

TEST(VarnelObjectPropertyValue, TextsByPropertyType)
{
    Sample s;
    auto value = [&](const char* name, int flags = 0) {
        const QMetaProperty p = property(s, name);
        return std::make_unique<VarnelObjectPropertyValue>(&s, &p, QStringLiteral("C"), QStringLiteral("T"),
                                                           QStringLiteral("D"), false, flags);
    };
    auto enabled = value("enabled");
    EXPECT_EQ(enabled->definition()->type(), PropertyClass::Boolean);
    EXPECT_EQ(enabled->valueText(), QStringLiteral("No"));
    enabled->setValueText(QStringLiteral("Yes"));
    EXPECT_TRUE(s.enabled());
    enabled->setValueText(QStringLiteral("yes"));  // only exactly "Yes" is true
    EXPECT_FALSE(s.enabled());

    auto speed = value("speed");
    EXPECT_EQ(speed->definition()->type(), PropertyClass::Enumeration);
    EXPECT_EQ(speed->definition()->choices(), (QStringList{QStringLiteral("Very Slow"), QStringLiteral("Fast")}));
    speed->setValueText(QStringLiteral("Very Slow"));
    EXPECT_EQ(s.speed(), Sample::Very_Slow);
    EXPECT_EQ(speed->valueText(), QStringLiteral("Very Slow"));

    auto count = value("count");
    EXPECT_EQ(count->definition()->type(), PropertyClass::Integer);
    count->setValueText(QStringLiteral("42"));
    EXPECT_EQ(s.count(), 42);

    auto paths = value("paths");
    EXPECT_EQ(paths->definition()->type(), PropertyClass::StringList);
    paths->setValueText(QStringLiteral("a\\;b;c"));
    EXPECT_EQ(s.paths(), (QStringList{QStringLiteral("a;b"), QStringLiteral("c")}));
    EXPECT_EQ(paths->valueText(), QStringLiteral("a\\;b;c"));

    EXPECT_EQ(value("file", 1)->definition()->type(), PropertyClass::FileName);
    EXPECT_EQ(value("file")->definition()->type(), PropertyClass::Text);
    EXPECT_TRUE(value("fixed")->isReadOnly());  // no setter
}

TEST(VarnelObjectPropertyValue, SharedDefinitions)
{
    EXPECT_EQ(loaderEraseAllPropertyDefinition.defaultValue(), QStringLiteral("No"));
    EXPECT_EQ(targetDllPathPropertyDefinition.defaultValue(), QStringLiteral("$(VarnelDir)/lib/libmsp430.so"));
    EXPECT_EQ(deviceIdPropertyDefinition.category(), QStringLiteral("Current"));
    Sample s;
    PropertyClass shared(QStringLiteral("count"), PropertyClass::Integer, QStringLiteral("C"), QStringLiteral("Count"),
                         QString(), QStringLiteral("7"));
    VarnelObjectPropertyValue v(&s, shared);
    EXPECT_EQ(s.count(), 0);  // attaching the definition writes nothing into the object
    v.setValueText(QStringLiteral("3"));
    EXPECT_EQ(s.count(), 3);
    bool told = false;
    {
        VarnelObjectPropertyValueList list;
        list.onDestroyed = [&] { told = true; };
        list.append(new VarnelObjectPropertyValue(&s, shared));
    }
    EXPECT_TRUE(told);
}

// The library a target loads and the script a simulator runs come only from the user's own
// definitions: a definition dropped or pasted from elsewhere keeps its other settings only.
TEST(TargetDefinitions, PastedOnesCarryNoLibraryPathOrPeripheralFile)
{
    simtest::useBuiltDeviceTable();
    const ObjectFactory make = [](const QByteArray& className, QObject* parent) -> QObject* {
        return MSP430TargetInterfaceFactory::instance()->createTargetInterface(className.constData(), parent);
    };
    MSP430TargetInterface library;
    library.setObjectName(QStringLiteral("Lab FET"));
    library.setTargetDllPath(QStringLiteral("/home/user/fet/libmsp430.so"));
    library.setPort(QStringLiteral("LPT1"));
    MSP430Monitor simulator;
    simulator.setPeripheralFile(QStringLiteral("/home/user/board.js"));
    simulator.setTraceBufferSize(77);
    const QList<QObject*> mine{&library, &simulator};

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("targets.xml"));
    ASSERT_TRUE(writeObjectFile(file, QStringLiteral("Target_Definitions"), mine));
    QObject own;
    QList<QObject*> loaded;
    ASSERT_TRUE(readObjectFile(file, QStringLiteral("Target_Definitions"), make, &own, loaded));
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(static_cast<MSP430TargetInterface*>(loaded[0])->targetDllPath(), library.targetDllPath());
    EXPECT_EQ(static_cast<MSP430Monitor*>(loaded[1])->peripheralFile(), simulator.peripheralFile());

    QString dragged;
    ASSERT_TRUE(writeObjectXml(dragged, QStringLiteral("Object_Drag_Store"), mine));
    QObject tree;
    QList<QObject*> pasted;
    ASSERT_TRUE(readObjectXml(dragged, QStringLiteral("Object_Drag_Store"), make, &tree, pasted));
    ASSERT_EQ(pasted.size(), 2);
    const auto* ti = qobject_cast<MSP430TargetInterface*>(pasted[0]);
    ASSERT_NE(ti, nullptr);
    EXPECT_EQ(ti->objectName(), QStringLiteral("Lab FET"));
    EXPECT_EQ(ti->port(), QStringLiteral("LPT1"));
    EXPECT_EQ(ti->targetDllPath().toStdString(), "$(VarnelDir)/lib/libmsp430.so");  // the installation's own
    const auto* sim = qobject_cast<MSP430Monitor*>(pasted[1]);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->traceBufferSize(), 77);
    EXPECT_EQ(sim->peripheralFile().toStdString(), MSP430Monitor().peripheralFile().toStdString());  // the default
}

}  // namespace

#include "objecttree_test.moc"
