#pragma once
// The two places the difference viewer is used: the "File Comparison" document, where the user
// names two files and compares them, and the modal "File Difference" dialog that other parts of
// the IDE open on two texts (source control, on a working file and its stored version).
#include <QDialog>
#include <QStringList>
#include <QWidget>

class DiffDisplayWidget;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class VarnelAction;

// The lines of a text file as the comparison reads them (the one reader, decoded as the editor
// decodes files, a file that ends with a line end ending with an empty line); false, with nothing
// read, when the file cannot be read.
bool readComparedLines(const QString& path, QStringList& lines);

class DiffDocument : public QWidget {
    Q_OBJECT
public:
    explicit DiffDocument(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    DiffDisplayWidget* viewer() const { return display; }
    QLineEdit* leftEdit() const { return edits[0]; }
    QLineEdit* rightEdit() const { return edits[1]; }
    QToolButton* browseButton(int side) const { return browse[side]; }

public Q_SLOTS:
    void setLeftFileName(const QString& name);
    void setRightFileName(const QString& name);
    void browseLeft();
    void browseRight();
    void refresh();
    void recompare();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();
    void swapFiles();

Q_SIGNALS:
    void note(const QString& text);
    void message(const QString& text);

private Q_SLOTS:
    void focusLeftEdit();
    void focusRightEdit();

private:
    void browseFor(int side, const QString& caption);

    QLineEdit* edits[2];
    QToolButton* browse[2];
    DiffDisplayWidget* display;
};

class DiffDialog : public QDialog {
    Q_OBJECT
public:
    DiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle, const QStringList& first,
               const QStringList& second);

    // Opens the dialog on two files and runs it; "Files are identical" in a message box when they
    // are, nothing when either cannot be read.
    static void compareFiles(const QString& first, const QString& firstTitle, const QString& second,
                             const QString& secondTitle, QWidget* parent);

    DiffDisplayWidget* viewer() const { return display; }
    QToolBar* toolBar() const { return tools; }
    QLabel* titleLabel(int side) const { return titles[side]; }

private:
    QToolBar* tools;
    QLabel* titles[2];
    DiffDisplayWidget* display;
};
