#pragma once
// A CVSROOT taken apart, and the check that keeps a root from running something it should not.
//
// Forms read: ":method[;option=value...]:[user[:password]@]host[:[port]][:]/path", the implied
// remote form "[user@]host:/path" and a local "/path". Only what the check and the password store
// need is taken apart; cvs itself reads the root.
#include <QString>

struct CvsRoot {
    QString method;    // without its options; empty for the implied forms
    QString options;   // ";"-separated method options as written, without the first ";"
    QString user;
    QString password;  // as written in the root; empty when it carries none
    QString host;      // empty for a local root
    QString port;
    QString path;
};

CvsRoot parseCvsRoot(const QString& text);

// Whether cvs may be run with the root. Refused, with the reason: a root holding a control
// character, a host beginning with "-" (an option to the remote shell), and the method options
// CVS_RSH and CVS_SERVER, which name a program to run. The empty root is safe (cvs then reads each
// working copy's CVS/Root).
bool isSafeCvsRoot(const QString& text, QString* reason = nullptr);
