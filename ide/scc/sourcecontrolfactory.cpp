/*
 * Turns the provider name in the environment settings into the current source control object and
 * takes it down again. A table links each name to an element name and a maker; creation replaces
 * the current provider and registers the new one with the session manager under the element name.
 */
#include "ide/scc/sourcecontrolfactory.h"

#include "core/settings/environment_settings.h"
#include "ide/frame/sessionmanager.h"
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/core/visualsourcesafeinterface.h"

namespace {

// The provider the factory made (and so deletes); one set from outside belongs to its setter.
SourceCodeControlSystemInterface* made = nullptr;

struct ProviderKind {
    const char* providerText;
    const char* elementName;
    SourceCodeControlSystemInterface* (*make)();
};
const ProviderKind kProviders[] = {
    {"CVS", "CVS", []() -> SourceCodeControlSystemInterface* { return new CVSInterface; }},
    {"Visual SourceSafe", "VSS", []() -> SourceCodeControlSystemInterface* { return new VisualSourceSafeInterface; }},
    {"SourceOffSite", "SOS", []() -> SourceCodeControlSystemInterface* { return new SourceOffSiteInterface; }},
};

// The match is exact and case-sensitive; null means an unknown name.
const ProviderKind* kindOf(const QString& text)
{
    for (const ProviderKind& kind : kProviders)
        if (text == QLatin1String(kind.providerText))
            return &kind;
    return nullptr;
}

}  // namespace

QString sourceControlElementName(const QString& providerText)
{
    const ProviderKind* kind = kindOf(providerText);
    return kind ? QLatin1String(kind->elementName) : QString();
}

bool createSourceControlInterface(SessionManager& sessions)
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    // Missing settings or an unknown name end here, before the current provider is touched.
    const ProviderKind* kind = settings ? kindOf(settings->sourceCodeControlProvider()->valueText()) : nullptr;
    if (!kind)
        return false;
    // Logging out happens here because the teardown below does not do it.
    if (SourceCodeControlSystemInterface* old = sourceControl()) {
        old->logout();
        destroySourceControlInterface(sessions);
    }
    made = kind->make();
    setSourceControl(made);
    sessions.registerObject(QLatin1String(kind->elementName), made);
    return true;
}

void destroySourceControlInterface(SessionManager& sessions)
{
    SourceCodeControlSystemInterface* current = sourceControl();
    if (!current)
        return;
    // The session manager and the global pointer let go of the provider before it can be deleted.
    sessions.unregisterObject(current);
    setSourceControl(nullptr);
    if (current == made) {
        made = nullptr;
        delete current;
    }
}
