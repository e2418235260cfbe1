// The CVS provider's session element: the input is the XML of a "CVS" element (or, when it is not
// XML, the text of its CVSROOT). Whatever it holds, a provider that logs in from it holds a root
// that runs nothing, and what it saves again carries no password.
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/core/cvsroot.h"
#include "ide/scc/testsupport/promptsdouble.h"

#include "core/settings/secret_store.h"

#include <QDomDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sccdouble::RecordingPrompts prompts;
    static sccdouble::MemoryPasswords passwords;
    static const bool ready = (silenceQtMessages(), setSourceControlPrompts(&prompts), setPasswordStore(&passwords), true);
    (void)ready;
    prompts.messages.clear();
    passwords.kept.clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDomDocument document;
    QDomElement element;
    if (document.setContent(bytes)) {
        element = document.documentElement();
    } else {
        element = document.createElement(QStringLiteral("CVS"));
        QDomElement login = document.createElement(QStringLiteral("Login"));
        login.setAttribute(QStringLiteral("CVSRoot"), QString::fromUtf8(bytes));
        element.appendChild(login);
        document.appendChild(element);
    }
    CVSInterface provider;
    provider.loadSession(document, element);
    if (provider.isLoggedIn() && !isSafeCvsRoot(provider.cvsRoot()))
        std::abort();
    QDomDocument out;
    QDomElement saved = out.createElement(QStringLiteral("CVS"));
    out.appendChild(saved);
    provider.saveSession(out, saved);
    const QString root = saved.firstChildElement(QStringLiteral("Login")).attribute(QStringLiteral("CVSRoot"));
    if (!splitCredential(root).password.isEmpty())
        std::abort();
    // Read back, the same root comes in again.
    CVSInterface next;
    next.loadSession(out, saved);
    if (provider.isLoggedIn() && next.cvsRoot() != provider.cvsRoot())
        std::abort();
    return 0;
}
