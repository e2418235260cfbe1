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

#include <cstdio>
#include <cstring>

namespace {

void printUsage(std::FILE* to)
{
    std::fprintf(to,
                 "%s Setup   Release %s\n"
                 "\n"
                 "Usage: Setup [option]\n"
                 "\n"
                 "  -modify          change which parts of the installation are installed\n"
                 "  -repair          put the installation's files back as the medium has them\n"
                 "  -remove          remove the installation\n"
                 "  --help           show this text\n"
                 "\n"
                 "Without an option Setup installs from the folder it lies in; installed as bin/uninstall\n"
                 "it removes the installation. KV_SETUP_ROOT=folder stages a system install below folder.\n",
                 productFamilyName(), productVersion());
}

// The first argument is the only one Setup reads. A request for help, or an option it does not
// know, is answered here, before any window.
int checkedArguments(int argc, char** argv)
{
    if (argc < 2 || !argv[1] || argv[1][0] != '-')
        return -1;
    const char* option = argv[1];
    if (!std::strcmp(option, "--help") || !std::strcmp(option, "-help") || !std::strcmp(option, "-h")) {
        printUsage(stdout);
        return 0;
    }
    for (const char* known : {"-modify", "-repair", "-remove"})
        if (!std::strcmp(option, known))
            return -1;
    std::fprintf(stderr, "Setup: unknown option '%s'\n\n", option);
    printUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = checkedArguments(argc, argv); status >= 0)
        return status;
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
