#include "ide/options/propertylistitems.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/qt/escapedlist.h"
#include "core/qt/property.h"
#include "core/widgets/slotguard.h"
#include "ide/options/acceptors.h"
#include "ide/options/fontdialog.h"
#include "ide/options/icons.h"
#include "ide/options/pathlistedit.h"
#include "ide/options/propertylistview.h"
#include "ide/options/validators.h"

namespace {

QString displayName(const PropertyValue* v)
{
    const QString name = v->definition()->name();
    const qsizetype slash = name.indexOf(QLatin1Char('\\'));
    return slash < 0 ? name : QStringLiteral("    ") + name.mid(slash + 1);
}

bool hasModalEditor(int type)
{
    switch (type) {
    case PropertyClass::FileName:
    case PropertyClass::StringList:
    case PropertyClass::Color:
    case PropertyClass::Font:
    case PropertyClass::EditorFont: return true;
    default: return false;
    }
}

}  // namespace

// The text a font value shows: "family, Npt" with ", Bold Italic", ", Bold" or ", Italic".
QString fontDescription(const QFont& f)
{
    QString text = QStringLiteral("%1, %2pt").arg(f.family()).arg(f.pointSize());
    const bool bold = f.weight() > QFont::Normal;
    if (bold && f.italic())
        text += QStringLiteral(", Bold Italic");
    else if (bold)
        text += QStringLiteral(", Bold");
    else if (f.italic())
        text += QStringLiteral(", Italic");
    return text;
}

// ---- PropertyGroup ----

PropertyGroup::PropertyGroup(QTreeWidget* grid, const QString& name) : QTreeWidgetItem(grid, kType)
{
    QTreeWidgetItem::setData(0, Qt::DisplayRole, name);
    setFlags(Qt::ItemIsEnabled);
}

QVariant PropertyGroup::data(int column, int role) const
{
    if (role == Qt::DisplayRole && column != 0)
        return QString();
    return QTreeWidgetItem::data(column, role);
}

// ---- PropertyListViewItem ----

PropertyListViewItem::PropertyListViewItem(QTreeWidget* grid, QTreeWidgetItem*, PropertyValue* value)
    : QTreeWidgetItem(grid, kType), property(value)
{
    setFlags(Qt::ItemIsEnabled);
}

PropertyListViewItem::PropertyListViewItem(QTreeWidgetItem* parent, PropertyValue* value)
    : QTreeWidgetItem(parent, kType), property(value)
{
    setFlags(Qt::ItemIsEnabled);
}

PropertyListViewItem::PropertyListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem*, PropertyValue* value)
    : QTreeWidgetItem(parent, kType), property(value)
{
    setFlags(Qt::ItemIsEnabled);
}

PropertyListViewItem::~PropertyListViewItem() { closeEditor(); }

PropertyListView* PropertyListViewItem::grid() const { return qobject_cast<PropertyListView*>(treeWidget()); }

QString PropertyListViewItem::text(int column) const
{
    if (column == 0)
        return displayName(property);
    if (column != 1)
        return QString();
    const PropertyClass* def = property->definition();
    if (def->type() == PropertyClass::IntegerRange && !def->specialValueText().isEmpty() &&
        property->intValue() == def->minimum())
        return def->specialValueText();
    return shownText(property);
}

QVariant PropertyListViewItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(column);
    return QTreeWidgetItem::data(column, role);
}

void PropertyListViewItem::setData(int column, int role, const QVariant& value)
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        qWarning("Can't set text in PropertyListViewItem::setText()");
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

void PropertyListViewItem::setPropertyValue(PropertyValue* value)
{
    property = value;
    emitDataChanged();
}

void PropertyListViewItem::createEditor()
{
    PropertyListView* view = grid();
    if (!view || property->isReadOnly())
        return;
    const PropertyClass* def = property->definition();
    const int type = def->type();
    if (!editorBox) {
        editorBox = new QWidget(view->viewport());
        editorBox->setObjectName(QStringLiteral("property editor"));
        auto* box = new QHBoxLayout(editorBox);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    auto* box = static_cast<QHBoxLayout*>(editorBox->layout());
    QWidget* editor = nullptr;
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration) {
        if (!combo) {
            combo = new QComboBox(editorBox);
            connect(combo, qOverload<int>(&QComboBox::activated), this, &PropertyListViewItem::setValue);
        }
        const QSignalBlocker blocker(combo);
        combo->setEditable(false);
        combo->clear();
        combo->addItems(def->choices());
        combo->setCurrentIndex(property->intValue());
        editor = combo;
    } else if (type == PropertyClass::IntegerRange) {
        if (!spin) {
            spin = new QSpinBox(editorBox);
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertyListViewItem::setValue);
        }
        const QSignalBlocker blocker(spin);
        spin->setRange(def->minimum(), def->maximum());
        spin->setSpecialValueText(def->specialValueText());
        spin->setValue(property->intValue());
        editor = spin;
    } else {
        if (!line) {
            line = new QLineEdit(editorBox);
            line->setFrame(false);
            connect(line, &QLineEdit::returnPressed, this, &PropertyListViewItem::setValue);
            connect(line, &QLineEdit::textChanged, this, &PropertyListViewItem::setValue);
        }
        const QSignalBlocker blocker(line);
        const bool font = type == PropertyClass::Font || type == PropertyClass::EditorFont;
        line->setReadOnly(font);
        line->setText(font ? fontDescription(property->fontValue(QFont())) : shownText(property));
        switch (type) {
        case PropertyClass::Integer: line->setValidator(sharedIntegerValidator()); break;
        case PropertyClass::HexNumber: line->setValidator(sharedPrefixedHexValidator()); break;
        case 6:
        case 7: line->setValidator(sharedAIDValidator()); break;
        default: line->setValidator(nullptr); break;
        }
        editor = line;
    }
    if (box->indexOf(editor) < 0)
        box->addWidget(editor, 100);
    if (!toolButton && hasModalEditor(type)) {
        toolButton = new QToolButton(editorBox);
        toolButton->setObjectName(QStringLiteral("..."));
        toolButton->setFixedWidth(16);
        toolButton->setIcon(icons::ellipsis());
        connect(toolButton, &QToolButton::clicked, this, &PropertyListViewItem::editProperty);
        box->addWidget(toolButton);
    }
    view->scrollToItem(this);
    const QRect cell = view->cellRect(this, 1);
    const int h = view->rowHeight(this);
    if (editor == line)
        editorBox->setGeometry(cell.left() - 1, cell.top() - 1, cell.width() + 1, h + 2);
    else
        editorBox->setGeometry(cell.left() + 1, cell.top(), cell.width() - 2, h);
    editorBox->show();
    editor->show();
    if (!(editor->isVisible() && editor->hasFocus()))
        editor->setFocus();
}

void PropertyListViewItem::closeEditor()
{
    if (!editorBox)
        return;
    // The box may be closed from a slot of one of its own widgets: it goes when control returns.
    QWidget* box = editorBox;
    box->hide();
    box->deleteLater();
    editorBox = nullptr;
    line = nullptr;
    combo = nullptr;
    spin = nullptr;
    toolButton = nullptr;
}

void PropertyListViewItem::changed(bool repaint)
{
    if (repaint)
        emitDataChanged();
    if (PropertyListView* view = grid())
        Q_EMIT view->valueChanged(this);
}

void PropertyListViewItem::setValue()
{
    guarded("PropertyListViewItem::setValue", [&] {
        QString text;
        bool repaint = true;
        if (line && sender() == line)
            text = storedText(property, line->text());
        else if (combo && sender() == combo)
            text = combo->currentText();
        else if (spin && sender() == spin) {
            text = QString::number(spin->value());
            repaint = false;
        } else if (line)
            text = storedText(property, line->text());
        else if (combo)
            text = combo->currentText();
        else if (spin)
            text = QString::number(spin->value());
        else
            return;
        if (line && line->isReadOnly())
            return;
        property->setValueText(text);
        changed(repaint);
    });
}

void PropertyListViewItem::editProperty()
{
    guarded("PropertyListViewItem::editProperty", [&] {
        PropertyListView* view = grid();
        QWidget* owner = QApplication::activeWindow();
        bool edited = false;
        switch (property->definition()->type()) {
        case PropertyClass::StringList: {
            PropertyPathEditDialog dialog(view ? view->parentWidget() : owner);
            dialog.setWindowTitle(displayName(property).trimmed());
            dialog.pathList()->setPaths(property->stringListValue());
            if (dialog.exec() == QDialog::Accepted) {
                property->setValueText(joinEscapedList(dialog.pathList()->paths()));
                edited = true;
            }
            break;
        }
        case PropertyClass::FileName: {
            const QString chosen = QFileDialog::getOpenFileName(owner, tr("Locate File"), property->valueText(),
                                                                QString(), nullptr, QFileDialog::DontUseNativeDialog);
            if (!chosen.isEmpty()) {
                property->setValueText(chosen);
                edited = true;
            }
            break;
        }
        case PropertyClass::Color: {
            const QColor chosen = QColorDialog::getColor(property->colorValue(), owner);
            if (chosen.isValid()) {
                property->setValue(chosen);
                edited = true;
            }
            break;
        }
        case PropertyClass::Font:
        case PropertyClass::EditorFont: {
            bool ok = false;
            const QFont initial = property->fontValue(QFont());
            const QFont chosen =
                FontDialog::getFont(&ok, &initial, property->definition()->type() == PropertyClass::EditorFont, owner);
            if (ok) {
                property->setValue(chosen);
                edited = true;
            }
            break;
        }
        default: break;
        }
        if (edited)
            changed(true);
        closeEditor();
        createEditor();
    });
}

// ---- PropertyPathEditDialog ----

PropertyPathEditDialog::PropertyPathEditDialog(QWidget* parent)
    : PropertyEditor(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setModal(true);
    setFixedSize(500, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    paths = new QPathListEdit(this);
    layout->addWidget(paths);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
