// Lists every environment option with its current value, then sets the options given as
// "KEY=VALUE" and shows what was announced and what a fresh start reads back.
// Works in a private configuration directory unless --user-config is given.
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/settings/environment_settings.h"
#include "core/settings/secret_store.h"

namespace {

QString shown(const PropertyValue* v)
{
    const QString text = v->valueText();
    return v->definition()->type() == PropertyClass::SourceControlText ? maskCredential(text) : text;
}

// Long values (the code templates) are cut for the listing; line feeds are shown as "\n".
QByteArray oneLine(QString text)
{
    constexpr int kShownLength = 72;
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (text.size() > kShownLength)
        text = text.left(kShownLength) + QStringLiteral("...");
    return text.toUtf8();
}

EnvironmentPropertyValue* findOption(const EnvironmentSettings& s, const QString& key)
{
    for (int i = 0; i < kOptionCount; ++i)
        if (EnvironmentPropertyValue* v = s.option(static_cast<OptionId>(i)); v->definition()->key() == key)
            return v;
    return nullptr;
}

std::unique_ptr<EnvironmentSettings> open()
{
    auto s = std::make_unique<EnvironmentSettings>();
    s->defineOptions(QDir::currentPath());
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList assignments;
    bool userConfig = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--user-config"))
            userConfig = true;
        else if (arg.contains(QLatin1Char('=')))
            assignments << arg;
        else {
            std::fprintf(stderr, "probe_settings: error: expected KEY=VALUE, got \"%s\"\n", argv[i]);
            return 2;
        }
    }
    QTemporaryDir privateConfig;
    if (!userConfig) {
        if (!privateConfig.isValid()) {
            std::fprintf(stderr, "probe_settings: error: cannot make a temporary directory\n");
            return 1;
        }
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(privateConfig.path()).constData(), 1);
    }

    auto settings = open();
    std::printf("store: %s\n", qPrintable(settings->storeFileName()));
    for (int i = 0; i < kOptionCount; ++i) {
        const EnvironmentPropertyValue* v = settings->option(static_cast<OptionId>(i));
        std::printf("%3d  %-62s = %s\n", i + 1, qPrintable(v->definition()->key()), oneLine(shown(v)).constData());
    }
    std::printf("%d options, %d of them in the option list\n", kOptionCount, int(settings->options()->count()));

    int status = 0;
    for (const QString& a : assignments) {
        const QString key = a.section(QLatin1Char('='), 0, 0);
        const QString value = a.section(QLatin1Char('='), 1);
        EnvironmentPropertyValue* v = findOption(*settings, key);
        if (!v) {
            std::fprintf(stderr, "probe_settings: error: no option \"%s\"\n", qPrintable(key));
            status = 1;
            continue;
        }
        QStringList heard;
        auto c1 = QObject::connect(settings.get(), &EnvironmentSettings::settingChanged,
                                   [&](const QString& k) { heard << QStringLiteral("settingChanged(\"%1\")").arg(k); });
        auto c2 = QObject::connect(settings.get(), &EnvironmentSettings::settingWriteFailed,
                                   [&](const QString& k, const QString& why) {
                                       heard << QStringLiteral("settingWriteFailed(\"%1\": %2)").arg(k, why);
                                   });
        auto c3 = QObject::connect(v, &EnvironmentPropertyValue::changed,
                                   [&](EnvironmentPropertyValue*) { heard << QStringLiteral("changed"); });
        const QString before = shown(v);
        v->setValueText(value);
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QObject::disconnect(c3);
        std::printf("set %s: \"%s\" -> \"%s\"; announced: %s\n", qPrintable(key), oneLine(before).constData(),
                    oneLine(shown(v)).constData(), heard.isEmpty() ? "nothing" : qPrintable(heard.join(", ")));
        if (heard.join(QString()).contains(QLatin1String("Failed")))
            status = 1;
        const auto reopened = open();
        std::printf("a fresh start reads %s = \"%s\"\n", qPrintable(key),
                    oneLine(shown(findOption(*reopened, key))).constData());
    }
    return status;
}
