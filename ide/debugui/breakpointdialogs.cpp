/*
 * Builds two modal dialogs and moves one breakpoint's settings between widgets and a row. The
 * constructor of the first creates the fields, lays them out and ends in activated(), which greys
 * out what the chosen type does not use. The caller then runs exec() and, when it is accepted,
 * calls storeTo() while the dialog still exists. The combo boxes hand over their index, not their
 * text, so the order of their items is part of the row's data format. The second dialog supplies
 * an empty list that its caller fills and reads.
 */
#include "ide/debugui/breakpointdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/numbers.h"
#include "ide/debugui/breakpointitems.h"
#include "ide/frame/base/varnellistview.h"

namespace {

// The items are added as they come, already translated or plain symbols, while the help text is
// translated here. The parent owns the box.
QComboBox* combo(QWidget* parent, const QStringList& items, const char* whatsThis)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setWhatsThis(QObject::tr(whatsThis));
    return c;
}

QLineEdit* edit(QWidget* parent, const char* whatsThis)
{
    auto* e = new QLineEdit(parent);
    e->setWhatsThis(QObject::tr(whatsThis));
    return e;
}

// An "&" in the text makes the next letter a shortcut, and the buddy is the widget that takes the
// focus when it is pressed. The field must therefore exist before its label is made.
QLabel* label(QWidget* parent, const char* text, QWidget* buddy)
{
    auto* l = new QLabel(QObject::tr(text), parent);
    l->setBuddy(buddy);
    return l;
}

// A number of the dialog: empty is 0, otherwise as parseInt64 reads it, low 32 bits kept.
uint64_t low32(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // The mask keeps the result within 32 bits whatever the sign: a parsed -1 becomes 0xFFFFFFFF,
    // and 0x100000001 becomes 1.
    return (uint64_t)parseInt64(text.toLatin1().constData()) & 0xFFFFFFFFu;
}

}  // namespace

// The fields are all made before any layout, since the labels need them as buddies. Qt's default
// tab order is the order of creation, so moving these lines also changes how Tab walks through the
// dialog.
BreakpointDialog::BreakpointDialog(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(tr("Breakpoint"));
    // The index is stored as breakType, so the items must stay in the order of
    // BreakpointListItem::Type, from Source at 0 to DataValued at 4.
    type = combo(this, {tr("Source Code"), tr("Expression"), tr("Ranged"), tr("Inverse Ranged"), tr("Valued")},
                 "The type of breakpoint.");
    // Stored by index too: 0 to 3 must agree with the kActions texts of the Breakpoints window.
    action = combo(this, {tr("Stop"), tr("Trace"), tr("Trace On"), tr("Trace Off")},
                   "Specify what happens when a breakpoint is hit.");
    count = edit(this, "The number of times to ignore the breakpoint.");
    expression = edit(this, "The expression that determines the address of the breakpoint.");
    fileName = edit(this, "The filename the breakpoint is set on or context in which to evaluate the expression.");
    line = edit(this, "The line number the breakpoint is set on or the context in which to evaluate the expression.");
    hardware = new QCheckBox(tr("&Use Hardware Breakpoint"), this);
    hardware->setWhatsThis(tr("Set this on targets that have software breakpoints if you require a hardware "
                              "breakpoint to be used."));
    size = edit(this, "The size in bytes of the breakpoint. If this is left blank the size that the expression "
                      "denotes is used.");
    trigger = combo(this, {tr("Execute"), tr("Write"), tr("Read")}, "Specify the trigger the breakpoint applies to.");
    value = edit(this, "The data value to compare.");
    mask = edit(this, "The mask to apply in the comparison. Bit positions that are set will always match.");
    // The operators are symbols and stay untranslated; their index is stored as the row's
    // comparison.
    test = combo(this, {QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">=")},
                 "The comparison operation.");
    help = new QLabel(this);
    help->setTextFormat(Qt::RichText);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The help texts differ in length by type; a fixed height keeps the dialog from changing size
    // when another type is chosen.
    help->setFixedHeight(80);
    help->setFrameStyle(QFrame::Box | QFrame::Plain);
    help->setWordWrap(true);
    help->setScaledContents(false);
    apply = new QPushButton(tr("Apply"), this);
    cancel = new QPushButton(tr("Cancel"), this);
    // Both buttons just end exec() with a result. Nothing is written to a row here, so a cancelled
    // dialog leaves the breakpoint as it was.
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    // Adds a label and its field to the first line. The inner layout has no parent until
    // addLayout() takes it over; the widgets belong to the dialog throughout.
    auto group = [&](const char* text, QWidget* field) {
        auto* h = new QHBoxLayout;
        h->addWidget(label(this, text, field));
        h->addWidget(field);
        h->addSpacing(10);
        first->addLayout(h);
    };
    group("&Type", type);
    group("&Action", action);
    group("&Count", count);
    top->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(5);
    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    auto* grid = new QGridLayout;
    grid->addWidget(label(this, "&Expression", expression), 0, 0);
    grid->addWidget(expression, 0, 1);
    grid->addWidget(label(this, "&Filename", fileName), 1, 0);
    grid->addWidget(fileName, 1, 1);
    grid->addWidget(label(this, "&Line Number", line), 2, 0);
    grid->addWidget(line, 2, 1);
    column->addLayout(grid);
    column->addWidget(hardware);
    second->addLayout(column);
    top->addLayout(second);

    auto* third = new QHBoxLayout;
    third->setSpacing(5);
    auto* data = new QGridLayout;
    data->addWidget(label(this, "&Size", size), 0, 0);
    data->addWidget(size, 0, 1);
    data->addWidget(label(this, "Tri&gger", trigger), 1, 0);
    data->addWidget(trigger, 1, 1);
    data->addWidget(label(this, "&Value", value), 0, 2);
    data->addWidget(value, 0, 3);
    data->addWidget(label(this, "&Mask", mask), 1, 2);
    data->addWidget(mask, 1, 3);
    data->addWidget(label(this, "T&est", test), 2, 2);
    data->addWidget(test, 2, 3);
    third->addLayout(data);
    top->addLayout(third);
    top->addWidget(help);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(type, qOverload<int>(&QComboBox::activated), this, &BreakpointDialog::activated);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex(), so the
    // handler is called by hand to bring the fields in line with the preset type, Expression.
    type->setCurrentIndex(1);
    activated(1);
}

// Type, action, count, file name and line are not touched here and stay usable for each type. A
// disabled field keeps its content, which storeTo() still copies.
void BreakpointDialog::activated(int t)
{
    // Starting with everything off means that each branch names just what its type needs, and
    // nothing stays enabled from the type chosen before.
    for (QWidget* w : std::initializer_list<QWidget*>{expression, size, test, value, mask, trigger, hardware})
        w->setEnabled(false);
    if (t == 0) {
        hardware->setEnabled(true);
        help->setText(tr("<b>Source&nbsp;Code</b> breakpoints are set on line numbers of source files.The \"use "
                         "hardware breakpoint\" option can be set on systems that have a software breakpoint."));
        return;
    }
    expression->setEnabled(true);
    if (t == 1) {
        hardware->setEnabled(true);
        help->setText(tr("<b>Expression</b> breakpoints are set on the address (and size) of an expression.You can "
                         "use symbolic names (\"main\"), addresses (\"0x80\") and register expressions (\"@r2\").If "
                         "the expression denotes a function then an execution breakpoint will be set.If the "
                         "expression denotes a variable then a data write breakpoint will be set.If the expression "
                         "denotes a register then a register write breakpoint will be set."));
        return;
    }
    // Types 2, 3 and 4 come this far: the two ranged ones and the valued one take both a size and
    // a trigger.
    size->setEnabled(true);
    trigger->setEnabled(true);
    if (t == 4) {
        test->setEnabled(true);
        value->setEnabled(true);
        mask->setEnabled(true);
        help->setText(tr("<b>Valued</b> breakpoints have an additional data value that is checked on breakpoint "
                         "match.You can use this value to breakpoint when a variable has a specified value written "
                         "to it."));
        return;
    }
    // Ranged and Inverse Ranged use the same fields, so one text describes both.
    help->setText(tr("<b>Ranged</b> breakpoints are set starting at the address denoted by the expression.You can "
                     "also specify the number of bytes from the starting address - the range of the breakpoint.You "
                     "can also specify the type of trigger i.e. code execution, data read or data write.<b>Inverse "
                     "Ranged</b> breakpoints occur when not in the specified range."));
}

// Sets neither the row's state nor its handle, and does not refresh its text. The caller follows
// with state 2, which redraws the row and, in a session, sets the breakpoint from these values.
void BreakpointDialog::storeTo(BreakpointListItem* row) const
{
    row->breakType = type->currentIndex();
    row->expression = expression->text();
    row->file = Path(fileName->text());
    // An empty text or one that is not a decimal number gives 0, which goToSource() takes as no
    // line to go to.
    row->line = line->text().toInt();
    row->trigger = trigger->currentIndex();
    row->action = action->currentIndex();
    row->useHardware = hardware->isChecked();
    row->counter = count->text().isEmpty() ? 0 : count->text().toInt();
    // The cast to uint drops nothing, because low32() has already cut the number to 32 bits.
    row->length = (uint)low32(size->text());
    row->value = low32(value->text());
    row->mask = low32(mask->text());
    row->comparison = test->currentIndex();
}

// Passing the flags explicitly gives the dialog a title bar with a close button and no context
// help button. OK is the one push button, so the user leaves without choosing by closing the
// window, which rejects the dialog.
ChainFromDialog::ChainFromDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setModal(true);
    setWindowTitle(tr("Chain From"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(8);
    list = new VarnelListView(this);
    list->setColumnCount(1);
    list->setHeaderLabels({QString()});
    list->header()->hide();
    top->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(tr("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    top->addLayout(row);
}
