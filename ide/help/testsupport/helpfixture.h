#pragma once
// A help installation in a scratch directory: <root>/inst/html with a contents file and pages, and
// the user's cache and data roots beside it.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helplocations.h"

namespace helpfixture {

// "title(children) ..." of a subtree, to compare shapes in one line; PDF entries show their page and
// destination as "title[page|dest]" when asked.
inline QString shape(const HelpTopic* t, bool pdfFields = false)
{
    QString s = t->title;
    if (pdfFields)
        s += QLatin1Char('[') + t->pdfPage + QLatin1Char('|') + t->pdfDest + QLatin1Char(']');
    if (!t->children.empty()) {
        QStringList kids;
        for (const auto& c : t->children)
            kids << shape(c.get(), pdfFields);
        s += QLatin1Char('(') + kids.join(u' ') + QLatin1Char(')');
    }
    return s;
}

class HelpTree {
public:
    HelpTree()
    {
        QDir().mkpath(html());
        where = HelpLocations::under(dir.path() + QStringLiteral("/inst"), dir.path() + QStringLiteral("/cache"),
                                     dir.path() + QStringLiteral("/data"));
    }

    QString root() const { return dir.path(); }
    QString html() const { return dir.path() + QStringLiteral("/inst/html"); }
    QString page(const QString& name) const { return html() + QLatin1Char('/') + name; }

    void write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = name.startsWith(u'/') ? name : page(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(name.startsWith(u'/') ? name : page(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Sets a file's modification time `seconds` from a fixed moment, so tests need not sleep.
    static void setTime(const QString& path, qint64 seconds)
    {
        QFile f(path);
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 + seconds), QFileDevice::FileModificationTime);
    }

    HelpLocations where;

private:
    QTemporaryDir dir;
};

// The shared sample: sections, a conditional, a quick link, an exclusion, an external topic, a
// heading without a page, one page listed twice and a grouping element.
inline const char* const kContents = R"(<?xml version="1.0" encoding="UTF-8"?>
<help>
  <contents>
    <topic title="Home" url="index.htm" quicklink="Start page">
      <topic url="guide.htm" ctags="h2|h3"/>
      <contents>
        <topic title="Reference" url="ref.htm"/>
      </contents>
      <if platform="MSP430"><topic title="Device notes" url="device.htm"/></if>
      <if platform="OTHER"><topic title="Never" url="never.htm"/></if>
      <group>
        <topic title="Web site" url="http://example.com/help" quicklink="On the web"/>
      </group>
      <topic title="Chapter">
        <topic title="Tools" url="tools/tools.htm#top"/>
        <topic title="Reference again" url="ref.htm"/>
      </topic>
    </topic>
    <topic title="Appendix" url="appendix.htm"/>
  </contents>
  <index>
    <exclude regex="^[0-9]+$"/>
  </index>
</help>
)";

inline void writeSample(const HelpTree& t)
{
    t.write(QStringLiteral("contents.xml"), kContents);
    t.write(QStringLiteral("index.htm"),
            "<html><head><title>Home</title></head><body>Welcome to the help. Welcome!\n"
            "#htmlif platform=(MSP430)msp430only #endhtmlif #htmlifnot (Kelvane)otheride #endhtmlif 2024</body></html>\n");
    t.write(QStringLiteral("guide.htm"),
            "<html><head><title>The\nGuide</title></head><body>\n"
            "<h2>Getting started</h2><p>flash erase</p>\n<h3>Install</h3><p>flash</p>\n"
            "<h3 name=\"cfg\" id=\"cfg\">Configure</h3><p>erase</p>\n<h2>Going <b>further</b></h2><p>flash</p>\n"
            "</body></html>\n");
    t.write(QStringLiteral("ref.htm"), "<html><head><title>Ref</title></head><body>flash reference</body></html>\n");
    t.write(QStringLiteral("device.htm"), "<html><body>device</body></html>\n");
    t.write(QStringLiteral("tools/tools.htm"), "<html><body><a name=\"top\"></a>tools</body></html>\n");
    t.write(QStringLiteral("appendix.htm"), "<html><body>appendix</body></html>\n");
}

}  // namespace helpfixture
