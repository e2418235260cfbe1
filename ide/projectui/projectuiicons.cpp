/*
 * Makes small pictures in three ways: by loading a PNG from the application's resources, by
 * painting shapes or letters on a blank canvas, or by passing on a picture from the icons
 * namespace. The helpers in the unnamed namespace do the loading and painting, and the public
 * functions pick the name, letters or colours for them. Nothing is cached here, so a caller that
 * paints often may want to keep the result. Pixmaps need a running QGuiApplication, so these
 * functions can't be used to initialise globals.
 */
#include "ide/projectui/projectuiicons.h"

#include "core/widgets/displayutil.h"
#include "ide/options/icons.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QStyle>

namespace {

// The name becomes a resource path: "open" gives ":/actions/open.png". A picture that can't be
// loaded yields a blank canvas instead of a null pixmap, so callers can paint on the result or
// scale it without a check.
QPixmap fromAction(const char* name)
{
    const QPixmap p = QIcon(QStringLiteral(":/actions/%1.png").arg(QLatin1String(name))).pixmap(16, 16);
    return p.isNull() ? iconCanvas() : p;
}

// A sheet of paper with a folded corner and a stripe of colour.
QPixmap sheet(const QColor& stripe)
{
    QPixmap p = iconCanvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QColor(0x60, 0x60, 0x60));
    g.setBrush(Qt::white);
    // With the one-pixel outline the sheet covers x 3 to 13 and y 1 to 14. The slanted edge from
    // (10, 1) to (13, 4) is the cut corner, and the two lines after it draw the fold.
    g.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
    g.drawLine(10, 1, 10, 4);
    g.drawLine(10, 4, 13, 4);
    g.fillRect(5, 7, 6, 1, stripe);
    g.fillRect(5, 9, 6, 1, stripe);
    g.fillRect(5, 11, 4, 1, stripe);
    return p;
}

// A box of the colour, for the node types and the project.
QPixmap box(const QColor& fill, const QColor& line, int inset = 2)
{
    QPixmap p = iconCanvas();
    QPainter g(&p);
    g.setPen(line);
    g.setBrush(fill);
    // An outlined drawRect covers one pixel more than its width and height. The default inset of 2
    // gives a rectangle at (2, 3) of 11 by 9, which paints x 2 to 13 and y 3 to 12.
    g.drawRect(inset, inset + 1, 15 - 2 * inset, 13 - 2 * inset);
    return p;
}

QIcon letterIcon(const QString& text)
{
    QPixmap p = iconCanvas();
    QPainter g(&p);
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is in pixels, not points, so the letters don't grow with the screen's DPI and a
    // pair such as "AZ" keeps its proportion to the canvas.
    f.setPixelSize(9);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0x0a, 0x24, 0x6a));
    g.drawText(p.rect(), Qt::AlignCenter, text);
    return QIcon(p);
}

}  // namespace

namespace projectui_icons {

QPixmap solution() { return fromAction("solution"); }

QPixmap linkedSolution()
{
    // Pixmaps are shared until written to, so painting here changes this copy and not the plain
    // solution picture.
    QPixmap p = solution();
    QPainter g(&p);
    g.setPen(QPen(QColor(0x00, 0x60, 0xc0), 2));
    // Qt measures arc angles in sixteenths of a degree, so 16 * 270 draws three quarters of a
    // circle, anticlockwise from three o'clock.
    g.drawArc(8, 8, 6, 6, 0, 16 * 270);
    return p;
}

QPixmap project() { return fromAction("project-explorer"); }
QPixmap folderOpen() { return icons::folderOpen(); }
QPixmap folderClosed() { return icons::folderClosed(); }
QPixmap defaultFile() { return sheet(QColor(0xa0, 0xa0, 0xa0)); }

QPixmap outsideProjectMark()
{
    QPixmap p = iconCanvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The white outline keeps the arrow apart from the icon it lies on.
    g.setPen(QPen(Qt::white, 1));
    g.setBrush(QColor(0x20, 0x60, 0xd0));
    // An arrow pointing out of the lower-left corner.
    g.drawPolygon(QPolygon({QPoint(0, 15), QPoint(0, 9), QPoint(2, 11), QPoint(5, 8), QPoint(7, 10), QPoint(4, 13),
                            QPoint(6, 15)}));
    return p;
}

QPixmap checkedOutMark()
{
    QPixmap p = iconCanvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0xc0, 0x00, 0x00), 2));
    // A short stroke down and a longer one up make a tick in the lower-left part of the canvas.
    g.drawLine(1, 11, 3, 14);
    g.drawLine(3, 14, 8, 8);
    return p;
}

QIcon options() { return QIcon(fromAction("editor-properties")); }
QIcon textEditor() { return QIcon(fromAction("new-text")); }
QIcon binaryEditor() { return letterIcon(QStringLiteral("01")); }
QIcon htmlEditor() { return QIcon(fromAction("html")); }
QIcon webBrowser() { return QIcon(fromAction("browser")); }
QIcon fileManager() { return icons::browse(); }
QIcon openFile() { return QIcon(fromAction("open")); }
QIcon moveUp() { return icons::moveUp(); }
QIcon moveDown() { return icons::moveDown(); }
QIcon configuration() { return QIcon(fromAction("configurations")); }

QIcon groupByDevice() { return letterIcon(QStringLiteral("D")); }
QIcon groupByFamily() { return letterIcon(QStringLiteral("F")); }
QIcon groupByManufacturer() { return letterIcon(QStringLiteral("M")); }
QIcon listAlphabetically() { return letterIcon(QStringLiteral("AZ")); }

// scaled() uses its fast mode by default, so a 16-pixel picture is enlarged by doubling pixels and
// not by smoothing.
QPixmap projectTemplate() { return fromAction("new-project").scaled(32, 32); }
QPixmap solutionTemplate() { return solution().scaled(32, 32); }
QPixmap templateFolder() { return folderClosed().scaled(32, 32); }

QPixmap fileTemplate(const QString& extension) { return fileIcon(extension).scaled(32, 32); }

// The extension is compared without regard to case and must come without its dot: "C" gets the
// stripe of "c", while ".c" or an unlisted extension keeps the grey one.
QPixmap fileIcon(const QString& extension)
{
    const QString e = extension.toLower();
    QColor stripe(0x90, 0x90, 0x90);
    if (e == QLatin1String("c") || e == QLatin1String("h"))
        stripe = QColor(0x20, 0x60, 0xc0);
    else if (e == QLatin1String("s43") || e == QLatin1String("asm") || e == QLatin1String("s") ||
             e == QLatin1String("inc"))
        stripe = QColor(0x20, 0x90, 0x40);
    else if (e == QLatin1String("js"))
        stripe = QColor(0xc0, 0x80, 0x00);
    else if (e == QLatin1String("xml"))
        stripe = QColor(0xa0, 0x30, 0x90);
    return sheet(stripe);
}

QPixmap memorySegment() { return box(QColor(0xd8, 0xe4, 0xf8), QColor(0x30, 0x50, 0x90)); }
QPixmap registerGroup() { return box(QColor(0xf8, 0xe8, 0xc0), QColor(0x90, 0x60, 0x10)); }
// The larger inset makes a register's box smaller than that of its group.
QPixmap registerNode() { return box(QColor(0xf0, 0xd0, 0x80), QColor(0x90, 0x60, 0x10), 4); }

QPixmap bitField()
{
    QPixmap p = iconCanvas();
    QPainter g(&p);
    // Three cells, each three pixels wide with a one-pixel gap: x 3 to 5, 7 to 9 and 11 to 13.
    g.fillRect(3, 6, 3, 4, QColor(0x20, 0x20, 0x20));
    g.fillRect(7, 6, 3, 4, QColor(0xc0, 0xc0, 0xc0));
    g.fillRect(11, 6, 3, 4, QColor(0x20, 0x20, 0x20));
    return p;
}

QPixmap loadedSection() { return box(QColor(0x90, 0xd0, 0x90), QColor(0x20, 0x70, 0x20), 3); }
QPixmap unloadedSection() { return box(QColor(0xe8, 0xe8, 0xe8), QColor(0x70, 0x70, 0x70), 3); }
QPixmap memoryMapDocument() { return sheet(QColor(0x30, 0x50, 0x90)); }

}  // namespace projectui_icons
