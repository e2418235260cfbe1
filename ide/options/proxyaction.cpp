#include "ide/options/proxyaction.h"

#include <QApplication>
#include <QMetaMethod>
#include <QWidget>

#include "ide/actions/guiregistry.h"
#include "ide/options/icons.h"

ProxyAction::ProxyAction(QObject* parent, const char* slot) : QObject(parent), slot(slot) {}

void ProxyAction::activated()
{
    if (!slot || !*slot)
        return;
    const char* signature = (*slot >= '0' && *slot <= '9') ? slot + 1 : slot;
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    for (QObject* o = QApplication::focusWidget(); o; o = o->parent()) {
        const int index = o->metaObject()->indexOfSlot(normalized.constData());
        if (index >= 0) {
            o->metaObject()->method(index).invoke(o, Qt::DirectConnection);
            return;
        }
    }
}

QuickLinkAction::QuickLinkAction(const QString& url, const QString& text, const QIcon& icon, const QString& menuText,
                                 const QKeySequence& accel, QObject* parent, const char* name, bool toggle)
    : QAction(icon.isNull() ? icons::link() : icon, menuText, parent), link(url)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setIconText(text);
    setToolTip(text);
    setShortcut(accel);
    setCheckable(toggle);
    connect(this, &QAction::triggered, this, &QuickLinkAction::emitURL);
    GuiRegistry::registerObject(this);
}

void QuickLinkAction::emitURL() { Q_EMIT urlSelected(link); }
