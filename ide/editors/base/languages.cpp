#include "ide/editors/base/languages.h"

#include <QHash>
#include <QObject>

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
        const QStringList names = languageNames();
        for (int i = 0; i < names.size(); ++i)
            define(settings, i, names[i]);
    }

    QHash<QString, LanguageSettings> records;
    PropertyValueList list;

private:
    // The catalogue holds each language's nine options one after another, in the record's order.
    void define(EnvironmentSettings* settings, int index, const QString& name)
    {
        static constexpr OptionId first[] = {
#define KV_LANGUAGE_FIRST(no, part, lang) OptionId::language##part##TabSize,
            KV_EDITOR_LANGUAGES(KV_LANGUAGE_FIRST)
#undef KV_LANGUAGE_FIRST
        };
        auto option = [&](int k) {
            PropertyValue* v = settings->option(static_cast<OptionId>(static_cast<int>(first[index]) + k));
            list.appendUnique(v);
            return v;
        };
        LanguageSettings r;
        r.name = name;
        r.tabSize = option(0);
        r.indentSize = option(1);
        r.useTabs = option(2);
        r.indentMode = option(3);
        r.openBrace = option(4);
        r.closeBrace = option(5);
        r.contextLines = option(6);
        r.keywords = option(7);
        r.columnGuides = option(8);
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
