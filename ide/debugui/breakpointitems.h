#pragma once
// The rows of the Breakpoints window, which are the IDE's only store of breakpoints: they outlast
// debug sessions and go into the session file through their Qt properties. A breakpoint row holds
// the debugger's handle only while it is set in a session.
#include <cstdint>

#include <QObject>
#include <QPixmap>
#include <QString>

#include "core/qt/path.h"
#include "ide/frame/base/varnellistview.h"

class DebuggerBreakpoint;

class BreakpointListItem : public QObject, public VarnelListViewItem {
    Q_OBJECT
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(QString group READ group WRITE setGroup)
    Q_PROPERTY(int triggertype MEMBER trigger)
    Q_PROPERTY(int counter MEMBER counter)
    Q_PROPERTY(QString chainFrom READ chainFrom WRITE setChainFrom)
    Q_PROPERTY(int actiontype MEMBER action)
    Q_PROPERTY(QString filename READ fileText WRITE setFileText)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(bool useHWbreakpoint MEMBER useHardware)
    Q_PROPERTY(QString expression MEMBER expression)
    Q_PROPERTY(uint length MEMBER length)
    Q_PROPERTY(uint value READ valueLow WRITE setValueLow)
    Q_PROPERTY(uint mask READ maskLow WRITE setMaskLow)
    Q_PROPERTY(int breakdatatype MEMBER breakType)
    Q_PROPERTY(int comparison MEMBER comparison)
    Q_PROPERTY(QString name READ objectName WRITE setObjectName)
public:
    enum { Rtti = 16384 };
    enum Type { Source = 0, Expression = 1, Ranged = 2, InverseRanged = 3, DataValued = 4, Exception = 5 };

    explicit BreakpointListItem(QTreeWidgetItem* group);
    ~BreakpointListItem() override;
    int rtti() const { return Rtti; }

    int state() const { return state_; }
    // State 1 deletes the row: the caller must not touch it afterwards.
    void setState(int state);
    QString group() const;
    void setGroup(const QString& name);
    QString chainFrom() const { return chainSource; }
    void setChainFrom(const QString& text);
    QString fileText() const { return file.nativePath(); }
    void setFileText(const QString& text) { file = Path(text); }
    uint valueLow() const { return (uint)value; }
    void setValueLow(uint v) { value = v; }
    uint maskLow() const { return (uint)mask; }
    void setMaskLow(uint v) { mask = v; }

    DebuggerBreakpoint* createDebuggerBreakpoint();
    void applyChain();
    QString statusText() const;
    QString locationText() const;
    // "name, line n": the location text of a Source row in a source file.
    static QString sourceLocationText(const QString& baseName, int line);
    void refreshText();
    QString typeText() const;
    QString triggerText() const;
    QString actionText() const;
    QString comparisonText() const;
    void setHitMark(bool on);
    bool hitMark() const { return hit; }
    void refreshIcon();

    int counter = 0;
    int trigger = 0;
    int action = 0;
    DebuggerBreakpoint* handle = nullptr;
    QString chainSource;
    QString reason;
    Path file;
    int line = -1;
    int mode = 0;
    bool useHardware = false;
    uint64_t mask = 0;
    uint64_t value = 0;
    int comparison = 0;
    QString expression;
    uint length = 0;
    int breakType = Source;

private:
    int state_ = 2;
    bool hit = false;
};

class BreakpointGroupItem : public QObject, public VarnelListViewItem {
    Q_OBJECT
public:
    enum { Rtti = 16385 };
    BreakpointGroupItem(QTreeWidget* list, const QString& name);
    int rtti() const { return Rtti; }
    void setPixmap(const QPixmap& pixmap);
    void refreshIcon();
    bool operator<(const QTreeWidgetItem& other) const override;

    bool exceptionGroup = false;
    int exceptionGroupIndex = 0;

private:
    QPixmap own;
};

class BreakpointChainedFromItem : public VarnelListViewItem {
public:
    enum { Rtti = 16386 };
    BreakpointChainedFromItem(BreakpointListItem* parent, const QString& text);
    int rtti() const { return Rtti; }
};

inline BreakpointListItem* asBreakpoint(QTreeWidgetItem* item) { return dynamic_cast<BreakpointListItem*>(item); }
inline BreakpointGroupItem* asGroup(QTreeWidgetItem* item) { return dynamic_cast<BreakpointGroupItem*>(item); }
inline BreakpointChainedFromItem* asChainedFrom(QTreeWidgetItem* item)
{
    return dynamic_cast<BreakpointChainedFromItem*>(item);
}
// The part of a recorded file name after its last "/" or "\".
QString baseFileName(const QString& path);
