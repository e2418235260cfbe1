#pragma once
// A list of texts in the order they were appended, with the test "already there" kept cheap: the
// preparer's lists hold every image and link of a help set, tens of thousands of them.
#include <QSet>
#include <QString>
#include <QStringList>

class UniqueList {
public:
    // Appends unless an equal text is there; true when appended.
    bool append(const QString& text)
    {
        if (seen.contains(text))
            return false;
        appendAlways(text);
        return true;
    }
    // Appends even a text that is there already (the lists the options fill keep every value).
    void appendAlways(const QString& text)
    {
        seen.insert(text);
        items.append(text);
    }
    bool contains(const QString& text) const { return seen.contains(text); }
    const QStringList& list() const { return items; }
    qsizetype size() const { return items.size(); }

private:
    QStringList items;
    QSet<QString> seen;
};
