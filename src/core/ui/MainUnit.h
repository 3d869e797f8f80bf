#pragma once

#include <QMainWindow>

// The main window of the program.
class TMainForm6 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm6(QWidget *parent = nullptr);
};

extern TMainForm6 *MainForm6;
