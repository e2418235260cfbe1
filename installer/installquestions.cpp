/*
 * Decides whether a copy may replace an existing target, and finds a missing source with the
 * user's help. mayOverwrite() lets an absent target through, passes an existing one to
 * askOverwriteExisting() and, if that agrees and the target is not writable, to
 * askOverwriteReadOnly(). False from these means that the file is skipped, while Cancel leaves by
 * exception. The "to all" answers are kept at file scope, so they outlast the call that got them.
 * locateFile() shows InstallFindFileDialog repeatedly; the dialog answers by changing a macro or
 * its own path, and the loop then expands the path again.
 */
#include "installer/installquestions.h"

#include "core/qt/fileutil.h"
#include "installer/installexceptions.h"
#include "installer/installimages.h"
#include "installer/installmacros.h"
#include "installer/installwizard.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <cerrno>

namespace {

// A plain Yes or No leaves both values alone; the "to all" buttons set them. They are independent:
// yes to all for existing files still lets a read-only one raise its own question.
int existingAnswer = 0;
int readOnlyAnswer = 0;

// A path inside a question's rich text, in double quotation marks.
QString quoted(const QString& target) { return QLatin1Char('"') + nativePath(target).toHtmlEscaped() + QLatin1Char('"'); }

}  // namespace

int overwriteExistingAnswer() { return existingAnswer; }
int overwriteReadOnlyAnswer() { return readOnlyAnswer; }

void resetOverwriteAnswers()
{
    existingAnswer = 0;
    readOnlyAnswer = 0;
}

// A read-only target can bring two questions, the general one first. The permissions are left
// alone until both have been agreed to.
bool mayOverwrite(const QDateTime& sourceModified, qint64 sourceSize, const QString& target)
{
    struct stat st;
    // stat() follows links, so a link whose end is missing also counts as an absent target. After
    // any other error QFileInfo decides.
    if (::stat(QFile::encodeName(target).constData(), &st) != 0 && errno == ENOENT)
        return true;
    const QFileInfo info(target);
    if (!info.exists())
        return true;
    if (!askOverwriteExisting(sourceModified, sourceSize, target))
        return false;
    if (!info.isWritable())
        return askOverwriteReadOnly(target);
    return true;
}

bool askOverwriteExisting(const QDateTime& sourceModified, qint64 sourceSize, const QString& target)
{
    using B = InstallCheckMessageBox;
    // The order of the tests matters. No to all ends the matter before the file is looked at, but
    // yes to all is tested after the comparison of time and size, so that a file matching in both
    // is skipped even then.
    if (existingAnswer == 2)
        return false;
    const QFileInfo info(target);
    const QDateTime targetModified = info.lastModified();
    // The file is already there.
    if (targetModified == sourceModified && info.size() == sourceSize)
        return false;
    if (existingAnswer == 1)
        return true;
    const QString name = info.fileName();
    QString heading, text;
    // Yes becomes the default only for a newer source. With a target of 10:00 and a source of
    // 12:00 the heading says "Older version" and Yes is preset; with the times exchanged it says
    // "Newer version" and No stays.
    int defaultButton = B::No;
    // The times are equal, so the sizes must differ here, and neither file can be called the newer
    // one.
    if (targetModified == sourceModified) {
        heading = name + QStringLiteral(" already exists");
        text = QStringLiteral("Do you want to overwrite ") + quoted(target) + QLatin1Char('?');
    } else if (sourceModified > targetModified) {
        heading = QStringLiteral("Older version of ") + name + QStringLiteral(" already exists");
        text = QStringLiteral("Do you want to overwrite ") + quoted(target) + QStringLiteral(" with newer file?");
        defaultButton = B::Yes;
    } else {
        heading = QStringLiteral("Newer version of ") + name + QStringLiteral(" already exists");
        text = QStringLiteral("Do you want to overwrite ") + quoted(target) + QStringLiteral(" with older file?");
    }
    switch (askOverwrite(heading, text, defaultButton)) {
    case B::Cancel:
        throw InstallUserCancelException();
    case B::YesToAll:
        existingAnswer = 1;
        return true;
    case B::NoToAll:
        existingAnswer = 2;
        return false;
    case B::Yes:
        return true;
    default:  // No, or the box closed
        return false;
    }
}

// Consent alone is not enough for true: the target has also been made writable by then, so the
// caller can go on to write it.
bool askOverwriteReadOnly(const QString& target)
{
    using B = InstallCheckMessageBox;
    if (readOnlyAnswer == 2)
        return false;
    const QString name = QFileInfo(target).fileName();
    // A stored yes to all skips the question but not the loop below, because each file needs its
    // own change of permissions. Both Yes answers leave this switch by break and reach that loop
    // too.
    if (readOnlyAnswer == 0) {
        switch (askOverwrite(name + QStringLiteral(" is a read only file"),
                             QStringLiteral("Do you want to overwrite read only file ") + quoted(target) +
                                 QLatin1Char('?'),
                             B::No)) {
        case B::Cancel:
            throw InstallUserCancelException();
        case B::NoToAll:
            readOnlyAnswer = 2;
            return false;
        case B::YesToAll:
            readOnlyAnswer = 1;
            break;
        case B::Yes:
            break;
        default:  // No, or the box closed
            return false;
        }
    }
    for (;;) {
        // QFileInfo caches what it has read, so a new one is made on each pass to see the effect
        // of the change.
        if (setFileWritable(target, true) && QFileInfo(target).isWritable())
            return true;
        // The question is whether to skip the file, so Yes gives false here, the reverse of the
        // question above. No goes round again, which lets the user put the permissions right in
        // the meantime.
        switch (messageBox(QStringLiteral("Cannot make ") + name + QStringLiteral(" writable"),
                           QStringLiteral("Do you want to skip over installation of ") +
                               nativePath(target).toHtmlEscaped() + QLatin1Char('?'),
                           B::Yes | B::No | B::Cancel, B::Yes)) {
        case B::Cancel:
            throw InstallUserCancelException();
        case B::Yes:
            return false;
        default:  // No, or the box closed: try again
            break;
        }
    }
}

// The path is kept with its macros, since the dialog may answer by changing a macro. If
// "$(SrcDir)/a.dat" is missing and the user enters /media/b, SrcDir changes, the path stays the
// same, and the next pass looks for /media/b/a.dat.
QString locateFile(const QString& path)
{
    QString asked = path;
    for (;;) {
        const QString expanded = expandMacros(asked);
        if (QFileInfo::exists(expanded))
            return expanded;
        InstallFindFileDialog dialog(nullptr, asked);
        // Giving up here is an InstallException that names the file without its folder, not the
        // user-cancel exception thrown by the overwrite questions.
        if (dialog.exec() != QDialog::Accepted)
            throw InstallException(QStringLiteral("Cannot find file '") + QFileInfo(expanded).fileName() +
                                   QLatin1Char('\''));
        // For a folder question this is the same text as before; for a file it is what the user
        // typed, in which macros are expanded again.
        asked = dialog.path();
    }
}

// The window hints leave out the close button, so the dialog is left by its buttons or the
// keyboard.
InstallFindFileDialog::InstallFindFileDialog(QWidget* parent, const QString& path)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), path_(path)
{
    setObjectName(QStringLiteral("install-get-source-directory-dialog"));
    setModal(true);
    // The kind is read from the unexpanded path, because the macro names are gone after expansion.
    // A path holding both macros counts as SourceFolder.
    if (path.contains(QLatin1String("$(SrcDir)")))
        kind_ = SourceFolder;
    else if (path.contains(QLatin1String("$(DestDir)")))
        kind_ = ProductFolder;
    else
        kind_ = File;
    const QString expanded = expandMacros(path);
    const QString native = nativePath(expanded);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* icon = new QLabel(this);
    icon->setPixmap(messageIcon());
    layout->addWidget(icon);
    message_ = new QLabel(this);
    message_->setTextFormat(Qt::RichText);
    message_->setText((QFileInfo(native).isDir() ? QStringLiteral("<p>Cannot find the directory named:<p>")
                                                 : QStringLiteral("<p>Cannot find the file named:<p>")) +
                      native.toHtmlEscaped());
    layout->addWidget(message_);
    layout->addSpacing(10);

    QString explanation, start, caption;
    switch (kind_) {
    case SourceFolder:
        explanation = expandMacros(QStringLiteral("Please locate the '$(Product) $(Version)' installation folder\nand "
                                                  "then click OK to continue. Click Cancel to terminate installation."));
        start = expandMacros(QStringLiteral("$(SrcDir)"));
        caption = QStringLiteral("Locate Installation Folder");
        break;
    case ProductFolder:
        explanation = expandMacros(QStringLiteral("Please locate the '$(Product) $(Version)' folder\nand then click "
                                                  "OK to continue. Click Cancel to terminate installation."));
        start = expandMacros(QStringLiteral("$(DestDir)"));
        caption = expandMacros(QStringLiteral("Locate $(Product) Folder"));
        break;
    case File:
        explanation = QStringLiteral("<p>Please locate the ") + QFileInfo(expanded).fileName().toHtmlEscaped() +
                      QStringLiteral(" file and then click OK to continue. Click Cancel to terminate installation.");
        // The edit shows the expanded name, but path_ keeps its macros until the text is changed.
        start = expanded;
        caption = QStringLiteral("Locate File");
        break;
    }
    setWindowTitle(caption);
    explanation_ = new QLabel(explanation, this);
    // The folder texts are plain, which keeps their line breaks and shows macro values literally.
    // The file text has markup, so the name in it is escaped.
    explanation_->setTextFormat(kind_ == File ? Qt::RichText : Qt::PlainText);
    explanation_->setWordWrap(true);
    layout->addWidget(explanation_);
    layout->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    edit_ = new QLineEdit(start, this);
    edit_->setMinimumWidth(360);
    browse_ = new QToolButton(this);
    browse_->setText(QStringLiteral("..."));
    row->addWidget(edit_);
    row->addWidget(browse_);
    layout->addLayout(row);
    layout->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &InstallFindFileDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &InstallFindFileDialog::onCancel);
    connect(browse_, &QToolButton::clicked, this, &InstallFindFileDialog::onBrowse);
    // The edit already holds its start text, so merely opening the dialog sets no macro.
    connect(edit_, &QLineEdit::textChanged, this, &InstallFindFileDialog::textChanged);
    beep();
}

// Takes effect at each change of the text, which is why onOk() has nothing left to store. For the
// folder kinds path_ stays as it was, so the part below the folder is kept.
void InstallFindFileDialog::textChanged(const QString& text)
{
    switch (kind_) {
    case SourceFolder:
        setMacro(QStringLiteral("SrcDir"), text);
        break;
    case ProductFolder:
        setMacro(QStringLiteral("DestDir"), text);
        break;
    case File:
        path_ = text;
        break;
    }
}

void InstallFindFileDialog::onBrowse()
{
    const auto options = QFileDialog::DontUseNativeDialog;
    QString chosen;
    switch (kind_) {
    case SourceFolder:
        chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Please locate installation folder."),
                                                   edit_->text(), options | QFileDialog::ShowDirsOnly);
        break;
    case ProductFolder:
        chosen = QFileDialog::getExistingDirectory(this, expandMacros(QStringLiteral("Please locate $(Product) folder.")),
                                                   edit_->text(), options | QFileDialog::ShowDirsOnly);
        break;
    case File:
        chosen = QFileDialog::getOpenFileName(this, expandMacros(QStringLiteral("Please locate $(Product) folder.")),
                                              edit_->text(), QString(), nullptr, options);
        break;
    }
    // An empty result means that the file dialog was cancelled; the text then stays as it is.
    if (!chosen.isEmpty())
        edit_->setText(chosen);  // textChanged sets the macro or the path
}
