#include "ide/scc/core/sourcecontrol.h"

#include <QFile>
#include <QSet>

#include <memory>

#include "core/qt/fileutil.h"
#include "core/settings/environment_settings.h"
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/core/prompts.h"

namespace {

SourceCodeControlSystemInterface* current = nullptr;
// The provider the factory made (and so deletes); a provider set from outside belongs to its setter.
SourceCodeControlSystemInterface* made = nullptr;

// The providers this build can make, by the Provider setting's text.
struct ProviderKind {
    const char* providerText;
    const char* elementName;
    SourceCodeControlSystemInterface* (*make)();
};
const ProviderKind kProviders[] = {
    {"CVS", "CVS", [] () -> SourceCodeControlSystemInterface* { return new CVSInterface; }},
};

const ProviderKind* kindOf(const QString& text)
{
    for (const ProviderKind& kind : kProviders)
        if (text == QLatin1String(kind.providerText))
            return &kind;
    return nullptr;
}

QSet<QString>& temporaryCopies()
{
    static QSet<QString> paths;
    return paths;
}

class StandardErrorPrompts : public SourceControlPrompts {
public:
    void information(const QString& caption, const QString& text) override
    {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
    }
    bool cvsLogin(QString&) override { return false; }
};

SourceControlPrompts* prompts = nullptr;

}  // namespace

SourceCodeControlSystemInterface* sourceControl() { return current; }

void setSourceControl(SourceCodeControlSystemInterface* provider) { current = provider; }

QString sourceControlElementName(const QString& providerText)
{
    const ProviderKind* kind = kindOf(providerText);
    return kind ? QLatin1String(kind->elementName) : QString();
}

bool createSourceControlInterface(SessionRegistry& sessions)
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    if (!settings)
        return false;
    const ProviderKind* kind = kindOf(settings->sourceCodeControlProvider()->valueText());
    if (!kind)
        return false;
    if (current) {
        current->logout();
        destroySourceControlInterface(sessions);
    }
    made = kind->make();
    current = made;
    sessions.registerObject(QLatin1String(kind->elementName), current);
    return true;
}

void destroySourceControlInterface(SessionRegistry& sessions)
{
    if (!current)
        return;
    sessions.unregisterObject(current);
    if (current == made) {
        delete made;
        made = nullptr;
    }
    current = nullptr;
}

void registerTemporaryCopy(const QString& path) { temporaryCopies().insert(path); }

bool removeTemporaryCopy(const QString& path)
{
    if (path.isEmpty() || !temporaryCopies().remove(path))
        return false;
    return removeFile(path);
}

void setSourceControlPrompts(SourceControlPrompts* p) { prompts = p; }

SourceControlPrompts* sourceControlPrompts()
{
    static StandardErrorPrompts fallback;
    return prompts ? prompts : &fallback;
}
