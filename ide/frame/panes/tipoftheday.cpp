/*
 * Implements the Tip of the Day pane, the start-up splash and the About box, with the fonts and
 * the product picture they draw on. Every change of tip goes through setTip(), which brings the
 * index into range, stores it in the settings and renders the tip with a link; the browser turns a
 * click on that link into a signal that leads back to nextTip(). At start-up the stored date and
 * index decide which tip comes up. The splash draws itself at once on each step, since it can't
 * count on the event loop, and the About box borrows its notice text and reads the licence from
 * the installation directory.
 */
#include "ide/frame/panes/tipoftheday.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "core/base/identity.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/propertyaction.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/panes/panes_limits.h"
#include "ide/frame/panes/panetools.h"

namespace {

// One clock for the whole process, made on first use. Empty means the system date.
std::function<QDate()>& clockSlot()
{
    static std::function<QDate()> clock;
    return clock;
}

QString product() { return QString::fromLatin1(productName()); }

}  // namespace

// Asks for one fixed family, so the panes don't follow the desktop's font; Qt substitutes another
// if it isn't installed.
QFont paneFont(int pointSize) { return QFont(QStringLiteral("DejaVu Sans"), pointSize); }

// Draws the picture anew on each call. A QPixmap needs the GUI application object to exist first.
QPixmap productPicture()
{
    QPixmap picture(560, 260);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 0, picture.height());
    g.setColorAt(0, QColor(24, 62, 112));
    g.setColorAt(1, QColor(8, 20, 40));
    // A new pixmap has undefined contents, so the gradient has to cover all of it before any text
    // is drawn.
    p.fillRect(picture.rect(), g);
    p.setPen(QColor(255, 255, 255));
    QFont big = paneFont(26);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(0, 40, picture.width(), 60), Qt::AlignCenter, product());
    p.setFont(paneFont(11));
    p.setPen(QColor(190, 210, 235));
    // Starts at y = 100, where the rectangle of the name (40 + 60) ends, so the two lines can't
    // overlap.
    p.drawText(QRect(0, 100, picture.width(), 30), Qt::AlignCenter,
               QStringLiteral("for the MSP430 and MSP430X microcontrollers"));
    return picture;
}

// ---- PrivateTextBrowser

PrivateTextBrowser::PrivateTextBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("tip-browser"));
    setFrameStyle(QFrame::NoFrame);
    document()->setDocumentMargin(0);
    // With this on, a click goes through setSource() to doSetSource() below, where the tip link is
    // caught. With it off, Qt would emit just anchorClicked and the link would do nothing here.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

// Catches the tip link before Qt tries to load it as a document. Returning without the base call
// leaves the shown page as it is until the signal's receiver replaces it.
void PrivateTextBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    if (name.toString() == QLatin1String("nextTip")) {
        Q_EMIT nextTipRequested();
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

// Passes the request to the parent, so a right click on the text opens the pane's menu and not the
// browser's own Copy menu. The local position is mapped to the parent's coordinates; the global
// one stays the same.
void PrivateTextBrowser::contextMenuEvent(QContextMenuEvent* e)
{
    if (QWidget* p = parentWidget()) {
        QContextMenuEvent forwarded(e->reason(), p->mapFromGlobal(e->globalPos()), e->globalPos(), e->modifiers());
        QCoreApplication::sendEvent(p, &forwarded);
        e->accept();
        return;
    }
    // Without a parent there is no one to ask, so the standard menu appears.
    QTextBrowser::contextMenuEvent(e);
}

// ---- TipOfTheDay

TipOfTheDay::TipOfTheDay(QWidget* parent) : VarnelLabel(parent, "$ide_tip_of_the_day")
{
    setWindowTitle(tr("Tip of the Day"));
    setFont(paneFont(8));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMargin(0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    icon = new QLabel(this);
    icon->setPixmap(paneIcon("tip").pixmap(16, 16));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setMargin(4);
    icon->setBackgroundRole(QPalette::Base);
    icon->setAutoFillBackground(true);
    layout->addWidget(icon);
    text = new PrivateTextBrowser(this);
    text->setFont(paneFont(8));
    layout->addWidget(text, 1);
    // The frame itself has nothing to type into: focus given to the pane goes to the browser.
    setFocusProxy(text);
    // The link and the menu action share one slot, so both step and wrap in the same way.
    connect(text, &PrivateTextBrowser::nextTipRequested, this, &TipOfTheDay::nextTip);

    nextAction = new VarnelAction(tr("Next Tip"), paneIcon("next"), tr("Ne&xt Tip"), QKeySequence(), this,
                                  "TipOfTheDayNextTip");
    nextAction->setStatusTip(tr("Displays the next tip."));
    nextAction->setWhatsThis(whatsThisText(tr("Next Tip"), nextAction->statusTip()));
    connect(nextAction, &VarnelAction::activated, this, &TipOfTheDay::nextTip);
    prevAction = new VarnelAction(tr("Previous Tip"), paneIcon("previous"), tr("Pre&vious Tip"), QKeySequence(), this,
                                  "TipOfTheDayPrevTip");
    prevAction->setStatusTip(tr("Displays the previous tip."));
    prevAction->setWhatsThis(whatsThisText(tr("Previous Tip"), prevAction->statusTip()));
    connect(prevAction, &VarnelAction::activated, this, &TipOfTheDay::prevTip);
    // There may be no settings object. startup is then null, and the help text below ends after
    // its heading.
    EnvironmentSettings* env = EnvironmentSettings::instance();
    PropertyValue* startup = env ? env->generalTipOfTheDayShowAtStartup() : nullptr;
    // Gets the property itself, which is why no slot is connected for it here, unlike the other
    // three actions.
    showAtStartup = new PropertyAction(startup, tr("Show Tips at Startup"), QIcon(), tr("Show &Tips at Startup"),
                                       QKeySequence(), this, "TipOfTheDayShowAtStartup");
    showAtStartup->setToolTip(tr("Show Tips at Startip"));
    showAtStartup->setWhatsThis(QStringLiteral("<b>Show&nbsp;Tips&nbsp;at&nbsp;Startup</b><p>") +
                                (startup ? startup->definition()->description() : QString()));
    disableAction = new VarnelAction(tr("Permanently Disable Tips"), tr("&Permanently Disable Tips"), QKeySequence(),
                                     this, "TipOfTheDayPermanentDisable");
    disableAction->setStatusTip(tr("Hides the Tip of the Day window and disables tips on startup."));
    disableAction->setWhatsThis(whatsThisText(tr("Permanently Disable Tips"), disableAction->statusTip()));
    connect(disableAction, &VarnelAction::activated, this, &TipOfTheDay::permanentlyDisableTips);

    // Tip 0 is the greeting for the first run; 1 to 14 are the ones that rotate. The settings
    // store a position in this list, so inserting or reordering tips changes what a stored index
    // means, while appending doesn't. The texts are HTML.
    tips << QStringLiteral("This is your first day using <b>") + product() +
                QStringLiteral("</b>.  We hope you enjoy it, and thanks for choosing us!")
         << QStringLiteral("You can turn off Tip of the Day hints by right clicking on this pane and selecting "
                           "<b>Permanently Disable Tips</b>.")
         << QStringLiteral("Right clicking on the status bar allows you to configure the items that appear on it.")
         << QStringLiteral("Pressing Ctrl+F2 will set a bookmark in the source code editor and binary editor.")
         << QStringLiteral("You can press <b>F2</b> and <b>Shift+F2</b> to move to the next and previous source file "
                           "bookmark.")
         << QStringLiteral("You can have multiple projects in a solution.")
         << QStringLiteral("<b>Ctrl+Tab</b> cycles through the open editors.  <b>Ctrl+Shift+Tab</b> cycles through "
                           "them backwards.")
         << QStringLiteral("You can press <b>F3</b> to repeat the last find in the source code and binary editors.")
         << QStringLiteral("You can move to the start of a line by pressing <b>Home</b>.  You can move to the end of "
                           "a line by pressing <b>End</b>.")
         << QStringLiteral("You can stop debugging by pressing <b>Shift+F5</b>.")
         << QStringLiteral("Right clicking on the <b>Target Status</b> pane in the status bar allows you to manage "
                           "your target connection.")
         << QStringLiteral("You can hide a docked window by right clicking on its tab and selecting <b>Hide</b> or by "
                           "pressing <b>Shift+Esc</b>.")
         << QStringLiteral("You can press <b>F4</b> and <b>Shift+F4</b> to move to the next and previous build error "
                           "or find-in-files location.")
         << QStringLiteral("You can turn on automatic template expansion in the text editor.<p>To do this, select "
                           "<b>Options</b> from the <b>Tools</b> menu, select the <b>Text Editor</b> page, and check "
                           "<b>Automatically expand templates when space pressed</b>.<p>You can force template "
                           "expansion by typing <b>Ctrl+J</b>.")
         << QStringLiteral("The IDE is written in C++ with <b>Qt</b>; its own tool chain builds, loads and debugs your "
                           "programs, and its script console runs <b>JavaScript</b>.");
}

// Replaces the date for every pane in the process; an empty function brings the system date back.
// A clock that captures an object must be reset before that object dies.
void TipOfTheDay::setClock(std::function<QDate()> clock) { clockSlot() = std::move(clock); }

QDate TipOfTheDay::today() { return clockSlot() ? clockSlot()() : QDate::currentDate(); }

// Shows tip n and remembers it. The index is written at once, so the next start goes on from
// whatever was shown last, by whichever route.
void TipOfTheDay::setTip(int n)
{
    // Out of range on either side gives tip 1, not the greeting: 15 becomes 1 after the last tip,
    // and a stored -3 or 200 does too. 0 is in range and stays 0.
    current = (n < 0 || n >= tips.size()) ? 1 : n;
    if (EnvironmentSettings* env = EnvironmentSettings::instance())
        env->generalTipOfTheDayIndex()->setValueText(QString::number(current));
    // An empty list would leave current at 1 with nothing to index, hence the fixed text.
    const QString tip = tips.isEmpty() ? QStringLiteral("A rolling stone gathers no moss.") : tips[current];
    // The tip goes in unescaped so that its markup works. The href has to match the name that
    // doSetSource() compares with.
    text->setHtml(QStringLiteral("<table border=\"0\" cellspacing=\"0\"><tr><td width=\"80%\"><B>Did you "
                                 "know...</B>&nbsp;&nbsp;&nbsp;") +
                  tip +
                  QStringLiteral("</td><td width=\"20%\"><p align=\"right\"><a href=\"nextTip\">Next "
                                 "tip</a></td></tr></table>"));
}

// Wraps by way of setTip(): from 14 it asks for 15, which is out of range and becomes 1.
void TipOfTheDay::nextTip() { setTip(tips.size() > 1 ? current + 1 : 0); }

void TipOfTheDay::prevTip()
{
    // Both the greeting and tip 1 go back to the last tip, 14, so stepping backwards never lands
    // on 0; from 5 it goes to 4.
    if (tips.size() > 1)
        setTip(current <= 1 ? int(tips.size()) - 1 : current - 1);
    else
        setTip(0);
}

// Picks the tip for this start. No stored date means a first run and gives the greeting, another
// date gives the next tip, and the same date repeats the tip. A stored 13 thus gives 14 on a new
// day and 15, wrapped to 1, the day after.
void TipOfTheDay::showStartupTip()
{
    EnvironmentSettings* env = EnvironmentSettings::instance();
    // With nothing stored there is nothing to compare or save: greet and leave the window's
    // visibility alone.
    if (!env) {
        setTip(0);
        return;
    }
    const QString date = env->generalTipOfTheDayDate()->valueText();
    const QString now = today().toString(Qt::ISODate);
    // Text that isn't a number reads as 0. The range is left to setTip().
    const int stored = env->generalTipOfTheDayIndex()->valueText().toInt();
    if (date.isEmpty())
        setTip(0);
    else if (date != now)
        setTip(stored + 1);
    else
        setTip(stored);
    // Governs just the showing of the window. The tip above has been set already, so the rotation
    // goes on even with tips turned off at start-up.
    if (env->generalTipOfTheDayShowAtStartup()->valueText() == QLatin1String("Yes"))
        if (MainWindowServices* services = mainWindowServices())
            services->showToolWindow(this, false);
    // Saved whether or not the window was shown, so a second start on the same day finds its own
    // date and keeps the tip.
    env->generalTipOfTheDayDate()->setValueText(now);
}

// The caller deletes the menu. The actions belong to the pane and are merely listed in it, so they
// outlive it and keep their state.
QMenu* TipOfTheDay::makeContextMenu()
{
    auto* menu = new VarnelPopupMenu(this, "tip-of-the-day-menu");
    menu->addAction(nextAction);
    menu->addAction(prevAction);
    menu->addSeparator();
    menu->addAction(showAtStartup);
    menu->addAction(disableAction);
    dropMenuShortcuts(menu);
    return menu;
}

void TipOfTheDay::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    // exec() returns when the menu closes, and the pointer then deletes it.
    std::unique_ptr<QMenu> menu(makeContextMenu());
    menu->exec(e->globalPos());
}

void TipOfTheDay::permanentlyDisableTips()
{
    EnvironmentSettings* env = EnvironmentSettings::instance();
    if (!env)
        return;
    env->generalTipOfTheDayShowAtStartup()->setValueText(QStringLiteral("No"));
    // Visibility is stored for each workspace, so hiding the pane in the current one alone would
    // let it return on a switch. A workspace that holds no entry for this pane gives null and is
    // passed over.
    for (int workspace : {EnvironmentSettings::EditingWorkspace, EnvironmentSettings::DebugWorkspace,
                          EnvironmentSettings::FullScreenWorkspace})
        if (PropertyValue* visible = env->dockVisibilities(workspace).value(this))
            visible->setValueText(QStringLiteral("Hide"));
    // The values above are for the stored layouts; this takes the pane off the screen now.
    hide();
}

// ---- Splash

Splash::Splash(QWidget* parent, const QPixmap& picture, int hideDelayMs, const QString& statusText, bool show)
    : QLabel(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), status(statusText)
{
    setObjectName(QStringLiteral("splash"));
    // close() deletes the splash, so it has to be created with new and not touched after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setPixmap(picture);
    // Comes after the pixmap is set, because the window takes its size from it.
    showSplash(hideDelayMs, show);
}

// Painted on the splash and reused by AboutLabel, which keeps the part before the first " - ".
// Keep that separator if the wording changes.
QString Splash::noticeText()
{
    return QString::fromLatin1(productName()) + QStringLiteral(" ") + QString::fromLatin1(productVersion()) +
           QStringLiteral(" - starting up");
}

void Splash::showSplash(int hideDelayMs, bool show)
{
    // Qt then skips erasing the background, which avoids flicker but obliges paintEvent() to cover
    // every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFont(paneFont(7));
    adjustSize();
    // Centres on the whole screen, panels included. On a 1920 by 1080 screen at the origin, a
    // splash of 562 by 262 goes to (959 - 280, 539 - 130) = (679, 409).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // A delay of 0 means no timer: the splash stays until its owner hides or closes it.
    if (hideDelayMs != 0)
        QTimer::singleShot(hideDelayMs, this, &Splash::timeout);
    if (show)
        this->show();
    // Paints now instead of queueing an update, then delivers the posted events, since start-up
    // may not return to the event loop for a while.
    repaint();
    QCoreApplication::sendPostedEvents();
}

// The black band of the notice, the step and the strip: all that a step changes, so all that is
// drawn again (at once: start-up gives the event loop no turn meanwhile).
static QRect bandOf(const QWidget* splash)
{
    // Two lines of text and 4 pixels: with a line spacing of 12 and a height of 262 the band
    // starts at 234 and is 28 high. paintEvent() takes its top from here too, so what is repainted
    // and what is drawn stay in step.
    const int ls = QFontMetrics(splash->font()).lineSpacing();
    return QRect(0, splash->height() - 2 * ls - 4, splash->width(), 2 * ls + 4);
}

void Splash::message(const QString& text)
{
    status = text;
    repaint(bandOf(this));
}

// Adds an icon at the right end and drops the oldest once kSplashIcons are there, so 20 icons with
// a limit of 17 leave the fourth to the last. The pointer is kept, not a copy: the pixmap must
// live as long as the splash may draw it. Null is allowed and takes up an empty slot.
void Splash::addPixmap(const QPixmap* icon)
{
    if (strip.size() >= kSplashIcons)
        strip.removeFirst();
    strip.append(icon);
    repaint(bandOf(this));
}

// Hides and doesn't close, so the object isn't deleted under a caller that still sends it messages
// or icons.
void Splash::timeout() { hide(); }

void Splash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    const QFontMetrics fm(font());
    const int ls = fm.lineSpacing(), a = fm.ascent();
    const int band = bandOf(this).top();
    p.fillRect(rect(), palette().color(QPalette::Window));
    // Keeps a tall picture out of the band. The maximum guards against a splash lower than its
    // band, where the height would be negative.
    p.setClipRect(0, 0, w, std::max(0, band));
    p.drawPixmap(1, 1, pixmap());
    p.setClipping(false);
    p.fillRect(0, band, w, 2 * ls + 4, Qt::black);
    p.setPen(QColor(221, 221, 221));
    // drawText() takes the baseline, hence the ascent. With a height of 262, a line spacing of 12
    // and an ascent of 10, the two lines sit at 246 and 258.
    p.drawText(5, h - 2 * ls + a - 2, noticeText());
    p.drawText(5, h - ls + a - 2, status);
    // Aligns the strip to the right: the more icons, the further left it starts. A slot of 19
    // pixels leaves 3 between icons 16 wide, and 17 of them take 323.
    int x = w - 19 * int(strip.size());
    for (const QPixmap* icon : strip) {
        if (icon)
            p.drawPixmap(x, h - 22, *icon);
        // Moves on for a null icon as well, so the others keep their places.
        x += 19;
    }
    p.setPen(Qt::black);
    // An outline one pixel wide reaches one pixel past the size given, hence the - 1. It is drawn
    // last so that the picture and the band can't cover it.
    p.drawRect(0, 0, w - 1, h - 1);
}

// ---- About

AboutLabel::AboutLabel(QWidget* parent) : VarnelLabel(parent, "about-label")
{
    setFont(paneFont(7));
    adjustSize();
}

void AboutLabel::paintEvent(QPaintEvent* e)
{
    // The base class paints the picture first; the text below goes on top of it.
    VarnelLabel::paintEvent(e);
    QPainter p(this);
    const QFontMetrics fm(font());
    const int h = height(), ls = fm.lineSpacing(), a = fm.ascent();
    p.setPen(Qt::white);
    // The same two baselines as on the splash, 3 pixels higher.
    p.drawText(5, h - 2 * ls + a - 5,
               QStringLiteral("Release ") + QString::fromLatin1(productVersion()) + QStringLiteral(" Build 2"));
    // Cuts the notice at its separator, leaving the product name and version without the start-up
    // wording.
    p.drawText(5, h - ls + a - 5, Splash::noticeText().section(QStringLiteral(" - "), 0, 0));
}

QString AboutDialog::legalNotice()
{
    return QStringLiteral("This program is protected by copyright law. Copying or distributing it, or any part of "
                          "it, without the permission of ") +
           QString::fromLatin1(companyName()) + QStringLiteral(" may be unlawful.");
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about-dialog"));
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(productName()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("about-tabs"));
    auto* label = new AboutLabel(tabs);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(productPicture());
    tabs->addTab(label, tr("About"));
    MainWindowServices* services = mainWindowServices();
    // Without services the path would start at the root of the file system; the test of services
    // in the next condition keeps that file from being opened.
    QFile file((services ? services->installationDirectory() : QString()) + QStringLiteral("/html/license.htm"));
    if (services && file.open(QIODevice::ReadOnly)) {
        auto* view = new QTextEdit(tabs);
        view->setObjectName(QStringLiteral("license-view"));
        view->setReadOnly(true);
        view->setFont(paneFont(9));
        // Shown as plain text although the file is .htm, so any tags in it appear as they are
        // written.
        view->setPlainText(QString::fromUtf8(file.readAll()));
        tabs->addTab(view, tr("License"));
        // Set together with adding the tab, so the flag and the page can't disagree. If the file
        // can't be opened, the box just has its one tab.
        licence = true;
    }
    layout->addWidget(tabs);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    layout->addWidget(line);
    auto* row = new QHBoxLayout;
    auto* notice = new QLabel(legalNotice(), this);
    notice->setObjectName(QStringLiteral("legal-notice"));
    notice->setFont(paneFont(7));
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    // The stretch gives the notice the spare width, while the button keeps its natural size.
    row->addWidget(notice, 100);
    row->addSpacing(20);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("window-ok-button"));
    // Lets Enter close the box.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    layout->addLayout(row);
}
