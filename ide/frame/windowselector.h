#pragma once
// The keyboard switcher: while Ctrl is held, a borderless popup in the middle of the main window
// lists the visible tool windows and the open documents; Tab and Shift+Tab move through the
// documents (kept from every shortcut while it shows), releasing Ctrl brings the chosen one to the
// front. A click on any button brings its window forward at once. It lives for one use: made,
// exec()'d, deleted.
#include <QMap>
#include <QPointer>
#include <QVector>

#include "ide/options/smallwidgets.h"

class QEventLoop;
class QLabel;
class QToolButton;

class WindowSelector : public VarnelFrame {
    Q_OBJECT
public:
    // `step` 1 chooses the document after the active one, -1 the one before it.
    WindowSelector(QWidget* parent, const char* name, int step);
    ~WindowSelector() override;

    // Shows the popup and runs until it hides.
    void exec();

    int current() const { return currentIndex; }
    QWidget* currentWindow() const;
    const QVector<QToolButton*>& documentButtons() const { return documents; }
    QList<QToolButton*> toolWindowButtons() const;
    QString nameText() const;
    QString descriptionText() const;
    QString pathText() const;

    // The description of a file by its complete extension: the name of the filter with the fewest
    // extensions that lists it, " Files" made " File"; ".<extension> File" when none lists it.
    static QString describe(const QString& completeExtension, const QStringList& filters);

public Q_SLOTS:
    void hide();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private Q_SLOTS:
    void updateInfoFrame();
    void switchFocus();

private:
    QToolButton* addButton(QWidget* window, QWidget* column, class QGridLayout* grid, int n, bool toggle);
    void choose(int index);

    QVector<QToolButton*> documents;
    QMap<QToolButton*, QPointer<QWidget>> windows;
    int currentIndex = -1;
    QEventLoop* loop = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* pathLabel = nullptr;
};
