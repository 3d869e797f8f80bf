#pragma once

#include "printing/PrintEngine.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

// What a print reads, under the rights of the user logged on now.
//
// Each layout names once, beside it, the tables its rows come from: its own tables
// (PrintLayoutTables). Before the preview is shown, the printer dialog asked or a file begun,
// the engine checks them for the installed layout as TableOpen checks a table: a print of
// which the user may not read an own table is refused with TableOpen's refusal, once, and no
// page or file is made. A drawing whose own table the user may no longer read (a preview
// redrawn after a change of user) draws nothing.
//
// The other tables a print takes values from (a company's address, a contact's name, a
// project's number, a product's text, a document's lines) are read only with their read
// right (PrintMayRead, PrintLookUpById); without it the print goes on with everything else and
// leaves those values out. The preview or print job then says once which tables it left out.

// Names a layout's own tables (areas as the rights text names them; "product" stands for the
// stock location in use). One static array of them per file of layouts.
struct PrintLayoutTables
{
    PrintLayoutTables(TPrintLayoutProc layout, std::initializer_list<const char *> tables);
};

// A table the print takes values from: true with the read right; without it false, and the
// table counts among those the drawing left out.
bool PrintMayRead(const QString &table);
// LookUpById (core/RecordLookup.h) for a print: a table the user may not read counts among
// those the drawing left out.
bool PrintLookUpById(const QString &table, const QString &columns, int id, QStringList *values);

namespace PrintReads {

// The own tables named for a layout (none for one that reads no table).
QStringList ownTables(TPrintLayoutProc layout);
// Whether the installed layout may be drawn: each of its own tables checked as TableOpen
// checks it; the first refused is shown (and logged) once, and false.
bool mayDrawInstalledLayout();
// At the start of every drawing: whether the user may read the installed layout's own tables
// (nothing shown). Forgets what the drawing before left out.
bool beginDrawing();
// The Norwegian names of the tables the last drawing left out, in the order it met them.
QStringList leftOut();
// Says once what the last drawing left out; nothing when it left nothing out.
void tellLeftOut();

} // namespace PrintReads
