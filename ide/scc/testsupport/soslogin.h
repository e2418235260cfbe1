#pragma once
// A SourceOffSite provider logged in to the mock server as the tests and pictures want it: the
// settings point at the mock on this host, the plain channel allowed, ann/pw on database Main.
#include <QString>

#include "core/settings/environment_settings.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/testsupport/promptsdouble.h"
#include "ide/scc/testsupport/sosmockserver.h"

namespace sosmock {

inline void logInToMock(SourceOffSiteInterface& provider, const MockServer& mock, sccdouble::RecordingPrompts& prompts,
                        const QString& home)
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    settings->sourceCodeControlSOSHome()->setValueText(home);
    settings->sourceCodeControlSOSServer()->setValueText(QStringLiteral("127.0.0.1"));
    SourceOffSiteInterface::allowPlainLogins(QStringLiteral("127.0.0.1"));
    prompts.portAnswer = QString::number(mock.port());
    prompts.loginAnswers.push_back(
        sccdouble::RecordingPrompts::Login{QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("Main")});
    provider.login();
}

}  // namespace sosmock
