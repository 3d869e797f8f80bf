#pragma once

#include "core/ui/BvWindow.h"

#include <QImage>

// The full view: one picture, centred and kept in proportion on the whole screen. A click
// stops the slide show, shows the side window again and closes the view.
class TImageFullViewForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TImageFullViewForm(QWidget *parent = nullptr);
    ~TImageFullViewForm() override;

    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};

extern TImageFullViewForm *ImageFullViewForm;
// The current document, a picture, full screen (stored bytes go through the user's temporary
// folder); nothing for other documents.
void ShowCurrentPictureFullView();
