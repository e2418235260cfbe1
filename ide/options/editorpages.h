#pragma once
// The option pages of the editors: a source language's indentation settings, the code templates
// and the colour scheme. The last two are acceptors of one string-list setting each, edited in a
// custom editor and written back on OK; nothing of theirs takes effect before that.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "ide/editors/base/colorscheme.h"
#include "ide/options/acceptors.h"
#include "ide/options/optionswidget.h"

class ColorPushButton;
class ExpansionEditor;
class QComboBox;
class QListWidget;
class QToolButton;
class QTreeWidgetItem;
class VarnelListView;

class EditorLanguageOptions : public OptionsWidget {
    Q_OBJECT
public:
    EditorLanguageOptions(QWidget* parent, const QString& language);
    void initialize() override;
    QString language() const { return name; }

private:
    QString name;
};

// One code template: what is typed, what it is, what it expands to ("|" marks the caret).
struct CodeTemplateRow {
    QString keySequence;
    QString description;
    QString expansion;
    bool operator==(const CodeTemplateRow&) const = default;
};

// The templates of a stored list, read three texts at a time; an incomplete last triple is
// ignored, and nothing beyond the list's end is read.
QList<CodeTemplateRow> readCodeTemplates(const QStringList& texts);
// The stored list of the rows, three texts each. Empty items do not survive the list's text form
// (they would shift every later template), so a row without any text is left out, an empty key
// sequence or description is written as a blank, and an empty expansion as the bare caret marker,
// which expands to the same nothing.
QStringList writeCodeTemplates(const QList<CodeTemplateRow>& rows);

class EditorCodeTemplateOptions : public OptionsWidget, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    explicit EditorCodeTemplateOptions(QWidget* parent);
    ~EditorCodeTemplateOptions() override;
    void initialize() override;

    // Writes every row, in the list's (key-sequence) order; nothing when the page was never built.
    void accept() override;
    bool isModified() const override { return edited; }

    VarnelListView* templateList() const { return list; }
    ExpansionEditor* expansionEditor() const { return editor.get(); }
    // The rows as they stand, in display order.
    QList<CodeTemplateRow> rows() const;

public Q_SLOTS:
    void newEntry();
    void renameEntry();
    // Deletes the current row only; the setting changes when OK writes it.
    void deleteEntry();
    // The expansion editor shows the row's own expansion (empty without a row).
    void templateSelectionChanged(QTreeWidgetItem* row);
    // The editor's text becomes the current row's expansion.
    void expansionEdited();

private:
    VarnelListView* list = nullptr;
    std::unique_ptr<ExpansionEditor> editor;
    bool edited = false;
    bool filling = false;
};

class EditorColorSchemeOptions : public OptionsWidget, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    explicit EditorColorSchemeOptions(QWidget* parent);
    void initialize() override;

    // Writes the edited scheme, whether or not the page was shown.
    void accept() override;
    bool isModified() const override { return scheme != initial; }

    const CodeEditColorScheme& editedScheme() const { return scheme; }
    QComboBox* schemeCombo() const { return schemes; }
    QListWidget* elementList() const { return elements; }
    ColorPushButton* selectionButton() const { return selection; }
    ColorPushButton* backgroundButton() const { return background; }
    ColorPushButton* foregroundButton() const { return elementForeground; }
    ColorPushButton* elementBackgroundButton() const { return elementBackground; }
    QToolButton* boldButton() const { return bold; }
    QToolButton* italicButton() const { return italic; }
    QToolButton* underlineButton() const { return underline; }

public Q_SLOTS:
    // The edited scheme becomes a copy of that built-in scheme.
    void selectColorScheme(int index);
    void selectElement(int index);
    void selectSelectionColor(const QColor& color);
    void selectDefaultBackgroundColor(const QColor& color);
    void selectForegroundColor(const QColor& color);
    void selectBackgroundColor(const QColor& color);
    void selectBold(bool on);
    void selectItalic(bool on);
    void selectUnderline(bool on);

private:
    void setFlag(int bit, bool on);

    CodeEditColorScheme scheme;
    CodeEditColorScheme initial;
    int element = 0;
    QComboBox* schemes = nullptr;
    QListWidget* elements = nullptr;
    ColorPushButton* selection = nullptr;
    ColorPushButton* background = nullptr;
    ColorPushButton* elementForeground = nullptr;
    ColorPushButton* elementBackground = nullptr;
    QToolButton* bold = nullptr;
    QToolButton* italic = nullptr;
    QToolButton* underline = nullptr;
};
