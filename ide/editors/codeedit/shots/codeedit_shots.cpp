// Pictures of the code editor for ./dev shots: a C file in each built-in colour scheme, the same with
// gutter markers, line numbers, a selection and visible white space, and the "Go To Line" question.
#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/text/codeeditparser.h"
#include "testsupport/shots.h"

namespace {


// The C words the source-file editor's colouriser will know; enough for the pictures.
class CWords : public CodeEditStandardParser {
public:
    CWords()
    {
        addKeywords({"int", "char", "void", "unsigned", "static", "volatile", "const", "return", "if", "else",
                     "while", "for", "__interrupt"});
        addSpecialWords({"NULL"});
    }
};

// An editor that owns its colouriser and shows a few breakpoints.
class ShotEdit : public CodeEdit {
public:
    ShotEdit()
    {
        setParser(&words);
        setText(QString::fromLatin1(shots::kBlinkC));
        editOptions().tabSize = 4;
        resize(620, 470);
    }
    int breakpointState(int line, QCodeLine*) override
    {
        switch (line) {
        case 10:
            return 2;
        case 12:
            return 3;
        case 22:
            return 4;
        default:
            return line >= 9 && line <= 15 ? 0 : 1;
        }
    }

private:
    CWords words;
};

QWidget* inScheme(int index)
{
    CodeEdit::setColorScheme(CodeEdit::colorSchemes().at(index));
    auto* e = new ShotEdit;
    e->setWindowTitle(CodeEdit::colorSchemes().at(index).name);
    return e;
}

}  // namespace

KV_SHOT(scheme0, "codeedit-orvanta-standard") { return inScheme(0); }
KV_SHOT(scheme1, "codeedit-orvanta-high-contrast") { return inScheme(1); }
KV_SHOT(scheme2, "codeedit-visual-cpp") { return inScheme(2); }
KV_SHOT(scheme3, "codeedit-cppbuilder") { return inScheme(3); }
KV_SHOT(scheme4, "codeedit-borland-3") { return inScheme(4); }
KV_SHOT(scheme5, "codeedit-project-builder") { return inScheme(5); }
KV_SHOT(scheme6, "codeedit-green-fields") { return inScheme(6); }
KV_SHOT(scheme7, "codeedit-dec-vt100") { return inScheme(7); }

KV_SHOT(marked, "codeedit-markers-numbers-selection-whitespace")
{
    CodeEdit::setColorScheme(CodeEdit::colorSchemes().at(0));
    auto* e = new ShotEdit;
    e->setLineNumbering(1);
    e->setBookmark(5);
    e->setBookmark(21);
    auto* line = const_cast<QCodeLine*>(e->document().at(13));
    line->flags |= CodeEdit::DiagnosticFlag;
    e->setHighlightedLine(14);
    e->viewWhitespace();
    e->setSelection(CodeEditRange(9, 1, 11, 6));
    e->setCursorPosition({11, 6});
    e->show();
    // The selection shows while the editor has the focus.
    QTimer::singleShot(0, e, [e] {
        e->activateWindow();
        e->setFocus();
    });
    return e;
}

KV_SHOT(gotoLine, "codeedit-go-to-line")
{
    auto* e = new ShotEdit;
    e->setCursorPosition({19, 0});
    e->show();
    QInputDialog* d = e->makeGotoLineDialog(e);
    d->setModal(true);
    d->show();
    return e;
}

KV_SHOTS_MAIN()
