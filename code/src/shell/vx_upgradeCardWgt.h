#pragma once

// The small card the collapsed navigation menu shows beside its Upgrade Center icon: a title and the
// two choices "Solution Upgrade" (1) and "Custom Upgrade" (2). It floats as its own frameless tool
// window and hides itself 100 ms after the mouse left it, unless the mouse came back.

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;

class CUpgradeCardWgt : public QWidget
{
    Q_OBJECT

public:
    explicit CUpgradeCardWgt(QWidget *parent = nullptr);
    ~CUpgradeCardWgt() override;

    // Checks the button of id (1 or 2) and unchecks the other; other ids leave both. Then shows the card.
    void showWithChecked(int id);
    void clearChecked();
    void setAutoHide(bool on);

    QPushButton *solutionButton() const;
    QPushButton *customButton() const;
    QTimer *hideTimer() const { return m_pHideTimer; }

signals:
    void sigBtnClicked(int id);

public slots:
    void slotTimeout();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Form;
    Form *m_pForm;
    bool m_bMouseInside;
    QTimer *m_pHideTimer;
    QButtonGroup *m_pGroup;
};
