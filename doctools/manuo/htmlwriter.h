#pragma once
// A help page's document as the bytes of an HTML file. The text is written as the page and template
// hold it, white space included: no indentation is added, since a line break inside a "pre" block
// or between two inline elements changes what the reader sees. Empty elements that HTML knows as
// void ("br", "img", "link", ...) are written "<br />", every other one with its end tag, because a
// browser reads "<script/>" or "<a name="x"/>" as a start tag that never ends. Attributes come in
// name order, so the same page always gives the same bytes. Characters above U+007F become
// character references (doctools/htmltext).
#include <QByteArray>
#include <QDomNode>

QByteArray htmlDocumentText(const QDomNode& document);
