#pragma once
// An editor whose inner state the tests may read and set, and a colouriser that knows a few C words.
#include <QResizeEvent>
#include <QSignalSpy>
#include <QStringList>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedittransaction.h"
#include "ide/editors/text/codeeditparser.h"
#include "testsupport/guitest.h"

class CWords : public CodeEditStandardParser {
public:
    CWords() { addKeywords({"int", "char", "return", "while"}); }
};

class TestEdit : public CodeEdit {
public:
    explicit TestEdit(QWidget* parent = nullptr) : CodeEdit(parent) { resizeTo(640, 400); }

    // A hidden widget hears of a resize only when shown: the tests tell it at once.
    void resizeTo(int w, int h)
    {
        const QSize old = size();
        resize(w, h);
        QResizeEvent event(size(), old);
        QApplication::sendEvent(this, &event);
    }

    using CodeEdit::caret_;
    using CodeEdit::caretDrawn_;
    using CodeEdit::drawContents;
    using CodeEdit::keepCaretInView;
    using CodeEdit::mouseSelectionMode_;
    using CodeEdit::openTransaction_;
    using CodeEdit::pressPos_;
    using CodeEdit::pressedInMargin_;
    using CodeEdit::savePoint_;
    using CodeEdit::selectionOrigin_;
    using CodeEdit::transactionDepth_;
    using CodeEdit::selection_;
    using CodeEdit::leftColumn_;
    using CodeEdit::visibleColumns_;
    using CodeEdit::fenceEnabled_;
    using CodeEdit::setCaretEnabled;
    using CodeEdit::lastMousePos_;
    using CodeEdit::mouseMoved_;
    using CodeEdit::dragScrollTime_;
    using CodeEdit::dropEvent;
    using CodeEdit::dragMoveEvent;
    using CodeEdit::searchMatch_;

    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < lineCount(); ++i)
            out << lineText(i);
        return out;
    }
    QStringList undoNames() const
    {
        QStringList out;
        for (const CodeEditTransaction* t : undoList())
            out << t->name();
        return out;
    }
    // Breakpoints as a test sets them, and the actions the editor asked for.
    int breakpointState(int line, QCodeLine*) override { return states.value(line, 1); }
    void setBreakpoint(int line, int action) override { actions << QPair<int, int>(line, action); }
    int lineAddress(int line) override { return addresses.value(line, -1); }

    QMap<int, int> states;
    QMap<int, int> addresses;
    QList<QPair<int, int>> actions;
};

// A document written with its caret and selection: "|" marks the caret, "«" the selection's anchor
// and "»" its end, each "~" a column of virtual space past a line's end; lines are separated by line
// feeds. The caret is placed as a command places it, its goal column with it.
inline void setMarked(TestEdit& e, const QString& marked)
{
    QStringList lines;
    QCodeBufferPosition caret, anchor{-1, -1}, end{-1, -1};
    const QStringList raw = marked.split(u'\n');
    for (int l = 0; l < raw.size(); ++l) {
        QString line;
        int virtualColumns = 0;
        for (QChar c : raw[l]) {
            const QCodeBufferPosition here{l, int(line.size()) + virtualColumns};
            if (c == u'~')
                ++virtualColumns;
            else if (c == u'|')
                caret = here;
            else if (c == u'\u00AB')
                anchor = here;
            else if (c == u'\u00BB')
                end = here;
            else
                line += c;
        }
        lines << line;
    }
    e.setLines(lines);
    e.caret_ = {};
    e.selection_ = CodeEditRange(anchor, end);
    e.setCursorPosition(caret, true);
}

// The document as setMarked writes it.
inline QString marked(const TestEdit& e)
{
    QStringList out;
    const CodeEditRange s = e.selectionRange();
    for (int l = 0; l < e.lineCount(); ++l) {
        const QString line = e.lineText(l);
        QString m;
        const QCodeBufferPosition caret = e.caretPosition();
        const int past = caret.line == l ? std::max<int>(0, caret.column - int(line.size())) : 0;
        for (int c = 0; c <= line.size() + past; ++c) {
            const QCodeBufferPosition here{l, c};
            if (c > line.size())
                m += u'~';
            if (s.isValid() && s.anchor() == here)
                m += u'\u00AB';
            if (s.isValid() && s.end() == here)
                m += u'\u00BB';
            if (e.caretPosition() == here)
                m += u'|';
            if (c < line.size())
                m += line[c];
        }
        out << m;
    }
    return out.join(u'\n');
}

inline QString bytesOfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}
