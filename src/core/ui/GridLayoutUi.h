#pragma once

class QTableView;

// Keeps a data grid's column order and widths per user (core/GridLayout.h). The grid is named
// by its object name; its columns by the field names of its DatasetModel (the header texts
// for other models).
void SaveGridLayout(QTableView *grid);
void LoadGridLayout(QTableView *grid);

// Sets a grid column to its design width (96 dots per inch, scaled to the screen), widened
// where its title would not fit: a head cut at both ends reads as another word.
void SetGridColumnWidth(QTableView *grid, int column, int designWidth);
// Keeps the grid's date-and-time columns as wide as a date and time written out, now and each
// time its model is reset (the field types are known once the dataset is open). Setting a
// column's width or fitting the titles does this too.
void FitDateTimeColumns(QTableView *grid);
// The width the column's title needs in its header, in pixels.
int GridColumnTitleWidth(const QTableView *grid, int column);
// Widens every column of a grid that is narrower than its title (grids that keep the
// header's default widths).
void FitGridColumnsToTitles(QTableView *grid);
