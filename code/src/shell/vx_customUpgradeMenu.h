#pragma once

// The Upgrade Center entry of the expanded navigation menu: a header item with a fold arrow and a
// foldable panel with the sub-items "Solution Upgrade" (1) and "Custom Upgrade" (2). The sub-items'
// looks are the dynamic property "state" ("normal", "hover", "checked") that the style sheet draws.

#include <QWidget>

class CustomMenu;
class QFrame;
class QLabel;
class QPushButton;

class CustomUpgradeMenu : public QWidget
{
    Q_OBJECT

public:
    explicit CustomUpgradeMenu(QWidget *parent = nullptr);
    ~CustomUpgradeMenu() override;

    CustomMenu *getHeaderMenu() const;
    void setUnfold(bool unfold);
    // Codes 0 to 10 set the header and the sub-items as the menu frame needs; others do nothing.
    void setMenuState(int code);
    QPoint getHeaderGlobalPos() const;

    QFrame *solutionFrame() const;
    QFrame *customFrame() const;
    QFrame *panel() const;
    QPushButton *arrowButton() const;

signals:
    void sigBtnClicked(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFrameState(QFrame *frame, const QString &state);

    struct Form;
    Form *m_pForm;
    bool m_bCustomized;
};
