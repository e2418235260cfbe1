#include "core/widgets/filewritedialogs.h"

#include <QApplication>
#include <QMessageBox>

#include "core/widgets/messageboxes.h"

namespace {

QWidget* dialogParent()
{
    QWidget* w = QApplication::activeWindow();
    return w ? w->window() : nullptr;
}

QString quoted(const QString& s) { return u'"' + s + u'"'; }

}  // namespace

bool FileWriteDialogs::confirmOverwrite(const QString& fileName)
{
    return showMessageBox(dialogParent(), QMessageBox::Warning, QStringLiteral("Warning"),
                          QStringLiteral("The file ") + quoted(fileName) + QStringLiteral(" already exists.\n") +
                              QStringLiteral("Do you want to overwrite ") + quoted(fileName) + u'?',
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool FileWriteDialogs::confirmCreateDirectory(const QString& directory)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Directory does not exist"),
                    QStringLiteral("The directory ") + quoted(directory) +
                        QStringLiteral(" does not exist.  Do you want to create it?"),
                    QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return runMessageBox(box) == QMessageBox::Yes;
}

void FileWriteDialogs::reportCannotCreateDirectory(const QString& directory)
{
    showMessageBox(dialogParent(), QMessageBox::Critical, QStringLiteral("Error"),
                   QStringLiteral("Cannot create directory \"") + directory + QStringLiteral(".\""), QMessageBox::Ok,
                   QMessageBox::Ok);
}
