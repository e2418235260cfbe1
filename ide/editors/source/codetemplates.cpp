/*
 * Keeps the code templates and the option list that the source editors share. rebuildCodeTemplates
 * turns the option's flat string list into a table by keyword, and expandCodeTemplate turns one
 * entry's text into the block to insert and the caret's offset in it. Independently of these,
 * initEditorPropertyLists collects the editor options in a QObject child of the settings object. A
 * later call with the same settings finds that child by its object name and returns the same list
 * again.
 */
#include "ide/editors/source/codetemplates.h"

#include <QObject>

#include "core/settings/environment_settings.h"
#include "ide/editors/base/languages.h"

void rebuildCodeTemplates(CodeTemplateTable& table, const QStringList& triples)
{
    table.clear();
    // The bound keeps all three reads inside the list: ten strings give i = 0, 3 and 6, and string
    // 9 is left over.
    for (qsizetype i = 0; i + 2 < triples.size(); i += 3)
        table.insert(triples[i], CodeTemplate{triples[i], triples[i + 1], triples[i + 2]});
}

CodeTemplateTable& codeTemplateTable()
{
    static CodeTemplateTable table;
    return table;
}

ExpandedTemplate expandCodeTemplate(const QString& text, int column)
{
    ExpandedTemplate out;
    const QStringList pieces = text.split(QLatin1Char('\n'));
    // Searches the raw text, before the markers go and the indent comes in, so the column leaves
    // the indent out. "z\n|w" gives {1, 0} for any insertion column; the caller adds that column
    // itself.
    for (int i = 0; i < pieces.size(); ++i) {
        const qsizetype at = pieces[i].indexOf(QLatin1Char('|'));
        if (at >= 0) {
            out.caretLine = i;
            out.caretColumn = int(at);
            break;
        }
    }
    QString plain = text;
    plain.remove(QLatin1Char('|'));
    plain.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(column, QLatin1Char(' ')));
    out.text = plain;
    return out;
}

namespace {

// Being a named QObject child lets the settings object both find the list again and delete it.
class EditorPropertyList : public QObject {
public:
    explicit EditorPropertyList(EnvironmentSettings* settings) : QObject(settings), list(0)
    {
        setObjectName(QStringLiteral("editor-properties"));
        static const char* const keys[] = {
            "Text Editor/Font",
            "Text Editor/Hide Cursor When Typing",
            "Text Editor/Ibeam cursor",
            "Text Editor/Find/Match Whole Word",
            "Text Editor/Find/Match Case",
            "Text Editor/Find/Use RegExp",
            "Text Editor/Find/Search Up",
            "Text Editor/Insert Caret Style",
            "Text Editor/Overwrite Caret Style",
            "Text Editor/Line Number Mode",
            "Text Editor/Error Highlight Mode",
            "Text Editor/Edit Read Only",
            "Text Editor/Margins/Enabled",
            "Text Editor/Margins/Top",
            "Text Editor/Margins/Bottom",
            "Text Editor/Margins/Left",
            "Text Editor/Margins/Right",
            "Environment/Clipboard Ring/Save",
            "Environment/Clipboard Ring/Max Entries",
            "Text Editor/Find/Keep Find Dialog Open",
            "Text Editor/Confirm Modified File Reload",
            "Text Editor/HScroll Bar",
            "Text Editor/VScroll Bar",
            "Text Editor/Icon Gutter",
            "Text Editor/Highlight Lines",
            "Text Editor/Mate Matching Mode",
            "Text Editor/Drag Drop Editing",
            "Text Editor/Auto Expand Templates",
            "Text Editor/Enable Virtual Space",
            "Text Editor/Numeric Keypad Enabled",
            "Text Editor/Auto Select",
            "Text Editor/Backup File Depth",
        };
        // The order of the keys becomes the order of the list; a key the settings don't know is
        // skipped without leaving a gap.
        for (const char* key : keys)
            if (PropertyValue* v = settings->findOption(QString::fromLatin1(key)))
                list.appendUnique(v);
    }
    // The options go before the settings object deletes its children: the list must not look at them.
    ~EditorPropertyList() override { list.clear(); }

    PropertyValueList list;
};

}  // namespace

PropertyValueList* initEditorPropertyLists(EnvironmentSettings* settings)
{
    if (!settings)
        settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    languageSettingsList(settings);
    // The static_cast below checks nothing, so no other direct child of the settings object may
    // carry this name.
    QObject* found = settings->findChild<QObject*>(QStringLiteral("editor-properties"), Qt::FindDirectChildrenOnly);
    auto* t = found ? static_cast<EditorPropertyList*>(found) : new EditorPropertyList(settings);
    return &t->list;
}
