#pragma once
// "$(name)" and "$(name:default)" references, replaced against a table the caller chooses.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

using MacroTable = QMap<QString, QString>;

// Names whose values are found when asked for (and may be made only then): the value of a name, or
// null when the source has none.
class MacroSource {
public:
    virtual ~MacroSource() = default;
    virtual const QString* find(const QString& name) = 0;
};

class MacroExpander {
public:
    MacroExpander();

    // The program's own table: "Date", "Time" and what start-up sets.
    MacroTable macros() const { return own; }
    void setMacro(const QString& name, const QString& value) { own.insert(name, value); }

    static bool builtInValue(const QString& name, QString& out);
    static QString expand(const MacroTable& table, const QString& text);
    // The same against merge(under, over), without making it.
    static QString expand(const MacroTable& over, const MacroTable& under, const QString& text);
    // The same with names of `over` found as the expansion asks for them.
    static QString expand(MacroSource& over, const MacroTable& under, const QString& text);
    static MacroTable parseDefinitions(const QStringList& lines);
    static QStringList toDefinitions(const MacroTable& table);
    static MacroTable merge(const MacroTable& base, const MacroTable& overriding);

    // The option "Environment/Macros/Global Macros" lives in the settings library, which sits above
    // this one: it installs the reader of the option's list here.
    void setGlobalMacrosReader(std::function<QStringList()> reader) { globalReader = std::move(reader); }
    MacroTable globalMacros(bool includeOwn) const;
    QString macroValue(const QString& name) const;

private:
    MacroTable own;
    std::function<QStringList()> globalReader;
};

// The one instance of the program.
extern MacroExpander macroExpander;
