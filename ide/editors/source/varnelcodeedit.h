#pragma once
// The code editor as the IDE uses it for source files. Over CodeEdit it adds what depends on the
// rest of the IDE: options and language settings that follow the program's settings, the colouriser
// and syntax checker chosen by the file's extension, breakpoint states and line addresses from the
// debugger, the word at the caret handed to the watch, memory, quick-watch and breakpoint windows,
// the context menu, the include-file and function menus, next and previous function, go to
// definition and declaration, the text run as a script, HTML tag commands with a preview, code
// templates, and the check-out prompt before a read-only file under source control is changed.
//
// Everything outside the editor is reached through the SourceEditorHost the main window installs;
// without one those commands do nothing. The function menu and next and previous function parse the
// text with the navigator's C declaration parser.
#include <QList>
#include <QPair>
#include <QStringList>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/source/codetemplates.h"

class PropertyValueList;
class QMenu;
class VarnelPopupMenu;
struct LanguageSettings;

class VarnelCodeEdit : public CodeEdit {
    Q_OBJECT
public:
    // Line flags beside CodeEdit's: the cached breakpoint state (bit 7 set, the state in bits 8 to 10).
    enum : int { BreakpointCachedFlag = 0x80, BreakpointStateShift = 8, DebugMarkerMask = 0x780 };
    // setSyntaxHighlight's id for "no colouriser".
    enum : int { NoSyntaxHighlight = 0x9999 };

    // `workspaceId` is the debugging mode whose lines this editor shows: 0 for source files.
    explicit VarnelCodeEdit(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {},
                            int workspaceId = 0);
    ~VarnelCodeEdit() override;

    int workspaceId() const { return workspaceId_; }
    bool isWorkspace(int id) const { return id == workspaceId_; }
    // Clears every line's cached breakpoint state, so that each is asked for again.
    void clearDebugMarkers();
    static PropertyValueList* editorProperties() { return initEditorPropertyLists(); }
    static CodeTemplateTable& codeTemplates() { return codeTemplateTable(); }
    const LanguageSettings* language() const { return language_; }
    VarnelPopupMenu* includeFilesMenu() const { return includeFilesMenu_; }
    VarnelPopupMenu* functionsMenu() const { return functionsMenu_; }

    virtual Path path() const { return path_; }
    virtual void setPath(const Path& path) { path_ = path; }
    // Marks the lines with errors of the last build.
    virtual void markErrorLines();
    // Called while the context menu is built; the debugger's views add their entries here.
    virtual void addContextMenuItems(VarnelPopupMenu* menu);

    // ---- CodeEdit
    void setFont(const QFont& font) override;
    void setFileName(const Path& path, bool isFile) override;
    int breakpointState(int line, QCodeLine* record) override;
    void setBreakpoint(int line, int action) override;
    int lineAddress(int line) override;
    bool checkEditable() override;
    bool expandTemplateAt(const QString& word, int start, int end) override;
    bool load(const Path& file) override;
    bool isCommandEnabled(int command) override;

    // The context menu as a right click builds it, not yet shown; the caller owns it.
    VarnelPopupMenu* makeContextMenu();
    // Toggles the HTML tag around the selection or the word at the caret (see bold()).
    void toggleTag(const QString& tag);
    // The caret style a caret-style option's text stands for.
    static int caretStyleFromText(const QString& text);
    // The language a file name gets by its ending (case-sensitive).
    static QString languageNameFor(const QString& fileName);
    // What the C declaration parser records of the text under that file name: names and lines from 0.
    static QList<QPair<QString, int>> declarationsOf(const QString& text, const QString& fileName);

public Q_SLOTS:
    void runScript();
    void addToWatch();
    void removeFromWatch();
    void locateMemory();
    void quickWatch();
    void setExpressionBreakpoint();
    void findNextFunction() override;
    void findPrevFunction() override;
    void goToDefinition();
    void goToDeclaration();
    void bold() { toggleTag(QStringLiteral("b")); }
    void italic() { toggleTag(QStringLiteral("i")); }
    void underline() { toggleTag(QStringLiteral("u")); }
    void superscript() { toggleTag(QStringLiteral("sup")); }
    void subscript() { toggleTag(QStringLiteral("sub")); }
    void bulletList() { toggleTag(QStringLiteral("ul")); }
    void numberedList() { toggleTag(QStringLiteral("ol")); }
    void listItem() { toggleTag(QStringLiteral("li")); }
    void horizontalLine();
    void heading1() { toggleTag(QStringLiteral("h1")); }
    void heading2() { toggleTag(QStringLiteral("h2")); }
    void heading3() { toggleTag(QStringLiteral("h3")); }
    void heading4() { toggleTag(QStringLiteral("h4")); }
    void heading5() { toggleTag(QStringLiteral("h5")); }
    void heading6() { toggleTag(QStringLiteral("h6")); }
    void preview();
    void settingChanged(const QString& key);
    void includeFilesMenuAboutToShow();
    void gotoFunctionMenuAboutToShow();
    void setSyntaxHighlight(int id);
    void setLineNumberingMode(int mode);
    void openIncludeFile(int id);
    void linesChanged() override;
    void bookmarkToggle() override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void applySettings();
    void applyLanguage();
    void syncBookmarks();

private:
    void goToSymbol(bool definition);
    void addFunctionEntries(QMenu* menu, const QMap<QString, int>& lines);
    void findFunction(bool next);

    int workspaceId_;
    const LanguageSettings* language_ = nullptr;
    VarnelPopupMenu* includeFilesMenu_;
    VarnelPopupMenu* functionsMenu_;
    Path path_;
    QStringList includeEntries_;
};

// The source editor under its own class name, for documents opened in the HTML editor.
class HTMLEdit : public VarnelCodeEdit {
    Q_OBJECT
public:
    explicit HTMLEdit(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {})
        : VarnelCodeEdit(parent, name, flags, 0)
    {
    }
};
