#pragma once

// One step of a wizard's step bar: an image button, a caption and a line to the next step. Its look
// follows its state: 0 normal, 1 hovered, 2 current, 3 complete.

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class CustomStepBtn : public QWidget
{
    Q_OBJECT
public:
    explicit CustomStepBtn(QWidget *parent = nullptr);
    ~CustomStepBtn() override;

    void setIndex(int index);
    int index() const { return m_nIndex; }
    void setStepText(const QString &text);
    void setStepImages(const QString &normal, const QString &active, const QString &complete);
    void setState(int state);
    void setCurrent(bool current) { m_bCurrent = current; }
    void setDone(bool done) { m_bDone = done; }
    bool isCurrent() const { return m_bCurrent; }
    bool isDone() const { return m_bDone; }
    void setLineVisible(bool visible);

    QPushButton *button() const;
    QLabel *label() const;
    QFrame *line() const;

signals:
    void sigBtnClicked(int index);

public slots:
    void slotBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Form;
    Form *m_pForm;
    bool m_bDone;
    bool m_bCurrent;
    int m_nIndex;
    QString m_strNormalImg;
    QString m_strActiveImg;
    QString m_strCompleteImg;
};
