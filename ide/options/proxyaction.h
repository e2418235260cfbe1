#pragma once
// Commands whose handling depends on the focused window, and links.
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QString>

// Forwards a command to the nearest object, from the focus widget up its parents, that offers the
// slot (such as "cut()"); nothing when no object in the chain offers it.
class ProxyAction : public QObject {
    Q_OBJECT
public:
    // `slot` as Qt's SLOT() writes it (its leading type character is skipped) or a bare signature;
    // kept as given, not copied.
    ProxyAction(QObject* parent, const char* slot);

public Q_SLOTS:
    void activated();

private:
    const char* slot;
};

// An action that carries a URL and announces it when chosen. A null icon gives the link icon. It
// registers itself with the GUI registry under its name.
class QuickLinkAction : public QAction {
    Q_OBJECT
public:
    QuickLinkAction(const QString& url, const QString& text, const QIcon& icon, const QString& menuText,
                    const QKeySequence& accel, QObject* parent, const char* name, bool toggle = false);

    QString url() const { return link; }

Q_SIGNALS:
    void urlSelected(const QString& url);

private Q_SLOTS:
    void emitURL();

private:
    QString link;
};
