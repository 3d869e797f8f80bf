#pragma once

class QTableView;

// Keeps a data grid's column order and widths per user (core/GridLayout.h). The grid is named
// by its object name; its columns by the field names of its DatasetModel (the header texts
// for other models).
void SaveGridLayout(QTableView *grid);
void LoadGridLayout(QTableView *grid);
