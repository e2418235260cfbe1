#pragma once
// The builder behind the editor's data tips: one listing becomes one line of text, the top-level
// value or, for a structure or array, its members one level down, in the default display format.
#include <QList>
#include <QPair>
#include <QString>

#include "debugger/symbolicdebugger.h"

class TextVariableView : public VariableListBuilder {
public:
    enum Kind { Scalar = 0, Structure = 1, Array = 2 };

    void setContext(const DebugContext*) override {}
    int pointerExpansion(const QString&, const QString&, unsigned, int*) override { return 0; }
    int arrayExpansion(const QString& path, const QString& type, int* count) override;
    int structExpansion(const QString&, const QString&) override { return 1; }
    void addValue(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                  MarkerType* location) override;
    Parent beginStruct(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                       MarkerType* location, unsigned size) override;
    void endStruct(Parent) override { --depth; }
    Parent beginArray(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                      MarkerType* location, unsigned size) override;
    void endArray(Parent) override { --depth; }
    void reset() override { depth = 0; }

    QString getSimpleValueString() const;
    QString getFormattedValueString() const;

    int kind = Scalar;
    DebugValue value;
    QString type;
    QString name;
    int depth = 0;
    QList<QPair<QString, DebugValue>> members;
};

// The main window's data tip over an editor word: "  name = value  ", or the word as a heading over
// the extended rows of a numeric scalar when extended tips are on. Empty when nothing is listed.
QString dataTipText(SymbolicDebuggerInterface* debugger, const DebugContext& context, const QString& expression);
