#pragma once

#include <QString>

// The note print, the receipt, and the register lists (documents, equipment, certificates of
// an order's lines, employees). Layout routines for PrintLayoutProc.

// Set by the note print window: the note printed as a letter, and (for a letter) the sender
// as a greeting under the text instead of a "Fra:" line.
extern bool NoteAsLetter;
extern bool NoteWithGreeting;

void PrintDocumentNote();
void PrintDocumentList();
void PrintReceipt();
void PrintAssetList();
void PrintCertificateList();
void PrintEmployeeList();

// Parts of the layouts above; a line answers false when fewer lines than it needs are left.
void PrintDocumentListHead();
bool PrintDocumentListRow();
void PrintAssetListHead();
bool PrintAssetListRow();
void PrintCertificateListHead();
bool PrintCertificateListRow();
void PrintEmployeeListHead();
bool PrintEmployeeListRow();
void PrintReceiptHead();
// The company head of the receipt and the cash report, with the title under it.
void PrintCounterHead(const QString &title);
