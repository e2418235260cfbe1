/*
 * Keeps favourite links as labels in two panes of a shortcut bar, one for web links and one for
 * other files, and offers the same links in a menu. The list named added holds the labels of both
 * panes in the order they were made, and save writes it to the settings as title and target pairs
 * after an addition or a removal. A click on a label, its context menu and the favourites menu all
 * open a target through linkClicked. The context menu's slots learn their label from menuLink,
 * which is set only while that menu is in use.
 */
#include "ide/frame/panes/favoriteswindow.h"

#include <QVBoxLayout>

#include <memory>

#include "core/settings/environment_settings.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/panes/panetools.h"
#include "ide/options/shortcutbar.h"

namespace {

// Web links show the web icon, other files their type's icon from the main window's table, or the
// generic document icon when it has none for them.
QPixmap linkPixmap(const QString& target)
{
    // Tested first, so a web link never asks the main window for an icon.
    if (FavoritesWindow::isWebLink(target))
        return paneIcon("html").pixmap(16, 16);
    MainWindowServices* services = mainWindowServices();
    // A null pixmap stands both for no main window and for a type without an icon; either way the
    // generic icon is used.
    const QPixmap typed = services ? services->fileTypeIcon(target) : QPixmap();
    return typed.isNull() ? paneIcon("new-file").pixmap(16, 16) : typed;
}

}  // namespace

FavoritesWindow::FavoritesWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_favorites_window"));
    setWindowTitle(tr("Favorites"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar = new QTqShortcutBar(this, "favorites-bar");
    layout->addWidget(bar);
    setFocusProxy(bar);
    webPane = new QTqShortcutPane(bar);
    webPane->setCaption(tr("Web Links"));
    otherPane = new QTqShortcutPane(bar);
    otherPane->setCaption(tr("Other Files"));

    EnvironmentSettings* env = EnvironmentSettings::instance();
    // A copy of the setting is needed, as each addFavorite below saves: after the first of three
    // pairs the setting holds one pair, and all three are back only after the last. For a stored
    // t1, u1, x the loop adds t1 with u1 and stops, since 2 + 1 < 3 is false.
    const QStringList stored = env ? env->favorites()->stringListValue() : QStringList();
    // An odd last string has no target.
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2)
        addFavorite(stored[i], stored[i + 1]);
    // addFavorite brings the pane of its link to the front, so the web pane is chosen after the
    // loading.
    bar->setCurrentPane(webPane);

    menu = new VarnelPopupMenu(this, "FavoritesMenu");
    if (MainWindowServices* services = mainWindowServices())
        services->registerObject(menu, menu->objectName());
    // The menu is left empty here and filled each time it is about to show, so adding or removing
    // a link need not touch it.
    connect(menu, &QMenu::aboutToShow, this, &FavoritesWindow::favoritesMenuAboutToShow);
}

bool FavoritesWindow::isWebLink(const QString& target)
{
    // Only the ending counts, and its case matters: "index.html" is a web link, while "INDEX.HTML"
    // or an address without such an ending goes to the other files.
    return target.endsWith(QLatin1String(".htm")) || target.endsWith(QLatin1String(".html"));
}

QList<PixmapLabel*> FavoritesWindow::links(QTqShortcutPane* pane) const
{
    QList<PixmapLabel*> out;
    // Other widgets in the container are skipped, and the labels come in the container's order,
    // which need not be that of added.
    for (QWidget* w : pane->container()->widgets())
        if (auto* label = qobject_cast<PixmapLabel*>(w))
            out << label;
    return out;
}

void FavoritesWindow::addFavorite(const QString& title, const QString& target)
{
    QTqShortcutPane* pane = isWebLink(target) ? webPane : otherPane;
    auto* label = new PixmapLabel(pane->container());
    label->setText(title);
    label->setLink(target);
    label->setPixmap(linkPixmap(target));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, palette().color(QPalette::Light));
    label->setPalette(colours);
    label->setBackgroundRole(pane->container()->backgroundRole());
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &PixmapLabel::linkClicked, this, &FavoritesWindow::linkClicked);
    connect(label, &PixmapLabel::linkHighlighted, this, &FavoritesWindow::linkHighlighted);
    connect(label, &PixmapLabel::contextMenuRequested, this, &FavoritesWindow::linkContextMenuRequested);
    pane->container()->addWidget(label);
    label->show();
    // Added to the list before the save, which writes only what the list holds. Nothing looks for
    // an equal link, so the same target can be added twice.
    added.append(label);
    save();
    bar->setCurrentPane(pane);
}

void FavoritesWindow::save()
{
    EnvironmentSettings* env = EnvironmentSettings::instance();
    if (!env)
        return;
    // In the order the links were added, whichever pane holds them.
    QStringList pairs;
    // The entries are guarded pointers: a label destroyed elsewhere reads as null and drops out of
    // the saved list.
    for (const QPointer<PixmapLabel>& label : std::as_const(added))
        if (label)
            pairs << label->text() << label->link();
    env->favorites()->setValue(pairs);
}

void FavoritesWindow::linkClicked(const QString& target)
{
    if (MainWindowServices* services = mainWindowServices())
        services->openFile(Path(target), true, Edit::Editable);
}

void FavoritesWindow::linkHighlighted(const QString& target)
{
    if (MainWindowServices* services = mainWindowServices())
        services->statusMessage(MainWindowServices::PlainMessage, target);
}

// The caller owns the menu and has to reset menuLink when done with it. A null link is allowed:
// the two slots then do nothing.
QMenu* FavoritesWindow::makeLinkMenu(PixmapLabel* link)
{
    menuLink = link;
    auto* m = new VarnelPopupMenu(this, "favorite-link-menu");
    m->addAction(paneIcon("open"), tr("&Open"), this, &FavoritesWindow::openLink);
    m->addSeparator();
    m->addAction(paneIcon("remove"), tr("&Remove"), this, &FavoritesWindow::removeLink);
    return m;
}

void FavoritesWindow::linkContextMenuRequested(const QPoint& globalPos)
{
    std::unique_ptr<QMenu> m(makeLinkMenu(qobject_cast<PixmapLabel*>(sender())));
    // Blocks until the menu closes, and the chosen slot runs within the call, so menuLink is
    // cleared only after its use.
    m->exec(globalPos);
    menuLink = nullptr;
}

void FavoritesWindow::openLink()
{
    if (menuLink)
        linkClicked(menuLink->link());
}

void FavoritesWindow::removeLink()
{
    if (!menuLink)
        return;
    PixmapLabel* gone = menuLink;
    menuLink = nullptr;
    // Out of the pane and the list at once, so that the list saved below no longer holds it.
    added.removeOne(gone);
    gone->setParent(nullptr);
    // Not deleted directly: when the context menu led here, the label's own contextMenuRequested
    // signal is still being delivered.
    gone->deleteLater();
    save();
}

void FavoritesWindow::favoritesMenuAboutToShow()
{
    // Drops the entries of the last showing, which would otherwise pile up.
    menu->clear();
    auto addItems = [this](QTqShortcutPane* pane) {
        for (PixmapLabel* label : links(pane)) {
            const QString target = label->link();
            // Captures the target by value, not the label, so the entry does not depend on the
            // label staying alive.
            menu->addAction(QIcon(label->pixmap()), label->text(), this, [this, target] { linkClicked(target); });
        }
    };
    addItems(webPane);
    // Has to stand between the two addItems calls, as it tests for web links alone: with none of
    // them and one other file, the menu shows the disabled entry, a separator and the file.
    if (menu->actions().isEmpty())
        menu->addAction(tr("(No Links)"))->setEnabled(false);
    if (!links(otherPane).isEmpty()) {
        menu->addSeparator();
        addItems(otherPane);
    }
}
