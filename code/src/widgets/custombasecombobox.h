#pragma once

// The combo box of the program's forms: its pop-up list is a frameless, shadowless, translucent window
// drawn by a plain styled delegate (so the application style sheet styles the items) unless a delegate
// of the caller's was set, opened 1 px lower than QComboBox places it, and every opening is reported by
// sigComboBoxClicked(). The list is set up when it first opens: made with each combo, it was most of
// the cost of a form full of them.

#include <QComboBox>

class CustomBaseComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CustomBaseComboBox(QWidget *parent = nullptr);

    void showPopup() override;

signals:
    void sigComboBoxClicked();

private:
    void preparePopup();

    bool m_bPopupPrepared = false;
};
