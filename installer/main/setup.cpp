// Setup: installs the suite from its medium, and, installed as the product's uninstaller, modifies,
// repairs and removes it. One runs at a time for a user and display: a second start raises the
// first and ends.
#include "core/base/identity.h"
#include "core/instance/qtsingleapplication.h"
#include "installer/installapplication.h"
#include "installer/installconfiguration.h"
#include "installer/installmacros.h"
#include "installer/installsystem.h"
#include "installer/installwizard.h"

#include <QDir>

int main(int argc, char** argv)
{
    // The installer shows what it has to say; Qt's own messages never reach the user.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString identity = QStringLiteral("%1 %2 %3 Setup")
                                 .arg(QLatin1String(companyName()), QLatin1String(productName()),
                                      QLatin1String(productVersion()));
    QtSingleApplication application(identity, argc, argv, true);
    if (application.isRunning()) {
        application.sendMessage(QString(), 5000);
        return 0;
    }
    application.initialize(true);
    QApplication::setFont(installerFont());

    // The medium is where Setup lies: its folders are Setup's siblings.
    setProductIdentity(QLatin1String(companyName()), QStringLiteral("Orvanta for MSP430"),
                       QLatin1String(productVersion()), QCoreApplication::applicationDirPath(),
                       installsystem::programFilesDirectory() + QStringLiteral("/$(Company)/$(Product) $(Version)"),
                       QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
                       QStringLiteral("$(Company)/$(Product)"));

    auto* wizard = new ClassicInstallWizard(nullptr, QPixmap());
    application.setActivationWindow(wizard);
    auto* list = new KelvaneInstallerConfigurationList;
    int status = 1;
    {
        KelvaneInstallerApplication installer(argc, argv, wizard, list, builtInLicence());
        status = installer.run();
    }
    delete list;
    return status;
}
