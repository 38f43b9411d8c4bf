#pragma once

// The eye button at the right end of a password field. It reports left-button press (true) and
// release (false) so that the field shows the password only while the button is held; it never
// looks pressed and never emits clicked().

#include <QPushButton>

class QHBoxLayout;
class QLineEdit;

class CPswdBtn : public QPushButton
{
    Q_OBJECT
public:
    CPswdBtn(QLineEdit *edit, QWidget *parent);

signals:
    void sigMouseLeftBtnPress(bool pressed);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QHBoxLayout *m_pLayout;
};
