// Precompiled headers of the window layer.
#pragma once
#ifdef __cplusplus
#include "pch_logic.h"
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#endif
