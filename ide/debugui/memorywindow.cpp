#include "ide/debugui/memorywindow.h"

#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/objectxml.h"
#include "core/widgets/messageboxes.h"
#include "debugger/parserexception.h"
#include "ide/debugui/debugicons.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/loadfile/loadfile.h"

namespace {

MemoryWindowLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new MemoryWindowLineEdit(parent, name);
    e->setMinimumWidth(110);
    return e;
}

struct FormatRow {
    const char* menuText;
    const char* extension;
};
// In FileFormat order.
constexpr FormatRow kFormats[] = {
    {"Binary File", "bin"},          {"Motorola S-Record File", "srec"}, {"Intel Hex File (.hex)", "hex"},
    {"TI Hex File (.txt)", "txt"},   {"Hex File (.lst)", "lst"},
};

MemoryExportHandler& exportHandler()
{
    static MemoryExportHandler handler;
    return handler;
}

}  // namespace

// Only the value cells that show a unit open an editor: not the address, not the characters. The
// cells are painted and measured as every list of the IDE paints them.
class MemoryCellDelegate : public QStyledItemDelegate {
public:
    MemoryCellDelegate(MemoryWindow* window, QAbstractItemDelegate* painter, QObject* parent)
        : QStyledItemDelegate(parent), window(window), painter(painter)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->paint(p, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return painter->sizeHint(option, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* row = dynamic_cast<MyListViewItem*>(window->list()->itemFromIndex(index));
        const int column = index.column();
        if (!row || column < 1 || unsigned(column) > row->columnCount() ||
            window->rowOf(row->rowAddress() + unsigned(column - 1) * unsigned(window->dataSize())) != row)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    MemoryWindow* window;
    QAbstractItemDelegate* painter;
};

void setMemoryExportHandler(MemoryExportHandler handler) { exportHandler() = std::move(handler); }

// ---- the small widgets

void MemoryWindowLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        Q_EMIT deletePressed();
    else if (event->key() == Qt::Key_Backspace)
        Q_EMIT backspacePressed();
    VarnelLineEdit::keyPressEvent(event);
}

MemoryWindowListView::MemoryWindowListView(QWidget* parent) : VarnelListView(parent, "memory-list")
{
    setSorting(-1);
    setPaintFlag(true);
    setIndentation(20);
    setRootIsDecorated(false);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    setFont(fixed);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setUniformRowHeights(true);
}

MyListViewItem::MyListViewItem(QTreeWidget* view, QTreeWidgetItem* after, unsigned rowAddress, unsigned columns)
    : VarnelListViewItem(view, after), address(rowAddress), columns(columns), changedFlags(int(columns), '\0'),
      values(int(columns))
{
}

void MyListViewItem::setChanged(unsigned index, bool changed)
{
    if (index < columns)
        changedFlags[int(index)] = changed ? 1 : 0;
}

void MyListViewItem::setValueText(int column, const QString& text)
{
    if (column >= 1 && unsigned(column) <= columns)
        values[column - 1] = text;
}

void MyListViewItem::setCharacter(int index, QChar c)
{
    if (index < 0 || unsigned(index) >= columns)
        return;
    if (characters.size() <= index)
        characters = characters.leftJustified(index + 1, QLatin1Char(' '));
    characters[index] = c;
}

QVariant MyListViewItem::data(int column, int role) const
{
    const bool value = column >= 1 && unsigned(column) <= columns;
    if (role == Qt::ForegroundRole && value && changedFlags.at(column - 1))
        return QColor(255, 0, 0);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (value)
            return values[column - 1];
        if (unsigned(column) == columns + 1 && !characters.isNull())
            return characters;
    }
    return VarnelListViewItem::data(column, role);
}

void MyListViewItem::setData(int column, int role, const QVariant& value)
{
    // An edit: the cell shows what was typed until the table is read again.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 1 && unsigned(column) <= columns)
        values[column - 1] = value.toString();
    VarnelListViewItem::setData(column, role, value);
}

// ---- construction

MemoryWindow::MemoryWindow(QWidget* parent, int number) : DisplayWindow(parent, "$ide_memory_window"), windowNumber(number)
{
    radixGroup = new QActionGroup(this);
    radixGroup->setExclusive(true);
    const struct {
        const char* text;
        const char* menu;
        const char* icon;
        int radix;
    } radices[] = {{"Binary", "&Binary", "2", 2},
                   {"Octal", "&Octal", "8", 8},
                   {"Unsigned Decimal", "&Unsigned Decimal", "10", 10},
                   {"Signed Decimal", "&Signed Decimal", "±", 11},
                   {"Hexadecimal", "&Hexadecimal", "16", 16}};
    for (const auto& r : radices) {
        auto* a = new QAction(debugicons::letters(QString::fromUtf8(r.icon)), tr(r.menu), radixGroup);
        a->setObjectName(QString::fromLatin1(r.text));
        a->setToolTip(tr(r.text));
        a->setCheckable(true);
        a->setData(r.radix);
        connect(a, &QAction::toggled, this, [this, radix = r.radix](bool on) {
            if (on)
                radixSelected(radix);
        });
        radixActions << a;
    }
    widthGroup = new QActionGroup(this);
    widthGroup->setExclusive(true);
    const struct {
        const char* text;
        const char* menu;
        const char* icon;
        int size;
    } widths[] = {{"8 Bits", "&8 Bits", "8b", 1}, {"16 Bits", "1&6 Bits", "16b", 2}, {"32 Bits", "&32 Bits", "32b", 4}};
    for (const auto& w : widths) {
        auto* a = new QAction(debugicons::letters(QString::fromLatin1(w.icon)), tr(w.menu), widthGroup);
        a->setObjectName(QString::fromLatin1(w.text));
        a->setToolTip(tr(w.text));
        a->setCheckable(true);
        a->setData(w.size);
        connect(a, &QAction::toggled, this, [this, size = w.size](bool on) {
            if (on)
                sizeInBytesSelected(size);
        });
        widthActions << a;
    }
    exportAction = new QAction(tr("Export To Binary Editor"), this);
    connect(exportAction, &QAction::triggered, this, &MemoryWindow::exportToBinary);
    for (int f = 0; f < 5; ++f) {
        auto* save = new QAction(tr(kFormats[f].menuText), this);
        connect(save, &QAction::triggered, this, [this, f] { saveAs(FileFormat(f)); });
        saveActions << save;
    }
    for (int f = 0; f < 5; ++f) {
        auto* load = new QAction(tr(kFormats[f].menuText), this);
        connect(load, &QAction::triggered, this, [this, f] { loadFrom(FileFormat(f)); });
        loadActions << load;
    }
    autoAction = new QAction(tr("Auto Evaluate"), this);
    autoAction->setObjectName(QStringLiteral("Auto Evaluate"));
    autoAction->setCheckable(true);
    byWidthAction = new QAction(tr("Access Memory By Display Width"), this);
    byWidthAction->setObjectName(QStringLiteral("Access Memory By Display Width"));
    byWidthAction->setCheckable(true);
    columnsAction = new QAction(tr("Set Number of Columns..."), this);
    columnsAction->setObjectName(QStringLiteral("Set Columns"));
    connect(columnsAction, &QAction::triggered, this, &MemoryWindow::setNumColumnsClicked);

    popup = new VarnelPopupMenu(this, "memory-popup");
    popup->addActions(radixActions);
    popup->addSeparator();
    popup->addActions(widthActions);
    popup->addSeparator();
    popup->addAction(autoAction);
    popup->addAction(columnsAction);
    popup->addAction(byWidthAction);
    popup->addSeparator();
    popup->addAction(exportAction);
    QMenu* saveMenu = popup->addMenu(tr("&Save As"));
    saveMenu->addActions(saveActions);
    QMenu* loadMenu = popup->addMenu(tr("&Load From"));
    loadMenu->addActions(loadActions);

    view = new MemoryWindowListView(this);
    view->header()->setSectionsClickable(false);
    layoutColumns();

    auto* bar = new QToolBar(tr("Memory Window Toolbar %1").arg(number), this);
    bar->setMovable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    SymbolicDebuggerInterface* debugger = hostDebugger();
    const QStringList spaceNames = debugger ? debugger->memorySpaceNames() : QStringList();
    if (!spaceNames.isEmpty()) {
        auto* label = new QLabel(tr(" Memory: "), bar);
        spaces = new QComboBox(bar);
        spaces->setEditable(false);
        spaces->addItems(spaceNames);
        label->setBuddy(spaces);
        bar->addWidget(label);
        bar->addWidget(spaces);
        connect(spaces, &QComboBox::activated, this, [this](int) { evaluate(); });
    }
    auto* addressLabel = new QLabel(tr("  Address: "), bar);
    addressLine = lineEdit(bar, "memory-address");
    addressLabel->setBuddy(addressLine);
    bar->addWidget(addressLabel);
    bar->addWidget(addressLine);
    auto* sizeLabel = new QLabel(tr("  Size: "), bar);
    sizeLine = lineEdit(bar, "memory-size");
    sizeLine->setMinimumWidth(60);
    sizeLabel->setBuddy(sizeLine);
    bar->addWidget(sizeLabel);
    bar->addWidget(sizeLine);
    bar->addSeparator();
    radixTool = new QToolButton(bar);
    radixTool->setAutoRaise(true);
    radixTool->setToolTip(tr("Display Base"));
    auto* radixMenu = new QMenu(radixTool);
    radixMenu->addActions(radixActions);
    radixTool->setMenu(radixMenu);
    radixTool->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(radixTool);
    widthTool = new QToolButton(bar);
    widthTool->setAutoRaise(true);
    widthTool->setToolTip(tr("Display Width"));
    auto* widthMenu = new QMenu(widthTool);
    widthMenu->addActions(widthActions);
    widthTool->setMenu(widthMenu);
    widthTool->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(widthTool);
    bar->addSeparator();
    evaluateTool = new QToolButton(bar);
    evaluateTool->setAutoRaise(true);
    evaluateTool->setIcon(debugicons::letters(QStringLiteral("=")));
    evaluateTool->setToolTip(tr("Evaluate"));
    evaluateTool->setEnabled(false);
    bar->addWidget(evaluateTool);
    bar->addSeparator();
    const struct {
        const char* text;
        const char* tip;
        const char* icon;
    } moveRows[] = {{"Move Up One Line", "Move up one line.", "\u2191"},
                    {"Move Down One Line", "Move down one line.", "\u2193"},
                    {"Move Up By Size", "Move up by size bytes.", "\u21d1"},
                    {"Move Down By Size", "Move down by size bytes.", "\u21d3"}};
    for (const auto& m : moveRows) {
        auto* a = new QAction(debugicons::letters(QString::fromUtf8(m.icon)), tr(m.text), this);
        a->setStatusTip(tr(m.tip));
        a->setEnabled(false);
        bar->addAction(a);
        moves << a;
    }
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(view, 100);

    connect(addressLine, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
    connect(sizeLine, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
    connect(view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!filling)
            onItemRenamed(item, column, item->text(column));
    });
    view->setItemDelegate(new MemoryCellDelegate(this, view->itemDelegate(), view));
    connect(moves[0], &QAction::triggered, this, &MemoryWindow::buttonSmallJumpUpPressed);
    connect(moves[1], &QAction::triggered, this, &MemoryWindow::buttonSmallJumpDownPressed);
    connect(moves[2], &QAction::triggered, this, &MemoryWindow::buttonBigJumpUpPressed);
    connect(moves[3], &QAction::triggered, this, &MemoryWindow::buttonBigJumpDownPressed);
    connect(evaluateTool, &QToolButton::pressed, this, &MemoryWindow::evaluate);
    // An erase or a download behind the window's back: it reads again.
    if (DebugWindowHost* host = debugWindowHost())
        connect(host, &DebugWindowHost::invalidateMemoryWindows, this, &DisplayWindow::invalidate);
    setFocusProxy(view);
}

MemoryWindow::~MemoryWindow()
{
    qDeleteAll(pending);
    if (currentMemoryWindow() == this)
        setCurrentMemoryWindow(nullptr);
}

// ---- properties

QString MemoryWindow::addressText() const { return addressLine->text(); }
void MemoryWindow::setAddressText(const QString& text) { addressLine->setText(text); }
QString MemoryWindow::sizeText() const { return sizeLine->text(); }
void MemoryWindow::setSizeText(const QString& text) { sizeLine->setText(text); }
QString MemoryWindow::addressSpace() const { return spaces ? spaces->currentText() : QString(); }
void MemoryWindow::setAddressSpace(const QString& space)
{
    if (!spaces)
        return;
    for (int i = 0; i < spaces->count(); ++i)
        if (spaces->itemText(i) == space) {
            spaces->setCurrentIndex(i);
            return;
        }
}
int MemoryWindow::autoEvaluate() const { return autoAction->isChecked() ? 1 : 0; }
void MemoryWindow::setAutoEvaluate(int on) { autoAction->setChecked(on != 0); }

QAction* MemoryWindow::radixAction(int radix) const
{
    for (QAction* a : radixActions)
        if (a->data().toInt() == radix)
            return a;
    return nullptr;
}

QAction* MemoryWindow::widthAction(int size) const
{
    for (QAction* a : widthActions)
        if (a->data().toInt() == size)
            return a;
    return nullptr;
}

MyListViewItem* MemoryWindow::rowOf(unsigned address, int* column) const
{
    if (address < dumpStart || dumpStep == 0 || dumpColumns == 0)
        return nullptr;
    const unsigned offset = address - dumpStart;
    if (offset % dumpStep)
        return nullptr;
    const unsigned unit = offset / dumpStep;
    const unsigned index = unit / dumpColumns;
    if (index >= unsigned(rows.size()))
        return nullptr;
    if (column)
        *column = int(unit % dumpColumns) + 1;
    return rows[int(index)];
}

void MemoryWindow::clearTable()
{
    filling = true;
    view->clear();
    filling = false;
    qDeleteAll(pending);
    pending.clear();
    rows.clear();
}

QString MemoryWindow::caption() const { return tr("Memory %1").arg(windowNumber); }
void MemoryWindow::warn(const QString& text) { showMessageBox(this, QMessageBox::Warning, caption(), text); }

// ---- the table

void MemoryWindow::layoutColumns()
{
    clearTable();
    const int base = radixValue & ~1;
    int defaultColumns = 0;
    int digits = 0;
    if (base == 2 || base == 8 || base == 10 || base == 16) {
        if (unitSize == 1) {
            defaultColumns = base == 2 ? 4 : 8;
            digits = base == 2 ? 8 : base == 16 ? 2 : 4;
        } else if (unitSize == 2) {
            defaultColumns = base == 2 ? 4 : 8;
            digits = base == 2 ? 16 : base == 16 ? 4 : 6;
        } else if (unitSize == 4) {
            defaultColumns = base == 2 ? 2 : 4;
            digits = base == 2 ? 32 : base == 16 ? 8 : 11;
        }
    }
    // A count from a session file that no layout can take starts over from the default.
    if (columnCount < 0 || columnCount > DebugUiLimits::kMaxMemoryColumns)
        columnCount = 0;
    if (defaultColumns && columnCount == 0)
        columnCount = defaultColumns;
    if (digits)
        digitCount = digits;
    QStringList titles{tr("Address")};
    const int shownColumns = columnCount > 0 ? columnCount : 8;
    const int shownSize = unitSize == 1 || unitSize == 2 || unitSize == 4 ? unitSize : 1;
    for (int i = 0; i < shownColumns; ++i)
        titles << QStringLiteral("+") + QString::number(i * shownSize, 16);
    if (unitSize == 1)
        titles << tr("ASCII");
    view->setColumnCount(int(titles.size()));
    view->setHeaderLabels(titles);
    // Wide enough for a whole value: a cell too narrow would shorten it to "...".
    const QFontMetrics cells(view->font());
    const QFontMetrics heads(view->header()->font());
    const auto fit = [&](const QString& widest, const QString& title) {
        return std::max(cells.horizontalAdvance(widest), heads.horizontalAdvance(title)) + 16;
    };
    view->setColumnWidth(0, fit(QStringLiteral("0x") + QString(8, QLatin1Char('0')), titles[0]));
    for (int i = 1; i <= shownColumns; ++i)
        view->setColumnWidth(i, fit(QString(digitCount + 1, QLatin1Char('0')), titles[i]));
    if (unitSize == 1)
        view->setColumnWidth(shownColumns + 1, fit(QString(shownColumns, QLatin1Char('M')), titles.last()));
}

void MemoryWindow::beginDump(unsigned address, int addressDigits, unsigned, unsigned count)
{
    clearTable();
    // The layout never leaves a count the loops cannot step by; the guard keeps it that way.
    const unsigned columns = columnCount > 0 ? unsigned(columnCount) : 8;
    const unsigned step = unitSize == 1 || unitSize == 2 || unitSize == 4 ? unsigned(unitSize) : 1;
    dumpStart = address;
    dumpStep = step;
    dumpColumns = columns;
    // The rows are filled outside the view and join it in one step when the dump is over.
    for (unsigned d = 0; d < count; d += columns) {
        const unsigned rowAddress = address + step * d;
        auto* row = new MyListViewItem(nullptr, nullptr, rowAddress, columns);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        row->setText(0, QStringLiteral("0x") +
                            QString::number(rowAddress, 16).rightJustified(addressDigits, QLatin1Char('0')));
        rows << row;
        pending << row;
    }
}

void MemoryWindow::endDump()
{
    if (pending.isEmpty())
        return;
    filling = true;
    view->addTopLevelItems(pending);
    filling = false;
    pending.clear();
}

QString MemoryWindow::valueText(unsigned value, int radix, int dataSize, int digits)
{
    QString text;
    if (radix == 11) {
        qint64 v = dataSize == 1 ? qint64(qint8(value)) : dataSize == 2 ? qint64(qint16(value)) : qint64(qint32(value));
        text = QString::number(v);
    } else {
        text = QString::number(value, radix & ~1);
    }
    const bool decimal = (radix & ~1) == 10;
    text = text.rightJustified(digits, decimal ? QLatin1Char(' ') : QLatin1Char('0'));
    return QLatin1Char(' ') + text.right(digits);
}

bool MemoryWindow::parseValue(const QString& text, int radix, int dataSize, unsigned* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const int bits = dataSize == 1 ? 8 : dataSize == 2 ? 16 : 32;
    const quint64 limit = bits == 32 ? 0xFFFFFFFFull : (quint64(1) << bits) - 1;
    bool ok = false;
    if (radix == 11) {
        const qint64 v = t.toLongLong(&ok, 10);
        // A signed unit takes its negative range and, like the other radices, its unsigned one.
        if (!ok || v < -(qint64(1) << (bits - 1)) || v > qint64(limit))
            return false;
        *value = unsigned(quint64(v) & limit);
        return true;
    }
    const int base = radix & ~1;
    if (base != 2 && base != 8 && base != 10 && base != 16)
        return false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return false;
    const quint64 v = t.toULongLong(&ok, base);
    if (!ok || v > limit)
        return false;
    *value = unsigned(v);
    return true;
}

void MemoryWindow::dumpValue(unsigned address, unsigned value)
{
    int column = 0;
    MyListViewItem* row = rowOf(address, &column);
    if (!row)
        return;
    auto old = previous.find(address);
    // A redraw in another radix reads the same values again: the marks of the last refresh stay.
    const bool changed = old != previous.end() && (*old != value || (keepMarks && marked.contains(address)));
    if (changed)
        marked.insert(address);
    else
        marked.remove(address);
    filling = true;
    row->setChanged(unsigned(column - 1), changed);
    row->setValueText(column, valueText(value, radixValue, unitSize, digitCount));
    previous.insert(address, value);
    if (unitSize == 1)
        row->setCharacter(column - 1, value >= 0x20 && value < 0x7F ? QChar(char16_t(value)) : QLatin1Char('.'));
    filling = false;
}

// ---- reading

bool MemoryWindow::targetConnected() const
{
    // Memory is there to read while a target is connected, in a debug session or not.
    DebugWindowHost* host = debugWindowHost();
    return host && host->isTargetConnected() && hostDebugger();
}

void MemoryWindow::setMovesEnabled(bool on)
{
    evaluateTool->setEnabled(on);
    for (QAction* a : moves)
        a->setEnabled(on);
}

bool MemoryWindow::checkAddressAndSize(unsigned address, unsigned size)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger || debugger->bytesAvailable(addressSpace(), address) == 0) {
        showMessageBox(this, QMessageBox::Information, caption(), tr("Address not in a valid memory range"));
        return false;
    }
    if (size <= 4096)
        return true;
    if (size > DebugUiLimits::kMaxMemoryShown) {
        warn(tr("Size to display is too big: at most %1 bytes are shown.").arg(DebugUiLimits::kMaxMemoryShown));
        return false;
    }
    return showMessageBox(this, QMessageBox::Warning, caption(),
                          tr("Size to display is big - are you sure you want to do this?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MemoryWindow::readAndShow()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!targetConnected() || !debugger) {
        reset();
        return;
    }
    setMovesEnabled(true);
    const unsigned width = unitSize == 1 || unitSize == 2 || unitSize == 4 ? unsigned(unitSize) : 1;
    const unsigned size = std::min<unsigned>(blockSize, DebugUiLimits::kMaxMemoryShown);
    view->setUpdatesEnabled(false);
    debugger->dumpMemory(addressSpace(), blockAddress, size, width, byWidthAction->isChecked(), this);
    endDump();
    view->setUpdatesEnabled(true);
    view->viewport()->update();
}

unsigned MemoryWindow::evaluateText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    SymbolicDebuggerInterface* debugger = hostDebugger();
    DebugWindowHost* host = debugWindowHost();
    if (!debugger || !host)
        return 0;
    DebugContext context;
    context.frame = host->currentFrame();
    DebugValue result;
    try {
        if (!debugger->evaluate(&context, text, &result))
            return 0;
        result.resolveMarker();
    } catch (const ParserException&) {
        return 0;
    }
    if (!result.isNumeric())
        return 0;
    return result.kind() == DebugValue::Signed ? unsigned(result.toSigned()) : unsigned(result.toUnsigned());
}

void MemoryWindow::evaluate()
{
    if (!targetConnected()) {
        reset();
        return;
    }
    const unsigned address = evaluateText(addressText());
    const unsigned size = evaluateText(sizeText());
    if (!checkAddressAndSize(address, size))
        return;
    blockAddress = address;
    blockSize = size;
    readAndShow();
}

void MemoryWindow::setAddressAndSize(unsigned address, unsigned size)
{
    if (!checkAddressAndSize(address, size))
        return;
    addressLine->setText(QStringLiteral("0x") + QString::number(address, 16));
    sizeLine->setText(QString::number(size));
    blockAddress = address;
    blockSize = size;
    readAndShow();
}

void MemoryWindow::locateExpression(const QString& address, const QString& size)
{
    addressLine->setText(address);
    sizeLine->setText(size);
    evaluate();
}

void MemoryWindow::move(unsigned newAddress)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (addressLine->text().isEmpty() || !debugger || debugger->bytesAvailable(addressSpace(), newAddress) == 0)
        return;
    blockAddress = newAddress;
    readAndShow();
}

void MemoryWindow::buttonSmallJumpUpPressed() { move(blockAddress - unsigned(columnCount) * unsigned(unitSize)); }
void MemoryWindow::buttonSmallJumpDownPressed() { move(blockAddress + unsigned(columnCount) * unsigned(unitSize)); }
void MemoryWindow::buttonBigJumpUpPressed() { move(blockAddress - blockSize); }
void MemoryWindow::buttonBigJumpDownPressed() { move(blockAddress + blockSize); }

void MemoryWindow::onItemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    auto* row = dynamic_cast<MyListViewItem*>(item);
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!row || column < 1 || unsigned(column) > row->columnCount() || !debugger)
        return;
    const unsigned address = row->rowAddress() + unsigned(column - 1) * unsigned(unitSize);
    unsigned value = 0;
    if (!parseValue(text, radixValue, unitSize, &value)) {
        // The old value comes back before the box shows.
        QMetaObject::invokeMethod(this, [this] { readAndShow(); }, Qt::QueuedConnection);
        warn(tr("'%1' is not a value for this cell: nothing was written.").arg(text.trimmed()));
        return;
    }
    debugger->writeValue(addressSpace(), address, value, unsigned(unitSize));
    // The editor is still closing: the table is rebuilt once it has.
    QMetaObject::invokeMethod(this, [this] { readAndShow(); }, Qt::QueuedConnection);
}

void MemoryWindow::update()
{
    if (!targetConnected()) {
        reset();
        return;
    }
    if (!autoAction->isChecked() && blockSize != 0)
        readAndShow();
    else
        evaluate();
    setCurrentMemoryWindow(this);
}

void MemoryWindow::reset()
{
    qDeleteAll(pending);
    pending.clear();
    previous.clear();
    marked.clear();
    clearTable();
    setMovesEnabled(false);
}

// ---- display commands

void MemoryWindow::radixSelected(int radix)
{
    radixValue = radix;
    QAction* a = radixAction(radix);
    if (!a)
        return;
    a->setChecked(true);
    radixTool->setIcon(a->icon());
    layoutColumns();
    keepMarks = true;
    readAndShow();
    keepMarks = false;
}

void MemoryWindow::sizeInBytesSelected(int size)
{
    unitSize = size;
    if (QAction* a = widthAction(size)) {
        a->setChecked(true);
        widthTool->setIcon(a->icon());
        layoutColumns();
    }
    previous.clear();
    marked.clear();
    readAndShow();
}

void MemoryWindow::displayBaseMenu() { radixTool->showMenu(); }
void MemoryWindow::displayWidthMenu() { widthTool->showMenu(); }

void MemoryWindow::setNumColumnsClicked()
{
    bool ok = false;
    const int count = QInputDialog::getInt(this, tr("number columns"), tr("num cols"), std::max(columnCount, 1), 1,
                                           DebugUiLimits::kMaxMemoryColumns, 1, &ok);
    if (!ok || count <= 0)
        return;
    columnCount = count;
    layoutColumns();
    previous.clear();
    marked.clear();
    readAndShow();
}

void MemoryWindow::contextMenuEvent(QContextMenuEvent* event)
{
    removeMenuAccelerators(popup);
    const bool connected = targetConnected();
    exportAction->setEnabled(connected);
    for (QAction* a : saveActions + loadActions)
        a->setEnabled(connected);
    popup->exec(event->globalPos());
    event->accept();
    readAndShow();
}

// ---- files

QByteArray MemoryWindow::readBlock()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return {};
    // Only the bytes that exist from the address: the rest of a block past the end is not memory.
    const unsigned valid = std::min({blockSize, debugger->bytesAvailable(addressSpace(), blockAddress),
                                     unsigned(DebugUiLimits::kMaxMemoryShown)});
    QByteArray bytes(int(valid), '\0');
    if (valid)
        debugger->readMemory(addressSpace(), blockAddress, valid, bytes.data());
    return bytes;
}

void MemoryWindow::saveAs(FileFormat format)
{
    const QString extension = QString::fromLatin1(kFormats[format].extension);
    QString name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                QStringLiteral("*.%1 *.%2").arg(extension, extension.toUpper()),
                                                nullptr, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return;
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QLatin1Char('.') + extension;
    saveToFile(format, name);
}

bool MemoryWindow::saveToFile(FileFormat format, const QString& fileName)
{
    const QString extension = QString::fromLatin1(kFormats[format].extension);
    QString name = fileName;
    if (!name.isEmpty() && !QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QLatin1Char('.') + extension;
    const QFileInfo info(name);
    if (info.exists() && !info.isWritable()) {
        showMessageBox(this, QMessageBox::Warning, info.fileName() + tr(" read-only"),
                       name + tr("\n\nThis file exists and is not writable. Please use a different filename.\n"),
                       QMessageBox::Ok);
        return false;
    }
    if (name.isEmpty() || QFileInfo(name).fileName() == QLatin1Char('.') + extension)
        return false;
    if (!targetConnected())
        return false;
    const QByteArray bytes = readBlock();
    if (format == Binary) {
        QString reason;
        if (writeWholeFile(name, bytes, &reason) != FileWrite::Written) {
            warn(tr("Cannot write %1: %2").arg(name, reason));
            return false;
        }
        return true;
    }
    try {
        std::unique_ptr<CodeBuffer> writer;
        const std::string path = name.toStdString();
        switch (format) {
        case SRecord: writer = std::make_unique<SRecordBuffer>(path); break;
        case IntelHex: writer = std::make_unique<IntelHexBuffer>(path); break;
        case TIHex: writer = std::make_unique<TIHexBuffer>(path); break;
        default: writer = std::make_unique<HexBuffer>(path); break;
        }
        writer->setAddress(blockAddress);
        writer->putBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        writer->finish(0);
    } catch (const HException& e) {
        warn(QString::fromStdString(e.message));
        return false;
    }
    return true;
}

void MemoryWindow::loadFrom(FileFormat format)
{
    const QString extension = QString::fromLatin1(kFormats[format].extension);
    const QString name = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("*.%1 *.%2").arg(extension, extension.toUpper()));
    if (!name.isEmpty())
        loadFromFile(format, name);
}

bool MemoryWindow::loadFromFile(FileFormat format, const QString& fileName)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (fileName.isEmpty() || !debugger || !targetConnected())
        return false;
    try {
        std::unique_ptr<LoadFileInterface> reader;
        const std::string path = fileName.toStdString();
        switch (format) {
        case Binary: reader = std::make_unique<BinaryLoadFile>(path); break;
        case SRecord: reader = std::make_unique<SRecordLoadFile>(path); break;
        case IntelHex: reader = std::make_unique<IntelHexLoadFile>(path); break;
        case TIHex: reader = std::make_unique<TIHexLoadFile>(path); break;
        case HexListing: reader = std::make_unique<HexLoadFile>(path); break;
        }
        if (!reader->holdsAddresses())
            reader->setLoadAddress(blockAddress);
        LoadFileSections& sections = reader->sections();
        // Every section must land in memory before any is written: a file that does not fit the
        // target leaves it as it was.
        for (const auto& s : sections.first()) {
            const unsigned start = s->address();
            const uint64_t length = s->size();
            if (length && debugger->bytesAvailable(addressSpace(), start) < length) {
                warn(tr("%1: the section at 0x%2 of %3 bytes lies outside valid memory; nothing was loaded.")
                         .arg(QFileInfo(fileName).fileName())
                         .arg(start, 0, 16)
                         .arg(length));
                return false;
            }
        }
        for (const auto& s : sections.first())
            if (s->size())
                debugger->writeMemory(addressSpace(), s->address(), unsigned(s->size()), s->data());
    } catch (const HException& e) {
        warn(QString::fromStdString(e.message));
        return false;
    }
    return true;
}

void MemoryWindow::saveToBinary() { saveAs(Binary); }
void MemoryWindow::saveToSRecord() { saveAs(SRecord); }
void MemoryWindow::saveToHex() { saveAs(HexListing); }
void MemoryWindow::saveToIntelHex() { saveAs(IntelHex); }
void MemoryWindow::saveToTIHex() { saveAs(TIHex); }
void MemoryWindow::loadFromBinary() { loadFrom(Binary); }
void MemoryWindow::loadFromSRecord() { loadFrom(SRecord); }
void MemoryWindow::loadFromHex() { loadFrom(HexListing); }
void MemoryWindow::loadFromIntelHex() { loadFrom(IntelHex); }
void MemoryWindow::loadFromTIHex() { loadFrom(TIHex); }

void MemoryWindow::exportToBinary()
{
    if (!targetConnected() || !exportHandler())
        return;
    exportHandler()(readBlock());
}

// ---- session

void MemoryWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement out;
    writeObjectProperties(document, element, this, out, "MemoryWindow");
}

void MemoryWindow::loadSession(QDomDocument&, QDomElement& element)
{
    const QDomElement child = element.isNull() ? QDomElement() : element.firstChild().toElement();
    if (!child.isNull() && child.tagName() == QLatin1String("MemoryWindow")) {
        try {
            readObjectProperties(child, this, ObjectSource::OwnFile, "MemoryWindow", EmptyAttribute::Ignored);
        } catch (const HException&) {
            // A damaged attribute keeps the value it had.
        }
    }
    sizeInBytesSelected(unitSize);
    radixSelected(radixValue);
}
