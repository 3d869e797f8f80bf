#pragma once

class Dataset;

// Reads the held rows first to last (0-based) of a dataset in browse state again from its
// updating table: one SELECT by their ids finds the rows whose stored columns (binary ones
// aside) differ from those held, and only those are read again (Dataset::refreshRecord), the
// current row kept. A list shown again shows what is stored then without being read again whole.
// Returns how many rows were read again; nothing while the dataset is being edited.
int RereadHeldRows(Dataset *ds, int first, int last);
