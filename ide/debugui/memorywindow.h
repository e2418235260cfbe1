#pragma once
// A memory window ("Memory 1" to "Memory 4"): a block of target memory given by an address and a
// size expression, shown as rows of 8-, 16- or 32-bit units in one of five radices with an ASCII
// column for bytes. Values that changed since they were last shown are red; a value is edited in
// place and written to the target. The block can be saved to and loaded from load files, and
// handed to a binary editor; the display choices live in the session.
#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QSet>
#include <QString>
#include <functional>

#include "debugger/symbolicdebugger.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/displaywindow.h"
#include "ide/frame/base/sessionobject.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/options/smallwidgets.h"

class QAction;
class QActionGroup;
class QComboBox;
class QToolButton;
class VarnelPopupMenu;

class MemoryWindowLineEdit : public VarnelLineEdit {
    Q_OBJECT
public:
    using VarnelLineEdit::VarnelLineEdit;

Q_SIGNALS:
    void deletePressed();
    void backspacePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class MemoryWindowListView : public VarnelListView {
    Q_OBJECT
public:
    explicit MemoryWindowListView(QWidget* parent = nullptr);
};

// One row of the table; the value cells whose changed flag is set are drawn red.
class MyListViewItem : public VarnelListViewItem {
public:
    MyListViewItem(QTreeWidget* view, QTreeWidgetItem* after, unsigned rowAddress, unsigned columns);
    unsigned rowAddress() const { return address; }
    unsigned columnCount() const { return columns; }
    // Flag i belongs to value column i + 1.
    void setChanged(unsigned index, bool changed);
    bool isChanged(unsigned index) const { return index < columns && changedFlags.at(int(index)) != 0; }
    // The texts of the value cells and the character column, kept here rather than in the
    // item's generic cell data: a large block fills thousands of them at once.
    void setValueText(int column, const QString& text);
    void setCharacter(int index, QChar c);
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

private:
    unsigned address;
    unsigned columns;
    QByteArray changedFlags;
    QVector<QString> values;
    QString characters;
};

// Where "Export To Binary Editor" sends the bytes: the main window opens a new binary editor with
// them. Null: the command does nothing.
using MemoryExportHandler = std::function<void(const QByteArray& bytes)>;
void setMemoryExportHandler(MemoryExportHandler handler);

class MemoryWindow : public DisplayWindow, public MemoryDump, public SessionObject, public MemoryLocateTarget {
    Q_OBJECT
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText STORED true)
    Q_PROPERTY(QString sizeText READ sizeText WRITE setSizeText STORED true)
    Q_PROPERTY(QString addressSpace READ addressSpace WRITE setAddressSpace STORED true)
    Q_PROPERTY(int radix READ radix WRITE setRadix STORED true)
    Q_PROPERTY(int dataSize READ dataSize WRITE setDataSize STORED true)
    Q_PROPERTY(int autoEvaluate READ autoEvaluate WRITE setAutoEvaluate STORED true)
    Q_PROPERTY(int numColumns READ numColumns WRITE setNumColumns STORED true)
public:
    // The load-file formats of the save and load commands, in menu order.
    enum FileFormat { Binary = 0, SRecord, IntelHex, TIHex, HexListing };

    MemoryWindow(QWidget* parent, int number);
    ~MemoryWindow() override;

    int number() const { return windowNumber; }
    QString addressText() const;
    void setAddressText(const QString& text);
    QString sizeText() const;
    void setSizeText(const QString& text);
    QString addressSpace() const;
    void setAddressSpace(const QString& space);
    int radix() const { return radixValue; }
    // A session file's value that the window does not offer is refused: the value stays.
    void setRadix(int radix)
    {
        if (radix == 2 || radix == 8 || radix == 10 || radix == 11 || radix == 16)
            radixValue = radix;
    }
    int dataSize() const { return unitSize; }
    void setDataSize(int size)
    {
        if (size == 1 || size == 2 || size == 4)
            unitSize = size;
    }
    int autoEvaluate() const;
    void setAutoEvaluate(int on);
    int numColumns() const { return columnCount; }
    void setNumColumns(int count) { columnCount = count; }
    unsigned address() const { return blockAddress; }
    unsigned size() const { return blockSize; }
    int digits() const { return digitCount; }

    // ---- DisplayWindow
    void update() override;
    void reset() override;

    // ---- MemoryDump
    void beginDump(unsigned address, int addressDigits, unsigned width, unsigned count) override;
    void dumpValue(unsigned address, unsigned value) override;

    // ---- SessionObject
    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;

    // ---- MemoryLocateTarget
    void locateExpression(const QString& addressText, const QString& sizeText) override;
    QWidget* memoryWindow() override { return this; }

    void setAddressAndSize(unsigned address, unsigned size);

    // The commands behind the file dialogs: true when the file was written or loaded; a failure
    // has been shown to the user.
    bool saveToFile(FileFormat format, const QString& fileName);
    bool loadFromFile(FileFormat format, const QString& fileName);

    // Widgets and actions, for the main window and the tests.
    MemoryWindowListView* list() const { return view; }
    MemoryWindowLineEdit* addressEdit() const { return addressLine; }
    MemoryWindowLineEdit* sizeEdit() const { return sizeLine; }
    QComboBox* spaceCombo() const { return spaces; }
    QToolButton* evaluateButton() const { return evaluateTool; }
    QAction* radixAction(int radix) const;
    QAction* widthAction(int size) const;
    QAction* autoEvaluateAction() const { return autoAction; }
    QAction* accessByWidthAction() const { return byWidthAction; }
    QList<QAction*> moveActions() const { return moves; }
    VarnelPopupMenu* contextMenu() const { return popup; }
    // The (row, value column) that shows the unit at the address; null when none.
    MyListViewItem* rowOf(unsigned address, int* column = nullptr) const;

    // The text of a value as the table shows it.
    static QString valueText(unsigned value, int radix, int dataSize, int digits);
    // The value a cell's text stands for; false when the text is no number of the radix or does
    // not fit the unit.
    static bool parseValue(const QString& text, int radix, int dataSize, unsigned* value);

public Q_SLOTS:
    void saveToBinary();
    void saveToSRecord();
    void saveToHex();
    void saveToIntelHex();
    void saveToTIHex();
    void exportToBinary();
    void loadFromBinary();
    void loadFromSRecord();
    void loadFromHex();
    void loadFromIntelHex();
    void loadFromTIHex();
    void setNumColumnsClicked();
    void evaluate();

private Q_SLOTS:
    void buttonSmallJumpUpPressed();
    void buttonSmallJumpDownPressed();
    void buttonBigJumpUpPressed();
    void buttonBigJumpDownPressed();
    void onItemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void sizeInBytesSelected(int size);
    void radixSelected(int radix);
    void displayBaseMenu();
    void displayWidthMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void layoutColumns();
    bool checkAddressAndSize(unsigned address, unsigned size);
    void readAndShow();
    void endDump();
    void clearTable();
    void move(unsigned newAddress);
    unsigned evaluateText(const QString& text);
    bool targetConnected() const;
    void setMovesEnabled(bool on);
    void saveAs(FileFormat format);
    void loadFrom(FileFormat format);
    // The shown block's valid bytes.
    QByteArray readBlock();
    void warn(const QString& text);
    QString caption() const;

    int windowNumber;
    unsigned blockAddress = 0;
    unsigned blockSize = 0;
    int unitSize = 1;
    int columnCount = 0;
    int radixValue = 16;
    int digitCount = 2;
    bool filling = false;
    // The rows of the table: units from dumpStart, dumpStep bytes each, dumpColumns to a row.
    QVector<MyListViewItem*> rows;
    unsigned dumpStart = 0;
    unsigned dumpStep = 0;
    unsigned dumpColumns = 0;
    QHash<unsigned, unsigned> previous;
    QSet<unsigned> marked;
    // Rows of the dump under way, not in the view yet.
    QList<QTreeWidgetItem*> pending;
    bool keepMarks = false;

    MemoryWindowLineEdit* addressLine = nullptr;
    MemoryWindowLineEdit* sizeLine = nullptr;
    QComboBox* spaces = nullptr;
    MemoryWindowListView* view = nullptr;
    QToolButton* radixTool = nullptr;
    QToolButton* widthTool = nullptr;
    QToolButton* evaluateTool = nullptr;
    QActionGroup* radixGroup = nullptr;
    QActionGroup* widthGroup = nullptr;
    QList<QAction*> radixActions;
    QList<QAction*> widthActions;
    QAction* exportAction = nullptr;
    QList<QAction*> saveActions;
    QList<QAction*> loadActions;
    QAction* autoAction = nullptr;
    QAction* byWidthAction = nullptr;
    QAction* columnsAction = nullptr;
    QList<QAction*> moves;
    VarnelPopupMenu* popup = nullptr;
};
