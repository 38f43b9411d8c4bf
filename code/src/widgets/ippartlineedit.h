#pragma once

// One octet of the IPv4 editor: accepts 0 to 255, selects its text on focus, and moves to the next
// octet on "." and back to the previous one on Backspace in an empty part.

#include <QLineEdit>

class QIntValidator;

class IpPartLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit IpPartLineEdit(QWidget *parent = nullptr);
    ~IpPartLineEdit() override;

    void setNextTab(IpPartLineEdit *next) { m_pNext = next; }
    void setPrevTab(IpPartLineEdit *prev) { m_pPrev = prev; }
    IpPartLineEdit *nextTab() const { return m_pNext; }
    IpPartLineEdit *prevTab() const { return m_pPrev; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    IpPartLineEdit *m_pNext;
    IpPartLineEdit *m_pPrev;
    QIntValidator *m_pValidator;
};
