#pragma once
// What the binary editor's window tests share: a scratch folder, files written and read whole,
// the saved bytes checked by cmp and shown by od, and message boxes answered and recorded.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <string>

#include "ide/editors/binary/binaryedit.h"
#include "testsupport/childprocess.h"
#include "testsupport/guitest.h"
#include "testsupport/testdir.h"

namespace binarytest {

inline void writeBytes(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray readBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// cmp's verdict on the file against the expected bytes: 0 when they are equal.
inline int cmpStatus(const testsupport::TestDir& dir, const std::string& path, const QByteArray& expected)
{
    const std::string want = dir("expected.cmp");
    writeBytes(want, expected);
    return testsupport::runProgram(dir.path, "cmp", {want, path}).status;
}

// The file as od -An -tx1 shows it.
inline std::string od(const testsupport::TestDir& dir, const std::string& path)
{
    return testsupport::runProgram(dir.path, "od", {"-An", "-tx1", path}).out;
}

// Answers the next message box with the button of that role and records its text and object name.
struct BoxAnswer {
    QString text;
    QString name;
    bool shown = false;
};

inline void answerNextBox(BoxAnswer& answer, QMessageBox::ButtonRole role = QMessageBox::AcceptRole)
{
    guitest::whenModal([&answer, role](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        answer.shown = true;
        answer.text = box->text();
        answer.name = box->objectName();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) {
                b->click();
                return;
            }
        box->reject();
    });
}

// An editor over a file of the given bytes, shown at a fixed size. A forked child does not show it:
// Qt's painting may hand work to threads, which a child does not have.
struct Editor {
    explicit Editor(const std::string& path, bool show = true) : edit(nullptr, nullptr, Qt::WindowFlags(), Path())
    {
        edit.resize(640, 200);
        if (!path.empty())
            loaded = edit.load(Path(QString::fromStdString(path)));
        if (!show)
            return;
        edit.show();
        // Active, so that the editor's command keys reach it.
        edit.activateWindow();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
    }
    BinaryEdit edit;
    bool loaded = false;
};

}  // namespace binarytest
