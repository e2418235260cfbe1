#pragma once
// The installer's one window, the wizard: a banner with the page's title, the page, and the buttons
// Help, Back, Next and Cancel. The wizard decides nothing about the order of pages: it reports the
// buttons as signals that carry the page on top, and the application answers by showing another.
// Every question and error of the installer is asked through messageBox().
#include <QDialog>
#include <QFont>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

class InstallApplication;
class InstallWizardDialog;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class InstallWizard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual int addDialog(InstallWizardDialog* page, int id) = 0;
    virtual int dialogId(InstallWizardDialog* page) const = 0;
    virtual InstallWizardDialog* currentDialog() const = 0;
    virtual InstallWizardDialog* dialog(int id) const = 0;

public slots:
    // Showing no page throws InstallException "Attempted to show dialog NULL dialog".
    virtual void showDialog(int id) = 0;
    virtual void showDialog(InstallWizardDialog* page) = 0;
    virtual void updateDialog() = 0;

signals:
    void cancelClicked(InstallWizardDialog* page);
    void backClicked(InstallWizardDialog* page);
    void nextClicked(InstallWizardDialog* page);
    void helpClicked(InstallWizardDialog* page);
    void aboutToShow(InstallWizardDialog* page);

protected slots:
    void onHelpClicked() { emit helpClicked(currentDialog()); }
    void onBackClicked() { emit backClicked(currentDialog()); }
    void onNextClicked() { emit nextClicked(currentDialog()); }
    void onCancelClicked() { emit cancelClicked(currentDialog()); }

protected:
    // Closing the window is a Cancel: the application decides.
    void closeEvent(QCloseEvent* event) override;
};

class InstallPushButton : public QPushButton {
    Q_OBJECT
public:
    InstallPushButton(const QString& text, QWidget* parent, const char* name = nullptr);
};

class ClassicInstallWizard : public InstallWizard {
    Q_OBJECT
public:
    // A null banner picks the built-in one.
    explicit ClassicInstallWizard(QWidget* parent = nullptr, const QPixmap& banner = QPixmap());

    int addDialog(InstallWizardDialog* page, int id) override;
    int dialogId(InstallWizardDialog* page) const override;
    InstallWizardDialog* currentDialog() const override;
    InstallWizardDialog* dialog(int id) const override;

    InstallPushButton* helpButton() const { return help_; }
    InstallPushButton* backButton() const { return back_; }
    InstallPushButton* nextButton() const { return next_; }
    InstallPushButton* cancelButton() const { return cancel_; }
    QLabel* bannerLabel() const { return title_; }

public slots:
    void showDialog(int id) override;
    void showDialog(InstallWizardDialog* page) override;
    void updateDialog() override;

private:
    QStackedWidget* stack_;
    QLabel* title_;
    InstallPushButton* help_;
    InstallPushButton* back_;
    InstallPushButton* next_;
    InstallPushButton* cancel_;
    QMap<int, InstallWizardDialog*> pages_;
};

// The base of every page: its banner texts, the captions its buttons take and which are disabled.
class InstallWizardDialog : public QWidget {
    Q_OBJECT
public:
    enum Flag { HelpDisabled = 1, BackDisabled = 2, NextDisabled = 4, CancelDisabled = 8 };

    InstallWizardDialog(InstallApplication* application, const QString& title, const QString& subtitle, int flags,
                        const QString& nextText = QStringLiteral("&Next>"),
                        const QString& backText = QStringLiteral("<&Back"),
                        const QString& helpText = QStringLiteral("&Help"),
                        const QString& cancelText = QStringLiteral("&Cancel"));

    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }
    const QString& helpText() const { return helpText_; }
    const QString& backText() const { return backText_; }
    const QString& nextText() const { return nextText_; }
    const QString& cancelText() const { return cancelText_; }
    int flags() const { return flags_; }
    // Changes the flags and emits stateChanged when they differ.
    void setFlags(int flags);
    void setTitle(const QString& title, const QString& subtitle);
    InstallApplication* application() const { return application_; }

signals:
    void stateChanged(InstallWizardDialog* page);

protected:
    QVBoxLayout* layout_;

private:
    QString title_, subtitle_, helpText_, backText_, nextText_, cancelText_;
    int flags_;
    InstallApplication* application_;
};

// A page of rich text.
class InstallTextDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    // The label shows the expansion of `text`.
    InstallTextDialog(InstallApplication* application, const QString& title, const QString& subtitle,
                      const QString& text, int flags, const QString& nextText = QStringLiteral("&Next>"),
                      const QString& backText = QStringLiteral("<&Back"),
                      const QString& helpText = QStringLiteral("&Help"),
                      const QString& cancelText = QStringLiteral("&Cancel"));
    // Shown as given (callers expand it first).
    void setText(const QString& text);
    QString text() const;
    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};

class InstallSeparator : public QWidget {
    Q_OBJECT
public:
    explicit InstallSeparator(QWidget* parent);
};

class InstallSpacer : public QWidget {
    Q_OBJECT
public:
    InstallSpacer(QWidget* parent, int width, int height, QSizePolicy::Policy horizontal,
                  QSizePolicy::Policy vertical);
};

// The installer's question: a heading, a text and a row of buttons chosen by bit mask.
class InstallCheckMessageBox : public QDialog {
    Q_OBJECT
public:
    enum Button {
        Yes = 1,
        YesToAll = 2,
        Ok = 4,
        Retry = 8,
        No = 16,
        NoToAll = 32,
        Ignore = 64,
        IgnoreAll = 128,
        Cancel = 256,
    };
    // Heading and text are expanded; the button of `defaultButton` is the default and has the focus.
    InstallCheckMessageBox(QWidget* parent, const QString& heading, const QString& text, int buttons,
                           int defaultButton);

    QPushButton* button(int code) const { return buttons_.value(code); }
    QLabel* headingLabel() const { return heading_; }
    QLabel* textLabel() const { return text_; }

public slots:
    void buttonClicked(int code);

private:
    QMap<int, QPushButton*> buttons_;
    QLabel* heading_;
    QLabel* text_;
};

// The installer's font: the system's sans family at 8 points.
QFont installerFont();

// Asks modally; the code of the button pressed, 0 when the box was closed without one.
int messageBox(const QString& heading, const QString& text, int buttons, int defaultButton);
// Yes, Yes to All, No, No to All and Cancel.
int askOverwrite(const QString& heading, const QString& text, int defaultButton);

// Answers the questions in place of the box while set (tests script their answers with it).
using MessageBoxHook = std::function<int(const QString& heading, const QString& text, int buttons, int defaultButton)>;
void setMessageBoxHook(MessageBoxHook hook);
