#pragma once
// Stand-ins for the IDE's windows that are being built elsewhere: each is a small named window with
// the slots and signals the main window's wiring uses, so that the IDE starts and links its
// commands until the real window replaces it. Each records the slots it was asked to run.
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

class PaneDouble : public QWidget {
    Q_OBJECT
public:
    explicit PaneDouble(QWidget* parent, const QString& what) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        // Never passed off as the real window: it says it is not there yet.
        auto* label = new QLabel(what + QStringLiteral("\n(not available in this version yet)"), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setEnabled(false);
        column->addWidget(label);
    }
    // The slots run, in order.
    QStringList calls;

protected:
    void record(const char* slot) { calls << QString::fromLatin1(slot); }
};
