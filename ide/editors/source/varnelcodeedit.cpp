/*
 * Connects the general code editor to the IDE: it applies the program's settings, picks language
 * and colouring by file name, shows bookmarks, build errors and breakpoints as line flags, and
 * builds the include, function and context menus. Outside services are reached through one global
 * host pointer that may be null, so host calls are made only after a test for it. Buffer lines
 * count from 0 while the host's debugger calls, navigateTo and gotoLine count from 1, hence the
 * many "+ 1"; bookmarks are passed from 0. A new file name must install the parser before the
 * language, because the language hands its keywords to the parser.
 */
#include "ide/editors/source/varnelcodeedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "ide/actions/actions.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/base/languages.h"
#include "ide/editors/navigator/core/sourcebrowserobject.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/editors/source/sourceeditorhost.h"
#include "ide/editors/text/codeeditparser.h"
#include "ide/editors/text/colouriserregistry.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/scc/core/sourcecontrol.h"
#include "ide/scc/core/statuswalk.h"
#include "project/projectelement.h"

namespace {

// Not owned: whoever installs a host must take it out again before destroying it.
SourceEditorHost* theHost = nullptr;

// Runs a slot's work so that no exception leaves it.
void guarded(const std::function<void()>& work)
{
    // Qt does not support exceptions that pass out of a slot into its event loop. A failure drops
    // the rest of the work and is logged, but steps already done are not rolled back, so work
    // passed in here should leave a usable state at each point where it can throw.
    try {
        work();
    } catch (const std::exception& e) {
        qWarning("source editor: %s", e.what());
    } catch (...) {
        qWarning("source editor: unexpected failure");
    }
}

EnvironmentSettings* settings() { return EnvironmentSettings::instance(); }

// The parse log the function menu needs none of.
class NoLog : public SourceBrowserLog {
public:
    void clear() override {}
    void beginGroup(const QString&, int) override {}
    void endGroup() override {}
    void addMessage(const QString&, int) override {}
    void addResult(const DiagnosticData&, int) override {}
};

// Gathers the methods of a container and, by recursion, of its classes, structures and namespaces.
// The containers themselves are not listed, and the order is that of the walk, not of the lines,
// so callers must sort or compare for themselves.
void collect(const SourceBrowserContainer* c, const QString& file, QList<QPair<QString, int>>& out)
{
    auto add = [&](const SourceBrowserObject* o) {
        if (o->definitionLine >= 0 && o->definitionFile == file)
            out.append({o->SourceBrowserObject::name(), o->definitionLine});
        else if (o->declarationLine >= 0 && o->declarationFile == file)
            out.append({o->SourceBrowserObject::name(), o->declarationLine});
    };
    for (const SourceBrowserMethod* m : c->methods())
        add(m);
    for (const auto& list : {c->classes(), c->structures(), c->namespaces()})
        for (const SourceBrowserContainer* inner : list)
            collect(inner, file, out);
}

bool isLabelStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$' || c == u'@'; }
bool isLabelChar(QChar c) { return isLabelStart(c) || c.isDigit(); }

// The assembler menu stays flat below this count: 30 labels are listed directly, 31 are grouped
// into submenus.
constexpr int kFlatFunctionLimit = 31;
// Tested with "greater than" before a label is added, so a submenu takes 31 labels before the next
// one is opened.
constexpr int kSubmenuLimit = 30;

}  // namespace

// Replaces the former host without notice to it or to open editors; they read the pointer afresh
// at each use. Null is allowed and means that there is no host.
void setSourceEditorHost(SourceEditorHost* host) { theHost = host; }
SourceEditorHost* sourceEditorHost() { return theHost; }

VarnelCodeEdit::VarnelCodeEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, int workspaceId)
    : CodeEdit(parent, name, flags), workspaceId_(workspaceId)
{
    // The slot is bound by its name as text, so the compiler does not notice when preview() is
    // renamed.
    bindKey(int(Qt::Key_Apostrophe) | int(Qt::ControlModifier), SLOT(preview()));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    applySettings();
    // Both menus live as long as the editor and are filled anew each time they are about to show,
    // so they reflect the text as it is at that moment, unsaved changes included.
    includeFilesMenu_ = new VarnelPopupMenu(this, "include-files-menu");
    connect(includeFilesMenu_, &QMenu::aboutToShow, this, &VarnelCodeEdit::includeFilesMenuAboutToShow);
    functionsMenu_ = new VarnelPopupMenu(this, "functions-menu");
    connect(functionsMenu_, &QMenu::aboutToShow, this, &VarnelCodeEdit::gotoFunctionMenuAboutToShow);
    // Every editor follows the program's settings for its life.
    if (EnvironmentSettings* s = settings())
        connect(s, &EnvironmentSettings::settingChanged, this, &VarnelCodeEdit::settingChanged);
}

VarnelCodeEdit::~VarnelCodeEdit() = default;

// ---- settings and language

int VarnelCodeEdit::caretStyleFromText(const QString& text)
{
    // Packs the shape into the low values and blinking into a step of 4: "Blinking Vertical" gives
    // 2 + 4 = 6, "Block" gives 1, and a text with none of the words gives 0.
    int style = text.contains(QLatin1String("Vertical")) ? 2 : text.contains(QLatin1String("Block")) ? 1 : 0;
    if (text.contains(QLatin1String("Blinking")))
        style += 4;
    return style;
}

// Reads every setting again rather than the one that changed, so it has to be repeatable. It runs
// in the constructor, before the menus exist, and on each settingChanged; nothing in it may rely
// on the menus.
void VarnelCodeEdit::applySettings()
{
    EnvironmentSettings* s = settings();
    if (!s)
        return;
    // A reference to the editor's own options, not a copy: the assignments take effect at once,
    // and the setters further down are fed from the values stored here.
    CodeEditOptions& o = editOptions();
    o.insertCaretStyle = caretStyleFromText(s->textEditorInsertCaretStyle()->valueText());
    o.overwriteCaretStyle = caretStyleFromText(s->textEditorOverwriteCaretStyle()->valueText());
    o.lineNumberMode = s->textEditorLineNumberMode()->intValue();
    o.errorHighlightMode = s->textEditorErrorHighlightMode()->intValue();
    o.ibeamCursor = s->textEditorIbeamCursor()->boolValue();
    o.hideCursorWhenTyping = s->textEditorHideCursorWhenTyping()->boolValue();
    o.hScrollBarShown = s->textEditorHScrollBar()->boolValue();
    o.vScrollBarShown = s->textEditorVScrollBar()->boolValue();
    o.autoExpandTemplates = s->textEditorAutoExpandTemplates()->boolValue();
    o.virtualSpace = s->textEditorEnableVirtualSpace()->boolValue();
    o.editReadOnly = s->textEditorEditReadOnly()->boolValue();
    o.undoMode = s->textEditorUndoMode()->intValue();
    o.mateMatchingMode = s->textEditorMateMatchingMode()->intValue();

    setColorScheme(CodeEditColorScheme::fromString(s->textEditorColorScheme()->stringListValue()));

    QFont fallback(QStringLiteral("Courier New"), 10);
    fallback.setFamilies({QStringLiteral("Courier New"), QStringLiteral("courier")});
    // Applied without being stored again: reading the settings must not write them.
    const PropertyValue* font = s->textEditorFont();
    const QFont wanted = font->valueText().isEmpty() ? fallback : font->fontValue(fallback);
    // The base class is called by name because this class's setFont would write the font back to
    // the settings.
    if (wanted != textFont())
        CodeEdit::setFont(wanted);

    setMarginWidth(s->textEditorIconGutter()->boolValue() ? 30 : 0);
    setHighlightLines(s->textEditorHighlightLines()->boolValue());
    setMarginsEnabled(s->textEditorMarginsEnabled()->boolValue());
    setLeftMargin(s->textEditorMarginsLeft()->intValue());
    setRightMargin(s->textEditorMarginsRight()->intValue());
    setTopMargin(s->textEditorMarginsTop()->intValue());
    setBottomMargin(s->textEditorMarginsBottom()->intValue());
    setLineNumbering(o.lineNumberMode);
    setErrorHighlightMode(o.errorHighlightMode);
    setDragDropEditing(s->textEditorDragDropEditing()->boolValue());
    setAutoSelect(s->textEditorAutoSelect()->boolValue());
    setUndoMode(o.undoMode);
    setCursor(o.ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Indentation, tabs and keywords belong to the language, not to the general settings, so they
    // are read again here as well.
    applyLanguage();
    rebuildCodeTemplates(codeTemplateTable(), s->textEditorCodeTemplates()->stringListValue());
}

// The ending of the whole name decides: "src/main.cpp" gives "C/C++" and "boot.s43" gives
// "Assembly Language". The result is a key for languageByName, so these texts must match the names
// the languages are registered under.
QString VarnelCodeEdit::languageNameFor(const QString& name)
{
    auto endsWithAny = [&](std::initializer_list<const char*> suffixes) {
        return std::any_of(suffixes.begin(), suffixes.end(),
                           [&](const char* suffix) { return name.endsWith(QLatin1String(suffix)); });
    };
    if (name.endsWith(QLatin1String(".java")))
        return QStringLiteral("Java");
    if (endsWithAny({".c", ".h", ".cpp", ".cxx", ".cc"}))
        return QStringLiteral("C/C++");
    if (endsWithAny({".s", ".asm", ".inc", "s43"}))
        return QStringLiteral("Assembly Language");
    return QStringLiteral("Default");
}

// Chooses the language from the current file name and copies its values into the edit options. It
// must run again whenever the name or the settings change, as the options hold copies and do not
// follow the language by themselves.
void VarnelCodeEdit::applyLanguage()
{
    EnvironmentSettings* s = settings();
    if (!s)
        return;
    language_ = languageByName(languageNameFor(fileName().nativePath()), s);
    if (!language_)
        language_ = languageByName(QStringLiteral("Default"), s);
    // Without even the default language the options keep the values they had.
    if (!language_)
        return;
    CodeEditOptions& o = editOptions();
    o.tabSize = language_->tabSize->intValue();
    o.indentSize = language_->indentSize->intValue();
    o.useTabs = language_->useTabs->intValue() != 0;
    o.indentMode = language_->indentMode->intValue();
    o.indentOpenBrace = language_->openBrace->boolValue();
    o.indentCloseBrace = language_->closeBrace->boolValue();
    o.indentContextLines = language_->contextLines->intValue();
    o.keywords = language_->keywords->stringListValue();
    o.columnGuides.clear();
    static const QRegularExpression separators(QStringLiteral("[,;:]"));
    // The guides may be separated by comma, semicolon or colon: "40, 80;120" is split into three
    // pieces, trimmed and stored as 40, 80 and 120. Empty pieces are skipped; a piece that is no
    // number becomes 0, as toInt gives that on failure.
    for (const QString& piece : language_->columnGuides->valueText().split(separators, Qt::SkipEmptyParts))
        o.columnGuides.append(piece.trimmed().toInt());
    // There is no parser for an unknown file type or when highlighting is off; the keywords then
    // wait in the options until setSyntaxHighlight installs one.
    if (parser())
        parser()->setAdditionalKeywords(o.keywords);
}

// The name of the setting is ignored, since applySettings covers them all.
void VarnelCodeEdit::settingChanged(const QString&)
{
    guarded([this] {
        const bool shown = isCaretEnabled();
        // The caret is taken down while its style and the font may change and is put back only if
        // it was shown before, so an editor without a caret does not gain one.
        setCaretEnabled(false, caretPosition());
        applySettings();
        if (shown)
            setCaretEnabled(true, caretPosition());
        // Needed after the new settings are in: scroll bars may have been switched on or off, and
        // margins or font may have changed the room for text.
        layoutScrollBars();
        update();
    });
}

// The font chosen in one editor becomes the program's setting, which the other editors follow
// through settingChanged.
void VarnelCodeEdit::setFont(const QFont& font)
{
    // Stops an unchanged font from being stored again. As the editor takes the font before the
    // setting does, an applySettings run set off by the store finds nothing left to change.
    if (font == textFont())
        return;
    CodeEdit::setFont(font);
    if (EnvironmentSettings* s = settings())
        s->textEditorFont()->setValue(font);
}

void VarnelCodeEdit::setLineNumberingMode(int mode)
{
    // Set directly as well, so the mode also holds when there are no settings to carry it.
    editOptions().lineNumberMode = mode;
    if (EnvironmentSettings* s = settings()) {
        // The setting is stored as text, and the mode is the position of that text among the
        // choices. Their order must therefore agree with the mode numbers; a mode outside the list
        // is not stored.
        const QStringList choices = s->textEditorLineNumberMode()->definition()->choices();
        if (mode >= 0 && mode < choices.size())
            s->textEditorLineNumberMode()->setValueText(choices[mode]);
    }
}

// An id is the position in the registry's list of names, as used by the context menu.
// NoSyntaxHighlight is tested first because it means no parser at all; any other id outside the
// list leaves the present parser in place.
void VarnelCodeEdit::setSyntaxHighlight(int id)
{
    if (id == NoSyntaxHighlight) {
        setParser(nullptr);
        return;
    }
    const QStringList names = colouriserRegistry().colouriserNames();
    if (id >= 0 && id < names.size()) {
        setParser(colouriserRegistry().colouriserByName(names[id]));
        // A newly installed parser does not know the language's extra keywords, so they are handed
        // over from the copy applyLanguage left in the options.
        if (parser())
            parser()->setAdditionalKeywords(editOptions().keywords);
    }
}

void VarnelCodeEdit::setFileName(const Path& path, bool isFile)
{
    // The base class must hold the new name first, since applyLanguage at the end reads it back
    // through fileName(). The parser is set in between for the same reason: applyLanguage gives
    // its keywords to whichever parser is installed at that time.
    CodeEdit::setFileName(path, isFile);
    const QString extension = QFileInfo(path.nativePath()).completeSuffix().toLower();
    setParser(colouriserRegistry().colouriserForExtension(extension));
    setSyntaxChecker(colouriserRegistry().syntaxCheckerForExtension(extension));
    setPath(path);
    applyLanguage();
}

bool VarnelCodeEdit::load(const Path& file)
{
    const bool ok = CodeEdit::load(file);
    // Runs whether or not the load succeeded, so the flags fit the lines now in the buffer; the
    // result of the load is what the caller gets.
    syncBookmarks();
    return ok;
}

bool VarnelCodeEdit::isCommandEnabled(int command)
{
    if (command == 27 || command == 28)
        return true;
    return CodeEdit::isCommandEnabled(command);
}

void VarnelCodeEdit::focusInEvent(QFocusEvent* event) { CodeEdit::focusInEvent(event); }

// ---- bookmarks, build errors, debugger markers

void VarnelCodeEdit::syncBookmarks()
{
    if (!theHost)
        return;
    // The host's list is the authority and the flags are only a picture of it: all lines are
    // cleared first, so that a bookmark removed elsewhere disappears here too.
    const QList<int> lines = theHost->bookmarkLines(path());
    for (int i = 0; i < buffer_.lineCount(); ++i)
        buffer_.setFlags(i, buffer_.flags(i) & ~BookmarkFlag);
    // The list may name lines that this text does not have, for instance after the file became
    // shorter; those are passed over.
    for (int line : lines)
        if (line >= 0 && line < buffer_.lineCount())
            buffer_.setFlags(line, buffer_.flags(line) | BookmarkFlag);
    update();
}

void VarnelCodeEdit::bookmarkToggle()
{
    guarded([this] {
        if (!theHost)
            return;
        // The flag at the caret decides between removing and adding. Only the host is told: the
        // flag itself changes when syncBookmarks next reads the host's list, so the two cannot
        // drift apart here.
        const QCodeBufferPosition caret = caretPosition();
        if (caret.line < buffer_.lineCount() && (buffer_.flags(caret.line) & BookmarkFlag))
            theHost->removeBookmark(path(), caret.line);
        else
            theHost->addBookmark(path(), caret.line, caret.column, 0);
    });
}

void VarnelCodeEdit::markErrorLines()
{
    // Old marks go first, even without a host, so that errors of an earlier build do not stay
    // behind.
    for (int i = 0; i < buffer_.lineCount(); ++i)
        buffer_.setFlags(i, buffer_.flags(i) & ~DiagnosticFlag);
    if (theHost) {
        const Path self = fileName();
        for (const DiagnosticData& d : theHost->buildDiagnostics())
            if (d.line > 0 && d.kind > 3 && d.path == self && d.line - 1 < buffer_.lineCount())
                buffer_.setFlags(d.line - 1, buffer_.flags(d.line - 1) | DiagnosticFlag);
    }
    // The lines are drawn from a buffer: a marker that went must be drawn again, not only shown.
    repaintAllLater();
}

// Only the debugger's bits are dropped; bookmark and error flags of the same line stay.
void VarnelCodeEdit::clearDebugMarkers()
{
    for (int i = 0; i < buffer_.lineCount(); ++i)
        buffer_.setFlags(i, buffer_.flags(i) & ~DebugMarkerMask);
}

void VarnelCodeEdit::linesChanged()
{
    // What was noted for a line number may no longer fit once lines have moved, so the markers are
    // dropped before the base class deals with the change.
    clearDebugMarkers();
    CodeEdit::linesChanged();
}

// Combines two sources for one line: the debugger, which is asked only during a session and knows
// where code lies, and the breakpoint window. An enabled breakpoint reported by the debugger wins
// and gives 2; otherwise the window decides.
int VarnelCodeEdit::breakpointState(int line, QCodeLine* record)
{
    // A line that was asked about before answers from its own flags, so the host is not called
    // again for it.
    if (record && (record->flags & BreakpointCachedFlag))
        return (record->flags >> BreakpointStateShift) & 7;
    int state = -1;
    bool decided = false;
    const QString file = path().nativePath();
    if (theHost && !path().isEmpty()) {
        if (isDebugging(theHost->debugState())) {
            // Starts as false because the host need not write to it when the line is no code line.
            bool breakpoint = false;
            if (theHost->isCodeLine(workspaceId_, file, line + 1, &breakpoint)) {
                if (breakpoint) {
                    state = 2;
                    decided = true;
                } else {
                    const int window = theHost->breakpointState(path(), line + 1, workspaceId_);
                    if (window != -1) {
                        // During a session, on a code line where the debugger reports no enabled
                        // breakpoint, a window state of 1 is turned into 0. Other states pass
                        // unchanged, and outside a session 1 stays 1.
                        state = window == 1 ? 0 : window;
                        decided = true;
                    }
                }
            }
        }
        // Reached without a debug session, on a line that holds no code, or when the window had no
        // entry above; the window's answer is then taken as it is.
        if (!decided)
            state = theHost->breakpointState(path(), line + 1, workspaceId_);
    }
    if (record)
        record->flags = (record->flags & ~DebugMarkerMask) | ((state & 7) << BreakpointStateShift) | BreakpointCachedFlag;
    return state;
}

void VarnelCodeEdit::setBreakpoint(int line, int action)
{
    // A text of no file (a code template's expansion) has no line to break at.
    if (theHost && !path().isEmpty())
        theHost->setBreakpoint(path(), line + 1, workspaceId_, action);
}

int VarnelCodeEdit::lineAddress(int line)
{
    // -1 means no address, the same value for a missing host as for a text that belongs to no
    // file.
    if (!theHost || path().isEmpty())
        return -1;
    return theHost->lineAddress(workspaceId_, path().nativePath(), line + 1);
}

// ---- the word at the caret to the debugger's windows

void VarnelCodeEdit::addToWatch()
{
    guarded([this] {
        if (!theHost)
            return;
        theHost->addWatch(path().nativePath(), caretPosition().line + 1, selectedWord());
        // The watch is recorded in any state, but its window is brought up only during a session.
        if (isDebugging(theHost->debugState()))
            theHost->showWatchWindow();
    });
}

void VarnelCodeEdit::removeFromWatch()
{
    guarded([this] {
        if (theHost)
            theHost->removeWatch(path().nativePath(), caretPosition().line + 1, selectedWord());
    });
}

void VarnelCodeEdit::locateMemory()
{
    guarded([this] {
        if (!theHost)
            return;
        const QString word = selectedWord();
        // Passes C expressions, not numbers: for the word buf the address is "&buf" and the size
        // "sizeof(buf)". They are left for the receiver to evaluate.
        theHost->locateMemory(QLatin1Char('&') + word, QStringLiteral("sizeof(") + word + QLatin1Char(')'));
    });
}

void VarnelCodeEdit::quickWatch()
{
    guarded([this] {
        if (theHost)
            theHost->quickWatch(this, path().nativePath(), caretPosition().line + 1, selectedWord());
    });
}

void VarnelCodeEdit::setExpressionBreakpoint()
{
    guarded([this] {
        if (theHost)
            theHost->setExpressionBreakpoint(path(), caretPosition().line + 1, selectedWord());
    });
}

void VarnelCodeEdit::runScript()
{
    guarded([this] {
        // Sends the whole text from the buffer, not the file on disk, so unsaved changes are
        // included.
        if (theHost)
            theHost->runScript(textBetween(documentStartPosition(), documentEndPosition()), true);
    });
}

void VarnelCodeEdit::preview()
{
    guarded([this] {
        if (theHost)
            theHost->previewText(textBetween(documentStartPosition(), documentEndPosition()));
    });
}

// ---- navigation

QList<QPair<QString, int>> VarnelCodeEdit::declarationsOf(const QString& text, const QString& fileName)
{
    // The parser is given the address of both the container and the log, so they are declared
    // before it and outlive it: locals are destroyed in reverse order.
    SourceBrowserContainer root;
    NoLog log;
    SourceBrowserCParser parser(&root, &log);
    parser.parseText(text, fileName);
    QList<QPair<QString, int>> out;
    // The same file name must go to the parser and to this filter. Objects are matched by that
    // string, which is how entries belonging to other files are kept out.
    collect(&root, fileName, out);
    return out;
}

// Looks for the nearest declaration strictly beyond the caret's line, in one pass as the list is
// unsorted. With declarations at 4, 20 and 40 and the caret at 10, next finds 20 and previous
// finds 4. A declaration on the caret's own line is skipped, so repeated calls move on instead of
// staying put.
void VarnelCodeEdit::findFunction(bool next)
{
    const int caretLine = caretPosition().line;
    int best = -1;
    // The text is parsed anew on each call, so the positions match unsaved edits. The price is a
    // full parse for each jump.
    for (const auto& d : declarationsOf(text(), QFileInfo(fileName().nativePath()).canonicalFilePath())) {
        const int line = d.second;
        if (next ? (line > caretLine && (best < 0 || line < best)) : (line < caretLine && line > best))
            best = line;
    }
    if (best < 0) {
        Q_EMIT message(next ? QStringLiteral("No next procedure") : QStringLiteral("No previous procedure"));
        return;
    }
    // best counts from 0, gotoLine from 1.
    gotoLine(best + 1);
}

void VarnelCodeEdit::findNextFunction()
{
    guarded([this] { findFunction(true); });
}

void VarnelCodeEdit::findPrevFunction()
{
    guarded([this] { findFunction(false); });
}

void VarnelCodeEdit::goToSymbol(bool definition)
{
    // With no word at the caret there is nothing to report, so it returns without a message.
    const QString word = selectedWord();
    if (word.isEmpty() || !theHost)
        return;
    SourceEditorHost::Symbol symbol;
    const bool found = theHost->findSymbol(word, symbol);
    const QString file = definition ? symbol.definitionFile : symbol.declarationFile;
    const int line = definition ? symbol.definitionLine : symbol.declarationLine;
    // A symbol may be known and still lack the half that was asked for, such as a declaration
    // without a definition. File and line are checked besides found, and such a case gives the
    // "not found" message.
    if (found && !file.isEmpty() && line >= 0) {
        theHost->navigateTo(Path(file), line + 1, 0);
        return;
    }
    Q_EMIT message((definition ? QStringLiteral("Definition of '%1' not found")
                               : QStringLiteral("Declaration of '%1' not found"))
                       .arg(word));
}

void VarnelCodeEdit::goToDefinition()
{
    guarded([this] { goToSymbol(true); });
}

void VarnelCodeEdit::goToDeclaration()
{
    guarded([this] { goToSymbol(false); });
}

// ---- the include-file and function menus

void VarnelCodeEdit::includeFilesMenuAboutToShow()
{
    guarded([this] {
        // Menu and entry list are emptied together because each action carries an index into the
        // list; filling one without the other would open the wrong file.
        includeFilesMenu_->clear();
        includeEntries_.clear();
        static const QRegularExpression include(QStringLiteral("#include\\s*(<.*>|\".*\")"));
        QStringList system, user;
        for (int i = 0; i < buffer_.lineCount(); ++i) {
            const QString line = buffer_.line(i);
            // A plain test at the start of the line keeps the costlier expression away from most
            // lines. Indented directives are not collected, and conditional blocks are not
            // evaluated, so headers in inactive branches are listed too.
            if (!line.startsWith(QLatin1String("#include")))
                continue;
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch())
                continue;
            // The delimiters stay part of the name: they sort the entry into its group here and
            // later tell openIncludeFile which kind it is.
            const QString name = m.captured(1);
            (name.startsWith(QLatin1Char('<')) ? system : user).append(name);
        }
        user.sort();
        system.sort();
        auto add = [this](const QString& entry) {
            // Taken before the append, so it is the index the entry is about to get. The action
            // captures it by value, as the local is gone when the user clicks.
            const int id = int(includeEntries_.size());
            includeEntries_.append(entry);
            QAction* a = includeFilesMenu_->addAction(entry);
            connect(a, &QAction::triggered, this, [this, id] { openIncludeFile(id); });
        };
        for (const QString& entry : user)
            add(entry);
        if (!user.isEmpty() && !system.isEmpty())
            includeFilesMenu_->insertSeparator();
        for (const QString& entry : system)
            add(entry);
        // An empty menu would not open, so a disabled line stands in its place.
        if (includeEntries_.isEmpty())
            includeFilesMenu_->addAction(QStringLiteral("(No Include Files)"))->setEnabled(false);
    });
}

void VarnelCodeEdit::openIncludeFile(int id)
{
    guarded([this, id] {
        // The list is rebuilt with each showing, so an index is checked against its present size.
        if (id < 0 || id >= includeEntries_.size())
            return;
        const QString entry = includeEntries_[id];
        // Cuts off the delimiters: "<vector>" has 8 characters, and mid(1, 6) leaves vector. The
        // kind has to be read from entry, since name no longer shows it.
        const QString name = entry.mid(1, entry.size() - 2);
        const bool system = entry.startsWith(QLatin1Char('<'));
        QString found;
        if (theHost && theHost->isSolutionOpen())
            found = theHost->findIncludeFile(name, system);
        // The order of the search matters, as the first hit wins: the open solution's own lookup,
        // then the name relative to the current directory, then the folder of the edited file, and
        // last the product's include folder. Only when the last one fails is the user warned.
        if (found.isEmpty()) {
            if (QFileInfo::exists(name)) {
                found = QDir::current().absoluteFilePath(name);
            } else {
                found = QFileInfo(fileName().nativePath()).path() + QLatin1Char('/') + name;
                if (!QFileInfo::exists(found)) {
                    found = MacroExpander::expand(macroExpander.macros(),
                                                  QStringLiteral("$(VarnelDir)/include/") + name);
                    if (!QFileInfo::exists(found)) {
                        VarnelMessageBox::warning(this, QStringLiteral("Warning"),
                                                  QStringLiteral("Can't open %1 for reading").arg(name),
                                                  int(VarnelMessageBox::Ok) | VarnelMessageBox::Default);
                        return;
                    }
                }
            }
        }
        if (theHost)
            theHost->navigateTo(Path(found), 1, 0);
    });
}

void VarnelCodeEdit::addFunctionEntries(QMenu* menu, const QMap<QString, int>& lines)
{
    // The map is ordered by name, so the menu is alphabetical and not in the order of the text.
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const int id = it.value() + 1;
        QAction* a = menu->addAction(QStringLiteral("%1\t(line %2)").arg(it.key()).arg(id));
        connect(a, &QAction::triggered, this, [this, id] { gotoLine(id); });
    }
}

void VarnelCodeEdit::gotoFunctionMenuAboutToShow()
{
    guarded([this] {
        functionsMenu_->clear();
        const QString file = fileName().nativePath();
        const QString extension = QFileInfo(file).suffix().toLower();
        QMap<QString, int> lines;
        if (extension == QLatin1String("c") || extension == QLatin1String("cpp") || extension == QLatin1String("cxx")) {
            // The map holds one line per name: for overloads, the one inserted last replaces the
            // earlier ones. This list stays flat whatever its length; only assembler labels are
            // grouped.
            for (const auto& d : declarationsOf(text(), QFileInfo(file).canonicalFilePath()))
                lines.insert(d.first, d.second);
            addFunctionEntries(functionsMenu_, lines);
        } else if (extension == QLatin1String("asm") || extension == QLatin1String("s") ||
                   extension == QLatin1String("s43")) {
            for (int i = 0; i < buffer_.lineCount(); ++i) {
                const QString s = buffer_.line(i);
                // A label must start in the first column, so indented instructions are not taken
                // for one.
                if (s.isEmpty() || !isLabelStart(s[0]))
                    continue;
                // The first character was tested above, so the scan starts at the second, where
                // digits are allowed too. From "loop1: dec r5" it takes "loop1", stopping at the
                // colon.
                qsizetype n = 1;
                while (n < s.size() && isLabelChar(s[n]))
                    ++n;
                lines.insert(s.left(n), i);
            }
            if (lines.size() < kFlatFunctionLimit) {
                addFunctionEntries(functionsMenu_, lines);
            } else {
                // Grouped by first character; a group too long for one submenu goes on in a new one
                // that the full one leads to through "More".
                std::map<int, QList<QPair<QString, int>>> groups;
                for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
                    const ushort c = it.key()[0].unicode();
                    // Characters from 256 up share group 0, which the ordered map puts first.
                    // Within a group the labels stay sorted, because they arrive in the order of
                    // the map they are read from.
                    groups[c < 256 ? c : 0].append({it.key(), it.value()});
                }
                for (const auto& [c, labels] : groups) {
                    auto entry = [&](QMenu* menu, const QString& format, const QPair<QString, int>& label) {
                        const int id = label.second + 1;
                        QAction* a = menu->addAction(format.arg(label.first).arg(id));
                        connect(a, &QAction::triggered, this, [this, id] { gotoLine(id); });
                    };
                    // A submenu for one label would only cost a click, so it goes straight into
                    // the main menu, with its first letter as the access key.
                    if (labels.size() == 1) {
                        entry(functionsMenu_, QStringLiteral("&%1\t(line %2)"), labels.front());
                        continue;
                    }
                    // The title shows the range, from the first to the last label of the group.
                    // Groups are never empty, as one is created only when a label is added to it.
                    QMenu* sub = functionsMenu_->addMenu(QStringLiteral("&%1 %2 %3")
                                                             .arg(labels.front().first, QChar(0x2014),
                                                                  labels.back().first));
                    int count = 0;
                    for (const auto& label : labels) {
                        // With 40 labels in a group, the first 31 fill this submenu and the other
                        // 9 go into a new one.
                        if (count > kSubmenuLimit) {
                            auto* next = new VarnelPopupMenu(sub);
                            QAction* first = sub->actions().value(0);
                            QAction* more = new QAction(QStringLiteral("More"), sub);
                            more->setMenu(next);
                            // Both insertions are placed before the old first entry, so the full
                            // menu begins with "More", then a separator, then its labels; at the
                            // end of a long menu the link would be easy to miss.
                            sub->insertAction(first, more);
                            sub->insertSeparator(first);
                            // From here on labels go to the new menu, and should that fill up as
                            // well, its own "More" leads to a third.
                            sub = next;
                            count = 0;
                        }
                        entry(sub, QStringLiteral("%1\t(line %2)"), label);
                        ++count;
                    }
                }
            }
        }
        if (functionsMenu_->actions().isEmpty())
            functionsMenu_->addAction(QStringLiteral("(No Functions)"))->setEnabled(false);
    });
}

void VarnelCodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        const Qt::KeyboardModifiers m = event->modifiers();
        // Alt is tested first, so it opens the include menu even with Shift or Ctrl held. Shift or
        // Ctrl without Alt opens nothing.
        if (m & Qt::AltModifier)
            includeFilesMenu_->popup(event->globalPosition().toPoint());
        else if (!(m & (Qt::ShiftModifier | Qt::ControlModifier)))
            functionsMenu_->popup(event->globalPosition().toPoint());
        // Every middle-button release ends here, also one that opened no menu, so the base class
        // never acts on it.
        event->accept();
        return;
    }
    CodeEdit::mouseReleaseEvent(event);
}

// ---- check-out before a change

bool VarnelCodeEdit::checkEditable()
{
    const QFileInfo info(fileName().nativePath());
    // Read-only by its mode bits counts too, so that root (who may write anything) is asked as well.
    const bool readOnly = !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
    // Each condition narrows the case to a file that exists, is read-only and has both a source
    // control provider and a host. Anything else goes to the base class's own check at the end.
    if (!fileName().isEmpty() && info.exists() && readOnly && sourceControl() && theHost) {
        SourceControlExplorer* explorer = theHost->projectExplorer();
        SourceControlItem* item = explorer ? explorer->currentItem() : nullptr;
        ProjectElement* element = item ? item->element() : nullptr;
        // The check-out takes no file argument, so it is started only if the explorer's current
        // item is this very file and is under control.
        if (element && element->path() == fileName() && item->sourceControlStatus().controlled) {
            EnvironmentSettings* s = settings();
            const bool ask = !(s && s->sourceCodeControlCheckoutOnEdit()->boolValue());
            if (ask) {
                const int answer = VarnelMessageBox::warning(
                    this, info.fileName() + QStringLiteral(" read-only"),
                    fileName().nativePath() +
                        QStringLiteral("\nThis file is read-only and under source control. Proceed with check out?"),
                    int(VarnelMessageBox::Yes) | VarnelMessageBox::Default,
                    int(VarnelMessageBox::No) | VarnelMessageBox::Escape);
                // The answer may carry further bits such as Default or Escape, so only its low
                // byte is compared. Returning false tells the caller to make no change.
                if ((answer & 0xff) == VarnelMessageBox::No)
                    return false;
            }
            theHost->checkOut();
            // Reads the file again after the check-out, so that editing starts from what is on
            // disk now. The base class then judges the result, as a check-out need not have made
            // the file writable.
            load(fileName());
        }
    }
    return CodeEdit::checkEditable();
}

// ---- code templates

bool VarnelCodeEdit::expandTemplateAt(const QString& word, int start, int end)
{
    const auto it = codeTemplateTable().constFind(word);
    // False means that no template has this name and that the text was not touched.
    if (it == codeTemplateTable().constEnd())
        return false;
    // A copy, so that nothing below depends on the table's entry while the text is being changed.
    const CodeTemplate t = it.value();
    // The typed blank is a step of its own: undoing the expansion gives back the keyword and blank.
    beginTransaction(0, 9);
    insertAtCaret(QStringLiteral(" "));
    endTransaction();
    beginTransaction(0, 19);
    // Takes back the blank inserted in the step above, so the caret is again where it stood when
    // the call was made.
    deleteBack();
    const int caretLine = caretPosition().line;
    const int caretColumn = caretPosition().column;
    deleteText({caretLine, start}, {caretLine, end}, true);
    // With "for" in columns 4 to 7 and the caret at 7, the keyword is removed and the caret goes
    // to 7 - 3 = 4, where the template begins. The lower bound keeps the column from becoming
    // negative.
    setCursorPosition({caretLine, std::max(0, caretColumn - int(word.size()))});
    const QCodeBufferPosition at = caretPosition();
    const ExpandedTemplate e = expandCodeTemplate(t.text, at.column);
    insertText(at, e.text, true);
    if (e.caretLine >= 0)
        setCursorPosition({at.line + e.caretLine, at.column + e.caretColumn});
    endTransaction();
    Q_EMIT message(QStringLiteral("Expanded template '%1'").arg(t.description));
    return true;
}

// ---- HTML commands

void VarnelCodeEdit::toggleTag(const QString& tag)
{
    if (macroState() == 1 || !checkEditable())
        return;
    // The opening tag is n + 2 characters long and the closing one n + 3: for b, "<b>" has 3 and
    // "</b>" has 4. All the column arithmetic below rests on these two lengths.
    const int n = int(tag.size());
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    beginTransaction(0, 23);
    QCodeBufferPosition caret = caretPosition();
    // Without a selection the word at the caret is used; if there is none either, an empty pair of
    // tags is inserted.
    if (!hasSelection())
        selectWordAt(false);
    if (hasSelection()) {
        // Read again, because selecting the word may have moved the caret.
        caret = caretPosition();
        const QCodeBufferPosition first = selectionRange().first();
        QCodeBufferPosition second = selectionRange().second();
        const QString line = buffer_.line(first.line);
        // Too few characters before the selection leave this empty, so it cannot match the opening
        // tag. The text is lowered before the comparison, so tag itself must be given in lower
        // case.
        const QString before = first.column >= n + 2 ? line.mid(first.column - n - 2, n + 2).toLower() : QString();
        const QString after = buffer_.line(second.line).mid(second.column, n + 3).toLower();
        if (before == open && after == close) {
            deleteText({first.line, first.column - n - 2}, first, true);
            // Deleting the opening tag moves the rest of that line to the left. In "<b>x</b>" with
            // x selected, the end of the selection goes from column 4 to 1, and the closing tag is
            // then removed from 1 to 5. A selection that ends on another line is not shifted.
            if (second.line == first.line)
                second.column -= n + 2;
            deleteText(second, {second.line, second.column + n + 3}, true);
            clearSelection();
            if (caret.line == first.line)
                caret.column -= n + 2;
        } else {
            insertText(first, open, true);
            // The mirror case: the opening tag pushes the end of the selection to the right if
            // both lie on one line, so the closing tag has to allow for it.
            if (second.line == first.line)
                second.column += n + 2;
            insertText(second, close, true);
            if (caret.line == first.line)
                caret.column += n + 2;
        }
    } else {
        insertText(caret, open, true);
        // Leaves the caret between the two tags, ready for typing.
        caret.column += n + 2;
        insertText(caret, close, true);
    }
    setCursorPosition(caret);
    endTransaction(RepaintAll | ClearSelection);
}

void VarnelCodeEdit::horizontalLine()
{
    guarded([this] {
        // Asked before the transaction is opened, as the check may put up a question and load the
        // file again.
        if (!checkEditable())
            return;
        beginTransaction(0, 2);
        clearSelection();
        insertAtCaret(QStringLiteral("<hr/>"));
        endTransaction();
    });
}

// ---- the context menu

void VarnelCodeEdit::addContextMenuItems(VarnelPopupMenu*) {}

// Builds a fresh menu for the present state; the caller deletes it. The entries depend on the
// debugger's state, on the word at the caret and on the explorer's current item, so a kept menu
// would soon be out of date.
VarnelPopupMenu* VarnelCodeEdit::makeContextMenu()
{
    auto* menu = new VarnelPopupMenu(this, "source-context-menu");
    Actions* actions = Actions::instance();
    auto add = [&](VarnelAction* a) {
        if (a)
            menu->addAction(a);
    };
    const QString word = selectedWord();
    const ActivityState debugging = theHost ? theHost->debugState() : ActivityState::Idle;
    if (actions) {
        // The quoted word becomes part of the texts of shared actions, for example "count" with
        // its quotes. As other menus show the same actions, contextMenuEvent clears the argument
        // again once the menu has closed.
        const QString argument = word.isEmpty() ? QString() : QLatin1Char('"') + word + QLatin1Char('"');
        for (VarnelAction* a : {actions->DebugQuickWatch, actions->DebugAddToWatch, actions->DebugRemoveFromWatch,
                                actions->ToolFindInFiles, actions->SetExpressionBreakpoint})
            if (a)
                a->setMenuTextArgument(argument);
        add(actions->EditGoToDefinition);
        add(actions->EditGoToDeclaration);
    }
    menu->insertSeparator();
    includeFilesMenu_->setTitle(QStringLiteral("Ope&n Include File"));
    menu->addMenu(includeFilesMenu_);
    functionsMenu_->setTitle(QStringLiteral("G&o To Function"));
    menu->addMenu(functionsMenu_);
    if (actions) {
        menu->insertSeparator();
        add(actions->ToolFindInFiles);
        menu->insertSeparator();
        add(actions->BreakpointToggle);
        add(actions->BreakpointToggleEnable);
        if (isDebugging(debugging)) {
            // Moving the point of execution makes sense only while the program is halted, so these
            // three are left out while it runs.
            if (debugging == ActivityState::Stopped) {
                menu->insertSeparator();
                add(actions->DebugRunToCursor);
                add(actions->DebugSetNextStatement);
                add(actions->DebugShowNextStatement);
            }
            if (!word.isEmpty()) {
                menu->insertSeparator();
                add(actions->DebugQuickWatch);
                add(actions->DebugAddToWatch);
                add(actions->DebugRemoveFromWatch);
                menu->insertSeparator();
                add(actions->SetExpressionBreakpoint);
                menu->insertSeparator();
                add(actions->DebugLocateMemory);
            }
        } else if (!word.isEmpty()) {
            menu->insertSeparator();
            add(actions->DebugAddToWatch);
            add(actions->DebugRemoveFromWatch);
            menu->insertSeparator();
            add(actions->SetExpressionBreakpoint);
        }
    }
    const QStringList names = colouriserRegistry().colouriserNames();
    if (!names.isEmpty()) {
        menu->insertSeparator();
        if (actions)
            add(actions->ToolCheckSyntax);
        QMenu* highlighting = menu->addMenu(QStringLiteral("Syntax &Highlighting"));
        QAction* none = highlighting->addAction(QStringLiteral("&None"));
        none->setCheckable(true);
        none->setChecked(!parser());
        connect(none, &QAction::triggered, this, [this] { setSyntaxHighlight(NoSyntaxHighlight); });
        for (int i = 0; i < names.size(); ++i) {
            QAction* a = highlighting->addAction(names[i]);
            a->setCheckable(true);
            // The tick compares parser objects, not names, so it relies on the registry giving the
            // same object for a name each time it is asked.
            a->setChecked(parser() && parser() == colouriserRegistry().colouriserByName(names[i]));
            connect(a, &QAction::triggered, this, [this, i] { setSyntaxHighlight(i); });
        }
    }
    QMenu* numbering = menu->addMenu(QStringLiteral("&Line Numbering"));
    // The position in this list is the mode number itself, passed to setLineNumberingMode and
    // compared with the option. A new entry must therefore keep the order in step with the
    // setting's choices.
    const char* const modes[] = {"&Off", "&All Lines", "Every &5 Lines", "Every &10 Lines"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = numbering->addAction(QString::fromLatin1(modes[i]));
        a->setCheckable(true);
        a->setChecked(editOptions().lineNumberMode == i);
        connect(a, &QAction::triggered, this, [this, i] { setLineNumberingMode(i); });
    }
    if (actions) {
        QMenu* font = menu->addMenu(QStringLiteral("&Font"));
        if (actions->EditIncreaseTextSize)
            font->addAction(actions->EditIncreaseTextSize);
        if (actions->EditDecreaseTextSize)
            font->addAction(actions->EditDecreaseTextSize);
    }
    addContextMenuItems(menu);
    SourceCodeControlSystemInterface* provider = sourceControl();
    SourceControlExplorer* explorer = theHost ? theHost->projectExplorer() : nullptr;
    SourceControlItem* item = explorer ? explorer->currentItem() : nullptr;
    // The same test as in checkEditable: the commands are offered only while the explorer's
    // current item is the file in this editor.
    if (actions && provider && item && item->element() && item->element()->path() == fileName()) {
        menu->insertSeparator();
        QMenu* scc = menu->addMenu(QStringLiteral("Source Control"));
        // Providers without a check-out step show neither the check-out nor its undo; check-in
        // stays in both cases.
        const bool checkOut = provider->checkOutSupported();
        scc->addAction(actions->SourceControlGetLatest);
        if (checkOut)
            scc->addAction(actions->SourceControlCheckOut);
        scc->addAction(actions->SourceControlCheckIn);
        if (checkOut)
            scc->addAction(actions->SourceControlUndoCheckOut);
        scc->addSeparator();
        scc->addAction(actions->SourceControlAddToSourceControl);
        scc->addAction(actions->SourceControlRemoveFromSourceControl);
        scc->addSeparator();
        scc->addAction(actions->SourceControlShowDiffs);
    }
    if (actions) {
        menu->insertSeparator();
        add(actions->EditCut);
        add(actions->EditCopy);
        add(actions->EditPaste);
        menu->insertSeparator();
        add(actions->EditProperties);
    }
    return menu;
}

void VarnelCodeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    guarded([this, event] {
        event->accept();
        VarnelPopupMenu* menu = makeContextMenu();
        removeMenuAccelerators(menu);
        const QPointer<VarnelCodeEdit> self(this);
        // Blocks until the menu is closed, and the chosen command runs before it returns. What
        // follows can therefore tidy up after the command.
        menu->exec(event->globalPos());
        delete menu;
        if (!self)
            return;
        // The menus are the editor's own: they stay for the next time.
        if (Actions* actions = Actions::instance())
            for (VarnelAction* a : {actions->DebugQuickWatch, actions->DebugAddToWatch, actions->DebugRemoveFromWatch,
                                    actions->ToolFindInFiles})
                if (a)
                    a->setMenuTextArgument(QString());
    });
}
