#pragma once

#include <QString>

// A small streaming writer for simple XML files: UTF-8 with a declaration, an optional
// style sheet, one root element and tab-indented elements without attributes. One file at a
// time. Values have &, < and > escaped so a file name or subject can never break the file.

extern QString XmlFileName;
extern QString XmlRootName;
extern QString XmlCurrentElement;
extern int XmlDepth;

bool XmlOpen(const QString &path, const QString &rootName, const QString &styleSheet);
int XmlStartElement(const QString &name);
int XmlWriteElement(const QString &name, const QString &value);
int XmlWriteInt(const QString &name, qint64 value);
int XmlWriteByte(const QString &name, int value);
int XmlWriteBool(const QString &name, bool value);
int XmlEndElement(const QString &name = QString());
bool XmlClose();
QString XmlIndent();
void XmlError(int code, const QString &text);

QString Utf8PairsToLetters(const QString &text);
QString LettersToUtf8Pairs(const QString &text);
// Escapes &, < and > (and both quotes when the text goes into an attribute).
QString XmlEscape(const QString &text, bool forAttribute = false);
