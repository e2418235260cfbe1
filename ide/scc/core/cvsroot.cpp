/*
 * Splits a CVSROOT into its fields and judges from them whether cvs may run with it. A leading ":"
 * means a written method, whose options are cut off first; without one, the places of the first
 * ":" and "/" tell remote from local. Remote forms of both kinds end in splitRemote, local ones
 * become a bare path. Parsing reports no errors: parts that are absent stay empty. The check works
 * on the parser's result, so a change to the splitting also changes what is refused.
 */
#include "ide/scc/core/cvsroot.h"

#include <QStringList>

namespace {

// Methods whose root names no host.
bool isLocalMethod(const QString& method)
{
    return method == QLatin1String("local") || method == QLatin1String("fork");
}

// "[user[:password]@]host[:[port]][:]/path" into its parts; the password runs to the last "@".
void splitRemote(const QString& rest, CvsRoot& root)
{
    QString hostPart = rest;
    // The last "@" ends the user part and the first ":" in it ends the user, so a password may
    // hold both signs: "joe:p@s:s@host:/cvs" gives the user "joe" and the password "p@s:s".
    const int at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userPart = rest.left(at);
        hostPart = rest.mid(at + 1);
        const int colon = userPart.indexOf(QLatin1Char(':'));
        root.user = colon < 0 ? userPart : userPart.left(colon);
        if (colon >= 0)
            root.password = userPart.mid(colon + 1);
    }
    const int slash = hostPart.indexOf(QLatin1Char('/'));
    const QString beforePath = slash < 0 ? hostPart : hostPart.left(slash);
    root.path = slash < 0 ? QString() : hostPart.mid(slash);
    const int colon = beforePath.indexOf(QLatin1Char(':'));
    root.host = colon < 0 ? beforePath : beforePath.left(colon);
    if (colon >= 0) {
        // For "host:2401:/cvs" this is "2401:", and the closing ":" is dropped; for "host:/cvs" it
        // is empty.
        QString port = beforePath.mid(colon + 1);
        if (port.endsWith(QLatin1Char(':')))
            port.chop(1);
        root.port = port;
    }
}

}  // namespace

CvsRoot parseCvsRoot(const QString& text)
{
    CvsRoot root;
    QString rest = text;
    if (rest.startsWith(QLatin1Char(':'))) {
        // The method runs to the second ":", options included: ":ext;a=b:joe@host:/cvs" gives
        // "ext;a=b", then the options "a=b" and the method "ext". Without a second ":" nothing is
        // left for host or path.
        const int end = rest.indexOf(QLatin1Char(':'), 1);
        QString method = end < 0 ? rest.mid(1) : rest.mid(1, end - 1);
        rest = end < 0 ? QString() : rest.mid(end + 1);
        const int semicolon = method.indexOf(QLatin1Char(';'));
        if (semicolon >= 0) {
            root.options = method.mid(semicolon + 1);
            method.truncate(semicolon);
        }
        root.method = method;
        if (isLocalMethod(method)) {
            root.path = rest;
            return root;
        }
        splitRemote(rest, root);
        return root;
    }
    // No method: remote when a ":" comes before the first "/".
    const int colon = rest.indexOf(QLatin1Char(':'));
    const int slash = rest.indexOf(QLatin1Char('/'));
    // "host:/cvs" has its ":" at 4 and its "/" at 5, so it is remote; "/cvs/a:b" starts with the
    // "/" and is a local path.
    if (colon < 0 || (slash >= 0 && slash < colon)) {
        root.path = rest;
        return root;
    }
    splitRemote(rest, root);
    return root;
}

bool isSafeCvsRoot(const QString& text, QString* reason)
{
    auto refuse = [&](const char* why) {
        if (reason)
            *reason = QString::fromLatin1(why);
        return false;
    };
    // Looks at the raw text, before any splitting, so no field is left out.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar(0x7f))
            return refuse("it holds a control character");
    const CvsRoot root = parseCvsRoot(text);
    // A local root has an empty host and passes this test.
    if (root.host.startsWith(QLatin1Char('-')))
        return refuse("its host begins with \"-\"");
    if (!root.options.isEmpty()) {
        for (const QString& option : root.options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Trimming and ignoring case make "cvs_rsh = prog" count as CVS_RSH too.
            const QString name = option.section(QLatin1Char('='), 0, 0).trimmed();
            if (name.compare(QLatin1String("CVS_RSH"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("CVS_SERVER"), Qt::CaseInsensitive) == 0)
                return refuse("its method option names a program to run");
        }
    }
    // Cleared on success, so a string used for several roots does not keep an earlier reason.
    if (reason)
        reason->clear();
    return true;
}
