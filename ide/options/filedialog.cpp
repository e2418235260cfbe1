#include "ide/options/filedialog.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include "core/qt/path.h"

namespace {

bool isPattern(const QString& text) { return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')); }

// The non-native dialog with one addition: a pattern typed into the name field and confirmed with
// Return becomes a filter of the list and the one in effect, instead of a name to accept.
class ChooserDialog : public QFileDialog {
public:
    ChooserDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption)
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        if (QLineEdit* edit = nameEdit())
            edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == nameEdit() && e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            const QString text = nameEdit()->text().trimmed();
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && isPattern(text)) {
                QStringList filters = nameFilters();
                if (!filters.contains(text))
                    filters << text;
                setNameFilters(filters);
                selectNameFilter(text);
                nameEdit()->clear();
                return true;
            }
        }
        return QFileDialog::eventFilter(watched, e);
    }

    void showEvent(QShowEvent* e) override
    {
        QFileDialog::showEvent(e);
        centre();
    }

private:
    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // In the middle of the screen, 5 pixels clear of its edges.
    void centre()
    {
        QScreen* screen = this->screen();
        if (!screen)
            return;
        const QRect desk = screen->availableGeometry();
        int x = desk.left() + desk.width() / 2 - width() / 2;
        int y = desk.top() + desk.height() / 2 - height() / 2;
        if (x < 1)
            x = 5;
        if (y < 1)
            y = 5;
        if (x + width() >= desk.right())
            x = desk.right() - width() - 5;
        if (y + height() >= desk.bottom())
            y = desk.bottom() - height() - 5;
        move(x, y);
    }
};

}  // namespace

FileDialog::FileDialog(QObject* parent, const char* name) : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    filterList.append({QStringLiteral("*"), QStringLiteral("All Files")});
}

void FileDialog::addFilter(const QString& patterns, const QString& description)
{
    filterList.append({patterns, description});
}

int FileDialog::filterIndex(const QString& pattern) const
{
    for (int i = 0; i < filterList.size(); ++i) {
        const QString& patterns = filterList[i].first;
        if (patterns == pattern || patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(pattern))
            return i + 1;
    }
    return 0;
}

int FileDialog::setSelectedFilter(const QString& pattern)
{
    const int index = filterIndex(pattern);
    if (index != 0)
        selected = index;
    return index;
}

QString FileDialog::selectedFilter() const
{
    if (selected < 1 || selected > filterList.size())
        return QString();
    return filterList[selected - 1].first;
}

void FileDialog::setDirectory(const QString& path) { startDirectory = toNativeSeparators(path); }

QString FileDialog::nameFilterText(const QString& patterns, const QString& description)
{
    QString list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    return description + QStringLiteral(" (") + list + QLatin1Char(')');
}

void FileDialog::learnPattern(const QString& pattern)
{
    if (pattern.isEmpty())
        return;
    int index = filterIndex(pattern);
    if (index == 0 && pattern.endsWith(QLatin1Char('*')))
        index = filterIndex(pattern.chopped(1));
    if (index == 0) {
        QString description = pattern;
        description.remove(QLatin1Char('*'));
        description.remove(QLatin1Char('.'));
        addFilter(pattern, description + QStringLiteral(" Files"));
        index = int(filterList.size());
    }
    selected = index;
}

QStringList FileDialog::getFileNames(bool mustExist, bool multiSelect, bool save, const QString& directory,
                                     const QString& selection, const QString& caption, const QString& okText)
{
    if (!selection.isEmpty() && setSelectedFilter(selection) == 0) {
        const QString suffix = QFileInfo(selection).suffix();
        if (!suffix.isEmpty())
            setSelectedFilter(QStringLiteral("*.") + suffix);
    }
    QWidget* owner = nullptr;
    if (auto* w = qobject_cast<QWidget*>(parent()))
        owner = w->window();
    else
        owner = QApplication::activeWindow();

    ChooserDialog dialog(owner, caption);
    QStringList nameFilters;
    for (const auto& f : filterList)
        nameFilters << nameFilterText(f.first, f.second);
    dialog.setNameFilters(nameFilters);
    if (selected >= 1 && selected <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[selected - 1]);
    const QString start = directory.isEmpty() ? startDirectory : toNativeSeparators(directory);
    if (!start.isEmpty())
        dialog.setDirectory(start);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!okText.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, okText);
    if (!selection.isEmpty())
        dialog.selectFile(selection);

    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList names;
    for (const QString& name : dialog.selectedFiles())
        names << toNativeSeparators(name);
    const QString effective = dialog.selectedNameFilter();
    const int listed = int(nameFilters.indexOf(effective));
    if (listed >= 0)
        selected = listed + 1;
    else
        learnPattern(effective);
    if (!names.isEmpty() && !names.first().isEmpty())
        startDirectory = toNativeSeparators(QFileInfo(names.first()).absolutePath());
    return names;
}

QString FileDialog::getOpenFileName(bool mustExist, bool save, const QString& directory, const QString& selection,
                                    const QString& caption, const QString& okText)
{
    const QStringList names = getFileNames(mustExist, false, save, directory, selection, caption, okText);
    return names.isEmpty() ? QString() : names.first();
}

QStringList FileDialog::getOpenFileNames(bool mustExist, bool save, const QString& directory,
                                         const QString& selection, const QString& caption, const QString& okText)
{
    return getFileNames(mustExist, true, save, directory, selection, caption, okText);
}
