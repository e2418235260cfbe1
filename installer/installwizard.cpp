/*
 * Shows the installer's window and its question box. The window keeps its pages in a stack and has
 * one title and one row of buttons for them all; each page only holds its texts and flags, and a
 * change to them is signalled so that the window redraws title and buttons from the current page.
 * Pages have to be added before they can be shown by id. Questions go through one function that
 * returns the code of the chosen button, and a hook set beforehand can answer in place of the box.
 * Most texts have their macros expanded on the way to the screen.
 */
#include "installer/installwizard.h"

#include "core/qt/fileutil.h"
#include "installer/installapplication.h"
#include "installer/installexceptions.h"
#include "installer/installimages.h"
#include "installer/installmacros.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A static local is built on first use, so the hook can be set or asked at any time, even during
// static initialisation. It is empty until setMessageBoxHook fills it.
MessageBoxHook& hook()
{
    static MessageBoxHook h;
    return h;
}

// Uses the widget's present size, so it must run after the size is settled. On a 1920 by 1080
// screen at the origin, a window of 496 by 354 goes to 960 - 248 = 712 and 540 - 177 = 363.
// Without a screen the widget stays where it is.
void centreOnScreen(QWidget* w)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        w->move(s.x() + s.width() / 2 - w->width() / 2, s.y() + s.height() / 2 - w->height() / 2);
    }
}

QString setupCaption() { return expandMacros(QStringLiteral("$(Product) $(Version) Setup")); }

}  // namespace

// ---- the window

void InstallWizard::closeEvent(QCloseEvent* event)
{
    // Closing the window is only a request: the event is refused, the window stays, and whoever
    // receives cancelClicked decides. The page sent along is null when the stack is empty.
    event->ignore();
    emit cancelClicked(currentDialog());
}

InstallPushButton::InstallPushButton(const QString& text, QWidget* parent, const char* name) : QPushButton(text, parent)
{
    if (name)
        setObjectName(QLatin1String(name));
    // One width for all buttons keeps the row even whatever their texts.
    setFixedWidth(88);
}

ClassicInstallWizard::ClassicInstallWizard(QWidget* parent, const QPixmap& banner)
    : InstallWizard(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("install-wizard"));
    setWindowTitle(setupCaption());
    // The size never follows the content, so a page has to fit between banner and buttons. Set
    // before centring, which reads it.
    setFixedSize(496, 354);
    setFocusPolicy(Qt::NoFocus);
    centreOnScreen(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bannerFrame = new QFrame(this);
    bannerFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bannerFrame->setLineWidth(1);
    // A child widget does not paint its palette's background by itself; without this the white set
    // below would not show. The text is set to black along with it, so the title stays readable
    // under a dark desktop theme.
    bannerFrame->setAutoFillBackground(true);
    QPalette white = bannerFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    bannerFrame->setPalette(white);
    auto* bannerRow = new QHBoxLayout(bannerFrame);
    bannerRow->setContentsMargins(2, 2, 2, 2);
    bannerRow->addSpacing(10);
    title_ = new QLabel(bannerFrame);
    title_->setObjectName(QStringLiteral("install-wizard-title"));
    title_->setTextFormat(Qt::RichText);
    title_->setMinimumWidth(400);
    bannerRow->addWidget(title_);
    bannerRow->addStretch();
    auto* image = new QLabel(bannerFrame);
    image->setPixmap(banner.isNull() ? bannerImage() : banner);
    bannerRow->addWidget(image);
    layout->addWidget(bannerFrame);

    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    // Takes up spare height, so the separator and the buttons stay at the bottom edge.
    layout->addStretch();
    layout->addSpacing(5);
    layout->addWidget(new InstallSeparator(this));
    layout->addSpacing(5);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(3, 3, 3, 3);
    help_ = new InstallPushButton(QStringLiteral("Help"), this, "install-wizard-help");
    back_ = new InstallPushButton(QStringLiteral("Back"), this, "install-wizard-back");
    next_ = new InstallPushButton(QStringLiteral("Next"), this, "install-wizard-next");
    cancel_ = new InstallPushButton(QStringLiteral("Cancel"), this, "install-wizard-cancel");
    buttons->addWidget(help_);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addSpacing(10);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    layout->addSpacing(5);
    connect(help_, &QPushButton::clicked, this, &ClassicInstallWizard::onHelpClicked);
    connect(back_, &QPushButton::clicked, this, &ClassicInstallWizard::onBackClicked);
    connect(next_, &QPushButton::clicked, this, &ClassicInstallWizard::onNextClicked);
    connect(cancel_, &QPushButton::clicked, this, &ClassicInstallWizard::onCancelClicked);
    // The window itself accepts no focus; a request to focus it goes to Next.
    setFocusProxy(next_);
}

// The caller chooses the id, which showDialog later looks up. The stack takes over the page as its
// parent, and the first page added becomes the current one even before it is shown.
int ClassicInstallWizard::addDialog(InstallWizardDialog* page, int id)
{
    connect(page, &InstallWizardDialog::stateChanged, this, &ClassicInstallWizard::updateDialog);
    stack_->addWidget(page);
    pages_.insert(id, page);
    return id;
}

// The reverse of dialog(), by a search through the pages. As -1 means "not added", it cannot serve
// as a page's id.
int ClassicInstallWizard::dialogId(InstallWizardDialog* page) const
{
    for (auto it = pages_.begin(); it != pages_.end(); ++it)
        if (it.value() == page)
            return it.key();
    return -1;
}

InstallWizardDialog* ClassicInstallWizard::currentDialog() const
{
    return qobject_cast<InstallWizardDialog*>(stack_->currentWidget());
}

InstallWizardDialog* ClassicInstallWizard::dialog(int id) const { return pages_.value(id); }

// An unknown id gives a null page, which the other overload answers with an exception.
void ClassicInstallWizard::showDialog(int id) { showDialog(dialog(id)); }

void ClassicInstallWizard::showDialog(InstallWizardDialog* page)
{
    if (!page)
        throw InstallException(QStringLiteral("Attempted to show dialog NULL dialog"));
    // Sent while the old page is still current, so a receiver can prepare the new one first. Its
    // changes may trigger updates that draw the old page; the updateDialog call after the switch
    // puts the new page's state in place.
    emit aboutToShow(page);
    stack_->setCurrentWidget(page);
    updateDialog();
    show();
    // Prefers Next, then Back, then Cancel. This reads the enabled states, so it must follow
    // updateDialog. The loop then leaves exactly one button as the default, the one Enter presses.
    InstallPushButton* focus = cancel_;
    if (next_->isEnabled())
        focus = next_;
    else if (back_->isEnabled())
        focus = back_;
    for (InstallPushButton* b : {help_, back_, next_, cancel_})
        b->setDefault(b == focus);
    focus->setFocus();
}

// Also runs when a page that is not shown signals a change; it then draws the current page again,
// and the hidden page's new state appears when that page is shown.
void ClassicInstallWizard::updateDialog()
{
    InstallWizardDialog* page = currentDialog();
    if (!page)
        return;
    // Title and subtitle are expanded at each update, so a macro changed in the meantime shows up
    // here without setting the title again.
    title_->setText(
        expandMacros(QStringLiteral("<b>") + page->title() + QStringLiteral("</b><p><ul>") + page->subtitle()));
    const struct {
        InstallPushButton* button;
        QString text;
        int flag;
    } rows[] = {{help_, page->helpText(), InstallWizardDialog::HelpDisabled},
                {back_, page->backText(), InstallWizardDialog::BackDisabled},
                {next_, page->nextText(), InstallWizardDialog::NextDisabled},
                {cancel_, page->cancelText(), InstallWizardDialog::CancelDisabled}};
    // The flags say what is disabled, so 0 enables all four buttons. With HelpDisabled and
    // BackDisabled set, only Next and Cancel can be pressed.
    for (const auto& r : rows) {
        r.button->setText(r.text);
        r.button->setEnabled(!(page->flags() & r.flag));
    }
}

// ---- pages

InstallWizardDialog::InstallWizardDialog(InstallApplication* application, const QString& title,
                                         const QString& subtitle, int flags, const QString& nextText,
                                         const QString& backText, const QString& helpText, const QString& cancelText)
    : QWidget(application ? application->wizard() : nullptr),
      title_(title),
      subtitle_(subtitle),
      helpText_(helpText),
      backText_(backText),
      nextText_(nextText),
      cancelText_(cancelText),
      flags_(flags),
      application_(application)
{
    // Derived pages add their content to this layout, as InstallTextDialog does. Without an
    // application the page starts with no parent.
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(14, 14, 14, 14);
}

// Replaces the whole set rather than adding to it, so a caller who wants to keep a flag must pass
// it again. Equal flags send no signal and cause no redraw.
void InstallWizardDialog::setFlags(int flags)
{
    if (flags == flags_)
        return;
    flags_ = flags;
    emit stateChanged(this);
}

void InstallWizardDialog::setTitle(const QString& title, const QString& subtitle)
{
    title_ = title;
    subtitle_ = subtitle;
    emit stateChanged(this);
}

InstallTextDialog::InstallTextDialog(InstallApplication* application, const QString& title, const QString& subtitle,
                                     const QString& text, int flags, const QString& nextText,
                                     const QString& backText, const QString& helpText, const QString& cancelText)
    : InstallWizardDialog(application, title, subtitle, flags, nextText, backText, helpText, cancelText)
{
    // Macros are expanded once, when the page is built. setText shows its text as given, so a
    // caller has to expand it first.
    label_ = new QLabel(expandMacros(text), this);
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout_->addWidget(label_);
    layout_->addStretch();
}

void InstallTextDialog::setText(const QString& text) { label_->setText(text); }

QString InstallTextDialog::text() const { return label_->text(); }

// A sunken frame that fills a strip two pixels high and so looks like an engraved line.
InstallSeparator::InstallSeparator(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    line->setLineWidth(1);
    row->addWidget(line);
    setFixedHeight(2);
}

// Wraps a spacer item in a widget, for places that accept widgets only.
InstallSpacer::InstallSpacer(QWidget* parent, int width, int height, QSizePolicy::Policy horizontal,
                             QSizePolicy::Policy vertical)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(width, height, horizontal, vertical));
}

// ---- the question box

InstallCheckMessageBox::InstallCheckMessageBox(QWidget* parent, const QString& heading, const QString& text,
                                               int buttons, int defaultButton)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("install-check-message-box"));
    setModal(true);
    setWindowTitle(setupCaption());
    setMinimumWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(messageIcon());
    top->addWidget(icon);
    // Equal expanding gaps on both sides keep the heading in the middle. The fixed gap at the end
    // is as wide as the icon and balances it; without it the heading would sit too far right.
    top->addItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    heading_ = new QLabel(expandMacros(heading), this);
    // Shown literally, so a "<" in the heading is not taken for markup. The text below is rich
    // text and may contain tags.
    heading_->setTextFormat(Qt::PlainText);
    QFont bold = heading_->font();
    bold.setWeight(QFont::Bold);
    heading_->setFont(bold);
    top->addWidget(heading_);
    top->addItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addItem(new QSpacerItem(messageIcon().width(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addLayout(top);
    layout->addItem(new QSpacerItem(300, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));

    text_ = new QLabel(expandMacros(text), this);
    text_->setTextFormat(Qt::RichText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Sets the order of the buttons from left to right, whatever the mask. The codes serve as bits
    // in the mask and as the result, and each label marks a different key.
    static const struct {
        int code;
        const char* text;
    } table[] = {{Yes, "&Yes"},      {YesToAll, "Yes to &All"},   {Ok, "&OK"},         {Retry, "&Retry"},
                 {No, "&No"},        {NoToAll, "No to A&ll"},     {Ignore, "&Ignore"}, {IgnoreAll, "I&gnore All"},
                 {Cancel, "&Cancel"}};
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const auto& b : table) {
        // A mask of Yes | No gives just these two buttons, in the table's order.
        if (!(buttons & b.code))
            continue;
        auto* button = new InstallPushButton(QLatin1String(b.text), this);
        // Buttons in a dialog otherwise turn into the default when they get the focus; here only
        // the one the caller names should be it.
        button->setAutoDefault(false);
        buttons_.insert(b.code, button);
        const int code = b.code;
        connect(button, &QPushButton::clicked, this, [this, code] { buttonClicked(code); });
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
    // A default that is not among the shown buttons is found as null, and none is preset.
    if (QPushButton* d = buttons_.value(defaultButton)) {
        d->setDefault(true);
        d->setFocus();
    }
    // The final size is known only now that all parts are in, and centring depends on it.
    adjustSize();
    centreOnScreen(this);
    beep();
}

// Ends exec() with the button's code, which messageBox then returns.
void InstallCheckMessageBox::buttonClicked(int code) { done(code); }

QFont installerFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

// Passing an empty hook brings the real box back.
void setMessageBoxHook(MessageBoxHook h) { hook() = std::move(h); }

int messageBox(const QString& heading, const QString& text, int buttons, int defaultButton)
{
    // The hook gets heading and text before macro expansion, which happens in the box's
    // constructor.
    if (hook())
        return hook()(heading, text, buttons, defaultButton);
    // With a running application and its window the box belongs to that window; otherwise it
    // stands alone.
    QWidget* parent = nullptr;
    if (InstallApplication* app = InstallApplication::currentApplication())
        parent = app->wizard() ? app->wizard()->window() : nullptr;
    InstallCheckMessageBox box(parent, heading, text, buttons, defaultButton);
    return box.exec();
}

// Offers single and "all" answers plus Cancel. The caller has to remember an "all" answer, as
// nothing is kept here between two calls.
int askOverwrite(const QString& heading, const QString& text, int defaultButton)
{
    return messageBox(heading, text,
                      InstallCheckMessageBox::Yes | InstallCheckMessageBox::YesToAll | InstallCheckMessageBox::No |
                          InstallCheckMessageBox::NoToAll | InstallCheckMessageBox::Cancel,
                      defaultButton);
}
