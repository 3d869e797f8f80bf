#pragma once

// Set while rows that carry their own entry numbers are written through the entries dataset
// (the version-4 import): a new entry then skips reading the whole entries table for the next
// number, which those rows never use.
extern bool NoEntryNumbering;
