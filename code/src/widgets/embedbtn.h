#pragma once

// A borderless 24 x 24 icon button that sits at the right end of its host (a clear or file-picker
// button in a line edit, or a colour swatch over a label). A line-edit host keeps its text clear of it.

#include <QPushButton>

class QHBoxLayout;
class QLineEdit;

class CEmbedBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CEmbedBtn(QLineEdit *host);
    explicit CEmbedBtn(QWidget *host);

    // Turns the button into a 30 x 18 colour swatch with a black frame.
    void setColorBtnStyle();

private:
    void embedInto(QWidget *host);
    QHBoxLayout *m_pLayout;
};
