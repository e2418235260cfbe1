// The code editor's commands played at random into an offscreen editor: command numbers, typed
// texts, caret positions, selections, searches and replacements, drops and macros, under random
// options. After each run (and the redo of whatever the run left undone), undo all brings back the
// first text and redo all the last one: every change the commands make is recorded, and replays put
// back exactly what they took.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QResizeEvent>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <stdlib.h>
#include <unistd.h>

#include "fuzz/fuzz_guiapp.h"
#include "core/settings/environment_settings.h"
#include "fuzz_quiet.h"
#include "fuzz_workdir.h"
#include "ide/editors/codeedit/codeedit.h"

namespace {

// An editor whose drop handler the run may call as a drag would.
class FuzzEdit : public CodeEdit {
public:
    void drop(QCodeBufferPosition at, const QString& text, bool own, bool move)
    {
        QMimeData data;
        data.setText(text);
        const QPoint point(textLeft() + (at.column - leftColumn()) * charWidth() + 1,
                           (at.line - topLine()) * lineHeight() + 1);
        QDropEvent event(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        mouseSelectionMode_ = own ? 4 : 0;
        dropEvent(&event);
        mouseSelectionMode_ = 0;
    }
};

struct World {
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<FuzzEdit> editor;
    QList<int> commands;  // every number of the macro table
};

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_codeedit_commands");
        auto* made = new World;
        // The find options change at every search: their store lives in memory where there is one.
        const bool shm = ::access("/dev/shm", W_OK) == 0;
        const std::string ini = fuzzwork::directory(shm ? "/dev/shm" : nullptr) + "/kelvane.ini";
        made->settings = std::make_unique<EnvironmentSettings>(QString::fromStdString(ini));
        made->settings->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        EnvironmentSettings::setInstance(made->settings.get());
        made->editor = std::make_unique<FuzzEdit>();
        made->editor->resize(400, 240);
        QResizeEvent resized(made->editor->size(), QSize());
        QApplication::sendEvent(made->editor.get(), &resized);
        for (int n = 0; n < 120; ++n)
            if (*CodeEdit::commandSlot(n))
                made->commands << n;
        return made;
    }();
    return *w;
}

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool more() const { return p < end; }
    unsigned byte() { return p < end ? *p++ : 0; }
    int below(int n) { return n <= 0 ? 0 : int(byte() % unsigned(n)); }
    bool flag() { return byte() & 1; }
    QString text(int longest)
    {
        static const char16_t alphabet[] = {u'a', u'b', u'c', u' ', u' ', u'\t', u'\n', u'{', u'}', u';',
                                            u'/', u'(', u')', u'_', u'*', u'\r', 0x00E9, 0x20AC};
        QString s;
        for (int n = below(longest + 1); n > 0; --n)
            s += QChar(alphabet[byte() % std::size(alphabet)]);
        return s;
    }
    QString pattern()
    {
        static const char* const pieces[] = {"a", "b", " ", "\\w+", "a*", ".", "(b)", "\\t", "c|a", "$", "^", "[;{]"};
        QString s;
        for (int n = 1 + below(3); n > 0; --n)
            s += QString::fromLatin1(pieces[byte() % std::size(pieces)]);
        return s;
    }
};

QString shown(QString text)
{
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\t', QStringLiteral("\\t"));
}

void fail(const char* what, const QString& expected, const QString& got)
{
    std::fprintf(stderr, "fuzz_codeedit_commands: %s\n--- expected\n%s\n--- got\n%s\n", what,
                 shown(expected).toUtf8().constData(), shown(got).toUtf8().constData());
    std::abort();
}

// With KV_FUZZ_TRACE set, each step is written to standard error with the text it left: a
// finding replayed this way shows which step lost what.
const bool kTrace = std::getenv("KV_FUZZ_TRACE") != nullptr;

void trace(const FuzzEdit& e, const QString& what)
{
    if (!kTrace)
        return;
    const CodeEditRange s = e.selectionRange();
    const QString text = shown(e.text());
    std::fprintf(stderr, "%s  caret %d,%d sel %d,%d-%d,%d undo %d redo %d\n%s\n----\n", what.toUtf8().constData(),
                 e.caretPosition().line, e.caretPosition().column, s.anchorLine, s.anchorColumn, s.endLine,
                 s.endColumn, int(e.undoList().size()), int(e.redoList().size()), text.toUtf8().constData());
}

void step(World& w, Reader& in)
{
    FuzzEdit& e = *w.editor;
    const int lines = e.lineCount();
    const int kind = in.below(12);
    QString what = QString::number(kind);
    struct Traced {
        const FuzzEdit& e;
        QString& what;
        ~Traced() { trace(e, what); }
    } traced{e, what};
    switch (kind) {
    case 0:
    case 1:
    case 2: {  // a command by its number, as the key map and playback call it
        const int number = w.commands[in.below(int(w.commands.size()))];
        what = QString::fromLatin1(CodeEdit::commandSlot(number));
        QMetaObject::invokeMethod(&e, CodeEdit::commandSlot(number), Qt::DirectConnection);
        break;
    }
    case 3: {  // typed text
        const QString t = in.text(3).remove(u'\n').remove(u'\r');
        const int key = t == QLatin1String(" ") ? Qt::Key_Space : Qt::Key_A;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(&e, &press);
        break;
    }
    case 4:
        e.setCursorPosition({in.below(lines + 3), in.below(12)}, in.flag());
        break;
    case 5:
        e.setSelection(CodeEditRange(in.below(lines + 1), in.below(10), in.below(lines + 1), in.below(10)));
        break;
    case 6:
        e.find(e.caretPosition(), in.flag() ? in.pattern() : in.text(3), in.flag(), in.flag(), in.flag(), in.flag(),
               false, in.flag());
        break;
    case 7: {
        w.settings->textEditorFindHistory()->setValue(QStringList{in.flag() ? in.pattern() : in.text(2)});
        w.settings->textEditorReplaceHistory()->setValue(QStringList{in.text(4) + (in.flag() ? "\\1" : "")});
        w.settings->textEditorFindUseRegExp()->setValue(in.flag());
        w.settings->textEditorFindMatchWholeWord()->setValue(in.flag());
        w.settings->textEditorFindMatchCase()->setValue(in.flag());
        if (in.flag())
            e.replaceAll();
        else
            e.markAll();
        break;
    }
    case 8:
        QGuiApplication::clipboard()->setText(in.text(6));
        break;
    case 9:
        e.drop({in.below(lines + 2), in.below(10)}, in.text(5), in.flag(), in.flag());
        break;
    case 10:
        switch (in.below(5)) {
        case 0:
            e.columnize();
            break;
        case 1:
            e.cast(in.flag() ? QStringLiteral("int") : QStringLiteral("unsigned char"));
            break;
        case 2:
            e.insertAsPaste(in.text(6));
            break;
        case 3:
            e.gotoLine(in.below(lines + 3));
            break;
        default:
            e.smartIndent(true);
            break;
        }
        break;
    default: {  // a few commands recorded as a macro, then played
        CodeEdit::startMacro();
        for (int k = in.below(4); k > 0; --k) {
            const int number = w.commands[in.below(int(w.commands.size()))];
            what += u' ' + QString::fromLatin1(CodeEdit::commandSlot(number));
            QMetaObject::invokeMethod(&e, CodeEdit::commandSlot(number), Qt::DirectConnection);
        }
        CodeEdit::stopMacro();
        e.playMacro();
        break;
    }
    }
}

constexpr qsizetype kLargestDocument = 20000;

qsizetype documentSize(const CodeEdit& e)
{
    qsizetype n = 0;
    for (int i = 0; i < e.lineCount(); ++i)
        n += e.document().lineLength(i) + 1;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    Reader in{data, data + size};
    FuzzEdit& e = *w.editor;
    CodeEditOptions& o = e.editOptions();
    o.virtualSpace = in.flag();
    o.indentMode = in.below(3);
    o.useTabs = in.flag();
    o.tabSize = 1 + in.below(8);
    o.indentSize = 1 + in.below(8);
    o.indentOpenBrace = in.flag();
    o.indentCloseBrace = in.flag();
    CodeEdit::setUndoMode(in.below(3));
    CodeEdit::setAutoSelect(in.flag());
    e.setDragDropEditing(true);
    e.setOverwrite(in.flag());
    CodeEdit::cancelMacro();

    // Nothing from the last run: the clipboard would otherwise grow from run to run.
    QGuiApplication::clipboard()->setText(QString());
    e.clear();
    e.setText(in.text(40));
    e.setCursorPosition({0, 0});
    e.clearSelection();
    const QString first = e.text();
    for (int n = 0; in.more() && n < 300; ++n) {
        step(w, in);
        // Pasting what was copied, and copying it again, doubles the text: a run stops at a size
        // that says no more about the commands.
        if (n % 8 == 0 && (documentSize(e) > kLargestDocument ||
                           QGuiApplication::clipboard()->text().size() > kLargestDocument))
            break;
    }
    CodeEdit::cancelMacro();
    e.setDocumentState(Edit::Editable, true);
    // Steps the run undid and left to redo count as done: the last text is the furthest one.
    e.redoAll();
    const QString last = e.text();
    e.undoAll();
    if (e.text() != first)
        fail("undo all did not bring back the first text", first, e.text());
    e.redoAll();
    if (e.text() != last)
        fail("redo all did not bring back the last text", last, e.text());
    return 0;
}
