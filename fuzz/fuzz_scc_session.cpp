// The source-control providers' elements of a session file ("CVS", "SOS", "VSS" under "session"),
// each handed to its provider as a solution's session would be, with the user's settings naming a
// CVSROOT and a SourceOffSite server. Whatever the file holds, no provider takes a server from it
// that the settings do not name: CVS runs with the settings' root or none, SourceOffSite offers
// only the settings' server, and nothing a provider saves again carries a password.
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/core/cvsroot.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/core/visualsourcesafeinterface.h"
#include "ide/scc/testsupport/promptsdouble.h"

#include "core/settings/environment_settings.h"
#include "core/settings/secret_store.h"

#include <QDomDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_workdir.h"

namespace {

const QString kRoot = QStringLiteral(":pserver:ann@cvs.example.org:/var/cvs");
const QString kServer = QStringLiteral("sos.example.org");

EnvironmentSettings* userSettings()
{
    static std::unique_ptr<EnvironmentSettings> settings = [] {
        auto made = std::make_unique<EnvironmentSettings>(QString::fromStdString(fuzzwork::path("kelvane.ini")));
        made->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        EnvironmentSettings::setInstance(made.get());
        made->sourceCodeControlCVSRoot()->setValueText(kRoot);
        made->sourceCodeControlSOSServer()->setValueText(kServer);
        made->sourceCodeControlSOSHome()->setValueText(QString::fromStdString(fuzzwork::path("sos")));
        return made;
    }();
    return settings.get();
}

QString savedText(SourceCodeControlSystemInterface& provider, const QString& name)
{
    QDomDocument out;
    QDomElement saved = out.createElement(name);
    out.appendChild(saved);
    provider.saveSession(out, saved);
    return out.toString(-1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sccdouble::RecordingPrompts prompts;
    static sccdouble::MemoryPasswords passwords;
    static const bool ready = (silenceQtMessages(), userSettings(), setSourceControlPrompts(&prompts),
                               setPasswordStore(&passwords), prompts.acceptServer = false, true);
    (void)ready;
    prompts.messages.clear();
    prompts.notes.clear();
    prompts.serverDialogs.clear();
    passwords.kept.clear();
    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QDomElement session = document.documentElement();

    CVSInterface cvs;
    QDomElement element = session.firstChildElement(QStringLiteral("CVS"));
    cvs.loadSession(document, element);
    const QString root = splitCredential(cvs.cvsRoot()).publicText;
    if (!root.isEmpty() && root != kRoot)
        std::abort();
    if (cvs.isLoggedIn() && !isSafeCvsRoot(cvs.cvsRoot()))
        std::abort();

    SourceOffSiteInterface sos;
    element = session.firstChildElement(QStringLiteral("SOS"));
    sos.loadSession(document, element);
    for (const QString& offered : prompts.serverDialogs)
        if (offered.section(u'|', 0, 0) != kServer)
            std::abort();
    if (sos.isLoggedIn())
        std::abort();  // nothing was accepted, so nothing was connected

    VisualSourceSafeInterface vss;
    element = session.firstChildElement(QStringLiteral("VSS"));
    vss.loadSession(document, element);

    for (auto [provider, name] : {std::pair<SourceCodeControlSystemInterface*, QString>{&cvs, QStringLiteral("CVS")},
                                  {&sos, QStringLiteral("SOS")},
                                  {&vss, QStringLiteral("VSS")}}) {
        QDomDocument saved;
        saved.setContent(savedText(*provider, name));
        const QDomElement login = saved.documentElement().firstChildElement(QStringLiteral("Login"));
        if (login.hasAttribute(QStringLiteral("password")) ||
            !splitCredential(login.attribute(QStringLiteral("CVSRoot"))).password.isEmpty())
            std::abort();
    }
    return 0;
}
