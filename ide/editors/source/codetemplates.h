#pragma once
// The tables every source-file editor shares for the program's life: the code templates keyed by
// their keyword, and the editor options the properties window shows as "Editor Properties".
#include <QMap>
#include <QString>
#include <QStringList>

class EnvironmentSettings;
class PropertyValueList;

// A template's text marks the caret's place with its first "|"; its lines are separated by "\n".
struct CodeTemplate {
    QString keyword, description, text;
    bool operator==(const CodeTemplate&) const = default;
};

using CodeTemplateTable = QMap<QString, CodeTemplate>;

// Refills the table from the option's list of (keyword, description, text) triples: a later
// keyword replaces an earlier one, an incomplete last triple is dropped.
void rebuildCodeTemplates(CodeTemplateTable& table, const QStringList& triples);

// The shared table the editors refill whenever they apply the settings.
CodeTemplateTable& codeTemplateTable();

// What a template inserts at a caret in character column `column`: its text without the "|"
// markers, every line after the first indented by `column` blanks, and where the caret goes
// relative to the insertion point (line offset, column offset); {-1, -1} without a marker.
struct ExpandedTemplate {
    QString text;
    int caretLine = -1, caretColumn = -1;
};
ExpandedTemplate expandCodeTemplate(const QString& text, int column);

// The editor options of "Editor Properties", in their fixed order, from the given settings (the
// program's when null); also makes the languages' table. Null without a settings object. The list
// lives as long as the settings object.
PropertyValueList* initEditorPropertyLists(EnvironmentSettings* settings = nullptr);
