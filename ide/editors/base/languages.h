#pragma once
// The source languages' editor settings: nine options per language under
// "Text Editor/Indent/" + language name ("Default", "Java", "C/C++", "Assembly Language"). The
// options are rows of the settings catalogue (core/settings/options.def); the table that finds them
// by language is made the first time any language is asked for. The "/" of "C/C++" is one more
// level of the key path.
#include <QString>
#include <QStringList>

#include <array>

class PropertyValue;
class PropertyValueList;
class EnvironmentSettings;

struct LanguageSettings {
    QString name;
    PropertyValue* tabSize = nullptr;
    PropertyValue* indentSize = nullptr;
    PropertyValue* useTabs = nullptr;
    PropertyValue* indentMode = nullptr;
    PropertyValue* openBrace = nullptr;
    PropertyValue* closeBrace = nullptr;
    PropertyValue* contextLines = nullptr;
    PropertyValue* keywords = nullptr;
    PropertyValue* columnGuides = nullptr;

    std::array<PropertyValue*, 9> all() const
    {
        return {tabSize, indentSize, useTabs, indentMode, openBrace, closeBrace, contextLines, keywords, columnGuides};
    }
};

// The languages in the order they are defined.
QStringList languageNames();
// The record of a language in the given settings (the program's when null); null for a name that is
// no language or when there is no settings object. Valid while the settings object lives.
const LanguageSettings* languageByName(const QString& name, EnvironmentSettings* settings = nullptr);
// Every option of every language, in definition order.
PropertyValueList* languageSettingsList(EnvironmentSettings* settings = nullptr);
