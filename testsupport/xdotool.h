#pragma once
// The pointer and keys of a real window test, from xdotool on the X server that ./dev test starts.
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace xdotool {

// Runs xdotool with the arguments and lets the application see what it did.
inline bool run(const QStringList& arguments)
{
    const int status = QProcess::execute(QStringLiteral("xdotool"), arguments);
    QTest::qWait(60);
    return status == 0;
}

inline bool available() { return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0; }

inline bool moveTo(const QPoint& global)
{
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                QString::number(global.y())});
}

inline bool click(const QPoint& global)
{
    return moveTo(global) && run({QStringLiteral("click"), QStringLiteral("1")});
}

inline bool type(const QString& text)
{
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

inline bool key(const QString& name) { return run({QStringLiteral("key"), name}); }

}  // namespace xdotool
