#pragma once

// The step indicator at the top of a wizard: a row of CustomStepBtn items that marks the steps before
// the current one complete, the current one active and the later ones normal, and reports clicks on a
// step by its index.

#include <QList>
#include <QWidget>

class CustomStepBtn;
class QHBoxLayout;

class CustomStep : public QWidget
{
    Q_OBJECT
public:
    explicit CustomStep(QWidget *parent = nullptr);
    ~CustomStep() override;

    void setStepCount(int count);
    int stepCount() const { return m_nStepCount; }
    void setCurrentStep(int index);
    QList<CustomStepBtn *> getStepBtns() const { return m_lstBtns; }

signals:
    void sigBtnClicked(int index);

public slots:
    void slotBtnClicked(int index);

private:
    struct Form;
    Form *m_pForm;
    QList<CustomStepBtn *> m_lstBtns;
    int m_nStepCount;
};
