"""The IDE's commands and menus as the guide names them: the action table (actions.def) and the
menus of the layout file (varnel.xml), read the way the IDE builds them."""
import re
import xml.etree.ElementTree as ET

SHORT_NAME = "Kelvane"
PRODUCT_NAME = "Kelvane for MSP430"

_STRING = r'"(?:[^"\\]|\\.)*"'


def _strings(text):
    """The C string literals of a macro call, adjacent literals joined; None for a null text."""
    out = []
    for token in re.finditer(r'(?:' + _STRING + r'\s*)+|\bnullptr\b|\bNULL\b', text):
        t = token.group(0)
        if not t.startswith('"'):
            out.append(None)
            continue
        parts = re.findall(_STRING, t)
        out.append("".join(bytes(p[1:-1], "utf-8").decode("unicode_escape") for p in parts))
    return out


def _names(text):
    return text.replace("{ShortName}", SHORT_NAME).replace("{ProductName}", PRODUCT_NAME)


def read_actions(path):
    """name -> {"menu": text without "&", "keys": [key, second key]} for every named command."""
    source = re.sub(r'//[^\n]*', '', open(path, encoding="utf-8").read())
    actions = {}
    for m in re.finditer(r'\bKV_(ACTION|PROPERTY_ACTION)\((.*?)\)\s*(?=KV_|#|$)', source, re.S):
        kind, body = m.group(1), m.group(2)
        s = _strings(body)
        if kind == "ACTION":
            # name, menu text, tool text, key, second key, icon, status tip, what's this
            name, menu, keys = s[0], s[1], [s[3], s[4]]
        else:
            # name, menu text, tool text, key, icon, tool tip, what's-this title
            name, menu, keys = s[0], s[1], [s[3], ""]
        if not name or name in actions:
            continue
        actions[name] = {"menu": _names(menu or "").replace("&", ""), "keys": [k for k in keys if k]}
    return actions


def _caption(text):
    return (text or "").replace("&", "")


# The product window adds these menus of the layout file to the end of the menus that hold the
# command named (ide/kelvane/msp430kelvanewindow.cpp).
PRODUCT_ADDITIONS = {"ShowRegister4Window": "MSP430DebugWindowsMenu", "TargetShowLog": "MSP430TargetMenu"}

# Menus a window makes itself, placed in the layout file by name alone: their caption and the
# commands of their own part, before the layout file's entries (ide/targetsui/targetwindow.cpp).
WINDOW_MENUS = {
    "TargetMenu": ("T&arget", ["TargetDisconnectConnected", "TargetReconnectConnected", "TargetResetConnected",
                               "TargetShowLog", "ShowTargetsWindow"]),
}


def read_menus(layout_path, actions):
    """Every menu path of the main menu bar as the product window shows it: a tuple of captions ->
    the command's name ("" for a sub-menu). A sub-menu given by name alone is the layout file's
    menu of that name."""
    root = ET.parse(layout_path).getroot()
    bar = next(e for e in root if e.tag == "definemenubar" and e.get("name") == "MainMenuBar")
    defined = {e.get("name"): e for e in root if e.tag == "definemenu"}
    paths = {}

    def entries(element):
        children = list(element)
        if not children and element.get("name") in defined:
            children = list(defined[element.get("name")])
        if element.tag == "menu" and element.get("name") in WINDOW_MENUS and not element.get("caption"):
            children = [ET.Element("action", name=n) for n in WINDOW_MENUS[element.get("name")][1]] + children
        names = [c.get("name") for c in children if c.tag == "action"]
        for command, menu in PRODUCT_ADDITIONS.items():
            if command in names and menu in defined:
                children += list(defined[menu])
        return children

    def walk(element, prefix):
        for child in entries(element):
            if child.tag == "menu":
                caption = _caption(child.get("caption") or WINDOW_MENUS.get(child.get("name"), ("",))[0])
                if caption:
                    paths[prefix + (caption,)] = ""
                    walk(child, prefix + (caption,))
            elif child.tag == "action":
                name = child.get("name")
                text = actions.get(name, {}).get("menu")
                if text:
                    paths[prefix + (menu_text(text),)] = name
    walk(bar, ())
    return paths


def menu_text(text):
    """A command's text as a menu shows it when it has no argument: "%1" left out."""
    return text.split("\t")[0].replace("%1", "")
