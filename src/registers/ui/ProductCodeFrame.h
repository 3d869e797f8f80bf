#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QLineEdit;

// The six extra product codes and the standard, as search fields of the product lists: their
// captions come from "ProductCodeText1" ... "ProductCodeText6", their values are kept from one
// use of the program to the next in "ProductCodeData1" ... "ProductCodeData6" and
// "ProductStandard". Any typed change is told through changed().
class TProductCodeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TProductCodeFrame(QWidget *parent = nullptr);

    QLabel *Code[6] = {};
    QLineEdit *Data[6] = {};
    QLabel *StandardLabel = nullptr;
    QLineEdit *Standard = nullptr;

    void LoadProductCodeCaptions();
    void LoadProductCodes();
    void SaveProductCodes() const;
    QStringList codes() const;
    QString standard() const;

Q_SIGNALS:
    void changed();
};
