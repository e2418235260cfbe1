#pragma once
// The application object of a program that runs once per user and display (the IDE, Setup): a
// QApplication with a SingleInstance of its identity. A later start asks isRunning(), hands its
// message over with sendMessage() and ends; the first calls initialize() and hears messageReceived.
// With activation on, the first also raises and activates its activation window on every message.
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/instance/singleinstance.h"

class QtSingleApplication : public QApplication {
    Q_OBJECT
public:
    // Qt 6 has no application object without a GUI: `guiEnabled` is kept for the callers' sake.
    QtSingleApplication(const QString& identity, int& argc, char** argv, bool guiEnabled = true);
    ~QtSingleApplication() override;

    const QString& id() const { return instance_.identity(); }
    bool isRunning() { return instance_.isRunning(); }
    bool sendMessage(const QString& message, int timeoutMs = 5000);
    // Starts serving messages; with `activate`, each one raises the activation window.
    void initialize(bool activate = true);
    void setActivationWindow(QWidget* window) { activationWindow_ = window; }
    QWidget* activationWindow() const { return activationWindow_; }

    SingleInstance& instance() { return instance_; }

public Q_SLOTS:
    void activateWindow();

Q_SIGNALS:
    void messageReceived(const QString& message);

private:
    SingleInstance instance_;
    bool activate_ = false;
    QPointer<QWidget> activationWindow_;
};
