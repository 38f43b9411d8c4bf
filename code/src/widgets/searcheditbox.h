#pragma once

// The keyword field of the upgrade pages: a line edit whose embedded button shows a search icon while
// the field is empty and becomes a clear button once text is entered. Reports every change of text.

#include <QLineEdit>

class CEmbedBtn;

class SearchEditBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchEditBox(QWidget *parent = nullptr);

    CEmbedBtn *clearButton() const { return m_pClearBtn; }

signals:
    void sigTextChanged(const QString &text);

public slots:
    void slotEditChanged();
    void slotClearEdit();

private:
    CEmbedBtn *m_pClearBtn;
};
