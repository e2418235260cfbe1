// The Favourites pane: links sorted into their panes by the exact ending of the target, the
// setting rewritten on every change and read back at the next start (an odd last string dropped),
// opening and removing from the link's menu, the status text, and the Favorites menu's three forms.
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings/environment_settings.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/panes/favoriteswindow.h"
#include "ide/options/shortcutbar.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

class Favorites : public ::testing::Test {
protected:
    static QStringList titles(const FavoritesWindow& w, QTqShortcutPane* pane)
    {
        QStringList out;
        for (PixmapLabel* l : w.links(pane))
            out << l->text();
        return out;
    }
    // The Favorites menu as it shows: titles, "-" for a separator, "(off)" after a disabled item.
    static QStringList menuItems(FavoritesWindow& w)
    {
        w.favoritesMenuAboutToShow();
        QStringList out;
        for (QAction* a : w.favoritesMenu()->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
        return out;
    }
    QStringList stored() const { return settings->favorites()->stringListValue(); }
    // A file that opens.
    QString file(const char* name)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>x</p>\n");
        return f.fileName();
    }

    guitest::SettingsFile settings;
    QTemporaryDir dir;
    FakeMainWindow main;
};

TEST_F(Favorites, TargetsGoToTheirPanesByTheirExactEnding)
{
    FavoritesWindow w(&main);
    EXPECT_EQ(w.objectName(), "$ide_favorites_window");
    EXPECT_EQ(menuItems(w), QStringList{"(No Links) (off)"});
    w.addFavorite("Notes", "/p/notes.txt");
    EXPECT_EQ(w.shortcutBar()->currentPane(), w.otherFilesPane());
    EXPECT_EQ(menuItems(w), (QStringList{"(No Links) (off)", "-", "Notes"}));
    w.addFavorite("Index", "/p/doc/index.html");
    EXPECT_EQ(w.shortcutBar()->currentPane(), w.webLinksPane());
    w.addFavorite("Page", "/p/page.htm");
    w.addFavorite("Shouting", "/p/PAGE.HTM");
    w.addFavorite("Index again", "/p/doc/index.html");
    EXPECT_EQ(titles(w, w.webLinksPane()), (QStringList{"Index", "Page", "Index again"}));
    EXPECT_EQ(titles(w, w.otherFilesPane()), (QStringList{"Notes", "Shouting"}));
    EXPECT_EQ(menuItems(w), (QStringList{"Index", "Page", "Index again", "-", "Notes", "Shouting"}));
    // Saved in the order they were added, whichever pane holds them.
    EXPECT_EQ(stored(), (QStringList{"Notes", "/p/notes.txt", "Index", "/p/doc/index.html", "Page", "/p/page.htm",
                                     "Shouting", "/p/PAGE.HTM", "Index again", "/p/doc/index.html"}));
}

TEST_F(Favorites, OtherFilesShowTheIconOfTheirFileType)
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    main.typeIcons.insert(QStringLiteral("c"), red);
    FavoritesWindow w(&main);
    w.addFavorite("Main", "/p/main.c");
    w.addFavorite("Header", "/p/main.h");
    w.addFavorite("Shouting", "/p/MAIN.C");
    w.addFavorite("Page", "/p/page.htm");
    const QList<PixmapLabel*> others = w.links(w.otherFilesPane());
    ASSERT_EQ(others.size(), 3);
    const QImage generic = QIcon(QStringLiteral(":/actions/new-file.png")).pixmap(16, 16).toImage();
    ASSERT_FALSE(generic.isNull());
    EXPECT_EQ(others[0]->pixmap().toImage(), red.toImage()) << "the table's icon of C files";
    EXPECT_EQ(others[1]->pixmap().toImage(), generic) << "no icon in the table: the generic one";
    EXPECT_EQ(others[2]->pixmap().toImage(), red.toImage()) << "types are looked up by the lower-case extension";
    const QImage web = w.links(w.webLinksPane()).first()->pixmap().toImage();
    EXPECT_NE(web, generic);
    EXPECT_NE(web, red.toImage());
}

TEST_F(Favorites, RemovedLinksStayGoneAtTheNextStart)
{
    const QString page = file("a.html");
    settings->favorites()->setValue(QStringList{"A", page, "B", "/b.c", "C", "/c.htm", "odd"});
    auto w = std::make_unique<FavoritesWindow>(&main);
    EXPECT_EQ(titles(*w, w->webLinksPane()), (QStringList{"A", "C"}));
    EXPECT_EQ(titles(*w, w->otherFilesPane()), QStringList{"B"});
    EXPECT_EQ(w->shortcutBar()->currentPane(), w->webLinksPane());
    EXPECT_EQ(stored(), (QStringList{"A", page, "B", "/b.c", "C", "/c.htm"})) << "the odd string is gone";

    PixmapLabel* a = w->links(w->webLinksPane()).first();
    std::unique_ptr<QMenu> menu(w->makeLinkMenu(a));
    QStringList items;
    for (QAction* act : menu->actions())
        items << (act->isSeparator() ? QStringLiteral("-") : act->text());
    EXPECT_EQ(items, (QStringList{"&Open", "-", "&Remove"}));
    menu->actions()[0]->trigger();
    EXPECT_TRUE(main.calls.contains("openFile " + page)) << main.calls.join('\n').toStdString();
    menu->actions()[2]->trigger();
    EXPECT_EQ(stored(), (QStringList{"B", "/b.c", "C", "/c.htm"}));
    w->removeLink();  // nothing remembered any more: nothing happens
    EXPECT_EQ(stored().size(), 4);

    menu.reset();
    w.reset();
    FavoritesWindow again(&main);
    EXPECT_EQ(titles(again, again.webLinksPane()), QStringList{"C"});
    EXPECT_EQ(titles(again, again.otherFilesPane()), QStringList{"B"});
}

TEST_F(Favorites, ClickingOpensAndHoveringShowsTheTarget)
{
    FavoritesWindow w(&main);
    const QString manual = file("manual.html");
    w.addFavorite("Manual", manual);
    w.resize(200, 300);
    w.show();
    PixmapLabel* link = w.links(w.webLinksPane()).first();
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
    EXPECT_TRUE(main.calls.contains("openFile " + manual)) << main.calls.join('\n').toStdString();
    w.linkHighlighted(manual);
    EXPECT_EQ(main.messages.last(), "0 " + manual);
}

}  // namespace
