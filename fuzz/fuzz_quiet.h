#pragma once
// Qt's warnings would flood the fuzzer's log; nothing a target checks goes through them.
#include <QtGlobal>

inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}
