#include "ide/editors/base/languages.h"

#include <QHash>
#include <QObject>

#include <memory>

#include "core/settings/environment_settings.h"

namespace {

// The table lives as a child of its settings object, so it never outlives the options it points to.
class LanguageTable : public QObject {
public:
    // Its options are gone by the time the settings object deletes its children: the list must not
    // look at them.
    ~LanguageTable() override { list.clear(); }

    explicit LanguageTable(EnvironmentSettings* settings) : QObject(settings), list(0)
    {
        setObjectName(QStringLiteral("editor-languages"));
        for (const QString& name : languageNames())
            define(settings, name);
    }

    QHash<QString, LanguageSettings> records;
    PropertyValueList list;

private:
    void define(EnvironmentSettings* settings, const QString& name)
    {
        const QString prefix = QStringLiteral("Text Editor/Indent/") + name;
        const QString category = name + QStringLiteral(" Language Settings");
        const QStringList noYes{QStringLiteral("No"), QStringLiteral("Yes")};
        auto option = [&](std::unique_ptr<PropertyClass> def) {
            PropertyValue* v = settings->defineOption(std::move(def), false);
            list.appendUnique(v);
            return v;
        };
        LanguageSettings r;
        r.name = name;
        r.tabSize = option(std::make_unique<PropertyClass>(prefix + QStringLiteral("/Tab Size"), PropertyClass::IntegerRange,
                                                           1, 32, category, QStringLiteral("Tab Size"),
                                                           QStringLiteral("The number of columns between tabstops."), 8));
        r.indentSize =
            option(std::make_unique<PropertyClass>(prefix + QStringLiteral("/Size"), PropertyClass::IntegerRange, 1, 32,
                                                   category, QStringLiteral("Indent Size"),
                                                   QStringLiteral("The number of columns to indent a code block."), 2));
        r.useTabs = option(std::make_unique<PropertyClass>(prefix + QStringLiteral("/Use Tabs"), category,
                                                           QStringLiteral("Use Tabs"),
                                                           QStringLiteral("Insert tabs when indenting."), 0, noYes));
        r.indentMode = option(std::make_unique<PropertyClass>(
            prefix + QStringLiteral("/Indent Mode"), PropertyClass::Enumeration,
            QStringList{QStringLiteral("None"), QStringLiteral("Indent"), QStringLiteral("Smart")}, category,
            QStringLiteral("Indent Mode"), QStringLiteral("How to indent when a new line is inserted."),
            QStringLiteral("Indent")));
        r.openBrace = option(std::make_unique<PropertyClass>(
            prefix + QStringLiteral("/Open Brace"), category, QStringLiteral("Indent Opening Brace"),
            QStringLiteral("Indent the opening brace of compound statements."), 0, noYes));
        r.closeBrace = option(std::make_unique<PropertyClass>(
            prefix + QStringLiteral("/Close Brace"), category, QStringLiteral("Indent Closing Brace"),
            QStringLiteral("Indent the closing brace of compound statements."), 0, noYes));
        r.contextLines = option(std::make_unique<PropertyClass>(
            prefix + QStringLiteral("/Context Lines"), PropertyClass::IntegerRange, 1, 100, category,
            QStringLiteral("Indent Context Lines"),
            QStringLiteral("The number of lines to use for context when indenting."), 100));
        r.keywords = option(std::make_unique<PropertyClass>(
            prefix + QStringLiteral("/Keywords"), PropertyClass::StringList,
            name + QStringLiteral(" Additional Keywords"), QStringLiteral("Keywords"),
            QStringLiteral("Additional identifiers to highlight as keywords."), QString()));
        r.columnGuides = option(std::make_unique<PropertyClass>(
            prefix + QStringLiteral("/Column Guides"), PropertyClass::Text, category, QStringLiteral("Column Guides"),
            QStringLiteral("The columns that guides are drawn for."), QString()));
        records.insert(name, r);
    }
};

LanguageTable* table(EnvironmentSettings* settings)
{
    if (!settings)
        settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    QObject* t = settings->findChild<QObject*>(QStringLiteral("editor-languages"), Qt::FindDirectChildrenOnly);
    return t ? static_cast<LanguageTable*>(t) : new LanguageTable(settings);
}

}  // namespace

QStringList languageNames()
{
    return {QStringLiteral("Default"), QStringLiteral("Java"), QStringLiteral("C/C++"),
            QStringLiteral("Assembly Language")};
}

const LanguageSettings* languageByName(const QString& name, EnvironmentSettings* settings)
{
    LanguageTable* t = table(settings);
    if (!t)
        return nullptr;
    auto it = t->records.constFind(name);
    return it == t->records.constEnd() ? nullptr : &it.value();
}

PropertyValueList* languageSettingsList(EnvironmentSettings* settings)
{
    LanguageTable* t = table(settings);
    return t ? &t->list : nullptr;
}
