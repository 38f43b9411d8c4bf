#pragma once

// A horizontal slider with a small numeric edit to its right that always show the same value:
// dragging or clicking the slider writes the edit, and a value typed into the edit moves the slider
// when editing ends. It reports one valueChanged per settled value, not one per pixel of a drag.

#include <QMetaObject>
#include <QWidget>

class CCustomSlider;
class CVXLineEdit;

class CSlider : public QWidget
{
    Q_OBJECT
public:
    explicit CSlider(QWidget *parent = nullptr);
    ~CSlider() override;

    int value() const;
    void setValue(int value);
    void setRange(int minimum, int maximum);
    void setInputType(int type, int maxLength, int minLength);

    CCustomSlider *slider() const { return m_pSlider; }
    CVXLineEdit *edit() const { return m_pEdit; }

signals:
    void valueChanged(int value);

public slots:
    void slotEdtFinished();
    void slotSldValueChange(int value);
    void slotEdtMoved(int value);
    void slotSldPressed();
    void slotSldReleased();

private:
    CCustomSlider *m_pSlider = nullptr;
    CVXLineEdit *m_pEdit = nullptr;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_valueConnection;
};
