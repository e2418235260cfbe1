/*
 * Wraps event delivery so that exceptions from handlers end here instead of unwinding through Qt's
 * event loop: an HException is shown in the main window, a cancel is dropped, and anything else
 * ends the program.
 */
#include "ide/app/varnelapplication.h"

#include <QKeyEvent>
#include <QMessageBox>

#include "core/base/hexception.h"
#include "core/qt/identity.h"
#include "core/widgets/messageboxes.h"
#include "ide/app/installdir.h"
#include "ide/app/varnelwindow.h"

VarnelApplication::VarnelApplication(int& argc, char** argv) : QtSingleApplication(identity(), argc, argv, true)
{
    // Added, not put in place of Qt's own: the platform and print plug-ins must stay reachable.
    addLibraryPath(ideInstallationDirectory() + QStringLiteral("/bin"));
}

// Runs before the base class is constructed, so it can use no object state. The version is part of
// the identity, so two versions do not count as the same running application.
QString VarnelApplication::identity()
{
    return QString::fromLatin1(companyName()) + QLatin1Char(' ') + QString::fromLatin1(productName()) + QLatin1Char(' ') +
           QString::fromLatin1(productVersion());
}

void VarnelApplication::unrecoverable()
{
    showMessageBox(nullptr, QMessageBox::Critical, QStringLiteral("Unrecoverable failure"),
                   QStringLiteral("Internal error detected"));
    // This is QCoreApplication::exit: it asks the event loop to end with code 1 and returns, so
    // notify() still runs on to its last line.
    exit(1);
}

bool VarnelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat())
                if (VarnelWindow* window = VarnelWindow::instance()) {
                    event->accept();
                    window->helpHelpClicked();
                }
        }
        return QtSingleApplication::notify(receiver, event);
    } catch (const HException& e) {
        if (VarnelWindow* window = VarnelWindow::instance())
            window->displayError(QString::fromStdString(e.message));
    } catch (const VarnelCancelException&) {
        // A refusal: the IDE goes on as it was.
    } catch (...) {
        unrecoverable();
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}
