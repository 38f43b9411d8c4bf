#pragma once

// A chip of the multi-select box: the chosen value's text and a small close button.

#include <QWidget>

class QLabel;
class QPushButton;

class CCustomText : public QWidget
{
    Q_OBJECT
public:
    CCustomText(int id, const QString &text, QWidget *parent = nullptr);

    int getId() const { return m_nId; }
    // The item index the chip stands for (the same as getId).
    int getIndex() const { return m_nId; }
    QString text() const { return m_strText; }
    QPushButton *closeButton() const { return m_pCloseBtn; }

signals:
    void closebtn(int id, const QString &text);

public slots:
    void OnClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_pLabel;
    QPushButton *m_pCloseBtn;
    int m_nId;
    QString m_strText;
};
