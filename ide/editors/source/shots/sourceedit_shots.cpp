// Pictures of the source-file editor for ./dev shots: a C, an assembly and an XML file coloured by
// the colourisers their extensions choose, and the C file with its context menu open.
#include <QContextMenuEvent>
#include <QTimer>

#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/editors/text/colouriserregistry.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/shots.h"

namespace {


// Comments, an include line, labels, immediate operands, hexadecimal numbers and directives put
// many kinds of token in one picture.
const char* const kAsm =
    "; blink.s43: the same blinker in assembly\n"
    "#include \"msp430.h\"\n"
    "\n"
    "            NAME    blink\n"
    "            ORG     0FC00h\n"
    "RESET       mov.w   #0280h,SP           ; stack\n"
    "StopWDT     mov.w   #WDTPW+WDTHOLD,&WDTCTL\n"
    "SetupP1     bis.b   #001h,&P1DIR\n"
    "Mainloop    xor.b   #001h,&P1OUT        ; toggle\n"
    "Wait        mov.w   #50000,R15\n"
    "L1          dec.w   R15\n"
    "            jnz     L1\n"
    "            jmp     Mainloop\n"
    "\n"
    "            ORG     0FFFEh\n"
    "            DW      RESET\n"
    "            END\n";

// A declaration, a comment, attributes, nested elements and an entity in running text, for the
// same purpose in XML.
const char* const kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- the board's memory map -->\n"
    "<memorymap name=\"MSP430F149\">\n"
    "  <segment name=\"RAM\" start=\"0x0200\" size=\"2048\" access=\"rw\"/>\n"
    "  <segment name=\"FLASH\" start=\"0x1100\" size=\"60928\" access=\"rx\"/>\n"
    "  <segment name=\"INFO\" start=\"0x1000\" size=\"256\">\n"
    "    <note>Information memory &amp; calibration</note>\n"
    "  </segment>\n"
    "</memorymap>\n";

// Makes an editor that isn't shown yet and has no parent. Nothing is read from disk: the path only
// supplies the extension that picks the colouriser, and the text is set directly.
VarnelCodeEdit* editor(const char* name, const char* text)
{
    static bool registered = false;
    // The registry is shared by the whole process, so the standard colourisers go in once however
    // many shots are taken.
    if (!registered) {
        registerStandardColourisers(colouriserRegistry());
        registered = true;
    }
    EnvironmentSettings::instance()->textEditorLineNumberMode()->setValueText(QStringLiteral("All Lines"));
    auto* e = new VarnelCodeEdit;
    e->setFileName(Path(QStringLiteral("/src/") + QString::fromLatin1(name)), false);
    e->setText(QString::fromLatin1(text));
    e->setWindowTitle(QString::fromLatin1(name));
    e->resize(620, 440);
    return e;
}

}  // namespace

KV_SHOT(cFile, "source-editor-c") { return editor("blink.c", shots::kBlinkC); }
KV_SHOT(asmFile, "source-editor-assembly") { return editor("blink.s43", kAsm); }
KV_SHOT(xmlFile, "source-editor-xml") { return editor("board.xml", kXml); }
KV_SHOT(contextMenu, "source-editor-context-menu")
{
    // The IDE's commands fill the menu; they go with the editor.
    auto* owner = new QObject;
    // The table has to be in place before makeContextMenu runs in the timer below.
    Actions::setInstance(new Actions(owner));
    VarnelCodeEdit* e = editor("blink.c", shots::kBlinkC);
    // The owner has no parent, so this connection is what frees it when the editor dies.
    QObject::connect(e, &QObject::destroyed, owner, [owner] { delete owner; });
    e->move(40, 40);
    e->resize(620, 540);  // the whole menu over the editor
    e->show();
    // The word at the caret matters: entries such as the one adding a watch quote it in their
    // text.
    e->setCursorPosition({6, 30});  // on "ticks"
    // Runs from the event loop after the editor has been returned. With the editor as the timer's
    // context, nothing fires if it is deleted within the 100 ms.
    QTimer::singleShot(100, e, [e] {
        VarnelPopupMenu* menu = e->makeContextMenu();
        removeMenuAccelerators(menu);
        menu->popup(e->mapToGlobal(QPoint(260, 100)));
    });
    return e;
}

KV_SHOTS_MAIN()
