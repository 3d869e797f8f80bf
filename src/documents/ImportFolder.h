#pragma once

// The watched import folder: files that scanners and colleagues drop there (and in its
// sub-folders, whose names become the category) are taken into the archive through
// ImportDocumentFile. A file is taken only when complete: its time at least two seconds back
// and, when an earlier look saw it, the same size; the import refuses one that another
// process holds locked. What cannot be taken stays in the folder and is tried again at the
// next run; its message comes once for each name, size and time. Symbolic links are neither
// taken nor followed. An entry whose name is not UTF-8 (a Windows program's Latin-1 name) is
// renamed to that name read as Windows-1252, so it is taken under a readable name. Workstations
// watching the same folder take turns through a named database lock, and the import's duplicate
// check keeps each file to one row.

#include <QString>

enum class ScanResult {
    Done,
    Busy, // a scan is running (the message loop runs between entries)
    TakenElsewhere, // another workstation is scanning into this database
    FolderMissing, // the message is shown: the folder watch must stop
    Refused, // the user may not add or change documents (told once): the folder watch must stop
    Abandoned, // a file lies outside the web folders while files are not stored
};

// One run of the folder watch: the category of "AutoDocumentCategory" ("AutoDokument" when
// empty), then the scan of "AutoDocumentFolder".
ScanResult RunAutoDocumentScan();
// Scans the folder (ending in "/") and its sub-folders into the archive.
ScanResult ScanImportFolder(const QString &folder);
// Forgets the sizes seen and the files already reported by earlier scans.
void ForgetImportFolderLooks();
