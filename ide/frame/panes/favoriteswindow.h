#pragma once
// The Favourites pane: the user's links in two panes of a shortcut bar, "Web Links" (targets ending
// in ".htm" or ".html") and "Other Files"; a click opens a link through the main window, its context
// menu opens or removes it, the mouse over it shows its target on the status bar, and the Favorites
// menu lists them. The links persist as title, target pairs in one string-list setting.
#include <QPointer>
#include <QWidget>

class PixmapLabel;
class QMenu;
class QTqShortcutBar;
class QTqShortcutPane;
class VarnelPopupMenu;

class FavoritesWindow : public QWidget {
    Q_OBJECT
public:
    explicit FavoritesWindow(QWidget* parent = nullptr);

    QTqShortcutBar* shortcutBar() const { return bar; }
    QTqShortcutPane* webLinksPane() const { return webPane; }
    QTqShortcutPane* otherFilesPane() const { return otherPane; }
    VarnelPopupMenu* favoritesMenu() const { return menu; }
    // The links of a pane in their order.
    QList<PixmapLabel*> links(QTqShortcutPane* pane) const;
    static bool isWebLink(const QString& target);
    // The link's context menu as it shows at the mouse; the caller owns it.
    QMenu* makeLinkMenu(PixmapLabel* link);

public Q_SLOTS:
    void addFavorite(const QString& title, const QString& target);
    void linkClicked(const QString& target);
    void linkHighlighted(const QString& target);
    void linkContextMenuRequested(const QPoint& globalPos);
    void openLink();
    void removeLink();
    virtual void favoritesMenuAboutToShow();

private:
    void save();

    QTqShortcutBar* bar;
    QTqShortcutPane* webPane;
    QTqShortcutPane* otherPane;
    QPointer<PixmapLabel> menuLink;
    // Every link in the order it was added.
    QList<QPointer<PixmapLabel>> added;
    VarnelPopupMenu* menu;
};
